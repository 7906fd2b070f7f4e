// Network edits against a house: numbering and names, the connection checks in their order, flow
// orientation of return media, storey references and bindings to drawn items.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval::netze;
using ortval::fixtures::house_of;
namespace gebaeude = ortval::gebaeude;

TEST(NetworkEditing, NumbersNamesAndLevels) {
  auto f = house_of(2);
  Network n;
  EXPECT_EQ(push_network_node(n, Medium::power, 1, PointRole::source, 0, f.model, 1, 1, 0), 1u);
  EXPECT_EQ(push_network_node(n, Medium::supply, 1, PointRole::source, 1, f.model, 1, 1, 0), 2u);
  EXPECT_EQ(push_network_node(n, Medium::supply, 1, PointRole::junction, 1, f.model, 4, 1, 0), 3u);
  EXPECT_EQ(n.points.at(1).name, "Verteiler 1");
  EXPECT_EQ(n.points.at(2).name, "Zentrale 2");
  EXPECT_EQ(n.points.at(3).name, "Abzweig 3");
  EXPECT_EQ(n.points.at(3).factor, 1.0);
  EXPECT_FALSE(n.points.at(3).load);
  auto link = connect_network_points(n, 2, 3, f.model);
  ASSERT_TRUE(link) << link.error().text;
  EXPECT_EQ(*link, 4u);
  EXPECT_EQ(n.links.at(4).size, (std::array<double, 2>{250, 150}));
  EXPECT_TRUE(node_storey_key(n.points.at(2), f.model));
  EXPECT_NEAR(network_segment_length(n, n.links.at(4), f.model), 3.0, 1e-12);
}

struct ConnectCase {
  const char* name;
  Medium second_medium;
  double second_z;
  bool existing;        // the pair is joined already, stored the other way round
  const char* message;  // nullptr: accepted
};

TEST(NetworkEditing, ConnectionChecksInOrder) {
  const ConnectCase cases[] = {
      {"other_strand", Medium::extract, 1.0, false, "Zwei Anschlüsse im selben Strang wählen."},
      {"half_a_millimetre", Medium::heat, 0.0005, false, "Die Anschlüsse liegen übereinander."},
      {"one_millimetre", Medium::heat, 0.001, false, nullptr},
      {"twice", Medium::heat, 1.0, true, "Doppelte Verbindung 1 und 2."},
  };
  for (const ConnectCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = house_of(1);
    Network n;
    push_network_node(n, Medium::heat, 1, PointRole::source, 0, f.model, 2, 2, 0);
    push_network_node(n, c.second_medium, 1, PointRole::end, 0, f.model, 2, 2, c.second_z);
    if (c.existing) {
      ASSERT_TRUE(connect_network_points(n, 2, 1, f.model));
    }
    const Network before = n;
    auto r = connect_network_points(n, 1, 2, f.model);
    if (c.message) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().text, c.message);
      EXPECT_EQ(n, before);
    } else {
      ASSERT_TRUE(r) << r.error().text;
    }
  }
  auto f = house_of(1);
  Network n;
  EXPECT_EQ(connect_network_points(n, 1, 2, f.model).error().text, "Zwei Punkte wählen.");
}

TEST(NetworkEditing, ReturnSegmentsRunTowardTheCentralUnit) {
  auto f = house_of(1);
  for (Medium m : {Medium::return_, Medium::heat}) {
    Network n;
    const auto p = push_network_node(n, m, 2, PointRole::source, 0, f.model, 1, 1, 0);
    const auto q = push_network_node(n, m, 2, PointRole::end, 0, f.model, 3, 1, 0);
    const auto id = connect_network_points(n, p, q, f.model).value();
    const Link& l = n.links.at(id);
    EXPECT_EQ(l.a, m == Medium::return_ ? q : p);
    EXPECT_EQ(link_flow_ends(n, l), std::make_pair(p, q));
  }
}

TEST(NetworkEditing, StoreyReferencesAndAnchors) {
  auto f = house_of(3);
  Network n;
  const auto on_top = push_network_node(n, Medium::power, 1, PointRole::light, 2, f.model, 1, 1, 2.4);
  Node far = n.points.at(on_top);
  far.ix = 3;
  EXPECT_TRUE(node_storey_key(n.points.at(on_top), f.model));
  EXPECT_FALSE(node_storey_key(far, f.model));
  f.model.identities["storey/2"] = "k" + std::string(40, 'a');  // storey 2 replaced
  EXPECT_FALSE(node_storey_key(n.points.at(on_top), f.model));

  auto g = house_of(1);
  g.working.push_back({.a = {3, 4}, .b = {3.2, 4}, .id = 50, .kind = gebaeude::Kind::light});
  g.working.push_back({.a = {6, 7}, .b = {6.2, 7}, .id = 51, .kind = gebaeude::Kind::air});
  Network m;
  const auto lamp = push_network_node(m, Medium::power, 1, PointRole::light, 0, g.model, 0, 0, 2.5);
  const auto wrong = push_network_node(m, Medium::supply, 1, PointRole::terminal, 0, g.model, 0, 0, 2.5);
  const auto outlet = push_network_node(m, Medium::supply, 1, PointRole::terminal, 0, g.model, 0, 0, 2.5);
  m.points.at(lamp).anchor = {{50, "50"}};
  m.points.at(wrong).anchor = {{50, "50"}};
  m.points.at(outlet).anchor = {{51, "51"}};
  EXPECT_NE(find_anchored_item(m.points.at(lamp), g.working, g.model), nullptr);
  EXPECT_EQ(find_anchored_item(m.points.at(wrong), g.working, g.model), nullptr);
  sync_anchored_points(m, g.working, g.model);
  EXPECT_EQ(m.points.at(lamp).p, (gebaeude::Pt{3, 4}));
  EXPECT_EQ(m.points.at(wrong).p, (gebaeude::Pt{0, 0}));
  EXPECT_EQ(m.points.at(outlet).p, (gebaeude::Pt{6, 7}));
  Network none;
  ortval::projekt::Book empty;
  push_network_node(none, Medium::water, 1, PointRole::tap, 1, empty, 0, 0, 0);
  EXPECT_FALSE(node_storey_key(none.points.at(1), empty));
}

// After a change of the item lists: a point bound to the moved light of the working list and one bound to
// a light of a stored storey sit on their items; a point whose light was replaced keeps its place.
TEST(NetworkEditing, RebuildAfterAChangeMovesBoundPoints) {
  auto f = house_of(2);
  gebaeude::Items upper = f.model.house->levels[1].plan->items;
  upper.push_back({.a = {7, 8}, .b = {7.2, 8}, .id = 61, .kind = gebaeude::Kind::light});
  gebaeude::store_plan(f.model.house->levels[1], upper);
  f.working.push_back({.a = {2, 2}, .b = {2.2, 2}, .id = 60, .kind = gebaeude::Kind::light});
  f.working.push_back({.a = {5, 5}, .b = {5.2, 5}, .id = 62, .kind = gebaeude::Kind::light});
  Network& n = f.model.network;
  const auto moved = push_network_node(n, Medium::power, 1, PointRole::light, 0, f.model, 2, 2, 2.5);
  const auto above = push_network_node(n, Medium::power, 1, PointRole::light, 1, f.model, 0, 0, 2.5);
  const auto replaced = push_network_node(n, Medium::power, 1, PointRole::light, 0, f.model, 5, 5, 2.5);
  n.points.at(moved).anchor = {{60, "60"}};
  n.points.at(above).anchor = {{61, "61"}};
  n.points.at(replaced).anchor = {{62, "62"}};
  f.model.identities["item/62"] = "k" + std::string(40, 'b');

  gebaeude::Items after = f.working;
  after[after.size() - 2].a = {3.5, 1.5};
  rebuild_network_positions(after, f.model);
  EXPECT_EQ(n.points.at(moved).p, (gebaeude::Pt{3.5, 1.5}));
  EXPECT_EQ(n.points.at(above).p, (gebaeude::Pt{7, 8}));
  EXPECT_EQ(n.points.at(replaced).p, (gebaeude::Pt{5, 5}));
}

TEST(NetworkEditing, SegmentLengthAcrossStoreys) {
  auto f = house_of(2);
  Network n;
  push_network_node(n, Medium::water, 1, PointRole::source, 0, f.model, 0, 0, 0.5);
  push_network_node(n, Medium::water, 1, PointRole::riser, 1, f.model, 3, 0, 0.5);
  const auto id = connect_network_points(n, 1, 2, f.model).value();
  const double h = ortval::bezug::node_elevation(0.5, 1, f.model.house) - 0.5;
  EXPECT_GT(h, 2.5);
  EXPECT_NEAR(network_segment_length(n, n.links.at(id), f.model), std::hypot(3.0, h), 1e-12);
}

}  // namespace
