/*
 * Derives an as-built bundle from a scan finding and later proves that a scan source still holds
 * the points the bundle rests on. Derivation fits the planes, builds rooms, then records the rows
 * behind the faces used and a digest of their points. Rereading goes through
 * verify_scan_original_for_element, which compares hash, summary and witness points in that order.
 * The two entry points that start from a media record first find and fingerprint the original,
 * then pass it to that same proof. Results are grouped by face using the rows that
 * check_scan_bundle returns.
 */
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "Duzurazoruz/src/bestand/kontur/as_built.hpp"
#include "Duzurazoruz/src/flaechen/stuetzung/planes.hpp"
#include "Duzurazoruz/src/wolke/lesen/read.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/laserscan/modell/zeugen.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"

namespace ortval::laserscan::modell {
namespace {

namespace bestand = duzurazoruz::bestand;
namespace wolke = duzurazoruz::wolke;

// Numbers compared as numbers: a NaN anywhere makes the sources differ.
bool same_source(const FindingSource& a, const FindingSource& b) {
  for (int i = 0; i < 3; ++i)
    if (!(a.min[i] == b.min[i]) || !(a.max[i] == b.max[i])) return false;
  return a.hash == b.hash && a.points == b.points && a.records == b.records && a.unit == b.unit;
}

}  // namespace

// Precondition: the face numbers are used as n - 1 without a range check here, so
// derive_scan_model tests them before calling. The set hands them over ascending and without
// repeats, which gives the supports a fixed order.
std::vector<bestand::Support> collect_face_supports(
    const std::set<std::uint64_t>& faces, const std::vector<duzurazoruz::flaechen::MeasuringPlane>& planes) {
  std::vector<bestand::Support> out;
  out.reserve(faces.size());
  for (std::uint64_t n : faces) out.push_back(compress_witness_rows(n, planes[n - 1].rows));
  return out;
}

grundlage::Result<Bundle> derive_scan_model(const ScanFinding& finding, std::set<std::size_t>&& excluded_in,
                                            const Record& link) {
  // The set is taken over before the first check, and the clear leaves the caller's set empty on
  // every return, failures included; a moved-from set alone has no guaranteed content.
  const std::set<std::size_t> excluded = std::move(excluded_in);
  excluded_in.clear();
  // The finding must stem from the very scan the link refers to. Otherwise the bundle would pair
  // one scan's hash with another scan's points.
  if (!same_source(finding_source_from_info(link.reference.hash, link.reference.info), finding.source))
    return grundlage::fail("Für eine Ableitung aus B zuerst diesen Scan als Bezug A öffnen.");
  if (finding.points.size() > duzurazoruz::flaechen::kMaxSurfacePoints || finding.planes.empty() ||
      finding.planes.size() > 24)
    return grundlage::fail("Messflächen oder Punkte prüfen.");
  // The fits keep the order of finding.planes, so an excluded index i means the same plane in both
  // lists.
  std::vector<duzurazoruz::flaechen::SurfaceProof> fits;
  fits.reserve(finding.planes.size());
  for (const auto& plane : finding.planes)
    fits.push_back(duzurazoruz::flaechen::fit_from_measuring_plane(plane));
  auto contour = bestand::derive_scan_contour(finding.points, fits, excluded);
  if (!contour) return std::unexpected(contour.error());

  Bundle b;
  b.scan = link.reference;
  // The indexes come in 0-based and are stored 1-based like the face numbers: {0, 3} becomes {1,
  // 4}.
  for (std::size_t i : excluded) b.ignored.push_back(i + 1);
  b.rooms = std::move(contour->rooms);
  b.other = std::move(contour->leftover);
  b.frame = link.frame;
  b.tolerance = finding.tolerance;
  b.count = finding.points.size();
  // Only faces that bound a room need proof; what went into b.other adds none. A face shared by
  // two rooms is recorded once.
  std::set<std::uint64_t> used;
  for (const bestand::Room& r : b.rooms) {
    if (r.base) used.insert(r.base->face);
    if (r.ceiling) used.insert(r.ceiling->face);
    for (const bestand::Wall& w : r.walls) used.insert(w.plane.face);
  }
  // This has to come before collect_face_supports, which reads planes[n - 1]: 0 or a number past
  // the last plane would index outside the list.
  for (std::uint64_t n : used)
    if (n < 1 || n > finding.planes.size()) return grundlage::fail("Messflächen oder Punkte prüfen.");
  b.selected = collect_face_supports(used, finding.planes);
  // The check needs b.selected filled, and the rows it returns decide which points are grouped and
  // enter the digest. That is why points_sum can only be set after it.
  auto rows = check_scan_bundle(b);
  if (!rows) return std::unexpected(rows.error());
  const FaceMap faces = group_witness_points(finding.points, *rows);
  b.points_sum = witness_digest(faces);
  // The finished bundle goes through the witness check once before it is handed out, so one that
  // fails it is not returned.
  if (auto ok = verify_scan_witness_points(b, faces); !ok) return std::unexpected(ok.error());
  return b;
}

grundlage::Result<std::vector<wolke::CloudPoint>> verify_scan_original_for_element(
    const Bundle& model, const FingerprintedSource& source, const grundlage::CancelFlag& flag) {
  // The hash comparison costs nothing, so a wrong source is refused before any bytes are opened or
  // points read.
  if (model.scan.hash != source.sha256)
    return grundlage::fail("Das Scanoriginal passt nicht zu diesem Bauteil.");
  if (auto ok = check_scan_bundle(model); !ok) return std::unexpected(ok.error());
  // The flag is optional, hence the test before it is used.
  if (flag) flag->start(model.scan.info.records);
  auto opened = open_scan_source_bytes(source.descriptor);
  if (!opened) return std::unexpected(opened.error());
  // Format and unit come from the model, not from the source, so the points are read the way the
  // model recorded them.
  auto read = wolke::read_source_points(
      std::move(opened->reader), model.scan.info.format, model.scan.info.unit, flag);
  if (!read) return std::unexpected(read.error());
  // Equal bytes do not settle how they are read; the summary of this reading must also equal the
  // stored one.
  if (!scan_info_equals(read->info, model.scan.info))
    return grundlage::fail("Einheit oder Dateiaufbau wurden seit dem Einlesen geändert.");
  if (auto ok = verify_scan_witness_points(model, read->points); !ok) return std::unexpected(ok.error());
  // The points are a member of the read result, so without the explicit move the return would copy
  // the whole cloud.
  return std::move(read->points);
}

FingerprintedSource scan_source_of_original(const VerifiedOriginal& v) {
  // The empty LocalScanFile only fills the slot; each branch below replaces it. The last branch
  // takes whatever is left as MemoryOriginal, so a further kind of original needs its own branch
  // or std::get throws.
  ScanSourceDescriptor d{LocalScanFile{}, v.source.name, v.source.ext};
  if (const auto* depot = std::get_if<DepotOriginal>(&v.source.where))
    d.where =
        DepotScanOriginal{depot->capture, aufnahme::depot_folder_for_plan(depot->project), depot->sha256};
  else if (const auto* file = std::get_if<FileOriginal>(&v.source.where))
    d.where = LocalScanFile{file->path};
  else
    d.where = MemoryScanBytes{std::get<MemoryOriginal>(v.source.where).bytes};
  // Digest and byte count are carried over from the verified original; nothing is hashed again
  // here.
  return FingerprintedSource{std::move(d), v.source.name, v.capture.bytes, v.digest};
}

grundlage::Result<FaceMap> verified_witness_map(const Bundle& model, const FingerprintedSource& source,
                                                const grundlage::CancelFlag& flag) {
  auto points = verify_scan_original_for_element(model, source, flag);
  if (!points) return std::unexpected(points.error());
  // The verification above drops the rows of its own bundle check, so they are fetched again for
  // the grouping.
  auto rows = check_scan_bundle(model);
  if (!rows) return std::unexpected(rows.error());
  return group_witness_points(*points, *rows);
}

grundlage::Result<FaceMap> read_original_witnesses(const Bundle& bundle, const std::string& project,
                                                   const aufnahme::Media& media,
                                                   const grundlage::CancelFlag& flag) {
  if (auto ok = check_scan_original_present(bundle.scan, media); !ok) return std::unexpected(ok.error());
  auto original = find_scan_original(media, bundle.scan.hash);
  // Both the entry and its capture must exist, because the capture is dereferenced in the next
  // step.
  if (!original || !original->capture) return grundlage::fail("Das Scanoriginal fehlt.");
  auto verified = verify_original(
      depot_original_source(*original->capture, project, bundle.scan.hash), flag, kScanSourceLimit);
  if (!verified) return std::unexpected(verified.error());
  return verified_witness_map(bundle, scan_source_of_original(*verified), flag);
}

grundlage::Result<VerifiedScan> open_verified_scan_original(const Receipt& receipt,
                                                            const std::string& plan_path,
                                                            const aufnahme::Media& media,
                                                            const grundlage::CancelFlag& flag) {
  const Bundle& b = receipt.snapshot.basis;
  auto original = find_scan_original(media, b.scan.hash);
  const std::string folder = aufnahme::depot_folder_for_plan(plan_path);
  std::error_code ec;
  // With the error code, a failing file query yields false instead of throwing, and ends in the
  // same message as a missing file.
  if (!original || !std::filesystem::is_regular_file(folder + "/" + b.scan.hash + ".bin", ec))
    return grundlage::fail("Das Scanoriginal fehlt.");
  auto source =
      hash_scan_source(scan_source_request(folder, *original->capture, b.scan.hash), flag, kScanSourceLimit);
  if (!source) return std::unexpected(source.error());
  auto points = verify_scan_original_for_element(b, *source, flag);
  if (!points) return std::unexpected(points.error());
  auto rows = check_scan_bundle(b);
  if (!rows) return std::unexpected(rows.error());
  // The grouping must run before the return below moves the points away.
  FaceMap faces = group_witness_points(*points, *rows);
  return VerifiedScan{std::move(*source), std::move(*points), std::move(faces)};
}

bool scan_model_links_item(const Stock& receipts, const projekt::Book& project, std::uint32_t item) {
  const std::string token = item_identity_token(project, item);
  // Token and number must both match: an item that has the recorded number but another identity
  // does not count as adopted.
  for (const auto& receipt : receipts)
    for (const Recorded& r : receipt->snapshot.items)
      if (r.key == token && r.item.id == item) return true;
  return false;
}

}  // namespace ortval::laserscan::modell
