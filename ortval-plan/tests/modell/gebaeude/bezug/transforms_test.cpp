// The triangle and quad transforms keep the point order and apply their formula to every point.
#include "ortval-plan/src/modell/gebaeude/bezug/transforms.hpp"

#include <gtest/gtest.h>

namespace ortval::bezug {
namespace {

const Triangle tri{{{1, 2}, {3, 2}, {1, 6}}};
const Quad quad{{{0, 0}, {2, 0}, {2, 1}, {0, 1}}};

TEST(PointTransforms, LiftAndMove) {
  EXPECT_EQ(lift_points(tri, 2.5), (std::array<Point3, 3>{{{1, 2, 2.5}, {3, 2, 2.5}, {1, 6, 2.5}}}));
  EXPECT_EQ(lift_points(quad, -1)[2], (Point3{2, 1, -1}));
  const auto stepped = lift_points_by_count(quad, 3, 2.75, 0.5);
  for (const Point3& p : stepped) EXPECT_DOUBLE_EQ(p.z, 3 * 2.75 + 0.5);
  EXPECT_EQ(stepped[1].x, 2);
  EXPECT_EQ(points_relative_to(tri, {1, 1}), (std::array<Point3f, 3>{{{0, 1, 0}, {2, 1, 0}, {0, 5, 0}}}));
}

TEST(PointTransforms, ScreenFitAndTurn) {
  EXPECT_EQ(points_to_screen(tri, 10, {5, -5}), (std::array<Point2f, 3>{{{15, 15}, {35, 15}, {15, 55}}}));
  EXPECT_EQ(points_to_screen(quad, 2, {1, 1})[2], (Point2f{5, 3}));
  // The origin is taken off before the scale.
  EXPECT_EQ(points_to_screen_from_origin(quad, {2, 1}, 4),
            (std::array<Point2f, 4>{{{-8, -4}, {0, -4}, {0, 0}, {-8, 0}}}));
  // Source box centre (2, 4), target centre (100, 50).
  EXPECT_EQ(points_fitted_into(tri, {0, 0, 4, 8}, {90, 40, 110, 60}, 5),
            (std::array<Point2f, 3>{{{95, 40}, {105, 40}, {95, 60}}}));
  // A quarter turn about (1, 0), left in the origin's frame.
  EXPECT_EQ(rotate_points(quad, {1, 0}, {0, -1, 1, 0}), (Quad{{{0, -1}, {0, 1}, {-1, 1}, {-1, -1}}}));
}

}  // namespace
}  // namespace ortval::bezug
