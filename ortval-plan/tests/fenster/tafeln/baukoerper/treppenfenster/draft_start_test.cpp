// Where a landing-stair draft starts: the 0.5 m bound of the target slab, the later of two equal slabs,
// a fresh start that ignores drafts and slabs, and the new slabs right of every wall and body.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/tafeln/baukoerper/treppenfenster/draft_start.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::baukoerper;

// Builds a 6 × 6 m slab starting at x. The level is cleared so that z stands as the slab's own
// height and does not depend on a storey.
Body free_slab(const projekt::Book& model, double z, double x, const char* label) {
  Body b = new_body(BodyKind::slab, {{x, 0}, {x + 6, 0}, {x + 6, 6}, {x, 6}}, model);
  b.level.reset();
  b.z = z;
  b.label = label;
  return b;
}

TEST(LandingStairDraft, TargetSlabAboveHalfAMetreTheLaterOnATie) {
  const projekt::Book none;
  struct Case {
    std::vector<double> tops;
    int target;  // index of the slab taken, -1: two new slabs
  };
  // The bound is exclusive: 0.5 is refused, 0.51 taken. Otherwise the highest slab wins whatever
  // its place in the list, as 3.2 before 2.9 shows, and of two at 3.0 the later one.
  for (const Case& c :
       {Case{{0.5}, -1}, Case{{0.51}, 0}, Case{{3.0, 3.0}, 1}, Case{{3.2, 2.9}, 0}, Case{{-4.0, 0.2}, -1}}) {
    Volumes v;
    // Steps of 10 m keep the 6 m wide slabs apart.
    for (std::size_t i = 0; i < c.tops.size(); ++i)
      v.bodies.push_back(free_slab(none, c.tops[i], 10.0 * i, "P"));
    const std::size_t before = v.bodies.size();
    const TurnWindow w = start_landing_stair_draft(v, {}, none, false);
    EXPECT_FALSE(w.stored);
    // A draft starts with nothing edited, so both copies have to be equal.
    EXPECT_EQ(w.opened, w.edited);
    if (c.target < 0) {
      EXPECT_TRUE(w.example) << c.tops.front();
      ASSERT_EQ(v.bodies.size(), before + 2);
      EXPECT_EQ(w.edited.host, v.bodies.back().id);
    } else {
      EXPECT_FALSE(w.example) << c.tops.front();
      EXPECT_EQ(v.bodies.size(), before);
      EXPECT_EQ(w.edited.host, v.bodies[c.target].id);
    }
  }
}

TEST(LandingStairDraft, FreshStartAlwaysAddsTwoSlabs) {
  const projekt::Book none;
  Volumes v;
  v.bodies.push_back(free_slab(none, 3.0, 0, "OG"));
  auto placed = place_turn(v, new_turn(v.bodies[0]));
  ASSERT_TRUE(placed);
  // Without the flag the stored draft opens unchanged.
  Volumes kept = *placed;
  // The start may append to the volumes it is given, so it works on a copy; equality with the
  // original proves that nothing was added.
  const TurnWindow stored = start_landing_stair_draft(kept, {}, none, false);
  ASSERT_TRUE(stored.stored);
  EXPECT_EQ(kept, *placed);

  // The slab at 3.0 would qualify as a target and a stair is stored, yet the flag makes the start
  // pass over both.
  Volumes fresh = *placed;
  const TurnWindow w = start_landing_stair_draft(fresh, {}, none, true);
  ASSERT_EQ(fresh.bodies.size(), placed->bodies.size() + 2);
  EXPECT_TRUE(w.example);
  EXPECT_FALSE(w.stored);
  // The new slabs are appended in the order entry, exit, and these indices rely on it.
  const Body& entry = fresh.bodies[fresh.bodies.size() - 2];
  const Body& exit = fresh.bodies.back();
  EXPECT_EQ(w.edited.host, exit.id);
  EXPECT_EQ(w.edited.base, entry.id);
  EXPECT_EQ(entry.ring.front().x, 6.0) << "right of the slab already drawn";
  EXPECT_EQ(exit.z, 3.12) << "no house: the exit slab above the project zero";
}

TEST(LandingStairDraft, RightmostDrawingX) {
  const projekt::Book none;
  // The first wall runs from right to left, so its start has to count as well as its end; the
  // second has a NaN coordinate that must not spoil the maximum.
  gebaeude::Items items{fixtures::wall(1, {12.3, 0}, {2, 4}), fixtures::wall(2, {std::nan(""), 0}, {1, 1})};
  gebaeude::Item door = fixtures::wall(3, {40, 0}, {41, 0});
  door.kind = gebaeude::Kind::door;
  items.push_back(door);
  EXPECT_EQ(rightmost_drawing_x(items, {}, 0.0), 12.3) << "only walls count";
  EXPECT_EQ(rightmost_drawing_x({}, {}, 0.0), 0.0);
  EXPECT_EQ(rightmost_drawing_x({}, {}, 7.0), 7.0) << "never below the start value";
  Body far = free_slab(none, 0, 20, "fern");
  // The NaN corner is skipped while the slab's other corners still count, up to 20 + 6 = 26.
  far.ring.push_back({std::nan(""), 0});
  EXPECT_EQ(rightmost_drawing_x(items, {far}, 0.0), 26.0);

  Volumes v;
  start_landing_stair_draft(v, items, none, true);
  ASSERT_EQ(v.bodies.size(), 2u);
  EXPECT_EQ(v.bodies[0].ring[0].x, 12.3);
  // The entry slab is 5.8 m wide: 12.3 + 5.8 = 18.1, compared with a tolerance because the sum is
  // rounded.
  EXPECT_NEAR(v.bodies[0].ring[1].x, 18.1, 1e-12);
}

}  // namespace
