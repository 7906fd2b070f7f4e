#pragma once
// The zoom level run: the 3D pane aimed at one window of a large office park zooms in steps of screen scale
// from the whole campus down to the window and back; each step records what the paint counted, how long the
// view took and what a click at the centre hits.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"
#include "ortval-plan/src/programm/raum/messfenster/run_frame.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

struct ImGuiContext;

namespace ortval::raum::messfenster {

struct ZoomLevel {
  std::string name;  // the screenshot's file stem; empty: none
  std::string label;
  float scale{};  // pixels per metre to reach
  bool all_detail{};
};

// The 128 levels: campus, up to 64 px/m in tenths of a power of two, the detail at 180 px/m and back.
std::vector<ZoomLevel> zoom_levels();

// The zoom a frame chose its detail levels for, kept in thousandths, as pixels per metre to three decimals.
double frame_detail_zoom(std::uint64_t thousandths);

struct ZoomRunState {
  std::vector<ZoomLevel> levels;
  grundlage::json::Array records;
  std::chrono::steady_clock::time_point run_started, level_started;
  gebaeude::Item window;
  grundlage::json::Object result;
  std::uint64_t level_index{}, builds_at_calibration{}, applied_at_frame{};
  float base_scale{};  // pixels per metre at zoom 1; 0 before calibration
  std::uint32_t ready_frames{};
  bool shot_requested{}, finished{};
};

struct ZoomRun {
  std::mutex mutex;
  ZoomRunState state;
};

void store_zoom_run_state(ImGuiContext* gui, std::shared_ptr<ZoomRun> run);
std::shared_ptr<ZoomRun> load_zoom_run_state(ImGuiContext* gui);

// Builds the park (objects: the count it must have), installs it and aims the pane at the last window of its
// top storey; the state for the first frame.
grundlage::Result<ZoomRunState> begin_zoom_level_run(app::EditorState& state, const app::WindowCalls& calls,
                                                     studio::ShellState& shell,
                                                     const bueropark::OfficeParkSize& size,
                                                     std::uint64_t objects, grundlage::json::Value adapter);
// Mode 5 the XXL park, mode 6 the complex one; stores the state in its slot.
grundlage::Result<void> start_zoom_level_run(app::EditorState& state, const app::WindowCalls& calls,
                                             studio::ShellState& shell, ImGuiContext* gui, std::uint8_t mode,
                                             grundlage::json::Value adapter);

// One step per frame; the message on failure.
grundlage::Result<void> run_gpu_zoom_levels_check(app::EditorState& state, studio::ShellState& shell,
                                                  ImGuiContext* gui, GpuRunFolders& folders);
grundlage::Result<void> advance_zoom_level_run(ZoomRunState& run, app::EditorState& state,
                                               studio::ShellState& shell, GpuRunFolders& folders);

}  // namespace ortval::raum::messfenster
