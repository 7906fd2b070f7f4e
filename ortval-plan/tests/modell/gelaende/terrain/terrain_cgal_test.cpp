// The terrain gate beside CGAL's constrained triangulation of the same points and lines on random plots:
// the same covered area and triangle count, every constraint an edge, every triangle inside the plot.
#include <gtest/gtest.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <random>
#include <set>

#include "Grundlage/tests/support/random.hpp"
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"

namespace {
using namespace ortval::gelaende;
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K>;

// Plan area and number of the CGAL faces that lie inside the plot, the two figures the gate's own
// triangles are compared with.
struct Oracle {
  double area{};
  std::size_t triangles{};
};

// The lines come separately from the terrain because they hold the boundary edges as well as the
// breaks.
Oracle cgal_of(const Terrain& t, const std::vector<std::array<std::size_t, 2>>& lines) {
  Cdt cdt;
  std::vector<Cdt::Vertex_handle> v;
  // Handles are stored in point order, so the indices used in the lines also select the matching
  // CGAL vertex.
  for (const auto& p : t.points) v.push_back(cdt.insert(K::Point_2(p.p.x, p.p.y)));
  for (const auto& [a, b] : lines) cdt.insert_constraint(v[a], v[b]);
  const auto plot = boundary_points(t);
  Oracle out;
  for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
    const K::Triangle_2 tri = cdt.triangle(f);
    const auto c = CGAL::centroid(tri);
    // CGAL triangulates the whole convex hull, so faces in the plot's indentations have to be
    // dropped. Testing one inner point is enough: the boundary edges are constraints, so no face
    // lies on both sides of the boundary.
    if (!point_in_polygon(c.x(), c.y(), plot)) continue;
    out.area += std::fabs(tri.area());
    ++out.triangles;
  }
  return out;
}

// A random star-shaped plot around (50, 50), points inside it (half of them in rows and columns, so that
// many lie on one line), and break lines that CGAL finds crossing
// none of the lines before them.
Terrain random_terrain(std::mt19937_64& rng, std::vector<std::array<std::size_t, 2>>& lines) {
  std::uniform_real_distribution<double> unit(0, 1);
  Terrain t;
  t.source = "Zufall";
  const int corners = 5 + int(rng() % 8);
  for (int k = 0; k < corners; ++k) {
    // Each corner stays in the first 80 percent of its own sector, so the angles strictly increase
    // and the outline cannot cross itself. With five corners a sector is 72 degrees, and corner 1
    // falls between 72 and 129.6 degrees.
    const double angle = 2 * M_PI * (k + 0.8 * unit(rng)) / corners;
    // A radius from 25 to 45 around (50, 50) keeps the plot within the 100 by 100 square from
    // which the inner points are drawn.
    const double r = 25 + 20 * unit(rng);
    t.points.push_back({"R" + std::to_string(k), {50 + r * std::cos(angle), 50 + r * std::sin(angle)}, 0});
    t.limits.push_back(std::size_t(k));
  }
  const auto plot = boundary_points(t);
  while (t.points.size() < 40) {
    double x = 100 * unit(rng), y = 100 * unit(rng);
    // Half the candidates snap to multiples of 7 and 5, so (33.1, 48.2) becomes (35, 50).
    if (rng() % 2) x = std::round(x / 7) * 7, y = std::round(y / 5) * 5;  // rows and columns of points
    if (!point_in_polygon(x, y, plot)) continue;
    bool taken = false;
    // Snapping often yields the same place twice, and the gate refuses points that nearly
    // coincide, so a candidate closer than 1e-3 to an existing point is dropped.
    for (const auto& q : t.points) taken = taken || std::hypot(q.p.x - x, q.p.y - y) < 1e-3;
    if (taken) continue;
    t.points.push_back({"I" + std::to_string(t.points.size()), {x, y}, 10 * unit(rng)});
  }
  // The boundary edges go in first, so each break line is tested against them too.
  for (std::size_t k = 0; k < t.limits.size(); ++k)
    lines.push_back({t.limits[k], t.limits[(k + 1) % t.limits.size()]});
  for (int tries = 0; tries < 12; ++tries) {
    // Both ends are drawn from the inner points, which follow the corners in the list.
    const std::size_t a = corners + rng() % (t.points.size() - corners);
    const std::size_t b = corners + rng() % (t.points.size() - corners);
    if (a == b) continue;
    const K::Segment_2 s(K::Point_2(t.points[a].p.x, t.points[a].p.y),
                         K::Point_2(t.points[b].p.x, t.points[b].p.y));
    bool clear = true;
    for (const auto& [c, d] : lines) {
      // Lines sharing an end meet there by design and must not count as crossing.
      if (c == a || c == b || d == a || d == b) continue;
      clear = clear && !CGAL::do_intersect(s,
                                           K::Segment_2(K::Point_2(t.points[c].p.x, t.points[c].p.y),
                                                        K::Point_2(t.points[d].p.x, t.points[d].p.y)));
    }
    // The limit is a squared distance, so other points stay more than 1e-3 away. A point on the
    // line would split it into two edges, and the later search for the whole edge would fail. This
    // also rules out overlaps between lines with a common end.
    for (std::size_t p = 0; clear && p < t.points.size(); ++p)
      clear =
          p == a || p == b || CGAL::squared_distance(s, K::Point_2(t.points[p].p.x, t.points[p].p.y)) > 1e-6;
    if (!clear) continue;
    // The gate receives only the breaks and the limits, while the full list serves CGAL and the
    // edge check.
    lines.push_back({a, b});
    t.breaks.push_back({a, b});
  }
  return t;
}

TEST(TerrainTrianglesOracle, AgreesWithConstrainedTriangulation) {
  auto& rng = grundlage::testing::rng();
  for (int run = 0; run < 200; ++run) {
    std::vector<std::array<std::size_t, 2>> lines;
    const Terrain t = random_terrain(rng, lines);
    auto ours = terrain_triangles(t);
    ASSERT_TRUE(ours) << "run " << run << ": " << ours.error().text;
    const Oracle want = cgal_of(t, lines);
    double area = 0;
    std::set<std::pair<std::size_t, std::size_t>> edges;
    const auto plot = boundary_points(t);
    for (const auto& tri : *ours) {
      const auto c = triangle_corners(t, tri);
      // The area is signed, so a clockwise triangle would be subtracted and the total would fall
      // short of CGAL's.
      area += ((c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) - (c[1][1] - c[0][1]) * (c[2][0] - c[0][0])) / 2;
      EXPECT_TRUE(
          point_in_polygon((c[0][0] + c[1][0] + c[2][0]) / 3, (c[0][1] + c[1][1] + c[2][1]) / 3, plot));
      // Ordering each pair makes an edge the same from both of its triangles.
      for (int k = 0; k < 3; ++k) edges.insert(std::minmax(tri[k], tri[(k + 1) % 3]));
    }
    EXPECT_NEAR(area, want.area, 1e-9 * want.area) << "run " << run;
    // Points in rows and columns allow several equally good diagonals, so the triangles themselves
    // may differ. Their number does not depend on that choice, which is why counts are compared
    // and only the given lines are looked up as edges.
    EXPECT_EQ(ours->size(), want.triangles) << "run " << run;
    for (const auto& [a, b] : lines) EXPECT_TRUE(edges.contains(std::minmax(a, b))) << "run " << run;
  }
}

}  // namespace
