// One frame of a window holding the building view in model mode over 200 zones (ten storeys of twenty rooms,
// each with four exterior walls and a window, decks between the storeys), against the same frame without the
// view.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "Plattform/gui/headless.hpp"
#include "ortval-study/src/study/selection.hpp"
#include "ortval-study/src/ui/building/building_view.hpp"

namespace {

using namespace studie;

records::Study two_hundred_zones() {
  records::Study s;
  s.project.cases.resize(1);
  records::Model& m = s.project.cases[0].model;
  for (std::uint64_t k = 0; k < 200; ++k) {
    // Rooms fill a storey in four rows of five, each 4 × 4 m. Zone 27, for example, lies on storey
    // 1 at x = 8, y = 4.
    const double x = static_cast<double>(k % 5) * 4, y = static_cast<double>((k / 5) % 4) * 4;
    const std::uint64_t storey = k / 20;
    records::Zone z;
    z.floor = storey;
    z.z = 3.0 * static_cast<double>(storey);
    // Storeys are 3 m apart, so 0.2 m remains between a room's top and the next floor.
    z.height = 2.8;
    z.area = 16;
    z.name = std::to_string(storey) + "." + std::to_string(k % 20) + " · Raum";
    z.contour = {{x, y}, {x + 4, y}, {x + 4, y + 4}, {x, y + 4}};
    m.zones.push_back(z);
    const records::Pt corners[] = {{x, y}, {x + 4, y}, {x + 4, y + 4}, {x, y + 4}};
    // Kept in step with the corners: edge e runs from corner e to the next, and out[e] points away
    // from the room. Edge 0 is the side at the smallest y, hence (0, −1). Reordering one array
    // alone would turn walls inwards.
    const records::Pt out[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int e = 0; e < 4; ++e) {
      records::Face f;
      // Wall numbers start at 1 and run without gaps to 4 · 199 + 3 + 1 = 800; the opening in each
      // wall reuses its number.
      f.wall = static_cast<std::uint32_t>(4 * k + e + 1);
      f.from = k;
      f.a = corners[e];
      f.b = corners[(e + 1) % 4];
      f.outward = out[e];
      f.thickness = 0.3;
      // The window covers 30 to 60 % of the 4 m wall, so it is 1.2 m wide; with the height of 1.3
      // m that gives the area of 1.56 passed below.
      const records::Pt a{f.a.x + (f.b.x - f.a.x) * 0.3, f.a.y + (f.b.y - f.a.y) * 0.3};
      const records::Pt b{f.a.x + (f.b.x - f.a.x) * 0.6, f.a.y + (f.b.y - f.a.y) * 0.6};
      f.openings.push_back({static_cast<std::uint32_t>(4 * k + e + 1), "", "window", a, b, 0.9, 1.3, 1.56});
      m.faces.push_back(f);
    }
    // The room above stands on this one's ceiling.
    if (storey < 9) m.horizontal.push_back({k, k + 20, true, false, 16});
  }
  return s;
}

// Members are initialised in the order they are declared, so study has to stand before view, which
// is built from it.
struct Harness {
  plattform::gui::HeadlessGui gui{1440, 900};
  records::Study study = two_hundred_zones();
  study::VolumeView view = study::default_volume_view(study);
  void frame(bool with_view) {
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1440, 900));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
    if (with_view)
      benchmark::DoNotOptimize(ui::show_building_view(ImVec2(240, 60), ImVec2(940, 760), study, view));
    // ImGui wants an End for every Begin, whatever Begin returned, and before the frame is closed.
    ImGui::End();
    gui.end_frame();
  }
};

// All three benchmarks share this one harness, and the view keeps its mode from one to the next.
// That is why both view benchmarks set the mode before their loop.
Harness& harness() {
  static Harness h;
  return h;
}

void BM_FrameWithoutView(benchmark::State& state) {
  for (auto _ : state) harness().frame(false);
}

void BM_FrameWithModelView200Zones(benchmark::State& state) {
  harness().view.mode = study::ViewMode::model;
  for (auto _ : state) harness().frame(true);
}

void BM_FrameWithPlanView200Zones(benchmark::State& state) {
  harness().view.mode = study::ViewMode::plan;
  for (auto _ : state) harness().frame(true);
}

BENCHMARK(BM_FrameWithoutView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithModelView200Zones)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithPlanView200Zones)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
