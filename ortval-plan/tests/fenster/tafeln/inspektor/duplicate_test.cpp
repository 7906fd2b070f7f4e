// Duplicating an item from the inspector: a shifted copy, and an opening copied into the free gap of its
// wall nearest to it, or refused without its wall or without room.
#include "ortval-plan/src/fenster/tafeln/inspektor/duplicate.hpp"

#include <gtest/gtest.h>

namespace ortval::inspektor {
namespace {

using gebaeude::Item;
using gebaeude::Kind;

const Item wall{.a = {0, 0}, .b = {5, 0}, .thick = 0.3, .height = 2.5, .id = 1, .kind = Kind::wall};
Item window(std::uint32_t id, double from, double to) {
  return Item{.a = {from, 0},
              .b = {to, 0},
              .thick = 0.3,
              .height = 1.2,
              .sill = 0.9,
              .id = id,
              .host = 1,
              .kind = Kind::window};
}

TEST(DuplicateItem, ShiftedCopiesKeepTheirFields) {
  const Item line{.a = {1, 1}, .b = {2, 3}, .id = 4, .kind = Kind::line};
  auto copy = duplicate_item({line}, line);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->id, 0u);
  EXPECT_EQ(copy->a, (gebaeude::Pt{1.5, 1.5}));
  EXPECT_EQ(copy->b, (gebaeude::Pt{2.5, 3.5}));
  const Item light{.a = {1, 1}, .b = {7, 7}, .id = 5, .kind = Kind::light};
  EXPECT_EQ(duplicate_item({light}, light)->b, (gebaeude::Pt{1.5, 1.5}));
}

TEST(DuplicateItem, OpeningsTakeTheNearestFreeGap) {
  // The only opening from 2 to 3 m: both gaps give a centre 1.2 m away, the earlier wins.
  const Item w = window(2, 2, 3);
  auto copy = duplicate_item({wall, w}, w);
  ASSERT_TRUE(copy) << copy.error().text;
  EXPECT_NEAR(copy->a.x, 0.8, 1e-12);
  EXPECT_NEAR(copy->b.x, 1.8, 1e-12);
  EXPECT_EQ(copy->host, 1u);
  EXPECT_EQ(copy->sill, 0.9);
  // Against the wall's direction the copy runs against it too.
  const Item back = window(2, 3, 2);
  copy = duplicate_item({wall, back}, back);
  ASSERT_TRUE(copy);
  EXPECT_GT(copy->a.x, copy->b.x);

  const Item wide = window(2, 0.5, 4.5);
  EXPECT_EQ(duplicate_item({wall, wide}, wide).error().text,
            "Auf dieser Wand ist kein Platz für eine weitere Öffnung.");
  EXPECT_EQ(duplicate_item({w}, w).error().text, "Die Bezugswand fehlt.");
}

}  // namespace
}  // namespace ortval::inspektor
