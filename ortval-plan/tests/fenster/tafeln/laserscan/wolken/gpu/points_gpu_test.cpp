// The arithmetic of the GPU point shader checked on the CPU: the lens of a fitted projection, the disc cut
// and the colour conversion of an sRGB target.
#include <gtest/gtest.h>

#include "ortval-plan/src/fenster/tafeln/laserscan/wolken/gpu/points_gpu.hpp"

namespace {
using namespace ortval::laserscan;

TEST(PointLens, FittedCloudFillsClipSpaceWithinTheFrontSpan) {
  const CloudBounds bounds{{10, 20, 0}, {14, 22, 3}};
  const ScreenRect rect{100, 50, 900, 650};
  const CloudProjection p = fit_cloud_projection(ViewCamera{-0.49, 0.59, 0, 0, 1}, bounds, rect);
  const Lens lens = make_point_lens(p, 800, 600, 2, false);
  // Every corner of the bounds lies on screen where the CPU projection puts it, and within 0 … 0.018 in z.
  float nearest = 1, farthest = 0;
  for (int corner = 0; corner < 8; ++corner) {
    const std::array<double, 3> world{
        corner & 1 ? 14.0 : 10.0, corner & 2 ? 22.0 : 20.0, corner & 4 ? 3.0 : 0.0};
    const PointInstance local{
        float(world[0] - 12), float(world[1] - 21), float(world[2] - 1.5), 0, 0, 0, 255};
    const auto clip = lens_clip_position(lens, local, 0);
    const auto [sx, sy] = cloud_point_to_screen(p, world);
    EXPECT_NEAR((clip[0] - lens.marks[0] * -1 + 1) / 2 * 800 + 100, sx, 0.01);
    EXPECT_NEAR((1 - (clip[1] - lens.marks[1])) / 2 * 600 + 50, sy, 0.01);
    EXPECT_GE(clip[2], 0.0f);
    EXPECT_LE(clip[2], 0.018f);
    nearest = std::min(nearest, clip[2]), farthest = std::max(farthest, clip[2]);
  }
  EXPECT_GT(farthest - nearest, 0.005f);
  EXPECT_FLOAT_EQ(lens.marks[0], 2 * 2 / 800.0f);
  EXPECT_FLOAT_EQ(lens.marks[3], 0);
  EXPECT_FLOAT_EQ(make_point_lens(p, 800, 600, 2, true).marks[3], 1);
}

TEST(PointShader, DiscCutAndSrgbColours) {
  EXPECT_TRUE(point_fragment_kept(1, 0.2f));    // 1.04
  EXPECT_FALSE(point_fragment_kept(1, 0.25f));  // 1.0625
  EXPECT_FLOAT_EQ(point_channel(0.5f, false), 0.5f);
  EXPECT_NEAR(point_channel(0.5f, true), 0.2140, 1e-4);
  EXPECT_FLOAT_EQ(point_channel(0.04f, true), 0.04f / 12.92f);
}

}  // namespace
