// The cloud view's projection, picking under the cursor and the two-point measurement with its file.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/dienste/laserscan/wolken/projection.hpp"

namespace {
using namespace ortval::laserscan;

ScanPoint point(double x, double y, double z, std::uint64_t row) {
  return ScanPoint{x, y, z, row, 0, 0};
}

TEST(CloudProjection, FitsTheCloudIntoTheRectangle) {
  const ScreenRect square{0, 0, 400, 400};
  auto p = fit_cloud_projection({0, 0, 0, 0, 2}, {{0, 0, 0}, {10, 10, 10}}, square);
  EXPECT_DOUBLE_EQ(p.scale, 0.88 * 2 * 400 / 10.0);
  // The cube's centre lands on the screen centre, its +x corner to the right.
  auto [cx, cy] = cloud_point_to_screen(p, {5, 5, 5});
  EXPECT_FLOAT_EQ(cx, 200);
  EXPECT_FLOAT_EQ(cy, 200);
  auto [rx, ry] = cloud_point_to_screen(p, {10, 5, 10});
  EXPECT_FLOAT_EQ(rx, 200 + 5 * 70.4f);
  EXPECT_FLOAT_EQ(ry, 200 - 5 * 70.4f);
  // A cloud flat in z at pitch 0: ey is 0, the floor keeps the scale finite.
  auto flat = fit_cloud_projection({0, 0, 0, 0, 1}, {{0, 0, 0}, {10, 10, 0}}, ScreenRect{0, 0, 400, 10});
  EXPECT_TRUE(std::isfinite(flat.scale));
  EXPECT_DOUBLE_EQ(flat.scale, 0.88 * 400 / 10.0);
}

TEST(CloudPicking, NearestToViewerInsideNearestOnScreenOutside) {
  const auto p = fit_cloud_projection({0, 0, 0, 0, 1}, {{0, 0, 0}, {10, 10, 10}}, ScreenRect{0, 0, 400, 400});
  const double m = 1 / p.scale;  // one pixel in metres
  // At pitch 0 the depth axis is −y: a smaller y is nearer.
  std::vector<ScanPoint> tile = {point(5, 6, 5, 1), point(5, 4, 5, 2), point(5 + 3 * m, 1, 5, 3)};
  auto picked = pick_screen_point(p, {&tile}, {}, 200, 200, 2);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->record, 2u);  // same pixel, nearer the viewer
  // Outside the radius the nearest on screen wins.
  std::vector<ScanPoint> far = {point(5 + 6 * m, 1, 5, 4), point(5 + 5 * m, 9, 5, 5)};
  EXPECT_EQ(pick_screen_point(p, {&far}, {}, 200, 200, 2)->record, 5u);
  // 8 pixels is within reach, 8.1 is not.
  std::vector<ScanPoint> eight = {point(5 + 8 * m, 5, 5, 6)};
  EXPECT_EQ(pick_screen_point(p, {}, eight, 200, 200, 2)->record, 6u);
  std::vector<ScanPoint> beyond = {point(5 + 8.1 * m, 5, 5, 7)};
  EXPECT_FALSE(pick_screen_point(p, {}, beyond, 200, 200, 2));
  // The rectangle's edge picks, one pixel outside does not.
  std::vector<ScanPoint> edge = {point(5 - 200 * m, 5, 5, 8)};
  EXPECT_EQ(pick_screen_point(p, {}, edge, 0, 200, 2)->record, 8u);
  EXPECT_FALSE(pick_screen_point(p, {}, edge, -1, 200, 2));
  // A full tie keeps the earlier point.
  std::vector<ScanPoint> twins = {point(5, 5, 5, 9), point(5, 5, 5, 10)};
  EXPECT_EQ(pick_screen_point(p, {&twins}, {}, 200, 200, 2)->record, 9u);
}

TEST(MeasuringPair, ChoosingAAndBAndTheFile) {
  MeasuringPair s;
  choose_measuring_point(s, std::nullopt);
  EXPECT_EQ(s.status, "Kein Messpunkt getroffen. Näher heranzoomen und erneut wählen.");
  EXPECT_FALSE(s.error);
  choose_measuring_point(s, point(1, 2, 3, 7));
  EXPECT_TRUE(s.status.empty());
  choose_measuring_point(s, point(1, 2, 3, 7));
  EXPECT_EQ(s.status, "Für B einen anderen Messpunkt wählen.");
  EXPECT_FALSE(s.b);
  choose_measuring_point(s, point(4, 6, 3.5, 12));
  ASSERT_TRUE(s.a && s.b);
  choose_measuring_point(s, point(0, 0, 0, 20));
  EXPECT_EQ(s.a->record, 20u);
  EXPECT_FALSE(s.b);

  ScanPoint a = point(1, 2, 3, 7), b = point(4, 6, 3.5, 12);
  b.station = 1;
  EXPECT_EQ(write_measuring_points_csv("ab", a, b),
            "Punkt;Quelle_SHA256;Station;Quellnummer;X_m;Y_m;Z_m;Abstand_m;Grundriss_m;Delta_Z_m\r\n"
            "A;ab;1;7;1;2;3;5.024937810560445;5;0.5\r\n"
            "B;ab;2;12;4;6;3.5;5.024937810560445;5;0.5\r\n");
}

}  // namespace
