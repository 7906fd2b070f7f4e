// Building-services view list: defaults of the short forms, the left-out `via`, and the routes by bend.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/tests/support/record_rows.hpp"
#include "ortval-plan/src/daten/technik/systems.hpp"

namespace {
using namespace ortval::technik;
using ortval::gebaeude::Pt;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// Trailing fields with defaults may be left out: four elements make a node and `bend` becomes
// `across`, while three are too few, although the message speaks of all 6. An empty `via` is not
// written, so `null` in the input disappears. `{"direct":null}` is read like the plain name and
// written as that name. Group 256 is one above what a u8 holds.
const Row rows[] = {
    {"systems_empty_object", outcome<Systems>, "{}", R"({"nodes":[]})"},
    {"systems_empty_array", outcome<Systems>, "[]", R"({"nodes":[]})"},
    {"node_four_elements",
     outcome<Node>,
     "[3,true,2,120]",
     R"({"id":3,"air":true,"group":2,"value":120.0,"bend":"across"})"},
    {"node_via",
     outcome<Node>,
     R"({"id":3,"air":false,"group":1,"value":60,"bend":{"direct":null},"via":[1,2]})",
     R"({"id":3,"air":false,"group":1,"value":60.0,"bend":"direct","via":{"x":1.0,"y":2.0}})"},
    {"node_via_null",
     outcome<Node>,
     "[3,false,1,60,\"down\",null]",
     R"({"id":3,"air":false,"group":1,"value":60.0,"bend":"down"})"},
    {"node_three_elements",
     outcome<Node>,
     "[3,false,1]",
     "invalid length 3, expected struct Node with 6 elements at line 1 column 11"},
    {"node_group_256",
     outcome<Node>,
     "[3,false,256,1]",
     "invalid value: integer `256`, expected u8 at line 1 column 12"},
    {"bend_unknown",
     outcome<Bend>,
     R"("diagonal")",
     "unknown variant `diagonal`, expected one of `across`, `down`, `direct` at line 1 column 10"},
    {"systems_unknown_key",
     outcome<Systems>,
     R"({"node":[]})",
     "unknown field `node`, expected `nodes` at line 1 column 7"},
};
ORTVAL_RECORD_ROWS(SystemsForms, rows);

TEST(SystemsRoutes, LegsByBend) {
  // One node is changed step by step, so each check depends on the bend and via set before it.
  Node n{2, false, 1, 60, Bend::across, std::nullopt};
  auto across = route_points({0, 0}, {3, 4}, n);
  EXPECT_EQ(across, (std::vector<Pt>{{0, 0}, {3, 0}, {3, 4}}));
  EXPECT_EQ(route_length(across), 7);
  n.bend = Bend::down;
  // Down takes the y direction first, so the corner is (0,4) instead of (3,0).
  EXPECT_EQ(route_points({0, 0}, {3, 4}, n), (std::vector<Pt>{{0, 0}, {0, 4}, {3, 4}}));
  n.bend = Bend::direct;
  EXPECT_EQ(route_length(route_points({0, 0}, {3, 4}, n)), 5);
  // A leg along one axis only drops its repeated corner; a via point takes both legs.
  n.bend = Bend::across;
  EXPECT_EQ(route_points({0, 0}, {3, 0}, n), (std::vector<Pt>{{0, 0}, {3, 0}}));
  n.via = Pt{1, 1};
  // The bend applies to each part: (0,0) to (1,1) turns at (1,0), and (1,1) to (3,4) turns at
  // (3,1).
  EXPECT_EQ(route_points({0, 0}, {3, 4}, n), (std::vector<Pt>{{0, 0}, {1, 0}, {1, 1}, {3, 1}, {3, 4}}));
}

}  // namespace
