// The object inspector as the side panel and the proposal review show it: what each item and state shows,
// a wall lengthened with its joined walls following, deleting a wall with its openings, duplicating with
// the new item selected, the proposal's items edited in place, and the panel drawn in editor frames.
#include "ortval-plan/src/fenster/studio/inspektor/tafel.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/gliederung/rules.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/felder/geometry.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/umformen/typ.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

using app::Item;
using gebaeude::Kind;

// The square of walls 1 … 4 (10 m) with two windows and a door in wall 1.
app::EditorState square() {
  app::EditorState s;
  auto f = fixtures::house_of(1, 0);
  app::Items items = fixtures::four_walls(1);
  items.push_back(fixtures::window(11, {2, 0}, {3, 0}, 1));
  items.push_back(fixtures::window(12, {5, 0}, {6, 0}, 1));
  items.push_back(fixtures::door(13, {8, 0}, {9, 0}, 1));
  f.model.house.reset();
  app::install_project(s, items, f.model, "Test");
  return s;
}

const Item* find(const app::Items& items, std::uint32_t id) {
  for (const Item& i : items)
    if (i.id == id) return &i;
  return nullptr;
}

TEST(ObjectInspector, WhatEachItemAndEditShows) {
  app::EditorState s = square();
  EXPECT_FALSE(inspector_content(s, nullptr, false).shown);  // nothing selected

  auswahl::select_plan_element(s, 1);
  InspectorContent c = inspector_content(s, nullptr, false);
  ASSERT_TRUE(c.shown);
  EXPECT_EQ(c.title, "Wand  ·  Nr. 1");
  EXPECT_EQ(c.openings, 3u);
  EXPECT_FALSE(c.changed);
  EXPECT_TRUE(c.transform_order && c.carry_box && c.item_row);
  EXPECT_FALSE(c.opening_order || c.proposal_note);

  // One changed field enables the edit row and hides the action buttons.
  s.project_view.inspected.item->height = 2.75;
  c = inspector_content(s, nullptr, false);
  EXPECT_TRUE(c.changed);
  EXPECT_FALSE(c.transform_order || c.opening_order);
  carry_out_inspector_action(s, nullptr, InspectorAction::reset, false);
  EXPECT_EQ(*s.project_view.inspected.item, *find(s.document.items, 1));

  struct Row {
    std::uint32_t id;
    const char* title;
    bool opening_order, carry;
  };
  for (const Row& r : {Row{11, "Fenster  ·  Nr. 11", true, false},
                       Row{13, "Tür  ·  Nr. 13", true, false},
                       Row{2, "Wand  ·  Nr. 2", false, true}}) {
    auswahl::select_plan_element(s, r.id);
    c = inspector_content(s, nullptr, false);
    EXPECT_EQ(c.title, r.title);
    EXPECT_EQ(c.opening_order, r.opening_order) << r.id;
    EXPECT_EQ(c.carry_box, r.carry) << r.id;
    EXPECT_EQ(c.openings, 0u) << r.id;
  }

  // An edit copy of another kind than its list item is shown as the list item.
  auswahl::select_plan_element(s, 2);
  s.project_view.inspected.item->kind = Kind::line;
  c = inspector_content(s, nullptr, false);
  EXPECT_EQ(c.title, "Wand  ·  Nr. 2");
  EXPECT_FALSE(c.changed);
}

// The sources and consequences windows the editor hands down, recorded.
std::vector<std::string> started;
void record_sources(app::EditorState&, std::uint32_t id) {
  started.push_back("Quellen " + std::to_string(id));
}
void record_consequences(app::EditorState& s) {
  started.push_back("Folgen " + std::to_string(s.project_view.selection.item.value_or(0)));
}

TEST(ObjectInspector, SourcesAndConsequencesStartersByKind) {
  app::EditorState s = square();
  Item free = s.document.items[1];
  for (auto [id, kind] : {std::pair{21u, Kind::line}, {22u, Kind::circle}, {23u, Kind::dim}}) {
    free.id = id;
    free.kind = kind;
    free.a = {20, 20};
    free.b = {22, 20};
    s.document.items.push_back(free);
  }
  auswahl::select_plan_element(s, 1);
  EXPECT_FALSE(inspector_content(s, nullptr, false).evidence_sources);  // no window to open
  std::optional<std::shared_ptr<greifen::OpeningEdit>> opening;         // the shell's slots
  std::optional<std::shared_ptr<umformen::TransformWindowState>> transform;
  std::optional<std::shared_ptr<gliederung::StructureDialog>> structure;
  const InspectorStarters starters{record_sources, record_consequences};
  const InspectorWindows windows{opening, transform, structure, nullptr, &starters};

  struct Row {
    std::uint32_t id;
    bool sources, consequences;
  };
  for (const Row& r : {Row{1, true, true},
                       Row{11, true, true},
                       Row{13, true, true},
                       Row{21, true, false},
                       Row{22, false, false},
                       Row{23, true, false}}) {
    auswahl::select_plan_element(s, r.id);
    const InspectorContent c = inspector_content(s, &windows, false);
    EXPECT_EQ(c.evidence_sources, r.sources) << r.id;
    EXPECT_EQ(c.consequences.has_value(), r.consequences) << r.id;
    if (c.consequences) {
      EXPECT_EQ(*c.consequences, "Änderungsfolgen") << r.id;  // nothing confirmed yet
    }
  }
  auswahl::select_plan_element(s, 11);
  carry_out_inspector_action(s, &windows, InspectorAction::evidence_sources, false);
  carry_out_inspector_action(s, &windows, InspectorAction::change_consequences, false);
  EXPECT_EQ(started, (std::vector<std::string>{"Quellen 11", "Folgen 11"}));

  // A changed edit copy hides both, as every action button.
  auswahl::select_plan_element(s, 1);
  s.project_view.inspected.item->thick = 0.3;
  const InspectorContent changed = inspector_content(s, &windows, false);
  EXPECT_FALSE(changed.evidence_sources || changed.consequences);
}

TEST(ObjectInspector, LengthenedWallTakesItsJoinedWallsAlongAsOneStep) {
  for (bool carry : {true, false}) {
    app::EditorState s = square();
    s.view.keep_wall_joints = carry;
    auswahl::select_plan_element(s, 1);
    felder::set_length_and_angle(*s.project_view.inspected.item, 12, 0);
    carry_out_inspector_action(s, nullptr, InspectorAction::apply, false);
    ASSERT_EQ(s.project_view.status_notice, std::nullopt) << s.project_view.status_notice->text;
    EXPECT_DOUBLE_EQ(find(s.document.items, 1)->b.x, 12);
    EXPECT_DOUBLE_EQ(find(s.document.items, 2)->a.x, carry ? 12 : 10) << carry;
    EXPECT_DOUBLE_EQ(find(s.document.items, 2)->b.x, 10);  // its far end stays
    // The inspector shows the applied item as unchanged again.
    EXPECT_FALSE(inspector_content(s, nullptr, false).changed);
    journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
    EXPECT_DOUBLE_EQ(find(s.document.items, 1)->b.x, 10);
    EXPECT_DOUBLE_EQ(find(s.document.items, 2)->a.x, 10);
  }
}

TEST(ObjectInspector, DeleteTakesTheOpeningsAndDuplicateSelectsTheCopy) {
  app::EditorState s = square();
  auswahl::select_plan_element(s, 1);
  const std::size_t before = s.document.items.size();
  carry_out_inspector_action(s, nullptr, InspectorAction::remove, false);
  EXPECT_EQ(s.document.items.size(), before - 4);
  for (std::uint32_t id : {1u, 11u, 12u, 13u}) EXPECT_FALSE(find(s.document.items, id)) << id;
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.items.size(), before);

  // A window copied into the nearest free gap of its wall becomes the selection.
  auswahl::select_plan_element(s, 11);
  carry_out_inspector_action(s, nullptr, InspectorAction::duplicate, false);
  ASSERT_EQ(s.document.items.size(), before + 1);
  const Item& twin = s.document.items.back();
  EXPECT_EQ(twin.kind, Kind::window);
  EXPECT_EQ(twin.host, 1u);
  EXPECT_EQ(s.project_view.selection.item, twin.id);
  ASSERT_TRUE(s.project_view.inspected.item);
  EXPECT_EQ(s.project_view.inspected.item->id, twin.id);

  // A wall without room for another opening refuses with a warning and changes nothing.
  app::EditorState full = square();
  full.document.items = {fixtures::wall(1, {0, 0}, {2, 0}), fixtures::window(2, {0.1, 0}, {1.9, 0}, 1)};
  full.document.items[1].sill = 0.9;
  auswahl::select_plan_element(full, 2);
  const app::Items kept = full.document.items;
  carry_out_inspector_action(full, nullptr, InspectorAction::duplicate, false);
  EXPECT_EQ(full.document.items, kept);
  ASSERT_TRUE(full.project_view.status_notice);
  EXPECT_EQ(full.project_view.status_notice->text,
            "Auf dieser Wand ist kein Platz für eine weitere Öffnung.");
  EXPECT_NE(full.project_view.status_notice->kind, 0);
}

TEST(ObjectInspector, ProposalItemsAreEditedInTheProposalOnly) {
  app::EditorState s = square();
  app::PlanProposal p;
  p.items = s.document.items;
  p.items[4].a.x = 1.5;  // window 11 moved by the proposal
  s.project_view.open_proposal = p;
  const app::Items plan = s.document.items;

  // An item the proposal leaves as it is shows nothing in the review; a changed one shows the note.
  auswahl::select_plan_element(s, 12);
  EXPECT_FALSE(inspector_content(s, nullptr, true).shown);
  auswahl::select_plan_element(s, 11);
  InspectorContent c = inspector_content(s, nullptr, true);
  ASSERT_TRUE(c.shown);
  EXPECT_TRUE(c.proposal_note);
  EXPECT_FALSE(c.item_row || c.transform_order);
  s.project_view.show_before = true;
  EXPECT_FALSE(inspector_content(s, nullptr, true).shown);
  s.project_view.show_before = false;

  s.project_view.inspected.item->height = 1.2;
  carry_out_inspector_action(s, nullptr, InspectorAction::apply, true);
  EXPECT_DOUBLE_EQ(find(s.project_view.open_proposal->items, 11)->height, 1.2);
  EXPECT_TRUE(s.project_view.open_proposal->adjusted);
  EXPECT_EQ(s.document.items, plan);

  // In storey mode nothing is applied while the proposal is open.
  s.project_view.inspected.item->height = 1.3;
  carry_out_inspector_action(s, nullptr, InspectorAction::apply, false);
  carry_out_inspector_action(s, nullptr, InspectorAction::remove, false);
  EXPECT_EQ(s.document.items, plan);
}

// The hand correction of a proposal: refused without one, nothing to do without a selection or for an item
// the proposal leaves alone (proposal and flag untouched), and the moved window replaced in the proposal
// with the flag set while the plan stays as it was.
TEST(ObjectInspector, HandCorrectionTakesOnlyWhatTheProposalChanges) {
  app::EditorState s = square();
  EXPECT_FALSE(apply_hand_correction(s));
  app::PlanProposal p;
  p.items = s.document.items;
  p.items[4].a.x = 1.5;  // window 11 moved by the proposal
  s.project_view.open_proposal = p;
  const app::Items plan = s.document.items;
  EXPECT_TRUE(apply_hand_correction(s));

  auswahl::select_plan_element(s, 12);
  s.project_view.inspected.item->height = 1.1;
  EXPECT_TRUE(apply_hand_correction(s));
  EXPECT_EQ(s.project_view.open_proposal->items, p.items);
  EXPECT_FALSE(s.project_view.open_proposal->adjusted);

  auswahl::select_plan_element(s, 11);
  s.project_view.inspected.item->a.x = 1.75;
  EXPECT_TRUE(apply_hand_correction(s));
  EXPECT_DOUBLE_EQ(find(s.project_view.open_proposal->items, 11)->a.x, 1.75);
  EXPECT_TRUE(s.project_view.open_proposal->adjusted);
  EXPECT_EQ(s.document.items, plan);
  s.project_view.show_before = true;
  EXPECT_FALSE(apply_hand_correction(s));
}

TEST(ObjectInspector, StructureLabelOfTheElementOrItsHostWall) {
  app::EditorState s = square();
  EXPECT_FALSE(structure_label(s.document.model, s.document.items, 1));  // empty structure
  auto haus = gliederung::add_structure_node(s.document.model.structure, std::nullopt, "Hof");
  ASSERT_TRUE(haus);
  auto zone = gliederung::add_structure_node(s.document.model.structure, *haus, "Haus A");
  ASSERT_TRUE(zone);
  s.document.model.structure.assignments[identitaet::item_element_ref(s.document.model.identities, 1)] =
      *zone;
  EXPECT_EQ(structure_label(s.document.model, s.document.items, 1), "Hof / Haus A");
  EXPECT_EQ(structure_label(s.document.model, s.document.items, 11), "Hof / Haus A");  // by its host wall
  EXPECT_FALSE(structure_label(s.document.model, s.document.items, 2));
  auswahl::select_plan_element(s, 11);
  EXPECT_EQ(inspector_content(s, nullptr, false).structure, "Hof / Haus A");
  EXPECT_FALSE(inspector_content(s, nullptr, true).structure);
}

// The type line names the values the type fixes, and only those: a value the element keeps for itself is
// named after "lokal". The short label of the opening check names only what is kept; both read one word list.
TEST(ObjectInspector, TheTypeLineNamesTheValuesTheTypeFixes) {
  app::EditorState s = square();
  auto& types = s.document.model.types;
  types.definitions[1] = {Kind::wall, "Außenwand", {365, 2750, 0}, std::nullopt};
  types.definitions[2] = {Kind::door, "Innentür", {885, 2010, 15}, std::nullopt};
  types.definitions[3] = {Kind::window, "Fenster 1", {1010, 1260, 900}, std::nullopt};
  types.definitions[4] = {Kind::wall, "WA-01", {300, 2750, 0}, typen::aufbau::Assembly{}};
  struct Case {
    std::uint32_t item, type;
    std::uint8_t local;
    const char* line;
    const char* label;
  };
  for (const Case& c :
       {Case{1, 1, 0, "Typ · Außenwand · Dicke 365 mm · Höhe 2750 mm", "Typ · Außenwand"},
        Case{13, 2, 0, "Typ · Innentür · Breite 885 mm · Höhe 2010 mm · Schwelle 15 mm", "Typ · Innentür"},
        Case{11,
             3,
             4,
             "Typ · Fenster 1 · Breite 1010 mm · Höhe 1260 mm · lokal Brüstung",
             "Fenster 1 · lokal Brüstung"},
        Case{3, 4, 0, "Typ · WA-01 · Aufbau · Höhe 2750 mm", "Typ · WA-01"},
        Case{3, 4, 7, "Typ · WA-01 · lokal Aufbau, Höhe", "WA-01 · lokal Aufbau, Höhe"}}) {
    types.links[c.item] = {c.type, c.local};
    EXPECT_EQ(umformen::component_type_line(s.document.model, c.item), c.line);
    EXPECT_EQ(umformen::item_type_label(types, c.item), c.label);
    auswahl::select_plan_element(s, c.item);
    EXPECT_EQ(inspector_content(s, nullptr, false).type_line, c.line);
  }
  types.links[2] = {9, 0};  // a type that is gone
  for (std::uint32_t untyped : {2u, 4u}) {
    EXPECT_FALSE(umformen::component_type_line(s.document.model, untyped));
    EXPECT_FALSE(umformen::item_type_label(types, untyped));
  }
}

TEST(ObjectInspector, DrawnInTheSidePanelOfEditorFrames) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  auto state = studio::new_editor_state(gui.context());
  app::EditorState& s = *state;
  studio::ShellState window;
  studio::ProjectWindows project;
  const app::Items plan = s.document.items;
  auto frame = [&] {
    gui.bare([&] { studio::run_editor_frame(s, {&window, &project}, app::WindowCalls{}); });
  };
  for (const Item& it : plan) {
    auswahl::select_plan_element(s, it.id);
    frame();
    frame();
    ASSERT_TRUE(s.project_view.inspected.item) << it.id;
    EXPECT_EQ(*s.project_view.inspected.item, it)
        << it.id;  // drawing alone changes neither the copy nor the plan
  }
  EXPECT_EQ(s.document.items, plan);
  // An edit made between frames survives them until applied.
  auswahl::select_plan_element(s, plan.front().id);
  s.project_view.inspected.item->height += 0.25;
  frame();
  EXPECT_DOUBLE_EQ(s.project_view.inspected.item->height, plan.front().height + 0.25);
  EXPECT_EQ(s.document.items, plan);
}

// The side panel's door fields as a user meets them: "Seite wechseln" turns the leaf and "Band wechseln"
// moves the hinge in the edit copy, and "Anwenden" puts the turned door into the plan.
TEST(ObjectInspector, DoorButtonsOfTheSidePanelTurnTheDoor) {
  plattform::testing::HeadlessWindow gui({1440, 900});
  auto state = studio::new_editor_state(gui.context());
  app::EditorState& s = *state;
  studio::ShellState window;
  studio::ProjectWindows project;
  const Item* door = nullptr;
  for (const Item& it : s.document.items)
    if (it.kind == Kind::door) door = &it;
  ASSERT_TRUE(door) << "the sample plan holds a door";
  const Item before = *door;
  auto frame = [&] {
    gui.bare([&] { studio::run_editor_frame(s, {&window, &project}, app::WindowCalls{}); });
  };
  auswahl::select_plan_element(s, before.id);
  frame();
  frame();
  // The control by its label, in whichever window of the frame holds the side panel.
  const auto press = [&](const char* label, std::initializer_list<const char*> scopes) {
    for (ImGuiWindow* w : gui.context()->Windows) {
      if (!w->WasActive) continue;
      const Item copy = *s.project_view.inspected.item;
      const std::vector<Item> plan = s.document.items;
      gui.activate(plattform::testing::HeadlessWindow::id_under(w->ID, label, scopes));
      frame();
      frame();
      if (!(*s.project_view.inspected.item == copy) || !(s.document.items == plan)) return true;
    }
    return false;
  };
  ASSERT_TRUE(press("Seite wechseln", {"inspektor", "parameter", "tuerbaender"}));
  EXPECT_EQ(s.project_view.inspected.item->back_swing, !before.back_swing);
  EXPECT_EQ(s.project_view.inspected.item->a, before.a) << "the hinge stays";
  ASSERT_TRUE(press("Band wechseln", {"inspektor", "parameter", "tuerbaender"}));
  EXPECT_EQ(s.project_view.inspected.item->a, before.b) << "the hinge moves to the other end";
  EXPECT_EQ(s.project_view.inspected.item->back_swing, before.back_swing)
      << "the leaf opens to the same side";
  ASSERT_TRUE(press("Seite wechseln", {"inspektor", "parameter", "tuerbaender"}));
  ASSERT_TRUE(press("Anwenden", {"inspektor", "bearbeiten"}));
  const Item* applied = find(s.document.items, before.id);
  ASSERT_TRUE(applied);
  EXPECT_EQ(applied->a, before.b);
  EXPECT_EQ(applied->b, before.a);
  EXPECT_EQ(applied->back_swing, !before.back_swing);
}

}  // namespace
}  // namespace ortval::studio
