// The detail order snapshot: the basis without its level, the looked-up values twice, the stored records,
// the storey context, and an extract that keeps only the wall's group.
#include "ortval-plan/src/modell/detail/belege/order.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::gebaeude {
namespace {

TEST(DetailOrder, SnapshotOfAWindowJunction) {
  auto f = fixtures::house_of(2);
  f.working.push_back(fixtures::window(5, {3, 0}, {4.2, 0}, 1));
  // Window 6 and the records of wall 3 are there to be left out: the extract of an order for
  // window 5 must not contain them.
  f.working.push_back(fixtures::window(6, {1, 10}, {2, 10}, 3));  // another wall's window
  detail::Spec wall_record;
  wall_record.core = 175;
  wall_record.insulation = 40;
  wall_record.inside = 15;
  wall_record.outside = 10;
  detail::Spec window_record = wall_record;
  window_record.frame = 70;
  f.model.walls[1] = wall_record;
  f.model.walls[3] = wall_record;
  f.model.windows[5] = window_record;
  f.model.windows[6] = window_record;
  // Tokens for both windows and for a storey, so the extract has something to drop: of these only
  // the wall and the ordered window may remain.
  f.model.identities = {{"item/1", "k1"}, {"item/5", "k5"}, {"item/6", "k6"}, {"storey/0", "storey/1"}};

  auto basis = wall_figures(f.working, 5);
  ASSERT_TRUE(basis);
  // A level other than zero, so that the reset in the order can be seen at all.
  basis->ff = 12.5f;
  const DetailOrder order = new_detail_order(f.model, *basis);
  EXPECT_EQ(order.basis.ff, 0.0f);
  EXPECT_EQ(order.basis.id, 5u);
  // For a window the wall's record comes first and the window's own record second. They differ in
  // the frame, so a swap would show.
  EXPECT_EQ(order.detail, wall_record);
  EXPECT_EQ(order.further, window_record);
  detail::Basis level = *basis;
  level.ff = 0.0f;
  // The values are looked up with the level already zeroed, so the expected side needs the same
  // reset. The start values begin as an equal second set.
  EXPECT_EQ(order.values, detail::lookup_detail_record(f.model, level));
  EXPECT_EQ(order.start, order.values);
  ASSERT_TRUE(order.floor);
  EXPECT_EQ(order.floor->index, 0u);
  EXPECT_DOUBLE_EQ(order.floor->slab, 0.22);
  EXPECT_EQ(order.texts, (std::array<std::string, 4>{}));
  EXPECT_FALSE(order.variant);
  EXPECT_EQ(order.counters, (std::array<std::uint32_t, 2>{0, 0}));

  EXPECT_EQ(order.extract.identities, (identitaet::Identities{{"item/1", "k1"}, {"item/5", "k5"}}));
  EXPECT_EQ(order.extract.walls.size(), 1u);
  EXPECT_TRUE(order.extract.walls.contains(1));
  EXPECT_EQ(order.extract.windows.size(), 1u);
  EXPECT_TRUE(order.extract.windows.contains(5));
  // The house is left out of the extract, so what the order needs of the storey has to come from
  // order.floor.
  EXPECT_FALSE(order.extract.house);
  EXPECT_TRUE(order.extract.volumes.bodies.empty());
}

TEST(DetailOrder, AWallWithoutRecordOrHouse) {
  projekt::Book model;
  const Items items = fixtures::four_walls(1);
  const auto basis = wall_figures(items, 2);
  ASSERT_TRUE(basis);
  const DetailOrder order = new_detail_order(model, *basis);
  EXPECT_FALSE(order.detail);
  EXPECT_FALSE(order.further);
  EXPECT_FALSE(order.floor);
  // Even without stored records the lookup fills the values. Only the record fields and the storey
  // context stay empty.
  EXPECT_EQ(order.values, detail::lookup_detail_record(model, order.basis));
  EXPECT_TRUE(order.extract.identities.empty());
  EXPECT_TRUE(order.extract.walls.empty());
}

}  // namespace
}  // namespace ortval::gebaeude
