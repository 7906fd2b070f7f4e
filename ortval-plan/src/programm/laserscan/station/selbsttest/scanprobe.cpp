// The scan self-test: a two-station example written in every point format the program writes, read back,
// registered, the check point proven unable to pull the fit, adopted into the sample house with undo, redo,
// save and reload, registered again from the stored originals, and its report files and summary.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>

#include "Duzurazoruz/src/passung/einpassung/registration.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/programm/laserscan/station/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/laserscan/station/beispiel.hpp"

namespace ortval::laserscan {
namespace {

namespace fs = std::filesystem;
namespace json = grundlage::json;
namespace passung = duzurazoruz::passung;
using duzurazoruz::wolke::CloudPoint;
using grundlage::fail;

// Binary mode keeps the bytes exact where the platform would translate line ends, so hashes taken
// later match what was passed in.
grundlage::Result<void> write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing before the test flushes the buffer, so one look at the stream state covers a failed
  // open, write or close.
  out.close();
  if (!out) return fail(grundlage::system_error_text(errno));
  return {};
}

// The run's own files: an original, the saved plan and the station list.
grundlage::Result<std::string> read_file(const fs::path& path) {
  auto bytes = plattform::read_regular_file(path.string(), std::uint64_t{1} << 30);
  if (!bytes) return fail(bytes.error().text);
  return std::move(*bytes);
}

// Tries 1 to 17 significant digits and keeps the first text that reads back as the same double:
// 0.027 gives "0.03" with one digit, which differs, and "0.027" with two. Seventeen digits suffice
// for any finite double. The longest such text has 24 characters and fits the buffer. NaN never
// equals itself, so it runs through the whole loop and still leaves printable text.
std::string shortest(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    if (std::strtod(text, nullptr) == v) break;
  }
  return text;
}

json::Value triple(const std::array<double, 3>& p) {
  return json::Array{p[0], p[1], p[2]};
}

// The workspace's pair registered, checked against the workspace once more and turned into the link.
grundlage::Result<Record> registered_link(ScanWorkspace& ws, const grundlage::CancelFlag& flag) {
  // Registration leaves its report in ws.fit, which the caller reads afterwards, so the workspace
  // is passed by reference and changed in place.
  if (auto r = register_scan_pair(ws, flag); !r) return std::unexpected(r.error());
  return build_scan_state_record(ws);
}

}  // namespace

// Returns the run folder once every check has passed. The first failure ends the run with its
// message, and files written up to then stay in the folder.
grundlage::Result<fs::path> run_scan_test(const fs::path& base) {
  auto folder = claim_scan_run_folder(base / "Test" / "AUF-09");
  if (!folder) return std::unexpected(folder.error());
  std::error_code ec;
  fs::create_directories(*folder / "Originale", ec);
  if (ec) return fail(grundlage::system_error_text(ec));
  const grundlage::CancelFlag flag = grundlage::new_cancel_flag();

  // Every point format written and read back; the LAZ scan stands for station A.
  const std::vector<CloudPoint> points_a = example_station_points(0);
  json::Array formats;
  std::optional<LoadedScan> scan_a;
  for (const char* format : {"xyz", "ply", "las", "laz", "e57"}) {
    const std::string name = std::string("Erdgeschoss.") + format;
    const fs::path path = *folder / "Originale" / name;
    if (auto w = write_example_scan_file(path.string(), format, points_a); !w)
      return std::unexpected(w.error());
    auto source = local_source_from_path(path.string());
    if (!source) return std::unexpected(source.error());
    auto scan = open_scan_source(std::move(*source), duzurazoruz::wolke::PointUnit::metre, flag);
    if (!scan) return std::unexpected(scan.error());
    // The preview must hold every point, because the loop below indexes it with the position in
    // points_a. It also pairs points by index, so a format has to keep their order.
    if (scan->info.points != points_a.size() || !scan->preview || scan->preview->size() != points_a.size())
      return fail("Anzahl " + name + ".");
    double largest = 0;
    for (std::size_t i = 0; i < points_a.size(); ++i) {
      const CloudPoint &p = points_a[i], &q = (*scan->preview)[i];
      largest = std::max(
          largest,
          std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z)));
    }
    // The limit is 0.0000001 m, a ten-thousandth of a millimetre. A format rounding to whole
    // millimetres could be off by 0.5 mm, five thousand times too much.
    if (!(largest <= 0.0000001)) return fail("Abweichung " + name + " · " + shortest(largest));
    formats.push_back(json::Object{
        {"abweichung_m", largest}, {"beleg", json::to_value(Scan{scan->hash, scan->info})}, {"datei", name}});
    // Moved out last, since the entry above still reads the scan's hash and info. The later uses
    // of scan_a rely on "laz" being in the format list.
    if (std::string_view(format) == "laz") scan_a = std::move(*scan);
  }
  const fs::path path_b = *folder / "Originale" / "Eingang.e57";
  if (auto w = write_example_scan_file(path_b.string(), "e57", example_station_points(1)); !w)
    return std::unexpected(w.error());
  auto source_b = local_source_from_path(path_b.string());
  if (!source_b) return std::unexpected(source_b.error());
  auto scan_b = open_scan_source(std::move(*source_b), duzurazoruz::wolke::PointUnit::metre, flag);
  if (!scan_b) return std::unexpected(scan_b.error());

  // The fit marks' A side moved by (+3 mm, 0, −2 mm).
  ScanWorkspace first;
  first.a = *scan_a;
  first.b = *scan_b;
  first.marks = example_station_marks();
  // Only anchor marks are shifted, by about 3.6 mm in total; the others keep their targets. A fit
  // that merely followed the anchors would carry that offset into the check marks, so the 1 mm
  // limit below needs the refinement to work.
  for (passung::Mark& m : first.marks)
    if (m.role == passung::Role::anchor) m.target[0] += 0.003, m.target[2] -= 0.002;
  first.frame = Local{{3.0, 6.0, -2.88}, 0};
  first.refine = true;
  auto link = registered_link(first, flag);
  if (!link) return std::unexpected(link.error());
  // Refers into first, so first must not be registered again while fit is in use; the later trials
  // work on their own workspaces.
  const passung::Report& fit = *first.fit;
  const auto verdict = passung::assess_registration(fit);
  const double check_max = passung::final_check_statistics(fit).max_mm,
               share = passung::matched_fraction(fit);
  // At least two sweeps, a largest check deviation of 1 mm and half of the points matched are
  // required. The negated comparisons also turn away NaN, which a plain "greater than" would let
  // through.
  if (!verdict || fit.sweeps.size() < 2 || !(check_max <= 1.0) || !(share >= 0.5))
    return fail("Einpassung nicht belastbar · " +
                (verdict ? std::string("None") : "Some(\"" + verdict.error().text + "\")") + " · " +
                shortest(check_max) + " · " + shortest(share));

  // A check point displaced by 27 mm shows as such and leaves the fit alone.
  ScanWorkspace second = first;
  // Mark 6 has to exist and be a check mark, so the order of the example marks matters: displacing
  // an anchor would change the fit itself.
  if (second.marks.size() < 7) return fail("Kontrolle hat die Einpassung beeinflusst.");
  second.marks[6].target[1] += 0.027;
  if (auto r = register_scan_pair(second, flag); !r) return std::unexpected(r.error());
  const passung::Report& refit = *second.fit;
  // Exactly one check mark may exceed the limit, the sweeps must equal the first run's exactly,
  // and the assessment must now refuse the result. An accepted registration is the failure here.
  if (passung::final_check_statistics(refit).over_20 != 1 || refit.sweeps != fit.sweeps ||
      passung::assess_registration(refit))
    return fail("Kontrolle hat die Einpassung beeinflusst.");

  // The sample house saved, the station adopted with its originals, undone, redone, saved and reloaded.
  const std::unique_ptr<app::EditorState> started = studio::new_editor_state(nullptr);
  app::EditorState& editor = *started;
  auto sample = wohnhaus::build_sample_house();
  if (!sample) return std::unexpected(sample.error());
  laserscan::modell::open_sample_house_for_test(editor, std::move(*sample));
  // Taken before the adoption, as the state that undo has to restore in both items and model.
  const gebaeude::Items before_items = editor.document.items;
  const projekt::Book before_model = gebaeude::clone_model(editor.document.model);
  const std::string plan = (*folder / "Aufmass.oplan").string();
  if (auto s = dateien::save_project_copy(editor, app::WindowCalls{}, plan, "oplan"); !s)
    return std::unexpected(s.error());

  std::vector<AdoptedOriginal> originals;
  for (const fs::path& original : {*folder / "Originale" / "Erdgeschoss.laz", path_b}) {
    auto bytes = read_file(original);
    if (!bytes) return std::unexpected(bytes.error());
    // The hash is taken before the bytes are moved into the shared string on the next line;
    // afterwards they would be gone.
    const std::string sum = grundlage::hashing::sha256_hex(*bytes);
    originals.push_back({std::make_shared<const std::string>(std::move(*bytes)), sum});
  }
  // The files were read from disk again, so equal hashes show that they still hold what was
  // opened. The order, A then B, follows the list in the loop above.
  if (originals[0].sha256 != scan_a->hash || originals[1].sha256 != scan_b->hash)
    return fail("Quelldatei verändert.");
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  ScanAdoption adoption = prepare_scan_adoption(editor, *link, originals);
  // The package is attached before the adoption is applied, and it is prepared against the media
  // the model holds at that moment.
  adoption.package = prepare_originals_package(originals,
                                               workspace_scans(first),
                                               editor.document.model.media,
                                               "Erdgeschoss · Stationen A und B",
                                               std::uint64_t(now.count()));
  if (auto a = apply_scan_adoption(editor, adoption); !a) return std::unexpected(a.error());
  const gebaeude::Items after_items = editor.document.items;
  const projekt::Book after_model = gebaeude::clone_model(editor.document.model);

  // The last argument selects the direction: false undoes, true redoes.
  journal::undo_redo_command(editor, app::WindowCalls{}, false);
  if (!gebaeude::same_items(editor.document.items, before_items) ||
      !gebaeude::models_equal(editor.document.model, before_model))
    return fail("Rücknahme unvollständig.");
  journal::undo_redo_command(editor, app::WindowCalls{}, true);
  if (!gebaeude::same_items(editor.document.items, after_items) ||
      !gebaeude::models_equal(editor.document.model, after_model))
    return fail("Wiederholung unvollständig.");
  // Saved after the redo, to the same path as before, so the file now holds the adopted state. The
  // comparison below uses what is loaded from that file, not the editor's memory.
  if (auto s = dateien::save_project_copy(editor, app::WindowCalls{}, plan, "oplan"); !s)
    return std::unexpected(s.error());
  auto loaded = modellkern::speicher::load_project_file(plan);
  if (!loaded) return std::unexpected(loaded.error());
  if (!gebaeude::same_items(loaded->items, after_items) ||
      !gebaeude::models_equal(loaded->model, after_model))
    return fail("Projektstand konnte nicht bestätigt werden.");
  // Guards the back() below, which is undefined on an empty list.
  if (loaded->model.scans.empty()) return fail("Scanvergleich fehlt.");

  // Registered again from the originals in the depot, each of which must still hold its recorded bytes.
  const Record& stored = loaded->model.scans.back();
  auto reopened = open_scan_link(aufnahme::depot_folder_for_plan(plan), loaded->model.media, stored, flag);
  if (!reopened) return std::unexpected(reopened.error());
  // Filled only from the reopened link, with nothing taken from first, so a matching result shows
  // that the saved project and its depot are enough to repeat the registration.
  ScanWorkspace again;
  again.a = reopened->a;
  again.b = reopened->b;
  if (reopened->fit) again.marks = reopened->fit->marks;
  again.frame = reopened->frame;
  again.refine = reopened->fit ? reopened->fit->refine : true;
  // A failure here is not returned at once; it is reported by the joint check below.
  auto rebuilt = registered_link(again, flag);
  auto depot = aufnahme::verify_depot_originals(plan, loaded->model.media, flag);
  if (!depot) return std::unexpected(depot.error());
  // An empty result list does not count as confirmation, since then no original was examined.
  const bool confirmed = !depot->results.empty() && aufnahme::check_results_all_intact(*depot);
  // rebuilt is tested before it is dereferenced. Its equality with stored shows that the
  // recalculation repeats, and stored against link shows that the record survived saving and
  // loading.
  if (!rebuilt || !confirmed || *rebuilt != stored || stored != *link)
    return fail("Rohdaten oder Neuberechnung abweichend.");

  // The report files and the summary.
  auto reports = write_station_report_files(stored);
  if (!reports) return std::unexpected(reports.error());
  for (const auto& [name, bytes] : *reports)
    if (auto w = write_file(*folder / name, bytes); !w) return std::unexpected(w.error());
  // Written from the second trial, so this table shows the check mark displaced by 27 mm.
  if (auto w = write_file(*folder / "Nachmessung.csv", write_mark_deviation_csv(refit)); !w)
    return std::unexpected(w.error());
  auto project_bytes = read_file(plan);
  if (!project_bytes) return std::unexpected(project_bytes.error());
  // Read back from the folder, so the report set above must contain a file of this name. Its hash
  // in the summary then covers the bytes on disk.
  auto stations_bytes = read_file(*folder / "Stationen.json");
  if (!stations_bytes) return std::unexpected(stations_bytes.error());
  // The fit's final pose is applied first and the stored frame to its result; swapping the two
  // would give another point. If the frame yields no point, the summary holds null.
  const auto seam = frame_to_plan_point(
      stored.frame,
      passung::transform_point(passung::final_pose(fit), {0.1200000000000001, 2.16, 1.5500000000000003}));
  json::Array checks;
  for (const auto& p : std::initializer_list<std::array<double, 3>>{
           {0, 0, 0}, {6, 0, 0}, {0, 4, 0}, {6, 4, 3}, {0, 0, 3}, {1.2, 0, 2.2}, {2.4, 0, 2.2}, {6, 1, 1.5}})
    checks.push_back(triple(p));
  // Coverage, rotation and the start and end values come from the first fit, while kontrolle_mm
  // comes from the displaced trial and so shows the large deviation. The 0.0 fallbacks are not
  // reached, because fewer than two sweeps already ended the run.
  const json::Object summary{
      {"abdeckung", share},
      {"drehung_grad", fit.sweeps.empty() ? 0.0 : passung::rotation_angle_deg(passung::final_pose(fit))},
      {"ende_mm", fit.sweeps.empty() ? 0.0 : fit.sweeps.back().rms_mm},
      {"formate", formats},
      {"kontrolle_mm", passung::final_check_statistics(refit).max_mm},
      {"naht_m", seam ? triple(*seam) : json::Value(nullptr)},
      {"originale", json::Array{scan_a->hash, scan_b->hash}},
      {"projekt_sha256", grundlage::hashing::sha256_hex(*project_bytes)},
      {"pruefpunkte", checks},
      {"revision", 2},
      {"start_mm", fit.sweeps.empty() ? 0.0 : fit.sweeps.front().rms_mm},
      {"stationen_sha256", grundlage::hashing::sha256_hex(*stations_bytes)},
  };
  // Written last, so its presence in a run folder means that the checks before it passed.
  if (auto w = write_file(*folder / "Probe.json", json::write_pretty(json::Value(summary))); !w)
    return std::unexpected(w.error());
  return *folder;
}

}  // namespace ortval::laserscan
