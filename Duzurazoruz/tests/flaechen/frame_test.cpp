// The plane frame of a surface proof and the edge between two surfaces: a floor and the wall on it, walls
// nearly in line, measured parts stopping short of the corner within or beyond the margin, too short an
// overlap, and the swapped pair.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Duzurazoruz/src/flaechen/frame.hpp"

namespace {
using namespace duzurazoruz::flaechen;

// A valid proof of the plane through `origin` with `normal`, its bounds in plane coordinates, axes as the
// fit chooses them, 24 supporting records in the first cell.
SurfaceProof proof(Point3 origin, Point3 normal, double u0, double u1, double v0, double v1,
                   std::uint64_t columns = 10, std::uint64_t rows = 10) {
  SurfaceProof f;
  f.origin = origin;
  f.normal = normal;
  Point3 u = std::fabs(normal[2]) < 0.999
                 ? Point3{-normal[1], normal[0], 0}
                 : Point3{1 - normal[0] * normal[0], -normal[0] * normal[1], -normal[0] * normal[2]};
  const double l = std::hypot(u[0], u[1], u[2]);
  for (double& c : u) c /= l;
  f.axis_u = u;
  f.axis_v = {normal[1] * u[2] - normal[2] * u[1],
              normal[2] * u[0] - normal[0] * u[2],
              normal[0] * u[1] - normal[1] * u[0]};
  f.u_min = u0, f.u_max = u1, f.v_min = v0, f.v_max = v1;
  f.columns = columns, f.rows = rows;
  f.grid.assign(columns * rows, 0);
  f.grid[0] = 24;
  for (std::uint64_t r = 1; r <= 24; ++r) f.ids.push_back(r);
  f.rms = f.p95 = f.max_distance = 0.001;
  f.tolerance = 0.01;
  return f;
}

void expect_point(const Point3& got, const Point3& want) {
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[a], want[a], 1e-12) << a;
}

// A plumb wall through (0, 0) whose face runs along `degrees` from the x axis, measured from `from` to
// `to` metres along it.
SurfaceProof wall(double degrees, double from, double to, std::uint64_t columns = 10) {
  const double a = degrees * std::numbers::pi / 180, mid = (from + to) / 2;
  Point3 n{-std::sin(a), std::cos(a), 0};
  if (std::fabs(n[0]) > std::fabs(n[1]) && n[0] < 0) n = {-n[0], -n[1], 0};
  SurfaceProof f = proof({mid * std::cos(a), mid * std::sin(a), 1.25}, n, -1, 1, -1.2, 1.2, columns);
  // The along-face axis may point either way; the bounds are symmetric about the origin in it.
  const double half = (to - from) / 2;
  f.u_min = -half, f.u_max = half;
  return f;
}

TEST(SurfaceFrame, PlaneCoordinatesCornersAndTilt) {
  const SurfaceProof f = proof({1, 2, 3}, {0, 0.6, 0.8}, -1, 2, -0.5, 0.25);
  const Point3 p = plane_point_to_world(f, 0.7, -0.2);
  const Point3 uvw = world_to_plane_coordinates(f, {p[0] + 0.0, p[1] + 0.6 * 0.05, p[2] + 0.8 * 0.05});
  EXPECT_NEAR(uvw[0], 0.7, 1e-12);
  EXPECT_NEAR(uvw[1], -0.2, 1e-12);
  EXPECT_NEAR(uvw[2], 0.05, 1e-12);
  const auto corners = surface_corner_points(f);
  expect_point(corners[0], plane_point_to_world(f, -1, -0.5));
  expect_point(corners[1], plane_point_to_world(f, 2, -0.5));
  expect_point(corners[2], plane_point_to_world(f, 2, 0.25));
  expect_point(corners[3], plane_point_to_world(f, -1, 0.25));
  EXPECT_DOUBLE_EQ(point_distance(corners[0], corners[1]), 3);
  EXPECT_EQ(tilt_from_vertical_deg(proof({0, 0, 0}, {0, 0, 1}, -1, 1, -1, 1)), 0.0);
  EXPECT_NEAR(tilt_from_vertical_deg(proof({0, 0, 0}, {1, 0, 0}, -1, 1, -1, 1)), 90, 1e-12);
  SurfaceProof rounded = proof({0, 0, 0}, {0, 0, 1}, -1, 1, -1, 1);
  rounded.normal[2] = 1 + 4e-16;
  EXPECT_EQ(tilt_from_vertical_deg(rounded), 0.0);
}

TEST(SurfaceEdges, FloorAndWall) {
  // Floor 4 × 3 m; wall x = 0 measured from 5 cm above the floor, 5 cm clear of both ends.
  const SurfaceProof floor = proof({2, 1.5, 0}, {0, 0, 1}, -2, 2, -1.5, 1.5);
  const SurfaceProof standing = proof({0, 1.5, 1.25}, {1, 0, 0}, -1.45, 1.45, -1.2, 1.2);
  auto edge = surface_edge(floor, standing);
  ASSERT_TRUE(edge);
  expect_point(edge->start, {0, 0.05, 0});
  expect_point(edge->end, {0, 2.95, 0});
  EXPECT_NEAR(edge->normal_angle_deg, 90, 1e-9);
  EXPECT_NEAR(edge->opening_deg, 90, 1e-9);
  // Swapped: the same stretch the other way, the same angles.
  auto swapped = surface_edge(standing, floor);
  ASSERT_TRUE(swapped);
  expect_point(swapped->start, edge->end);
  expect_point(swapped->end, edge->start);
  EXPECT_NEAR(swapped->opening_deg, edge->opening_deg, 1e-9);
  EXPECT_NEAR(swapped->normal_angle_deg, edge->normal_angle_deg, 1e-9);
  // A wall measured from 10 cm up lies beyond the 9 cm margin of its height.
  SurfaceProof raised = standing;
  raised.v_min = -1.15;
  EXPECT_FALSE(surface_edge(floor, raised));
  // Overlap of 1 cm along the edge is too short; 3 cm is enough.
  for (auto [start, found] : {std::pair{2.94, false}, std::pair{2.92, true}}) {
    const double half = (5 - start) / 2;
    const SurfaceProof beyond = proof({2, start + half, 0}, {0, 0, 1}, -2, 2, -half, half);
    EXPECT_EQ(surface_edge(beyond, standing).has_value(), found) << start;
  }
  // An invalid proof has no edge.
  SurfaceProof broken = floor;
  broken.ids.pop_back();
  EXPECT_FALSE(surface_edge(broken, standing));
}

TEST(SurfaceEdges, WallsMeetingAtACorner) {
  // Walls nearly in line: 1° apart is taken as parallel, 3° apart gives the vertical edge at the joint.
  const SurfaceProof first = wall(0, -4, -0.0);
  EXPECT_FALSE(surface_edge(first, wall(1, 0, 4)));
  auto shallow = surface_edge(first, wall(3, 0, 4));
  ASSERT_TRUE(shallow);
  EXPECT_NEAR(shallow->normal_angle_deg, 3, 1e-9);
  EXPECT_NEAR(shallow->opening_deg, 177, 1e-9);
  EXPECT_NEAR(point_distance(shallow->start, shallow->end), 2.4, 1e-9);
  // A right-angled corner whose measured parts stop 5 cm short: within the 6.5 cm margin of 10 cm cells,
  // beyond it at 7 cm.
  for (auto [gap, found] : {std::pair{0.05, true}, std::pair{0.07, false}}) {
    const SurfaceProof a = wall(0, gap, gap + 4, 40), b = wall(90, gap, gap + 4, 40);
    auto edge = surface_edge(a, b);
    ASSERT_EQ(edge.has_value(), found) << gap;
    if (!edge) continue;
    EXPECT_NEAR(edge->start[0], 0, 1e-12);
    EXPECT_NEAR(edge->start[1], 0, 1e-12);
    EXPECT_NEAR(edge->opening_deg, 90, 1e-9);
  }
}

}  // namespace
