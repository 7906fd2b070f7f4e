// The GPU point view on the software adapter: a tile of coloured points drawn through the paint callback
// inside the GUI's frame, uploaded once, and found in the captured picture where the projection puts it.
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>

#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/wolken/gpu/points_gpu.hpp"

namespace {
using namespace ortval::laserscan;
namespace fenster = plattform::fenster;

[[maybe_unused]] const bool gl_driver_kept = (plattform::testing::keep_gl_driver_loaded(), true);
std::filesystem::path output_folder;

// What the probe saw, kept past the window.
struct Seen {
  std::shared_ptr<DrawStats> stats = std::make_shared<DrawStats>();
  std::optional<plattform::bild::Image> picture;
  std::array<float, 4> rect{};
  CloudProjection projection;
  ImVec2 framebuffer_scale{1, 1};
  int frames = 0;
};

class PointProbe : public fenster::App {
 public:
  PointProbe(Seen& seen, SharedTile tile, CloudBounds bounds)
      : s_(seen), tile_(std::move(tile)), bounds_(bounds) {}
  void update(ImGuiContext*) override {
    ++s_.frames;
    fenster::request_repaint_after(std::chrono::milliseconds(0));
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(640, 480));
    ImGui::Begin("Punktwolke", nullptr, ImGuiWindowFlags_NoDecoration);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    s_.rect = {at.x, at.y, at.x + 600, at.y + 400};
    ImGui::Dummy(ImVec2(600, 400));
    const ImVec2 fb = ImGui::GetIO().DisplayFramebufferScale;
    s_.framebuffer_scale = fb;
    s_.projection = fit_cloud_projection(
        ViewCamera{0, 1.5707963267948966, 0, 0, 1},
        bounds_,
        ScreenRect{s_.rect[0] * fb.x, s_.rect[1] * fb.y, s_.rect[2] * fb.x, s_.rect[3] * fb.y});
    new_point_cloud_paint_callback(
        ImGui::GetWindowDrawList(),
        make_point_cloud_callback(
            false, s_.projection, {tile_}, s_.stats, 600 * fb.x, 400 * fb.y, 3, s_.rect));
    ImGui::End();
    if (s_.frames > 200) fenster::request_close();
  }
  void after_render() override {
    if (s_.frames == 4) {
      s_.picture = fenster::capture_framebuffer();
      fenster::request_close();
    }
  }

 private:
  Seen& s_;
  SharedTile tile_;
  CloudBounds bounds_;
};

TEST(PointsGpu, TileDrawnOnceUploadedAndSeenInThePicture) {
  // A red square of points seen from above, with one green point in its corner.
  std::vector<ScanPoint> points;
  for (int i = 0; i < 50; ++i)
    for (int j = 0; j < 50; ++j)
      points.push_back({i * 0.1,
                        j * 0.1,
                        0,
                        std::uint64_t(i * 50 + j + 1),
                        0,
                        1u | (220u << 8) | (30u << 16) | (30u << 24)});
  points.push_back({0, 0, 0.5, 9999, 0, 1u | (20u << 8) | (200u << 16) | (40u << 24)});
  const CloudBounds bounds{{0, 0, 0}, {4.9, 4.9, 0.5}};
  auto tile = build_cloud_tile(points, bounds);
  Seen seen;
  fenster::WindowOptions options;
  options.title = "Punktwolke";
  options.width = 700;
  options.height = 520;
  auto ok = fenster::run_native_window(
      options, [&](const fenster::CreationContext&) -> grundlage::Result<std::unique_ptr<fenster::App>> {
        return std::make_unique<PointProbe>(seen, tile, bounds);
      });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_FALSE(point_gpu_failure()) << *point_gpu_failure();
  ASSERT_TRUE(seen.picture);
  EXPECT_EQ(seen.stats->tile_uploads.load(), 1u);  // drawn in every frame, uploaded in the first
  EXPECT_GE(seen.stats->painted_frames.load(), 4u);
  EXPECT_EQ(seen.stats->points_drawn.load(), points.size());
  EXPECT_FALSE(tile->pending);  // the CPU copy went with the upload
  if (!output_folder.empty()) {
    std::filesystem::create_directories(output_folder);
    ASSERT_TRUE(plattform::bild::write_png(output_folder / "Punkte_GPU.png", *seen.picture));
  }
  const auto& img = *seen.picture;
  auto pixel = [&](int x, int y) {
    const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * 4;
    return std::array<int, 3>{img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
  };
  // Red points fill the square's inside; outside the rectangle nothing red is painted.
  std::size_t red = 0, outside = 0;
  for (int y = 0; y < int(img.height); ++y)
    for (int x = 0; x < int(img.width); ++x) {
      const auto c = pixel(x, y);
      if (!(c[0] > 150 && c[1] < 90 && c[2] < 90)) continue;
      const float fx = x / seen.framebuffer_scale.x, fy = y / seen.framebuffer_scale.y;
      if (fx >= seen.rect[0] && fx <= seen.rect[2] && fy >= seen.rect[1] && fy <= seen.rect[3])
        ++red;
      else
        ++outside;
    }
  EXPECT_GT(red, 2500u * 9);  // at least a 3 × 3 pixel disc per point
  EXPECT_EQ(outside, 0u);
  // The green point sits above the square, nearer the viewer, and so wins its pixel.
  const auto [gx, gy] = cloud_point_to_screen(seen.projection, {0, 0, 0.5});
  const auto g = pixel(int(gx), int(gy));
  EXPECT_GT(g[1], 150) << g[0] << " " << g[1] << " " << g[2];
  EXPECT_LT(g[0], 80);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) output_folder = argv[1];
  return RUN_ALL_TESTS();
}
