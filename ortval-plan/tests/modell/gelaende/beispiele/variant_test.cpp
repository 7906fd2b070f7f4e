// Site variants as houses: the variant check's bounds and the storeys, walls and heights of the house.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gelaende/beispiele/variant.hpp"

namespace ortval::gebaeude {
namespace {

// Builds one valid variant that the tests either turn into a house or spoil in a single member.
// variant_house returns the stored levels together with the working list of the active storey, or
// an error text, and the different refusals share one message.
gelaende::Variant variant() {
  return {.name = "Variante A", .p = {5, -3}, .width = 12, .depth = 10, .count = 3, .height = 3.0, .base = 0};
}

TEST(VariantHouse, ThreeStoreysOfFourWalls) {
  auto h = variant_house(variant());
  ASSERT_TRUE(h) << h.error().text;
  ASSERT_EQ(h->house.levels.size(), 3u);
  ASSERT_EQ(h->working.size(), 4u);
  // The walls run round the rectangle from p: 5 + 12 = 17 in x, -3 + 10 = 7 in y, and the last one
  // ends where the first began.
  EXPECT_EQ(h->working[0].a, (Pt{5, -3}));
  EXPECT_EQ(h->working[1].a, (Pt{17, -3}));
  EXPECT_EQ(h->working[2].a, (Pt{17, 7}));
  EXPECT_EQ(h->working[3].b, (Pt{5, -3}));
  for (std::size_t n = 0; n < 3; ++n) {
    const Items& items = *storey_items_of(h->house, h->working, n);
    ASSERT_EQ(items.size(), 4u) << n;
    for (const Item& w : items) {
      // The walls stay 0.33 below the storey height: 3.0 - 0.33 = 2.67.
      EXPECT_NEAR(w.height, 2.67, 1e-12);
      EXPECT_EQ(w.thick, 0.24);
      EXPECT_EQ(w.kind, Kind::wall);
    }
  }
  EXPECT_EQ(h->working[0].id, 1u);
}

TEST(VariantHouse, RefusedVariants) {
  const std::string message =
      "Für jede Variante sind ein Name, die Lage und 1 bis 512 Geschosse erforderlich.";
  // Nine good copies, each broken in one place, so a refusal points to that one rule.
  std::vector<gelaende::Variant> bad(9, variant());
  bad[0].count = 513;
  bad[1].name = "   ";
  bad[2].name = std::string(41, 'x');
  bad[3].width = 0.5;
  bad[4].height = std::nan("");
  bad[5].name = "A\x01";
  bad[6].p.x = 100001;
  bad[7].count = 0;
  bad[8].name = "Ü\xC2\x85";  // U+0085, a control character
  for (std::size_t k = 0; k < bad.size(); ++k) {
    EXPECT_EQ(variant_house(bad[k]).error().text, message) << k;
  }
  gelaende::Variant ok = variant();
  // The letter ä takes two bytes in UTF-8, so a limit counted in bytes would wrongly refuse this
  // name.
  ok.name.assign(39, 'x').append("ä");  // 40 characters, 41 bytes
  ok.count = 1;
  EXPECT_EQ(variant_house(ok)->house.levels.size(), 1u);
}

}  // namespace
}  // namespace ortval::gebaeude
