/*
 * Checks that each laser scan a project refers to is backed by an original in the media directory,
 * and that a registered pair still matches its report. The list check takes the links in order:
 * reference original, frame, the pair's original and evidence, then a comparison with the links
 * before it. The first failure is returned and nothing is changed. Lookups hand out pointers into
 * the caller's data instead of copies.
 */
#include "ortval-plan/src/daten/laserscan/record.hpp"

#include "ortval-plan/src/daten/laserscan/links.hpp"

#include <cmath>

#include "Duzurazoruz/src/passung/einpassung/registration.hpp"
#include "Duzurazoruz/src/wolke/cloud.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/laserscan/punktliste/punktliste.hpp"

namespace ortval::laserscan {
namespace {

using grundlage::fail;
using grundlage::Result;

// The result is compared exactly with a capture's stored extension, so another spelling here would
// make existing originals fail.
const char* format_extension(duzurazoruz::wolke::PointFormat f) {
  using duzurazoruz::wolke::PointFormat;
  switch (f) {
    case PointFormat::xyz:
      return "xyz";
    case PointFormat::ply:
      return "ply";
    case PointFormat::e57:
      return "e57";
    case PointFormat::las:
      return "las";
    case PointFormat::laz:
      return "laz";
  }
  return "";
}

// Trimming serves the blank test only; the limit counts the bytes of the untrimmed text.
bool grid_text(const std::string& text) {
  return !grundlage::text::trim_white_space(text).empty() && text.size() <= 1023;
}

// The frame plays no part: A with B is a duplicate of A with B even when placed differently. A
// alone and A with B are distinct, and so are B onto A and A onto B.
bool same_connection(const Record& a, const Record& b) {
  if (a.reference.hash != b.reference.hash) return false;
  if (!a.pair && !b.pair) return true;
  return a.pair && b.pair && a.pair->source.hash == b.pair->source.hash;
}

// The pair's names, sources, sample counts and digest.
Result<void> check_pair_evidence(const Record& link) {
  // Needs a link with a pair; check_scan_link returns earlier when there is none.
  const Pair& p = *link.pair;
  bool sound = true;
  for (const auto& mark : p.fit.marks) sound = sound && is_valid_point_name(mark.id);
  // A scan cannot be registered onto itself, and the fit cannot have used more points than either
  // scan holds.
  sound = sound && p.source.hash != link.reference.hash && p.fit.source <= p.source.info.points &&
          p.fit.target <= link.reference.info.points;
  if (!sound) return fail("Die zwei Stationen oder ihre Einpassung sind nicht eindeutig belegt.");
  // Computed afresh from the fit as held, so a report that changed after its digest was stored is
  // refused.
  auto digest = duzurazoruz::passung::report_fingerprint(p.fit);
  if (!digest) return std::unexpected(digest.error());
  if (*digest != p.digest)
    return fail("Die zwei Stationen oder ihre Einpassung sind nicht eindeutig belegt.");
  return {};
}

}  // namespace

// Searches from the last directory entry to the first, so the later entry wins when several hold
// the same hash. Null entries and captures without a stored hash are passed over. The capture
// pointer leads into the entry's own data and is valid only while that entry lives unchanged.
std::optional<ScanOriginal> find_scan_original(const aufnahme::Media& directory, const std::string& hash) {
  for (auto it = directory.rbegin(); it != directory.rend(); ++it) {
    if (!*it) continue;
    for (const aufnahme::Capture& capture : (*it)->data.captures) {
      auto stored = (*it)->hashes.find(capture.id);
      if (stored != (*it)->hashes.end() && stored->second == hash) return ScanOriginal{*it, &capture};
    }
  }
  return std::nullopt;
}

Result<void> check_scan_original_present(const Scan& scan, const aufnahme::Media& directory) {
  if (auto ok = duzurazoruz::wolke::check_cloud_info(scan.info); !ok) return ok;
  auto original = find_scan_original(directory, scan.hash);
  if (!original) return fail("Das Original des Laserscans fehlt im Verzeichnis.");
  // Only the one original found is compared; an earlier entry with the same hash is not tried when
  // this one disagrees.
  if (original->capture->bytes != scan.info.bytes ||
      original->capture->ext != format_extension(scan.info.format))
    return fail("Datei und Aufnahmeverzeichnis stimmen nicht überein.");
  return {};
}

Result<void> check_scan_frame(const Frame& frame) {
  if (const auto* local = std::get_if<Local>(&frame)) {
    bool ok = std::fabs(local->angle) <= 360;  // NaN fails
    for (double v : local->at) ok = ok && std::fabs(v) <= 1e8;
    if (!ok) return fail("Bezug des Scans prüfen.");
  } else if (const auto* grid = std::get_if<Grid>(&frame)) {
    if (!grid_text(grid->code) || !grid_text(grid->height)) return fail("Bezug des Scans prüfen.");
    return vermessung::check_survey_placement(grid->placement);
  }
  // A valid Local ends here too, as does any alternative of the frame that is neither Local nor
  // Grid.
  return {};
}

Result<void> check_scan_link(const Record& link, const aufnahme::Media& directory) {
  if (auto ok = check_scan_original_present(link.reference, directory); !ok) return ok;
  if (auto ok = check_scan_frame(link.frame); !ok) return ok;
  if (!link.pair) return {};
  const Pair& p = *link.pair;
  if (auto ok = check_scan_original_present(p.source, directory); !ok) return ok;
  return check_pair_evidence(link);
}

Result<void> validate_scan_links(const Records& links, const aufnahme::Media& directory) {
  // Checked first, which also bounds the pairwise comparison below: 128 links need at most 128 ·
  // 127 / 2 = 8128 comparisons.
  if (links.size() > max_scan_records) return fail("Zu viele Scanvergleiche in einem Modell.");
  for (std::size_t i = 0; i < links.size(); ++i) {
    if (auto ok = check_scan_link(links[i], directory); !ok) return ok;
    for (std::size_t j = 0; j < i; ++j)
      if (same_connection(links[i], links[j])) return fail("Doppelte Scanverbindung.");
  }
  return {};
}

// The reference comes first, then the pair's source if there is one. The pointers lead into
// `link`, which must outlive them and keep its pair.
std::vector<const Scan*> scan_link_scans(const Record& link) {
  std::vector<const Scan*> scans{&link.reference};
  if (link.pair) scans.push_back(&link.pair->source);
  return scans;
}

}  // namespace ortval::laserscan
