#pragma once
// The open screen of a plan that is still being read: a view-only 3D preview of the scene the loader sends
// ahead, and the timing record of the opening (when the preview was first drawn, turned and checked).
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/background_open.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/modell/raum/timing.hpp"
#include "ortval-plan/src/modell/raum/view.hpp"

struct ImGuiContext;

namespace ortval::raum::einstieg {

// The preview's own camera, apart from the editor's.
struct PreviewCamera {
  float yaw{}, pitch{}, zoom{1};
  std::array<float, 2> pan{};
};

// The project opening of the editor: while a plan is read and verified in the background, the open screen
// shows its strip (the state being verified and its object count) and its preview, or a placeholder until
// the loader has sent a scene.
struct ProjectOpening {
  std::chrono::steady_clock::time_point started;
  Timing timing;
  std::optional<View> saved_view;  // the plan's saved view direction, when the work state holds one
  std::optional<identitaet::Revision> identity;  // the project state the loader reported
  // The preview: the prepared scene's extreme points, its scene handle and paint statistics.
  std::optional<SceneSource> scene;
  std::shared_ptr<SceneHandle> handle;
  std::shared_ptr<gpu::GpuFrameStats> stats;
  PreviewCamera camera;
  std::uint64_t polls{};  // also the generation of the preview's paint callbacks
  std::optional<std::uint64_t> frame_target;
  std::optional<std::uint64_t> rotated_poll;  // the poll that noted the turned picture
  // The loader's final answer (none: its job ended without one) and when it came, kept while the open screen
  // stays.
  struct Answer {
    std::optional<modellkern::speicher::OpenOutcome> outcome;
    std::chrono::steady_clock::time_point at;
  };
  std::optional<Answer> answer;
  std::string project;  // the file name shown in the title row
  bool cancel{};        // "Öffnen abbrechen" or the bar's "Abbrechen" was clicked
};

inline constexpr std::string_view open_interrupted_text = "Öffnen wurde unterbrochen.";
inline constexpr std::string_view open_changed_text = "Der Projektstand hat sich beim Öffnen geändert.";

double ms_since(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point now);

// The loader's progress: the identity and timing facts; with a GPU state its prepared scene becomes the
// preview, starting from the saved view when there is one. A scene that fails the device check is not shown.
void take_open_progress(ProjectOpening& screen, const modellkern::speicher::OpenPreview& progress,
                        const std::optional<SharedGpuState>& gpu);
// Counts this poll and notes the preview's painted frames, its first picture and its turned picture.
void count_open_poll(ProjectOpening& screen, std::chrono::steady_clock::time_point now);
// The final answer: a project only of the state the progress reported; notes when it came. A job that ended
// without an answer is passed as none.
modellkern::speicher::OpenOutcome settle_open(ProjectOpening& screen,
                                              std::optional<modellkern::speicher::OpenOutcome> outcome,
                                              std::chrono::steady_clock::time_point now);

// While the saved-view check runs, an opening with a preview keeps its open screen, even after the loader
// answered, until the turned picture was noted at an earlier poll: the check captures the preview in the
// frame it sees the turn, so that frame must still show it.
bool keeps_open_screen(const ProjectOpening& screen, bool view_check_running);

// While the saved-view check runs: one turn of 0.19 rad once the first picture is drawn, then 0.0015 rad
// per frame once the turned picture is.
void turn_for_view_check(ProjectOpening& screen);

// The panel's input in points: a drag, whether it pans (secondary or middle button, or Shift), a double
// click, the wheel in points and the pointer's offset from the panel centre as fractions of its size.
struct PreviewInput {
  float dx{}, dy{};
  bool pan_drag{}, double_click{};
  float scroll{}, pinch{1};
  std::array<float, 2> pointer{};
};
void apply_preview_input(PreviewCamera& camera, const PreviewInput& input, float width, float height);

// The picture of a panel of w × h points: 1.25 × the panel, at most 2800 × 2200.
std::array<std::uint64_t, 2> open_preview_size(float width, float height);

// The central panel's content at (x, y, w, h) points: the preview painted through its paint callback with the
// badge "Vorschau · nur Ansicht"; nothing without a preview scene.
void show_open_preview(ProjectOpening& screen, bool view_check_running, float x, float y, float width,
                       float height);
// One frame of an opening: takes the loader's early view onto the open screen (starting from the saved view
// that `saved_view` finds for its project state) and keeps it in `progress`, counts the poll, and gives the
// settled outcome once the frame's runner has finished the job (one that threw gives none) and the open
// screen is not kept; until then draws the open screen and gives none. An empty handle never answers.
using SavedViewLookup = std::function<std::optional<View>(const identitaet::Revision&)>;
std::optional<modellkern::speicher::OpenOutcome> poll_project_open(
    ProjectOpening& screen, modellkern::speicher::OpenChannels& channels,
    grundlage::Job<modellkern::speicher::OpenOutcome>& job,
    std::optional<modellkern::speicher::OpenPreview>& progress, ImGuiContext* gui, bool view_check_running,
    const SavedViewLookup& saved_view);

// The bar of the open screen's bottom panel: "Abbrechen" sets `cancel`; with a preview camera also
// "Übersicht", which turns the preview back to the overview (the default view).
void show_opening_bar(bool& cancel, PreviewCamera* camera);

// The whole open screen over the window: the top panel with the title row ("Öffnen abbrechen" sets
// `cancel`) and the progress strip, the bottom panel with the opening bar and the preview between them, or
// the check placeholder while there is no preview. Asks for the next frame after 8 ms, or 65 ms once the
// first picture is drawn while no saved-view check runs.
void show_open_screen(ProjectOpening& screen, bool view_check_running);

}  // namespace ortval::raum::einstieg
