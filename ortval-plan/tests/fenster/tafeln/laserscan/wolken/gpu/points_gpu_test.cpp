// The lens of a fitted projection as the point shader's vertex stage applies it, checked on the CPU.
#include <gtest/gtest.h>

#include "ortval-plan/src/fenster/tafeln/laserscan/wolken/gpu/points_gpu.hpp"

namespace {
using namespace ortval::laserscan;

// The vertex stage's clip position of a point's upper left corner.
std::array<float, 3> clip_of_first_corner(const Lens& lens, const PointInstance& point) {
  auto dot = [&](const std::array<float, 4>& row) {
    return row[0] * point.x + row[1] * point.y + row[2] * point.z + row[3];
  };
  return {dot(lens.right) - lens.marks[0], dot(lens.up) + lens.marks[1], dot(lens.depth)};
}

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
    const auto clip = clip_of_first_corner(lens, local);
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

}  // namespace
