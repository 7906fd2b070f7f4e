// The bindings window in headless frames: a binding created, chained and removed through the window's
// state and accepted as journal steps; the plan-change guard, the sample shortcut, the header buttons
// clicked, and the summaries.
#include "ortval-plan/src/fenster/tafeln/bindungen/fenster/window.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/click_frames.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::bindungen;

// The items move into the state under a default-constructed Book, which brings no bindings along,
// so the counts of constraints in the tests start from zero.
app::EditorState installed(Items items) {
  app::EditorState s;
  app::install_project(s, std::move(items), projekt::Book{}, "Test");
  return s;
}

// One headless window lives as long as the test, and each call draws one frame in it. The editor
// state goes in const, so a frame can change the window's own state but not the plan; that takes
// accept_bindings_window.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1100, 800), "Maßbindungen", ImVec2(1000, 700), 0};
  void operator()(BindingsWindow& w, const app::EditorState& s) {
    headless.frame([&] { show_bindings_window(w, s.document.items, s.document.model); });
  }
};

TEST(BindingsWindow, CreateChainRemoveWithUndo) {
  Frames frame;
  // Three parallel walls at y = 0, 3 and 5 m. Binding the first pair at 3200 mm has to push wall 2
  // from 3.0 to 3.2 m, a change large enough to show in the preview and in the coordinates.
  app::EditorState s = installed({fixtures::wall(1, {0, 0}, {10, 0}),
                                  fixtures::wall(2, {0, 3}, {10, 3}),
                                  fixtures::wall(3, {0, 5}, {10, 5})});
  BindingsWindow w = open_bindings_window(s.document.items, s.document.model);
  frame(w, s);
  // Both picks pass w.next along, so the first call fills anchor A and the second, with the same
  // arguments but another item, fills anchor B. Swapping the two lines would make wall 1 the
  // follower.
  pick_item_for_binding(w.pending, w.next, s.document.items[0], s.document.items, s.document.model);
  pick_item_for_binding(w.pending, w.next, s.document.items[1], s.document.items, s.document.model);
  w.pending.mode = BindingMode::fixed;
  w.pending.target = 3200;
  // The preview in w.cache belongs to the pending binding as last drawn, so a frame has to run
  // after the edits before it is read.
  frame(w, s);
  ASSERT_TRUE(w.cache.preview) << w.cache.preview.error().text;
  // Wall 1 is the reference and stays put; the follower, wall 2, is the one element listed.
  EXPECT_EQ(change_summary(*w.cache.preview), "Geändert   W-02");
  // An open proposal would be overtaken by the commit: refused as a changed plan.
  s.project_view.open_proposal.emplace();
  EXPECT_FALSE(accept_bindings_window(w, s, app::WindowCalls{}));
  EXPECT_EQ(w.status, "Plan inzwischen geändert. Maßbindungen neu öffnen.");
  // The refusal left the pending binding intact, so the same window can be accepted once the
  // proposal is gone, without being opened again.
  s.project_view.open_proposal.reset();
  // The wall tool is set beforehand so that the check for Select below proves a switch and not
  // merely a starting value.
  s.view.tool = app::EditorTool(gebaeude::Kind::wall);
  ASSERT_TRUE(accept_bindings_window(w, s, app::WindowCalls{})) << w.status;
  EXPECT_EQ(s.document.model.constraints.size(), 1u);
  // The plan returns to selecting, with the binding's new dimension selected.
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);
  ASSERT_TRUE(s.project_view.selection.item);
  // The selection holds an item id, not an index, so the item has to be looked up before its kind
  // can be checked.
  const auto selected =
      std::find_if(s.document.items.begin(), s.document.items.end(), [&](const app::Item& i) {
        return i.id == *s.project_view.selection.item;
      });
  ASSERT_NE(selected, s.document.items.end());
  EXPECT_EQ(selected->kind, gebaeude::Kind::dim);
  // Targets are in millimetres and plan coordinates in metres: 3200 / 1000 = 3.2.
  EXPECT_NEAR(s.document.items[1].a.y, 3.2, 1e-9);
  // The binding, its dimension and the moved wall share a single undo step.
  EXPECT_EQ(s.document.history.undo.size(), 1u);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text,
            "Maßbindungen aktualisiert. Strg+Z nimmt den Schritt zurück.");

  // The plan moved under the open window: refused.
  EXPECT_FALSE(accept_bindings_window(w, s, app::WindowCalls{}));
  EXPECT_EQ(w.status, "Plan inzwischen geändert. Maßbindungen neu öffnen.");

  // Chained from B to wall 3, then the first binding removed.
  w = open_bindings_window(s.document.items, s.document.model);
  ASSERT_EQ(active_storey_bindings(s.document.items, s.document.model).size(), 1u);
  // The stored link is first turned back into a pending binding, and the chain then starts from
  // its B side, wall 2.
  w.pending = continue_chain_from_b(pending_from_link(s.document.model.constraints[0], s.document.items),
                                    s.document.items,
                                    s.document.model);
  // continue_chain_from_b returns just the pending binding, so the window's pick position has to
  // be set separately. Left at A, the next pick would replace the chain's starting wall instead of
  // adding wall 3 as follower.
  w.next = NextPick::b;
  pick_item_for_binding(w.pending, w.next, s.document.items[2], s.document.items, s.document.model);
  frame(w, s);
  ASSERT_TRUE(accept_bindings_window(w, s, app::WindowCalls{})) << w.status;
  ASSERT_EQ(s.document.model.constraints.size(), 2u);
  // The chained binding names its predecessor in after. The value 1 is not a position in the
  // vector, where the predecessor sits at index 0.
  EXPECT_EQ(s.document.model.constraints[1].after, std::optional<std::uint32_t>{1});

  w = open_bindings_window(s.document.items, s.document.model);
  w.pending = pending_from_link(s.document.model.constraints[1], s.document.items);
  // Removal is a flag on the pending binding and takes the same accept path as creation, which is
  // why it can be undone below.
  w.pending.remove = true;
  frame(w, s);
  ASSERT_TRUE(accept_bindings_window(w, s, app::WindowCalls{})) << w.status;
  EXPECT_EQ(s.document.model.constraints.size(), 1u);
  EXPECT_EQ(s.project_view.status_notice->text, "Bindung und zugehöriges Maß entfernt.");
  w = open_bindings_window(s.document.items, s.document.model);
  EXPECT_FALSE(accept_bindings_window(w, s, app::WindowCalls{}));
  EXPECT_EQ(w.status, "Zwei Bezüge im Plan wählen.") << "an empty pending binding picks nothing";

  // The last argument chooses the direction: false undoes and true redoes. The refused accept just
  // above added no step, so undo brings back the removed binding (1 to 2) and redo takes it away
  // again (2 to 1).
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.model.constraints.size(), 2u);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(s.document.model.constraints.size(), 1u);
}

// The window's header row, as the window draws it: "Schließen" at the end of the storey line asks the
// frame to close the window.
TEST(BindingsWindow, HeaderRowClosesTheWindow) {
  Frames frame;
  app::EditorState s = installed({fixtures::wall(1, {0, 0}, {10, 0})});
  BindingsWindow w = open_bindings_window(s.document.items, s.document.model);
  frame(w, s);
  EXPECT_FALSE(w.close_requested);
  // The activation takes effect in the frame that follows, so the flag is read after another draw.
  frame.headless.activate(frame.headless.id("Schließen"));
  frame(w, s);
  EXPECT_TRUE(w.close_requested);
}

// The bottom row as the window draws it: "Übernehmen" asks for the adoption once the checked preview stands,
// "Verwerfen" asks the frame to close.
TEST(BindingsWindow, BottomRowAdoptsAndDiscards) {
  Frames frame;
  app::EditorState s = installed({fixtures::wall(1, {0, 0}, {10, 0}), fixtures::wall(2, {0, 3}, {10, 3})});
  BindingsWindow w = open_bindings_window(s.document.items, s.document.model);
  frame(w, s);
  // With no anchors picked the press must leave accept_requested unset; otherwise the check after
  // the second press would prove nothing.
  frame.headless.activate(frame.headless.id("Übernehmen"));
  frame(w, s);
  EXPECT_FALSE(w.accept_requested) << "nothing checked yet";
  pick_item_for_binding(w.pending, w.next, s.document.items[0], s.document.items, s.document.model);
  pick_item_for_binding(w.pending, w.next, s.document.items[1], s.document.items, s.document.model);
  w.pending.mode = BindingMode::fixed;
  w.pending.target = 3200;
  frame(w, s);
  frame(w, s);
  frame.headless.activate(frame.headless.id("Übernehmen"));
  frame(w, s);
  // The button merely raises a request. The plan is const while the window draws, so the adoption
  // itself is left to the caller.
  EXPECT_TRUE(w.accept_requested);
  EXPECT_FALSE(w.close_requested);
  frame.headless.activate(frame.headless.id("Verwerfen"));
  frame(w, s);
  EXPECT_TRUE(w.close_requested);
}

TEST(BindingsWindow, EmptyPlanShortcutAndSummaries) {
  Frames frame;
  app::EditorState empty = installed({});
  BindingsWindow w = open_bindings_window(empty.document.items, empty.document.model);
  frame(w, empty);
  frame(w, empty);  // the side panel still draws; nothing to pick
  EXPECT_EQ(w.pending, PendingBinding{});

  // The walls lie 4.75 - 3.25 = 1.5 m apart, the 1,50 in the shortcut's label. Wall 7 runs from
  // right to left, and the two differ in length.
  Items sample{fixtures::wall(7, {8, 3.25}, {0, 3.25}), fixtures::wall(8, {0, 4.75}, {7.2, 4.75})};
  EXPECT_TRUE(sample_shortcut_offered(sample));
  Items off = sample;
  // One end moved by 1 cm is enough to withdraw the shortcut.
  off[1].a.y = 4.76;
  EXPECT_FALSE(sample_shortcut_offered(off));
  app::EditorState s = installed(sample);
  w = open_bindings_window(s.document.items, s.document.model);
  take_sample_shortcut(w, s.document.model);
  EXPECT_EQ(w.next, NextPick::b);
  EXPECT_EQ(w.pending.offset, -2000.0);
  // No frame has been drawn since the shortcut filled the binding: accepting does not depend on a
  // preview from an earlier draw.
  ASSERT_TRUE(accept_bindings_window(w, s, app::WindowCalls{})) << w.status;
  // The model now holds the sample binding, so the shortcut loads it for editing instead of
  // preparing a duplicate.
  take_sample_shortcut(w, s.document.model);
  EXPECT_TRUE(w.pending.editing) << "the stored sample binding is edited the second time";

  BindingPreview p;
  // Seven changed elements are one too many for the list and collapse into a count; after the
  // pop_back below, six are still named one by one.
  for (std::uint32_t id = 1; id <= 7; ++id) {
    p.working.push_back(fixtures::wall(id, {0, double(id)}, {1, double(id)}));
    p.changed.push_back(id);
  }
  EXPECT_EQ(change_summary(p), "7 Bauteile geändert");
  p.changed.pop_back();
  EXPECT_EQ(change_summary(p), "Geändert   W-01   W-02   W-03   W-04   W-05   W-06");
  p.changed.clear();
  EXPECT_EQ(change_summary(p), "Bauteile unverändert");
}

// The header's buttons alone in a window: which are shown, and what a click sets.
TEST(BindingsWindow, HeaderActions) {
  const Items sample{fixtures::wall(7, {8, 3.25}, {0, 3.25}), fixtures::wall(8, {0, 4.75}, {7.2, 4.75})};
  struct Case {
    const char* what;
    Items working;
    const char* clicked;
    bool shortcut_shown, close;
    NextPick next;
  };
  // The last case clicks a button that is not drawn, so the click must leave the close flag, the
  // pick position and the target as they were.
  const Case cases[] = {
      {"close on the sample", sample, "Schließen", true, true, NextPick::a},
      {"sample shortcut", sample, "Flur  1,50 → 1,60 m", true, false, NextPick::b},
      {"no shortcut on another plan",
       {fixtures::wall(7, {8, 3.25}, {0, 3.25})},
       "Flur  1,50 → 1,60 m",
       false,
       false,
       NextPick::a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool close = false;
    PendingBinding pending;
    NextPick next = NextPick::a;
    fixtures::ClickFrames frames(
        [&] { draw_bindings_header_actions(close, c.working, pending, next, projekt::Book{}); });
    frames.frame();
    // The shortcut is the last item of the header when it is shown, so comparing the last item's
    // id tells whether it was drawn. A button added after it would break this check.
    EXPECT_EQ(frames.last_item() == frames.id("Flur  1,50 → 1,60 m"), c.shortcut_shown);
    frames.click(c.clicked);
    EXPECT_EQ(close, c.close);
    EXPECT_EQ(next, c.next);
    // 1600 mm is the 1,60 m of the label; without the shortcut the target keeps its default.
    EXPECT_EQ(pending.target, c.next == NextPick::b ? 1600.0 : PendingBinding{}.target);
  }
}

// The list's row labels: number and anchors, the mode word, and for the distance modes the present distance
// in metres, 0 when the follower is gone.
TEST(BindingsWindow, ListLabelsWithThePresentDistance) {
  // Wall 41 lies 0.4 mm from wall 12, which rounds to 0,000 m in the label, while wall 40 at 1.25
  // m gives 1,250 m.
  const Items items{fixtures::wall(12, {0, 0}, {10, 0}),
                    fixtures::wall(40, {0, 1.25}, {10, 1.25}),
                    fixtures::wall(41, {0, 0.0004}, {10, 0.0004})};
  // Anchors are built from the id alone, so one can point to an item that is not in the list, as
  // number 77 does below.
  const auto anchor = [](std::uint32_t id) {
    return Anchor{id, std::to_string(id), gebaeude::Kind::wall, 0, AnchorFeature::axis};
  };
  struct Case {
    std::uint32_t follower;
    BindingMode mode;
    const char* label;
  } cases[] = {
      {40, BindingMode::fixed, "B03 · #12 → #40   ·   Fest   ·   1,250 m"},
      {41, BindingMode::read, "B03 · #12 → #41   ·   Mitlaufend   ·   0,000 m"},
      {77, BindingMode::fixed, "B03 · #12 → #77   ·   Fest   ·   0,000 m"},
      {40, BindingMode::square, "B03 · #12 → #40   ·   90°"},
      {40, BindingMode::parallel, "B03 · #12 → #40   ·   Parallel"},
  };
  for (const Case& c : cases) {
    const Link link{.no = 3, .a = anchor(12), .b = anchor(c.follower), .mode = c.mode, .after = std::nullopt};
    EXPECT_EQ(binding_list_label(link, items), c.label);
  }
}

}  // namespace
