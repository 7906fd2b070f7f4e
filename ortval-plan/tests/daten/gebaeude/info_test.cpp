// The short item descriptions of the output panels, one row per kind.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/gebaeude/info.hpp"

namespace ortval::gebaeude {
namespace {

// The id is 1 in each item, and back_swing keeps its default. Kinds that sit in no wall can leave
// out host, which is then 0.
Item item(Kind kind, Pt a, Pt b, double thick, double height, double sill, std::uint32_t host = 0) {
  return Item{
      .a = a, .b = b, .thick = thick, .height = height, .sill = sill, .id = 1, .host = host, .kind = kind};
}

TEST(ItemInfoText, OneTextPerKind) {
  Item door = item(Kind::door, {0, 0}, {0.9, 0}, 0.24, 2.1, 0, 2);
  Item back = door;
  // The hinge is at a, so the open leaf is b turned a quarter about a: (0.9, 0) goes to (0, 0.9),
  // and with back_swing to (0, -0.9).
  back.back_swing = true;
  // Numbers show two places, or a third when it is not zero. The light therefore gives 1,234 but
  // 0,00 for 0.0004. Lengths come from a to b, as in the circle from (0, 0) to (3, 4) with radius
  // 5.
  const std::pair<Item, const char*> cases[] = {
      {item(Kind::wall, {0, 0}, {5, 0}, 0.24, 2.5, 0),
       "0,00 / 0,00 bis 5,00 / 0,00 m\n5,00 m lang · 0,24 m stark · 2,50 m hoch"},
      {item(Kind::window, {1, 0}, {2.2, 0}, 0.24, 1.4, 0.9, 3),
       "1,00 / 0,00 bis 2,20 / 0,00 m\nWand 3 · 1,20 × 1,40 m\nBrüstung 0,90 m"},
      {door,
       "0,00 / 0,00 bis 0,90 / 0,00 m\nWand 2 · 0,90 × 2,10 m\nSchwelle 0,00 m\nBand bei A · geöffnet bis "
       "0,00 / 0,90 m"},
      {back,
       "0,00 / 0,00 bis 0,90 / 0,00 m\nWand 2 · 0,90 × 2,10 m\nSchwelle 0,00 m\nBand bei A · geöffnet bis "
       "0,00 / -0,90 m"},
      {item(Kind::light, {1.2345, 0.0004}, {0, 0}, 0, 0, 0), "1,234 / 0,00 m"},
      {item(Kind::circle, {0, 0}, {3, 4}, 0, 0, 0), "0,00 / 0,00 bis 3,00 / 4,00 m\nRadius 5,00 m"},
      {item(Kind::dim, {0, 0}, {0, -1.25}, 0, 0, 0), "0,00 / 0,00 bis 0,00 / -1,25 m\nLänge 1,25 m"},
  };
  for (const auto& [it, text] : cases) EXPECT_EQ(item_info_text(it), text);
}

}  // namespace
}  // namespace ortval::gebaeude
