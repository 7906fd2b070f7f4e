// A source's placement on the placement page: placed points, residuals and the default of an empty slot;
// the presets of the exchange test form.
#include "ortval-plan/src/daten/referenzen/lage.hpp"

#include <gtest/gtest.h>

namespace {
using namespace ortval::referenzen;

TEST(SourcePlacement, PointsResidualsAndPresets) {
  Alignment a = reset_alignment();
  a.north_deg = 90;
  a.origin = {100, 200, 5};
  a.local[1] = {10, 0, 0};
  a.project[1] = {100, 210.004, 5};
  a.local[2] = {0, 0, 3};
  a.project[2] = {100, 200, 8};
  Point p2 = place_point(a, a.local[1]);
  EXPECT_NEAR(p2[0], 100, 1e-9);
  EXPECT_NEAR(p2[1], 210, 1e-9);
  EXPECT_EQ(p2[2], 5);
  EXPECT_NEAR(placement_residual(a, 1), 0.004, 1e-9);
  EXPECT_NEAR(placement_residual(a, 2), 0, 1e-9);
  auto t = place_triangle(a, {a.local[0], a.local[1], a.local[2]});
  EXPECT_EQ(t[1], p2);

  References r = default_references();
  EXPECT_EQ(source_alignment(r, 1), reset_alignment());
  r.sources[0] = Source{"A.ifc", std::string(64, 'a'), "m", a};
  EXPECT_EQ(source_alignment(r, 0), a);

  auto walls = preset_exchange_rules(true);
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_EQ(walls[0].class_, "IFCWALL");
  EXPECT_TRUE(walls[0].required);
  EXPECT_EQ(walls[0].needs.size(), 5u);
  for (const auto& n : walls[0].needs) EXPECT_FALSE(n.value);
  EXPECT_EQ(preset_exchange_rules(false), std::vector<Rule>{window_list_rule()});
}

}  // namespace
