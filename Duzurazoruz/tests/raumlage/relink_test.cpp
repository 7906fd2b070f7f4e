// Carrying changed observations into the image pairs: the limits and checks of a relink list.
#include <gtest/gtest.h>

#include "Duzurazoruz/src/raumlage_spur/spur.hpp"
#include "Duzurazoruz/tests/support/scene.hpp"

namespace {
using namespace duzurazoruz::raumlage;

// A relink for camera c that moves the pixel of the first tie of pair c − 1 by dx.
Relink moved(const std::vector<InputPair>& pairs, std::size_t c, double dx, std::size_t tie = 0) {
  Observation o = pairs[c - 1].ties[tie].b;
  o.pixel[0] += dx;
  return Relink{tie, c, o};
}

TEST(Relinks, LimitsAndChecksOfTheList) {
  auto scene = duzurazoruz::testing::make_scene(4, 400, 0);
  scene.pairs[1].ties[0].b.pixel[0] = 0;  // so that a move of 2.6 is exactly 2.6
  const std::vector<InputPair>& p = scene.pairs;
  const std::size_t k = p.size();
  struct Row {
    const char* name;
    std::vector<Relink> relinks;
    std::size_t count;
    bool ok;
  };
  Relink foreign = moved(p, 2, 0.5);
  foreign.observation.feature = 99'999;
  const Row rows[] = {
      {"empty", {}, k, false},
      {"many", std::vector<Relink>(75'001, moved(p, 2, 0.5)), k, false},
      {"sixty_pairs", {moved(p, 2, 0.5)}, 60, false},
      {"camera_one", {moved(p, 1, 0.5)}, k, false},
      {"camera_past_last", {Relink{0, k + 1, p[k - 1].ties[0].b}}, k, false},
      {"same_point_and_camera", {moved(p, 2, 0.5, 0), Relink{0, 2, p[1].ties[1].b}}, k, false},
      {"same_feature", {moved(p, 2, 0.5, 0), Relink{1, 2, p[1].ties[0].b}}, k, false},
      {"at_2_6_px", {moved(p, 2, 2.6)}, k, true},
      {"past_2_6_px", {moved(p, 2, 2.61)}, k, false},
      {"feature_in_no_tie", {foreign}, k, false},
      {"two_cameras", {moved(p, 2, 0.5), moved(p, 3, -0.5)}, k, true},
  };
  for (const Row& r : rows) {
    const auto out = apply_relinks_to_pairs(p, r.count, r.relinks);
    EXPECT_EQ(out.has_value(), r.ok) << r.name;
    if (!out) {
      EXPECT_EQ(out.error().text, kRefinementText) << r.name;
    }
  }
  // The changed observation replaces the later view of pair c − 1 and the earlier view of pair c.
  const Relink r = moved(p, 2, 1.0);
  const auto out = apply_relinks_to_pairs(p, k, {r}).value();
  EXPECT_EQ(out[1].ties[0].b, r.observation);
  for (const Tie& t : out[2].ties)
    if (t.a.feature == r.observation.feature) {
      EXPECT_EQ(t.a, r.observation);
    }
  EXPECT_EQ(p[1].ties[0].b.pixel[0] + 1.0, out[1].ties[0].b.pixel[0]);
}

}  // namespace
