#pragma once
// Opening a large plan file on a worker, so that the window stays responsive: the size test, the start of
// the worker and the frame's poll that installs the project once the worker is done.
#include <chrono>
#include <optional>
#include <string>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/background_open.hpp"
#include "ortval-plan/src/fenster/tafeln/raum/einstieg/open_preview.hpp"
#include "ortval-plan/src/zustand/editor/open_source.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/schritte/step.hpp"

namespace ortval::studio {

struct ShellState;
struct ShellParts;

inline constexpr std::uintmax_t large_plan_bytes = 3145728;  // 3 MiB

// A regular `.oplan` file (the ending in any case) of at least 3 MiB; its own attributes are read without
// following a link, so a folder, a link or unreadable attributes give false.
bool is_large_plan_file(const std::string& path);

// The open running on its worker, kept by the editor until its result is taken.
struct BackgroundOpen {
  std::chrono::steady_clock::time_point started;
  std::string path;
  modellkern::speicher::OpenChannels channels;  // the early view
  // The worker, whose value is the outcome; dropped with the open, it is cancelled and the runner joins it.
  grundlage::Job<modellkern::speicher::OpenOutcome> result;
  grundlage::CancelFlag cancel;                              // the job's flag
  std::optional<modellkern::speicher::OpenPreview> preview;  // the early view, once the worker sent it
  app::OpenSource request;
  bool keep = false;                      // keep the left project's work state on disk
  journal::ModelStamp stamp;              // the left project's journal when the open began
  raum::einstieg::ProjectOpening screen;  // the preview shown while the file is read, and its timing
};

// Starts the worker for `request` (a project file), reading the plan's saved CAD view from the work state
// when there is one; "Das Projekt konnte nicht im Hintergrund geöffnet werden. …" with the system's
// reason when no thread can be started.
grundlage::Result<BackgroundOpen> start_background_open(const app::EditorState& state,
                                                        const ShellState& shell, app::OpenSource request,
                                                        bool keep);
// Every frame: takes the early view onto the open screen, shown while the worker reads; once the worker is
// done installs the project (a project of another state than the early view's is refused), or posts its
// failure. Work done on the left project while the file was read is kept as its local work state.
void poll_background_open(app::EditorState& state, ShellParts shell);
// An open still reading; a new open or the end of the program cancels it.
bool background_open_running(const ShellState& shell);
void cancel_background_open(ShellState& shell);
// The planner's cancel of the open: the current project stays, and the project page the open started
// from opens again.
void cancel_project_open(app::EditorState& state, ShellState& shell);

}  // namespace ortval::studio
