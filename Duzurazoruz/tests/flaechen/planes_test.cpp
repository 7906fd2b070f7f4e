// The finding's measuring planes on the synthetic room: searched and checked, grown from three picked
// points, cut along the room's edges, and met in its corners.
#include <gtest/gtest.h>

#include <cmath>

#include "Duzurazoruz/src/flaechen/stuetzung/planes.hpp"
#include "Duzurazoruz/tests/flaechen/support/room.hpp"

namespace {
using namespace duzurazoruz::flaechen;

TEST(FindingPlanes, SearchCheckEdgesAndCorners) {
  const auto r = duzurazoruz::flaechen::testing::room();
  const auto planes = search_measuring_planes(r.points, 0.01, 24, nullptr).value();
  ASSERT_EQ(planes.size(), 6u);
  int walls = 0;
  for (const MeasuringPlane& p : planes) {
    EXPECT_TRUE(check_measuring_plane(p));
    EXPECT_EQ(fit_from_measuring_plane(p),
              fit_from_measuring_plane(measuring_plane_from_fit(fit_from_measuring_plane(p))));
    const double tilt = tilt_from_vertical_deg(p);
    EXPECT_TRUE(tilt < 0.2 || tilt > 89.8) << tilt;
    walls += tilt > 45;
    // The far corner of the bounds lies on the plane at its plane coordinates.
    const Vec3 q = plane_point_at(p, p.max[0], p.min[1]);
    double along_u = 0, along_v = 0, off = 0;
    for (int k = 0; k < 3; ++k) {
      along_u += (q[k] - p.origin[k]) * p.u[k];
      along_v += (q[k] - p.origin[k]) * p.v[k];
      off += (q[k] - p.origin[k]) * p.normal[k];
    }
    EXPECT_NEAR(along_u, p.max[0], 1e-9);
    EXPECT_NEAR(along_v, p.min[1], 1e-9);
    EXPECT_NEAR(off, 0, 1e-9);
  }
  EXPECT_EQ(walls, 4);
  int edges = 0;
  for (std::size_t a = 0; a < planes.size(); ++a)
    for (std::size_t b = a + 1; b < planes.size(); ++b) {
      auto e = cut_edge_of_planes(planes[a], planes[b]);
      const bool parallel = std::fabs(std::fabs(planes[a].normal[0] * planes[b].normal[0] +
                                                planes[a].normal[1] * planes[b].normal[1] +
                                                planes[a].normal[2] * planes[b].normal[2]) -
                                      1) < 0.01;
      EXPECT_EQ(e.has_value(), !parallel) << a << " " << b;
      if (!e) continue;
      ++edges;
      EXPECT_NEAR(e->acute, 90, 0.2);
      const double length =
          std::hypot(e->end[0] - e->start[0], e->end[1] - e->start[1], e->end[2] - e->start[2]);
      EXPECT_GT(length, 2.3);  // the shortest room edge is 2.5 m
      EXPECT_LT(length, 4.2);
    }
  EXPECT_EQ(edges, 12);
  EXPECT_EQ(find_corner_points(planes, r.points)->size(), 8u);
}

TEST(FindingPlanes, GridOccupancyCountsFilledCells) {
  MeasuringPlane p;
  EXPECT_EQ(plane_grid_occupancy(p).share, 0);  // no raster: no division by zero
  p.support.counts = {0, 3, 1, 0, 0, 7, 0, 0};
  const GridOccupancy o = plane_grid_occupancy(p);
  EXPECT_EQ(o.occupied, 3u);
  EXPECT_DOUBLE_EQ(o.share, 3.0 / 8.0);
}

// A floor with its four corner points 9 mm high: the rms (1.8 mm) lies above the p95 (0.4 mm), and the plane
// is as valid as any.
TEST(FindingPlanes, AFewPointsFarOffKeepThePlaneValid) {
  std::vector<duzurazoruz::wolke::CloudPoint> points;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      const bool corner = (i == 0 || i == 9) && (j == 0 || j == 9);
      points.push_back({i / 9.0, j / 9.0, corner ? 0.009 : 0.0, points.size() + 1, 0, 0});
    }
  auto fit = fit_surface(points, {{0, 0, 0}, {0, 0, 1}}, 0.01, std::nullopt);
  ASSERT_TRUE(fit);
  const MeasuringPlane plane = measuring_plane_from_fit(*fit);
  EXPECT_EQ(plane.rows.size(), 100u);
  EXPECT_GT(plane.rms, plane.p95);
  EXPECT_TRUE(check_measuring_plane(plane));
}

TEST(FindingPlanes, ThreePickedPoints) {
  const auto r = duzurazoruz::flaechen::testing::room();
  // Three floor points far apart (face 4 is the floor at z = 0).
  std::vector<std::uint64_t> floor;
  for (const auto& [record, face] : r.face_of)
    if (face == 4) floor.push_back(record);
  const std::array<std::uint64_t, 3> rows{floor[0], floor[floor.size() / 2 + 20], floor.back()};
  auto plane = fit_surface_from_three_points(r.points, rows, 0.01);
  ASSERT_TRUE(plane) << plane.error().text;
  EXPECT_GT(std::fabs(plane->normal[2]), 0.9999);
  EXPECT_EQ(plane->seeds, rows);
  EXPECT_TRUE(check_measuring_plane(*plane));
  const std::string apart = "Drei verschiedene Messpunkte abseits einer Geraden wählen.";
  EXPECT_EQ(fit_surface_from_three_points(r.points, {rows[0], rows[0], rows[2]}, 0.01).error().text, apart);
  EXPECT_EQ(fit_surface_from_three_points(r.points, {rows[0], rows[1], 999'999'999}, 0.01).error().text,
            apart);
  EXPECT_EQ(fit_surface_from_three_points(r.points, {floor[0], floor[1], floor[2]}, 0.01).error().text,
            apart);  // in a row
}

}  // namespace
