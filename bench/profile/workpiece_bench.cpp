// One frame of the workpiece view of "Körper aus Profil" in a 1440 × 900 window on the software adapter: the
// seat ring of the examples turned through 150° and meshed at the finest chords, about 50,000 triangles, in
// a 943 × 560 view box, about what the wide window gives it. The view is drawn the way the program draws it
// on this adapter (the CPU picture, made again whenever the camera moves), and once with the scene on the GPU
// as on a hardware adapter. A frame's time runs from the start of the view's drawing to the GPU's end of the
// window's draw data; the first frames, which compile programs and upload buffers, are not counted.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>
#include <cstdlib>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gpu/gl.hpp"
#include "Plattform/tests/support/window_frames.hpp"
#include "bench/profile/page.hpp"
#include "bench/support/gl_main.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/dialog/seite/seite.hpp"

namespace {

using namespace ortval;
using Clock = std::chrono::steady_clock;

// About the view box of the wide window on a 1440 × 900 display.
constexpr float kViewWidth = 943, kViewHeight = 560;

profilbau::ProfileBodyEditor ring_page() {
  const app::EditorState& s = ortval_bench::sample_house_state();
  auto page = profilbau::open_body_dialog(s, std::nullopt);
  if (!page) return {};
  profilbau::load_example_body(*page, s.document, 1);
  page->inputs.texts[profilbau::drehwinkel] = "150";
  page->quality = 2;
  profilbau::update_workpiece(*page);
  return std::move(*page);
}

Clock::time_point drawn_from, drawn_to;

void finish_and_mark_end(const ImDrawList*, const ImDrawCmd*) {
  glFinish();
  drawn_to = Clock::now();
}

enum class Camera { still, turning };

void frame_time(benchmark::State& state, Camera camera, bool on_gpu) {
  profilbau::ProfileBodyEditor e = ring_page();
  if (!e.workpiece || e.workpiece->error)
    return state.SkipWithError(e.workpiece ? e.workpiece->error->c_str() : "no body");
  bool started = false, done = false;
  double pictures = 0;
  bool gpu_scene = false;
  // The preview's texture and GPU scene go with the window's context.
  const auto finish = [&] {
    done = true;
    if (e.view.preview) {
      pictures = double(e.view.preview->cpu_renders);
      gpu_scene = e.view.preview->gpu_scene != nullptr;
    }
    e.view.preview.reset();
    plattform::fenster::request_close();
  };
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Werkstück";
  options.width = 1440;
  options.height = 900;
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext& c)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        if (!c.gpu) return std::unexpected(grundlage::Message{"Kein GPU-Zustand."});
        // As the program stores it, unless the scene is to go to the GPU whatever the adapter.
        gpu::store_shared_gpu_state(
            c.gui,
            raum::SharedGpuState{raum::gpu::default_max_buffer_size, false, !on_gpu && c.gpu->software});
        return std::make_unique<plattform::testing::Frames>([&](int frame) {
          if (done) return plattform::fenster::request_close();
          if (frame > 3) {
            if (started) state.SetIterationTime(std::chrono::duration<double>(drawn_to - drawn_from).count());
            started = true;
            if (!state.KeepRunning()) return finish();
          }
          if (camera == Camera::turning) raum::werkstueck::drag_workpiece_camera(e.view, 3, 0, false);
          glFinish();
          drawn_from = Clock::now();
          ImGui::SetNextWindowPos(ImVec2(0, 0));
          ImGui::SetNextWindowSize(ImVec2(1440, 900));
          ImGui::Begin(
              "##werkstueck", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
          profilbau::show_body_view_box(e, kViewWidth, kViewHeight);
          ImGui::End();
          ImGui::GetForegroundDrawList()->AddCallback(finish_and_mark_end, nullptr);
        });
      });
  if (!ok || !done) return state.SkipWithError("no window with an OpenGL 3.3 context");
  state.counters["triangles"] = double(e.workpiece->mesh.triangles.size());
  state.counters["gpu_scene"] = gpu_scene ? 1 : 0;
  state.counters["cpu_pictures"] = pictures;
}

void BM_WorkpieceFrame_Turning(benchmark::State& s) {
  frame_time(s, Camera::turning, false);
}
void BM_WorkpieceFrame_Still(benchmark::State& s) {
  frame_time(s, Camera::still, false);
}
void BM_WorkpieceFrame_GpuScene_Turning(benchmark::State& s) {
  frame_time(s, Camera::turning, true);
}
BENCHMARK(BM_WorkpieceFrame_Turning)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkpieceFrame_Still)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkpieceFrame_GpuScene_Turning)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return ortval_bench::run_gl_benchmarks(argc, argv);
}
