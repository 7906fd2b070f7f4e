// The measuring-surface search on a synthetic room with noise and outliers: every face found once, its
// normal within 0.2° of the generating plane and its support nearly the face's own points; the same input
// gives the same surfaces; bad input and too few points are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "Duzurazoruz/src/flaechen/surfaces.hpp"

namespace {
using namespace duzurazoruz::flaechen;
using duzurazoruz::wolke::CloudPoint;

struct Room {
  std::vector<CloudPoint> points;
  std::map<std::uint64_t, int> face_of;  // record → face, outliers absent
};

// A room 4 × 3 × 2.5 m: floor, ceiling and four walls on a lattice, 5 cm clear of the edges, with ±3.4 mm of
// even noise (σ 2 mm) across each face, and 5 % outliers anywhere in the box.
Room room() {
  Room r;
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  auto uniform = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  const double size[3] = {4, 3, 2.5};
  std::uint64_t record = 0;
  auto noise = [&] { return (uniform() * 2 - 1) * 0.0034; };
  for (int face = 0; face < 6; ++face) {
    const int axis = face / 2;  // the face's normal axis
    const double at = face % 2 ? size[axis] : 0;
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    for (double s = 0.05; s < size[a] - 0.05; s += 0.06)
      for (double t = 0.05; t < size[b] - 0.05; t += 0.06) {
        double p[3];
        p[axis] = at + noise();
        p[a] = s;
        p[b] = t;
        r.points.push_back(CloudPoint{p[0], p[1], p[2], ++record, 0, 0});
        r.face_of[record] = face;
      }
  }
  const std::size_t outliers = r.points.size() / 19;  // 5 % of all points
  for (std::size_t i = 0; i < outliers; ++i)
    r.points.push_back(CloudPoint{uniform() * 4, uniform() * 3, uniform() * 2.5, ++record, 0, 0});
  return r;
}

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
    auto [face, own] = *std::max_element(votes.begin(), votes.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_TRUE(faces.insert(face).second) << "face " << face << " twice";
    // The normal against the generating plane's axis.
    const double cosine = std::fabs(fit.normal[face / 2]);
    EXPECT_LT(std::acos(std::min(1.0, cosine)) * 180 / std::numbers::pi, 0.2) << face;
    std::size_t face_points = 0;
    for (const auto& [record, f] : r.face_of) face_points += f == face;
    EXPECT_GE(static_cast<double>(own) / face_points, 0.98) << face;        // the face's points found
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
  const std::string unclear = "Die Fläche ist nicht eindeutig. Mehr verteilte Messpunkte auf derselben Seite wählen.";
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
  EXPECT_EQ(find_measuring_surfaces(conflict, 0.01, 1, nullptr).error().text, "Widersprüchliche Punktkennung.");
  // Hypotheses from points closer than 5 mm or nearly on a line.
  EXPECT_FALSE(plane_through_points({0, 0, 0}, {0.004, 0, 0}, {0, 1, 0}));
  EXPECT_FALSE(plane_through_points({0, 0, 0}, {1, 0, 0}, {2, 0.01, 0}));
  EXPECT_TRUE(plane_through_points({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
}

}  // namespace
