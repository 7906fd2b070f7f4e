// The workpiece preview of a ring body in a window on the software adapter: through the GPU scene callback
// and as the CPU picture, both read back as PNG; each shows the body where the other does.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <filesystem>
#include <iostream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "Plattform/tests/support/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/werkstueck/werkstueck.hpp"

namespace {
using plattform::testing::Frames;
using namespace ortval::raum;
using namespace ortval::raum::werkstueck;
using geometriekern::koerper::Mesh;
using geometriekern::koerper::MeshPart;
using geometriekern::koerper::MeshPartKind;
// Set in main before the tests run, because the window test writes both its pictures here.
std::filesystem::path output_folder;

// A square tube 2 m wide with a 1 m square hole, 0.8 m high: caps, mantle and inner sides.
Mesh tube() {
  Mesh m;
  const double outer[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}},
               inner[4][2] = {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}};
  // The order of the pushes fixes the numbering that v below relies on: 0–3 outer and 4–7 inner at
  // z 0, then 8–11 outer and 12–15 inner at z 0.8.
  for (double z : {0.0, 0.8}) {
    for (auto& p : outer) m.vertices.push_back({p[0], p[1], z});
    for (auto& p : inner) m.vertices.push_back({p[0], p[1], z});
  }
  // Corner k of ring 0 (outer) or 1 (inner) at the bottom or top. The remainder closes the ring,
  // so k + 1 may reach 4: v(1, 4, 1) is 8 + 4 + 0 = 12, the first inner corner at the top.
  auto v = [](int ring, int k, int top) { return std::uint32_t(top * 8 + ring * 4 + (k % 4)); };
  // Each of the four sides adds two triangles per cap and two per ring, 32 in all. A cap quad
  // spans from the outer to the inner edge, which leaves the hole open.
  for (int k = 0; k < 4; ++k) {
    for (int top = 0; top < 2; ++top) {
      const MeshPart cap{top ? MeshPartKind::End : MeshPartKind::Start, 0};
      m.triangles.push_back({cap, v(0, k, top), v(0, k + 1, top), v(1, k + 1, top)});
      m.triangles.push_back({cap, v(0, k, top), v(1, k + 1, top), v(1, k, top)});
    }
    for (int ring = 0; ring < 2; ++ring) {
      const MeshPart side{ring ? MeshPartKind::Hole : MeshPartKind::Outside, 0};
      m.triangles.push_back({side, v(ring, k, 0), v(ring, k + 1, 0), v(ring, k + 1, 1)});
      m.triangles.push_back({side, v(ring, k, 0), v(ring, k + 1, 1), v(ring, k, 1)});
    }
  }
  return m;
}

// Counts coloured pixels by the spread between their channels, so any grey drops out whatever its
// brightness: (200, 200, 200) does not count, (0, 150, 160) does.
std::size_t body_pixels(const plattform::bild::Image& shot) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < shot.rgba.size(); i += 4) {
    const int r = shot.rgba[i], g = shot.rgba[i + 1], b = shot.rgba[i + 2];
    // Far from the window's grey and from white: the petrol and cyan faces.
    if (std::abs(r - g) > 30 || std::abs(g - b) > 30 || std::abs(r - b) > 30) ++n;
  }
  return n;
}

TEST(WorkpieceWindow, GpuAndCpuPathsBothShowTheBody) {
  const SharedGpuState forced{268435456, false, false};  // as on a hardware adapter
  auto gpu_preview = build_body_preview(tube(), forced, false);
  auto cpu_preview = build_body_preview(tube(), std::nullopt, false);
  // Makes sure the two previews really differ in their path; otherwise the same one could be
  // measured twice.
  ASSERT_TRUE(gpu_preview && gpu_preview->gpu_scene && cpu_preview && !cpu_preview->gpu_scene);
  std::optional<plattform::bild::Image> on_gpu, on_cpu;
  const float W = 420, H = 300;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Werkstück";
  options.width = int(W);
  options.height = int(H);
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<Frames>([&](int frame) {
          // The capture comes before this frame draws anything, so it reads what earlier frames
          // left. The preview therefore changes only after frame 6, and the CPU preview has frames
          // 7 to 11 behind it when frame 12 captures.
          if (frame == 6) on_gpu = plattform::fenster::capture_framebuffer();
          if (frame == 12) on_cpu = plattform::fenster::capture_framebuffer();
          // Leaves before Begin, so no ImGui window stays open without its End.
          if (frame >= 13) return plattform::fenster::request_close();
          ImGui::SetNextWindowPos(ImVec2(0, 0));
          ImGui::SetNextWindowSize(ImVec2(W, H));
          ImGui::Begin(
              "##werkstueck", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
          BodyPreview& p = frame <= 6 ? *gpu_preview : *cpu_preview;
          ortval::werkstueck::paint_body_preview(
              p, ImGui::GetWindowDrawList(), {10, 10, W - 10, H - 10}, {-0.57f, 0.73f, 1, 0, 0}, {});
          ImGui::End();
        });
      });
  ASSERT_TRUE(ok) << ok.error().text;
  // Both pictures are dereferenced from here on; a window that closed early would leave them
  // empty.
  ASSERT_TRUE(on_gpu && on_cpu);
  std::filesystem::create_directories(output_folder);
  (void)plattform::bild::write_png(output_folder / "gpu.png", *on_gpu);
  (void)plattform::bild::write_png(output_folder / "cpu.png", *on_cpu);
  // Taken from the picture, not from W and H, so the 5 % threshold also holds if the framebuffer
  // is scaled. At 420 × 300 it is 6300 pixels.
  const std::size_t pixels = std::size_t(on_gpu->width) * std::size_t(on_gpu->height);
  const std::size_t gpu = body_pixels(*on_gpu), cpu = body_pixels(*on_cpu);
  std::cout << "body pixels: GPU " << gpu << ", CPU " << cpu << " of " << pixels << "\n";
  EXPECT_GT(gpu, pixels / 20);
  EXPECT_GT(cpu, pixels / 20);
  EXPECT_GE(cpu_preview->cpu_renders, 1u);
  EXPECT_LE(cpu_preview->cpu_renders, 2u) << "the picture is kept while size and camera stay";
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already removed its own flags, so argv[1] is the first argument left over.
  output_folder =
      argc > 1 ? std::filesystem::path(argv[1]) : ortval::test_files::make_temp_folder("werkstueck");
  return RUN_ALL_TESTS();
}
