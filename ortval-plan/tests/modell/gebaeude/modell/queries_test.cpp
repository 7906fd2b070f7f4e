// The small model queries: normals and lengths, fixture counts, storey names, nearest items, measure lines
// and the plan view candidates.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/views.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::gebaeude {
namespace {

// Runs small queries on a Book, the working list and hand-built items, and compares the results
// with values worked out by hand. The working list stands for the active storey and is passed
// beside the Book, while the other storeys are read from their stored lists, so the expectations
// depend on which storey house_of made active. Items made by fixture carry just an id and a kind,
// which is enough for counting and for the keys. The last test builds a bare drawing and a house
// to compare which views each one offers.
Item fixture(std::uint32_t id, Kind kind) {
  Item it;
  it.id = id;
  it.kind = kind;
  return it;
}

TEST(ModelQueries, GeometryAndNames) {
  // Both ends coincide, so the length is 0 and a plain division by it would give NaN; the normal
  // must still be finite.
  const Pt n = segment_normal({1, 1}, {1, 1});
  EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y));
  // The direction (2, 0) turned to (y, -x) and divided by its length 2 gives (0, -1).
  EXPECT_EQ(segment_normal({0, 0}, {2, 0}), (Pt{0, -1}));
  // Run 3 and rise 5 - 1 = 4 give sqrt(9 + 16) = 5.
  EXPECT_EQ(sloped_length({0, 0}, {3, 0}, 1, 5), 5.0);
  EXPECT_EQ(item_length(fixtures::wall(1, {0, 0}, {3, 4})), 5.0);
  projekt::Book none;
  EXPECT_EQ(active_clear_height(none), 3.0);
  auto f = fixtures::house_of(3, 1);
  // With storey 1 as the ground, storey 0 needs its default name formed with that same 1, in
  // languages 0 to 3.
  f.model.house->datum.ground = 1;
  EXPECT_EQ(active_clear_height(f.model), 2.5);
  for (int lang = 0; lang < 4; ++lang)
    EXPECT_EQ(storey_name(f.model, 0, lang, false), default_storey_name(0, 1, lang, false));
  // A name stored for the storey takes precedence over the default one.
  f.model.house->datum.names[2] = "Atelier";
  EXPECT_EQ(storey_name(f.model, 2, 2, true), "Atelier");
}

TEST(ModelQueries, FixturesNearestItemsAndMeasureLines) {
  auto f = fixtures::house_of(2, 0);
  f.working.push_back(fixture(50, Kind::light));
  Items upper = f.model.house->levels[1].plan->items;
  upper.push_back(fixture(60, Kind::air));
  upper.push_back(fixture(61, Kind::light));
  store_plan(f.model.house->levels[1], upper);
  // The first argument is a running count and the end storey is exclusive: 0 to 0 adds nothing to
  // 7, although storey 0 holds light 50, while 0 to 2 finds 50, 60 and 61.
  EXPECT_EQ(count_fixtures(7, f.model, f.working, 0, 0), 7u);
  EXPECT_EQ(count_fixtures(0, f.model, f.working, 0, 2), 3u);
  std::set<FixtureKey> keys;
  // Air 1 comes from the list passed first, 60 and 61 from storey 1. Light 50 lies on storey 0,
  // outside the range, and wall 2 is no fixture.
  collect_fixtures(
      keys, {fixture(1, Kind::air)}, f.model, f.working, 1, 2, {fixtures::wall(2, {0, 0}, {1, 0})});
  EXPECT_EQ(keys, (std::set<FixtureKey>{{1, Kind::air}, {60, Kind::air}, {61, Kind::light}}));
  // The active storey reads the working list, every other one its stored list.
  EXPECT_EQ(&storey_items_at(f.model, f.working, 0), &f.working);
  EXPECT_EQ(storey_items_at(f.model, f.working, 1), upper);
  const Items drawing{fixture(70, Kind::light)};
  // Without a house the drawing is returned even for index 3; with one, the drawing is ignored and
  // an index past the last storey gives null.
  EXPECT_EQ(storey_items_for_export(std::nullopt, drawing, f.working, 3), &drawing);
  EXPECT_EQ(storey_items_for_export(f.model.house, drawing, f.working, 0), &f.working);
  EXPECT_EQ(*storey_items_for_export(f.model.house, drawing, f.working, 1), upper);
  EXPECT_EQ(storey_items_for_export(f.model.house, drawing, f.working, 2), nullptr);

  // The frozen state keeps every item of a storey, lines too, each under its token.
  f.working.push_back(fixtures::wall(80, {0, 0}, {0, 1}));
  // storey_snapshots leaves out an item of this kind, so the two queries must not be swapped for
  // one another.
  f.working.back().kind = Kind::line;
  f.model.identities["item/80"] = "T80";
  const auto floors = build_phase_floors(f.model, f.working, 0, 2);
  ASSERT_EQ(floors.size(), 2u);
  EXPECT_EQ(floors[0].doc.items, f.working);
  EXPECT_EQ(floors[0].keys.size(), f.working.size());
  EXPECT_EQ(floors[0].keys.at(80), "T80");
  EXPECT_EQ(floors[1].doc.items, upper);
  EXPECT_EQ(floors[1].z, bezug::storey_elevation(*f.model.house, 1));

  // The walls mirror each other about x = 1, so (1, 1) is equally far from both, while (-1, 0) is
  // nearer to wall 9.
  const Item a = fixtures::wall(9, {0, 0}, {1, 0}), b = fixtures::wall(4, {2, 0}, {1, 0});
  EXPECT_TRUE(closer_to_point({1, 1}, b, a));  // equal distances: the smaller id first
  EXPECT_FALSE(closer_to_point({1, 1}, a, b));
  EXPECT_TRUE(closer_to_point({-1, 0}, a, b));
  // Numbering continues after the 2 passed in. Shortest-form output such as plain std::to_chars
  // would turn 100000 into 1e+05 and 0.0001 into 1e-04, so fixed notation is required.
  EXPECT_EQ(numbered_measure_lines({{240, false}, {5.5, true}, {100000, false}, {0.0001, false}}, 2),
            (std::vector<std::string>{"3 = 240 mm", "4 = 5.5 Grad", "5 = 100000 mm", "6 = 0.0001 mm"}));
  bindungen::Link link;
  link.no = 3;
  link.a.id = 12;
  link.b.id = 15;
  EXPECT_EQ(binding_label(link), "B03 · #12 → #15");
}

}  // namespace
}  // namespace ortval::gebaeude

namespace ortval::gebaeude {
namespace {

TEST(ViewCandidates, PlansSectionsElevationsAndDetails) {
  projekt::Book none;
  Item thin = fixtures::wall(1, {0, 0}, {4, 0});
  // The two walls differ by 1 mm in thickness, and of the two only wall 2, at 0.165, has an entry
  // in the expected list.
  thin.thick = 0.164;
  Item thick = fixtures::wall(2, {0, 1}, {4, 1});
  thick.thick = 0.165;
  const Items working = {
      thin, thick, fixtures::door(3, {1, 1}, {2, 1}, 2), fixtures::window(4, {2.5, 1}, {3.5, 1}, 2)};
  // Order matters in this comparison. Window 4 brings three details, {3, 0, 4} to {3, 2, 4}, and
  // door 3 brings none.
  const std::vector<ViewCandidate> expected = {
      {0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}, {3, 3, 2}, {3, 0, 4}, {3, 1, 4}, {3, 2, 4}};
  EXPECT_EQ(list_view_candidates(none, working), expected);

  auto f = fixtures::house_of(2, 1);
  // With an axis set, entries of kind 1 appear; the bare drawing above has neither house nor axis
  // and lists none.
  f.model.section = Axis{};
  const auto views = list_view_candidates(f.model, f.working);
  ASSERT_GE(views.size(), 8u);
  EXPECT_EQ(views[1], (ViewCandidate{1, 0, 0}));
  EXPECT_EQ(views[3], (ViewCandidate{1, 0, 1}));
  EXPECT_EQ(views[8], (ViewCandidate{3, 3, 1}));        // base details on storey 0
  EXPECT_EQ(views.back(), (ViewCandidate{3, 4, 104}));  // slab edge details above
}

}  // namespace
}  // namespace ortval::gebaeude
