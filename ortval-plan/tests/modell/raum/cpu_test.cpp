// The CPU picture: coverage and depth of the quad fill, glass, lines and symbols, the edge pass, the
// reduction of a supersampled frame, the ground and the finished preview of a house.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/raum/house_scene.hpp"
#include "ortval-plan/src/modell/raum/navigation_scene.hpp"
#include "ortval-plan/src/modell/raum/preview.hpp"

namespace {

using namespace ortval;
using namespace ortval::raum;

CpuFrame blank(std::uint64_t w, std::uint64_t h, std::uint64_t factor = 1) {
  CpuFrame f;
  f.width = w;
  f.height = h;
  f.factor = factor;
  f.scale = 10;
  f.colour.assign(std::size_t(w * h * 3), 0);
  f.depth.assign(std::size_t(w * h), -std::numeric_limits<float>::infinity());
  f.klass.assign(std::size_t(w * h), 0);
  return f;
}

Rgb at(const CpuFrame& f, std::uint64_t x, std::uint64_t y) {
  const std::size_t i = std::size_t((y * f.width + x) * 3);
  return {f.colour[i], f.colour[i + 1], f.colour[i + 2]};
}

ScreenQuad rect(float x0, float y0, float x1, float y1, float z) {
  return {ScreenPoint{x0, y0, z}, ScreenPoint{x1, y0, z}, ScreenPoint{x1, y1, z}, ScreenPoint{x0, y1, z}};
}

TEST(Rasterizer, CoverageDepthAndDegenerateQuads) {
  CpuFrame f = blank(8, 8);
  // Centres on the left and upper bounds are inside, on the right and lower bounds outside.
  fill_quad(f, rect(1.5f, 1.5f, 4.5f, 3.5f, 1), {200, 0, 0}, 7, false);
  EXPECT_EQ(at(f, 1, 1).r, 200);
  EXPECT_EQ(at(f, 3, 2).r, 200);
  EXPECT_EQ(at(f, 4, 2).r, 0);
  EXPECT_EQ(at(f, 1, 3).r, 0);
  EXPECT_EQ(f.klass[1 * 8 + 1], 7);
  // Equal depth: the later face wins; a farther face loses.
  fill_quad(f, rect(0, 0, 8, 8, 1), {0, 90, 0}, 8, false);
  EXPECT_EQ(at(f, 2, 2), (Rgb{0, 90, 0}));
  fill_quad(f, rect(0, 0, 8, 8, 0.5f), {0, 0, 90}, 9, false);
  EXPECT_EQ(at(f, 2, 2), (Rgb{0, 90, 0}));
  // P0, P1, P3 collinear: nothing, wherever P2 lies.
  fill_quad(f,
            {ScreenPoint{0, 0, 5}, ScreenPoint{4, 0, 5}, ScreenPoint{8, 8, 5}, ScreenPoint{2, 0, 5}},
            {1, 1, 1},
            1,
            false);
  EXPECT_EQ(at(f, 4, 2), (Rgb{0, 90, 0}));
}

TEST(Rasterizer, GlassTintsWithoutDepthOrClass) {
  CpuFrame f = blank(4, 4);
  const float before = f.depth[5];
  fill_quad(f, rect(0, 0, 4, 4, 3), {87, 162, 193}, 0, true);
  EXPECT_EQ(f.depth[5], before);
  EXPECT_EQ(f.klass[5], 0);
  EXPECT_GT(at(f, 1, 1).b, 100);
  fill_quad(f, rect(0, 0, 4, 4, 1), {10, 20, 30}, 4, false);  // a face behind glass still shows
  EXPECT_EQ(at(f, 1, 1), (Rgb{10, 20, 30}));
}

TEST(Rasterizer, LinesSymbolsAndEdges) {
  OrthoView v = fit_view_bounds(SceneSource{}, 0, 1.5707964f, 40, 40);
  CpuFrame f = blank(40, 40);
  f.scale = v.scale;
  // Coinciding ends and width 0: a disc of radius 0.55 around a pixel centre, so that pixel alone.
  const float half = 0.5f / v.scale;
  LineItem dot{0, {half, half, 0}, {half, half, 0}, 0, {9, 9, 9}};
  draw_line(f, dot, v);
  const ScreenPoint c = project(v, {0, 0, 0});
  EXPECT_EQ(at(f, std::uint64_t(c.x), std::uint64_t(c.y)), (Rgb{9, 9, 9}));
  EXPECT_EQ(at(f, std::uint64_t(c.x) + 1, std::uint64_t(c.y)), (Rgb{0, 0, 0}));

  CpuFrame s = blank(40, 40, 2);
  s.scale = 10;
  draw_symbol(s, {0, 0, 0}, 6, false, v, true);  // D = clamp(1.55, 5.2, 18) = 5.2
  const std::uint64_t cx = std::uint64_t(c.x), cy = std::uint64_t(c.y);
  EXPECT_EQ(at(s, cx + 6, cy), (Rgb{255, 255, 255}));  // halo ring beyond D
  EXPECT_EQ(at(s, cx + 10, cy), (Rgb{0, 0, 0}));

  CpuFrame e = blank(6, 6);
  e.scale = 1;
  fill_quad(e, rect(0, 0, 6, 6, 0), {200, 200, 200}, 255, false);
  fill_quad(e, rect(2, 2, 6, 6, 10), {200, 200, 200}, 255, false);
  mark_edges(e);
  EXPECT_LT(at(e, 2, 3).r, 200);  // the nearer side of the step darkens
  EXPECT_EQ(at(e, 1, 3).r, 200);  // the farther side does not
  EXPECT_EQ(at(e, 0, 0).r, 200);  // nor the border
}

TEST(Rasterizer, ReductionAveragesTwoByTwo) {
  CpuFrame f = blank(2, 2, 2);
  f.colour = {10, 0, 0, 11, 0, 0, 12, 0, 0, 14, 0, 0};
  const RgbImage img = finish_frame(f);
  ASSERT_EQ(img.width, 1u);
  EXPECT_EQ(img.rgb[0], (10 + 11 + 12 + 14 + 2) >> 2);
}

TEST(Preview, SizesAndGround) {
  EXPECT_TRUE(render_cpu_preview(SceneSource{}, 0.3f, 0.7f, 0, 100, 1, 0, 0).rgb.empty());
  const RgbImage empty = render_cpu_preview(SceneSource{}, 0.3f, 0.7f, 80, 60, 1, 0, 0);
  ASSERT_EQ(empty.rgb.size(), 80u * 60u * 3u);
  // Open ground: the gradient from (229, 236, 241) at the top, lighter further down.
  EXPECT_NEAR(empty.rgb[0], 229, 25);
  EXPECT_GE(empty.rgb[(59 * 80) * 3], empty.rgb[0]);

  GroundMasks m;
  m.width = 4;
  m.height = 1;
  m.shadow = {0, 255, 0, 0};
  blur_mask(m.shadow, 4, 1, 1);
  EXPECT_EQ(m.shadow, (std::vector<std::uint8_t>{28, 28, 28, 0}));  // vertical pass of one row: thirds again
}

TEST(Preview, GroundAndShadowQuadsFillMaskPixels) {
  // Top-down view, 10 pixels per metre, factor 2: mask pixels are 5 per metre.
  const OrthoView v{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, 0, 10};
  const std::array<Vec3, 4> square{Vec3{0, 0, 3}, Vec3{1, 0, 3}, Vec3{1, 1, 3}, Vec3{0, 1, 3}};
  const ScreenQuad ground = project_ground_quad(square, v, 1, 2);
  EXPECT_FLOAT_EQ(ground[2].x, 5);
  EXPECT_FLOAT_EQ(ground[2].y, 5);
  // Two metres above the ground the sun moves each corner by (0.7, -0.92) metres.
  const ScreenQuad shadow = project_shadow_quad(square, v, 1, 2);
  EXPECT_NEAR(shadow[0].x, 3.5f, 1e-5f);
  EXPECT_NEAR(shadow[0].y, -4.6f, 1e-5f);
  std::vector<std::uint8_t> mask(8 * 8, 0);
  fill_mask_quad(ground, mask, 8, 8, 9);
  EXPECT_EQ(mask[4 * 8 + 4], 9);  // centre (4.5, 4.5) inside
  EXPECT_EQ(mask[5 * 8 + 4], 0);  // lower bound outside
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 9), 25);
}

TEST(Preview, SampleHouseShowsWallsGlassAndSlabs) {
  auto sample = wohnhaus::build_sample_house();
  ASSERT_TRUE(sample);
  SceneOptions options;
  options.roof = true;
  const SceneSource s = build_model_scene(sample->working, sample->model, options, storey_scene_content);
  const RgbImage img = render_cpu_preview(s, -0.65f, 0.69f, 320, 200, 1, 0, 0);
  std::size_t plaster = 0, glass = 0;
  for (std::size_t i = 0; i < img.rgb.size(); i += 3) {
    const int r = img.rgb[i], g = img.rgb[i + 1], b = img.rgb[i + 2];
    plaster += r > 200 && g > 200 && b > 190 && r >= b && r - b < 25;
    glass += b > r + 40;
  }
  EXPECT_GT(plaster, 320u * 200u / 20);
  EXPECT_GT(glass, 100u);
  // Zoomed in twice about the centre the house overflows the picture: far less open ground.
  const RgbImage zoomed = render_cpu_preview(s, -0.65f, 0.69f, 320, 200, 2, 0, 0);
  auto ground = [](const RgbImage& im) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < im.rgb.size(); i += 3) n += im.rgb[i + 2] > im.rgb[i] && im.rgb[i] > 220;
    return n;
  };
  EXPECT_LT(ground(zoomed), ground(img));
}

// The workers draw the frame in bands of rows; lines, glass, symbols, thin-block lines and the edge pass that
// cross band borders must come out as in one pass over the whole frame.
TEST(Preview, BandsOfAnyHeightGiveThePictureOfOnePass) {
  auto sample = wohnhaus::build_sample_house();
  ASSERT_TRUE(sample);
  SceneOptions options;
  options.roof = true;
  SceneSource s = build_model_scene(sample->working, sample->model, options, storey_scene_content);
  ASSERT_FALSE(s.blocks.empty());
  ASSERT_FALSE(s.panes.empty());
  const Vec3 c = s.blocks.front().corners[0];
  s.lines.push_back({1, {c.x - 3, c.y - 2, 0.5f}, {c.x + 9, c.y + 7, 4.0f}, 2.5f, {200, 40, 40}});
  s.lines.push_back({2, {c.x, c.y, 2.2f}, {c.x, c.y, 2.2f}, 6, {40, 40, 200}});
  s.symbols.push_back({{c.x + 2, c.y + 1, 1.0f}, 6, true});
  s.symbols.push_back({{c.x + 4, c.y + 3, 2.0f}, 7, false});
  s.triangles.push_back({{c.x, c.y, 0.1f}, {c.x + 5, c.y, 3.0f}, {c.x, c.y + 5, 1.0f}, {90, 140, 60}, 0});
  struct Case {
    float zoom, pan_x;
    bool hide;
  };
  // Zoom 0.15 makes the blocks thin on screen, so they draw their axis lines.
  for (const Case& k : {Case{1, 0, true}, Case{2.5f, 0.1f, false}, Case{0.15f, 0, true}}) {
    const RgbImage one = render_preview_in_bands(s, -0.65f, 0.69f, 160, 100, k.zoom, k.pan_x, 0, k.hide, 0);
    for (std::uint64_t rows : {1u, 3u, 16u, 199u}) {
      const RgbImage banded =
          render_preview_in_bands(s, -0.65f, 0.69f, 160, 100, k.zoom, k.pan_x, 0, k.hide, rows);
      EXPECT_TRUE(banded.rgb == one.rgb) << "zoom " << k.zoom << ", bands of " << rows << " rows";
    }
  }
  EXPECT_TRUE(render_cpu_preview(s, -0.65f, 0.69f, 160, 100, 1, 0, 0).rgb ==
              render_preview_in_bands(s, -0.65f, 0.69f, 160, 100, 1, 0, 0, true, 0).rgb);
}

TEST(Preview, DegenerateGeometryDrawsWithoutHarm) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  SceneSource s;
  BlockItem b;
  b.corners = {Vec3{nan, 0, 0}, Vec3{1, nan, 0}, Vec3{1, 1, nan}, Vec3{0, 1, 0}};
  b.top = nan;
  s.blocks.push_back(b);
  s.triangles.push_back({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {10, 20, 30}, 0});
  s.lines.push_back({1, {nan, 0, 0}, {1e30f, 0, 0}, 2, {}});
  s.symbols.push_back({{1e30f, -1e30f, 0}, 6, false});
  const RgbImage img = render_cpu_preview(s, 0.3f, 0.7f, 64, 48, 1, 0, 0);
  EXPECT_EQ(img.rgb.size(), 64u * 48u * 3u);
  const NavigationScene nav = derive_navigation_scene(s, true);
  EXPECT_EQ(nav.triangles.size(), 1u);
}

}  // namespace
