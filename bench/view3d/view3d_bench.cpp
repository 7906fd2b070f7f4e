// The 3D view of the sample house and of a generated 20,000-item model of many equal windows, all in one run:
// - frame time of the pane at 1440 × 900 on the software adapter, beside the same scene drawn box by box
//   without culling or detail levels;
// - scene packing, one in-place window patch beside a full rebuild, the pick round trip answered by the next
//   paint beside the one answered before the next frame's UI;
// - the CPU preview at 960 × 600 beside the GPU drawing the same packed scene into a 960 × 600 rectangle.
// The manual time of a frame is the paint callback alone, from a finished GPU to a finished GPU.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gpu/gl.hpp"
#include "bench/support/gl_main.hpp"
#include "bench/support/smoke.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/modell/raum/aenderung.hpp"
#include "ortval-plan/src/modell/raum/house_scene.hpp"
#include "ortval-plan/src/modell/raum/packing.hpp"
#include "ortval-plan/src/modell/raum/preview.hpp"

namespace {

using namespace ortval;
using namespace ortval::raum;
using Clock = std::chrono::steady_clock;

constexpr float yaw = -0.65f, pitch = 0.69f;

struct Model3d {
  projekt::Book model;
  gebaeude::Items items;
};

// Rows of 10 m walls, each with three equal 1.2 m windows, on one storey whose plate covers them all.
Model3d many_windows(std::uint32_t items) {
  Model3d m;
  const std::uint32_t walls = items / 4, columns = 50;
  std::uint32_t id = 1;
  for (std::uint32_t w = 0; w < walls; ++w) {
    const double x = double(w % columns) * 12, y = double(w / columns) * 3;
    gebaeude::Item wall{.a = {x, y}, .b = {x + 10, y}, .thick = 0.24, .height = 2.75, .sill = 0, .id = id++};
    m.items.push_back(wall);
    for (double at : {1.5, 4.5, 7.5})
      m.items.push_back(gebaeude::Item{.a = {x + at, y},
                                       .b = {x + at + 1.2, y},
                                       .thick = 0.24,
                                       .height = 1.4,
                                       .sill = 0.9,
                                       .id = id++,
                                       .host = wall.id,
                                       .kind = gebaeude::Kind::window});
  }
  const double width = columns * 12, depth = double((walls + columns - 1) / columns) * 3 + 1;
  gebaeude::House house;
  gebaeude::Floor floor;
  floor.clear = 2.75;
  floor.plate =
      gebaeude::Plate{{{-1, -1}, {width, -1}, {width, depth}, {-1, depth}}, 0.22, 0.11, 0.015, 0.06};
  house.levels.push_back(floor);
  house.roof = gebaeude::Plate{{{-1, -1}, {width, -1}, {width, depth}, {-1, depth}}, 0.2, 0, 0, 0};
  m.model.house = std::move(house);
  return m;
}

Model3d sample_house() {
  auto s = wohnhaus::build_sample_house();
  if (!s) return {};
  return {std::move(s->model), std::move(s->working)};
}

struct Scene {
  SceneSource source;
  NavigationScene navigation;
};

Scene build(const Model3d& m) {
  Scene s;
  s.source = build_model_scene(m.items, m.model, SceneOptions{}, storey_scene_content);
  s.navigation = derive_navigation_scene(s.source, false);
  return s;
}

const Model3d& large_model() {
  static const Model3d m = many_windows(ortval_bench::smoke() ? 2000 : 20000);
  return m;
}
const Scene& large_scene() {
  static const Scene s = build(large_model());
  return s;
}
const Scene& house_scene() {
  static const Scene s = build(sample_house());
  return s;
}

constexpr SharedGpuState software_gpu{raum::gpu::default_max_buffer_size, false, true};

// --- window runs -------------------------------------------------------------------------------------------

Clock::time_point painted_from, painted_to;
// The CPU time of every thread of the process between the two marks: under load the software adapter's
// threads wait for cores, so this shows the work a change saves apart from the wait.
double process_cpu_from = 0, process_cpu_to = 0;

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void finish_and_mark_start(const ImDrawList*, const ImDrawCmd*) {
  glFinish();
  painted_from = Clock::now();
  process_cpu_from = process_cpu_seconds();
}
void finish_and_mark_end(const ImDrawList*, const ImDrawCmd*) {
  glFinish();
  painted_to = Clock::now();
  process_cpu_to = process_cpu_seconds();
}

class FrameApp : public plattform::fenster::App {
 public:
  explicit FrameApp(std::function<void(int)> frame) : frame_(std::move(frame)) {}
  void update(ImGuiContext*) override {
    plattform::fenster::request_repaint_after(std::chrono::seconds(0));
    frame_(++count_);
  }

 private:
  std::function<void(int)> frame_;
  int count_ = 0;
};

bool run_frames(const std::function<void(int)>& frame) {
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · 3D-Messung";
  options.width = 1440;
  options.height = 900;
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext& c)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        if (!c.gpu) return std::unexpected(grundlage::Message{"Kein GPU-Zustand."});
        return std::make_unique<FrameApp>(frame);
      });
  return ok.has_value();
}

// The scene's paint callback in a w × h rectangle at the window's top left, between two timing marks.
void paint_scene(const std::shared_ptr<SceneHandle>& handle,
                 const std::shared_ptr<raum::gpu::GpuFrameStats>& stats, const Scene& scene, float w, float h,
                 bool item_by_item, std::uint64_t generation) {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(1440, 900));
  ImGui::Begin("##raum", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
  ImDrawList* list = ImGui::GetWindowDrawList();
  const OrthoView camera =
      fit_view_bounds(scene.navigation.preview, yaw, pitch, std::uint64_t(w), std::uint64_t(h));
  raum::gpu::SceneCallback cb;
  cb.scene = handle;
  cb.stats = stats;
  cb.view = raum::gpu::make_scene_view(
      camera, std::uint64_t(w), std::uint64_t(h), handle->radius, false, {}, {}, {0, 0, 0, 3});
  cb.slot = 1;
  cb.generation = generation;
  cb.rect = {0, 0, w, h};
  cb.item_by_item = item_by_item;
  list->AddCallback(finish_and_mark_start, nullptr);
  ortval::gpu::new_scene_paint_callback(list, std::move(cb));
  list->AddCallback(finish_and_mark_end, nullptr);
  ImGui::End();
}

// With ORTVAL_BENCH_BILDER set, the last measured frame of each frame benchmark goes to <folder>/<name>.png,
// so two builds can be compared pixel by pixel.
void keep_picture(const char* name) {
  const char* folder = std::getenv("ORTVAL_BENCH_BILDER");
  if (!folder || !*folder) return;
  const auto picture = plattform::fenster::capture_framebuffer();
  if (!picture) return;
  std::filesystem::create_directories(folder);
  (void)plattform::bild::write_png(std::filesystem::path(folder) / (std::string(name) + ".png"), *picture);
}

void frame_time(benchmark::State& state, const char* picture, const Scene& scene, bool item_by_item, float w,
                float h) {
  auto handle = compute_mesh_radius(scene.source, scene.navigation, software_gpu);
  if (!handle) return state.SkipWithError("scene over the buffer budget");
  auto stats = std::make_shared<raum::gpu::GpuFrameStats>();
  bool started = false, done = false;
  double cpu_seconds = 0;
  std::uint64_t measured = 0;
  const bool ok = run_frames([&](int frame) {
    if (done) return plattform::fenster::request_close();
    // The first frames upload the buffers and compile the programs.
    if (frame > 3) {
      if (started) {
        state.SetIterationTime(std::chrono::duration<double>(painted_to - painted_from).count());
        cpu_seconds += process_cpu_to - process_cpu_from;
        ++measured;
      }
      started = true;
      if (!state.KeepRunning()) {
        keep_picture(picture);
        done = true;
        return plattform::fenster::request_close();
      }
    }
    paint_scene(handle, stats, scene, w, h, item_by_item, std::uint64_t(frame));
  });
  if (!ok || !done) return state.SkipWithError("no window with an OpenGL 3.3 context");
  state.counters["boxes"] = double(scene.source.blocks.size());
  state.counters["visible"] = double(stats->visible);
  state.counters["draw_calls"] = double(stats->draw_calls);
  state.counters["cpu_ms_all_threads"] = measured ? 1000 * cpu_seconds / double(measured) : 0;
}

void BM_View3d_Frame_SampleHouse(benchmark::State& s) {
  frame_time(s, "haus", house_scene(), false, 1440, 900);
}
void BM_View3d_Frame_SampleHouse_ItemByItem(benchmark::State& s) {
  frame_time(s, "haus_einzeln", house_scene(), true, 1440, 900);
}
void BM_View3d_Frame_20000Items(benchmark::State& s) {
  frame_time(s, "modell", large_scene(), false, 1440, 900);
}
void BM_View3d_Frame_20000Items_ItemByItem(benchmark::State& s) {
  frame_time(s, "modell_einzeln", large_scene(), true, 1440, 900);
}
void BM_View3d_GpuPicture_20000Items_960x600(benchmark::State& s) {
  frame_time(s, "modell_960x600", large_scene(), false, 960, 600);
}

// A pick at the pane's centre: from the request in one frame's UI to the UI that takes the answer read back
// through the pixel buffer. The read-back is answered either by the next paint of the scene, or, as the pane
// does, by a poll of the read-backs before the next frame's UI reads its pick. Beside it: the time until the
// read-back was answered and the mean time from one frame's UI to the next.
void pick_round_trip(benchmark::State& state, bool poll_before_ui) {
  const Scene& scene = large_scene();
  auto handle = compute_mesh_radius(scene.source, scene.navigation, software_gpu);
  if (!handle) return state.SkipWithError("scene over the buffer budget");
  auto stats = std::make_shared<raum::gpu::GpuFrameStats>();
  std::optional<grundlage::OneShot<raum::gpu::PickResult>> pending;
  Clock::time_point asked, last_ui;
  double frames = 0, picks = 0, frame_ms = 0, read_back_ms = 0, interval_ms = 0, intervals = 0;
  int asked_at = 0;
  bool done = false;
  const bool ok = run_frames([&](int frame) {
    if (done) return plattform::fenster::request_close();
    const Clock::time_point now = Clock::now();
    if (frame > 4)
      interval_ms += std::chrono::duration<double, std::milli>(now - last_ui).count(), ++intervals;
    last_ui = now;
    if (frame > 3) {
      if (pending && poll_before_ui) ortval::gpu::poll_pick_read_backs();
      if (pending) {
        std::optional<raum::gpu::PickResult> result;
        const auto poll = pending->poll(result);
        if (poll == grundlage::OneShot<raum::gpu::PickResult>::Poll::received) {
          state.SetIterationTime(std::chrono::duration<double>(Clock::now() - asked).count());
          read_back_ms += std::chrono::duration<double, std::milli>(result->completed - asked).count();
          frames += frame - asked_at;
          ++picks;
          pending.reset();
        } else if (poll == grundlage::OneShot<raum::gpu::PickResult>::Poll::sender_gone) {
          pending.reset();
          done = true;
          state.SkipWithError("pick dropped");
          return plattform::fenster::request_close();
        }
      }
      if (!pending) {
        if (!state.KeepRunning()) {
          done = true;
          return plattform::fenster::request_close();
        }
        pending = raum::gpu::request_pick(*stats, std::uint64_t(frame), 0.5f, 0.5f, 1440, 900);
        asked = Clock::now();
        asked_at = frame;
      }
    }
    paint_scene(handle, stats, scene, 1440, 900, false, std::uint64_t(frame));
    frame_ms = std::chrono::duration<double, std::milli>(painted_to - painted_from).count();
  });
  if (!ok || !done) return state.SkipWithError("no window with an OpenGL 3.3 context");
  state.counters["frames_to_answer"] = picks > 0 ? frames / picks : 0;
  state.counters["frame_ms"] = frame_ms;
  state.counters["read_back_ms"] = picks > 0 ? read_back_ms / picks : 0;
  state.counters["frame_interval_ms"] = intervals > 0 ? interval_ms / intervals : 0;
}

void BM_View3d_PickRoundTrip_20000Items(benchmark::State& s) {
  pick_round_trip(s, false);
}
void BM_View3d_PickRoundTrip_20000Items_PolledBeforeUi(benchmark::State& s) {
  pick_round_trip(s, true);
}

// --- CPU work ----------------------------------------------------------------------------------------------

void BM_View3d_Pack_20000Items(benchmark::State& state) {
  const Scene& scene = large_scene();
  for (auto _ : state)
    benchmark::DoNotOptimize(pack_scene(scene.source, scene.navigation, software_gpu.max_buffer_size));
  state.counters["boxes"] = double(scene.source.blocks.size());
}

// The first window of the model moved 0.2 m along its wall.
std::pair<gebaeude::Items, PendingEdit> moved_window(const Model3d& m) {
  gebaeude::Items after = m.items;
  std::size_t k = 1;  // the first window, right after its wall
  after[k].a.x += 0.2, after[k].b.x += 0.2;
  return {after, PendingEdit{0, k, m.items[k], after[k], m.items[k].host}};
}

void BM_View3d_WindowPatch_20000Items(benchmark::State& state) {
  const Model3d& m = large_model();
  const Scene& scene = large_scene();
  auto packed = pack_scene(scene.source, scene.navigation, software_gpu.max_buffer_size);
  if (!packed) return state.SkipWithError("scene over the buffer budget");
  const PatchIndex index = make_patch_index(*packed);
  const auto [after, edit] = moved_window(m);
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    auto patch = apply_model_change_to_scene(scene.source, after, m.model, 0, 0, 0, edit);
    if (!patch) return state.SkipWithError("the edit is not patched in place");
    auto plan = plan_part_patch(index, scene.source, *patch);
    if (!plan) return state.SkipWithError("the patch is refused");
    bytes = plan->bytes;
    benchmark::DoNotOptimize(plan);
  }
  state.counters["patch_bytes"] = double(bytes);
}

void BM_View3d_FullRebuild_20000Items(benchmark::State& state) {
  const Model3d& m = large_model();
  const auto [after, edit] = moved_window(m);
  for (auto _ : state) {
    SceneSource source = build_model_scene(after, m.model, SceneOptions{}, storey_scene_content);
    NavigationScene navigation = derive_navigation_scene(source, false);
    benchmark::DoNotOptimize(pack_scene(source, navigation, software_gpu.max_buffer_size));
  }
}

void BM_View3d_CpuPreview_20000Items_960x600(benchmark::State& state) {
  const Scene& scene = large_scene();
  for (auto _ : state)
    benchmark::DoNotOptimize(render_cpu_preview(scene.source, yaw, pitch, 960, 600, 1, 0, 0));
}

BENCHMARK(BM_View3d_Frame_SampleHouse)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View3d_Frame_SampleHouse_ItemByItem)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View3d_Frame_20000Items)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View3d_Frame_20000Items_ItemByItem)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View3d_PickRoundTrip_20000Items)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View3d_PickRoundTrip_20000Items_PolledBeforeUi)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View3d_Pack_20000Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View3d_WindowPatch_20000Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View3d_FullRebuild_20000Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View3d_CpuPreview_20000Items_960x600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View3d_GpuPicture_20000Items_960x600)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return ortval_bench::run_gl_benchmarks(argc, argv);
}
