// The select tool's gestures in the plan field driven frame by frame with plain input values: the
// selection window, Shift-clicks, the offset input by dragging, and element drags committed on release.
#include <gtest/gtest.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/tafeln/flaeche/auswahl/auswahl.hpp"
#include "ortval-plan/src/modell/kern/snap.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::flaeche {
namespace {

using gebaeude::Item;
using gebaeude::Pt;
using Ids = std::set<std::uint32_t>;

const Item& by_id(const app::Items& items, std::uint32_t id) {
  return *std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
}

// The square of walls 1 … 4 (10 m), window 9 in wall 1, line 20 inside, at 64 points per metre.
struct Field {
  app::EditorState s;
  Field() {
    s.document.items = fixtures::four_walls(1);
    s.document.items.push_back(fixtures::window(9, {4, 0}, {5.5, 0}, 1));
    s.document.items.push_back(
        Item{.a = {2, 2}, .b = {4, 2}, .thick = 0.36, .height = 3, .id = 20, .kind = gebaeude::Kind::line});
  }
  FieldInput at(gebaeude::Pt p) const {
    FieldInput in;
    in.pointer = in.snapped = p;
    in.inside = true;
    in.snap_enabled = false;
    return in;
  }
  // Press at `from`, drag to `to` over a few frames, release: both steps run each frame as the field does.
  void drag(gebaeude::Pt from, gebaeude::Pt to, bool shift = false, bool ctrl = false, bool ortho = false) {
    auto frame = [&](FieldInput in) {
      in.shift = shift;
      in.ctrl = ctrl;
      in.axis_lock = shift || ortho;
      in.press_origin = from;
      bool handled = run_selection_steps(s, app::WindowCalls{}, in);
      run_element_drag(s, in, handled);
    };
    FieldInput press = at(from);
    press.primary_pressed = press.primary_down = true;
    frame(press);
    FieldInput start = at({(from.x + to.x) / 2, (from.y + to.y) / 2});
    start.primary_down = start.drag_started = start.decidedly_dragging = true;
    frame(start);
    FieldInput move = at(to);
    move.primary_down = move.decidedly_dragging = true;
    frame(move);
    FieldInput stop = at(to);
    stop.primary_released = stop.drag_stopped = true;
    frame(stop);
  }
  void click(gebaeude::Pt p, bool shift) {
    FieldInput in = at(p);
    in.primary_clicked = in.primary_released = true;
    in.shift = shift;
    in.hover_hit = kern::pick_item(s.document.items, p.x, p.y, 6 / in.zoom);
    run_selection_steps(s, app::WindowCalls{}, in);
  }
};

TEST(SelectionWindow, DirectionAndShiftDecideWhatIsSelected) {
  struct Case {
    const char* what;
    Ids before;
    gebaeude::Pt from, to;
    bool shift;
    Ids after;
  };
  const Case cases[] = {
      {"to the right takes whole items", {}, {1, 1}, {6, 3}, false, {20}},
      {"to the left takes crossing items", {}, {6, 3}, {-1, -1}, false, {1, 4, 9, 20}},
      {"without Shift the window replaces", {2}, {1, 1}, {6, 3}, false, {20}},
      {"with Shift it adds", {2}, {1, 1}, {6, 3}, true, {2, 20}},
      {"with Shift around selected items it removes them", {2, 20}, {1, 1}, {6, 3}, true, {2}},
      {"Shift on an item opens a window too", {}, {3, 2}, {-1, -1}, true, {1, 4, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Field f;
    if (!c.before.empty())
      auswahl::select_plan_elements(f.s, app::WindowCalls{}, {c.before.begin(), c.before.end()});
    f.drag(c.from, c.to, c.shift);
    EXPECT_EQ(f.s.project_view.plan_interaction.selected, c.after);
    EXPECT_FALSE(f.s.project_view.plan_interaction.window);
    EXPECT_FALSE(f.s.project_view.placement);
  }
}

TEST(SelectionWindow, OpensOnFourPointsOfMovementAndLabelsItsMode) {
  Field f;
  FieldInput press = f.at({6, 6});
  press.primary_pressed = press.primary_down = true;
  EXPECT_FALSE(run_selection_steps(f.s, app::WindowCalls{}, press));
  FieldInput small = f.at({6.05, 6});  // 3.2 points
  small.primary_down = small.decidedly_dragging = true;
  EXPECT_FALSE(run_selection_steps(f.s, app::WindowCalls{}, small));
  EXPECT_FALSE(f.s.project_view.plan_interaction.window);
  FieldInput far = f.at({1, 1});
  far.primary_down = far.decidedly_dragging = true;
  EXPECT_TRUE(run_selection_steps(f.s, app::WindowCalls{}, far));
  ASSERT_TRUE(f.s.project_view.plan_interaction.window);
  EXPECT_EQ(selection_window_label(f.s), "Kreuzend   ·   1 Objekt");
  f.s.project_view.plan_interaction.window->current = {11, 11};
  EXPECT_EQ(selection_window_label(f.s), "Vollständig   ·   0 Objekte");

  EXPECT_TRUE(selection_secondary_click(f.s.project_view));  // the window is dropped, the tool stays
  EXPECT_FALSE(f.s.project_view.plan_interaction.window);
  EXPECT_EQ(f.s.view.tool, app::EditorTool::Select);
  EXPECT_FALSE(selection_secondary_click(f.s.project_view));
}

TEST(ShiftClick, TogglesAndLeavesFollowingOpeningsAlone) {
  Field f;
  f.s.project_view.selection.item = 2;
  f.click({3, 2}, true);
  EXPECT_EQ(f.s.project_view.plan_interaction.selected, (Ids{2, 20}));
  f.click({3, 2}, true);
  EXPECT_EQ(f.s.project_view.plan_interaction.selected, (Ids{2}));

  auswahl::select_plan_elements(f.s, app::WindowCalls{}, {1, 4});
  f.click({4.5, 0}, true);
  EXPECT_EQ(f.s.project_view.status_notice->text, "Fenster 9 folgt der gewählten Wand 1.");
  EXPECT_EQ(f.s.project_view.plan_interaction.selected, (Ids{1, 4}));
}

TEST(OffsetByDrag, DragOnTheGroupSetsTheOffsetAndCopyWithCtrl) {
  Field f;
  auswahl::select_plan_elements(f.s, app::WindowCalls{}, {20});
  f.drag({3, 2}, {4, 5}, false, true);
  const app::OffsetInput& o = f.s.project_view.plan_interaction.offset;
  EXPECT_EQ(o.state, app::OffsetInput::State::open);
  EXPECT_FALSE(o.pick_in_plan);
  EXPECT_TRUE(o.copy);
  EXPECT_DOUBLE_EQ(o.dx, 1);
  EXPECT_DOUBLE_EQ(o.dy, 3);
  EXPECT_EQ(offset_summary_label(f.s.project_view, false),
            "Vorschau   ·   Kopie   ·   X +1,000   Y +3,000 m");
  EXPECT_EQ(offset_summary_label(f.s.project_view, true), "Prüfen   ·   Kopie   ·   X +1,000   Y +3,000 m");
  EXPECT_EQ(f.s.document.items.size(), 6u);  // nothing happens before Enter

  // Pressed beside an element's end that lies off the grid, dragged straight along x onto the grid: the
  // offset stays straight, a whole number of grid steps.
  Field g;
  g.s.document.items.back().a.y = g.s.document.items.back().b.y = 2.013;
  auswahl::select_plan_elements(g.s, app::WindowCalls{}, {20});
  auto frame = [&](gebaeude::Pt raw, gebaeude::Pt snapped, auto&& set) {
    FieldInput in = g.at(raw);
    in.snapped = snapped;
    in.snap_enabled = true;
    in.snap_label = "Raster";
    in.press_origin = gebaeude::Pt{2.03, 2.02};
    set(in);
    run_selection_steps(g.s, app::WindowCalls{}, in);
  };
  frame({2.03, 2.02}, {2, 2.013}, [](FieldInput& in) { in.primary_pressed = in.primary_down = true; });
  frame({2.53, 2.02}, {2.5, 2}, [](FieldInput& in) { in.primary_down = in.drag_started = true; });
  frame({3.04, 2.02}, {3, 2}, [](FieldInput& in) { in.primary_down = in.decidedly_dragging = true; });
  const app::OffsetInput& straight = g.s.project_view.plan_interaction.offset;
  ASSERT_EQ(straight.state, app::OffsetInput::State::following);
  EXPECT_NEAR(straight.dx, 1, 1e-12);
  EXPECT_EQ(straight.dy, 0);

  // Opened by a key with no offset: a click sets the base point, the offset follows, the next click fixes.
  Field k;
  auswahl::select_plan_elements(k.s, app::WindowCalls{}, {20});
  auswahl::start_offset_input(k.s.project_view, false);
  EXPECT_EQ(offset_pointer_label(k.s.project_view), "Bezugspunkt setzen");
  k.click({2, 2}, false);
  FieldInput move = k.at({2.5, 4});
  move.axis_lock = true;
  run_selection_steps(k.s, app::WindowCalls{}, move);
  EXPECT_EQ(offset_pointer_label(k.s.project_view), "X +0,000    Y +2,000 m");
  k.click({2.5, 4}, false);
  EXPECT_EQ(k.s.project_view.plan_interaction.offset.state, app::OffsetInput::State::open);
  EXPECT_FALSE(k.s.project_view.plan_interaction.offset.pick_in_plan);
}

TEST(ElementDrag, CommitsOnReleaseAsOneStep) {
  Field f;
  f.drag({3, 2}, {3.5, 3});
  EXPECT_FALSE(f.s.project_view.placement);
  EXPECT_EQ(f.s.project_view.selection.item, 20u);
  EXPECT_EQ(by_id(f.s.document.items, 20).a.x, 2.5);
  EXPECT_EQ(by_id(f.s.document.items, 20).a.y, 3);
  EXPECT_EQ(f.s.document.history.undo.size(), 1u);

  // End a of the selected wall 1, dragged by about 1 m under the axis lock: only along the dominant axis.
  // (With Shift held the same drag opens a selection window instead.)
  auswahl::select_plan_element(f.s, 1);
  f.drag({0, 0}, {-1, 0.3}, false, false, true);
  EXPECT_EQ(by_id(f.s.document.items, 1).a.x, -1);
  EXPECT_EQ(by_id(f.s.document.items, 1).a.y, 0);
  EXPECT_EQ(by_id(f.s.document.items, 1).b.x, 10);
  EXPECT_EQ(by_id(f.s.document.items, 4).b.x, -1);  // the wall joined at that end follows
  EXPECT_EQ(by_id(f.s.document.items, 4).b.y, 0);
  EXPECT_EQ(f.s.document.history.undo.size(), 2u);

  // The whole line dragged as far across as down under the axis lock: the tie keeps the vertical way.
  f.drag({3, 3}, {3.5, 3.5}, false, false, true);
  EXPECT_EQ(by_id(f.s.document.items, 20).a.x, 2.5);
  EXPECT_EQ(by_id(f.s.document.items, 20).a.y, 3.5);
}

TEST(ElementDrag, ARefusedPositionShowsWhileDraggingAndChangesNothing) {
  Field f;
  auswahl::select_plan_element(f.s, 20);
  const app::Items before = f.s.document.items;
  auto frame = [&](FieldInput in) {
    in.press_origin = gebaeude::Pt{4, 2};
    run_element_drag(f.s, in, run_selection_steps(f.s, app::WindowCalls{}, in));
  };
  FieldInput press = f.at({4, 2});
  press.primary_pressed = press.primary_down = true;
  frame(press);
  FieldInput start = f.at({2, 2});  // end b of the line onto its end a
  start.primary_down = start.drag_started = true;
  frame(start);
  ASSERT_TRUE(f.s.project_view.placement);
  EXPECT_EQ(f.s.project_view.placement->part, app::DragPart::EndB);
  EXPECT_EQ(element_drag_label(f.s, "Frei"), "Ungültige Position");
  FieldInput stop = f.at({2, 2});
  stop.drag_stopped = stop.primary_released = true;
  frame(stop);
  EXPECT_FALSE(f.s.project_view.placement);
  ASSERT_TRUE(f.s.project_view.status_notice);
  EXPECT_EQ(f.s.project_view.status_notice->kind, 1);
  EXPECT_EQ(f.s.document.items, before);
  EXPECT_TRUE(f.s.document.history.undo.empty());
}

// An inner wall dragged with its end into window 9 is refused as the same offset of a group is.
TEST(ElementDrag, AWallEndInAWindowIsRefused) {
  for (const auto& [to, refused] :
       {std::pair{gebaeude::Pt{4.7, 1.5}, true}, std::pair{gebaeude::Pt{4.7, 2}, false}}) {
    Field f;
    f.s.document.items.push_back(fixtures::wall(30, {3, 5}, {3, 8}));
    const app::Items before = f.s.document.items;
    f.drag({3, 6.5}, to);
    if (refused) {
      ASSERT_TRUE(f.s.project_view.status_notice);
      EXPECT_EQ(f.s.project_view.status_notice->text,
                "Wand 30 überlagert Fenster 9. Die Geometrie oder die Anschlüsse prüfen.");
      EXPECT_EQ(f.s.document.items, before);
    } else {
      EXPECT_EQ(by_id(f.s.document.items, 30).a.y, 0.5);
    }
  }
}

TEST(ElementDrag, LabelsShowTheShiftOrTheLength) {
  Field f;
  f.s.project_view.placement = app::Placement{f.s.document.items, {3, 2}, 20, app::DragPart::Whole};
  app::Items moved = f.s.document.items;
  moved.back().a.x += 1.25;  // line 20
  moved.back().b.x += 1.25;
  f.s.project_view.placement->result = moved;
  EXPECT_EQ(element_drag_label(f.s, "Raster"), "L-20   ·   Raster\nVersatz   1,250 / 0,000 m");
  f.s.project_view.placement->part = app::DragPart::EndB;
  EXPECT_EQ(element_drag_label(f.s, "Raster"), "2,000 m");
}

}  // namespace
}  // namespace ortval::flaeche
