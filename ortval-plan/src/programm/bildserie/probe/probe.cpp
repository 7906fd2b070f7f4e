/*
 * Runs the image-series code end to end on a fixed list of test sources and returns the first
 * deviation as an error. A run opens a new folder with a saved sample-house project, hands the
 * sources one after another to a step function, and writes the collected JSON records at the end.
 * The sources of a run share one SeriesTestFrame: its editor and project file keep what earlier
 * sources adopted, so the order of sources shows in the revision numbers. The step functions load
 * and compute, adopt the result into the editor, then undo, redo, save, reopen and compare. The
 * reconstruction runs also alter copies of good data and expect these to be refused; there a call
 * that succeeds is the failure.
 */
#include "ortval-plan/src/programm/bildserie/probe/probe.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "Duzurazoruz/src/raumlage/camera.hpp"
#include "Duzurazoruz/src/raumlage/sicht/sicht.hpp"
#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/analysis.hpp"
#include "ortval-plan/src/daten/bildserie/bericht/bericht.hpp"
#include "ortval-plan/src/daten/bildserie/bildmass/image_measures.hpp"
#include "ortval-plan/src/daten/bildserie/dialog/raumtiefe/schritte.hpp"
#include "ortval-plan/src/daten/bildserie/oberflaeche/tiefe.hpp"
#include "ortval-plan/src/daten/bildserie/raum/stufen.hpp"
#include "ortval-plan/src/daten/bildserie/spur/gespeichert.hpp"
#include "ortval-plan/src/daten/bildserie/spur/spur.hpp"
#include "ortval-plan/src/daten/bildserie/testmasse.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/bildserie/depot/ablage.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/control.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/programm/pruefordner/pruefordner.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/bildserie/uebernahme/uebernahme.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::bildserie {
namespace {

namespace fs = std::filesystem;
namespace json = grundlage::json;
using grundlage::fail;

// Stem of the run folder names that claim_series_run_folder asks for. The fallback folder in
// last_depth_map_plan is a literal of its own and does not follow a change made here.
constexpr std::string_view kVersion = "0.9.9";

std::string depot_text(const std::error_code& ec) {
  return "Lokales Mediendepot · " + grundlage::system_error_text(ec);
}

// Rewraps the writer's message with the prefix that depot_text uses, so failures of folders and
// files read alike in a run's error.
grundlage::Result<void> write_run_file(const fs::path& path, std::string_view bytes) {
  if (auto ok = dateien::write_file_atomically(path.string(), bytes); !ok)
    return fail("Lokales Mediendepot · " + ok.error().text);
  return {};
}

grundlage::Result<void> make_folder(const fs::path& path) {
  std::error_code ec;
  // create_directory returns false without setting an error when the folder is already there. That
  // counts as a failure here and is reported as file_exists, so a run never writes into a folder
  // left by something else. Just the last level is created; the parent must exist.
  if (!fs::create_directory(path, ec) || ec)
    return fail(depot_text(ec ? ec : std::make_error_code(std::errc::file_exists)));
  return {};
}

// A source name and a message as the runs report them: "a · b".
std::string join_with_dot(std::string_view a, std::string_view b) {
  return std::string(a) + " · " + std::string(b);
}

// A model in its compact stored form, or the writer's message.
grundlage::Result<std::string> solution_json_bytes(const duzurazoruz::raumlage::Solution& model) {
  return json::write(model);
}

// The check records with two spaces per level, or the writer's message.
grundlage::Result<std::string> pretty_json_bytes(const json::Array& records) {
  return json::write_pretty(records);
}

// The reprojection RMS of a model over all its sights, in pixels.
double solution_rms_px(const duzurazoruz::raumlage::Solution& model) {
  return duzurazoruz::raumlage::sight_rms(model);
}

// Positions 0 and 3 give "[0, 3]", and an empty list gives "[]".
std::string index_list_text(const std::vector<std::uint64_t>& v) {
  std::string out = "[";
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + std::to_string(v[i]);
  return out + "]";
}

// Has no default branch, so a value outside the enumerators falls through to the empty text at the
// end.
std::string reason_word(Rejection r) {
  switch (r) {
    case Rejection::manual:
      return "Manual";
    case Rejection::blur:
      return "Blur";
    case Rejection::contrast:
      return "Contrast";
    case Rejection::few:
      return "Few";
    case Rejection::same:
      return "Same";
    case Rejection::overlap:
      return "Overlap";
  }
  return "";
}

// Adds up the active pairs over the links of a selection. Since removed pairs are not active, the
// runs compare this sum before and after taking one pair out.
std::uint64_t pair_sum(const Selection& s) {
  std::uint64_t n = 0;
  for (const Link& l : s.links) n += active_pairs(l);
  return n;
}

// Snapshot of the project for comparisons after the editor has moved on. The model goes through
// clone_model instead of sharing the document's own, because undo and redo work on that document
// between the snapshot and the comparison.
struct ProjectCopy {
  gebaeude::Items items;
  projekt::Book model;
};
ProjectCopy project_copy(const app::Document& s) {
  return {s.items, gebaeude::clone_model(s.model)};
}

struct Reopened {
  std::string fingerprint;  // of the adopted selection
  // Number read back from the project file, not from the editor. Two of the runs compare it with
  // the source's position.
  std::uint64_t revision{};
  std::shared_ptr<const Selection> last;  // the reopened project's last series
  aufnahme::Media media;                  // and its capture records
};

// The checked selection's originals stored and the series adopted; undo and redo, then saved and reopened,
// which must give back the editor's items and model.
using AdoptedCheck = std::function<grundlage::Result<void>(const app::EditorState&)>;

// Leaves the series adopted in the frame's editor, so the next source builds on it. `before` must
// be the state right before this call, with no editor command in between, because a single undo
// has to lead back to it. `differs` is just the wording for a reopened project that does not
// match; `adopted` may be empty and is then skipped.
grundlage::Result<Reopened> adopt_save_reopen(SeriesTestFrame& frame, const LoadedSeries& loaded,
                                              const ProjectCopy& before,
                                              const char* differs = "Gespeicherte Aufnahme weicht ab.",
                                              const AdoptedCheck& adopted = {}) {
  app::EditorState& editor = *frame.editor;
  const Selection& s = loaded.selection;
  if (auto ok = check_series_selection(s); !ok) return std::unexpected(ok.error());
  auto fingerprint = selection_fingerprint(s);
  if (!fingerprint) return std::unexpected(fingerprint.error());
  // The originals go into the depot before the series is adopted, because the adoption needs the
  // stored result as its import. The depot is found through the project path, and the editor's
  // current media records are passed along.
  auto stored = store_local_selection(
      frame.project, editor.document.model.media, loaded.originals, "Bildfolge", frame.cancel);
  if (!stored) return std::unexpected(stored.error());
  const PreparedImport import{frame.project, std::move(*stored)};
  // Adopts a copy of the selection, so `loaded` stays complete for the caller, which still
  // compares against it and fills its record from it.
  if (auto ok = adopt_series(editor, before.model.images, Selection(s), import); !ok)
    return std::unexpected(ok.error());
  // Has to be taken between adoption and undo: it is the state that the redo must bring back.
  const ProjectCopy after = project_copy(editor.document);
  if (adopted)
    if (auto ok = adopted(editor); !ok) return std::unexpected(ok.error());
  // false undoes and true redoes. The adoption must therefore be a single journal entry; if it
  // were split in two, one undo would leave half of it behind and the comparison with `before`
  // would fail.
  journal::undo_redo_command(editor, app::WindowCalls{}, false);
  if (!gebaeude::models_equal(editor.document.model, before.model)) return fail("Rücknahme unvollständig.");
  journal::undo_redo_command(editor, app::WindowCalls{}, true);
  if (!gebaeude::models_equal(editor.document.model, after.model)) return fail("Wiederholung unvollständig.");

  // Saved after the redo, so the file holds the adopted series and can be compared with the
  // editor's present document.
  auto saved = dateien::save_project_copy(editor, app::WindowCalls{}, frame.project, "oplan");
  if (!saved) return std::unexpected(saved.error());
  auto reopened = modellkern::speicher::load_project_file(frame.project);
  if (!reopened) return std::unexpected(reopened.error());
  if (!gebaeude::same_items(reopened->items, editor.document.items) ||
      !gebaeude::models_equal(reopened->model, editor.document.model))
    return fail(differs);
  // Callers dereference Reopened::last without a check of their own, so an empty image list or a
  // null last entry has to end here.
  if (reopened->model.images.empty() || !reopened->model.images.back()) return fail("Bildserie fehlt.");
  return Reopened{
      *fingerprint, reopened->revision.number, reopened->model.images.back(), reopened->model.media};
}

// As above, then the last series restored from the depot, which must give back the selection with its one
// removed pair.
grundlage::Result<Reopened> adopt_and_reopen(SeriesTestFrame& frame, const LoadedSeries& loaded,
                                             const ProjectCopy& before, std::uint64_t pairs) {
  auto reopened = adopt_save_reopen(frame, loaded, before);
  if (!reopened) return reopened;
  // Works from the reopened media records and the depot folder rather than from `loaded`, so the
  // comparison below covers what was really written to disk.
  auto restored = verify_stored_series(
      aufnahme::depot_folder_for_plan(frame.project), reopened->media, *reopened->last, frame.cancel);
  if (!restored) return std::unexpected(restored.error());
  auto again = selection_fingerprint(*restored);
  if (!again) return std::unexpected(again.error());
  // `pairs` was counted before the caller removed exactly one pair. With 240 pairs before the
  // removal, the restored selection must count 239, as 1 + 239 = 240. A lost removal would give
  // 241 and fail, even if the fingerprints agreed.
  if (*again != reopened->fingerprint || 1 + pair_sum(*restored) != pairs)
    return fail("Abgewählter Punkt ging verloren.");
  return reopened;
}

// Steps of the selection run for one source; the check record.
// The source's folder of the run with its series files, after the checks both runs share; the frames the
// selection left out.
grundlage::Result<std::vector<std::uint64_t>> write_source_folder(SeriesTestFrame& frame,
                                                                  const std::string& source,
                                                                  const LoadedSeries& loaded) {
  const fs::path folder = frame.run / source;
  // make_folder refuses an existing folder, so a source may pass through here once per run.
  if (auto ok = make_folder(folder); !ok) return std::unexpected(ok.error());
  const Selection& s = loaded.selection;
  // Collects the positions of frames that carry a rejection reason. They go into the record as
  // "ausgeschlossen", beside the kept positions.
  std::vector<std::uint64_t> excluded;
  for (std::uint64_t i = 0; i < s.frames.size(); ++i)
    if (s.frames[i].reason) excluded.push_back(i);
  // The callers go on to use links.front(), which needs at least one link.
  if (s.links.empty()) return fail("Keine Verbindung bei " + source + ": " + reason_list_text(s));
  // Written before the spread check, so a source that fails that check still leaves its series
  // files in the run folder for a look at what was selected.
  if (auto ok = write_series_files(folder, loaded); !ok) return std::unexpected(ok.error());
  if (auto ok = check_selection_spread(source, s); !ok) return std::unexpected(ok.error());
  return excluded;
}

// The photo-series run for one source: load, write the series files, remove one pair, adopt and
// reopen. No reconstruction is computed here. The videos are looked up below the run's own root,
// whereas the other runs read them from a neighbouring folder.
grundlage::Result<json::Value> run_selection_source(SeriesTestFrame& frame, const std::string& source) {
  app::EditorState& editor = *frame.editor;
  const auto started = std::chrono::steady_clock::now();
  auto loaded = load_series_test_source(frame.root, source, frame.cancel);
  if (!loaded) return std::unexpected(loaded.error());
  // Taken right after loading, so "dauer_ms" covers the loading and selection but none of the file
  // writing or project work below.
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  Selection& s = loaded->selection;
  auto excluded = write_source_folder(frame, source, *loaded);
  if (!excluded) return std::unexpected(excluded.error());

  const ProjectCopy before = project_copy(editor.document);
  // Counted before the removal on the next line. adopt_and_reopen relies on this order when it
  // expects one pair fewer.
  const std::uint64_t pairs = pair_sum(s);
  // Marks position 2 of the first link as removed. The spread check has already made sure that the
  // link has at least 40 active pairs, so one can be spared.
  s.links.front().removed.positions.insert(2);
  auto kept = adopt_and_reopen(frame, *loaded, before, pairs);
  if (!kept) return std::unexpected(kept.error());
  const auto& fingerprint = kept->fingerprint;
  const std::uint64_t revision = kept->revision;

  std::uint64_t candidates = 0;
  for (const Link& l : s.links) candidates += l.pair.candidates;
  // "aktiv" is counted after the removal and "paare" before it. "entfernt" holds the removed
  // position, not a number of removed pairs.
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

// Uses the steady clock, so a change of the system time during a long run does not distort the
// result.
double elapsed_ms(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Returns the reconstruction without storing it. The caller has to move it into the selection's
// `depth` before any step that reads it from there.
grundlage::Result<Reconstruction> solve_series(const LoadedSeries& series,
                                               const grundlage::CancelFlag& cancel) {
  return compute_camera_path(series, cancel);
}

// Steps of the room-depth run for one source; the check record.
grundlage::Result<json::Value> run_room_depth_source(SeriesTestFrame& frame, const std::string& source) {
  app::EditorState& editor = *frame.editor;
  auto started = std::chrono::steady_clock::now();
  // The videos lie in a folder beside the run's root: for a root "tests/X" they are read from
  // "tests/AUF-06". load_series_test_source ignores this folder for the source "fotos".
  auto loaded = load_series_test_source(frame.root.parent_path() / "AUF-06", source, frame.cancel);
  if (!loaded) return std::unexpected(loaded.error());
  const double pair_ms = elapsed_ms(started);
  Selection& s = loaded->selection;
  if (!s.lens) {
    // A series without a lens must not be solvable, so success is the error here. This has to be
    // tried before the synthetic lens is set, as afterwards the case no longer exists. Sources
    // that bring their own lens skip it.
    if (solve_series(*loaded, frame.cancel)) return fail("Rekonstruktion ohne Kalibrierung.");
    s.lens = synthetic_test_lens();
    s.profile = "Rundgang · synthetische Kamera";
  }
  // Restarts the clock: "paar_ms" is the loading time and "dauer_ms" the time of this first solve.
  // The second solve after the removal is not timed.
  started = std::chrono::steady_clock::now();
  auto first = solve_series(*loaded, frame.cancel);
  if (!first) return std::unexpected(first.error());
  const double ms = elapsed_ms(started);
  if (auto ok = check_room_model(first->model); !ok) return std::unexpected(ok.error());
  // Read from `first` before it is moved into the selection. The "raum" values in the record
  // therefore describe the reconstruction from the full set of pairs, not the one computed after
  // the removal.
  const json::Object room{{"anzahl", std::uint64_t{first->model.points.size()}},
                          {"mehrfach", duzurazoruz::raumlage::count_multi_view_tracks(first->model)},
                          {"quelle", first->source},
                          {"rms_px", duzurazoruz::raumlage::sight_rms(first->model)}};
  s.depth = std::move(*first);
  if (auto ok = verify_series_reconstruction(s); !ok) return std::unexpected(ok.error());
  // The series files show the state before the pair is removed; the reconstruction solved after
  // that goes to Korrigiert.json in the same folder.
  auto excluded = write_source_folder(frame, source, *loaded);
  if (!excluded) return std::unexpected(excluded.error());

  const ProjectCopy before = project_copy(editor.document);
  const std::uint64_t pairs = pair_sum(s);
  // Changes a copy, so the real lens stays as it is. With the synthetic lens the value goes from
  // 700 to 701, and the stored reconstruction must no longer count as belonging to this camera.
  Selection other_camera = s;
  other_camera.lens->fx += 1.0;
  if (verify_series_reconstruction(other_camera)) return fail("Geänderte Kamera übersehen.");
  // Unlike the other alterations this one is made on the series itself and stays: the rest of the
  // run works with the pair removed. The reconstruction still stems from the full set, so
  // verification has to refuse it.
  s.links.front().removed.positions.insert(2);
  if (verify_series_reconstruction(s)) return fail("Entferntes Punktpaar übersehen.");
  // The reconstruction no longer fits the selection, so it is dropped and solved again from the
  // remaining pairs.
  s.depth.reset();
  auto second = solve_series(*loaded, frame.cancel);
  if (!second) return std::unexpected(second.error());
  s.depth = std::move(*second);
  if (auto ok = verify_series_reconstruction(s); !ok) return std::unexpected(ok.error());
  auto corrected = json::write_pretty(*s.depth);
  if (!corrected) return std::unexpected(corrected.error());
  if (auto ok = write_run_file(frame.run / source / "Korrigiert.json", *corrected); !ok)
    return std::unexpected(ok.error());
  Selection moved = s;
  // Moves one point of a copy by 0.4 along its first axis. The guard avoids front() on an empty
  // list; in that case the copy stays unchanged, passes verification like the original, and the
  // line below reports an error.
  if (!moved.depth->model.points.empty()) moved.depth->model.points.front().xyz[0] += 0.4;
  if (verify_series_reconstruction(moved)) return fail("Verfälschter Punkt blieb unerkannt.");

  // `before` is still valid here: the steps since the snapshot touched the series, not the editor.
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

// A total of 0 counts as not finished, since it means that no progress was announced at all. 0 of
// 0 is thus false and 500 of 500 is true.
bool counted_through(const grundlage::CancelFlag& cancel) {
  const std::uint64_t total = cancel->total.load();
  return total != 0 && cancel->done.load() == total;
}

bool has_ply(const std::vector<ReportFile>& files) {
  return std::any_of(
      files.begin(), files.end(), [](const ReportFile& f) { return f.name.ends_with(".ply"); });
}

// Steps of the depth-map run for one source at `position` in the run; the check record.
grundlage::Result<json::Value> run_depth_map_source(SeriesTestFrame& frame, const std::string& source,
                                                    std::size_t position) {
  // Used for the searches on the freshly loaded series. The repeat after reopening takes both
  // values from the stored recipe instead, so that it also tests whether they were kept.
  constexpr std::uint64_t kPivot = 2, kStep = 4;
  auto loaded = load_series_test_source(frame.root.parent_path() / "AUF-06", source, frame.cancel);
  if (!loaded) return std::unexpected(loaded.error());
  Selection& s = loaded->selection;
  if (!s.lens) {
    s.lens = synthetic_test_lens();
    s.profile = "Rundgang · synthetische Kamera";
  }
  auto path = solve_series(*loaded, frame.cancel);
  if (!path) return std::unexpected(path.error());
  s.depth = std::move(*path);
  // Refinement and adjustment both work on the reconstruction just stored in the selection, in
  // this order. The flag false carries a step out; true takes it back, as used further down.
  if (auto ok = refine_series_tracks(*loaded, false, frame.cancel); !ok) return std::unexpected(ok.error());
  if (auto ok = adjust_series(*loaded, false, frame.cancel); !ok) return std::unexpected(ok.error());

  auto started = std::chrono::steady_clock::now();
  // The flag after the step asks for the cross-check, and the pointer hands over an earlier
  // outcome for it to work from. This first search has neither.
  auto first = compute_series_depth(*loaded, kPivot, kStep, false, nullptr, frame.cancel);
  if (!first) return std::unexpected(first.error());
  const double depth_ms = elapsed_ms(started);
  if (!counted_through(frame.cancel) || first->recipe.points < 1000)
    return fail("Tiefensuche unvollständig.");
  // Yields whether the selection changed. The first outcome is new to the series, so true is
  // expected here; applying the same outcome again must yield false.
  auto stored = apply_depth_outcome(*loaded, *first);
  if (!stored) return std::unexpected(stored.error());
  if (!*stored) return fail("Tiefensuche unvollständig.");

  // A flag of its own, cancelled before the call, so that frame.cancel stays usable for the rest
  // of the run.
  const grundlage::CancelFlag stopped = grundlage::new_cancel_flag();
  stopped->cancel();
  const bool cancelled_result =
      compute_series_depth(*loaded, kPivot, kStep, true, &*first, stopped).has_value();
  // Applying the first outcome once more shows whether the cancelled call left a trace: `again`
  // has to be false because that outcome is already in place.
  auto again = apply_depth_outcome(*loaded, *first);
  if (!again) return std::unexpected(again.error());
  if (cancelled_result || *again) return fail("Abbruch hat die Karte verändert.");

  started = std::chrono::steady_clock::now();
  // The cross-check starts from the first outcome and may not alter its map. Just the recipe gains
  // its verified count, and for that reason applying it must report a change although the map is
  // the same.
  auto checked = compute_series_depth(*loaded, kPivot, kStep, true, &*first, frame.cancel);
  if (!checked) return std::unexpected(checked.error());
  const double check_ms = elapsed_ms(started);
  auto replaced = apply_depth_outcome(*loaded, *checked);
  if (!replaced) return std::unexpected(replaced.error());
  if (checked->map != first->map || !*replaced || checked->recipe.interior < 100 ||
      !checked->recipe.verified || *checked->recipe.verified < 1000)
    return fail("Die Gegenprobe ist unvollständig.");
  // The second search counts on the same flag as the first, so this looks at the progress of the
  // latest call.
  if (!counted_through(frame.cancel)) return fail("Fortschritt fehlt.");

  auto unscaled = write_depth_report(*loaded, &*checked);
  if (!unscaled) return std::unexpected(unscaled.error());
  // Without a scale the reconstruction has no length unit, so the report may not contain a point
  // file yet. The same report is written again after the readings are set and must then contain
  // one.
  if (has_ply(*unscaled)) return fail("Metrische PLY ohne Passmaß.");
  auto readings = load_sample_readings(*s.depth, source);
  if (!readings) return std::unexpected(readings.error());
  // Stores the readings and their scale in the reconstruction inside `loaded`. The visibility is
  // evaluated from the same model, so both arguments describe the same points.
  auto scale = set_image_measures(
      *s.depth, duzurazoruz::raumlage::evaluate_visibility(s.depth->model), std::move(*readings));
  if (!scale) return std::unexpected(scale.error());
  if (!scale->scale || scale->controls != 60) return fail("Maßbelege fehlen.");

  {
    LoadedSeries other_camera = *loaded;
    // Taking the adjustment back changes the cameras from which the depth map was computed, so the
    // map must go with it. This is done on a copy, and the series itself keeps both.
    if (auto ok = adjust_series(other_camera, true, frame.cancel); !ok) return std::unexpected(ok.error());
    if (other_camera.selection.depth && other_camera.selection.depth->surface)
      return fail("Alte Karte nach Änderung der Kamera.");
  }
  {
    Selection damaged = s;
    // Changes a stored total by one and leaves everything else alone; the verification has to
    // notice that the recipe no longer agrees with itself.
    damaged.depth->surface->total += 1;
    if (verify_series_reconstruction(damaged)) return fail("Beschädigtes Raster akzeptiert.");
  }
  {
    LoadedSeries swapped = *loaded;
    // The copied series shares its pictures with `loaded` through pointers, so the picture itself
    // is duplicated before it is changed. Writing through the shared pointer would damage the real
    // series.
    auto picture = std::make_shared<video::Picture>(*swapped.images.front().rgb);
    // Flips the lowest bit of one byte in the second pixel of the second row. With a width of 4
    // this is byte (4 + 1) * 3 = 15, the first byte of pixel 5. The guard makes sure that this row
    // and column exist.
    if (picture->width > 1 && picture->height > 1) picture->rgb[(picture->width + 1) * 3] ^= 1;
    swapped.images.front().rgb = std::move(picture);
    if (compute_series_depth(swapped, kPivot, kStep, true, &*checked, frame.cancel))
      return fail("Ersetztes Bild akzeptiert.");
  }

  const fs::path folder = frame.run / source;
  if (auto ok = make_folder(folder); !ok) return std::unexpected(ok.error());
  // Written again because the scale has been set since the first report. These are the bytes that
  // the report after reopening is compared with.
  auto report = write_depth_report(*loaded, &*checked);
  if (!report) return std::unexpected(report.error());
  if (!has_ply(*report)) return fail("Farbige Flächenpunkte fehlen.");
  for (const ReportFile& f : *report)
    if (auto ok = write_run_file(folder / f.name, f.bytes); !ok) return std::unexpected(ok.error());

  auto reopened = adopt_save_reopen(frame, *loaded, project_copy(frame.editor->document));
  if (!reopened) return std::unexpected(reopened.error());
  // Opening the frame saves the project once, and each source before this one has saved it once
  // more. The source at position 0 therefore expects revision 2 and the one at position 1 expects
  // 3; an extra or missing save shows up here.
  if (reopened->revision != position + 2) return fail("Gespeicherte Aufnahme weicht ab.");
  // Opens the series with its pictures, not just the checked selection as verify_stored_series
  // does, because the depth search below needs the pictures.
  auto restored = open_stored_series(
      aufnahme::depot_folder_for_plan(frame.project), reopened->media, *reopened->last, frame.cancel);
  if (!restored) return std::unexpected(restored.error());
  if (!restored->selection.depth || !restored->selection.depth->surface)
    return fail("Nachrechnung weicht ab.");
  // A copy, because apply_depth_outcome below works on `restored` and the comparison needs the
  // recipe as it was stored.
  const Recipe kept = *restored->selection.depth->surface;
  // Repeats the search from the stored recipe alone. Passing nullptr means that no earlier outcome
  // helps, so a match shows that the stored data are enough to compute the map again.
  auto recomputed = compute_series_depth(
      *restored, kept.pivot, kept.step, kept.verified.has_value(), nullptr, frame.cancel);
  if (!recomputed) return std::unexpected(recomputed.error());
  auto unchanged = apply_depth_outcome(*restored, *recomputed);
  if (!unchanged) return std::unexpected(unchanged.error());
  auto report_again = write_depth_report(*restored, &*recomputed);
  if (!report_again) return std::unexpected(report_again.error());
  // Compares names and bytes in list order. The four-iterator form of std::equal also returns
  // false for lists of different length.
  const auto same_files = [](const std::vector<ReportFile>& a, const std::vector<ReportFile>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ReportFile& x, const ReportFile& y) {
      return x.name == y.name && x.bytes == y.bytes;
    });
  };
  // The repeat must reproduce the recipe and the report files byte for byte, and applying it must
  // report no change. Any step whose result varies between two calculations would fail here.
  if (recomputed->recipe != kept || *unchanged || !same_files(*report, *report_again))
    return fail("Nachrechnung weicht ab.");
  LoadedSeries changed_digest = *restored;
  changed_digest.selection.depth->surface->digest = std::string(64, '0');
  // A recomputed map that disagrees with the stored digest has to be refused with an error.
  // Accepting it would quietly replace the stored result.
  if (apply_depth_outcome(changed_digest, *recomputed)) return fail("Abweichende Nachrechnung angenommen.");

  // "wiederholt" and "kontrollen" are constants because this point is reached only after the
  // repeat matched and the 60 controls were found.
  return json::Value(json::Object{
      {"gegenprobe_ms", check_ms},
      {"kontrollen", std::uint64_t{60}},
      {"name", source},
      {"revision", reopened->revision},
      {"rezept", json::to_value(checked->recipe)},
      {"tiefensuche_ms", depth_ms},
      {"wiederholt", true},
  });
}

// Compares poses, points and steps exactly, without a tolerance. Taking a step back must restore
// the stored values, not compute close ones.
bool same_model(const duzurazoruz::raumlage::Solution& a, const duzurazoruz::raumlage::Solution& b) {
  return a.poses == b.poses && a.points == b.points && a.steps == b.steps;
}

// The scale check of `reconstruction` with other readings, on a copy: the series stays as it is.
grundlage::Result<ScaleCheck> trial_scale(const Reconstruction& reconstruction,
                                          const std::vector<Visibility>& visibility,
                                          std::vector<Reading> readings) {
  Reconstruction copy = reconstruction;
  return set_image_measures(copy, visibility, std::move(readings));
}

// The track checks of the track run on the solved series, which stays refined.
grundlage::Result<void> check_track_refinement(LoadedSeries& series, const grundlage::CancelFlag& cancel) {
  // Copied before the refinement, as the state that the undone copy has to return to. The caller
  // must have stored a solved reconstruction in the series.
  const duzurazoruz::raumlage::Solution start = series.selection.depth->model;
  if (auto ok = refine_series_tracks(series, false, cancel); !ok) return ok;
  if (auto ok = verify_series_reconstruction(series.selection); !ok) return ok;
  // The refinement is taken back on a copy, so the series stays refined for the adjustment that
  // follows.
  LoadedSeries undone = series;
  if (auto ok = refine_series_tracks(undone, true, cancel); !ok) return ok;
  if (!same_model(undone.selection.depth->model, start)) return fail("Ausgangsdaten der Spuren verloren.");
  const auto& tracking = series.selection.depth->tracking;
  // The two probes below change the first entry of the list, so it may not be empty. A refinement
  // that changed nothing would also leave nothing to test.
  if (!tracking || tracking->changes.empty()) return fail("Keine Bildspur wurde verfeinert.");
  Selection moved = series.selection;
  moved.depth->tracking->changes.front().observation.pixel[0] += 0.4;
  if (verify_series_reconstruction(moved)) return fail("Bildpunkt passt nicht zur Aufnahme.");
  Selection invented = series.selection;
  // The largest 64-bit value serves as the number of a point that the model cannot contain, so the
  // observation belongs to nothing.
  invented.depth->tracking->changes.front().point = std::numeric_limits<std::uint64_t>::max();
  if (verify_series_reconstruction(invented)) return fail("Erfundene Beobachtung wurde akzeptiert.");
  return {};
}

// The probes of the sample readings against the adjusted series: a control reading moves only its own
// difference, and repeated distances, repeated labels, warned points and unscaled lengths are refused.
grundlage::Result<std::pair<ScaleCheck, ScaleCheck>> probe_readings(const std::string& source,
                                                                    Reconstruction& r,
                                                                    const std::vector<Visibility>& visibility,
                                                                    const std::vector<Reading>& readings) {
  // The probes use readings 0, 4 and 7 and cut the list after the fourth one, so shorter lists
  // have to be turned away first.
  if (readings.size() < 8) return fail("Maßbelege fehlen.");
  const duzurazoruz::raumlage::Solution adjusted = r.model;
  // This call stores the readings in `r` itself, and they stay there for the rest of the source's
  // run. The trials after it go through trial_scale and leave `r` alone.
  auto first = set_image_measures(r, visibility, readings);
  if (!first) return fail(join_with_dot(source, first.error().text));
  std::vector<Reading> plus = readings;
  // The first four readings are the references that set the scale, so index 4 is the first control
  // reading.
  plus[4].mm += 125;
  auto trial = trial_scale(r, visibility, plus);
  if (!trial) return std::unexpected(trial.error());
  const auto& e1 = first->rows.size() > 4 ? first->rows[4].error : std::nullopt;
  const auto& e2 = trial->rows.size() > 4 ? trial->rows[4].error : std::nullopt;
  // The scale must stay exactly equal, while the difference of the changed row falls by the 125
  // added to its reading: from 3 to -122 gives -122 - 3 + 125 = 0. The comparison is negated so
  // that a NaN fails too. Missing rows leave e1 or e2 empty and also fail.
  if (first->scale.has_value() != trial->scale.has_value() ||
      (first->scale && *first->scale != *trial->scale) || !same_model(r.model, adjusted) ||
      first->controls != 60 || first->references != 4 || !e1 || !e2 || !(std::abs(*e2 - *e1 + 125) <= 1e-7))
    return fail("Kontrollmaß beeinflusst den Rechenstand.");

  std::vector<Reading> repeated = readings;
  // The same distance as the first reading, disguised by swapped ends, another purpose and a new
  // label. It must be recognised by its two points, regardless of their order.
  Reading again = readings[0];
  std::swap(again.ends[0], again.ends[1]);
  again.purpose = Purpose::building;
  again.evidence = "Neue Bezeichnung";
  repeated.push_back(again);
  if (trial_scale(r, visibility, repeated)) return fail("Doppelte Skalierungsstrecke.");
  std::vector<Reading> same_label = readings;
  // Here the distance differs and just the label repeats, which must be refused on its own.
  same_label[7].evidence = readings[0].evidence;
  if (trial_scale(r, visibility, same_label)) return fail("Doppelter Beleg.");
  for (std::uint64_t i = 0; i < visibility.size(); ++i) {
    const Visibility& v = visibility[i];
    // Skips points without a warning. The first point with one is tried and the loop ends; if no
    // point has a warning, nothing is probed.
    if (!v.two_views && !v.small_base && v.depth_jumps.empty() && v.conflicts.empty()) continue;
    std::vector<Reading> warned = readings;
    // Readings number their points from 1 and the visibility list counts from 0, so entry 0 is
    // point 1.
    warned[0].ends[0] = i + 1;
    if (trial_scale(r, visibility, warned)) return fail("Punkt mit Warnung wurde zugelassen.");
    break;
  }
  // Drops the four references and keeps the controls. Without references no scale can be found,
  // and then no row may state a length in millimetres.
  auto unscaled = trial_scale(r, visibility, std::vector<Reading>(readings.begin() + 4, readings.end()));
  if (!unscaled) return std::unexpected(unscaled.error());
  if (unscaled->scale || std::any_of(unscaled->rows.begin(),
                                     unscaled->rows.end(),
                                     [](const ScaleCheckRow& row) { return row.mm.has_value(); }))
    return fail("Unskalierte Strecke hat eine Längeneinheit.");
  return std::pair{std::move(*first), std::move(*trial)};
}

// Steps of the adjustment run for one source at `position` in the run; the check record.
grundlage::Result<json::Value> run_adjustment_source(SeriesTestFrame& frame, const std::string& source,
                                                     std::size_t position, bool tracks) {
  namespace rl = duzurazoruz::raumlage;
  auto loaded = load_series_test_source(frame.root.parent_path() / "AUF-06", source, frame.cancel);
  if (!loaded) return std::unexpected(loaded.error());
  Selection& s = loaded->selection;
  if (!s.lens) {
    s.lens = synthetic_test_lens();
    s.profile = "Rundgang · synthetische Kamera";
  }
  auto path = solve_series(*loaded, frame.cancel);
  if (!path) return std::unexpected(path.error());
  s.depth = std::move(*path);
  auto started = std::chrono::steady_clock::now();
  // "spuren_pruefung_ms" covers the refinement together with its checks. Without tracks the step
  // is skipped and the value is close to zero.
  if (tracks)
    if (auto ok = check_track_refinement(*loaded, frame.cancel); !ok) return std::unexpected(ok.error());
  const double track_ms = elapsed_ms(started);

  // The state before the adjustment, already refined if tracks are on. It is the baseline for the
  // undo comparison, the first scale check and the RMS values.
  const Reconstruction before = *s.depth;
  const fs::path folder = frame.run / source;
  if (auto ok = make_folder(folder); !ok) return std::unexpected(ok.error());
  if (tracks) {
    auto bytes = solution_json_bytes(before.model);
    if (!bytes) return std::unexpected(bytes.error());
    if (auto ok = write_run_file(folder / "Vor-Ausgleich.json", *bytes); !ok)
      return std::unexpected(ok.error());
  }
  started = std::chrono::steady_clock::now();
  if (auto ok = adjust_series(*loaded, false, frame.cancel); !ok) return std::unexpected(ok.error());
  const double adjust_ms = elapsed_ms(started);
  {
    LoadedSeries undone = *loaded;
    if (auto ok = adjust_series(undone, true, frame.cancel); !ok) return std::unexpected(ok.error());
    const rl::Solution& back = undone.selection.depth->model;
    bool same = back.poses == before.model.poses;
    // Compares point positions alone, up to the shorter of the two lists, and stops at the first
    // difference. Poses were compared as a whole before the loop.
    for (std::size_t i = 0; same && i < std::min(back.points.size(), before.model.points.size()); ++i)
      same = back.points[i].xyz == before.model.points[i].xyz;
    if (!same) return fail("Ausgangspunkt ging verloren.");
  }

  auto readings = load_sample_readings(*s.depth, source);
  if (!readings) return std::unexpected(readings.error());
  const std::vector<Visibility> visibility = rl::evaluate_visibility(s.depth->model);
  // Applies the same readings to the model before the adjustment, without storing anything. This
  // fills "vorher", so both scale checks in the record rest on equal measurements.
  auto start_check =
      solve_image_scale(s.depth->source, before.model, rl::evaluate_visibility(before.model), *readings);
  if (!start_check) return std::unexpected(start_check.error());
  // Besides probing, this stores the readings in the reconstruction. The verification, the stage
  // comparison and the field book further down depend on them.
  auto probed = probe_readings(source, *s.depth, visibility, *readings);
  if (!probed) return std::unexpected(probed.error());
  const auto& [adjusted_check, trial] = *probed;
  const Adjustment& a = *s.depth->adjustment;
  const double rms_before = solution_rms_px(before.model), rms_after = solution_rms_px(s.depth->model);
  // The error has to fall strictly. Written in the negated form, the comparison also fails when
  // one of the values is NaN.
  if (a.rms.size() < 2 || !(rms_after < rms_before))
    return fail("Keine Verbesserung der gemeinsamen Geometrie.");
  // "schritte" is one less than the number of costs: five costs give 4. The empty case is handled
  // apart because 0 - 1 would wrap around in an unsigned type. trial.rows[4] exists, since
  // probe_readings has already compared that row.
  json::Value record(json::Object{
      {"dauer_ms", adjust_ms},
      {"drift", a.unconstrained_shift},
      {"faktor_kontrollversuch", trial.scale ? json::Value(*trial.scale) : json::Value(nullptr)},
      {"geometrie_nachher", rms_after},
      {"geometrie_vorher", rms_before},
      {"kontrolle_plus_125", scale_check_row_to_json(trial.rows[4])},
      {"nachher", scale_check_to_json(&adjusted_check)},
      {"name", source},
      {"schritte", std::uint64_t{a.costs.empty() ? 0 : a.costs.size() - 1}},
      {"spuren_pruefung_ms", track_ms},
      {"stabilisiert", a.stabilized},
      {"versuche", a.attempts},
      {"vorher", scale_check_to_json(&*start_check)},
  });

  if (auto ok = verify_series_reconstruction(s); !ok) return std::unexpected(ok.error());
  auto stages = reconstruction_stages(s);
  if (!stages) return std::unexpected(stages.error());
  // Refinement adds a stage of its own, so three are expected with tracks and two without. Each
  // must have a p95 value, or the stages cannot be compared.
  if (stages->size() != (tracks ? 3u : 2u) ||
      std::any_of(stages->begin(), stages->end(), [](const StageSummary& st) { return !st.p95; }))
    return fail("Vergleich der Maßbelege fehlt.");
  if (auto ok = write_series_files(folder, *loaded); !ok) return std::unexpected(ok.error());

  // The field book of the adopted project agrees with its series.
  Images adopted_series;
  std::vector<aufmass::SurveyObservation> adopted_book;
  // Called by adopt_save_reopen between adoption and undo. It copies the image list and the
  // observations out by reference capture, because they are needed again after reopening for the
  // changed reading at the end.
  const AdoptedCheck field_book_agrees = [&](const app::EditorState& adopted) -> grundlage::Result<void> {
    adopted_series = adopted.document.model.images;
    adopted_book = adopted.document.model.survey.observations;
    if (auto ok = aufmass::check_image_measures(adopted_series, adopted_book); !ok) return ok;
    // Replacing all image measures at once from the series gives the same field book.
    aufmass::Survey fresh = adopted.document.model.survey;
    aufmass::remove_image_measures(fresh);
    std::vector<Reconstruction> reconstructions;
    // Goes over the series of the whole project, including those adopted from earlier sources,
    // since the removal before it cleared the image measures of them too. Null entries and series
    // without measures have nothing to add.
    for (const auto& series : adopted_series)
      if (series && series->depth && !series->depth->measures.empty())
        reconstructions.push_back(*series->depth);
    if (auto ok = append_image_measure_observations(reconstructions, fresh); !ok) return ok;
    if (!aufmass::same_image_measures(fresh.observations, adopted_book))
      return fail("Bildstrecken im Feldbuch und in der Rekonstruktion stimmen nicht überein.");
    return {};
  };
  auto reopened = adopt_save_reopen(frame,
                                    *loaded,
                                    project_copy(frame.editor->document),
                                    "Gespeicherter Stand weicht ab.",
                                    field_book_agrees);
  if (!reopened) return std::unexpected(reopened.error());
  if (reopened->revision != position + 2) return fail("Gespeicherter Stand weicht ab.");
  auto restored = verify_stored_series(
      aufnahme::depot_folder_for_plan(frame.project), reopened->media, *reopened->last, frame.cancel);
  if (!restored) return std::unexpected(restored.error());
  // Compares the restored selection with the one in memory as a whole, so its numbers must survive
  // saving and reading without rounding.
  if (!(*restored == s)) return fail("Rekonstruktion weicht beim Öffnen ab.");

  // A reading changed after adoption no longer matches the field book.
  auto changed = std::make_shared<Selection>(*restored);
  if (!changed->depth || changed->depth->measures.size() < 5) return fail("Maßbelege fehlen.");
  // Changes a control reading by 0.1 in a copy while the field book keeps the old value. Even this
  // small difference has to be noticed.
  changed->depth->measures[4].mm += 0.1;
  if (aufmass::check_image_measures(replace_series_in_list(adopted_series, std::move(changed)), adopted_book))
    return fail("Inkonsistentes Feldbuch wurde akzeptiert.");
  return record;
}

}  // namespace

// Stands in for a calibration when a source loads without a lens. The values 400 and 270 are half
// of 800 and 540.
duzurazoruz::raumlage::Lens synthetic_test_lens() {
  return duzurazoruz::raumlage::Lens{{800, 540}, 700, 700, 400, 270, 0, 0, 0, 0};
}

grundlage::Result<void> check_room_model(const duzurazoruz::raumlage::Solution& model) {
  // Expects exactly six poses, as many as the frames that check_selection_spread wants kept. The
  // small addition lets an RMS of 0.6 pass despite rounding, and the negated comparison turns a
  // NaN into a failure.
  if (model.poses.size() != 6 || model.points.size() < 150 ||
      !(duzurazoruz::raumlage::sight_rms(model) <= 0.6 + 1e-9) ||
      duzurazoruz::raumlage::count_multi_view_tracks(model) < 80)
    return fail("Kamerabahn oder Punktwolke unvollständig.");
  return {};
}

namespace {

// The shared frame of both runs: the plan, one record per test video, the closing files.
template <class RunSource>
grundlage::Result<fs::path> run_over_test_sources(const fs::path& root, const char* plan,
                                                  RunSource run_source, bool check_depot = true,
                                                  const FrameFiles& files = {}) {
  auto frame = open_series_test_frame(root, plan);
  if (!frame) return std::unexpected(frame.error());
  std::vector<json::Value> records;
  for (const std::string& source : series_test_sources()) {
    // The number of finished records doubles as the position of the source: 0 for the first, 1 for
    // the second. The revision checks rely on it.
    auto record = run_source(*frame, source, records.size());
    // The first failing source ends the run before the closing step. Its folder keeps what was
    // written so far but gets no Pruefung.json.
    if (!record) return std::unexpected(record.error());
    records.push_back(std::move(*record));
  }
  if (auto ok = finish_series_test_frame(*frame, std::move(records), check_depot, files); !ok)
    return std::unexpected(ok.error());
  return frame->run;
}

}  // namespace

grundlage::Result<void> run_room_depth_test(const fs::path& root) {
  auto run = run_over_test_sources(
      root, "Kamerabahn.oplan", [](auto& frame, const std::string& source, std::size_t) {
        return run_room_depth_source(frame, source);
      });
  if (!run) return std::unexpected(run.error());
  return {};
}

// `tracks` adds the track refinement with its checks before the adjustment and the file
// Vor-Ausgleich.json, and it raises the expected number of stages to three.
grundlage::Result<void> run_adjustment_test(const fs::path& root, bool tracks) {
  // The field book's control CSV beside the project, after the depot check.
  const FrameFiles field_book = [](SeriesTestFrame& frame) {
    const app::EditorState& editor = *frame.editor;
    return write_run_file(frame.run / "Feldbuch.csv",
                          aufmass::write_control_csv(editor.document.model.survey.observations,
                                                     aufnahme::analyse_control(editor.document)));
  };
  auto run = run_over_test_sources(
      root,
      "Ausgleich.oplan",
      [tracks](auto& frame, const std::string& source, std::size_t position) {
        return run_adjustment_source(frame, source, position, tracks);
      },
      true,
      field_book);
  if (!run) return std::unexpected(run.error());
  return {};
}

grundlage::Result<void> run_depth_map_test(const fs::path& root) {
  auto run = run_over_test_sources(
      root,
      "Tiefen.oplan",
      [](auto& frame, const std::string& source, std::size_t position) {
        return run_depth_map_source(frame, source, position);
      },
      false);
  if (!run) return std::unexpected(run.error());
  // Reached only after a complete run, so the record names the last run that succeeded. A failed
  // run leaves the earlier entry in place for last_depth_map_plan.
  return write_run_file(root / "Letzte-Probe.txt", run->string());
}

grundlage::Result<fs::path> last_depth_map_plan(const fs::path& root) {
  const fs::path record = root / "Letzte-Probe.txt";
  std::error_code ec;
  // A missing record is no error here: exists then returns false with `ec` clear and the fallback
  // applies. `ec` is set when the state could not be determined.
  const bool present = fs::exists(record, ec);
  if (ec) return fail(depot_text(ec));
  std::string named;
  if (present) {
    // Reads at most 1 << 20 = 1048576 bytes, far more than a path needs.
    auto text = dateien::read_file_limited(record.string(), 1 << 20);
    if (!text) return fail("Lokales Mediendepot · " + text.error().text);
    named = std::move(*text);
    // Written without a line end; one added by hand is not part of the name.
    while (!named.empty() && (named.back() == '\n' || named.back() == '\r')) named.pop_back();
  }
  // Applies when the record is missing, empty or holds nothing but line ends. The returned path is
  // not tested for existence in either case.
  if (named.empty()) return root / "0.9.7" / "Tiefen.oplan";
  // With an absolute path on the right, operator/ drops `root` and uses that path as it is; a
  // relative name would be looked up below `root`.
  return root / fs::path(named) / "Tiefen.oplan";  // the record holds the full path
}

grundlage::Result<fs::path> claim_series_run_folder(const fs::path& root) {
  auto run =
      pruefordner::claim_run_folder(root, pruefordner::stem_then_numbered(std::string(kVersion)), 1000);
  if (run) return *run;
  // The error is an error code: a set one names a system failure, while a clear one means that no
  // name was free.
  if (run.error()) return fail(depot_text(run.error()));
  return fail("Kein freier Prüfordner.");
}

grundlage::Result<SeriesTestFrame> open_series_test_frame(const fs::path& root,
                                                          const std::string& project_name) {
  auto run = claim_series_run_folder(root);
  if (!run) return std::unexpected(run.error());
  // The editor starts as the program starts it, before the sample house replaces its default project.
  SeriesTestFrame frame{root,
                        *run,
                        (*run / project_name).string(),
                        studio::new_editor_state(nullptr),
                        grundlage::new_cancel_flag()};
  auto house = wohnhaus::build_sample_house();
  if (!house) return std::unexpected(house.error());
  laserscan::modell::open_sample_house_for_test(*frame.editor, std::move(*house));
  // The first save of the project. It gives the sources a file to work beside, and it is why they
  // expect their revision to start at 2.
  auto saved = dateien::save_project_copy(*frame.editor, app::WindowCalls{}, frame.project, "oplan");
  if (!saved) return std::unexpected(saved.error());
  return frame;
}

grundlage::Result<void> finish_series_test_frame(SeriesTestFrame& frame, std::vector<json::Value> records,
                                                 bool check_depot, const FrameFiles& files) {
  // The depot is checked first, so neither the extra files nor the records are written when an
  // original is damaged or missing.
  if (check_depot) {
    auto report =
        aufnahme::verify_depot_originals(frame.project, frame.editor->document.model.media, frame.cancel);
    if (!report) return std::unexpected(report.error());
    if (!aufnahme::check_results_all_intact(*report)) return fail(aufnahme::check_results_summary(*report));
  }
  if (files)
    if (auto ok = files(frame); !ok) return ok;
  auto bytes = pretty_json_bytes(json::Array(std::move(records)));
  if (!bytes) return std::unexpected(bytes.error());
  // Written last, so its presence in a run folder shows that the sources and the requested closing
  // checks went through.
  return write_run_file(frame.run / "Pruefung.json", *bytes);
}

grundlage::Result<LoadedSeries> load_series_test_source(const fs::path& selection_root,
                                                        const std::string& source,
                                                        const grundlage::CancelFlag& cancel) {
  // This source comes from the built-in example and needs no folder, so `selection_root` goes
  // unused. For the others the name serves as the file ending: "x" is read from
  // Eingang/Rundgang.x.
  if (source == "fotos") return load_example_series(cancel);
  auto media = video::media_source_from_path((selection_root / "Eingang" / ("Rundgang." + source)).string());
  if (!media) return std::unexpected(media.error());
  return load_series_images({*media}, 0, 5, false, cancel);
}

// One entry per frame in order, kept frames included: a kept frame followed by a blurred one gives
// "[None, Some(Blur)]".
std::string reason_list_text(const Selection& s) {
  std::string out = "[";
  for (std::size_t i = 0; i < s.frames.size(); ++i) {
    const auto& r = s.frames[i].reason;
    out += (i ? ", " : "") + (r ? "Some(" + reason_word(*r) + ")" : std::string("None"));
  }
  return out + "]";
}

grundlage::Result<void> check_selection_spread(const std::string& source, const Selection& s) {
  const std::vector<std::uint64_t> used = kept_frame_indices(s);
  bool blur = false, same = false;
  for (const Observation& o : s.frames)
    blur |= o.reason == Rejection::blur, same |= o.reason == Rejection::same;
  // Six kept frames in a row are joined by five links, and each link needs at least 40 active
  // pairs. The numbers are tied to the test sources, so other recordings would need other limits.
  bool strong = s.links.size() == 5;
  for (const Link& l : s.links) strong = strong && active_pairs(l) >= 40;
  if (used.size() != 6 || !strong || !blur || !same)
    return fail(source + " · Auswahl " + index_list_text(used) + ", Verteilung " + reason_list_text(s) + ".");
  return {};
}

grundlage::Result<void> write_series_files(const fs::path& folder, const LoadedSeries& series) {
  auto files = write_series_report(series);
  if (!files) return std::unexpected(files.error());
  // Stops at the first file that cannot be written; those already written stay in the folder,
  // which must exist beforehand.
  for (const ReportFile& f : *files)
    if (auto ok = write_run_file(folder / f.name, f.bytes); !ok) return ok;
  return {};
}

grundlage::Result<void> run_photo_series_test(const fs::path& root) {
  auto run =
      run_over_test_sources(root, "Aufnahme.oplan", [](auto& frame, const std::string& source, std::size_t) {
        return run_selection_source(frame, source);
      });
  if (!run) return std::unexpected(run.error());
  return {};
}

}  // namespace ortval::bildserie
