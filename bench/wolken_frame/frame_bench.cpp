// Frame time of the point-cloud window at 1440 × 900 on the software adapter over the synthetic scan of
// 20,000,000 points in its tile file, in the whole view (the overview alone) and in the close view of the
// GPU measuring run (its detail pages): the stream loads the pages the view asks for, then each frame is
// timed from the start of its drawing to a finished GPU.
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "Duzurazoruz/src/passung/beispiel/beispiel.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gpu/gl.hpp"
#include "bench/support/gl_main.hpp"
#include "bench/support/smoke.hpp"
#include "ortval-plan/src/dienste/laserscan/wolken/import.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/wolken/fenster/fenster.hpp"

namespace {

using namespace ortval;
using namespace ortval::laserscan;
using Clock = std::chrono::steady_clock;
namespace fenster = plattform::fenster;

// Measures how long a frame of the point-cloud window takes to draw, with the benchmark loop
// driven from inside the window's update. FrameApp calls the frame function once per update; it
// first waits until tile uploads have gone quiet, then steps the benchmark with KeepRunning. Two
// ImGui draw callbacks enclose the drawing and store their times in the two variables here.
// Callbacks run when the draw lists are rendered, after the update has built them, so each update
// reads the times of the frame before it.
Clock::time_point painted_from, painted_to;
void finish_and_mark_start(const ImDrawList*, const ImDrawCmd*) {
  // Waits for GPU work issued earlier, so that it is not charged to this frame.
  glFinish();
  painted_from = Clock::now();
}
void finish_and_mark_end(const ImDrawList*, const ImDrawCmd*) {
  // Without this wait the time would cover handing over the commands, not their completion on the
  // GPU.
  glFinish();
  painted_to = Clock::now();
}

// Keeps the window drawing without input by asking for a new repaint at each update, and passes on
// a frame count that starts at 1.
class FrameApp : public fenster::App {
 public:
  explicit FrameApp(std::function<void(int)> frame) : frame_(std::move(frame)) {}
  void update(ImGuiContext*) override {
    fenster::request_repaint_after(std::chrono::seconds(0));
    frame_(++count_);
  }

 private:
  std::function<void(int)> frame_;
  int count_ = 0;
};

// The synthetic scan of n rows as a tile file in `folder`, opened.
grundlage::Result<std::shared_ptr<const TileView>> synthetic_cloud(std::uint64_t n,
                                                                   const std::string& folder) {
  duzurazoruz::kacheln::Source source = duzurazoruz::passung::synthetic_scan_source(n);
  source.hash = std::string(64, 'b');
  const std::string path = folder + "/Wohnblock.opc";
  std::uint64_t reported = 0;
  // Writing and opening use the same source description; an error of either step is handed to the
  // caller.
  if (auto ok = build_synthetic_scan_tiles(path, source, nullptr, reported); !ok)
    return std::unexpected(ok.error());
  auto opened = open_point_cloud_file(path, source, false);
  if (!opened) return std::unexpected(opened.error());
  return std::make_shared<const TileView>(std::move(*opened));
}

void BM_CloudWindowFrame(benchmark::State& state) {
  const std::uint64_t n = ortval_bench::smoke() ? 200'000 : 20'000'000;
  const auto folder = ortval::test_files::make_temp_folder("ortval-bench-frame");
  std::filesystem::create_directories(folder);
  auto cloud = synthetic_cloud(n, folder.string());
  if (!cloud) {
    // Both early exits remove the folder themselves, because the cleanup at the end is not
    // reached.
    std::filesystem::remove_all(folder);
    return state.SkipWithError(cloud.error().text.c_str());
  }
  CloudWindowState w;
  auto view = open_cloud_view(*cloud);
  if (!view) {
    std::filesystem::remove_all(folder);
    return state.SkipWithError(view.error().text.c_str());
  }
  w.view = std::move(*view);
  // Argument 1 selects the close view; with 0 the window state keeps its default camera.
  if (state.range(0) == 1) w.camera = ViewCamera{0, 0, 0, 0, 67};
  // The view is settled once no tile has been uploaded for 30 frames (at most 2,000 frames are waited for).
  std::uint64_t uploads = 0;
  int quiet = 0, frames = 0;
  bool measuring = false, started = false, done = false;
  fenster::WindowOptions options;
  options.title = "ORTVAL · Punktwolke";
  options.width = 1440;
  options.height = 900;
  auto frame = [&](int count) {
    frames = count;
    // Once the benchmark has ended, later updates only repeat the request to close and must not
    // step it again.
    if (done) return fenster::request_close();
    if (!measuring) {
      const std::uint64_t now = w.view ? w.view->stats->tile_uploads.load() : 0;
      // Any change in the upload count starts the wait anew. If the last change is seen at frame
      // 40, quiet reaches 30 at frame 70 and frame 71 is the first one measured.
      quiet = now == uploads ? quiet + 1 : 0;
      uploads = now;
      measuring = (count > 10 && quiet >= 30) || count >= 2000;
    } else {
      // The times belong to the previous frame, so the first pass records nothing: that frame was
      // still part of the wait. For three iterations KeepRunning is called four times, and a time
      // is set before the second, third and fourth call.
      if (started) state.SetIterationTime(std::chrono::duration<double>(painted_to - painted_from).count());
      started = true;
      if (!state.KeepRunning()) {
        done = true;
        return fenster::request_close();
      }
    }
    // The background list is rendered before all windows and the foreground list after them, so
    // the two marks enclose the whole window.
    ImGui::GetBackgroundDrawList()->AddCallback(finish_and_mark_start, nullptr);
    grundlage::job_runner().take_finished();  // the editor frame's round before drawing
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1440, 900));
    ImGui::Begin("Punktwolke", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    show_point_cloud_window(w, 1400, 700);
    ImGui::End();
    ImGui::GetForegroundDrawList()->AddCallback(finish_and_mark_end, nullptr);
  };
  auto ok = fenster::run_native_window(
      options, [&](const fenster::CreationContext& c) -> grundlage::Result<std::unique_ptr<fenster::App>> {
        if (!c.gpu) return std::unexpected(grundlage::Message{"Kein GPU-Zustand."});
        gpu::store_shared_gpu_state(
            c.gui, raum::SharedGpuState{raum::gpu::default_max_buffer_size, false, c.gpu->software});
        // FrameApp gets a copy of the lambda, but its captures are references, so it works on this
        // function's variables. They have to outlive the window.
        return std::make_unique<FrameApp>(frame);
      });
  // Tiles and points are counted from the last drawn frame, before the state is emptied below.
  std::uint64_t drawn = 0;
  for (const SharedTile& t : w.last_tiles) drawn += t->points.size();
  const auto tiles = w.last_tiles.size();
  w = CloudWindowState{};
  std::filesystem::remove_all(folder);
  // done is still false when the window closed before the benchmark finished, so that case is
  // reported as an error too.
  if (!ok || !done) return state.SkipWithError("no window with an OpenGL 3.3 context");
  if (auto failure = point_gpu_failure()) return state.SkipWithError(failure->c_str());
  state.counters["points"] = static_cast<double>(n);
  state.counters["drawn"] = static_cast<double>(drawn);
  state.counters["tiles"] = static_cast<double>(tiles);
  state.counters["frames to settle"] = static_cast<double>(frames);
}
// Manual time makes the value from SetIterationTime the measured one; otherwise building the
// scan's view and everything between two frames would blur the result.
BENCHMARK(BM_CloudWindowFrame)
    ->ArgName("close")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return ortval_bench::run_gl_benchmarks(argc, argv);
}
