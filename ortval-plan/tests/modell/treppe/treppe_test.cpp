// Covered treads fitted to a free height, net slab concrete around a stair opening, and the storey snapshot
// of a stair design against later changes of the model.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/treppe/context.hpp"
#include "ortval-plan/src/modell/treppe/figures.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using fixtures::message;
using gebaeude::House;
using stufen::Stair;

// Clear height 2.5 and a 0.2 + 0.1 upper plate: storey height 2.8.
House storeys(std::size_t n) {
  House h;
  h.levels.resize(n);
  for (auto& f : h.levels) {
    f.clear = 2.5;
    f.plate = {{{-5, -5}, {10, -5}, {10, 5}, {-5, 5}}, 0.2, 0.1, 0.015, 0.06};
  }
  h.roof = {{{-5, -5}, {10, -5}, {10, 5}, {-5, 5}}, 0.2, 0, 0, 0};
  return h;
}

TEST(FitCoveredSteps, TargetsOfTheFigures) {
  struct Case {
    std::size_t rises;
    double target;
    const char* outcome;
    long long k;
    std::uint64_t covered;
  };
  const Case cases[] = {
      {16, 2.1, "ok", 2, 2},  // r = 0.175: floor(0.4 / 0.175)
      {16, 2.5, "ok", 0, 0},  // exactly the clear height, kept by the 1e-9
      {16, 2.6, "Der Zielwert ist größer als die lichte Höhe der unteren Ebene.", 0, 7},
      {16, 0.99, "Höhenziel im Zeichenbereich 1,00 bis 4,50 m angeben.", 0, 7},
      {16, 4.51, "Höhenziel im Zeichenbereich 1,00 bis 4,50 m angeben.", 0, 7},
      {16, std::nan(""), "Höhenziel im Zeichenbereich 1,00 bis 4,50 m angeben.", 0, 7},
      {3, 1.0, "ok", 1, 1},  // uncapped 1, capped at rises − 2
  };
  House h = storeys(2);
  for (const Case& c : cases) {
    Stair s{0, {0, 0}, {3, 0}, 1.0, c.rises, 7, 0.05};
    auto r = treppe::fit_covered_steps(s, h, c.target);
    EXPECT_EQ(message(r), c.outcome) << c.target;
    if (r) {
      EXPECT_EQ(*r, c.k) << c.target;
    }
    EXPECT_EQ(s.covered, c.covered) << c.target;
    if (r) {
      EXPECT_GE(bezug::stair_free_height(s, h) + 1e-9, c.target);
    }
  }
  // The top storey has no storey to arrive on.
  Stair top{1, {0, 0}, {3, 0}, 1.0, 16, 3, 0.05};
  EXPECT_EQ(message(treppe::fit_covered_steps(top, h, 2.1)),
            "Höhenziel im Zeichenbereich 1,00 bis 4,50 m angeben.");
  EXPECT_EQ(top.covered, 3u);
}

// New risers with the covered treads fitted to the headroom; a refused headroom leaves the stair alone.
TEST(RecomputeStair, RisersThenCoveredTreads) {
  House h = storeys(2);
  const Stair s{0, {0, 0}, {3, 0}, 1.0, 18, 7, 0.05};
  auto r = treppe::recompute_stair(s, h, 16, 2.1);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->rises, 16u);
  EXPECT_EQ(r->covered, 2u);
  EXPECT_EQ(r->end, s.end);
  EXPECT_EQ(message(treppe::recompute_stair(s, h, 16, 2.6)),
            "Der Zielwert ist größer als die lichte Höhe der unteren Ebene.");
  EXPECT_EQ(s.rises, 18u);
  EXPECT_EQ(s.covered, 7u);
}

// Slab concrete goes by the slab thickness, the storey's net volume by its clear height; both lose the
// opening only on the storey the run arrives on.
TEST(StoreyFigures, OpeningOnlyAboveTheRun) {
  House h = storeys(3);
  h.levels[1].clear = 3.0;
  h.stairs = {Stair{0, {0, 0}, {3, 0}, 1.0, 16, 0, 0.0}};  // opening 3 × 1 in the slab of storey 1
  struct Case {
    std::size_t lower, storey;
    double concrete, volume;
  };
  const Case cases[] = {
      {0, 0, 150 * 0.2, 150 * 2.5},
      {0, 1, 150 * 0.2 - 3 * 0.2, 150 * 3.0 - 3 * 3.0},
      {0, 2, 150 * 0.2, 150 * 2.5},
      // Storey 0 never loses an opening, not even one of a stair that names it as its upper storey.
      {1, 0, 150 * 0.2, 150 * 2.5},
      {1, 2, 150 * 0.2 - 3 * 0.2, 150 * 2.5 - 3 * 2.5},
      {1, 3, 0, 0},  // past the storeys
  };
  for (const Case& c : cases) {
    h.stairs[0].lower = c.lower;
    EXPECT_DOUBLE_EQ(treppe::slab_net_concrete(h, c.storey), c.concrete) << c.lower << " " << c.storey;
    EXPECT_DOUBLE_EQ(treppe::storey_net_volume(h, c.storey), c.volume) << c.lower << " " << c.storey;
  }
}

TEST(StairContext, ChangesThatMatter) {
  auto f = fixtures::house_of(3, 0);
  House& h = *f.model.house;
  h.stairs = {Stair{0, {2, 2}, {5, 2}, 1.0, 16, 2, 0.05}};
  const treppe::StairContext ref = treppe::capture_stair_context(h, f.working, 0);
  ASSERT_TRUE(ref.stair);
  EXPECT_EQ(ref.walls.size(), 8u);
  EXPECT_EQ(ref.walls.front().storey, 0u);
  EXPECT_EQ(ref.walls.back().storey, 1u);
  EXPECT_TRUE(treppe::stair_context_unchanged(ref, h, f.working));

  {  // a wall on a third storey is none of the stair's business
    House other = h;
    auto items = other.levels[2].plan->items;
    items[0].thick += 0.1;
    gebaeude::store_plan(other.levels[2], items);
    EXPECT_TRUE(treppe::stair_context_unchanged(ref, other, f.working));
  }
  {  // a wall of the upper storey
    House other = h;
    auto items = other.levels[1].plan->items;
    items[1].b.x += 0.01;
    gebaeude::store_plan(other.levels[1], items);
    EXPECT_FALSE(treppe::stair_context_unchanged(ref, other, f.working));
  }
  {  // the active storey's walls come from the working list
    auto working = f.working;
    working[0].height = std::nan("");
    EXPECT_FALSE(treppe::stair_context_unchanged(ref, h, working));
  }
  for (int which = 0; which < 2; ++which) {  // the finish of either plate
    House other = h;
    other.levels[which].plate.finish += 0.01;
    EXPECT_FALSE(treppe::stair_context_unchanged(ref, other, f.working)) << which;
  }
  {  // the stair itself, and the stair gone
    House other = h;
    other.stairs[0].margin = 0.1;
    EXPECT_FALSE(treppe::stair_context_unchanged(ref, other, f.working));
    other.stairs.clear();
    EXPECT_FALSE(treppe::stair_context_unchanged(ref, other, f.working));
  }
  {  // the upper storey removed
    House other = h;
    other.levels.resize(1);
    other.active = 0;
    EXPECT_FALSE(treppe::stair_context_unchanged(ref, other, f.working));
  }
}

}  // namespace
