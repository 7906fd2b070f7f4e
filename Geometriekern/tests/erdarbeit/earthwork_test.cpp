/*
 * Checks the cut and fill between a ground surface and a design surface on shapes whose volumes
 * can be worked out by hand. The tests turn fixture triangles into surfaces and pass the ground
 * first and the design second to compute_earthwork; swapped, cut and fill would change places.
 * Results are judged by their pieces and totals, in several tests also by expect_consistent. Other
 * tests cover refusals: surfaces without common area, too many pair tests, too many pieces.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Geometriekern/src/erdarbeit/erdarbeit.hpp"
#include "Geometriekern/tests/erdarbeit/terrain_fixtures.hpp"

namespace geometriekern::erdarbeit {
namespace {

using testing::grid;
using testing::surface_of;
using testing::tri;
using Code = EarthworkErrorCode;

const auto flat0 = [](double, double) { return 0.0; };

// Starts at the origin and holds 2 · cells² triangles; square(2, 2, z) gives eight of area 0.5.
TerrainSurface square(int cells, double side, const testing::HeightFn& z) {
  return surface_of(grid(0, 0, cells, cells, side / cells, side / cells, z));
}

// Rims are counter-clockwise without a closing repeat, their kind agrees with their rises, and the
// totals add up over the pieces.
void expect_consistent(const Earthwork& e) {
  double cut = 0, fill = 0, area = 0;
  for (const Piece& p : e.pieces) {
    // A failed ASSERT leaves only this helper and the calling test goes on. It has to come first,
    // because front and back of an empty rim are undefined.
    ASSERT_GE(p.rim.size(), 3u);
    EXPECT_FALSE(p.rim.front().x == p.rim.back().x && p.rim.front().y == p.rim.back().y);
    // Shoelace sum relative to the first rim point, which keeps the products small when the site
    // lies near x = 900,000; absolute coordinates would cost digits the area check needs.
    double twice = 0;
    for (std::size_t i = 0; i < p.rim.size(); ++i) {
      const auto& a = p.rim[i];
      const auto& b = p.rim[(i + 1) % p.rim.size()];
      twice += (a.x - p.rim[0].x) * (b.y - p.rim[0].y) - (a.y - p.rim[0].y) * (b.x - p.rim[0].x);
      const double d = a.after - a.before;
      if (p.kind == Kind::cut) {
        // Points on a split line have no rise, so zero is allowed in both cut and fill; 1e-12
        // leaves room for rounding.
        EXPECT_LE(d, 1e-12);
      } else if (p.kind == Kind::fill) {
        EXPECT_GE(d, -1e-12);
      } else {
        EXPECT_EQ(d, 0.0);
      }
    }
    EXPECT_GT(twice, 0.0);
    EXPECT_NEAR(twice / 2, p.area, 1e-12 * std::max(1.0, p.area));
    // Volumes are magnitudes for cut as well as fill, so both sums below only grow; a piece of
    // kind same adds its area instead.
    EXPECT_GE(p.volume, 0.0);
    (p.kind == Kind::cut    ? cut
     : p.kind == Kind::fill ? fill
                            : area) += p.kind == Kind::same ? p.area : p.volume;
  }
  EXPECT_NEAR(cut, e.totals.cut, 1e-9);
  EXPECT_NEAR(fill, e.totals.fill, 1e-9);
  EXPECT_NEAR(area, e.totals.same_area, 1e-9);
  EXPECT_NEAR(e.totals.surplus, e.totals.cut - e.totals.fill, 0.0);
}

TEST(Earthwork, SurfaceAgainstItselfIsSameEverywhere) {
  const auto s = square(3, 3, [](double x, double y) { return 0.3 * x - 0.7 * y + 12; });
  const auto e = compute_earthwork(s, s);
  ASSERT_TRUE(e.has_value());
  for (const auto& p : e->pieces) EXPECT_EQ(p.kind, Kind::same);
  const Totals& t = e->totals;
  EXPECT_NEAR(t.common, s.area, 1e-12);
  EXPECT_NEAR(t.same_area, s.area, 1e-12);
  EXPECT_EQ(t.cut_area + t.fill_area, 0.0);
  EXPECT_EQ(std::tie(t.cut, t.fill, t.surplus, t.min_rise, t.max_rise), std::make_tuple(0., 0., 0., 0., 0.));
  EXPECT_EQ(t.outside_before, 0.0);
  expect_consistent(*e);
}

TEST(Earthwork, RaisedSquareIsFillOnly) {
  const auto e = compute_earthwork(square(2, 2, flat0), square(2, 2, [](double, double) { return 1.0; }));
  ASSERT_TRUE(e.has_value());
  for (const auto& p : e->pieces) EXPECT_EQ(p.kind, Kind::fill);
  EXPECT_NEAR(e->totals.fill, 4.0, 1e-12);
  EXPECT_EQ(e->totals.cut_area, 0.0);
  EXPECT_EQ(std::tie(e->totals.min_rise, e->totals.max_rise), std::make_tuple(1.0, 1.0));
  expect_consistent(*e);
}

TEST(Earthwork, TiltedPlaneSplitsEveryOverlapIntoCutAndFill) {
  // One cell of two triangles; the design plane crosses the ground along x = 1.
  const auto e = compute_earthwork(square(1, 2, [](double, double y) { return y / 2; }),
                                   square(1, 2, [](double x, double y) { return y / 2 + x - 1; }));
  ASSERT_TRUE(e.has_value());
  ASSERT_EQ(e->pieces.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    // The two overlaps come out one after the other, each with its cut part first. Both grids
    // number their triangles alike, so origin equals target.
    EXPECT_EQ(e->pieces[i].kind, i % 2 == 0 ? Kind::cut : Kind::fill);
    EXPECT_EQ(e->pieces[i].origin, e->pieces[i].target);
  }
  // The rise is x − 1: for x from 0 to 1 it averages −0.5 over an area of 2, a cut of 1, and the
  // fill mirrors it.
  EXPECT_NEAR(e->totals.cut, 1.0, 1e-12);
  EXPECT_NEAR(e->totals.fill, 1.0, 1e-12);
  EXPECT_NEAR(e->totals.surplus, 0.0, 1e-12);
  EXPECT_NEAR(e->totals.cut_area, 2.0, 1e-12);
  EXPECT_EQ(std::tie(e->totals.min_rise, e->totals.max_rise), std::make_tuple(-1.0, 1.0));
  // The split line carries the interpolated height of the ground before on both sides.
  for (const auto& p : e->pieces) {
    for (const auto& r : p.rim) {
      if (std::abs(r.x - 1) < 1e-12) {
        EXPECT_EQ(r.before, r.after);
        EXPECT_NEAR(r.before, r.y / 2, 1e-12);
      }
    }
  }
  expect_consistent(*e);
}

TEST(Earthwork, DifferencesBelowTheToleranceAreSame) {
  const auto before = square(2, 2, [](double x, double) { return x; });
  // A lift of 5e-9 counts as no change while 2e-8 further down counts as fill, so the tolerance
  // lies between them.
  const auto e = compute_earthwork(before, square(2, 2, [](double x, double) { return x + 0.000000005; }));
  ASSERT_TRUE(e.has_value());
  for (const auto& p : e->pieces) EXPECT_EQ(p.kind, Kind::same);
  EXPECT_EQ(e->totals.max_rise, 0.0);
  // Just above it, fill.
  const auto f = compute_earthwork(before, square(2, 2, [](double x, double) { return x + 0.00000002; }));
  EXPECT_GT(f->totals.fill_area, 3.999);
}

TEST(Earthwork, PartialCoverCountsTheOutsideAreas) {
  const auto before = square(2, 2, flat0);
  // Covers only x from 0 to 1: lying 0.5 lower over an area of 2 makes a cut of 1, and the other
  // half of the ground stays outside.
  const auto half = surface_of(grid(0, 0, 1, 2, 1, 1, [](double, double) { return -0.5; }));
  const auto e = compute_earthwork(before, half);
  ASSERT_TRUE(e.has_value());
  EXPECT_NEAR(e->totals.common, 2.0, 1e-12);
  EXPECT_NEAR(e->totals.outside_before, 2.0, 1e-12);
  EXPECT_EQ(e->totals.outside_after, 0.0);
  EXPECT_NEAR(e->totals.cut, 1.0, 1e-12);
  // Large coordinates keep the balance: the same site shifted to x = 900,000.
  const auto far = [](double x0) {
    return std::make_pair(surface_of(grid(x0, -900'000, 2, 2, 1, 1, flat0)),
                          surface_of(grid(x0, -900'000, 1, 2, 1, 1, [](double, double) { return -0.5; })));
  };
  const auto [b2, a2] = far(900'000.25);
  const auto e2 = compute_earthwork(b2, a2);
  ASSERT_TRUE(e2.has_value());
  // Neighbouring doubles near 900,000 are about 1.2e-10 apart, hence a wider tolerance than the
  // 1e-12 above.
  EXPECT_NEAR(e2->totals.common, 2.0, 1e-8);
  EXPECT_NEAR(e2->totals.cut, 1.0, 1e-8);
  expect_consistent(*e2);
}

TEST(Earthwork, NoCommonArea) {
  const auto a = square(1, 1, flat0);
  const auto apart = surface_of(grid(3, 0, 1, 1, 1, 1, flat0));
  const auto touching = surface_of(grid(1, 0, 1, 1, 1, 1, flat0));
  EXPECT_EQ(compute_earthwork(a, apart).error(), EarthworkError{Code::NoCommonArea});
  EXPECT_EQ(compute_earthwork(a, touching).error(), EarthworkError{Code::NoCommonArea});
}

// All triangles span x from 0 to 1, but triangle i spans y from 2i to 2i + 1, so no two boxes
// within one column meet.
std::vector<InputTriangle> column(int n) {
  std::vector<InputTriangle> out;
  for (int i = 0; i < n; ++i) out.push_back(tri(0, 2.0 * i, 0, 1, 2.0 * i, 0, 0.5, 2.0 * i + 1, 0));
  return out;
}

TEST(Earthwork, PairTestBudget) {
  // Two 80 x 80 grids and stacked rows fit; in two fans every pair of triangles is a candidate.
  const auto rise = [](double x, double y) { return 0.1 * x - 0.05 * y; };
  EXPECT_TRUE(compute_earthwork(surface_of(grid(0, 0, 80, 80, 1, 1, flat0)),
                                surface_of(grid(0.3, 0.2, 80, 80, 1, 1, rise)))
                  .has_value());
  // By x range alone this would be 2001 · 2000 = 4,002,000 pairs, the number refused for the fans
  // below. It passes only if rows apart in y do not use up the budget.
  EXPECT_TRUE(compute_earthwork(surface_of(column(2001)), surface_of(column(2000))).has_value());
  const auto f2000 = surface_of(testing::fan(2000));
  const auto f2001 = surface_of(testing::fan(2001));
  EXPECT_TRUE(compute_earthwork(f2000, f2000).has_value());  // 4,000,000 pair tests
  EXPECT_EQ(compute_earthwork(f2001, f2000).error(), EarthworkError{Code::TooMany});
}

TEST(Earthwork, PieceLimit) {
  // 32,768 square triangles under 16,384 long thin ones whose heights change sign from column to column:
  // every thin triangle crosses two dozen squares, and most overlaps split into cut and fill.
  const auto before = surface_of(grid(0, 0, 2048, 8, 1, 1, flat0));
  // Grid lines are 0.25 apart, so x * 4 is their index: x = 0.5 gives 2 and height 1, x = 0.75
  // gives 3 and height −1. Over flat ground the rise thus changes sign inside each thin triangle.
  const auto after = surface_of(grid(0, 0, 8192, 1, 0.25, 8, [](double x, double) {
    return static_cast<long>(std::round(x * 4)) % 2 == 0 ? 1.0 : -1.0;
  }));
  const auto e = compute_earthwork(before, after);
  ASSERT_FALSE(e.has_value()) << e->pieces.size() << " pieces";
  EXPECT_EQ(e.error(), EarthworkError{Code::TooMany});
}

}  // namespace
}  // namespace geometriekern::erdarbeit
