// Circuits and air systems: assignment rules, routes and sums per group, unique numbers across storeys,
// and the decimal-comma texts.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/technik/groups.hpp"

namespace {
using namespace ortval;
using technik::Bend;
using technik::Node;

// Both ends get the same point, so a fixture has a place but no extent. Designators must follow
// the declaration order of the struct, which is why the order here differs from that of the
// parameters.
gebaeude::Item fixture(std::uint32_t id, gebaeude::Kind kind, gebaeude::Pt p) {
  return {.a = p, .b = p, .id = id, .kind = kind};
}

// The calls build on one another: each step works on the list the previous one left, so they
// cannot be reordered or run singly.
TEST(ServiceGroups, Assignment) {
  std::vector<Node> nodes;
  technik::assign_service_point(nodes, 5, false, 1);
  technik::assign_service_point(nodes, 6, false, 1);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].value, 18);
  // All three values differ from what a new node gets, so a reset by the next call would be
  // noticed.
  nodes[0].value = 24;
  nodes[0].bend = Bend::down;
  nodes[0].via = gebaeude::Pt{1, 1};
  const auto same = nodes;
  // Assigning a point to the group it already has must change nothing, neither its settings nor
  // its place in the list.
  technik::assign_service_point(nodes, 5, false, 1);
  EXPECT_EQ(nodes, same);
  technik::assign_service_point(nodes, 5, false, 2);  // value kept, bend and via reset, now last
  ASSERT_EQ(nodes.size(), 2u);
  // Point 5 was first and now stands behind 6 with the size still 2: changing group moves the node
  // instead of adding a second one. The list order matters because routes run from member to
  // member in that order.
  EXPECT_EQ(
      nodes[1],
      (Node{.id = 5, .air = false, .group = 2, .value = 24, .bend = Bend::across, .via = std::nullopt}));
  // The 24 set above belonged to a light, so it is not carried over when the kind changes.
  technik::assign_service_point(nodes, 5, true, 3);  // now an air outlet: the default airflow
  EXPECT_EQ(nodes.back().value, 30);
  // Group 0 means no group and removes the node. One entry remains, for point 6, which also shows
  // that the change of kind before it replaced the node of point 5.
  technik::assign_service_point(nodes, 5, true, 0);
  EXPECT_EQ(nodes.size(), 1u);
}

TEST(ServiceGroups, RoutesAndSums) {
  const std::vector<gebaeude::Item> items{fixture(1, gebaeude::Kind::light, {0, 0}),
                                          fixture(2, gebaeude::Kind::light, {3, 4}),
                                          fixture(3, gebaeude::Kind::light, {3, 8}),
                                          fixture(4, gebaeude::Kind::air, {9, 9})};
  struct Case {
    Bend bend;
    std::optional<gebaeude::Pt> via;
    std::vector<gebaeude::Pt> route;
    double length;
  };
  // Lengths by hand for the leg from (0,0) to (3,4): across goes 3 sideways and then 4 along y, 7
  // in all; direct is the 3-4-5 triangle, 5; by way of (1,2) the pieces are 1 + 2 + 2 + 2, again
  // 7.
  const Case cases[] = {{Bend::across, {}, {{0, 0}, {3, 0}, {3, 4}}, 7},
                        {Bend::direct, {}, {{0, 0}, {3, 4}}, 5},
                        {Bend::across, gebaeude::Pt{1, 2}, {{0, 0}, {1, 0}, {1, 2}, {3, 2}, {3, 4}}, 7}};
  for (const Case& c : cases) {
    const std::vector<Node> nodes{
        {.id = 1, .air = false, .group = 4, .value = 18, .bend = technik::Bend::across, .via = std::nullopt},
        {.id = 2, .air = false, .group = 4, .value = 24, .bend = c.bend, .via = c.via},
        {.id = 3,
         .air = false,
         .group = 4,
         .value = 36,
         .bend = technik::Bend::across,
         .via = std::nullopt},  // same x: no corner
        {.id = 9,
         .air = false,
         .group = 4,
         .value = 50,
         .bend = technik::Bend::across,
         .via = std::nullopt},  // on another storey
        {.id = 4,
         .air = false,
         .group = 5,
         .value = 10,
         .bend = technik::Bend::across,
         .via = std::nullopt}};  // kind does not match
    const auto groups = technik::collect_service_groups(nodes, items, false);
    // Group 5 does not appear at all: its sole node claims a light, but item 4 is an air outlet,
    // and a group without matching members is not created.
    ASSERT_EQ(groups.size(), 1u);
    const technik::ServiceGroup& g = groups.at(4);
    EXPECT_EQ(g.member_ids, (std::vector<std::uint32_t>{1, 2, 3}));
    // The first member has nothing before it, so its route is just its own point and adds no
    // length. Routes and member numbers share the same index.
    EXPECT_EQ(g.routes[0], (std::vector<gebaeude::Pt>{{0, 0}}));
    EXPECT_EQ(g.routes[1], c.route);
    EXPECT_EQ(g.routes[2], (std::vector<gebaeude::Pt>{{3, 4}, {3, 8}}));
    // The 4 is the straight leg from (3,4) to (3,8), the same in all cases; with the first case
    // the sum is 7 + 4 = 11.
    EXPECT_NEAR(g.length_sum, c.length + 4, 1e-12);
    // 18 + 24 + 36. The 50 of the node without an item here must not enter the sum.
    EXPECT_EQ(g.value_sum, 78);
  }
  // Numbers are padded to two digits but not cut, so 1 becomes 01 and 120 stays whole.
  EXPECT_EQ(technik::group_label(false, 1), "E-01");
  EXPECT_EQ(technik::group_label(true, 120), "L-120");
  EXPECT_EQ(technik::point_label(true, 12), "A-12");
}

TEST(ServiceGroups, RenumberAgainstOtherStoreys) {
  gebaeude::House house;
  house.levels.resize(2);
  house.levels[1].plan =
      std::make_shared<const gebaeude::Doc>(gebaeude::Doc{{fixture(1, gebaeude::Kind::wall, {}),
                                                           fixture(2, gebaeude::Kind::wall, {}),
                                                           fixture(7, gebaeude::Kind::wall, {})}});
  std::vector<gebaeude::Item> items{fixture(2, gebaeude::Kind::wall, {}),
                                    fixture(9, gebaeude::Kind::wall, {}),
                                    fixture(7, gebaeude::Kind::wall, {})};
  items.push_back({.a = {}, .b = {}, .id = 5, .host = 7, .kind = gebaeude::Kind::window});
  // Numbers 2 and 7 are also used on the other storey, 9 is not. New numbers start above the
  // largest in use, 9, and are given in list order: 2 becomes 10 and 7 becomes 11.
  technik::renumber_conflicting_item_ids(house, items);
  EXPECT_EQ(items[0].id, 10u);
  EXPECT_EQ(items[1].id, 9u);
  EXPECT_EQ(items[2].id, 11u);
  // The window names its wall by number, so its host has to follow the wall from 7 to 11, or it
  // would point at the other storey's wall.
  EXPECT_EQ(items[3].host, 11u);
}

// After a renumbering a node follows its renamed item of its own kind; where the other storey holds an item
// of that kind under the old number too, both keep the assignment, the copy next in sequence.
TEST(ServiceGroups, RenamedItemsKeepTheirNodes) {
  gebaeude::House house;
  house.levels.resize(2);
  house.levels[1].plan = std::make_shared<const gebaeude::Doc>(
      gebaeude::Doc{{fixture(7, gebaeude::Kind::wall, {}), fixture(8, gebaeude::Kind::light, {})}});
  const std::vector<gebaeude::Item> items{fixture(20, gebaeude::Kind::light, {}),
                                          fixture(21, gebaeude::Kind::light, {})};
  // Pairs of old and new number. The other storey still has a wall 7 and a light 8, so only for 8
  // do both storeys have a claim to the node.
  const technik::ItemRenames renamed{{7, 20}, {8, 21}};
  std::vector<technik::Node> nodes{{.id = 7, .air = false, .group = 1, .value = 18},
                                   {.id = 7, .air = true, .group = 2, .value = 30},
                                   {.id = 8, .air = false, .group = 3, .value = 40},
                                   {.id = 3, .air = false, .group = 1, .value = 18}};
  technik::carry_renamed_item_nodes(nodes, renamed, house, items);
  const auto ids = [&] {
    std::vector<std::pair<std::uint32_t, std::uint8_t>> out;
    for (const technik::Node& n : nodes) out.emplace_back(n.id, n.group);
    return out;
  };
  // The light node 7 becomes 20. The air node 7 stays, since item 20 is a light. Node 8 stays for
  // the other storey and gains a copy 21 right behind it. Node 3 was not renamed.
  EXPECT_EQ(ids(),
            (std::vector<std::pair<std::uint32_t, std::uint8_t>>{{20, 1}, {7, 2}, {8, 3}, {21, 3}, {3, 1}}));
  // The copy takes the value along with the group.
  EXPECT_EQ(nodes[3].value, 40);
}

TEST(ServiceTexts, DecimalComma) {
  EXPECT_EQ(technik::format_fixed_comma(1234.5, 2), "1234,50");
  // Every count of decimals up to 65535 is written whole, however long the text grows.
  EXPECT_EQ(technik::format_fixed_comma(1.5, 500), "1,5" + std::string(499, '0'));
  // One digit, the comma and 65535 decimals make 65537 characters.
  EXPECT_EQ(technik::format_fixed_comma(0.5, 65535).size(), 65537u);
  EXPECT_EQ(technik::format_fixed_comma(-1e300, 100).size(), 403u);  // "-", 301 digits, ",", 100 decimals
  EXPECT_EQ(technik::format_compact_decimal(30), "30");
  EXPECT_EQ(technik::format_compact_decimal(12.5), "12,5");
  // Trailing zeros may be dropped only behind the comma; otherwise 100 would shrink to 1.
  EXPECT_EQ(technik::format_compact_decimal(100), "100");
  EXPECT_EQ(technik::format_compact_decimal(0.004), "0");
  EXPECT_EQ(technik::format_compact_decimal(-0.001), "0");  // no negative zero
  EXPECT_EQ(technik::format_service_value(18, false), "18 W");
  EXPECT_EQ(technik::format_service_value(30, true), "30 m³/h");
  EXPECT_EQ(technik::format_length_m(3), "3,00 m");
  EXPECT_EQ(technik::parse_metre_text("  3,75 m "), 3.75);
  EXPECT_EQ(technik::parse_metre_text("3 mm"), 3.0);
  EXPECT_EQ(technik::parse_metre_text("\u00a02,5\u00a0m\u2009"), 2.5);  // no-break and thin spaces
  EXPECT_EQ(technik::parse_metre_text("2.5"), 2.5);
  EXPECT_EQ(technik::parse_metre_text("abc"), std::nullopt);
  EXPECT_EQ(technik::parse_metre_text("+-2"), std::nullopt);
  EXPECT_EQ(technik::parse_metre_text("+2"), 2.0);
  EXPECT_EQ(technik::parse_metre_text(""), std::nullopt);
  // Common number parsers accept words such as `inf` and `nan`; as a length they must give no
  // value, with or without a unit.
  EXPECT_EQ(technik::parse_metre_text("inf m"), std::nullopt);
  EXPECT_EQ(technik::parse_metre_text("nan"), std::nullopt);
}

}  // namespace
