// Single and multiple selection, focusing an element for the detail panel, the selection keys, and copy
// and move of the selection as one undoable step.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::auswahl {
namespace {

using gebaeude::Item;
using Ids = std::set<std::uint32_t>;

const Item* by_id(const app::Items& items, std::uint32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

// Gives the text of the status notice, or an empty string when none is set.
std::string notice(const app::EditorState& s) {
  return s.project_view.status_notice ? s.project_view.status_notice->text : "";
}

// A two-storey house on its ground storey: walls 1 … 4, window 9 in wall 1, door 10 in wall 3; the upper
// storey holds walls 101 … 104 and window 109 in wall 101.
struct Editor {
  app::EditorState s;
  explicit Editor(std::size_t active = 0) {
    auto house = fixtures::house_of(2, 0);
    s.document.model = std::move(house.model);
    s.document.items = std::move(house.working);
    // These go into the working list, which belongs to the active ground storey at this point. The
    // upper storey is changed through its stored plan instead, by copying the items, adding the
    // window and storing the result.
    s.document.items.push_back(fixtures::window(9, {4, 0}, {5.5, 0}, 1));
    s.document.items.push_back(fixtures::door(10, {5, 10}, {4, 10}, 3));
    auto& upper = s.document.model.house->levels[1];
    app::Items up = upper.plan->items;
    up.push_back(fixtures::window(109, {4, 0}, {5.5, 0}, 101));
    gebaeude::store_plan(upper, std::move(up));
    // The switch comes last, because after it the working list holds the upper storey and the
    // window and door above would land there. Index 0 needs no switch.
    if (active) app::set_active_storey(s, app::WindowCalls{}, active);
  }
};

TEST(SelectPlanElement, TakesTheShownItem) {
  Editor e;
  app::PlanProposal p;
  p.items = e.s.document.items;
  // Changes wall 1 in the proposal only, so the thickness of the selected copy tells its source:
  // 0.5 from the proposal, 0.24 from the document.
  p.items[0].thick = 0.5;
  e.s.project_view.open_proposal = p;
  e.s.project_view.plan_interaction.selected = {2};
  select_plan_element(e.s, 1);
  EXPECT_TRUE(e.s.project_view.plan_interaction.selected.empty());
  ASSERT_EQ(e.s.project_view.selection.item, 1u);
  EXPECT_EQ(e.s.project_view.selection.copy->thick, 0.5);
  EXPECT_EQ(e.s.project_view.inspected.id, 1u);
  // With the view set to the state before the proposal, the same id must now deliver the
  // document's wall, even though the proposal is still open.
  e.s.project_view.show_before = true;
  select_plan_element(e.s, 1);
  EXPECT_EQ(e.s.project_view.selection.copy->thick, 0.24);
  // An unknown id does not keep the old selection: item, copy and inspected element are cleared
  // together.
  select_plan_element(e.s, 555);
  EXPECT_FALSE(e.s.project_view.selection.item || e.s.project_view.selection.copy ||
               e.s.project_view.inspected.id);
}

// The edit ends only while its copy still equals the stored item and nothing else is under way; a refusal
// keeps the selection with its copy.
TEST(SelectElementOnAnyStorey, SwitchesToTheStoreyThatHoldsIt) {
  Editor e;
  ASSERT_TRUE(select_element_on_any_storey(e.s, app::WindowCalls{}, 10));
  EXPECT_EQ(e.s.document.model.house->active, 0u);
  EXPECT_EQ(e.s.project_view.selection.item, 10u);

  ASSERT_TRUE(select_element_on_any_storey(e.s, app::WindowCalls{}, 109));
  EXPECT_EQ(e.s.document.model.house->active, 1u) << "the window on the upper storey";
  EXPECT_EQ(e.s.project_view.selection.item, 109u);
  EXPECT_EQ(e.s.project_view.inspected.id, 109u);

  EXPECT_FALSE(select_element_on_any_storey(e.s, app::WindowCalls{}, 777));
  EXPECT_EQ(e.s.document.model.house->active, 1u);
  EXPECT_EQ(e.s.project_view.selection.item, 109u) << "an unknown number changes nothing";

  // The selected copy now differs from stored window 109, which counts as unfinished work. Item 10
  // is known and could be reached a moment ago, so the refusal comes from the edit.
  e.s.project_view.selection.copy->thick += 0.1;
  EXPECT_FALSE(select_element_on_any_storey(e.s, app::WindowCalls{}, 10));
  EXPECT_EQ(e.s.document.model.house->active, 1u) << "an edited selection blocks the switch";
  EXPECT_EQ(e.s.project_view.selection.item, 109u);
}

TEST(EndItemEdit, EndsAnUnchangedEditAndRefusesWhileWorkIsOpen) {
  const std::string busy = "Bitte zuerst die aktuelle Bearbeitung abschließen.";
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*prepare)(app::EditorState&);
  } refused[] = {
      {"copy edited", [](app::EditorState& s) { s.project_view.selection.copy->thick += 0.1; }},
      {"proposal open", [](app::EditorState& s) { s.project_view.open_proposal.emplace(); }},
      {"storey input pending", [](app::EditorState& s) { s.project_view.pending_storey_inputs.emplace(); }},
      {"question open", [](app::EditorState& s) { s.session.unsaved_changes_dialog = true; }},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    Editor e;
    select_plan_element(e.s, 1);
    c.prepare(e.s);
    // Taken after the preparation, so it includes an edited copy. The comparison below then proves
    // that a refusal does not throw away what the user has changed.
    const app::Selection before = e.s.project_view.selection;
    auto ended = end_item_edit(e.s);
    ASSERT_FALSE(ended);
    EXPECT_EQ(ended.error().text, busy);
    EXPECT_EQ(e.s.project_view.selection.item, before.item);
    EXPECT_EQ(e.s.project_view.selection.copy, before.copy);
  }
  Editor e;
  select_plan_element(e.s, 1);
  ASSERT_TRUE(end_item_edit(e.s));
  EXPECT_FALSE(e.s.project_view.selection.item || e.s.project_view.selection.copy ||
               e.s.project_view.inspected.id);
  // Ending is repeatable: with nothing selected it succeeds, so callers need not ask first whether
  // an edit is open.
  EXPECT_TRUE(end_item_edit(e.s)) << "nothing open ends at once";
}

TEST(FocusPlanElement, JunctionByElementAndStorey) {
  struct Case {
    std::size_t active;
    std::uint32_t id;
    std::size_t storey_after;
    std::uint8_t junction, preset;
  };
  // A wall gets junction 3 and preset 16 on the ground storey, but 4 and 14 on the upper one.
  // Windows get 0 and 9 on either storey. The last case starts on storey 0 and asks for window
  // 109, so the focus also has to switch the storey.
  for (Case c : {Case{0, 1, 0, 3, 16}, Case{1, 101, 1, 4, 14}, Case{0, 9, 0, 0, 9}, Case{0, 109, 1, 0, 9}}) {
    SCOPED_TRACE(c.id);
    Editor e(c.active);
    // Starts from a tool other than Select, so the change to Select can be seen.
    e.s.view.tool = app::EditorTool(0);
    focus_plan_element(e.s, app::WindowCalls{}, c.id);
    EXPECT_EQ(e.s.document.model.house->active, c.storey_after);
    EXPECT_EQ(e.s.view.tool, app::EditorTool::Select);
    EXPECT_EQ(e.s.project_view.selection.item, c.id);
    EXPECT_TRUE(e.s.project_view.detail_focus.open);
    EXPECT_EQ(e.s.project_view.detail_focus.id, c.id);
    EXPECT_EQ(e.s.project_view.detail_focus.junction, c.junction);
    EXPECT_EQ(e.s.project_view.detail_focus.preset, c.preset);
  }
}

TEST(FocusPlanElement, RefusalsLeaveToolAndSelection) {
  Editor e;
  e.s.view.tool = app::EditorTool(0);
  focus_plan_element(e.s, app::WindowCalls{}, 10);  // a door has no wall figures
  EXPECT_EQ(notice(e.s), "Wand oder Fenster im Grundriss wählen.");
  EXPECT_EQ(e.s.view.tool, 0);
  // Wall 1 would be accepted otherwise; the open proposal alone blocks it, and the detail panel
  // stays closed.
  e.s.project_view.open_proposal = app::PlanProposal{};
  focus_plan_element(e.s, app::WindowCalls{}, 1);
  EXPECT_EQ(notice(e.s), "Bitte zuerst den Grundrissvorschlag abschließen.");
  EXPECT_FALSE(e.s.project_view.detail_focus.open);

  app::EditorState empty;
  focus_panel_wall(empty, app::WindowCalls{});
  EXPECT_EQ(notice(empty), "Zeichne zuerst eine Wand oder einen Raum.");
  Editor f;
  // The panel already has wall 3 in focus, so it must be taken up again and not replaced by
  // another wall of the plan.
  f.s.project_view.detail_focus.id = 3;
  focus_panel_wall(f.s, app::WindowCalls{});
  EXPECT_EQ(f.s.project_view.detail_focus.id, 3u);
  EXPECT_EQ(f.s.project_view.selection.item, 3u);
}

TEST(SelectPlanElements, CollapsesDuplicatesAndRefusesForeignIds) {
  Editor e;
  // Sets a foreign tool, the 3D view and a single selection, the three states that selecting a
  // group has to end.
  e.s.view.tool = app::EditorTool(5);
  e.s.view.three_d_mode = true;
  e.s.project_view.selection.item = 1;
  select_plan_elements(e.s, app::WindowCalls{}, {2, 2, 4});
  EXPECT_EQ(e.s.project_view.plan_interaction.selected, (Ids{2, 4}));
  EXPECT_EQ(e.s.view.tool, app::EditorTool::Select);
  EXPECT_FALSE(e.s.view.three_d_mode || e.s.project_view.selection.item);

  // Wall 101 exists, but on the upper storey, so it is unknown to the active plan. The call is
  // refused as a whole: wall 1 is not taken either, and the earlier group {2, 4} is emptied.
  select_plan_elements(e.s, app::WindowCalls{}, {1, 101});
  EXPECT_EQ(notice(e.s), "Die Auswahl enthält unbekannte Bauteile.");
  EXPECT_EQ(e.s.project_view.status_notice->kind, 1);
  EXPECT_TRUE(e.s.project_view.plan_interaction.selected.empty());

  select_plan_elements(e.s, app::WindowCalls{}, {1, 2});
  // Selecting a wall brings its hosted openings along: window 9 sits in wall 1. Door 10 stays out,
  // as its wall 3 is not selected.
  EXPECT_EQ(selected_objects(e.s), (Ids{1, 2, 9}));  // with the window hosted by wall 1
}

TEST(SelectionKeys, WorkOnlyWhileSelectingInThePlan) {
  SelectionKeys ctrl_a{.ctrl = true, .a = true};
  Editor e;
  EXPECT_TRUE(handle_selection_keys(e.s, app::WindowCalls{}, ctrl_a));
  EXPECT_EQ(e.s.project_view.plan_interaction.selected.size(), e.s.document.items.size());
  SelectionKeys escape{.escape = true};
  EXPECT_TRUE(handle_selection_keys(e.s, app::WindowCalls{}, escape));
  EXPECT_TRUE(e.s.project_view.plan_interaction.selected.empty());
  // The first Escape cleared the group and was consumed. With nothing left to clear the key is
  // reported as unhandled, so it remains free for other uses.
  EXPECT_FALSE(handle_selection_keys(e.s, app::WindowCalls{}, escape));

  app::EditorState empty;
  EXPECT_FALSE(handle_selection_keys(empty, app::WindowCalls{}, ctrl_a));

  // The unary plus turns each lambda into a function pointer. Without it the three lambdas would
  // have three different types and could not share one braced list.
  for (auto block : {+[](app::EditorState& s) { s.view.three_d_mode = true; },
                     +[](app::EditorState& s) { s.view.views.plan_output_view = true; },
                     +[](app::EditorState& s) { s.view.tool = app::EditorTool(0); }}) {
    Editor b;
    block(b.s);
    EXPECT_FALSE(handle_selection_keys(b.s, app::WindowCalls{}, ctrl_a));
    EXPECT_TRUE(b.s.project_view.plan_interaction.selected.empty());
  }
  Editor f;
  // While a text field has the focus, Ctrl+A belongs to the field, although everything else would
  // allow the selection here.
  EXPECT_FALSE(
      handle_selection_keys(f.s, app::WindowCalls{}, {.ctrl = true, .a = true, .text_field_focused = true}));
}

TEST(SelectionKeys, CopyAndMoveKeysOpenTheOffsetInput) {
  Editor e;
  EXPECT_FALSE(
      handle_selection_keys(e.s, app::WindowCalls{}, {.ctrl = true, .m = true}));  // nothing selected
  select_plan_element(e.s, 2);
  // Wall 2 is held as a single selection; the key turns it into the group {2} before opening the
  // input.
  EXPECT_TRUE(handle_selection_keys(e.s, app::WindowCalls{}, {.ctrl = true, .m = true}));
  // A reference into the state, not a copy, so the checks after the next key see the new values.
  const app::OffsetInput& in = e.s.project_view.plan_interaction.offset;
  EXPECT_EQ(e.s.project_view.plan_interaction.selected, (Ids{2}));
  EXPECT_EQ(in.state, app::OffsetInput::State::open);
  EXPECT_FALSE(in.copy);
  EXPECT_TRUE(in.pick_in_plan);

  e.s.project_view.plan_interaction.offset.dx = 1.5;  // typed
  // Changing from move to copy keeps the typed 1.5 but ends the picking in the plan, so a click
  // there does not replace a typed offset.
  EXPECT_TRUE(handle_selection_keys(e.s, app::WindowCalls{}, {.ctrl = true, .d = true}));
  EXPECT_TRUE(in.copy);
  EXPECT_EQ(in.dx, 1.5);
  EXPECT_FALSE(in.pick_in_plan);

  // Enter carries out the copy with the offset as it stands, 1.5 in x and 0 in y.
  EXPECT_TRUE(handle_selection_keys(e.s, app::WindowCalls{}, {.enter = true}));
  EXPECT_EQ(notice(e.s), "1 Objekt kopiert. Strg+Z nimmt den Schritt zurück.");
}

struct CopyMove : Editor {
  void prepare(Ids selection, double dx, double dy, bool copy) {
    select_plan_elements(s, app::WindowCalls{}, {selection.begin(), selection.end()});
    // The input must be opened before the copy runs. Without that, copy_or_move_selection answers
    // that moving or copying has to be chosen first, as the first refusal case below shows.
    start_offset_input(s.project_view, copy);
    s.project_view.plan_interaction.offset.dx = dx;
    s.project_view.plan_interaction.offset.dy = dy;
  }
};

TEST(CopyOrMoveSelection, CopyIsOneUndoableStepWithItsOwnDetails) {
  CopyMove e;
  // Build-up and type link are kept in tables keyed by the item id, outside the item list. Giving
  // wall 1 an entry in both shows whether the copy receives entries under its new id.
  e.s.document.model.walls[1] = {};
  e.s.document.model.walls[1].core = 240;  // a build-up of its own
  e.s.document.model.types.definitions[4] =
      typen::Definition{gebaeude::Kind::wall, "AW 24", {240, 2500, 0}, {}};
  e.s.document.model.types.links[1] = typen::Link{4, 0};
  const app::Items before = e.s.document.items;
  e.prepare({1}, 0, 1, true);
  copy_or_move_selection(e.s, app::WindowCalls{});
  EXPECT_EQ(notice(e.s), "1 Objekt kopiert. Strg+Z nimmt den Schritt zurück.");
  EXPECT_EQ(e.s.project_view.status_notice->kind, 0);
  // Two items are added although the notice counts one object: the window follows its wall without
  // being counted or selected.
  ASSERT_EQ(e.s.document.items.size(), before.size() + 2);  // the wall and its window
  EXPECT_EQ(e.s.project_view.plan_interaction.selected, (Ids{110}));
  // New ids continue after the highest in the whole house, not in the active storey. Window 109
  // upstairs is the highest, so the wall becomes 110 and its window 111.
  const Item* copy = by_id(e.s.document.items, 110);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->a.y, 1);
  // The copied window must point to the copied wall. If it kept host 1, it would sit one metre
  // beside its own wall.
  EXPECT_EQ(by_id(e.s.document.items, 111)->host, 110u);
  EXPECT_EQ(e.s.document.model.walls.at(110).core, 240);
  EXPECT_EQ(e.s.document.model.types.links.at(110).source, 4u);
  EXPECT_EQ(e.s.document.history.undo.size(), 1u);

  // Undo has to restore the side tables along with the items, otherwise a build-up for wall 110
  // would remain without a wall.
  journal::undo_redo_command(e.s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(e.s.document.items, before);
  EXPECT_FALSE(e.s.document.model.walls.contains(110));
}

TEST(CopyOrMoveSelection, MoveReportsTheCountAndKeepsIds) {
  CopyMove e;
  e.prepare({2, 3, 4}, 0.5, 0, false);
  copy_or_move_selection(e.s, app::WindowCalls{});
  // Three walls are counted. Door 10 moves along with wall 3, from x = 5 to 5.5, but is not part
  // of the number.
  EXPECT_EQ(notice(e.s), "3 Objekte verschoben. Strg+Z nimmt den Schritt zurück.");
  EXPECT_EQ(by_id(e.s.document.items, 2)->a.x, 10.5);
  EXPECT_EQ(by_id(e.s.document.items, 10)->a.x, 5.5);  // the door follows its wall
  EXPECT_EQ(e.s.project_view.plan_interaction.selected, (Ids{2, 3, 4}));
}

TEST(CopyOrMoveSelection, RefusalsChangeNothing) {
  struct Case {
    Ids selection;
    double dx, dy;
    bool open;
    const char* message;
  };
  // The last case shifts the copy by 0.1 while the wall is 0.24 thick, so both would overlap. The
  // message already names the copy by the id it would have received. A shift of 1 goes through in
  // the copy test above.
  const Case cases[] = {
      {{1}, 0, 1, false, "Verschieben oder Kopieren wählen."},
      {{1}, 0, 0, true, "Versatz eingeben oder im Plan festlegen."},
      {{1}, 0, 0.1, true, "Wand 110 überlagert Wand 1. Versatz ändern."},
  };
  for (const Case& c : cases) {
    CopyMove e;
    const app::Items before = e.s.document.items;
    e.prepare(c.selection, c.dx, c.dy, true);
    // Resetting the input stands for a copy that was never started; the missing choice is reported
    // before the missing offset.
    if (!c.open) e.s.project_view.plan_interaction.offset = {};
    copy_or_move_selection(e.s, app::WindowCalls{});
    EXPECT_EQ(notice(e.s), c.message);
    EXPECT_EQ(e.s.project_view.status_notice->kind, 1);
    EXPECT_EQ(e.s.document.items, before);
    EXPECT_TRUE(e.s.document.history.undo.empty());
    // The selection survives a refusal, so the user can correct the offset and try again.
    EXPECT_EQ(e.s.project_view.plan_interaction.selected, c.selection);
  }
}

TEST(CopyOrMoveSelection, AnOrderThatGaveTheOffsetIsDoneAfterTheChange) {
  CopyMove e;
  e.prepare({2}, 0, 0, true);
  e.s.project_view.plan_interaction.offset.dx = -3;
  e.s.project_view.plan_interaction.offset.assistant =
      app::OffsetInput::AssistantOrder{"Wand 2 kopieren", -3, 0, true};
  e.s.project_view.assistant_fields.floor_plan_order = "Wand 2 kopieren";
  copy_or_move_selection(e.s, app::WindowCalls{});
  // The field still holds the text of the order that gave this offset, so the order counts as done
  // and is removed.
  EXPECT_TRUE(e.s.project_view.assistant_fields.floor_plan_order.empty());

  CopyMove other;
  other.prepare({2}, -3, 0, true);
  other.s.project_view.plan_interaction.offset.assistant =
      app::OffsetInput::AssistantOrder{"Wand 2 kopieren", -3, 0, true};
  // The text was changed after the answer came. It no longer equals the order, so it stays as new
  // input, even though the copy itself goes ahead.
  other.s.project_view.assistant_fields.floor_plan_order = "Wand 2 kopieren und drehen";
  copy_or_move_selection(other.s, app::WindowCalls{});
  EXPECT_EQ(other.s.project_view.assistant_fields.floor_plan_order, "Wand 2 kopieren und drehen");
}

// The assistant's taken answer opens the offset input on the held group, marked with the order's values;
// the group is released, and without a group, or with a proposal open, the answer is dropped.
TEST(TakeGroupMoveResult, OpensTheOffsetInputOnTheHeldGroup) {
  struct Case {
    const char* name;
    Ids selected;
    std::optional<std::uint32_t> single;
    bool proposal;
    Ids group;  // empty: dropped
  };
  const Case cases[] = {
      {"held group", {1, 2}, std::nullopt, false, {1, 2}},
      {"single selection becomes the group", {}, 3, false, {3}},
      {"nothing selected", {}, std::nullopt, false, {}},
      {"proposal open", {1, 2}, std::nullopt, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    e.s.project_view.plan_interaction.selected = c.selected;
    if (c.single) select_plan_element(e.s, *c.single);
    if (c.proposal) e.s.project_view.open_proposal.emplace();
    // Sets up the moment after an answer has arrived: a group is held, the values wait in pending,
    // and last keeps the same values with the order's text.
    e.s.project_view.group_move.group_held = true;
    e.s.project_view.group_move.pending = app::GroupMoveOrder::Pending{0.5, -2, true};
    e.s.project_view.group_move.last = app::GroupMoveOrder::Last{0.5, -2, true, "Kopiere 2 m nach oben"};
    take_group_move_result(e.s, app::WindowCalls{});
    // Pending answer and hold are released in both outcomes. If they stayed after a dropped
    // answer, a later call would take the same answer again.
    EXPECT_FALSE(e.s.project_view.group_move.pending);
    EXPECT_FALSE(e.s.project_view.group_move.group_held);
    const app::OffsetInput& in = e.s.project_view.plan_interaction.offset;
    if (c.group.empty()) {
      EXPECT_FALSE(in.active());
      EXPECT_FALSE(in.assistant);
      EXPECT_EQ(notice(e.s), "Auswahl, Vorschau oder Projekt geändert. Der Auftrag wurde verworfen.");
      continue;
    }
    EXPECT_EQ(e.s.project_view.plan_interaction.selected, c.group);
    ASSERT_TRUE(in.active());
    EXPECT_EQ(in.dx, 0.5);
    EXPECT_EQ(in.dy, -2);
    EXPECT_TRUE(in.copy);
    EXPECT_FALSE(in.pick_in_plan);
    // The mark pairs the order's text with the offset values, which later lets the finished copy
    // clear the matching text from the assistant's field.
    EXPECT_EQ(in.assistant, (app::OffsetInput::AssistantOrder{"Kopiere 2 m nach oben", 0.5, -2, true}));
  }
  Editor idle;  // nothing taken: nothing opens
  take_group_move_result(idle.s, app::WindowCalls{});
  EXPECT_FALSE(idle.s.project_view.plan_interaction.offset.active());
  // Without a pending answer the call stays silent; the notice about a dropped order must not
  // appear then.
  EXPECT_FALSE(idle.s.project_view.status_notice);
}

}  // namespace
}  // namespace ortval::auswahl
