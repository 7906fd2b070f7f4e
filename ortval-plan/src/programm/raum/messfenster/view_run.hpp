#pragma once
// The view runs: in each pass a model is put into the editor, the run waits for the 3D pane's first and
// complete view, captures the window at rest, moves the camera for a fixed time while the paint records its
// frame times, captures again and writes the pass into "Messung.json". The endurance runs keep a room
// detection busy on the runner meanwhile.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"
#include "ortval-plan/src/programm/raum/messfenster/run_frame.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

struct ImGuiContext;

namespace ortval::raum::messfenster {

// Passes, time limit per pass (whole seconds) and camera motion (seconds) of the view-run modes 7 … 13.
struct ViewRunPlan {
  std::uint64_t passes{};
  std::uint64_t limit_s{};
  double motion_s{};
};
ViewRunPlan view_run_plan(std::uint8_t mode);

// The models of the runs and the counts they must have; tests use small parks with their own counts.
struct ViewRunModels {
  bueropark::OfficeParkSize xxl = bueropark::xxl_park, komplex = bueropark::komplex_park;
  std::uint64_t xxl_objects = 107904, komplex_objects = 500000;
  std::array<double, 2> xxl_room{348.75, 213.0}, komplex_room{389.25, 297.0};
};

// The room detection that an endurance run keeps busy: a copy of one storey's items, detected again every
// 0.8 s until stopped or until a detection finds nothing plausible. A job on the runner whose flag counts
// the detections; dropping it stops the job, and the runner joins it.
class RoomCalculation {
 public:
  static grundlage::Result<std::unique_ptr<RoomCalculation>> start(gebaeude::Items items);
  std::uint64_t runs() const;
  // Until the runner's round after its end.
  bool running() const;

 private:
  explicit RoomCalculation(grundlage::Job<> job) : job_(std::move(job)) {}
  grundlage::Job<> job_;
};

struct ViewRunState {
  enum class Phase : std::uint8_t { build, rest_shot, motion, motion_shot };
  std::uint8_t mode{};
  std::filesystem::path folder;  // the mode's test folder, made by the run start
  ViewRunRecord record;          // first picture, finished passes, adapter, UI start
  ViewRunModels models;
  std::vector<double> ui_frame_times;  // editor frames during the motion, ms
  std::chrono::steady_clock::time_point pass_start, motion_start;
  std::array<std::uint64_t, 3> motion_counters{};  // frames painted, buffer builds, previews shown
  Phase phase{Phase::build};
  grundlage::json::Object pass;
  std::unique_ptr<RoomCalculation> rooms;
  std::uint64_t passes_done{}, frames_at_size{};
  bool done{};
};

struct ViewRun {
  std::mutex mutex;
  ViewRunState state;
};

void store_view_run_state(ImGuiContext* gui, std::shared_ptr<ViewRun> run);
std::shared_ptr<ViewRun> load_view_run_state(ImGuiContext* gui);

// Puts the model of pass `passes_done` into the editor and opens its pass object; the failure text.
grundlage::Result<void> load_gpu_run_model(ViewRunState& run, app::EditorState& state,
                                           const app::WindowCalls& calls, studio::ShellState& shell);

// One step of the pass; the failure text.
grundlage::Result<void> run_gpu_view_check(ViewRunState& run, app::EditorState& state,
                                           const app::WindowCalls& calls, studio::ShellState& shell);

// Checks one capture ("Ruhe" or "Bewegung") of the window and stores its shot object in the pass.
grundlage::Result<void> measure_window_image(ViewRunState& run, const app::EditorState& state,
                                             const studio::ShellState& shell,
                                             const plattform::bild::Image& capture, std::string_view shot,
                                             float pixels_per_point);

// The run start of modes 7 … 13: the first model, the first "Messung.json" ("läuft") and the stored state.
grundlage::Result<void> start_view_run(app::EditorState& state, const app::WindowCalls& calls,
                                       studio::ShellState& shell, ImGuiContext* gui, std::uint8_t mode,
                                       grundlage::json::Value adapter, std::filesystem::path folder,
                                       std::chrono::steady_clock::time_point ui_start,
                                       ViewRunModels models = {});

// The per-frame step before the editor frame. A failure is written into "Messung.json" with the pass label
// and returned as "<label> · <text>" for the fatal path.
grundlage::Result<void> step_view_run(app::EditorState& state, const app::WindowCalls& calls,
                                      studio::ShellState& shell, ImGuiContext* gui);

// The editor frame's duration, kept while the camera moves.
void note_editor_frame(ImGuiContext* gui, double ms);

}  // namespace ortval::raum::messfenster
