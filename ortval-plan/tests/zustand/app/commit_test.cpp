// The commit path: the single-opening fast path, the full path, the journal limits and the detail-order
// queue; and the item comparisons of the support routines.
#include <gtest/gtest.h>

#include <algorithm>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/app/support.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace ortval::app {
namespace {

using gebaeude::Kind;

// Commits are driven through apply_checked_change or install_model_change on an EditorState built
// in memory, and the item list, the undo journal, the scene marks and the detail queue are read
// back afterwards. The typical case copies the document's items, changes the copy and hands it in,
// so the old list is still there to compare with. Results are compared as message text, where "ok"
// stands for success. by_id dereferences its search result unchecked, so the id has to be in the
// list that is passed.
Item& by_id(Items& items, std::uint32_t id) {
  return *std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
}

struct Editor {
  EditorState s;
  Editor() {
    s.document.items = beispiel::build_example_plan();
    s.document.saved_items = s.document.items;
    // Starts out set so that the full path can be seen clearing it; if it were false from the
    // beginning, the check for a full rebuild would hold without any commit.
    s.view.view3d.scene_built = true;
  }
  // Window 20 shifted along its wall 2 by dy.
  Items window_moved(double dy) {
    Items items = s.document.items;
    // Both ends take the same shift, so the width stays and only the place along the wall changes.
    by_id(items, 20).a.y += dy;
    by_id(items, 20).b.y += dy;
    return items;
  }
};

TEST(Commit, MovingOneWindowAlongItsWallTakesTheFastPath) {
  Editor e;
  Items moved = e.window_moved(0.1);
  // Asked before the commit, while the document still holds the old position to compare with.
  EXPECT_TRUE(is_single_opening_edit(e.s.document, moved));
  ASSERT_EQ(fixtures::message(apply_checked_change(e.s, moved)), "ok");
  EXPECT_EQ(e.s.document.history.undo.size(), 1u);
  EXPECT_EQ(by_id(e.s.document.items, 20).a.y, 0.55);
  ASSERT_TRUE(e.s.project_view.scene_update);
  EXPECT_EQ(e.s.project_view.scene_update->after.id, 20u);

  // Built on the list just committed, so the host is the only difference. A change of host rules
  // out the fast path even though a single opening is touched.
  Items rehosted = e.s.document.items;
  by_id(rehosted, 20).host = 3;
  EXPECT_FALSE(is_single_opening_edit(e.s.document, rehosted));
  // A room-book entry, a dimension binding or a fitting (a luminaire in a circuit) in the model: full path.
  const std::pair<const char*, void (*)(projekt::Book&)> held[] = {
      {"room", [](projekt::Book& m) { m.rooms.records.emplace_back(); }},
      {"binding", [](projekt::Book& m) { m.constraints.emplace_back(); }},
      {"fitting", [](projekt::Book& m) { m.tech.nodes.push_back({.id = 7, .group = 1}); }},
  };
  // Each case gets a new Editor, so the entries do not add up, and repeats the shift that
  // qualified above. The one entry in the model is therefore what turns the answer to false.
  for (const auto& [what, add] : held) {
    Editor f;
    add(f.s.document.model);
    EXPECT_FALSE(is_single_opening_edit(f.s.document, f.window_moved(0.1))) << what;
  }
}

// With automatic detailing on, a window moved along its wall is only queued: its order is composed when
// the queue starts it, unless the editor composes detail orders at once.
TEST(Commit, TheFastPathQueuesDetailOrdersUnlessTheyAreComposedAtOnce) {
  for (bool at_once : {false, true}) {
    Editor e;
    e.s.session.compose_details_directly = at_once;
    DetailOrderState& d = e.s.project_view.detail_orders;
    d.enabled = true;
    // Set by hand to show that a commit which leaves something in the queue does not clear it; the
    // last block below shows the opposite with an empty queue.
    d.busy = true;
    d.jobs[9] = DetailJob{};  // left from an order that is no longer queued
    ASSERT_EQ(fixtures::message(apply_checked_change(e.s, e.window_moved(0.1))), "ok");
    EXPECT_EQ(d.queue, std::deque<std::uint32_t>{20u}) << at_once;
    // The queue is the same in both modes, but the job map is not. When orders wait, job 20 is not
    // composed yet and the leftover job 9 is dropped; when they are composed at once, 20 is added
    // and 9 stays.
    EXPECT_EQ(d.jobs.contains(20), at_once);
    EXPECT_EQ(d.jobs.contains(9), at_once);
    EXPECT_TRUE(d.busy);
  }
  Editor e;
  DetailOrderState& d = e.s.project_view.detail_orders;
  d.busy = true;
  ASSERT_EQ(fixtures::message(apply_checked_change(e.s, e.window_moved(0.1))), "ok");
  EXPECT_TRUE(d.queue.empty());
  EXPECT_FALSE(d.busy) << "an empty queue clears the busy mark";
}

TEST(Commit, FullPathJournalLimitAndRedo) {
  Editor e;
  Items wall_moved = e.s.document.items;
  // A changed wall is not an opening edit, so this commit takes the full path: no update for a
  // single item is left behind, and the whole scene is marked for rebuilding instead.
  by_id(wall_moved, 9).thick = 0.14;
  ASSERT_EQ(fixtures::message(apply_checked_change(e.s, wall_moved)), "ok");
  EXPECT_EQ(e.s.document.history.undo.size(), 1u);
  EXPECT_FALSE(e.s.project_view.scene_update);
  EXPECT_FALSE(e.s.view.view3d.scene_built);  // a full rebuild is marked

  // Equal lists and models make no step.
  install_model_change(e.s, e.s.document.items, gebaeude::clone_model(e.s.document.model), true, true);
  EXPECT_EQ(e.s.document.history.undo.size(), 1u);

  // A redo step is planted by hand, since no undo has run here; the commits below have to clear
  // it.
  e.s.document.history.redo.push_back(e.s.document.history.undo.back());
  // Each shift starts from the current list, so +0.01 and -0.01 alternate: every commit is a real
  // change, yet the window never strays more than a centimetre. Going one way would add up to 1.01
  // m. With the step from the wall, 102 steps are made and the journal keeps 100.
  for (int i = 1; i <= 101; ++i)
    ASSERT_EQ(fixtures::message(apply_checked_change(e.s, e.window_moved(i % 2 ? 0.01 : -0.01))), "ok");
  EXPECT_EQ(e.s.document.history.undo.size(), 100u);
  EXPECT_TRUE(e.s.document.history.redo.empty());
}

TEST(Commit, InstallingMarksTypedWallsWhoseBuildupLeftTheirType) {
  Editor e;
  projekt::Book m = gebaeude::clone_model(e.s.document.model);
  std::vector<std::uint32_t> walls;
  for (const Item& it : e.s.document.items)
    if (it.kind == Kind::wall && walls.size() < 2) walls.push_back(it.id);
  ASSERT_EQ(walls.size(), 2u);
  // Both walls get a type of their own, made from the wall's thickness (0.24 m would give a
  // template for 240 mm), and a link with local 0. They differ only in the stored build-up: the
  // first has one equal to its type, the second has none.
  for (std::uint32_t n = 0; n < 2; ++n) {
    const Item& wall = by_id(e.s.document.items, walls[n]);
    const detail::Spec spec = detail::template_spec_for_thickness(static_cast<float>(wall.thick * 1000));
    m.types.definitions.emplace(
        n + 1,
        typen::Definition{
            Kind::wall, "Wand", gebaeude::item_size_mm(wall), detail::assembly_from_spec(spec)});
    m.types.links.emplace(wall.id, typen::Link{.source = n + 1, .local = 0});
    if (n == 0) m.walls.emplace(wall.id, spec);  // the second wall has no record of its own
  }
  // The items are handed in unchanged, so the model alone makes this step. The first wall keeps
  // local 0, while the second comes back marked with local_first.
  install_model_change(e.s, e.s.document.items, gebaeude::clone_model(m), false, true);
  EXPECT_EQ(e.s.document.model.types.links.at(walls[0]).local, 0);
  EXPECT_EQ(e.s.document.model.types.links.at(walls[1]).local, typen::local_first);

  // A stored build-up that leaves its type makes the wall a local exception in the installed step.
  m = gebaeude::clone_model(e.s.document.model);
  m.walls.at(walls[0]).gap += 1;
  install_model_change(e.s, e.s.document.items, std::move(m), false, true);
  EXPECT_EQ(e.s.document.model.types.links.at(walls[0]).local, typen::local_first);
  // Two installs make two steps: the mark is set within the step that installs the model and adds
  // none of its own, so one undo covers both.
  ASSERT_EQ(e.s.document.history.undo.size(), 2u);
}

// A light whose number a wall of another storey holds as well gets a fresh number on commit; its circuit
// and the services point bound to it must follow it rather than stay with the wall.
TEST(Commit, ARenumberedLightKeepsItsCircuit) {
  auto h = fixtures::house_of(2, 0);
  ASSERT_TRUE(h.model.house->levels[1].plan);
  // The number is taken from the other storey's list, so the light below collides with a wall that
  // is not among the working items.
  const std::uint32_t shared = h.model.house->levels[1].plan->items.front().id;
  ASSERT_EQ(h.model.house->levels[1].plan->items.front().kind, Kind::wall);
  Item light{.a = {1, 1}, .b = {1, 1}, .id = shared, .kind = Kind::light};
  Items items = h.working;
  items.push_back(light);
  h.model.tech.nodes = {{.id = shared, .air = false, .group = 1, .value = 18}};
  netze::Node point{
      .id = 1, .name = "L1", .s = netze::Medium::power, .group = 1, .role = netze::PointRole::light};
  point.level = identitaet::identity_token_u64(h.model.identities, "storey", 0);
  point.p = light.a;
  // The anchor pairs the item number with its identity token. Both are drawn from h.model before
  // it is moved into install_project, and both still refer to the shared number.
  point.anchor = {{shared, identitaet::identity_token_u32(h.model.identities, "item", shared)}};
  h.model.network.points.emplace(1, point);
  h.model.network.counter = 1;
  EditorState s;
  install_project(s, items, std::move(h.model), "Hof");
  // Installing the project is followed by a shift of half a metre, so that the commit has a change
  // to apply. The items passed in still carry the shared number.
  items.back().a = items.back().b = {1.5, 1};
  ASSERT_EQ(fixtures::message(apply_checked_change(s, items)), "ok");
  const Item& moved = s.document.items.back();
  ASSERT_EQ(moved.kind, Kind::light);
  ASSERT_NE(moved.id, shared);
  ASSERT_EQ(s.document.model.tech.nodes.size(), 1u);
  EXPECT_EQ(s.document.model.tech.nodes[0].id, moved.id);
  const netze::Node& bound = s.document.model.network.points.at(1);
  ASSERT_TRUE(bound.anchor);
  EXPECT_EQ(bound.anchor->first, moved.id);
  // Compared by address: the lookup has to end at the element in the document's own list. The
  // reference stays valid because no commit follows the one above.
  EXPECT_EQ(netze::find_anchored_item(bound, s.document.items, s.document.model), &moved);
}

TEST(Commit, RefusalLeavesTheStateAsItWas) {
  Editor e;
  Items broken = e.window_moved(0.1);
  // Without wall 2 the window's host points at nothing. The list also contains the shifted window,
  // so a partly applied change would show up in the comparison with the old list.
  std::erase_if(broken, [](const Item& i) { return i.id == 2; });  // the host of window 20
  Items before = e.s.document.items;
  EXPECT_NE(fixtures::message(apply_checked_change(e.s, broken)), "ok");
  EXPECT_EQ(e.s.document.items, before);
  EXPECT_TRUE(e.s.document.history.undo.empty());
}

TEST(Commit, TheFastPathKeepsThePlanWideStairRules) {
  EditorState s;
  ASSERT_EQ(fixtures::message(load_example_house(s)), "ok");
  auto window = std::find_if(
      s.document.items.begin(), s.document.items.end(), [](const Item& i) { return i.kind == Kind::window; });
  ASSERT_NE(window, s.document.items.end());
  Items moved = s.document.items;
  Item& w = by_id(moved, window->id);
  // The shift has to run along the window. With equal x at both ends it is dx = 0, dy = 0.01; a
  // window from (2, 0) to (3.2, 0) gets dx = 0.01, dy = 0.
  const double dx = w.b.x == w.a.x ? 0 : 0.01, dy = dx == 0 ? 0.01 : 0;
  w.a.x += dx, w.b.x += dx, w.a.y += dy, w.b.y += dy;
  // Checked before the stair is added, so the refusal below concerns an edit that did qualify for
  // the fast path. The stair goes straight into the model, past the commit checks, and has nothing
  // to do with the moved window.
  ASSERT_TRUE(is_single_opening_edit(s.document, moved));
  // A stair that no accepted state could hold: the slab above cuts into its steps.
  s.document.model.house->stairs.push_back(
      stufen::Stair{0, {10.65, 7.10}, {10.65, 3.02}, 1.04, 48, 46, 0.04});
  const Items before = s.document.items;
  EXPECT_EQ(fixtures::message(apply_checked_change(s, moved)),
            "Die Decke schneidet die Stufen. Öffnung verlängern.");
  EXPECT_EQ(fixtures::message(validate_object_list(s, moved)),
            "Die Decke schneidet die Stufen. Öffnung verlängern.");
  EXPECT_EQ(s.document.items, before);
  EXPECT_TRUE(s.document.history.undo.empty());
}

// The list check holds the dimension bindings too, before a proposal is shown: a bound target dragged off its
// distance is refused, and a moved reference passes with the list returned as it was handed in.
TEST(Commit, TheListCheckHoldsTheDimensionBindings) {
  using bindungen::Anchor;
  const auto axis = [](const Item& it) {
    return Anchor{it.id, std::to_string(it.id), it.kind, it.host, bindungen::AnchorFeature::axis};
  };
  EditorState s;
  const Item w1 = fixtures::wall(1, {0, 0}, {10, 0});
  const Item w2 = fixtures::wall(2, {0, 3}, {10, 3});
  s.document.items = {
      w1, w2, Item{.a = {5, 0}, .b = {5, 3}, .thick = 0.24, .height = 3, .id = 50, .kind = Kind::dim}};
  // Wall 1 is the reference and wall 2 the target, fixed at the 3.0 m that lie between y = 0 and y
  // = 3. The 50 is the id of the dimension item in the list above.
  s.document.model.constraints.push_back(
      bindungen::Link{1, axis(w1), axis(w2), bindungen::BindingMode::fixed, 3.0, 0.0, 50, std::nullopt});
  Items dragged = s.document.items;
  // Puts the target 3.5 m from its reference where 3.0 m is fixed.
  dragged[1].a.y = dragged[1].b.y = 3.5;
  EXPECT_EQ(fixtures::message(validate_object_list(s, dragged)),
            "B01 · #1 → #2 · Das Ziel ist gebunden. Die Vorgabe bearbeiten oder lösen.");
  Items moved = s.document.items;
  // Now the reference moves and the gap shrinks to 2.9 m. This passes, and the returned list still
  // has wall 2 at y = 3, so the check does not move the target itself.
  moved[0].a.y = moved[0].b.y = 0.1;
  auto checked = validate_object_list(s, moved);
  ASSERT_TRUE(checked) << checked.error().text;
  EXPECT_EQ(*checked, moved);
}

TEST(Commit, AnIdAnotherStoreyHoldsIsRenumberedWithItsOpenings) {
  fixtures::HouseFixture house = fixtures::house_of(2);  // storey 1 holds walls 101 … 104
  EditorState s;
  s.document.model = std::move(house.model);
  s.document.items = house.working;
  Items added = s.document.items;
  added.push_back(fixtures::wall(101, {2, 2}, {6, 2}));
  added.push_back(fixtures::window(5, {3, 2}, {4, 2}, 101));
  ASSERT_EQ(fixtures::message(apply_checked_change(s, added)), "ok");
  EXPECT_EQ(by_id(s.document.items, 105).a.x, 2.0) << "the new wall takes the next id no storey uses";
  // Number 5 was free, so the window keeps it, but its host has to change from 101 to 105 along
  // with the wall; otherwise it would refer to a wall on the other storey.
  EXPECT_EQ(by_id(s.document.items, 5).host, 105u);
  EXPECT_EQ(std::count_if(
                s.document.items.begin(), s.document.items.end(), [](const Item& i) { return i.id == 101; }),
            0);
}

TEST(Commit, OnlyWallsFromSixteenAndAHalfCentimetresAreQueuedForDetails) {
  Items before = fixtures::four_walls(1);
  for (auto [thick, queued] : {std::pair{0.16, false}, std::pair{0.165, true}}) {
    Items after = before;
    Item w = fixtures::wall(9, {2, 2}, {6, 2});
    w.thick = thick;
    after.push_back(w);
    DetailOrderState d;
    d.enabled = true;
    queue_detail_orders(d, before, after);
    // Only id 9 is counted, so the result does not depend on what else the queue may hold.
    EXPECT_EQ(std::count(d.queue.begin(), d.queue.end(), 9u), queued ? 1 : 0) << thick;
  }
}

TEST(Support, WallGroupsAndUnchangedItems) {
  Items plan = beispiel::build_example_plan();
  Items group = wall_group(plan, 16);  // door 16 on wall 8
  std::vector<std::uint32_t> ids;
  for (const Item& i : group) ids.push_back(i.id);
  // Starting from one opening, the group holds its wall and that wall's other opening 17 as well.
  // The comparison fixes the order too.
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{8, 16, 17}));
  Items orphan = plan;
  by_id(orphan, 16).host = 0;
  EXPECT_TRUE(wall_group(orphan, 16).empty());
  EXPECT_TRUE(wall_group(plan, 999).empty());
  // The form with two flags returns an optional. No value means the plan is not narrowed, which is
  // different from an empty group, and a value comes only when both flags are set.
  EXPECT_FALSE(wall_group(plan, 16, true, false)) << "without both flags the order keeps the whole plan";
  EXPECT_FALSE(wall_group(plan, 16, false, true));
  ASSERT_TRUE(wall_group(orphan, 16, true, true));
  EXPECT_TRUE(wall_group(orphan, 16, true, true)->empty())
      << "an opening without a wall has an empty context";
  EXPECT_EQ(wall_group(plan, 16, true, true)->size(), 3u);

  ItemMap a{{1, plan[0]}}, b = a;
  EXPECT_TRUE(same_item_maps(a, b));
  // A difference of one millimetre in a single field is enough to make the maps unequal.
  b[1].thick += 0.001;
  EXPECT_FALSE(same_item_maps(a, b));

  Item line;
  line.id = 77;
  line.kind = Kind::line;
  line.b = {1, 0};
  Items with_line = {line};
  // Being in the list is not enough: the item's kind must also belong to the member asked for. A
  // line counts among the drawn parts, not the structure.
  EXPECT_FALSE(contains_unchanged_item(Member::structure, with_line, line));
  EXPECT_TRUE(contains_unchanged_item(Member::drawn_parts, with_line, line));
  EXPECT_TRUE(contains_unchanged_item(Member::structure, plan, plan[0]));
}

}  // namespace
}  // namespace ortval::app
