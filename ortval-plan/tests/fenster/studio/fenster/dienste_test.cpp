// The cost rate table check, the wall labels and the segment lengthened at both ends.
#include "ortval-plan/src/fenster/studio/dienste.hpp"

#include <gtest/gtest.h>

namespace ortval::studio {
namespace {

TEST(CostRates, LimitsOfTheTable) {
  std::map<std::string, raeume::kosten::Rate> rates;
  EXPECT_FALSE(check_cost_rates(rates));
  const raeume::kosten::Rate plain = raeume::kosten::default_rate();
  for (std::size_t i = 0; i < max_cost_positions; ++i) rates.emplace("layer/" + std::to_string(i), plain);
  EXPECT_FALSE(check_cost_rates(rates));
  rates.emplace("layer/x", plain);
  EXPECT_EQ(check_cost_rates(rates), "Zu viele Preispositionen.");

  const std::pair<std::string, const char*> keys[] = {{"", "Ungültige Preisposition."},
                                                      {std::string(501, 'k'), "Ungültige Preisposition."}};
  for (const auto& [key, message] : keys) EXPECT_EQ(check_cost_rates({{key, plain}}), message);
  EXPECT_FALSE(check_cost_rates({{std::string(500, 'k'), plain}}));
  // A rate the rate check refuses gives its message.
  raeume::kosten::Rate bad = plain;
  bad.unit = -1;
  bad.currency = "euro";
  const auto own = raeume::kosten::check_cost_rate(bad);
  ASSERT_FALSE(own);
  EXPECT_EQ(check_cost_rates({{"open/1", bad}}), own.error().text);
}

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
  const auto [c, d] = extend_segment_both_ends({1, 1}, {1, 1});
  EXPECT_DOUBLE_EQ(c.x, 1);
  EXPECT_DOUBLE_EQ(d.y, 1);
}

}  // namespace
}  // namespace ortval::studio
