// Outline triangles, cut-outs taken out of them, the slab body and the split along a line.
#include "ortval-plan/src/modell/platte/triangulate.hpp"
#include "Grundlage/tests/support/random.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using ortval::fixtures::message;
using namespace ortval::platte;

const std::vector<Pt> square4{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
// L: a 4 × 4 square without its upper right 2 × 2 quarter; U: a 6 × 4 block with a 2 × 3 notch from above.
const std::vector<Pt> l_shape{{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};
const std::vector<Pt> u_shape{{0, 0}, {6, 0}, {6, 4}, {4, 4}, {4, 1}, {2, 1}, {2, 4}, {0, 4}};

double area_of(const std::vector<Triangle>& triangles) {
  double sum = 0;
  for (const Triangle& t : triangles) sum += polygon_signed_area({t.a, t.b, t.c});
  return sum;
}

// Every triangle turns counter-clockwise and lies in the outline (its centroid does), none in the hole, and
// together they cover the outline's area less the hole's.
void expect_cover(const std::vector<Triangle>& triangles, const std::vector<Pt>& outline, Cutout hole,
                  const char* name) {
  for (const Triangle& t : triangles) {
    EXPECT_GT(polygon_signed_area({t.a, t.b, t.c}), 0) << name;
    const Pt c{(t.a.x + t.b.x + t.c.x) / 3, (t.a.y + t.b.y + t.c.y) / 3};
    EXPECT_TRUE(inside_even_odd(c, outline)) << name;
    EXPECT_FALSE(c.x > hole.x0 && c.x < hole.x1 && c.y > hole.y0 && c.y < hole.y1) << name;
  }
  EXPECT_NEAR(area_of(triangles), polygon_area(outline) - (hole.x1 - hole.x0) * (hole.y1 - hole.y0), 1e-12)
      << name;
}

TEST(Triangulate, CoversOutlines) {
  struct Row {
    const char* name;
    std::vector<Pt> outline;
    std::size_t triangles;
  };
  const Row rows[] = {
      {"square", square4, 2},
      {"square_clockwise", {{0, 4}, {4, 4}, {4, 0}, {0, 0}}, 2},
      {"l_shape", l_shape, 4},
      {"l_shape_clockwise", {l_shape.rbegin(), l_shape.rend()}, 4},
      {"u_shape", u_shape, 6},
      {"far_from_origin", {{1e5, 1e5}, {1e5 + 0.3, 1e5}, {1e5 + 0.3, 1e5 + 0.2}, {1e5, 1e5 + 0.2}}, 2},
      // The straight-through corner at (2, 0) closes no triangle of its own.
      {"straight_corner", {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}, 3},
      {"two_corners", {{0, 0}, {1, 0}}, 0},
      {"bow_tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 0},
  };
  for (const Row& r : rows) {
    const auto triangles = triangulate_polygon(r.outline);
    ASSERT_EQ(triangles.size(), r.triangles) << r.name;
    if (!triangles.empty()) expect_cover(triangles, r.outline, {}, r.name);
  }
  // The ears are cut from the first corner on, so the unit square gives the same two triangles in either
  // direction.
  const std::vector<Triangle> square_triangles{{{0, 1}, {0, 0}, {1, 0}}, {{1, 0}, {1, 1}, {0, 1}}};
  EXPECT_EQ(triangulate_polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), square_triangles);
  EXPECT_EQ(triangulate_polygon({{0, 1}, {1, 1}, {1, 0}, {0, 0}}), square_triangles);
}

TEST(Triangulate, CutoutTakenOut) {
  struct Row {
    const char* name;
    std::vector<Pt> outline;
    Cutout hole;
    const char* expected;
  };
  const char* touch = "Der Ausschnitt berührt oder schneidet die Außenkante. Rücke ihn weiter in die Platte.";
  const char* outside = "Der Ausschnitt muss vollständig innerhalb der Platte liegen.";
  const Row rows[] = {
      {"square_inside", square4, {1, 1, 2, 2}, "ok"},
      {"square_off_centre", square4, {0.5, 2.25, 3.75, 3.5}, "ok"},
      {"l_arm", l_shape, {0.5, 2.5, 1.5, 3.5}, "ok"},
      {"l_across_the_inner_corner", l_shape, {0.5, 0.5, 3.5, 1.5}, "ok"},
      {"u_bottom", u_shape, {0.5, 0.25, 5.5, 0.75}, "ok"},
      {"l_over_the_inner_corner", l_shape, {1.5, 1.5, 2.5, 2.5}, touch},
      {"l_on_the_inner_edge", l_shape, {2, 2.5, 3, 3.5}, touch},
      {"square_shares_an_edge", square4, {0, 1, 2, 2}, touch},
      {"l_in_the_notch", l_shape, {2.5, 2.5, 3.5, 3.5}, outside},
      {"u_in_the_notch", u_shape, {2.5, 2, 3.5, 3.5}, outside},
      {"no_width",
       square4,
       {1, 1, 1, 2},
       "Der Ausschnitt braucht eine positive Breite und Tiefe sowie endliche Koordinaten."},
  };
  for (const Row& r : rows) {
    const Cutout& h = r.hole;
    EXPECT_EQ(message(check_slab_cutout(r.outline, h.x0, h.y0, h.x1, h.y1)), r.expected) << r.name;
    const auto triangles = triangulate_with_cutout(r.outline, h.x0, h.y0, h.x1, h.y1);
    if (std::string(r.expected) == "ok")
      expect_cover(triangles, r.outline, h, r.name);
    else
      EXPECT_TRUE(triangles.empty()) << r.name;
  }
  EXPECT_NEAR(area_of(triangulate_with_cutout(square4, 1, 1, 2, 2)), 15, 1e-12);
}

// Star-shaped outlines of 3 to 256 corners round (5, 5), radii 0.3 to 1 m: every outline the check accepts
// becomes n − 2 triangles, and so with the 0.2 m square at the centre taken out where it fits.
TEST(Triangulate, RandomStarOutlines) {
  auto& random = grundlage::testing::rng();
  std::uniform_real_distribution<double> unit(0, 1);
  int checked = 0, with_hole = 0;
  for (int run = 0; run < 300; ++run) {
    const std::size_t n = 3 + random() % 254;
    std::vector<double> angles(n);
    for (double& a : angles) a = unit(random) * 2 * M_PI;
    std::sort(angles.begin(), angles.end());
    std::vector<Pt> outline;
    for (double a : angles) {
      const double r = 0.3 + 0.7 * unit(random);
      outline.push_back({5 + r * std::cos(a), 5 + r * std::sin(a)});
    }
    if (run % 2) std::reverse(outline.begin(), outline.end());
    if (!check_polygon(outline) || !inside_even_odd({5, 5}, outline)) continue;
    ++checked;
    const auto triangles = triangulate_polygon(outline);
    ASSERT_EQ(triangles.size(), n - 2) << run;
    expect_cover(triangles, outline, {}, "star");
    const Cutout hole{4.9, 4.9, 5.1, 5.1};
    if (!check_slab_cutout(outline, hole.x0, hole.y0, hole.x1, hole.y1))
      continue;  // a long edge passes close by
    ++with_hole;
    expect_cover(
        triangulate_with_cutout(outline, hole.x0, hole.y0, hole.x1, hole.y1), outline, hole, "star_hole");
  }
  EXPECT_GT(checked, 100);
  EXPECT_GT(with_hole, 100);
}

TEST(Triangulate, SlabBodyChecksOutlineThenEachCutout) {
  Plate plate{square4, 0.2, 0.1, 0.01, 0.05};
  auto body = build_slab_with_cutouts(plate, -0.3, {{1, 1, 2, 2}, {2.5, 2.5, 3, 3}});
  ASSERT_TRUE(body) << body.error().text;
  EXPECT_EQ(*body, (SlabBody{square4, {{1, 1, 2, 2}, {2.5, 2.5, 3, 3}}, -0.3, 0.2}));
  EXPECT_EQ(message(build_slab_with_cutouts(plate, 0, {{1, 1, 2, 2}, {3, 1, 5, 2}})),
            "Der Ausschnitt berührt oder schneidet die Außenkante. Rücke ihn weiter in die Platte.");
  plate.outline = {{0, 0}, {1, 0}};
  EXPECT_EQ(message(build_slab_with_cutouts(plate, 0, {{1, 1, 1, 1}})),
            "Für eine Platte werden 3 bis 256 Eckpunkte benötigt.");
  const std::vector<Plate> plates{Plate{l_shape}, plate};
  const auto each = triangulate_outlines(plates);
  ASSERT_EQ(each.size(), 2u);
  EXPECT_EQ(each[0], triangulate_polygon(l_shape));
  EXPECT_TRUE(each[1].empty());
}

TEST(Triangulate, SplitAlongLine) {
  const std::vector<Pt> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  auto [left, right] = split_outline_by_line(square, {1, 0, 1});
  EXPECT_EQ(left, (std::vector<Pt>{{0, 0}, {1, 0}, {1, 2}, {0, 2}}));
  EXPECT_EQ(right, (std::vector<Pt>{{1, 0}, {2, 0}, {2, 2}, {1, 2}}));
  // A corner on the line belongs to both parts and adds no crossing.
  auto [below, above] = split_outline_by_line({{0, 0}, {2, 0}, {0, 2}}, {1, 1, 2});
  EXPECT_EQ(below, (std::vector<Pt>{{0, 0}, {2, 0}, {0, 2}}));
  EXPECT_EQ(above, (std::vector<Pt>{{2, 0}, {0, 2}}));
  EXPECT_TRUE(split_outline_by_line({}, {1, 0, 0}).first.empty());
}

}  // namespace
