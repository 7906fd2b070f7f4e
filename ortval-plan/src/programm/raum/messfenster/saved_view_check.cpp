/*
 * Opens a stored reference plan four times in the running editor and records times, sizes,
 * screenshots and the restored camera direction of each opening. run_saved_view_check prepares
 * folder, window and state and stores the state under the GUI context; step_saved_view_check then
 * runs once per frame, takes the lock and hands the frame's data to advance_saved_view_check. That
 * function is a state machine: the optionals and flags in SavedViewCheckState tell which stage is
 * reached, and an early empty return means "wait for the next frame". finish_run records a run and
 * resets those fields for the next. Errors travel up as Result and end the process in
 * fail_saved_view_check.
 */
#include "ortval-plan/src/programm/raum/messfenster/saved_view_check.hpp"
#include "ortval-plan/src/programm/pruefordner/pruefordner.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <system_error>

#include <imgui.h>

#include "Grundlage/messages/system_error.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gpu/adapter.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/view_cache.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/studio/arbeitsbereiche.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/raum/prepared.hpp"
#include "ortval-plan/src/programm/raum/messfenster/hit_run.hpp"
#include "ortval-plan/src/programm/raum/messfenster/run_frame.hpp"
#include "ortval-plan/src/programm/raum/messfenster/run_support.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"

namespace ortval::raum::messfenster {

namespace json = grundlage::json;

namespace {

std::string at_least_two_digits(std::uint64_t n) {
  std::string text = std::to_string(n);
  return text.size() < 2 ? "0" + text : text;
}

// Null stands both for a time that was not reached and for one that is not finite.
json::Value optional_ms(const std::optional<double>& v) {
  return v ? finite_number(*v) : json::Value(nullptr);
}

}  // namespace

// Mode 1 means "Komplex" and any other value "XXL"; the object count and the reference path below
// split the same way and must stay in step.
std::string_view saved_view_model_word(std::uint8_t mode) {
  return mode == 1 ? "Komplex" : "XXL";
}

// Compared for equality with the count the opening reports, so a changed reference plan needs a
// new number here.
std::uint64_t saved_view_object_count(std::uint8_t mode) {
  return mode == 1 ? 500000 : 107904;
}

// The version in the folder name is fixed and does not follow run_version: a new program version
// still opens the same reference plan.
std::filesystem::path reference_plan_path(const std::filesystem::path& base, std::uint8_t mode) {
  return base / "Test/KER-09" / (mode == 1 ? "Komplex-0.9.6" : "Speicher-0.9.6") / "Bueropark.oplan";
}

grundlage::Result<std::filesystem::path> claim_saved_view_folder(const std::filesystem::path& base,
                                                                 std::uint8_t mode) {
  const std::filesystem::path parent = base / "Test/GPU-08";
  std::error_code ec;
  // An already existing folder is no error here, so repeated checks share the parent.
  std::filesystem::create_directories(parent, ec);
  if (ec) return grundlage::fail(grundlage::folder_error_text(ec));
  const std::string stem = std::string(run_version) + "-" + std::string(saved_view_model_word(mode));
  auto run = pruefordner::claim_run_folder(parent, pruefordner::stem_then_numbered(stem), 1000);
  if (run) return *run;
  // A failed claim without a system error code is reported as "Prüfordner belegt.", one with a
  // code by that code's text.
  return grundlage::fail(run.error() ? grundlage::folder_error_text(run.error()) : "Prüfordner belegt.");
}

// Counts from 1: with no run done, "Vorschau" becomes "01-Vorschau.png". The prefix equals the
// "nummer" of the run's record.
std::string check_capture_name(std::uint64_t runs_done, std::string_view capture) {
  return at_least_two_digits(runs_done + 1) + "-" + std::string(capture) + ".png";
}

// "uebernommen_ms" and "details_und_cache_ms" both count from the moment the plan was requested,
// so the first is contained in the second.
json::Value saved_view_run_to_json(const SavedViewRun& r) {
  json::Object o;
  o["cache_bytes"] = r.cache_bytes;
  o["details_und_cache_ms"] = optional_ms(r.complete_ms);
  o["gespeicherte_richtung"] = finite_number(r.saved_yaw);
  o["gpu_frames"] = r.gpu_frames;
  o["messung"] = timing_to_json(r.timing);
  o["nummer"] = r.number;
  o["projekt_bytes"] = r.plan_bytes;
  o["revision"] = revision_to_json(r.revision);
  o["uebernommen_ms"] = optional_ms(r.ended_ms);
  return json::Value(std::move(o));
}

// Takes the whole list and replaces the file, so after an abort the file still holds the runs
// finished until then.
grundlage::Result<void> write_saved_view_measurement(const std::filesystem::path& folder,
                                                     const json::Value& adapter, const json::Array& runs) {
  json::Object o;
  o["adapter"] = adapter;
  o["laeufe"] = runs;
  o["pixel"] = json::Array{std::uint64_t(1920), std::uint64_t(1200)};
  o["version"] = std::string(run_version);
  return dateien::write_file_atomically((folder / "Messung.json").string(),
                                        json::write_pretty(json::Value(std::move(o))));
}

void fail_saved_view_check(const std::filesystem::path& base, std::string_view message) {
  const std::filesystem::path folder = base / "Test/GPU-08";
  std::error_code ec;
  // The message goes to a file only if the parent folder exists; an error before its creation
  // shows on standard error alone.
  if (std::filesystem::is_directory(folder, ec)) {
    std::ofstream out(folder / "Fehler.txt", std::ios::binary | std::ios::trunc);
    out << message;
  }
  std::cerr << message << "\n" << std::flush;
  // _Exit runs no destructors and flushes no streams. The file is therefore closed by the end of
  // its block and standard error flushed by hand before this line.
  std::_Exit(2);
}

namespace {

using Clock = std::chrono::steady_clock;

// One table for the process, created on first use; storing and loading have to go through this
// same object.
RunSlots<SavedViewCheck>& check_slots() {
  static RunSlots<SavedViewCheck> slots;
  return slots;
}

std::string notice_text(const app::ProjectView& s) {
  return s.status_notice ? "\"" + s.status_notice->text + "\"" : std::string("keine Meldung");
}

// The sine of the difference makes whole turns cancel out, so 0.1 and 0.1 + 2π agree. Close to
// zero it is practically the difference in radians: 0.00003 passes, 0.0001 does not.
bool directions_agree(float a, float b) {
  return std::abs(std::sin(double(a) - double(b))) <= 0.00005;
}

grundlage::Result<std::uint64_t> size_of(const std::filesystem::path& p) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(p, ec);
  if (ec) return grundlage::fail(grundlage::system_error_text(ec));
  return std::uint64_t(n);
}

// The complete view of the opened plan on the GPU path, and the pane that shows it.
const raumansicht::SceneWindow* complete_gpu_view(const app::EditorState& s,
                                                  const studio::ShellState& shell) {
  const raumansicht::SceneWindow* pane = shell.scene_window ? shell.scene_window->get() : nullptr;
  // Null means "not complete yet" and makes the caller wait. A failed pane or one in CPU mode
  // gives null as well, so such a state ends at the overall time limit rather than with a message
  // of its own.
  if (!pane || !raumansicht::is_3d_view_current(*pane) || pane->cpu_mode || pane->failed || !pane->built ||
      !pane->built->handle || s.session.pending_open)
    return nullptr;
  return pane;
}

// The name is fixed at the request, while runs still holds the finished runs only. The picture
// arrives in a later frame, and pending_capture makes the steps wait for it.
void request_check_capture(SavedViewCheckState& c, std::string_view name) {
  c.pending_capture = check_capture_name(c.runs.size(), name);
  plattform::fenster::request_screenshot();
}

bool editor_busy(const studio::ShellState& shell) {
  return studio::background_open_running(shell);
}

// Compares model and working list with the baseline and the saved items, so an edit made by the
// opening itself would show up here.
bool model_unchanged(const app::Document& s) {
  return app::same_drawing(s.model, s.items, s.baseline_model, s.saved_items);
}

// The run is recorded; the next one starts on an empty project, or the window closes after the fourth.
grundlage::Result<void> finish_run(SavedViewCheckState& c, app::EditorState& s, studio::ShellParts shell,
                                   const raumansicht::SceneWindow& pane, const Timing& timing,
                                   const WorkStatePaths& paths, const View& saved) {
  // Checked before anything is recorded, so a run that altered the drawing leaves no entry in the
  // measurement.
  if (editor_busy(*shell.window) || !model_unchanged(s.document))
    return grundlage::fail("Beim Öffnen wurde das Modell verändert.");
  // The next run must start with this direction; advance_saved_view_check compares it with the yaw
  // its opening reports.
  c.saved_direction_known = true;
  c.saved_direction = saved.yaw;
  auto cache = size_of(paths.view);
  if (!cache) return std::unexpected(cache.error());
  auto plan = size_of(c.plan);
  if (!plan) return std::unexpected(plan.error());
  SavedViewRun run;
  // Must be read before the push_back below, or the number would be one ahead of the screenshots'
  // prefix.
  run.number = c.runs.size() + 1;
  run.timing = timing;
  run.ended_ms = c.ended_ms;
  run.complete_ms = c.complete_ms;
  run.saved_yaw = saved.yaw;
  run.cache_bytes = *cache;
  run.plan_bytes = *plan;
  run.revision = s.document.current_file->revision;
  run.gpu_frames = pane.stats ? pane.stats->painted_frames.load() : 0;
  c.runs.push_back(saved_view_run_to_json(run));
  if (auto ok = write_saved_view_measurement(c.folder, c.adapter, c.runs); !ok) return ok;
  if (c.runs.size() == 4) {
    s.session.closing = true;
    plattform::fenster::request_close();
    return {};
  }
  // The blank project clears the editor, so the next opening does not start with the plan already
  // loaded.
  studio::request_project_open(s, shell, app::OpenSource{app::OpenSource::Kind::blank, {}});
  open_project_workspace(s, shell);
  // Clearing open_start sends the state machine back to the window size stage. The saved direction
  // and check_start stay: the first is needed by the next run, the second makes the time limit
  // cover all four.
  c.open_start.reset();
  c.frames_at_size = 0;
  c.preview_captured = c.model_captured = false;
  c.ended_ms.reset();
  c.complete_ms.reset();
  return {};
}

}  // namespace

void store_saved_view_check(ImGuiContext* gui, std::shared_ptr<SavedViewCheck> check) {
  check_slots().store(gui, std::move(check));
}

// Gives null for a context without a check, which step_saved_view_check treats as an error.
std::shared_ptr<SavedViewCheck> load_saved_view_check(ImGuiContext* gui) {
  return check_slots().load(gui);
}

void open_project_workspace(app::EditorState& s, studio::ShellParts shell) {
  studio::choose_workspace(s, shell, "projekt");
  shell.window->command_search.focus_request = false;  // shown without taking the keyboard
}

void run_saved_view_check(app::EditorState& s, studio::ShellParts shell, ImGuiContext* gui,
                          const std::filesystem::path& base, std::uint8_t mode) {
  const auto format = ortval::gpu::load_shared_target_format(gui);
  if (!format) fail_saved_view_check(base, "Es ist kein GPU-Adapter verfügbar.");
  const json::Value record =
      adapter_record(plattform::gpu::read_adapter_info(), ortval::gpu::target_format_name(*format));
  json::Object adapter;
  // Copies four entries of the full adapter record; at() throws on a missing key, so a name
  // changed in adapter_record has to be changed here too.
  for (const char* key : {"backend", "name", "treiber", "typ"})
    adapter[key] = std::get<json::Object>(record.data).at(key);
  auto folder = claim_saved_view_folder(base, mode);
  if (!folder) fail_saved_view_check(base, folder.error().text);
  std::error_code ec;
  const std::filesystem::path plan = reference_plan_path(base, mode);
  if (!std::filesystem::exists(plan, ec))
    fail_saved_view_check(base, "Referenzdatei im lokalen Prüfarchiv fehlt.");
  // advance_saved_view_check looks for the saved direction under this same folder name, so both
  // places must change together.
  studio::set_work_state_folder(s, *shell.window, *folder / "Arbeitsstaende");
  open_project_workspace(s, shell);
  const float p = pixels_per_point();
  // The request is in points: at 2 pixels per point it asks for 960 × 600 to get 1920 × 1200
  // pixels.
  plattform::fenster::request_inner_size(int(std::lround(1920 / p)), int(std::lround(1200 / p)));
  auto check = std::make_shared<SavedViewCheck>();
  check->state.check_start = Clock::now();
  check->state.folder = *folder;
  check->state.plan = plan;
  check->state.mode = mode;
  check->state.adapter = json::Value(std::move(adapter));
  store_saved_view_check(gui, std::move(check));
}

void step_saved_view_check(app::EditorState& s, studio::ShellParts shell, ImGuiContext* gui,
                           const std::filesystem::path& base) {
  std::shared_ptr<SavedViewCheck> check = load_saved_view_check(gui);
  if (!check) fail_saved_view_check(base, "Kein Prüfauftrag.");
  // Held for the whole step, since advance_saved_view_check changes the shared state throughout.
  std::lock_guard lock(check->mutex);
  SavedViewFrame frame;
  frame.now = Clock::now();
  const ImGuiIO& io = ImGui::GetIO();
  const float p = pixels_per_point();
  frame.width = std::lround(io.DisplaySize.x * p);
  frame.height = std::lround(io.DisplaySize.y * p);
  frame.pixels_per_point = p;
  // A screenshot is fetched only while one is pending; otherwise the frame carries none.
  if (check->state.pending_capture) frame.capture = plattform::fenster::take_screenshot();
  if (auto ok = advance_saved_view_check(check->state, s, shell, std::move(frame)); !ok)
    fail_saved_view_check(base, ok.error().text);
}

grundlage::Result<void> advance_saved_view_check(SavedViewCheckState& c, app::EditorState& s,
                                                 studio::ShellParts shell, SavedViewFrame f) {
  using grundlage::fail;
  // Counted from the start of the check, not of the run, so the four openings share 680 seconds.
  if (f.now - c.check_start > std::chrono::seconds(680)) return fail("Zeitgrenze beim Öffnen.");
  if (c.runs.size() >= 4) return {};
  // Asks for the next frame at once. The stages below advance by one call per frame and would
  // stall if an idle window stopped drawing.
  plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));

  if (c.pending_capture) {
    // Nothing else moves on until the picture is there, so the later stages cannot change the view
    // before it is taken.
    if (!f.capture) return {};
    // The exchange clears the request and yields the name in one go, so the next frame does not
    // wait for the same picture again.
    const std::string name = *std::exchange(c.pending_capture, std::nullopt);
    if (f.capture->width != 1920 || f.capture->height != 1200)
      return fail("Bildgröße [" + std::to_string(f.capture->width) + ", " +
                  std::to_string(f.capture->height) + "] statt 1920 × 1200.");
    if (auto ok = plattform::bild::write_png(c.folder / name, *f.capture); !ok) return ok;
  }

  if (!c.open_start) {
    if (f.width != 1920 || f.height != 1200) {
      if (f.now - c.check_start > std::chrono::seconds(30))
        return fail("Fenstergröße " + std::to_string(f.width) + " × " + std::to_string(f.height) +
                    " statt 1920 × 1200.");
      // The frames must come in a row: one at a wrong size starts the count anew.
      c.frames_at_size = 0;
      const float p = f.pixels_per_point > 0 ? f.pixels_per_point : 1.0f;
      plattform::fenster::request_inner_size(int(std::lround(1920 / p)), int(std::lround(1200 / p)));
      return {};
    }
    // Four frames at the right size are let pass; the fifth starts the opening.
    if (++c.frames_at_size < 5) return {};
    if (editor_busy(*shell.window) || !model_unchanged(s.document))
      return fail("Unerwartete Modelländerung vor dem Test.");
    // Set before the request, so the measured times include the work the request does in this
    // frame.
    c.open_start = f.now;
    studio::request_project_open(
        s, shell, app::OpenSource{app::OpenSource::Kind::project_file, c.plan.string()});
    // Tested right after the request: an opening that ran to its end inside the call would not be
    // running any more and fails the check.
    if (!studio::open_timings(*shell.window).running)
      return fail("Die Anwendung hat die Projektdatei nicht asynchron geöffnet.");
    return {};
  }

  const double o = ms_between(*c.open_start, f.now);
  const std::optional<Timing> t = current_open_timing(studio::open_timings(*shell.window));
  if (!t) return fail("Öffnen fehlgeschlagen · " + notice_text(s.project_view));
  if (studio::background_open_running(*shell.window)) {
    // The preview can be captured only while the background opening still runs. If it ends before
    // rotated_ms is set, the test for preview_captured further down fails the run.
    if (t->rotated_ms && !c.preview_captured) {
      request_check_capture(c, "Vorschau");
      c.preview_captured = true;
    }
    return {};
  }
  // Keeps the time of the first frame after the background work ended; later frames pass here
  // again and must not overwrite it.
  if (!c.ended_ms) c.ended_ms = o;
  // The last condition wants t->disk true in the first run, when runs is empty, and false in the
  // three that follow.
  if (!t->first_ms || !t->rotated_ms || !c.preview_captured || t->disk != c.runs.empty())
    return fail("Darstellung fehlt oder falscher Startpfad · " + timing_text(*t));
  if (t->objects != saved_view_object_count(c.mode)) return fail("Objektzahl " + std::to_string(t->objects));
  // Skipped in the first run, which has no earlier direction to compare with.
  if (c.saved_direction_known) {
    if (!t->yaw_start) return fail("Blickrichtung fehlt.");
    if (!directions_agree(*t->yaw_start, c.saved_direction))
      return fail("Gespeicherte Ansicht wurde nicht geladen · erwartet " + plain_decimal(c.saved_direction) +
                  ", erhalten " + plain_decimal(*t->yaw_start));
  }
  if (const studio::ShellState& sh = *shell.window; sh.open_error) return fail(*sh.open_error);
  // The opened plan is shown in 3D, so that its complete view on the GPU path can come; installing a project
  // returns the field to the plan.
  s.view.three_d_mode = true;
  const raumansicht::SceneWindow* pane = complete_gpu_view(s, *shell.window);
  if (!pane) return {};
  // Also kept from the first frame in which the complete view is there, before the screenshot adds
  // its waiting time.
  if (!c.complete_ms) c.complete_ms = o;
  if (!c.model_captured) {
    request_check_capture(c, "Modell");
    c.model_captured = true;
    return {};
  }
  // Leaves at least 1050 ms between the end of the opening and reading the saved direction: with
  // ended_ms at 2000, reading starts at 3050.
  if (o < *c.ended_ms + 1050) return {};
  const auto paths = work_state_paths(c.folder / "Arbeitsstaende", c.plan);
  if (!paths) return fail("Darstellungsadresse fehlt.");
  if (!s.document.current_file) return fail("Dateirevision fehlt.");
  const auto saved =
      modellkern::speicher::read_view_state(paths->direction.string(), s.document.current_file->revision);
  // A missing saved view fails at once, while one that differs from the current camera only waits
  // for another frame, until the overall time limit ends it.
  if (!saved) return fail("Gesicherte Kameraposition fehlt.");
  if (!directions_agree(saved->yaw, s.view.view3d.camera.yaw)) return {};
  return finish_run(c, s, shell, *pane, *t, *paths, *saved);
}

}  // namespace ortval::raum::messfenster
