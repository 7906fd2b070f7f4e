// The layer blocks of a build-up cut and the language halves of layer names.
#include "ortval-study/src/ui_pages/layer_profile.hpp"
#include "ortval-study/src/ui_style/widgets.hpp"

#include <gtest/gtest.h>

namespace studie::ui {
namespace {

// The stack is 150 mm thick over a span of 300, so one millimetre takes 2 units: the right edges
// fall at 100 + 30 = 130, 130 + 240 = 370 and 370 + 30 = 400.
TEST(LayerProfile, BlocksAsWideAsTheirShareAndNamesByLanguage) {
  records::Fabric f;
  f.layers.resize(3);
  f.layers[0].mm = 15;
  f.layers[1].mm = 120;
  f.layers[2].mm = 15;
  const auto edges = layer_edges(f, 100, 400);
  ASSERT_EQ(edges.size(), 3u);
  EXPECT_FLOAT_EQ(edges[0], 130);
  EXPECT_FLOAT_EQ(edges[1], 370);
  EXPECT_FLOAT_EQ(edges[2], 400);
  f.layers[1].mm = 0;
  f.layers[0].mm = f.layers[2].mm = 0;
  for (float e : layer_edges(f, 100, 400)) EXPECT_FLOAT_EQ(e, 100);  // no thickness: no width, no division by zero

  // The halves part at the slash and come back without the spaces around it; a name without a
  // slash serves both languages.
  EXPECT_EQ(pick_language("Ziegel / Laterizio", false), "Ziegel");
  EXPECT_EQ(pick_language("Ziegel / Laterizio", true), "Laterizio");
  EXPECT_EQ(pick_language("Lehmputz", true), "Lehmputz");
}

}  // namespace
}  // namespace studie::ui

#include "ortval-study/src/ui_pages/layer_page.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::ui {
namespace {

TEST(LayerPage, LayerRowsAndZoneUsageByTheZonesOwnProfile) {
  records::Case c = testing::box_case("A");
  const auto rows = layer_table_rows(c.fabric, true);
  ASSERT_EQ(rows.size(), 2u);
  // The flag true picks the Italian half of the layer name, and the figures are finished texts
  // with a decimal comma.
  EXPECT_EQ(rows[0], (TableRow{" 1   Laterizio", "300,0", "0,9608", "0,312", "19,4"}));
  EXPECT_EQ(rows[1][0], " 2   Silicato di calcio");

  // The copy differs from the first zone only in id and name, so the id decides whose usage a row
  // shows.
  c.model.zones.push_back(c.model.zones[0]);
  c.model.zones[1].id = "zone/1";
  c.model.zones[1].name = "0.02 · Bad";
  c.usage.start_hour = 7;
  c.usage.end_hour = 18;
  c.usage.air_change = 0.5;
  // Copied after the hours and the air change are set, so only the heating temperature differs.
  records::Usage bath = c.usage;
  bath.heat = 24;
  c.per_zone["zone/1"] = bath;
  const auto usage = zone_usage_rows(c.model.zones, c);
  ASSERT_EQ(usage.size(), 2u);
  EXPECT_EQ(usage[0], (TableRow{"0.01 · Raum", "7–18 h", "20,0 °C", "26,0 °C", "0,50 1/h"}));
  EXPECT_EQ(usage[1][2], "24,0 °C");
}

}  // namespace
}  // namespace studie::ui
