#pragma once
// The change run: one window of a large office park is moved, taken back, repeated and moved back and forth
// through the editor's change road; each edit must reach the screen as exactly one in-place patch, and a
// forced rebuild at the end measures what the patches save.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"
#include "ortval-plan/src/programm/raum/messfenster/run_frame.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

struct ImGuiContext;

namespace ortval::raum::messfenster {

inline constexpr std::uint64_t change_edits = 33;

struct ChangePhase {
  enum class Kind : std::uint8_t {
    waiting_for_view,
    capture,
    edit,
    waiting_for_frame,
    waiting_for_rebuild,
    finished
  };
  Kind kind{Kind::waiting_for_view};
  std::string label{};  // capture
  double model_ms{};    // waiting for frame: the edit and the counters before it
  std::uint64_t batches{}, writes{}, bytes{}, painted{};
  std::chrono::steady_clock::time_point started{};
};

struct ChangeRunState {
  grundlage::json::Array records;
  std::chrono::steady_clock::time_point run_started;
  std::optional<std::chrono::steady_clock::time_point> rebuild_started;
  ChangePhase phase;
  grundlage::json::Object result;
  double window_axis_x{};
  std::uint64_t builds_at_start{};
  std::uint32_t window_id{};
  std::uint32_t ready_frames{};
};

struct ChangeRun {
  std::mutex mutex;
  ChangeRunState state;
};

void store_change_run_state(ImGuiContext* gui, std::shared_ptr<ChangeRun> run);
std::shared_ptr<ChangeRun> load_change_run_state(ImGuiContext* gui);

grundlage::Result<ChangeRunState> begin_change_run(app::EditorState& state, const app::WindowCalls& calls,
                                                   studio::ShellState& shell,
                                                   const bueropark::OfficeParkSize& size,
                                                   std::uint64_t objects, bool marked,
                                                   grundlage::json::Value adapter);
// Mode 3 the XXL park, mode 4 the complex one; marked with "--gpu-markiert".
grundlage::Result<void> start_change_run(app::EditorState& state, const app::WindowCalls& calls,
                                         studio::ShellState& shell, ImGuiContext* gui, std::uint8_t mode,
                                         bool marked, grundlage::json::Value adapter);

grundlage::Result<void> run_gpu_change_check(app::EditorState& state, studio::ShellState& shell,
                                             ImGuiContext* gui, GpuRunFolders& folders);
grundlage::Result<void> advance_change_run(ChangeRunState& run, app::EditorState& state,
                                           studio::ShellState& shell, GpuRunFolders& folders);

// The capture record under its label in the result: the window's crop of 3.2 m × 2.06 m, its CRC-32, the
// focus measure and what the centre hits.
grundlage::Result<void> capture_change_image(ChangeRunState& run, const app::EditorState& state,
                                             const studio::ShellState& shell,
                                             const plattform::bild::Image& image, const std::string& label,
                                             const std::filesystem::path& folder);
grundlage::Result<void> finish_change_run(ChangeRunState& run, app::Session& state, GpuRunFolders& folders);

// The "zeichnung_ms" numbers of the records, in order.
std::vector<double> collect_drawing_times(const grundlage::json::Array& records);

}  // namespace ortval::raum::messfenster
