// Strokes of the phase sketches: widths by kind and scale, which side an entry is drawn on, dots.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ortval-plan/src/daten/raeume/phase_strokes.hpp"

namespace {
using namespace ortval::raeume;
using ortval::gebaeude::Kind;

// Collects the strokes by calling `next_phase_stroke` until it returns nothing; the state `s`
// carries the progress between calls. Strokes point into the caller's `entries`, so that vector
// must outlive the result.
std::vector<PhaseStroke> strokes(const std::vector<PhaseEntry>& entries, float k, bool target,
                                 std::size_t storey = 0) {
  PhaseStrokeState s{{{0, 0, 100, 100}, {0, 0, 10, 10}, k}, entries, storey, target};
  std::vector<PhaseStroke> out;
  while (auto st = next_phase_stroke(s)) out.push_back(*st);
  return out;
}

TEST(PhaseStrokes, WallWidthFollowsTheScaleWithinItsLimits) {
  const std::vector<PhaseEntry> wall{{{0, 0}, {4, 0}, 0.2, Kind::wall, "neu", 0, false, true}};
  struct Case {
    // The wall is 0.2 thick: at scale 50 that gives 10, at scale 5 it gives 1 and is raised to 2,
    // and at 500 it gives 100 and is cut to 40.
    float k, width;
  } cases[] = {{50, 10}, {5, 2}, {500, 40}};
  for (const Case& c : cases) {
    auto out = strokes(wall, c.k, true);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].width, c.width) << c.k;
  }
  // The box centre (5, 5) lands on the target centre (50, 50).
  auto out = strokes(wall, 10, true);
  // At scale 10, x = 0 lands on 50 + (0 - 5) × 10 = 0 and x = 4 on 40.
  EXPECT_FLOAT_EQ(out[0].x0, 0);
  EXPECT_FLOAT_EQ(out[0].y0, 0);
  EXPECT_FLOAT_EQ(out[0].x1, 40);
  // The 9 by 4 box is fitted as 10 by 5, leaving a margin. The smaller ratio wins, 105.6 against
  // 134, so the sketch fits both ways.
  EXPECT_EQ(sketch_transform({32, 70, 1088, 740}, {0, 0, 9, 4}).k, std::min(670.0f / 5, 1056.0f / 10));
}

TEST(PhaseStrokes, SidesStoreysAndDots) {
  const std::vector<PhaseEntry> entries{
      {{0, 0}, {1, 0}, 0.2, Kind::line, "bleibt", 0, false, false},
      {{0, 0}, {1, 0}, 0.2, Kind::line, "entfernt", 0, true, false},
      {{0, 0}, {1, 0}, 0.2, Kind::line, "neu", 1, false, true},
      {{2, 2}, {7, 7}, 0, Kind::light, "neu", 0, false, true},
  };
  // The existing side leaves out what is new, the target side what is removed. The entry on storey
  // 1 is missing from both, as the helper asks for storey 0.
  auto existing = strokes(entries, 10, false);
  ASSERT_EQ(existing.size(), 2u);
  EXPECT_EQ(existing[0].entry, &entries[0]);
  EXPECT_EQ(existing[1].entry, &entries[1]);
  EXPECT_FLOAT_EQ(existing[1].width, 3);  // thin
  auto target = strokes(entries, 10, true);
  ASSERT_EQ(target.size(), 2u);
  EXPECT_EQ(target[0].entry, &entries[0]);  // what stays is drawn in the target too
  EXPECT_EQ(target[1].entry, &entries[3]);
  // A light becomes a dot: both ends coincide although the entry runs from (2, 2) to (7, 7), and
  // the width is 6 despite a thickness of 0.
  EXPECT_EQ(target[1].x0, target[1].x1);
  EXPECT_EQ(target[1].y0, target[1].y1);
  EXPECT_FLOAT_EQ(target[1].width, 6);
  EXPECT_EQ(strokes(entries, 10, true, 1).size(), 1u);
}

}  // namespace
