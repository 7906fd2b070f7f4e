/*
 * Runs the opening of a project file beside the frame loop and installs the result from it. The
 * one open in progress lives in `sh.background_open`, and its mere presence is the running state;
 * start_background_open only returns a new open, which the caller has to store there. The poll
 * moves it out once the worker has an outcome and then either installs the project or reports the
 * failure. A successful install restarts the view watch in `sh.cad_view_watch`, which
 * keep_view_state and refresh_quick_start_template then work on.
 */
#include "ortval-plan/src/fenster/studio/hintergrund.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <utility>

#include <imgui.h>

#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/view_cache.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/raum/gpu/paint.hpp"
#include "ortval-plan/src/modell/raum/prepared.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {
namespace {

// Needs an open file: `current_file` is dereferenced without a test, so each caller checks it
// first.
raum::einstieg::CadViewPlace cad_view_place(const app::EditorState& s, const ShellState& sh) {
  const std::string& path = s.document.current_file->path;
  return {sh.work_state_folder,
          path,
          s.document.current_file->revision,
          background_open_running(sh),
          is_large_plan_file(path)};
}

// A freshly installed plan: the watch starts from the view it shows. Without a saved view for this state of
// the plan, its CAD view is written to the work state now, so that the next opening can enter through it; the
// editor then shows the view it saved (a camera outside the saved bounds is saved as the default view).
void start_cad_view_watch(app::EditorState& s, ShellState& sh, const app::WindowCalls& calls, bool save_now) {
  raum::einstieg::CadViewWatch& watch = sh.cad_view_watch;
  // The watch outlives a change of project, so what it holds from the previous plan is cleared
  // before the new one is observed.
  watch.error.reset();
  watch.observed_since.reset();
  watch.saved.reset();
  if (save_now && s.document.current_file && !sh.work_state_folder.empty()) {
    raum::einstieg::save_cad_view(watch, s, sh.scene_window, cad_view_place(s, sh));
    if (watch.saved && watch.job) raum::einstieg::restore_saved_view(s, calls, sh.scene_window, watch.saved);
  }
  // Nothing was saved above, either because it was not asked for or because it failed: the view on
  // screen becomes the baseline of the watch.
  if (!watch.saved) watch.saved = raum::einstieg::current_saved_view(s, sh.scene_window);
}

}  // namespace

bool is_large_plan_file(const std::string& path) {
  // The ending is tested first, so a path of another kind costs no file access.
  if (!modellkern::speicher::has_oplan_extension(path)) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The limit itself counts as large: 3145728 bytes give true, 3145727 give false.
  return std::uintmax_t(st.st_size) >= large_plan_bytes;
}

grundlage::Result<BackgroundOpen> start_background_open(const app::EditorState& s, const ShellState& sh,
                                                        app::OpenSource request, bool keep) {
  BackgroundOpen open;
  open.started = std::chrono::steady_clock::now();
  // Copied before `request` is moved away below; the rest of the function reads `open.path`.
  open.path = request.path;
  open.cancel = grundlage::new_cancel_flag();
  open.request = std::move(request);
  open.keep = keep;
  // Marks the state of the project being left. The poll compares it with the stamp at that time to
  // notice edits made during the read.
  open.stamp = s.document.stamp;
  open.screen.started = open.started;
  open.screen.project = std::filesystem::path(open.path).filename().string();
  // Stays empty without a work state folder or when no paths can be derived for this plan; the
  // open then runs without a cached view.
  std::optional<modellkern::speicher::ViewCachePaths> cache;
  if (!sh.work_state_folder.empty())
    if (auto p = raum::work_state_paths(sh.work_state_folder, open.path))
      cache = modellkern::speicher::ViewCachePaths{p->view.string(), p->direction.string()};
  auto job =
      modellkern::speicher::make_open_request(open.path, open.cancel, true, std::move(cache), open.channels);
  job.started = open.started;
  // The lambda is mutable because it moves `job` out, so it can do its work only once.
  auto result =
      grundlage::job_runner().start("CAD-Projekt öffnen", open.cancel, [job = std::move(job)]() mutable {
        return modellkern::speicher::run_open_thread(std::move(job));
      });
  // `open` is still local here, so a failed start leaves the shell as it was.
  if (!result)
    return grundlage::fail("Das Projekt konnte nicht im Hintergrund geöffnet werden. " + result.error().text);
  open.result = std::move(*result);
  return open;
}

bool background_open_running(const ShellState& sh) {
  return sh.background_open.has_value();
}

void cancel_background_open(ShellState& sh) {
  if (!sh.background_open) return;
  // The flag is raised before the open is dropped, so the worker has already been told to stop
  // when its job goes away.
  sh.background_open->cancel->cancel();
  sh.background_open.reset();
}

namespace {

// The project page the open started from comes back in its first form; the mark is spent either way.
void return_to_project_page(app::Session& s) {
  // Reads and clears the mark in one step, so a second call does not open the page again.
  if (std::exchange(s.opened_from_start_window, false)) {
    s.start_dialog = {};
    s.start_dialog.open = true;
  }
}

}  // namespace

void cancel_project_open(app::EditorState& s, ShellState& sh) {
  // Without a running open there is neither a notice nor a return to the project page.
  if (!background_open_running(sh)) return;
  cancel_background_open(sh);
  app::show_status_notice(s, "Öffnen abgebrochen. Der bisherige Projektstand bleibt erhalten.", 0);
  return_to_project_page(s.session);
}

void poll_background_open(app::EditorState& s, ShellParts shell) {
  ShellState& sh = *shell.window;
  if (!background_open_running(sh)) return;
  BackgroundOpen& open = *sh.background_open;
  const std::string folder = sh.work_state_folder;
  const std::string path = open.path;
  auto saved_view = [&](const identitaet::Revision& revision) -> std::optional<raum::View> {
    if (folder.empty()) return std::nullopt;
    auto p = raum::work_state_paths(folder, path);
    if (!p) return std::nullopt;
    return modellkern::speicher::read_view_state(p->direction.string(), revision);
  };
  std::optional<modellkern::speicher::OpenOutcome> settled_outcome =
      raum::einstieg::poll_project_open(open.screen,
                                        open.channels,
                                        open.result,
                                        open.preview,
                                        ImGui::GetCurrentContext(),
                                        sh.start_view_check,
                                        saved_view);
  // Tested before the outcome: a cancel wins even when the worker finishes in the same frame, and
  // its result is discarded.
  if (open.screen.cancel) return cancel_project_open(s, sh);
  if (!settled_outcome) return;
  // `open` refers into the optional that is reset next, so only `done` may be used from here on.
  // Resetting before the install also makes background_open_running false by the time
  // start_cad_view_watch asks for the view's place.
  BackgroundOpen done = std::move(open);
  sh.background_open.reset();
  modellkern::speicher::OpenOutcome settled = std::move(*settled_outcome);
  sh.open_timing = done.screen.timing;
  sh.open_error.reset();
  // Shared ending of a failed read and a failed install: the text is kept in `open_error`, cleared
  // just above so that only this open's failure can stand there, and shown as a notice.
  auto failed = [&](const std::string& text) {
    sh.open_error = text;
    return_to_project_page(s.session);
    app::show_status_notice(s, text, 1);
  };
  if (!settled) return failed(settled.error().text);
  // Whatever was drawn on the left project while the file was read is not thrown away unasked.
  const bool edited = !(s.document.stamp == done.stamp);
  // An edit forces keeping: with `done.keep` false and differing stamps the argument is still
  // true.
  if (auto r = dateien::open_project_file(
          s, shell.window_calls(), done.request, done.keep || edited, std::move(*settled));
      !r)
    return failed(r.error().text);
  // The open succeeded, so the mark is cleared without reopening the project page; left set, a
  // later cancelled open would bring that page up.
  s.session.opened_from_start_window = false;
  // Must come before the watch starts, since the watch may take the view on screen as its
  // baseline. Only when the early view brought no saved view is one written at once.
  raum::einstieg::restore_saved_view(s, shell.window_calls(), sh.scene_window, done.screen.saved_view);
  start_cad_view_watch(s, sh, shell.window_calls(), !done.screen.saved_view);
  // Reached only after a successful install; every failure and cancel returns earlier.
  shell.hooks().project_left(s);
}

void keep_view_state(app::EditorState& s, ShellState& sh, std::chrono::steady_clock::time_point now) {
  // Both tests guard cad_view_place, which needs an open file, and a save, which needs a folder to
  // go to.
  if (!s.document.current_file) return;
  if (sh.work_state_folder.empty()) return;
  (void)raum::einstieg::watch_cad_view(sh.cad_view_watch,
                                       s,
                                       sh.scene_window,
                                       cad_view_place(s, sh),
                                       now);  // it asks for its own repaints
}

// Saves at once on the same watch, whereas keep_view_state hands over the time and leaves the
// moment to the watch.
void refresh_quick_start_template(app::EditorState& s, ShellState& sh) {
  if (!s.document.current_file) return;
  if (sh.work_state_folder.empty()) return;
  raum::einstieg::save_cad_view(sh.cad_view_watch, s, sh.scene_window, cad_view_place(s, sh));
}

}  // namespace ortval::studio
