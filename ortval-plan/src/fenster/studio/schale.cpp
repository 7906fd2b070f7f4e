/*
 * Gives the answers of a shell with no module above it and runs the timed backup of the work
 * state. The accessors of `ShellParts` replace a null pointer by a shared base object, so callers
 * reach hooks and window calls without testing for null. The tick uses the same accessors: it asks
 * the hooks whether a run is closing, hands the window calls to the backup and records the outcome
 * in the session, while the time of the last attempt stays in the shell state.
 */
#include "ortval-plan/src/fenster/studio/schale.hpp"

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/app/work_state.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

ShellState::ShellState() : scene_window(raumansicht::new_view_3d_state()) {}

// The fallback is built on the first call and lives until the program ends, so the returned
// reference cannot dangle when `above` is null.
const WindowHooks& ShellParts::hooks() const {
  static const WindowHooks none;
  return above ? *above : none;
}

const app::WindowCalls& ShellParts::window_calls() const {
  static const app::WindowCalls none;
  return calls ? *calls : none;
}

bool ShellParts::open_window(app::EditorState& s, std::string_view name) const {
  return hooks().open(s, name);
}

bool WindowHooks::open(app::EditorState&, std::string_view) const {
  return false;
}
void WindowHooks::show(app::EditorState&) const {}
bool WindowHooks::holds_work(const app::EditorState&) const {
  return false;
}
std::string_view WindowHooks::workspace(const app::EditorState&) const {
  return {};
}
bool WindowHooks::work_area(app::EditorState&, float, float, float) const {
  return false;
}
std::optional<bool> WindowHooks::stair_workspace(app::EditorState&, float, float, float, float) const {
  return std::nullopt;
}
void WindowHooks::take_results(app::EditorState&) const {}
konto::AccountState* WindowHooks::account(app::EditorState&) const {
  return nullptr;
}
void WindowHooks::project_left(app::EditorState&) const {}
bool WindowHooks::raster_choice(double&) const {
  return false;
}
const umformen::TransformPickCalls* WindowHooks::transform_pick() const {
  return nullptr;
}
const studio::InspectorStarters* WindowHooks::inspector_starters() const {
  return nullptr;
}
bool WindowHooks::open_with_order(app::EditorState&, std::string_view, std::string_view) const {
  return false;
}
// The lambda captures the bare pointer and dispatches virtually when it is called, so a derived
// class that overrides `open_with_order` is reached without overriding this method too.
std::function<bool(app::EditorState&, std::string_view, std::string_view)> WindowHooks::order_window_opener()
    const {
  return [this](app::EditorState& s, std::string_view window, std::string_view order) {
    return this->open_with_order(s, window, order);
  };
}
// The empty function is the answer "none": callers must test it first, since calling an empty
// `std::function` throws.
std::function<grundlage::Result<void>(app::EditorState&, typen::entwurf::TypeApplication)>
WindowHooks::wall_type_order_save() const {
  return {};
}
ebenen::stempel::DetailStripReadings WindowHooks::detail_strip(const app::EditorState&) const {
  return {};
}
bool WindowHooks::detail_edit(const app::EditorState&) const {
  return false;
}
// The base runs `body` exactly once and ignores the scroll flag; `body` must hold a callable.
void WindowHooks::detail_orders_panel(app::EditorState&, bool, const std::function<void()>& body) const {
  body();
}
bool WindowHooks::detail_orders_busy(const app::EditorState&) const {
  return false;
}
bool WindowHooks::detail_orders_button(app::EditorState&) const {
  return false;
}
bool WindowHooks::run_closing() const {
  return false;
}

// True means that a backup was attempted in this call, even if it failed; false means it was
// skipped.
bool work_state_tick(app::EditorState& s, ShellParts shell, std::chrono::steady_clock::time_point now) {
  // Once closing, the answer to the question has settled the work state: discarded stays discarded.
  if (!s.session.work_state_store || s.session.closing || shell.hooks().run_closing()) return false;
  ShellState& sh = *shell.window;
  // A default time point stands for "never ran", so the first tick writes at once. With the last
  // tick at 100 s, a call at 102 s is too early and asks for a repaint in 3 s; at 105 s the
  // difference is no longer below the interval and the backup runs.
  if (sh.last_work_state_tick != std::chrono::steady_clock::time_point{} &&
      now - sh.last_work_state_tick < work_state_interval) {
    // An idle window draws no frame by itself: while there is work to keep, the next backup asks for one.
    if (s.document.restored_work_state || app::has_unsaved_changes(s.document) ||
        dateien::detail_orders_open(s.project_view))
      plattform::fenster::request_repaint_after(work_state_interval - (now - sh.last_work_state_tick));
    return false;
  }
  // Stamped before the write and whatever its outcome, so a failing backup is tried again after a
  // full interval and not in each frame.
  sh.last_work_state_tick = now;
  // The failure stays in sight (the side panel's backup warning) until a backup succeeds again; the notice
  // comes once per new failure, not every five seconds.
  if (auto w = dateien::write_work_state_backup(s, shell.window_calls()); !w) {
    // The comparison has to come before the new text is stored. A success clears the stored text,
    // so the same failure is announced again if it returns later.
    if (s.session.work_state_problem != w.error().text) app::show_status_notice(s, w.error().text, 1);
    s.session.work_state_problem = w.error().text;
  } else {
    s.session.work_state_problem.reset();
  }
  return true;
}

void set_work_state_folder(app::EditorState& s, ShellState& shell, const std::filesystem::path& folder) {
  app::claim_work_state_folder(s, folder);
  shell.work_state_folder = folder;
}

// Both records can be present at once: the last finished one is not dropped here while another
// opening runs.
raum::OpenTimings open_timings(const ShellState& sh) {
  raum::OpenTimings t;
  if (sh.background_open) t.running = sh.background_open->screen.timing;
  t.finished = sh.open_timing;
  return t;
}

void show_shell_windows(app::EditorState& s, ShellParts shell) {
  shell.hooks().show(s);
}

}  // namespace ortval::studio
