#include "ortval-plan/src/fenster/studio/schale.hpp"

#include <mutex>
#include <unordered_map>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/app/work_state.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {

namespace {

// Keyed by the editor state's address: the editor state's record is shared by most of the tree, and the
// shell's part of it changes with the shell alone.
std::mutex registry_mutex;
std::unordered_map<const app::EditorState*, std::unique_ptr<ShellState>>& registry() {
  static std::unordered_map<const app::EditorState*, std::unique_ptr<ShellState>> r;
  return r;
}

}  // namespace

ShellState& shell_state(app::EditorState& s) {
  std::lock_guard lock(registry_mutex);
  auto& slot = registry()[&s];
  if (!slot) slot = std::make_unique<ShellState>();
  return *slot;
}

const ShellState* find_shell_state(const app::EditorState& s) {
  std::lock_guard lock(registry_mutex);
  const auto it = registry().find(&s);
  return it == registry().end() ? nullptr : it->second.get();
}

void release_shell_state(const app::EditorState& s) {
  std::unique_ptr<ShellState> gone;  // ended outside the lock: a scan job's worker may be joined
  {
    std::lock_guard lock(registry_mutex);
    const auto it = registry().find(&s);
    if (it == registry().end()) return;
    gone = std::move(it->second);
    registry().erase(it);
  }
}

namespace {
WindowHooks installed_hooks;
}

void install_window_hooks(const WindowHooks& hooks) {
  installed_hooks = hooks;
}
const WindowHooks& window_hooks() {
  return installed_hooks;
}

bool open_hooked_window(app::EditorState& s, std::string_view window) {
  return installed_hooks.open && installed_hooks.open(s, window);
}

namespace {
RunHooks installed_run_hooks;
}

void install_run_hooks(const RunHooks& hooks) {
  installed_run_hooks = hooks;
}
bool check_run_closing() {
  return installed_run_hooks.closing && installed_run_hooks.closing();
}

bool work_state_tick(app::EditorState& s, std::chrono::steady_clock::time_point now) {
  // Once closing, the answer to the question has settled the work state: discarded stays discarded.
  if (!s.session.work_state_store || s.session.closing || check_run_closing()) return false;
  ShellState& sh = shell_state(s);
  if (sh.last_work_state_tick != std::chrono::steady_clock::time_point{} &&
      now - sh.last_work_state_tick < work_state_interval) {
    // An idle window draws no frame by itself: while there is work to keep, the next backup asks for one.
    if (s.document.restored_work_state || app::has_unsaved_changes(s.document) ||
        dateien::detail_orders_open(s.project_view))
      plattform::fenster::request_repaint_after(work_state_interval - (now - sh.last_work_state_tick));
    return false;
  }
  sh.last_work_state_tick = now;
  // The failure stays in sight (the side panel's backup warning) until a backup succeeds again; the notice
  // comes once per new failure, not every five seconds.
  if (auto w = dateien::write_work_state(s); !w) {
    if (s.session.work_state_problem != w.error().text) app::show_status_notice(s, w.error().text, 1);
    s.session.work_state_problem = w.error().text;
  } else {
    s.session.work_state_problem.reset();
  }
  return true;
}

void set_work_state_folder(app::EditorState& s, const std::filesystem::path& folder) {
  app::claim_work_state_folder(s, folder);
  shell_state(s).work_state_folder = folder;
}

raum::OpenTimings open_timings(const app::EditorState& s) {
  const ShellState* sh = find_shell_state(s);
  if (!sh) return {};
  raum::OpenTimings t;
  if (sh->background_open) t.running = sh->background_open->screen.timing;
  t.finished = sh->open_timing;
  return t;
}

void show_shell_windows(app::EditorState& s) {
  if (installed_hooks.show) installed_hooks.show(s);
}

}  // namespace ortval::studio
