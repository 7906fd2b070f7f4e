// Moving and copying a group: carried openings, fresh ids across the house, overlap refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "Grundlage/tests/support/random.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/gruppe/gruppe.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace ortval::gruppe {
namespace {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

// Checks how offset_group moves or copies selected walls with their openings, and how the overlap
// rules refuse a result. The Group fixture writes the selection and the offset into the editor
// state, from which offset_group reads them; the changed items come back in the result, together
// with a map from old to new ids. Two tests with random walls compare the library's search with a
// plain double loop over bodies_overlap. The lookup below expects an id that is in the list.
const Item& by_id(const app::Items& items, std::uint32_t id) {
  return *std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
}

// Two storeys of four walls; on the active ground storey window 9 in wall 1 and door 10 in wall 3.
struct Group {
  app::EditorState s;
  Group() {
    auto house = fixtures::house_of(2, 0);
    s.document.model = std::move(house.model);
    s.document.items = std::move(house.working);
    // The last argument is the id of the host wall; the moving and copying rules for openings hang
    // on it.
    s.document.items.push_back(fixtures::window(9, {4, 0}, {5.5, 0}, 1));
    s.document.items.push_back(fixtures::door(10, {5, 10}, {4, 10}, 3));
  }
  // Sets each input that offset_group reads, so that one Group can be used for several calls. The
  // state has to be open, otherwise the call is refused before it looks at the offset.
  grundlage::Result<GroupResult> offset(std::set<std::uint32_t> selection, double dx, double dy, bool copy) {
    s.project_view.plan_interaction.selected = std::move(selection);
    s.project_view.plan_interaction.offset.state = app::OffsetInput::State::open;
    s.project_view.plan_interaction.offset.dx = dx;
    s.project_view.plan_interaction.offset.dy = dy;
    s.project_view.plan_interaction.offset.copy = copy;
    return offset_group(s);
  }
};

TEST(OffsetGroup, MovedWallCarriesItsWindowToItsExactPlace) {
  Group g;
  auto r = g.offset({1, 9}, 0, -0.5, false);
  ASSERT_EQ(fixtures::message(r), "ok");
  EXPECT_EQ(by_id(r->items, 1).a.y, -0.5);
  const Item& w = by_id(r->items, 9);
  // Exact comparison works because 4, 5.5 and 0.5 have exact binary values, so no rounding enters
  // the sums.
  EXPECT_EQ(w.a.x, 4);
  EXPECT_EQ(w.a.y, -0.5);
  EXPECT_EQ(w.b.x, 5.5);
  // A move keeps the ids, so the map leads each item to itself.
  EXPECT_EQ(r->ids, (IdMap{{1, 1}, {9, 9}}));
}

TEST(OffsetGroup, AWindowAloneMovesOnlyAlongItsWall) {
  Group g;
  // Wall 1 runs along X, so a shift of 0.5 in X keeps the window in its wall. The same shift in Y
  // would take it out and needs the wall in the selection.
  auto along = g.offset({9}, 0.5, 0, false);
  ASSERT_EQ(fixtures::message(along), "ok");
  EXPECT_EQ(by_id(along->items, 9).a.x, 4.5);
  EXPECT_EQ(fixtures::message(g.offset({9}, 0, 0.5, false)),
            "Fenster 9 braucht die Wand 1 in der Auswahl oder einen Versatz entlang dieser Wand.");
}

TEST(OffsetGroup, CopiesGetIdsAboveEveryIdOfTheHouseAndKeepTheirHosts) {
  Group g;  // the upper storey holds 101 … 104
  auto r = g.offset({2, 3}, 0, 20, true);
  ASSERT_EQ(fixtures::message(r), "ok");
  // Door 10 was not selected but comes along with its wall 3, while window 9 stays out because
  // wall 1 is not copied. The largest id is 104, on the storey that is not active, so counting
  // starts at 105.
  EXPECT_EQ(r->ids, (IdMap{{2, 105}, {3, 106}, {10, 107}}));
  // The copied door has to point to the copied wall, 3 → 106. Keeping host 3 would tie it to the
  // original.
  EXPECT_EQ(by_id(r->items, 107).host, 106u);
  EXPECT_EQ(by_id(r->items, 107).a.y, 30);
  // The state still holds the original list; the three copies are in the result alone.
  EXPECT_EQ(r->items.size(), g.s.document.items.size() + 3);
  // The new selection mirrors what was chosen, so the copied door 107, which merely came along, is
  // not part of it.
  EXPECT_EQ(map_group_selection(r->ids, {2, 3}), (std::set<std::uint32_t>{105, 106}));

  // Ids count on from the largest id the detail history still lists.
  g.s.document.model.history.emplace_back().source.members.push_back(fixtures::wall(150, {0, 0}, {1, 0}));
  // The map covers just the ids passed in. Called directly with 2 and 3 it has no entry for door
  // 10, which offset_group adds before it asks for the ids.
  EXPECT_EQ(group_id_map(g.s, {2, 3}, true), (IdMap{{2, 151}, {3, 152}}));
}

TEST(OffsetGroup, Refusals) {
  struct Case {
    std::set<std::uint32_t> selection;
    double dx, dy;
    bool copy;
    const char* message;
  };
  // The first case copies a wall 0.1 m beside itself, which is less than its thickness. A zero
  // offset and one that is not a number get the same message. An id that is missing from the items
  // refuses the whole selection, even though wall 1 exists.
  const Case cases[] = {
      {{1}, 0, 0.1, true, "Wand 105 überlagert Wand 1. Versatz ändern."},
      {{1}, 0, 0, true, "Versatz eingeben oder im Plan festlegen."},
      {{1}, std::nan(""), 1, true, "Versatz eingeben oder im Plan festlegen."},
      {{1, 77}, 0, 5, false, "Die Auswahl hat sich geändert. Bitte neu auswählen."},
      {{}, 0, 5, false, "Die Auswahl ist nicht mehr verfügbar."},
  };
  for (const Case& c : cases) {
    // A fresh group for each case keeps the selection and offset of one case out of the next.
    Group g;
    EXPECT_EQ(fixtures::message(g.offset(c.selection, c.dx, c.dy, c.copy)), c.message);
  }
  Group g;
  g.s.project_view.plan_interaction.selected = {1};
  // The selection is valid here, but no offset input was opened, so this refusal comes from the
  // state alone.
  EXPECT_EQ(fixtures::message(offset_group(g.s)), "Verschieben oder Kopieren wählen.");
  EXPECT_EQ(fixtures::message(g.offset({1}, 0, 5, true)), "ok");  // into free space inside the square
}

TEST(OffsetGroup, OverlapRefusalNamesTheFirstPairInListOrder) {
  // Random walls and windows copied by random offsets: the refusal is the first (target, other) pair in
  // list order that overlaps, as a plain double loop finds it.
  auto& random = grundlage::testing::rng();
  // Offsets of at most 1 m in each direction keep the copies of the 3 m walls close to their
  // originals, so that overlaps and free places both turn up often.
  std::uniform_real_distribution<double> coordinate(0, 30), offset(-1, 1);
  int overlaps = 0, passes = 0;
  for (int round = 0; round < 40; ++round) {
    app::EditorState s;
    for (std::uint32_t id = 1; id <= 40; ++id) {
      double x = coordinate(random), y = coordinate(random);
      bool across = random() % 2;
      Item w = fixtures::wall(id, {x, y}, across ? Pt{x, y + 3} : Pt{x + 3, y});
      app::Items trial = s.document.items;
      trial.push_back(w);
      // A wall that fails the storey check is dropped, so every round starts from a valid list,
      // possibly with fewer than 40 walls.
      if (kern::check_storey_items(trial)) s.document.items = std::move(trial);
    }
    // Each third wall in the list is selected, which leaves enough others to collide with.
    for (std::size_t i = 0; i < s.document.items.size(); i += 3)
      s.project_view.plan_interaction.selected.insert(s.document.items[i].id);
    s.project_view.plan_interaction.offset.state = app::OffsetInput::State::open;
    s.project_view.plan_interaction.offset.copy = true;
    s.project_view.plan_interaction.offset.dx = offset(random);
    s.project_view.plan_interaction.offset.dy = offset(random);
    auto r = offset_group(s);

    // The oracle: the copies on the list, then the double loop of the rule.
    std::string expected = "ok";
    const IdMap ids = group_id_map(s, s.project_view.plan_interaction.selected, true);
    // Copies are appended behind the originals in the order of those originals. The expected
    // message depends on this order, because the first pair found is the one named.
    app::Items all = s.document.items;
    for (const Item& it : s.document.items)
      if (auto m = ids.find(it.id); m != ids.end()) {
        Item c = it;
        c.id = m->second;
        c.a = {it.a.x + s.project_view.plan_interaction.offset.dx,
               it.a.y + s.project_view.plan_interaction.offset.dy};
        c.b = {it.b.x + s.project_view.plan_interaction.offset.dx,
               it.b.y + s.project_view.plan_interaction.offset.dy};
        all.push_back(c);
      }
    for (const Item& t : all) {
      // The break below leaves just the inner loop; the test on expected keeps later walls from
      // replacing the first pair.
      if (t.id <= 40 || expected != "ok") continue;
      for (const Item& o : all)
        if (o.id <= 40 && bodies_overlap(t, o)) {
          expected = "Wand " + std::to_string(t.id) + " überlagert Wand " + std::to_string(o.id) +
                     ". Versatz ändern.";
          break;
        }
    }
    // Such a round says nothing about overlaps and counts for neither outcome.
    if (expected == "ok" && !r) continue;  // refused earlier, by the storey checks
    EXPECT_EQ(fixtures::message(r), expected) << "round " << round;
    ++(expected == "ok" ? passes : overlaps);
  }
  // Without these bounds the test could pass on rounds that all end the same way and would prove
  // little.
  EXPECT_GT(overlaps, 5);  // both outcomes occur
  EXPECT_GT(passes, 5);
}

TEST(BodiesOverlap, TouchingParallelCrossingAndAboveTheWall) {
  const Item a = fixtures::wall(1, {0, 0}, {5, 0});
  struct Case {
    const char* what;
    Item other;
    bool overlap;
  };
  // The host is wall 7, not wall 1, so the pair is not excused as an opening in its own wall.
  Item high_window = fixtures::window(9, {1, 0.1}, {2, 0.1}, 7);
  high_window.sill = 2.6;  // above the wall's 2.5 m
  const Case cases[] = {
      {"collinear, end to end", fixtures::wall(2, {5, 0}, {8, 0}), false},
      {"collinear, overlapping", fixtures::wall(2, {4.9, 0}, {8, 0}), true},
      {"parallel, closer than the thickness", fixtures::wall(2, {1, 0.2}, {3, 0.2}), true},
      {"parallel, side by side", fixtures::wall(2, {1, 0.24}, {3, 0.24}), false},
      {"crossing walls", fixtures::wall(2, {2, -1}, {2, 1}), false},
      {"window above the wall's top", high_window, false},
      {"window inside the wall's body", fixtures::window(9, {1, 0.1}, {2, 0.1}, 7), true},
  };
  for (const Case& c : cases) EXPECT_EQ(bodies_overlap(a, c.other), c.overlap) << c.what;
}

}  // namespace
}  // namespace ortval::gruppe

namespace ortval::gruppe {
namespace {

TEST(FindBodyOverlap, TheSweepFindsTheFirstOverlapOfTheMarkedItems) {
  app::Items items = fixtures::four_walls(1);
  Item inner = fixtures::wall(7, {1, 0.1}, {4, 0.1});  // inside wall 1's body
  items.push_back(inner);
  items.push_back(fixtures::window(8, {6, 0}, {7, 0}, 1));
  EXPECT_EQ(fixtures::message(find_body_overlap(items, {7})),
            "Wand 7 überlagert Wand 1. Die Geometrie oder die Anschlüsse prüfen.");
  EXPECT_EQ(fixtures::message(find_body_overlap(items, {8})), "ok");     // hosted by wall 1
  EXPECT_EQ(fixtures::message(find_body_overlap(items, {2, 3})), "ok");  // corners only touch
  // Index 4 is wall 7, the first item after the four walls. At Y 3 it stands clear of wall 1, so
  // the same search now passes.
  items[4].a = {1, 3};
  items[4].b = {4, 3};
  EXPECT_EQ(fixtures::message(find_body_overlap(items, {7})), "ok");
}

TEST(FindBodyOverlap, AgreesWithThePairTestOnRandomWalls) {
  auto& rng = grundlage::testing::rng();
  std::uniform_real_distribution<double> at(0, 20), turn(0, 1);
  for (int round = 0; round < 40; ++round) {
    app::Items items;
    for (std::uint32_t id = 1; id <= 30; ++id) {
      const Pt a{at(rng), at(rng)};
      const bool horizontal = turn(rng) < 0.5;
      // Lengths lie between 1 and 4 m. Unlike in the offset test, the walls are not filtered, so
      // they may overlap from the start.
      const Pt b = horizontal ? Pt{a.x + 1 + turn(rng) * 3, a.y} : Pt{a.x, a.y + 1 + turn(rng) * 3};
      items.push_back(fixtures::wall(id, a, b));
    }
    const std::set<std::uint32_t> marked = {3, 11, 17};
    bool any = false;
    // Marked walls are compared with all others, marked or not; overlaps between two unmarked
    // walls do not count.
    for (const Item& p : items)
      if (marked.contains(p.id))
        for (const Item& q : items)
          if (q.id != p.id && bodies_overlap(p, q)) any = true;
    // The comparison covers whether an overlap exists, not which pair the message names.
    EXPECT_EQ(find_body_overlap(items, marked).has_value(), !any) << round;
  }
}

TEST(KindCountTexts, OneIsSingular) {
  // The lines come out sorted by name, not by count. Singular forms can change more than the
  // ending, as in "Luftauslässe" to "Luftauslass".
  EXPECT_EQ(kind_count_texts({{"Wände", 1}, {"Türen", 3}, {"Luftauslässe", 1}, {"Fenster", 2}}),
            (std::vector<std::string>{"2 Fenster", "1 Luftauslass", "3 Türen", "1 Wand"}));
}

}  // namespace
}  // namespace ortval::gruppe
