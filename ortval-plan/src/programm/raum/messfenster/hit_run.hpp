#pragma once
// The hit runs: a click into the middle of the 3D pane must select exactly the component each view target
// expects, on the GPU id pass and on the CPU ray alike; the sample house ends with the floor-plan check.
// Also the start of every GPU run and its fatal path.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"
#include "ortval-plan/src/programm/raum/messfenster/fitting_views.hpp"
#include "ortval-plan/src/programm/raum/messfenster/run_frame.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

struct ImGuiContext;

namespace ortval::raum::messfenster {

inline constexpr std::string_view no_gpu_window_text =
    "Die Prüfung braucht ein Fenster, das über die GPU-Schnittstelle gezeichnet wird. Es ist kein "
    "GPU-Adapter "
    "eingerichtet.";

// What a run compares to see whether it changed the project: the working list and the journal's depth.
struct ModelStamp {
  gebaeude::Items items;
  std::size_t undo_steps{};
  friend bool operator==(const ModelStamp&, const ModelStamp&) = default;
};
ModelStamp model_stamp(const app::Document& state);

struct HitRunState {
  std::optional<raumansicht::PaneHit> cpu_hit;  // the CPU ray's hit at the pane centre, none for nothing
  grundlage::json::Array records;
  std::optional<raumansicht::LastPick> pending;
  std::chrono::steady_clock::time_point run_start, step_start;
  grundlage::json::Object start_record;
  std::vector<ViewTarget> targets;
  std::size_t position{};
  std::uint64_t frames{}, uploads{};
  double comparison_ms{};
  ModelStamp stamp;
  std::uint32_t window_id{};
  bool image_requested{}, finished{}, pick_requested{}, floor_plan{};
};

struct HitRun {
  std::mutex mutex;
  HitRunState state;
};

// The run-state slots of one GUI context; a later store replaces the earlier state.
void store_hit_run_state(ImGuiContext* gui, std::shared_ptr<HitRun> run);
std::shared_ptr<HitRun> load_hit_run_state(ImGuiContext* gui);

// Writes the message to "Fehler.txt" in the run's test folder and, after "GPU-01 · ", to standard error,
// then ends the process with exit code 2.
[[noreturn]] void fail_gpu_run(GpuRunFolders& folders, std::string_view message);

// Once, before the first frame of a GPU run; every failure ends the process through fail_gpu_run. Starts
// the run of the mode's family.
void run_start_view_checks(app::EditorState& state, const app::WindowCalls& calls, studio::ShellState& shell,
                           ImGuiContext* gui, GpuRunFolders& folders);

// One step of the hit run per frame, before the editor frame; the message on failure.
grundlage::Result<void> step_hit_run(app::EditorState& state, studio::ShellState& shell, ImGuiContext* gui,
                                     GpuRunFolders& folders);
grundlage::Result<void> advance_hit_run(HitRunState& run, app::EditorState& state, studio::ShellState& shell,
                                        GpuRunFolders& folders);
grundlage::Result<void> write_hit_measurement(HitRunState& run, app::EditorState& state,
                                              GpuRunFolders& folders);

// Installs the office park of that size as "Büropark" on its top storey and aims the 3D view at the last
// window of that storey's list; the window's id.
grundlage::Result<std::uint32_t> open_office_park_window(app::EditorState& state,
                                                         const app::WindowCalls& calls,
                                                         studio::ShellState& shell,
                                                         const bueropark::OfficeParkSize& size);

// The start record and the first target of a hit run on the model the editor holds; w the window under test
// (0: the sample house and its four components); `started` becomes the run's and its first step's start.
grundlage::Result<HitRunState> begin_hit_run(
    app::EditorState& state, studio::ShellState& shell, std::uint32_t window_id,
    grundlage::json::Value adapter,
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now());

// Saves the screenshot as "<name>.png" in the folder and gives its record: the 620 × 448 crop around the
// pane centre, its CRC-32 and the centre in screenshot pixels. The screenshot must be 1920 × 1200.
grundlage::Result<grundlage::json::Value> capture_level_image(const plattform::bild::Image& image,
                                                              std::string_view name,
                                                              const std::array<float, 4>& rect,
                                                              float pixels_per_point,
                                                              const std::filesystem::path& folder);

}  // namespace ortval::raum::messfenster
