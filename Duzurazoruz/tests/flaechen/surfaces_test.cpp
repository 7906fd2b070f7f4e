// The measuring-surface search on a synthetic room with noise and outliers: every face found once, its
// normal within 0.2° of the generating plane and its support nearly the face's own points; the same input
// gives the same surfaces; bad input and too few points are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <set>

#include "Duzurazoruz/src/flaechen/surfaces.hpp"
#include "Duzurazoruz/tests/flaechen/support/room.hpp"

namespace {
using namespace duzurazoruz::flaechen;
using duzurazoruz::flaechen::testing::Room;
using duzurazoruz::flaechen::testing::room;
using duzurazoruz::wolke::CloudPoint;

TEST(MeasuringSurfaces, RoomFacesWithNoiseAndOutliers) {
  const Room r = room();
  ASSERT_LE(r.points.size(), kMaxSurfacePoints);
  auto found = find_measuring_surfaces(r.points, 0.01, 24, grundlage::new_cancel_flag());
  ASSERT_TRUE(found) << found.error().text;
  std::set<int> faces;
  for (const SurfaceProof& fit : *found) {
    EXPECT_TRUE(check_surface_proof(fit));
    std::map<int, std::size_t> votes;
    for (std::uint64_t record : fit.ids)
      if (auto it = r.face_of.find(record); it != r.face_of.end()) ++votes[it->second];
    ASSERT_FALSE(votes.empty());
    auto [face, own] = *std::max_element(
        votes.begin(), votes.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_TRUE(faces.insert(face).second) << "face " << face << " twice";
    // The normal against the generating plane's axis.
    const double cosine = std::fabs(fit.normal[face / 2]);
    EXPECT_LT(std::acos(std::min(1.0, cosine)) * 180 / std::numbers::pi, 0.2) << face;
    std::size_t face_points = 0;
    for (const auto& [record, f] : r.face_of) face_points += f == face;
    EXPECT_GE(static_cast<double>(own) / face_points, 0.98) << face;     // the face's points found
    EXPECT_GE(static_cast<double>(own) / fit.ids.size(), 0.98) << face;  // few outliers taken in
    EXPECT_LE(fit.rms, 0.6 * 0.01);
  }
  EXPECT_EQ(faces.size(), 6u);
  // Every pass starts from the same seed.
  auto again = find_measuring_surfaces(r.points, 0.01, 24, nullptr);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *found);
  // At most as many as asked for.
  EXPECT_EQ(find_measuring_surfaces(r.points, 0.01, 2, nullptr)->size(), 2u);
}

TEST(MeasuringSurfaces, Refusals) {
  const std::string input = "Die Messpunkte oder der Suchabstand passen nicht zur Flächenprüfung.";
  const std::string unclear =
      "Die Fläche ist nicht eindeutig. Mehr verteilte Messpunkte auf derselben Seite wählen.";
  const Room r = room();
  EXPECT_EQ(find_measuring_surfaces(r.points, 0.01, 0, nullptr).error().text, input);
  EXPECT_EQ(find_measuring_surfaces(r.points, 0.01, 25, nullptr).error().text, input);
  EXPECT_EQ(find_measuring_surfaces(r.points, 0.3, 1, nullptr).error().text, input);
  auto cancelled = grundlage::new_cancel_flag();
  cancelled->cancel();
  EXPECT_EQ(find_measuring_surfaces(r.points, 0.01, 1, cancelled).error().text,
            "Vorgang abgebrochen. Das Modell ist unverändert.");
  // 23 distinct points; the repeats do not count.
  std::vector<CloudPoint> few(r.points.begin(), r.points.begin() + 23);
  few.push_back(few[0]);
  CloudPoint same_place = few[1];
  same_place.record = 999'999;
  few.push_back(same_place);
  EXPECT_EQ(find_measuring_surfaces(few, 0.01, 1, nullptr).error().text, unclear);
  std::vector<CloudPoint> conflict(r.points.begin(), r.points.begin() + 30);
  conflict[5].record = conflict[4].record;
  EXPECT_EQ(find_measuring_surfaces(conflict, 0.01, 1, nullptr).error().text,
            "Widersprüchliche Punktkennung.");
  // Of two points at one place the first given stays, whatever their record numbers; 0 and -0 are one
  // place; a repeat without colour may differ in the unused colour bits, one with colour may not.
  {
    std::vector<CloudPoint> given(r.points.begin(), r.points.begin() + 30);
    CloudPoint first = given[3];
    first.record = 900'001;
    given.insert(given.begin(), first);  // the place of given[3], given first under a higher record number
    const std::uint64_t dropped = given[4].record;
    CloudPoint zero = given[7];
    zero.x = 0;
    CloudPoint minus_zero = zero;
    minus_zero.x = -0.0;
    minus_zero.record = 900'002;
    given[7] = zero;
    given.push_back(minus_zero);
    CloudPoint plain = given[8];
    plain.colour = 0;
    given[8] = plain;
    plain.colour = 0xABCD00u;
    given.push_back(plain);
    auto kept = prepare_measuring_points(given, 0.01);
    ASSERT_TRUE(kept) << kept.error().text;
    EXPECT_EQ(kept->size(), 30u);
    EXPECT_EQ(kept->back().record, 900'001u);
    for (const CloudPoint& p : *kept) EXPECT_TRUE(p.record != dropped && p.record != 900'002) << p.record;
    std::vector<CloudPoint> recoloured = given;
    recoloured[9].colour = 1u;
    CloudPoint other_colour = recoloured[9];
    other_colour.colour = 1u | 0xFF00u;
    recoloured.push_back(other_colour);
    EXPECT_EQ(prepare_measuring_points(recoloured, 0.01).error().text, "Widersprüchliche Punktkennung.");
    // Only the flag and red, green and blue make a colour: the bits between are not compared.
    recoloured.back().colour = 1u | 0xFEu;
    EXPECT_TRUE(prepare_measuring_points(recoloured, 0.01));
    // The first bad point decides: a conflicting record before a point numbered 0, and after it.
    std::vector<CloudPoint> conflict_first = recoloured;
    conflict_first.back().colour = 0;
    CloudPoint unnumbered = given[10];
    unnumbered.record = 0;
    conflict_first.push_back(unnumbered);
    EXPECT_EQ(prepare_measuring_points(conflict_first, 0.01).error().text, "Widersprüchliche Punktkennung.");
    std::swap(conflict_first[conflict_first.size() - 1], conflict_first[conflict_first.size() - 2]);
    EXPECT_EQ(prepare_measuring_points(conflict_first, 0.01).error().text,
              "Die Messpunkte oder der Suchabstand passen nicht zur Flächenprüfung.");
  }
  // Hypotheses from points closer than 5 mm or nearly on a line.
  EXPECT_FALSE(plane_from_three_points({0, 0, 0}, {0.004, 0, 0}, {0, 1, 0}));
  EXPECT_FALSE(plane_from_three_points({0, 0, 0}, {1, 0, 0}, {2, 0.01, 0}));
  EXPECT_TRUE(plane_from_three_points({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
}

// Points on a lattice: nu × nv points from `at` in steps `du` and `dv`, records counting on from `record`.
std::vector<CloudPoint> lattice(Point3 at, Point3 du, Point3 dv, int nu, int nv, std::uint64_t record = 1) {
  std::vector<CloudPoint> points;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j)
      points.push_back({at[0] + i * du[0] + j * dv[0],
                        at[1] + i * du[1] + j * dv[1],
                        at[2] + i * du[2] + j * dv[2],
                        record++,
                        0,
                        0});
  return points;
}
std::vector<CloudPoint> joined(std::vector<CloudPoint> a, const std::vector<CloudPoint>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(MeasuringSurfaces, FitFromAStartingPlane) {
  const double tilt = std::sqrt(1 - 0.995 * 0.995);  // a floor sloped by about 5.7°
  // A square metre of floor, 10 × 10 points.
  const auto floor = lattice({0, 0, 0}, {1.0 / 9, 0, 0}, {0, 1.0 / 9, 0}, 10, 10);
  // Two patches of one plane 0.65 m apart, 64 and 36 points.
  const auto patches = joined(lattice({0, 0, 0}, {0.05, 0, 0}, {0, 0.05, 0}, 8, 8),
                              lattice({1, 0, 0}, {0.05, 0, 0}, {0, 0.05, 0}, 6, 6, 65));
  // A strip 10 mm wide with two stray points 30 mm off; one whose points lie mostly on its centre line.
  const auto strip = joined(lattice({0, 0, 0}, {1.0 / 48, 0, 0}, {0, 0.01, 0}, 49, 2),
                            {{0.3, 0.03, 0, 99, 0, 0}, {0.6, 0.03, 0, 100, 0, 0}});
  const auto centre_line = joined(joined(lattice({0, 0.0125, 0}, {1.0 / 89, 0, 0}, {}, 90, 1),
                                         lattice({0, 0, 0}, {0.25, 0, 0}, {}, 5, 1, 91)),
                                  lattice({0, 0.025, 0}, {0.25, 0, 0}, {}, 5, 1, 96));
  // A slab 20 × 20 cm and 12 cm thick: its least spread is more than a quarter of the next.
  std::vector<CloudPoint> slab;
  for (int i = 0; i < 5; ++i)
    for (const CloudPoint& p : lattice({-0.1, -0.1, -0.06 + 0.03 * i}, {0.05, 0, 0}, {0, 0.05, 0}, 5, 5))
      slab.push_back({p.x, p.y, p.z, slab.size() + 1, 0, 0});
  struct Case {
    const char* name;
    std::vector<CloudPoint> points;
    SurfacePlane start;
    double tolerance;
    std::optional<std::array<std::uint64_t, 3>> reference;
    std::size_t support;  // 0: no surface
    std::uint64_t lowest, highest;
    Point3 normal, axis_u;
  };
  const Case cases[] = {
      {"24 points over 10 cm",
       lattice({0, 0, 0}, {0.02, 0, 0}, {0, 0.1 / 3, 0}, 6, 4),
       {{0, 0, 0}, {0, 0, 1}},
       0.01,
       {},
       24,
       1,
       24,
       {0, 0, 1},
       {1, 0, 0}},
      {"a floor found from below",
       floor,
       {{0, 0, 0}, {0, 0, -1}},
       0.01,
       {},
       100,
       1,
       100,
       {0, 0, 1},
       {1, 0, 0}},
      {"a wall found facing -x",
       lattice({2, 0, 0}, {0, 1.0 / 9, 0}, {0, 0, 1.0 / 9}, 10, 10),
       {{2, 0, 0}, {-1, 0, 0}},
       0.01,
       {},
       100,
       1,
       100,
       {1, 0, 0},
       {0, 1, 0}},
      {"an oblique wall turned to its larger component",
       lattice({0, 0, 0}, {-0.6 / 9, 0.8 / 9, 0}, {0, 0, 1.0 / 9}, 10, 10),
       {{0, 0, 0}, {-0.8, -0.6, 0}},
       0.01,
       {},
       100,
       1,
       100,
       {0.8, 0.6, 0},
       {-0.6, 0.8, 0}},
      {"a sloped floor keeps a level u axis",
       lattice({0, 0, 0}, {1.0 / 9, 0, 0}, {0, 0.995 / 9, -tilt / 9}, 10, 10),
       {{0, 0, 0}, {0, tilt, 0.995}},
       0.01,
       {},
       100,
       1,
       100,
       {0, tilt, 0.995},
       {-1, 0, 0}},
      {"a start 11 mm off is caught by the wider first pass",
       floor,
       {{0, 0, 0.011}, {0, 0, 1}},
       0.01,
       {},
       100,
       1,
       100,
       {0, 0, 1},
       {1, 0, 0}},
      {"a start 12 mm off", floor, {{0, 0, 0.012}, {0, 0, 1}}, 0.01, {}, 0},
      {"of two planes 20 cm apart the one started on",
       joined(floor, lattice({0, 0, 0.2}, {1.0 / 9, 0, 0}, {0, 1.0 / 9, 0}, 10, 10, 101)),
       {{0, 0, 0.002}, {0, 0, 1}},
       0.01,
       {},
       100,
       1,
       100,
       {0, 0, 1},
       {1, 0, 0}},
      {"of two patches the larger",
       patches,
       {{0, 0, 0}, {0, 0, 1}},
       0.01,
       {},
       64,
       1,
       64,
       {0, 0, 1},
       {1, 0, 0}},
      {"of two patches the one holding the picked points",
       patches,
       {{0, 0, 0}, {0, 0, 1}},
       0.01,
       std::array<std::uint64_t, 3>{65, 80, 100},
       36,
       65,
       100,
       {0, 0, 1},
       {1, 0, 0}},
      {"points along a line",
       lattice({0, 0, 0}, {0.02, 0, 0}, {}, 40, 1),
       {{0, 0, 0}, {0, 0, 1}},
       0.01,
       {},
       0},
      {"a strip narrower than 15 mm", strip, {{0, 0, 0}, {0, 0, 1}}, 0.01, {}, 0},
      {"a strip spread less than 5 mm across", centre_line, {{0, 0, 0}, {0, 0, 1}}, 0.01, {}, 0},
      {"a thick slab, not flat enough", slab, {{0, 0, 0}, {0, 0, 1}}, 0.1, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto prepared = prepare_measuring_points(c.points, c.tolerance);
    ASSERT_TRUE(prepared) << prepared.error().text;
    auto fit = fit_surface(*prepared, c.start, c.tolerance, c.reference);
    EXPECT_EQ(fit.has_value(), c.support > 0);
    if (!fit || c.support == 0) continue;
    EXPECT_TRUE(check_surface_proof(*fit));
    EXPECT_EQ(fit->seed, c.reference);
    EXPECT_EQ(fit->ids.size(), c.support);
    EXPECT_EQ(fit->ids.front(), c.lowest);
    EXPECT_EQ(fit->ids.back(), c.highest);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(fit->normal[k], c.normal[k], 1e-9) << k;
      EXPECT_NEAR(fit->axis_u[k], c.axis_u[k], 1e-9) << k;
    }
  }
}

// The coverage raster: cells of about √(5 · area / points), here 4 × 4 over a square metre of 10 × 10 points.
TEST(MeasuringSurfaces, CoverageRasterFollowsThePointSpacing) {
  const auto points = lattice({0, 0, 0}, {1.0 / 9, 0, 0}, {0, 1.0 / 9, 0}, 10, 10);
  auto fit = fit_surface(points, {{0, 0, 0}, {0, 0, 1}}, 0.01, std::nullopt);
  ASSERT_TRUE(fit);
  EXPECT_EQ(fit->columns, 4u);
  EXPECT_EQ(fit->rows, 4u);
  // Columns and rows hold 3, 2, 2, 3 of the ten lattice lines each.
  EXPECT_EQ(fit->grid, (std::vector<std::uint32_t>{9, 6, 6, 9, 6, 4, 4, 6, 6, 4, 4, 6, 9, 6, 6, 9}));
  EXPECT_NEAR(fit->origin[0], 0.5, 1e-12);
  EXPECT_NEAR(fit->origin[1], 0.5, 1e-12);
  EXPECT_NEAR(fit->rms, 0, 1e-12);
  // A coarse tolerance sets the least cell size: 1.5 × 0.25 m gives three cells along a metre.
  auto coarse = fit_surface(points, {{0, 0, 0}, {0, 0, 1}}, 0.25, std::nullopt);
  ASSERT_TRUE(coarse);
  EXPECT_EQ(coarse->columns, 3u);
}

}  // namespace
