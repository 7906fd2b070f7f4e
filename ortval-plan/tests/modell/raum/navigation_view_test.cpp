// The navigation view: group culling off screen and below a cover, the per-block scale, the cheap form of
// many small panes and the picture size the pane asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ortval-plan/src/modell/raum/navigation_view.hpp"

namespace {

using namespace ortval;
using namespace ortval::raum;

constexpr std::uint64_t W = 200, H = 150;

NavigationScene frame_scene() {
  NavigationScene s;
  for (float x : {0.0f, 10.0f})
    for (float y : {0.0f, 10.0f})
      for (float z : {0.0f, 3.0f}) s.preview.symbols.push_back({{x, y, z}, 6, false});
  return s;
}

void add_block(NavigationScene& s, std::array<float, 6> box) {
  NavBlock b;
  b.block.corners = {Vec3{4, 4, 0}, Vec3{6, 4, 0}, Vec3{6, 6, 0}, Vec3{4, 6, 0}};
  b.block.top = 3;
  b.block.colour = {200, 0, 0};
  for (auto& side : b.sides) side = {0, 200, 0, 90};
  s.blocks.push_back(b);
  NavGroup g;
  g.box = box;
  g.first = s.blocks.size() - 1;
  g.end = s.blocks.size();
  s.groups.push_back(g);
}

std::uint64_t differing(const RgbImage& a, const RgbImage& b) {
  std::uint64_t n = 0;
  for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3)
    n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
  return n;
}

OrthoView fitted(const NavigationScene& s, float pitch) {
  return fit_view_bounds(s.preview, -0.65f, pitch, W, H);
}

TEST(NavigationView, GroupsAndBlocksThatAreSkipped) {
  const NavigationScene empty = frame_scene();
  const std::array<float, 6> box{4, 4, 0, 6, 6, 3};
  struct Case {
    const char* what;
    float pitch;
    std::function<void(NavigationScene&, const OrthoView&)> set_up;
    bool drawn;
  };
  const float down = 0.69f;
  const Case cases[] = {
      {"plain", down, [&](NavigationScene& s, const OrthoView&) { add_block(s, box); }, true},
      {"box right of the picture",
       down,
       [](NavigationScene& s, const OrthoView&) {
         add_block(s, {1000, 4, 0, 1002, 6, 3});
       },
       false},
      {"scale just below the block's",
       down,
       [&](NavigationScene& s, const OrthoView& v) {
         add_block(s, box);
         s.blocks.back().min_scale = std::nextafter(v.scale, 1e9f);
       },
       false},
      {"scale equal to the block's",
       down,
       [&](NavigationScene& s, const OrthoView& v) {
         add_block(s, box);
         s.blocks.back().min_scale = v.scale;
       },
       true},
      {"below a cover, looking down",
       down,
       [&](NavigationScene& s, const OrthoView&) {
         add_block(s, box);
         s.groups.back().covered = true;
         s.groups.back().cover = {-40, -40, 10, 50, 50, 10};
       },
       false},
      {"a cover below the group's top",
       down,
       [&](NavigationScene& s, const OrthoView&) {
         add_block(s, box);
         s.groups.back().covered = true;
         s.groups.back().cover = {-40, -40, 2.5f, 50, 50, 2.5f};
       },
       true},
      {"a cover too small for the swept box",
       down,
       [&](NavigationScene& s, const OrthoView&) {
         add_block(s, box);
         s.groups.back().covered = true;
         s.groups.back().cover = {3.9f, 3.9f, 10, 6.1f, 6.1f, 10};
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavigationScene s = frame_scene();
    const OrthoView v = fitted(s, c.pitch);
    ASSERT_GT(v.depth.z, 0.01f);
    c.set_up(s, v);
    const RgbImage base = render_navigation_view(empty, -0.65f, c.pitch, W, H, 1, 0, 0);
    const RgbImage image = render_navigation_view(s, -0.65f, c.pitch, W, H, 1, 0, 0);
    ASSERT_EQ(image.rgb.size(), std::size_t(W * H * 3));
    EXPECT_EQ(differing(base, image) > 50, c.drawn);
  }
}

TEST(NavigationView, ManySmallPanesAreFlatPatches) {
  auto patches = [](std::size_t n) {
    NavigationScene s = frame_scene();
    const GlassPane pane{1, {Vec3{5, 5, 1}, Vec3{5.1f, 5, 1}, Vec3{5.1f, 5, 1.1f}, Vec3{5, 5, 1.1f}}, false};
    s.panes.assign(n, pane);
    s.panes.push_back({2, {Vec3{-500, 5, 1}, Vec3{-499, 5, 1}, Vec3{-499, 5, 2}, Vec3{-500, 5, 2}}, false});
    const RgbImage image = render_navigation_view(s, -0.65f, 0.69f, W, H, 1, 0, 0);
    std::uint64_t n_flat = 0;
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3)
      n_flat += image.rgb[i] == 121 && image.rgb[i + 1] == 181 && image.rgb[i + 2] == 205;
    return n_flat;
  };
  EXPECT_EQ(patches(255), 0u);  // with the far pane 256: all blended
  EXPECT_GT(patches(256), 0u);
}

TEST(NavigationView, PictureSizeOfThePane) {
  struct Case {
    double w, h;
    std::uint64_t W, H;
  };
  for (const Case& c : {Case{1440, 900, 720, 450},
                        Case{400, 300, 400, 300},
                        Case{800, 1080, 400, 540},
                        Case{1280, 1200, 576, 540},
                        Case{100, 50, 100, 50},
                        Case{0.4, 0.4, 1, 1}}) {
    EXPECT_EQ(navigation_image_size(c.w, c.h), std::make_pair(c.W, c.H)) << c.w << " × " << c.h;
  }
  const RgbImage none = render_navigation_view(frame_scene(), -0.65f, 0.69f, 0, 10, 1, 0, 0);
  EXPECT_EQ(none.width, 0u);
  EXPECT_EQ(none.height, 10u);
  EXPECT_TRUE(none.rgb.empty());
}

}  // namespace
