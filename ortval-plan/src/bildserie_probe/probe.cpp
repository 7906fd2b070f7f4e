/*
 * Drives two end-to-end checks of photo series, one of the selection and one of the camera path.
 * Both open a new run folder with a saved sample house, take each source through loading, checks,
 * adoption, undo, redo, saving and reopening, and close with a record file. One SeriesTestFrame is
 * passed by reference through the whole run, so the editor and plan keep the series of earlier
 * sources when the next one starts. The first error ends the run and is returned; files written up
 * to then stay in the folder.
 */
#include "ortval-plan/src/bildserie_probe/probe.hpp"

#include <chrono>
#include <cstdio>
#include <system_error>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/app/project.hpp"
#include "ortval-plan/src/aufnahme_depot/depot.hpp"
#include "ortval-plan/src/bildserie/spur/gespeichert.hpp"
#include "ortval-plan/src/bildserie_bericht/bericht.hpp"
#include "ortval-plan/src/bildserie_depot/ablage.hpp"
#include "ortval-plan/src/bildserie_dialog_raumtiefe/schritte.hpp"
#include "ortval-plan/src/bildserie/spur/spur.hpp"
#include "Duzurazoruz/src/raumlage/camera.hpp"
#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"
#include "ortval-plan/src/bildserie_uebernahme/uebernahme.hpp"
#include "ortval-plan/src/dateien/atomic.hpp"
#include "ortval-plan/src/dateien_projekt/projektdatei.hpp"
#include "ortval-plan/src/gebaeude_modell/model.hpp"
#include "ortval-plan/src/journal/apply.hpp"
#include "ortval-plan/src/laserscan_modell_selbsttest/selbsttest.hpp"
#include "ortval-plan/src/modellkern_speicher_projekt/project_store.hpp"
#include "ortval-plan/src/wohnhaus/sample_house.hpp"

namespace ortval::bildserie {
namespace {

namespace fs = std::filesystem;
namespace json = grundlage::json;
using grundlage::fail;

constexpr std::string_view kVersion = "0.9.9";

std::string depot_text(const std::error_code& ec) {
  return "Lokales Mediendepot · " + grundlage::system_error_text(ec);
}

grundlage::Result<void> write_run_file(const fs::path& path, std::string_view bytes) {
  if (auto ok = dateien::write_file_atomically(path.string(), bytes); !ok)
    return fail("Lokales Mediendepot · " + ok.error().text);
  return {};
}

grundlage::Result<void> make_folder(const fs::path& path) {
  std::error_code ec;
  // create_directory returns false without an error when the folder is already there. That case
  // becomes file_exists, so a run does not mix its files with older ones.
  if (!fs::create_directory(path, ec) || ec) return fail(depot_text(ec ? ec : std::make_error_code(std::errc::file_exists)));
  return {};
}

std::string index_list_text(const std::vector<std::uint64_t>& v) {
  std::string out = "[";
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + std::to_string(v[i]);
  return out + "]";
}

std::string reason_word(Rejection r) {
  switch (r) {
    case Rejection::manual: return "Manual";
    case Rejection::blur: return "Blur";
    case Rejection::contrast: return "Contrast";
    case Rejection::few: return "Few";
    case Rejection::same: return "Same";
    case Rejection::overlap: return "Overlap";
  }
  return "";
}

std::uint64_t pair_sum(const Selection& s) {
  std::uint64_t n = 0;
  for (const Link& l : s.links) n += active_pairs(l);
  return n;
}

struct ProjectCopy {
  gebaeude::Items items;
  gebaeude::Model model;
};
// Taken twice per source: before the adoption to check the undo, after it to check the redo. The
// model is cloned because the editor's own goes on changing.
ProjectCopy project_copy(const app::EditorState& s) { return {s.items, gebaeude::clone_model(s.model)}; }

struct Reopened {
  std::string fingerprint;  // of the adopted selection
  std::uint64_t revision{};
};

// The changed selection checked, its originals stored and the series adopted; undo and redo, then saved,
// reopened and restored from the depot, which must give back the selection with its one removed pair.
grundlage::Result<Reopened> adopt_and_reopen(SeriesTestFrame& frame, const LoadedSeries& loaded,
                                             const ProjectCopy& before, std::uint64_t pairs) {
  app::EditorState& editor = *frame.editor;
  const Selection& s = loaded.selection;
  if (auto ok = check_series_selection(s); !ok) return std::unexpected(ok.error());
  auto fingerprint = selection_fingerprint(s);
  if (!fingerprint) return std::unexpected(fingerprint.error());
  auto stored = store_local_selection(frame.project, editor.model.media, loaded.originals, "Bildfolge", frame.cancel);
  if (!stored) return std::unexpected(stored.error());
  const PreparedImport import{frame.project, std::move(*stored)};
  // Adopts a copy of the selection; the callers still read theirs for the record afterwards.
  if (auto ok = adopt_series(editor, before.model.images, Selection(s), import); !ok) return std::unexpected(ok.error());
  const ProjectCopy after = project_copy(editor);
  journal::undo_redo_command(editor, false);
  if (!gebaeude::models_equal(editor.model, before.model)) return fail("Rücknahme unvollständig.");
  journal::undo_redo_command(editor, true);
  if (!gebaeude::models_equal(editor.model, after.model)) return fail("Wiederholung unvollständig.");

  auto saved = dateien::save_project_copy(editor, frame.project, "oplan");
  if (!saved) return std::unexpected(saved.error());
  editor.last_project_path = frame.project;
  auto reopened = modellkern::speicher::load_project_file(frame.project);
  if (!reopened) return std::unexpected(reopened.error());
  if (!gebaeude::same_items(reopened->items, editor.items) || !gebaeude::models_equal(reopened->model, editor.model))
    return fail("Gespeicherte Aufnahme weicht ab.");
  // The series just adopted is looked for at the end of images, since earlier sources of the run
  // have left theirs in the same plan.
  if (reopened->model.images.empty() || !reopened->model.images.back()) return fail("Bildserie fehlt.");
  auto restored = verify_stored_series(aufnahme::depot_folder_for_plan(frame.project), reopened->model.media,
                                       *reopened->model.images.back(), frame.cancel);
  if (!restored) return std::unexpected(restored.error());
  auto again = selection_fingerprint(*restored);
  if (!again) return std::unexpected(again.error());
  // pairs was counted before one pair was removed, so 240 then must meet 239 here. The count also
  // fails if the removal had no effect, which equal fingerprints alone would not show.
  if (*again != *fingerprint || 1 + pair_sum(*restored) != pairs) return fail("Abgewählter Punkt ging verloren.");
  return Reopened{*fingerprint, reopened->revision.number};
}

// Steps of the selection run for one source; the check record.
// The source's folder of the run with its series files, after the checks both runs share; the frames the
// selection left out.
grundlage::Result<std::vector<std::uint64_t>> write_source_folder(SeriesTestFrame& frame, const std::string& source,
                                                                  const LoadedSeries& loaded) {
  const fs::path folder = frame.run / source;
  if (auto ok = make_folder(folder); !ok) return std::unexpected(ok.error());
  const Selection& s = loaded.selection;
  std::vector<std::uint64_t> excluded;
  for (std::uint64_t i = 0; i < s.frames.size(); ++i)
    if (s.frames[i].reason) excluded.push_back(i);
  // Must come before the callers mark a pair in links.front(), which needs a link to exist.
  if (s.links.empty()) return fail("Keine Verbindung bei " + source + ": " + reason_list_text(s));
  // The files are written ahead of the spread check, so a selection that fails it can still be
  // looked at in the folder.
  if (auto ok = write_series_files(folder, loaded); !ok) return std::unexpected(ok.error());
  if (auto ok = check_selection_spread(source, s); !ok) return std::unexpected(ok.error());
  return excluded;
}

grundlage::Result<json::Value> run_selection_source(SeriesTestFrame& frame, const std::string& source) {
  app::EditorState& editor = *frame.editor;
  const auto started = std::chrono::steady_clock::now();
  auto loaded = load_series_test_source(frame.root, source, frame.cancel);
  if (!loaded) return std::unexpected(loaded.error());
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  Selection& s = loaded->selection;
  // Runs on the selection as loaded: the files and the spread check must see it before the pair
  // below is taken out.
  auto excluded = write_source_folder(frame, source, *loaded);
  if (!excluded) return std::unexpected(excluded.error());

  const ProjectCopy before = project_copy(editor);
  const std::uint64_t pairs = pair_sum(s);
  // Position 2 counts from 0, so the third pair of the first link goes. The spread check has
  // already required 40 active pairs on each link, and pairs above holds the sum before this step.
  s.links.front().removed.positions.insert(2);
  auto kept = adopt_and_reopen(frame, *loaded, before, pairs);
  if (!kept) return std::unexpected(kept.error());
  const auto& [fingerprint, revision] = *kept;

  std::uint64_t candidates = 0;
  for (const Link& l : s.links) candidates += l.pair.candidates;
  // "aktiv" is summed after the removal and "paare" before it, so a record reads, say, 239 and
  // 240; "entfernt" is the position taken out, not a number of pairs.
  return json::Value(json::Object{
      {"aktiv", pair_sum(s)},
      {"art", source},
      {"ausgeschlossen", json::to_value(*excluded)},
      {"auswahl_sha", fingerprint},
      {"dauer_ms", ms},
      {"entfernt", std::uint64_t{2}},
      {"genutzt", json::to_value(kept_frame_indices(s))},
      {"kandidaten", candidates},
      {"paare", pairs},
      {"revision", revision},
  });
}

double elapsed_ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

grundlage::Result<Reconstruction> solve_series(const LoadedSeries& series, const grundlage::CancelFlag& cancel) {
  return compute_camera_path(series, cancel);
}

// Steps of the room-depth run for one source; the check record.
grundlage::Result<json::Value> run_room_depth_source(SeriesTestFrame& frame, const std::string& source) {
  app::EditorState& editor = *frame.editor;
  auto started = std::chrono::steady_clock::now();
  // The media come from the folder AUF-06 next to the root, while the results go below the root.
  auto loaded = load_series_test_source(frame.root.parent_path() / "AUF-06", source, frame.cancel);
  if (!loaded) return std::unexpected(loaded.error());
  const double pair_ms = elapsed_ms(started);
  Selection& s = loaded->selection;
  if (!s.lens) {
    // Without a lens the computation must refuse, so a success here fails the run. After that the
    // synthetic lens stands in, and the remaining steps are the same as for a source that brings
    // its own.
    if (solve_series(*loaded, frame.cancel)) return fail("Rekonstruktion ohne Kalibrierung.");
    s.lens = synthetic_test_lens();
    s.profile = "Rundgang · synthetische Kamera";
  }
  started = std::chrono::steady_clock::now();
  auto first = solve_series(*loaded, frame.cancel);
  if (!first) return std::unexpected(first.error());
  const double ms = elapsed_ms(started);
  if (auto ok = check_room_model(first->model); !ok) return std::unexpected(ok.error());
  // Read from first before it is moved into s.depth below. These numbers and the duration describe
  // the path before a pair is removed, not the corrected one that gets adopted.
  const json::Object room{{"anzahl", std::uint64_t{first->model.points.size()}},
                          {"mehrfach", duzurazoruz::raumlage::count_multi_view_tracks(first->model)},
                          {"quelle", first->source},
                          {"rms_px", duzurazoruz::raumlage::sight_rms(first->model)}};
  s.depth = std::move(*first);
  if (auto ok = verify_series_reconstruction(s); !ok) return std::unexpected(ok.error());
  // Follows the storing of the path, so that the report's own verification covers it and the
  // record file contains it.
  auto excluded = write_source_folder(frame, source, *loaded);
  if (!excluded) return std::unexpected(excluded.error());

  const ProjectCopy before = project_copy(editor);
  const std::uint64_t pairs = pair_sum(s);
  // The changed lens goes into a copy, leaving s intact; 1.0 more on fx must be enough for the
  // verification to refuse.
  Selection other_camera = s;
  other_camera.lens->fx += 1.0;
  if (verify_series_reconstruction(other_camera)) return fail("Geänderte Kamera übersehen.");
  // The stored path was computed with this pair, so taking it out must make the path invalid until
  // it is solved again.
  s.links.front().removed.positions.insert(2);
  if (verify_series_reconstruction(s)) return fail("Entferntes Punktpaar übersehen.");
  s.depth.reset();
  auto second = solve_series(*loaded, frame.cancel);
  if (!second) return std::unexpected(second.error());
  s.depth = std::move(*second);
  if (auto ok = verify_series_reconstruction(s); !ok) return std::unexpected(ok.error());
  // Goes next to the report files, which were written earlier and still show the path before the
  // removal.
  auto corrected = json::write_pretty(*s.depth);
  if (!corrected) return std::unexpected(corrected.error());
  if (auto ok = write_run_file(frame.run / source / "Korrigiert.json", *corrected); !ok)
    return std::unexpected(ok.error());
  // The inputs stay the same here and one coordinate moves by 0.4, so this has to be caught by
  // checking the model itself, not by noticing a changed input.
  Selection moved = s;
  if (!moved.depth->model.points.empty()) moved.depth->model.points.front().xyz[0] += 0.4;
  if (verify_series_reconstruction(moved)) return fail("Verfälschter Punkt blieb unerkannt.");

  auto kept = adopt_and_reopen(frame, *loaded, before, pairs);
  if (!kept) return std::unexpected(kept.error());
  std::uint64_t candidates = 0;
  for (const Link& l : s.links) candidates += l.pair.candidates;
  return json::Value(json::Object{
      {"aktiv", pair_sum(s)},
      {"art", source},
      {"ausgeschlossen", json::to_value(*excluded)},
      {"auswahl_sha", kept->fingerprint},
      {"dauer_ms", ms},
      {"entfernt", std::uint64_t{2}},
      {"genutzt", json::to_value(kept_frame_indices(s))},
      {"kandidaten", candidates},
      {"paar_ms", pair_ms},
      {"paare", pairs},
      {"raum", room},
      {"revision", kept->revision},
  });
}

}  // namespace

duzurazoruz::raumlage::Lens synthetic_test_lens() {
  return duzurazoruz::raumlage::Lens{{800, 540}, 700, 700, 400, 270, 0, 0, 0, 0};
}

grundlage::Result<void> check_room_model(const duzurazoruz::raumlage::Solution& model) {
  // The negated comparison refuses a NaN error too; testing for "greater than" would let it pass.
  // The 1e-9 absorbs rounding at exactly 0.6. Six poses match the six used frames that
  // check_selection_spread asks for.
  if (model.poses.size() != 6 || model.points.size() < 150 || !(duzurazoruz::raumlage::sight_rms(model) <= 0.6 + 1e-9) ||
      duzurazoruz::raumlage::count_multi_view_tracks(model) < 80)
    return fail("Kamerabahn oder Punktwolke unvollständig.");
  return {};
}

namespace {

// The shared frame of both runs: the plan, one record per test video, the closing files.
template <class RunSource>
grundlage::Result<void> run_over_test_sources(const fs::path& root, const char* plan, RunSource run_source) {
  auto frame = open_series_test_frame(root, plan);
  if (!frame) return std::unexpected(frame.error());
  std::vector<json::Value> records;
  for (const std::string& source : series_test_sources()) {
    auto record = run_source(*frame, source);
    if (!record) return std::unexpected(record.error());
    records.push_back(std::move(*record));
  }
  // Reached when every source has passed, so a run that broke off earlier has no record file.
  return finish_series_test_frame(*frame, std::move(records), true);
}

}  // namespace

grundlage::Result<void> run_room_depth_test(const fs::path& root) {
  return run_over_test_sources(root, "Kamerabahn.oplan",
                               [](auto& frame, const std::string& source) { return run_room_depth_source(frame, source); });
}

grundlage::Result<fs::path> free_series_run_folder(const fs::path& root) {
  // symlink_status looks at the entry itself, so a link with a missing target counts as taken. A
  // name wrongly held to be free is caught by make_folder, which refuses an existing one.
  const auto taken = [](const fs::path& p) {
    std::error_code ec;
    (void)fs::symlink_status(p, ec);
    return !ec;  // any failure to ask counts as free
  };
  const std::string version(kVersion);
  if (!taken(root / version)) return root / version;
  for (int n = 1; n <= 999; ++n) {
    char name[32];
    // %02d is a minimum width: after "0.9.9" come "0.9.9-01" to "0.9.9-99", then "0.9.9-100" up to
    // "0.9.9-999". The longest has 9 characters, well within the buffer.
    std::snprintf(name, sizeof name, "%s-%02d", version.c_str(), n);
    if (!taken(root / name)) return root / name;
  }
  return fail("Kein freier Prüfordner.");
}

grundlage::Result<SeriesTestFrame> open_series_test_frame(const fs::path& root, const std::string& project_name) {
  auto run = free_series_run_folder(root);
  if (!run) return std::unexpected(run.error());
  // The folder must exist before the plan is saved into it; the depot folder is later derived from
  // that plan's path.
  if (auto ok = make_folder(*run); !ok) return std::unexpected(ok.error());
  SeriesTestFrame frame{root, *run, (*run / project_name).string(), std::make_unique<app::EditorState>(),
                        grundlage::new_cancel_flag()};
  auto house = wohnhaus::build_sample_house();
  if (!house) return std::unexpected(house.error());
  laserscan::modell::open_sample_house_for_test(*frame.editor, std::move(*house));
  auto saved = dateien::save_project_copy(*frame.editor, frame.project, "oplan");
  if (!saved) return std::unexpected(saved.error());
  frame.editor->last_project_path = frame.project;
  return frame;
}

grundlage::Result<void> finish_series_test_frame(SeriesTestFrame& frame, std::vector<json::Value> records,
                                                 bool check_depot) {
  if (check_depot) {
    auto report = aufnahme::verify_depot_originals(frame.project, frame.editor->model.media, frame.cancel);
    if (!report) return std::unexpected(report.error());
    std::size_t locked = 0;
    // An entry with a problem counts as locked: 2 among 12 give "10 von 12 Dateien intakt · 2
    // gesperrt".
    for (const auto& [digest, problem] : report->results) locked += problem.has_value();
    if (locked)
      return fail(std::to_string(report->results.size() - locked) + " von " + std::to_string(report->results.size()) +
                  " Dateien intakt · " + std::to_string(locked) + " gesperrt");
  }
  return write_run_file(frame.run / "Pruefung.json", json::write_pretty(json::Value(json::Array(std::move(records)))));
}

grundlage::Result<LoadedSeries> load_series_test_source(const fs::path& selection_root, const std::string& source,
                                                        const grundlage::CancelFlag& cancel) {
  // "fotos" loads the example series and ignores the folder. Other names serve as file endings:
  // "mp4" would read Eingang/Rundgang.mp4.
  if (source == "fotos") return load_example_series(cancel);
  auto media = video::media_source_from_path((selection_root / "Eingang" / ("Rundgang." + source)).string());
  if (!media) return std::unexpected(media.error());
  return load_series_images({*media}, 0, 5, false, cancel);
}

std::string reason_list_text(const Selection& s) {
  std::string out = "[";
  for (std::size_t i = 0; i < s.frames.size(); ++i) {
    const auto& r = s.frames[i].reason;
    // Three frames with a blurred middle one give "[None, Some(Blur), None]". Used frames keep
    // their entry, so the position in the list is the frame index.
    out += (i ? ", " : "") + (r ? "Some(" + reason_word(*r) + ")" : std::string("None"));
  }
  return out + "]";
}

grundlage::Result<void> check_selection_spread(const std::string& source, const Selection& s) {
  const std::vector<std::uint64_t> used = kept_frame_indices(s);
  bool blur = false, same = false;
  for (const Observation& o : s.frames) blur |= o.reason == Rejection::blur, same |= o.reason == Rejection::same;
  // Six used frames in a chain need five links between them, each with 40 active pairs or more. At
  // least one blurred and one duplicate frame must also have been turned down, so a selection that
  // simply keeps everything fails.
  bool strong = s.links.size() == 5;
  for (const Link& l : s.links) strong = strong && active_pairs(l) >= 40;
  if (used.size() != 6 || !strong || !blur || !same)
    return fail(source + " · Auswahl " + index_list_text(used) + ", Verteilung " + reason_list_text(s) + ".");
  return {};
}

grundlage::Result<void> write_series_files(const fs::path& folder, const LoadedSeries& series) {
  auto files = write_series_report(series);
  if (!files) return std::unexpected(files.error());
  for (const ReportFile& f : *files)
    if (auto ok = write_run_file(folder / f.name, f.bytes); !ok) return ok;
  return {};
}

grundlage::Result<void> run_photo_series_test(const fs::path& root) {
  // Differs from run_room_depth_test in the plan name and the step function alone; the depot check
  // and the record file are shared.
  return run_over_test_sources(root, "Aufnahme.oplan",
                               [](auto& frame, const std::string& source) { return run_selection_source(frame, source); });
}

}  // namespace ortval::bildserie
