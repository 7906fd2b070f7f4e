// Wall figures, the storey context of an item, type deviation marks and the level pick lists.
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "ortval-plan/src/daten/technik/upkeep.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/services.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::gebaeude;

// The wall's area is its face less both openings: 5 × 2.5 = 12.5 m², minus 1.2 × 1.4 = 1.68 for
// the window and 1 × 2.1 for the door, which leaves 8.72. The window stands before its wall in the
// list, so the lookup must not depend on hosts coming first.
TEST(WallFigures, WallAndWindow) {
  Items items = {fixtures::window(2, {1, 0}, {2.2, 0}, 1),
                 fixtures::wall(1, {0, 0}, {5, 0}),
                 fixtures::door(3, {3, 0}, {4, 0}, 1)};
  auto wall = wall_figures(items, 1);
  ASSERT_TRUE(wall);
  EXPECT_NEAR(wall->area, 12.5 - 1.68 - 2.1, 1e-5);
  ASSERT_EQ(wall->members.size(), 3u);
  EXPECT_EQ(wall->members[0].id, 2u);
  auto win = wall_figures(items, 2);
  ASSERT_TRUE(win);
  EXPECT_EQ(win->wall, 1u);
  // Items hold metres, the figures millimetres: 2.2 - 1 = 1.2 m gives 1200. The length is that of
  // the host wall, 5 m, not of the window.
  EXPECT_FLOAT_EQ(win->width, 1200);
  EXPECT_FLOAT_EQ(win->sill, 900);
  EXPECT_FLOAT_EQ(win->length, 5000);
  // A door counts among its wall's members and in the deduction, but has no figures of its own.
  EXPECT_FALSE(wall_figures(items, 3));
  // No item has id 9, so the window loses its figures together with its host.
  items[0].host = 9;
  EXPECT_FALSE(wall_figures(items, 2));
}

// Exactly the elements that have wall figures, once each, at their middle.
TEST(WallFigures, JunctionsAreTheElementsWithFigures) {
  // Window 4 names a host that is not in the list, and the last wall repeats id 1. The first
  // holder of an id counts, so the expected middle is (2.5, 0) and not (2.5, 9).
  Items items = {fixtures::window(2, {1, 0}, {2, 0}, 1),
                 fixtures::wall(1, {0, 0}, {5, 0}),
                 fixtures::door(3, {3, 0}, {4, 0}, 1),
                 fixtures::window(4, {3, 0}, {4, 0}, 9),
                 fixtures::wall(1, {0, 9}, {5, 9})};
  const std::vector<WallJunction> expected{{2, {1.5, 0}}, {1, {2.5, 0}}};
  EXPECT_EQ(list_wall_junctions(items), expected);
  // This ties the list to wall_figures, so a change to the conditions of one must be made in the
  // other too. The comparison is by id, hence both walls with id 1 count as listed.
  for (const Item& it : items) {
    const bool listed = std::ranges::any_of(expected, [&](const WallJunction& j) { return j.id == it.id; });
    EXPECT_EQ(listed, wall_figures(items, it.id).has_value()) << it.id;
  }
  EXPECT_TRUE(list_wall_junctions({}).empty());
}

TEST(StoreyContext, StairsAndChanges) {
  auto f = fixtures::house_of(3, 0);
  // The stair starts on storey 1 and arrives on storey 2, so items of both storeys see it. The
  // fixture numbers storey k from 100k + 1, which puts item 101 on storey 1 and item 201 on storey
  // 2.
  f.model.house->stairs.push_back({1, {1, 1}, {4, 1}, 1, 16, 4, 0});
  auto c1 = storey_context(f.model, 101);
  ASSERT_TRUE(c1);
  EXPECT_EQ(c1->index, 1u);
  EXPECT_EQ(c1->stairs.size(), 1u);
  EXPECT_EQ(storey_context(f.model, 1)->stairs.size(), 0u);  // the active storey, not stored
  EXPECT_EQ(storey_context(f.model, 201)->stairs.size(), 1u);
  // An id found in no stored plan still gives a context, with index 0, which is the active storey
  // here.
  EXPECT_EQ(storey_context(f.model, 999)->index, 0u);
  projekt::Book other = f.model;
  // Only storey 1 differs between the two books, so item 101 reports a change and item 1 on storey
  // 0 does not.
  other.house->levels[1].clear = 2.6;
  EXPECT_TRUE(storey_context_changed(f.model, other, 3, 101));
  EXPECT_FALSE(storey_context_changed(f.model, other, 3, 1));
  EXPECT_TRUE(storey_context_changed(f.model, other, 1, 101));
  // Without a house on either side there is no storey to compare, and the third argument alone
  // decides: 1 gives no change, 0 gives one.
  projekt::Book bare, bare2;
  EXPECT_FALSE(storey_context_changed(bare, bare2, 1, 5));
  EXPECT_TRUE(storey_context_changed(bare, bare2, 0, 5));
}

TEST(TypeMarks, DeviationsSetAndLinksDropped) {
  Items items = {fixtures::wall(1, {0, 0}, {5, 0}), fixtures::window(2, {1, 0}, {2.2, 0}, 1)};
  typen::TypeBook types;
  // Type values are in millimetres while items are in metres: 240 and 2500 stand against a
  // thickness of 0.24 and a height of 2.5.
  types.definitions[1] = {Kind::wall, "Wand 01", {240, 2500, 0}, std::nullopt};
  types.definitions[2] = {Kind::door, "Tür 01", {1200, 1400, 900}, std::nullopt};
  types.links[1] = {1, 0};
  types.links[2] = {2, 0};       // a door type on a window
  types.links[7] = {1, 0};       // no such item
  items[0].thick = 0.24 + 1e-8;  // 1e-5 mm off: no mark
  mark_type_deviations(types, items, std::nullopt);
  ASSERT_EQ(types.links.size(), 1u);
  EXPECT_EQ(types.links[1].local, 0);
  // Now 2600 mm stands against 2500 in the second value of the type, and the mark becomes 2.
  items[0].height = 2.6;
  mark_type_deviations(types, items, std::nullopt);
  EXPECT_EQ(types.links[1].local, 2);
  items[0].height = 2.5;
  mark_type_deviations(types, items, std::nullopt);
  EXPECT_EQ(types.links[1].local, 2);  // marks stay
}

TEST(PickLists, StoreysTopDownAndBodiesKeepTheirHeight) {
  auto f = fixtures::house_of(3, 0);
  // With storey 1 as ground, storey 0 becomes a basement. It lies one storey height lower: 2.5
  // clear plus 0.22 and 0.11 from the plate make 2.83 m.
  f.model.house->datum.ground = 1;
  auto entries = storey_pick_list(*f.model.house);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].value, 2u);
  EXPECT_EQ(entries[1].text, "EG    ±0,000 m");
  EXPECT_EQ(entries[2].text, "1. UG    -2,830 m");

  baukoerper::Body body;
  body.label = "Decke";
  // The level holds the storey index as text. Storey 2 lies at +2.83 m, so a z of 0.30 above it is
  // an elevation of 3.13 m.
  body.level = "2";
  body.z = 0.30;
  EXPECT_DOUBLE_EQ(body_top_elevation(body, f.model), 3.13);
  // Changing the reference rewrites z so that the body stays where it is: 0.30 becomes 3.13
  // without a storey, and 3.13 - 2.83 = 0.30 on the way back. The result tells whether anything
  // changed, so repeating the same choice gives false.
  EXPECT_TRUE(choose_body_reference(body, f.model, std::nullopt));
  EXPECT_DOUBLE_EQ(body.z, 3.13);
  EXPECT_FALSE(choose_body_reference(body, f.model, std::nullopt));
  EXPECT_TRUE(choose_body_reference(body, f.model, 2));
  EXPECT_NEAR(body.z, 0.30, 1e-12);
  EXPECT_EQ(*body.level, "2");

  // Ten bodies show that the running number is padded to two digits, 01 to 10. The start list then
  // has the free entry plus 10 - 2 = 8 bodies.
  std::vector<baukoerper::Body> bodies(10, body);
  bodies[9].kind = baukoerper::BodyKind::roof;
  bodies[1].id = "t";
  auto list = free_body_pick_list(bodies, f.model);
  EXPECT_TRUE(list[9].text.starts_with("10   Decke  ·  "));
  EXPECT_TRUE(list[0].text.starts_with("01   "));
  auto start = stair_start_pick_list(bodies, std::string("t"), f.model);
  EXPECT_EQ(start.size(), 1u + 8u);  // neither the target nor the roof
  EXPECT_EQ(start[0].text, "Freie Kote");

  baukoerper::Body lost = body;
  // A level that names no storey leaves z as the elevation itself, and the body belongs to no
  // storey.
  lost.level = "kdeleted";
  EXPECT_EQ(body_top_elevation(lost, f.model), lost.z);
  EXPECT_FALSE(body_storey(lost, f.model));
}

TEST(ServiceNodes, ValuesTakenInTurnPerStorey) {
  auto f = fixtures::house_of(2, 0);
  auto point = [](std::uint32_t id, Kind kind) {
    return Item{.a = {1, 1}, .b = {1, 1}, .id = id, .kind = kind};
  };
  for (std::uint32_t i = 0; i < 5; ++i) f.working.push_back(point(50 + i, Kind::light));
  for (std::uint32_t i = 0; i < 3; ++i) f.working.push_back(point(60 + i, Kind::air));
  // This replaces the four walls the fixture stored on storey 1 with a single light.
  store_plan(f.model.house->levels[1], {point(150, Kind::light)});
  auto nodes = default_service_nodes(f.model, f.working);
  ASSERT_EQ(nodes.size(), 9u);
  // Lights take 24, 18, 18, 36 in turn, so the fifth is back at 24; outlets alternate 25 and 45.
  // The last 24 belongs to storey 1 and shows that the turn starts anew there, since a sixth light
  // in the same turn would get 18.
  const double expected[] = {24, 18, 18, 36, 24, 25, 45, 25, 24};
  for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i].value, expected[i]) << i;
  EXPECT_TRUE(nodes[5].air);
  EXPECT_EQ(nodes[8].id, 150u);
  EXPECT_EQ(nodes[0].group, 1);
}

// Lights first, then air outlets, per storey with the active one read from the working list; other items
// get no node, and the list passes the store's check and survives the upkeep unchanged.
TEST(ServiceNodes, LightsThenOutletsPerStorey) {
  auto f = fixtures::house_of(2, 1);
  auto point = [](std::uint32_t id, Kind kind) {
    return Item{.a = {1, 1}, .b = {1, 1}, .id = id, .kind = kind};
  };
  // Lights and outlets are mixed on purpose: each kind keeps its own turn, so outlet 2 between
  // lights 1 and 4 does not move light 4 off the second value, 18.
  store_plan(f.model.house->levels[0],
             {point(1, Kind::light),
              point(2, Kind::air),
              point(3, Kind::wall),
              point(4, Kind::light),
              point(5, Kind::light),
              point(6, Kind::light),
              point(8, Kind::light),
              point(9, Kind::air),
              point(10, Kind::air)});
  // The outlet comes first here, yet node 21 for the light is expected before node 20.
  f.working = {point(20, Kind::air), point(21, Kind::light)};
  const auto nodes = default_service_nodes(f.model, f.working);
  std::vector<std::tuple<std::uint32_t, bool, double, technik::Bend>> got;
  for (const technik::Node& n : nodes) got.emplace_back(n.id, n.air, n.value, n.bend);
  using technik::Bend;
  const std::vector<std::tuple<std::uint32_t, bool, double, Bend>> want{{1, false, 24, Bend::across},
                                                                        {4, false, 18, Bend::across},
                                                                        {5, false, 18, Bend::across},
                                                                        {6, false, 36, Bend::across},
                                                                        {8, false, 24, Bend::across},
                                                                        {2, true, 25, Bend::down},
                                                                        {9, true, 45, Bend::down},
                                                                        {10, true, 25, Bend::down},
                                                                        {21, false, 24, Bend::across},
                                                                        {20, true, 25, Bend::down}};
  EXPECT_EQ(got, want);
  EXPECT_TRUE(technik::validate_technical_nodes(nodes));
  std::vector<technik::Node> kept = nodes;
  // Items 20 and 21 exist only in the working list, so the upkeep needs that list beside the house
  // to find them.
  technik::prune_technical_nodes(kept, f.working, f.model.house);
  EXPECT_EQ(kept, nodes);
}

}  // namespace
