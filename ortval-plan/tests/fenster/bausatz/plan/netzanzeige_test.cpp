// The services networks over the floor plan: which group routes each display switch brings in, and that
// they land in their kind's colour at the plan's scale.
#include "ortval-plan/src/fenster/bausatz/plan/netzanzeige.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/tests/fenster/studio/feld/painter.hpp"

namespace ortval::plan {
namespace {

using gebaeude::Kind;
using gebaeude::Pt;
using technik::Node;

gebaeude::Item point_item(std::uint32_t id, Kind kind, Pt at) {
  gebaeude::Item it;
  it.id = id;
  it.kind = kind;
  it.a = at;
  it.b = at;
  return it;
}

// Two lights in circuit E-01, one light alone in E-02, two air outlets in L-01 (5 before 4).
struct Storey {
  std::vector<gebaeude::Item> items = {point_item(1, Kind::light, {0, 0}),
                                       point_item(2, Kind::light, {4, 0}),
                                       point_item(3, Kind::light, {4, 3}),
                                       point_item(4, Kind::air, {1, 1}),
                                       point_item(5, Kind::air, {2, 2})};
  std::vector<Node> nodes = {
      {1, false, 1, 18}, {2, false, 1, 18}, {3, false, 2, 18}, {5, true, 1, 30}, {4, true, 1, 30}};
};

TEST(PlanNetworks, EachSwitchBringsInItsOwnKindCircuitsFirst) {
  const Storey s;
  const PlanNetworkRoute circuit{false, {{0, 0}, {4, 0}}};
  const PlanNetworkRoute air_system{true, {{2, 2}, {1, 2}, {1, 1}}};  // across: along X first, then Y
  struct Row {
    const char* name;
    PlanNetworkDisplay shown;
    std::vector<PlanNetworkRoute> expected;
  };
  const Row rows[] = {{"nothing", {}, {}},
                      {"electric", {.electric = true}, {circuit}},
                      {"air", {.air = true}, {air_system}},
                      {"both", {.electric = true, .air = true}, {circuit, air_system}}};
  for (const Row& row : rows)
    EXPECT_EQ(plan_network_routes(s.nodes, s.items, row.shown), row.expected) << row.name;
}

TEST(PlanNetworks, RoutesArePaintedInTheKindColourAtThePlanScale) {
  const Storey s;
  fixtures::Painter p;
  paint_plan_networks(
      p.get(), plan_network_routes(s.nodes, s.items, {.electric = true, .air = true}), 100, 50, 20);
  const auto teal = p.box(accent_teal);
  EXPECT_NEAR(teal.min_x, 100 - 4.5f - 1, 1.5f);  // the ring around the first light at (100, 50)
  EXPECT_NEAR(teal.max_x, 180 + 4.5f + 1, 1.5f);  // and around the second at (180, 50)
  const auto brown = p.box(rgba(175, 91, 24));
  EXPECT_NEAR(brown.min_y, 70 - 4.5f - 1, 1.5f);
  EXPECT_NEAR(brown.max_y, 90 + 4.5f + 1, 1.5f);
  fixtures::Painter none;
  paint_plan_networks(none.get(), plan_network_routes(s.nodes, s.items, {.air = true}), 100, 50, 0);
  EXPECT_EQ(none->VtxBuffer.Size, 0);
}

}  // namespace
}  // namespace ortval::plan
