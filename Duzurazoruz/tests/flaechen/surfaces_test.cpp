// The measuring-surface search on a synthetic room with noise and outliers: every face found once, its
// normal within 0.2° of the generating plane and its support nearly the face's own points; the same input
// gives the same surfaces; bad input and too few points are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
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
  for (const SurfaceFit& fit : *found) {
    EXPECT_TRUE(validate_surface_fit(fit));
    std::map<int, std::size_t> votes;
    for (std::uint64_t record : fit.support)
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
    EXPECT_GE(static_cast<double>(own) / face_points, 0.98) << face;         // the face's points found
    EXPECT_GE(static_cast<double>(own) / fit.support.size(), 0.98) << face;  // few outliers taken in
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
    auto kept = prepare_surface_points(given, 0.01);
    ASSERT_TRUE(kept) << kept.error().text;
    EXPECT_EQ(kept->size(), 30u);
    EXPECT_EQ(kept->back().record, 900'001u);
    for (const CloudPoint& p : *kept) EXPECT_TRUE(p.record != dropped && p.record != 900'002) << p.record;
    std::vector<CloudPoint> recoloured = given;
    recoloured[9].colour = 1u;
    CloudPoint other_colour = recoloured[9];
    other_colour.colour = 1u | 0xFF00u;
    recoloured.push_back(other_colour);
    EXPECT_EQ(prepare_surface_points(recoloured, 0.01).error().text, "Widersprüchliche Punktkennung.");
  }
  // Hypotheses from points closer than 5 mm or nearly on a line.
  EXPECT_FALSE(plane_through_points({0, 0, 0}, {0.004, 0, 0}, {0, 1, 0}));
  EXPECT_FALSE(plane_through_points({0, 0, 0}, {1, 0, 0}, {2, 0.01, 0}));
  EXPECT_TRUE(plane_through_points({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
}

}  // namespace
