// The wall labels and the segment lengthened at both ends.
#include "ortval-plan/src/fenster/studio/dienste.hpp"

#include <gtest/gtest.h>

namespace ortval::studio {
namespace {

// The second argument is the wall's id: equal ids name the wall itself, differing ids a window in
// it.
TEST(Labels, WallOrWindowAndWallTag) {
  EXPECT_EQ(element_label(7, 7), "Wand 7");
  EXPECT_EQ(element_label(12, 7), "Fenster 12");
  EXPECT_EQ(wall_tag_label(3), "W-3");
  EXPECT_EQ(wall_tag_label(-4), "W--4");
}

TEST(Segments, LengthenedByTwoMetresAtEachEnd) {
  const auto [a, b] = extend_segment_both_ends({0, 0}, {10, 0});
  EXPECT_DOUBLE_EQ(a.x, -2);
  EXPECT_DOUBLE_EQ(b.x, 12);
  EXPECT_DOUBLE_EQ(a.y, 0);
  // Both ends coincide, so there is no direction to extend in; the points must come back
  // unchanged, not as NaN from a zero length.
  const auto [c, d] = extend_segment_both_ends({1, 1}, {1, 1});
  EXPECT_DOUBLE_EQ(c.x, 1);
  EXPECT_DOUBLE_EQ(d.y, 1);
}

}  // namespace
}  // namespace ortval::studio
