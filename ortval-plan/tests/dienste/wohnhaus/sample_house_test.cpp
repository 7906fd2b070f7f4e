/*
 * Builds the sample house and checks the finished model: storeys, stairs, bodies, services, the
 * structure tree, room records, field book and phases. Each test that needs the house builds its
 * own, so the tests depend on no order. The ground floor is storey 1 and the active one, and its
 * items are read from the working list; the basement (0) and the upper floor (2) are read from
 * their stored plans. Item ids tie the parts together: a services node, a network anchor, a
 * measure or a structure assignment refers to the item with that id. One test leaves the house
 * aside and grows a small structure tree by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/gliederung/rules.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::wohnhaus {
namespace {

using gebaeude::Kind;

// Returns a pointer into the given list, valid while that list lives unchanged, or null for an
// unknown id. Tests use the null result to show that an item is gone.
const gebaeude::Item* find(const gebaeude::Items& items, std::uint32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const gebaeude::Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

// The two stairs, the extension's slabs and the main house's roof, measured from the upper floor.
TEST(SampleHouse, StairsBodiesAndRoof) {
  auto house = build_sample_house();
  ASSERT_TRUE(house) << house.error().text;
  const auto& h = *house->model.house;
  ASSERT_EQ(h.stairs.size(), 2u);
  EXPECT_EQ(h.stairs[0].lower, 0u);
  EXPECT_EQ(h.stairs[1].rises, 18u);
  const auto& bodies = house->model.volumes.bodies;
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_EQ(bodies[0].label, "Bodenplatte Anbau");
  EXPECT_EQ(bodies[1].z, 3.24);
  EXPECT_EQ(bodies[2].kind, baukoerper::BodyKind::roof);
  EXPECT_EQ(bodies[2].pitch, 27);
  EXPECT_EQ(bodies[2].angle, 90);
  // The height is counted within storey 2 and not from the ground: slab, finish, the clear height
  // of 2.75 and a further 0.32. The comparison tolerates the last bits, because a sum of doubles
  // depends on the order of its terms.
  EXPECT_DOUBLE_EQ(bodies[2].z, h.roof.slab + h.roof.finish + h.levels[2].clear + 0.32);
  // body_storey returns an index into the levels, so the roof belongs to storey 2 and the
  // extension's base slab to storey 1.
  EXPECT_EQ(gebaeude::body_storey(bodies[2], house->model), std::optional<std::size_t>(2));
  EXPECT_EQ(gebaeude::body_storey(bodies[0], house->model), std::optional<std::size_t>(1));
}

TEST(SampleHouse, ThreeStoreysWithTheExtensionOnTheGroundFloor) {
  auto house = build_sample_house();
  ASSERT_TRUE(house) << house.error().text;
  const auto& h = *house->model.house;
  ASSERT_EQ(h.levels.size(), 3u);
  EXPECT_EQ(h.active, 1u);
  EXPECT_EQ(h.datum.ground, 1u);
  EXPECT_EQ(house->model.meta.project, "Wohnhaus mit Anbau");
  EXPECT_EQ(house->model.meta.code, "WH-01");
  EXPECT_EQ(house->model.meta.uid, "ORTVAL-MUSTER-HOF");
  EXPECT_EQ(house->working.size(), 45u);
  // Window 24 had to go for the extension. The phase test below finds it in the earlier state,
  // together with light 34 at x = 9.6 instead of 11.24.
  EXPECT_EQ(find(house->working, 24), nullptr);
  EXPECT_EQ(find(house->working, 34)->a.x, 11.24);
  EXPECT_EQ(find(house->working, 27)->b.x, 16.75);
  EXPECT_EQ(find(house->working, 21)->sill, 0.82);
  EXPECT_EQ(find(house->working, 127)->host, 4u);

  const auto& basement = h.levels[0].plan->items;
  EXPECT_EQ(basement.size(), 35u);
  EXPECT_EQ(h.levels[0].clear, 2.55);
  // The door on y = 2 became a window; no window is left on the east wall x = 12.
  for (const auto& i : basement) {
    EXPECT_FALSE(i.kind == Kind::door && i.a.y == 2 && i.b.y == 2);
    if (i.kind == Kind::window) {
      EXPECT_EQ(i.sill, 1.6);
      EXPECT_FALSE(i.a.x == 12 && i.b.x == 12);
    }
    // Basement walls must be exactly as high as the storey's clear height of 2.55, so a change to
    // one needs the other.
    if (i.kind == Kind::wall) {
      EXPECT_EQ(i.height, 2.55);
    }
  }
  const auto& upper = h.levels[2].plan->items;
  EXPECT_EQ(upper.size(), 36u);
  EXPECT_EQ(h.levels[2].clear, 2.75);
  EXPECT_EQ(std::count_if(upper.begin(), upper.end(), [](const auto& i) { return i.kind == Kind::door; }), 4);
  ASSERT_EQ(h.datum.planes.size(), 3u);
  EXPECT_EQ(h.datum.planes[0].offset, -0.18);
  // The eight nodes are the eight names in the paths of the structure test: Parzelle 01, Wohnhaus,
  // Haupthaus, Keller, Sanitär, Wohnen, Anbau and Wintergarten.
  EXPECT_EQ(house->model.structure.nodes.size(), 8u);
}

// Every light and air outlet of the three storeys has a services node, and the example network's
// terminals carry the node's load, after the round trip through the store.
TEST(SampleHouse, FixturesCarryTheirServiceNodes) {
  auto house = build_sample_house();
  ASSERT_TRUE(house) << house.error().text;
  const auto& nodes = house->model.tech.nodes;
  EXPECT_EQ(nodes.size(), 20u);
  auto node = [&](std::uint32_t id) {
    auto it = std::find_if(nodes.begin(), nodes.end(), [&](const technik::Node& n) { return n.id == id; });
    return it == nodes.end() ? nullptr : &*it;
  };
  // The lookup gives null for a missing node, so these two stop the test before the lines below
  // dereference the result.
  ASSERT_NE(node(128), nullptr);
  ASSERT_NE(node(129), nullptr);
  EXPECT_EQ(node(34)->value, 36);  // the ground floor's fourth light
  EXPECT_EQ(node(128)->value, 24);
  EXPECT_FALSE(node(128)->air);
  EXPECT_TRUE(node(129)->air);
  EXPECT_EQ(node(129)->value, 25);
  EXPECT_EQ(node(129)->bend, technik::Bend::down);
  // Without this flag the loop would pass when no network point is anchored to node 128 at all.
  bool seen = false;
  for (const auto& [id, p] : house->model.network.points)
    if (p.anchor && p.anchor->first == 128) {
      seen = true;
      // The load must equal the value of node 128, checked as 24 above; changing one without the
      // other breaks the network's figures.
      EXPECT_EQ(p.load, std::optional<double>(24));
    }
  EXPECT_TRUE(seen);
}

// Storeys and the main roof belong to the main house, the extension's items and slabs to the extension,
// the basement's rooms to the cellar and the other rooms to the area their name gives.
TEST(SampleHouse, TheStructureAssignsStoreysRoomsExtensionAndBodies) {
  auto house = build_sample_house();
  ASSERT_TRUE(house) << house.error().text;
  const projekt::Book& m = house->model;
  const gliederung::Structure& s = m.structure;
  // A reference without an assignment of its own yields "-", so a case can also state that
  // something is deliberately not in the tree.
  auto area_of = [&](const std::string& reference) {
    auto it = s.assignments.find(reference);
    return it == s.assignments.end() ? std::string("-") : gliederung::structure_path_label(s, it->second);
  };
  // Rooms are addressed by generated keys, so the key is looked up by storey and name. A missing
  // room gives a placeholder that matches no room key, and its case fails with that word in the
  // output.
  auto room = [&](std::uint64_t storey, const char* name) {
    for (const raeume::Record& r : m.rooms.records)
      if (r.ix == storey && r.info.name == name) return r.key;
    return std::string("fehlt");
  };
  struct Case {
    std::string reference;
    const char* area;
  };
  // Covers each kind of reference: storey, room, item and body. Items 130 and 1 have no entry of
  // their own.
  for (const Case& c : {
           Case{identitaet::storey_ref(m.identities, 0), "Parzelle 01 / Wohnhaus / Haupthaus"},
           Case{identitaet::storey_ref(m.identities, 2), "Parzelle 01 / Wohnhaus / Haupthaus"},
           Case{room(0, "Technik"), "Parzelle 01 / Wohnhaus / Haupthaus / Keller"},
           Case{room(1, "Bad"), "Parzelle 01 / Wohnhaus / Haupthaus / Sanitär"},
           Case{room(1, "Wintergarten"), "Parzelle 01 / Wohnhaus / Anbau / Wintergarten"},
           Case{room(2, "Galerie"), "Parzelle 01 / Wohnhaus / Haupthaus / Wohnen"},
           Case{identitaet::item_element_ref(m.identities, 121), "Parzelle 01 / Wohnhaus / Anbau"},
           Case{identitaet::item_element_ref(m.identities, 129), "Parzelle 01 / Wohnhaus / Anbau"},
           Case{identitaet::item_element_ref(m.identities, 130), "-"},
           Case{identitaet::item_element_ref(m.identities, 1), "-"},
           Case{"body/" + m.volumes.bodies[1].id, "Parzelle 01 / Wohnhaus / Anbau"},
           Case{"body/" + m.volumes.bodies[2].id, "Parzelle 01 / Wohnhaus / Haupthaus"},
       })
    EXPECT_EQ(area_of(c.reference), c.area) << c.reference;
  // Three storeys, one entry per room record, nine items and three bodies. An added or forgotten
  // assignment shows up here even if no case above names it.
  EXPECT_EQ(s.assignments.size(), 3 + m.rooms.records.size() + 9 + 3);
  EXPECT_TRUE(gliederung::validate_project_structure(s));
}

TEST(SampleHouse, NoAreaBelowAnAreaOfTheLowestLevel) {
  gliederung::Structure s;
  std::optional<std::string> key;
  // The first node has no parent and becomes the root; each further one hangs below the key just
  // returned. That makes four levels, Parzelle, Haus, Teil and Zone, and a fifth is refused.
  for (const char* name : {"Parzelle", "Haus", "Teil", "Zone"}) {
    auto k = gliederung::add_structure_node(s, key, name);
    ASSERT_TRUE(k);
    key = *k;
  }
  auto refused = gliederung::add_structure_node(s, key, "Unterzone");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Hier kann kein Unterbereich ergänzt werden.");
  EXPECT_FALSE(gliederung::add_structure_node(s, std::string("fehlt"), "x"));
  // The two refusals, one for depth and one for an unknown parent, must leave the deepest node as
  // it was.
  EXPECT_EQ(s.nodes.at(key.value()).title, "Zone");
}

}  // namespace
}  // namespace ortval::wohnhaus

namespace ortval::wohnhaus {
namespace {

// The sample comes with one linked record per room, named from its storey and label point.
TEST(SampleHouse, RoomBookNamesEveryRoom) {
  auto house = build_sample_house();
  ASSERT_TRUE(house) << house.error().text;
  const auto& records = house->model.rooms.records;
  ASSERT_FALSE(records.empty());
  std::map<std::string, std::string> names;
  for (const auto& r : records) {
    EXPECT_EQ(r.state, raeume::RecordState::linked);
    // Keyed by room number, so two records sharing a number would collapse into one entry.
    names[r.info.number] = r.info.name;
  }
  EXPECT_TRUE(names.contains("U.01"));
  EXPECT_TRUE(names.contains("E.01"));
  EXPECT_TRUE(names.contains("O.01"));
  EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const auto& r) {
    return r.ix == 1 && r.info.name == "Wintergarten" && r.info.target == 22;
  }));
}

// The practice measures of the field book name their items on the ground floor; without the item the
// sample refuses the measure.
TEST(SampleHouse, FieldBookHoldsThePracticeMeasures) {
  auto house = build_sample_house();
  ASSERT_TRUE(house) << house.error().text;
  const auto& book = house->model.survey.observations;
  ASSERT_EQ(book.size(), 4u);
  // Compared by position, so the order in which the measures are added is part of the expectation.
  const std::pair<const char*, std::uint32_t> expected[] = {
      {"Übung · M-01", 121}, {"Übung · M-02", 122}, {"Übung · M-03", 125}, {"Übung · M-04", 127}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(book[i].evidence, expected[i].first);
    // The segment is a variant; get_if gives null if it holds something other than an element, and
    // the assertion stops the test before it is used.
    const auto* element = std::get_if<aufmass::Element>(&book[i].segment);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->id, expected[i].second);
    // The measure stores the id and also the item's identity token, and both must name the same
    // item.
    EXPECT_EQ(element->key, aufmass::item_token(house->model.identities, element->id));
    EXPECT_NE(find(house->working, element->id), nullptr);
    EXPECT_EQ(book[i].sigma_mm, 2);
  }
  EXPECT_EQ(book[2].role, aufmass::ObservationRole::detail);
  EXPECT_EQ(book[3].role, aufmass::ObservationRole::fabrication);

  // An empty book and a copy of the items keep this apart from the finished house. Measure M-04
  // refers to item 127, so removing that one item is enough for the refusal.
  projekt::Book model;
  gebaeude::Items without = house->working;
  std::erase_if(without, [](const gebaeude::Item& i) { return i.id == 127; });
  EXPECT_EQ(add_sample_measures(model, without).error().text, "Das Beispielmaß hat keinen Planbezug.");
}

// The existing state is the house before the extension: window 24 still on the ground floor, no item 121,
// and the keys of the unchanged walls are the tokens the finished house still holds.
TEST(SampleHouse, ExistingStateIsTheHouseBeforeTheExtension) {
  auto house = build_sample_house();
  ASSERT_TRUE(house) << house.error().text;
  const auto& phases = house->model.phases;
  ASSERT_EQ(phases.size(), 3u);
  // Phase 1 carries its own copy of the ground floor, with 36 items against the 45 of the finished
  // house.
  const auto& ground = phases[1].doc.items;
  EXPECT_EQ(ground.size(), 36u);
  EXPECT_NE(find(ground, 24), nullptr);
  EXPECT_EQ(find(ground, 121), nullptr);
  EXPECT_EQ(find(ground, 34)->a.x, 9.6);
  const std::string wall_token = aufmass::item_token(house->model.identities, 4);
  EXPECT_EQ(wall_token.size(), 41u);
  // The equal token lets wall 4 be recognised as the same wall in both states, which an id alone
  // would not prove.
  EXPECT_EQ(phases[1].keys.at(4), wall_token);
  EXPECT_EQ(aufmass::item_token(house->model.identities, 121).size(), 41u);
}

}  // namespace
}  // namespace ortval::wohnhaus
