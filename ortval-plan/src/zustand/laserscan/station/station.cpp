/*
 * Turns one or two opened scans into a scan link, the files of a station report and a change of
 * the project. Registering a workspace fills its fit, and build_scan_state_record accepts that fit
 * only while the marks and the refine setting still match it. The record then feeds the report
 * files and, through prepare_scan_adoption, a ScanAdoption that carries a snapshot of the project.
 * apply_scan_adoption compares this snapshot with the live state, edits a copy of the model,
 * stores the originals and commits last, so a refusal before the commit leaves the model as it
 * was.
 */
#include "ortval-plan/src/zustand/laserscan/station/station.hpp"

#include <algorithm>

#include <cmath>
#include <cstdio>

#include "Duzurazoruz/src/passung/einpassung/registration.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/projects.hpp"
#include "ortval-plan/src/daten/laserscan/punktliste/punktliste.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/dateien/original_hashes.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::laserscan {
namespace {

using duzurazoruz::passung::Mark;
using duzurazoruz::passung::Report;
using duzurazoruz::passung::Rigid;
using duzurazoruz::passung::Role;
using grundlage::fail;
using grundlage::Result;

// snprintf cuts the text to fit the buffer instead of running past it. With 6 places, 12.5 becomes
// "12.500000"; the decimal sign follows the C locale in force.
void append_fixed(std::string& out, double v, int places) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", places, v);
  out += buffer;
}

// Compares position by position and without tolerance: the same marks in another order, or a
// coordinate that differs in its last digit, count as a change.
bool same_marks(const std::vector<Mark>& a, const std::vector<Mark>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].id != b[i].id || a[i].role != b[i].role || a[i].source != b[i].source ||
        a[i].target != b[i].target)
      return false;
  return true;
}

Scan scan_of(const LoadedScan& s) {
  return Scan{s.hash, s.info};
}

}  // namespace

// Each original goes through a work file of one shared batch and is staged under its hash. `media`
// must already register every hash, which is why apply_scan_adoption passes the changed media list
// and not the project's current one.
Result<void> store_evidence_original(const std::string& plan_path, const aufnahme::Media& media,
                                     const std::vector<AdoptedOriginal>& originals) {
  if (originals.empty()) return {};
  aufnahme::DepotBatch batch(plan_path);
  // The flag is created here and no caller gets it, so the staging cannot be cancelled from
  // outside.
  auto cancel = grundlage::new_cancel_flag();
  for (const AdoptedOriginal& o : originals) {
    auto original = find_scan_original(media, o.sha256);
    if (!original) return fail("Das Original des Laserscans fehlt im Verzeichnis.");
    auto work = aufnahme::create_depot_work_file(batch);
    if (!work) return std::unexpected(work.error());
    auto& [path, file] = *work;
    if (auto w = plattform::write_all(file, o.bytes ? *o.bytes : std::string()); !w)
      return fail("Lokales Mediendepot · " + w.error());
    // Sync and close come before staging, so an error they report ends the call while the batch is
    // still uncommitted.
    if (auto w = plattform::sync_file(file); !w) return fail("Lokales Mediendepot · " + w.error());
    if (auto w = file.close(); !w) return fail("Lokales Mediendepot · " + w.error());
    if (auto ok = aufnahme::stage_depot_original(batch, path, o.sha256, *original->capture, cancel); !ok)
      return ok;
  }
  // Reached only when every original is staged; one failure above means that none of them is
  // committed.
  auto moved = aufnahme::commit_depot_batch(std::move(batch));
  if (!moved) return std::unexpected(moved.error());
  return {};
}

// Works on the preview points, with B as the source and A as the target. The checks run before the
// progress flag is started, so a refused call does not touch it.
Result<void> register_scan_pair(ScanWorkspace& ws, const grundlage::CancelFlag& flag) {
  if (!ws.b) return fail("Zweiten Scan öffnen.");
  if (!ws.a) return fail("Zuerst einen Bezugsscan öffnen.");
  if (ws.a->hash == ws.b->hash) return fail("Zwei unterschiedliche Scanpositionen auswählen.");
  for (const Mark& m : ws.marks)
    if (!is_valid_point_name(m.id)) return fail("Kurzen, eindeutigen Punktnamen eingeben.");
  if (flag) flag->start(25);
  // A scan without a preview gives an empty list, and judging that is left to register_scan.
  auto coordinates = [](const LoadedScan& s) {
    std::vector<duzurazoruz::passung::Point3> out;
    out.reserve(s.preview ? s.preview->size() : 0);
    if (s.preview)
      for (const auto& p : *s.preview) out.push_back({p.x, p.y, p.z});
    return out;
  };
  const auto source = coordinates(*ws.b);
  const auto target = coordinates(*ws.a);
  const auto marks = ws.marks;
  // The caller's flag may be null; a fresh one then takes its place, so the registration gets a
  // flag either way.
  duzurazoruz::passung::RegistrationProgress progress{0, flag ? flag : grundlage::new_cancel_flag()};
  auto report = duzurazoruz::passung::register_scan(source, target, marks, ws.refine, progress);
  if (!report) return std::unexpected(report.error());
  // An earlier fit survives a failed run and may belong to older marks; build_scan_state_record
  // finds that out by comparing the two.
  ws.fit = std::move(*report);
  return {};
}

// The pointers lead into the workspace's own optionals, so they hold only while `ws` lives and
// neither scan is reset. A comes before B, and an absent scan is left out.
std::vector<const LoadedScan*> workspace_scans(const ScanWorkspace& ws) {
  std::vector<const LoadedScan*> out;
  if (ws.a) out.push_back(&*ws.a);
  if (ws.b) out.push_back(&*ws.b);
  return out;
}

// A alone gives a record without a pair. As soon as B is open, a fit is required, and B cannot be
// silently dropped from the record.
Result<Record> build_scan_state_record(const ScanWorkspace& ws) {
  if (!ws.a) return fail("Bezugsscan öffnen.");
  if (ws.b && !ws.fit) return fail("Zwei Stationen zuerst einpassen.");
  // Moving one target by a millimetre or flipping the refine setting after the registration makes
  // the fit stale. Without this test the record would pair the old pose with marks it was not
  // computed from.
  if (ws.b && (!same_marks(ws.fit->marks, ws.marks) || ws.fit->refine != ws.refine))
    return fail("Nach der Änderung erneut einpassen.");
  std::optional<Pair> pair;
  if (ws.b) {
    auto digest = duzurazoruz::passung::report_fingerprint(*ws.fit);
    if (!digest) return std::unexpected(digest.error());
    pair = Pair{scan_of(*ws.b), *ws.fit, std::move(*digest)};
  }
  if (auto ok = check_scan_frame(ws.frame); !ok) return std::unexpected(ok.error());
  return Record{scan_of(*ws.a), std::move(pair), ws.frame};
}

// Offsets come in metres and are written in millimetres. An offset of (0.003, 0, −0.002) gives
// 3.000000, 0.000000 and −2.000000, the distance √13 = 3.605551 and "ja".
std::string write_mark_deviation_csv(const Report& report) {
  const Rigid pose = duzurazoruz::passung::final_pose(report);
  std::string out = "Name;Art;dX_mm;dY_mm;dZ_mm;Abstand_mm;bis_20_mm\r\n";
  for (const Mark& m : report.marks) {
    const auto d = duzurazoruz::passung::mark_offset(m, pose);
    out += m.id;
    out += m.role == Role::check ? ";Kontrolle" : ";Pass";
    double sum = 0;
    for (double v : d) {
      out += ';';
      append_fixed(out, v * 1000, 6);
      sum += v * 1000 * v * 1000;
    }
    const double length = std::sqrt(sum);
    out += ';';
    append_fixed(out, length, 6);
    // The margin above 20 absorbs rounding noise: 20.0000005 still reads "ja", 20.00001 reads
    // "nein".
    out += length <= 20.000001 ? ";ja\r\n" : ";nein\r\n";  // NaN reads "nein"
  }
  return out;
}

Result<std::vector<ReportFile>> write_station_report_files(const Record& link) {
  auto json = grundlage::json::write_pretty(link);
  if (!json) return std::unexpected(json.error());
  std::vector<ReportFile> files{{"Stationen.json", std::move(*json)}};
  if (!link.pair) return files;
  // One unfit name refuses the whole report, including the JSON already built, so a caller never
  // receives a partial list.
  for (const Mark& m : link.pair->fit.marks)
    if (!is_valid_point_name(m.id)) return fail("Geeignete Bezeichnungen für den Bericht wählen.");
  std::string list;
  write_mark_list_csv(list, link.pair->fit.marks);
  files.emplace_back("Punktliste.csv", std::move(list));
  files.emplace_back("Abweichungen.csv", write_mark_deviation_csv(link.pair->fit));
  return files;
}

// A frame that is not a grid copies nothing from the survey reference and cannot go out of date. A
// grid frame fails when the project has no coordinates or when any copied value differs at all, as
// the numbers are compared exactly.
bool scan_comparison_is_current(const Frame& frame, const projekt::Book& model) {
  const auto* grid = std::get_if<Grid>(&frame);
  if (!grid) return true;
  if (!model.coordinates) return false;
  const auto& system = *model.coordinates;
  const auto& a = grid->placement;
  const auto& b = system.placement;
  return grid->code == system.crs && grid->height == system.height && a.angle == b.angle &&
         a.scale == b.scale && a.local == b.local && a.grid == b.grid;
}

// Copies links, path and media as they stand now, for the later comparison. The package starts out
// null, and apply_scan_adoption then leaves the media list alone unless a caller has set one.
ScanAdoption prepare_scan_adoption(const app::EditorState& state, Record link,
                                   std::vector<AdoptedOriginal> originals) {
  return ScanAdoption{state.document.model.scans,
                      std::move(link),
                      std::move(originals),
                      app::project_file_path(state.document),
                      state.document.model.media,
                      nullptr};
}

std::shared_ptr<const aufnahme::Study> prepare_originals_package(
    const std::vector<AdoptedOriginal>& originals, const std::vector<const LoadedScan*>& scans,
    const aufnahme::Media& media, const std::string& group, std::uint64_t now_ms) {
  auto study = std::make_shared<aufnahme::Study>();
  aufnahme::Manifest& m = study->data;
  // All ids derive from the group and the hashes in scan order, not from the time. Hashes h1 and
  // h2 under "Laserscans" give "Laserscans · h1 · h2"; swapping A and B gives a different key.
  std::string key = group;
  for (const LoadedScan* scan : scans) key += " · " + scan->hash;
  m.version = 1;
  m.id = aufnahme::short_capture_id(key);
  m.name = group;
  m.revision = 1;
  m.changed = now_ms;
  m.areas.push_back(aufnahme::Place{aufnahme::short_capture_id(key + " · Ort"),
                                    group,
                                    aufnahme::PlaceKind::site,
                                    std::nullopt,
                                    std::nullopt});
  for (const LoadedScan* scan : scans) {
    if (find_scan_original(media, scan->hash)) continue;
    auto original = std::find_if(
        originals.begin(), originals.end(), [&](const AdoptedOriginal& o) { return o.sha256 == scan->hash; });
    if (original == originals.end() || !original->bytes) continue;
    aufnahme::Capture c;
    c.id = aufnahme::short_capture_id(key + " · " + scan->hash);
    c.area = m.areas[0].id;
    c.side = aufnahme::CaptureSide::unknown;
    c.name = scan->source.name;
    constexpr const char* exts[] = {"xyz", "ply", "e57", "las", "laz"};
    // The format's enum value is the index, so this list and the enum must keep the same order and
    // be extended together.
    c.ext = exts[static_cast<int>(scan->info.format)];
    c.bytes = original->bytes->size();
    dateien::OriginalHashes sums;
    // substr shortens the last piece to what is left. An empty original skips the loop, and its
    // checksum is that of no input.
    for (std::size_t at = 0; at < original->bytes->size(); at += dateien::original_piece_bytes)
      dateien::update_original_hashes(
          sums, std::string_view(*original->bytes).substr(at, dateien::original_piece_bytes));
    c.checksum = grundlage::hashing::to_hex(sums.blocks.finish());
    c.captured = now_ms;
    c.source = aufnahme::CaptureSource::file;
    // Reads c.id, so it has to come before `c` is moved into the list.
    study->hashes[c.id] = scan->hash;
    m.captures.push_back(std::move(c));
  }
  if (m.captures.empty()) return nullptr;
  return study;
}

// Adding A with B drops an older A with B but keeps A alone and A with C. `added` must not be an
// element of `records`, because erase_if shifts elements while the test still reads it.
void remove_same_registration(Records& records, const Record& added) {
  std::erase_if(records, [&](const Record& r) {
    const bool same_pair =
        (!r.pair && !added.pair) || (r.pair && added.pair && r.pair->source.hash == added.pair->source.hash);
    return r.reference.hash == added.reference.hash && same_pair;
  });
}

// Works on a copy, so `link` may itself come from `links`. A replaced link does not keep its
// place: the new one stands at the end.
Records replace_scan_link(const Records& links, const Record& link) {
  Records out = links;
  remove_same_registration(out, link);
  out.push_back(link);
  return out;
}

Result<void> check_adoption_project(const ScanAdoption& adoption, const app::EditorState& state) {
  // Entries match by pointer or, failing that, by content, so an equal entry held in another
  // object is no change. The size test comes first and keeps the index within both lists.
  bool same_media = state.document.model.media.size() == adoption.media.size();
  for (std::size_t i = 0; same_media && i < adoption.media.size(); ++i)
    same_media = state.document.model.media[i] == adoption.media[i] ||
                 (state.document.model.media[i] && adoption.media[i] &&
                  *state.document.model.media[i] == *adoption.media[i]);
  // A pending assistant order or an open proposal refuses the adoption too, even when path and
  // media are unchanged.
  if (app::project_file_path(state.document) != adoption.project_path || !same_media ||
      state.project_view.assistant_order || state.project_view.open_proposal)
    return fail("Der Projektstand hat sich geändert. Die Aufnahme erneut prüfen.");
  return {};
}

Result<void> apply_scan_adoption(app::EditorState& state, const ScanAdoption& adoption) {
  if (auto ok = check_adoption_project(adoption, state); !ok) return ok;
  if (state.document.model.scans != adoption.links_before ||
      !scan_comparison_is_current(adoption.link.frame, state.document.model))
    return fail("Der Scanstand oder Vermessungsbezug hat sich geändert. Erneut prüfen.");
  projekt::Book changed = state.document.model;
  changed.scans = replace_scan_link(adoption.links_before, adoption.link);
  // The package joins the media list before the links are validated and the originals stored,
  // since both steps are given that new list.
  if (adoption.package) {
    auto added = aufnahme::add_capture_project(changed.media, adoption.package);
    if (!added) return std::unexpected(added.error());
    changed.media = std::move(added->first);
  }
  if (auto ok = validate_scan_links(changed.scans, changed.media); !ok) return ok;
  // Refused only when nothing at all would change: a link already there may still bring its originals'
  // capture project into the list.
  if (gebaeude::models_equal(changed, state.document.model))
    return fail("Dieser Scanstand ist bereits vorhanden.");
  if (!adoption.originals.empty()) {
    if (!adoption.project_path)
      return fail("Das Projekt zuerst speichern. Die Originale gehören neben die Projektdatei.");
    // Stored before the commit, so a failed write cannot leave the project with a new link whose
    // original never reached the depot.
    if (auto ok = store_evidence_original(*adoption.project_path, changed.media, adoption.originals); !ok)
      return ok;
  }
  return app::commit_model_change(state, state.document.items, std::move(changed), false);
}

}  // namespace ortval::laserscan
