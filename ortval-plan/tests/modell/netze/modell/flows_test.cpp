// Strand flow table: flows per segment checked against hand sums, blocked strands with the message of
// their first problem, and the media left out of the table.
#include <gtest/gtest.h>

#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/modell/netze/modell/flows.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval::netze;
using ortval::fixtures::house_of;

struct Add {
  Medium s;
  std::uint16_t group;
  PointRole role;
  double x, y;
  std::optional<double> load;
  double factor = 1.0;
};
void add(ortval::fixtures::HouseFixture& f, const std::vector<Add>& points,
         const std::vector<std::pair<std::uint32_t, std::uint32_t>>& links) {
  for (const Add& p : points) {
    const auto id = push_network_node(f.model.network, p.s, p.group, p.role, 0, f.model, p.x, p.y, 2.5);
    f.model.network.points.at(id).load = p.load;
    f.model.network.points.at(id).factor = p.factor;
  }
  for (auto [a, b] : links) ASSERT_TRUE(connect_network_points(f.model.network, a, b, f.model));
}

TEST(StrandFlows, SupplyStrandWithHandSums) {
  auto f = house_of(1);
  add(f,
      {{Medium::supply, 1, PointRole::source, 1, 1, {}},
       {Medium::supply, 1, PointRole::junction, 5, 1, {}},
       {Medium::supply, 1, PointRole::terminal, 5, 4, 35.0, 1.0},
       {Medium::supply, 1, PointRole::terminal, 8, 1, 40.0, 0.5}},
      {{1, 2}, {2, 3}, {2, 4}});
  const auto table = compute_strand_flows(f.working, f.model);
  ASSERT_EQ(table.size(), 1u);
  const auto& rows = std::get<std::vector<SegmentFlow>>(table.at("Zuluft 01"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (SegmentFlow{5, 1, 2, {250, 150}, 4.0, 75, 35 + 20, "m³/h", true}));
  EXPECT_EQ(rows[1].projected, 35.0);
  EXPECT_EQ(rows[2].projected, 20.0);
  EXPECT_EQ(rows[2].sum, 40.0);
}

struct Blocked {
  const char* name;
  std::vector<Add> points;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> links;
  std::map<std::string, std::string> messages;
};

TEST(StrandFlows, BlockedStrandsNameTheirFirstProblem) {
  const Blocked cases[] = {
      {"outlet_outside_every_room",
       {{Medium::supply, 1, PointRole::source, 1, 1, {}},
        {Medium::supply, 1, PointRole::terminal, 12, 1, 30.0}},
       {{1, 2}},
       {{"Zuluft 01", "Punkt 2 · Raumbezug offen."}}},
      {"later_point_wins",
       {{Medium::water, 12, PointRole::source, 1, 1, {}},
        {Medium::water, 12, PointRole::tap, 3, 1, {}},
        {Medium::water, 12, PointRole::tap, 5, 1, {}}},
       {{1, 2}, {1, 3}},
       {{"Trinkwasser 12", "Punkt 3 · Anschlusswert fehlt."}}},
      {"factor_zero",
       {{Medium::extract, 2, PointRole::source, 1, 1, {}},
        {Medium::extract, 2, PointRole::junction, 4, 1, {}},
        {Medium::extract, 2, PointRole::terminal, 4, 4, 30.0, 0.0},
        {Medium::extract, 2, PointRole::terminal, 7, 1, 30.0, 0.0}},
       {{1, 2}, {2, 3}, {2, 4}},
       {{"Abluft 02", "Strecke 5 · Volumenstrom fehlt."}}},
      {"electric_and_waste_water_left_out",
       {{Medium::power, 1, PointRole::source, 1, 1, {}},
        {Medium::power, 1, PointRole::socket, 3, 1, 100.0},
        {Medium::drain, 1, PointRole::source, 1, 5, {}}},
       {{1, 2}},
       {}},
  };
  for (const Blocked& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = house_of(1);
    add(f, c.points, c.links);
    std::map<std::string, std::string> got;
    for (const auto& [key, flow] : compute_strand_flows(f.working, f.model))
      got[key] = std::holds_alternative<std::string>(flow) ? std::get<std::string>(flow) : "list";
    EXPECT_EQ(got, c.messages);
  }
}

TEST(StrandFlows, HeatingFlowAndReturnAreSeparateStrands) {
  auto f = house_of(1);
  add(f,
      {{Medium::heat, 2, PointRole::source, 1, 1, {}},
       {Medium::heat, 2, PointRole::end, 4, 1, 800.0},
       {Medium::return_, 2, PointRole::source, 1, 1.2, {}},
       {Medium::return_, 2, PointRole::end, 4.2, 1, 800.0}},
      {{1, 2}, {3, 4}});
  const auto table = compute_strand_flows(f.working, f.model);
  ASSERT_EQ(table.size(), 2u);
  const auto& ret = std::get<std::vector<SegmentFlow>>(table.at("Heizung RL 02"));
  ASSERT_EQ(ret.size(), 1u);
  EXPECT_EQ(ret[0].from, 3u);
  EXPECT_EQ(ret[0].to, 4u);
  EXPECT_EQ(ret[0].projected, 800.0);
  EXPECT_EQ(ret[0].unit, "l/h");
  EXPECT_TRUE(std::holds_alternative<std::vector<SegmentFlow>>(table.at("Heizung VL 02")));
}

}  // namespace
