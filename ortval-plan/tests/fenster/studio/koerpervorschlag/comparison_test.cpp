// The comparison of an open drawing proposal: the order and marks of its lines, the read-only view, the
// pick of a proposal item that first takes a pending inspector edit, and the panel drawn headless.
#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/studio/koerpervorschlag/comparison.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using namespace ortval;
using namespace ortval::baukoerper;
using namespace ortval::studio;
using gebaeude::Item;
using gebaeude::Kind;

Item wall(std::uint32_t id, double x0, double y0, double x1, double y1) {
  return Item{{x0, y0}, {x1, y1}, 0.24, 2.5, 0, id, 0, Kind::wall, false};
}

// Walls 1 and 3 and a door 2 on wall 1; the proposal moves wall 1 by a millimetre, drops the door and adds
// wall 4.
app::EditorState with_proposal() {
  app::EditorState s;
  s.document.items = {
      wall(1, 0, 0, 6, 0), Item{{1, 0}, {2, 0}, 0.24, 2.1, 0, 2, 1, Kind::door, false}, wall(3, 6, 0, 6, 4)};
  app::PlanProposal p;
  p.title = "Wand verlängern";
  p.items = {wall(1, 0, 0, 6.001, 0), wall(3, 6, 0, 6, 4), wall(4, 0, 4, 6, 4)};
  p.original_commands = "[]";
  s.project_view.open_proposal = std::move(p);
  return s;
}

TEST(ProposalComparison, LinesInOrderWithTheirMarks) {
  app::EditorState s;
  EXPECT_FALSE(proposal_comparison(s)) << "no proposal, no panel";
  s = with_proposal();
  auto view = proposal_comparison(s);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->badge, "Zur Prüfung");
  ASSERT_EQ(view->lines.size(), 3u);
  EXPECT_EQ(view->lines[0].text, "Wand 1   ·   Geändert");
  EXPECT_TRUE(view->lines[0].change.before && view->lines[0].change.after) << "a changed item has both rows";
  EXPECT_EQ(view->lines[1].text, "Wand 4   ·   Neu");
  EXPECT_EQ(view->lines[2].text, "Tür 2   ·   Gelöscht") << "deleted items come last";
  EXPECT_TRUE(view->lines[2].deleted);
  EXPECT_FALSE(view->lines[2].clickable);
  EXPECT_TRUE(view->lines[0].clickable && view->lines[1].clickable);

  s.project_view.show_before = true;
  view = proposal_comparison(s);
  EXPECT_TRUE(view->read_only);
  for (const ComparisonLine& l : view->lines) EXPECT_FALSE(l.clickable) << l.text;

  s.project_view.show_before = false;
  s.project_view.open_proposal->items = s.document.items;
  s.project_view.open_proposal->adjusted = true;
  view = proposal_comparison(s);
  EXPECT_TRUE(view->lines.empty()) << "equal lists: \"Die beiden Planstände stimmen überein.\"";
  EXPECT_EQ(view->badge, "Angepasst");
}

TEST(ProposalComparison, PickTakesThePendingEditFirst) {
  app::EditorState s = with_proposal();
  ASSERT_TRUE(select_proposal_item(s, app::WindowCalls{}, 4));
  ASSERT_TRUE(s.project_view.selection.item == 4u && s.project_view.inspected.item);
  EXPECT_EQ(s.project_view.selection.copy->b.x, 6.0) << "the copy is the proposal's item";
  EXPECT_TRUE(proposal_comparison(s)->lines[1].selected);

  s.project_view.inspected.item->b.y = 4.5;  // an edit in the inspector, not yet taken
  ASSERT_TRUE(select_proposal_item(s, app::WindowCalls{}, 1));
  EXPECT_TRUE(s.project_view.open_proposal->adjusted) << "the pending edit went into the proposal";
  EXPECT_EQ(s.project_view.open_proposal->items[2].b.y, 4.5);
  EXPECT_EQ(s.project_view.selection.item, 1u);
  EXPECT_EQ(s.document.items[0].b.x, 6.0) << "the storey is untouched";

  s.project_view.show_before = true;
  ASSERT_TRUE(select_proposal_item(s, app::WindowCalls{}, 1));
  EXPECT_EQ(s.project_view.selection.copy->b.x, 6.0) << "the state before shows the storey's item";
  ASSERT_TRUE(select_proposal_item(s, app::WindowCalls{}, 99));
  EXPECT_FALSE(s.project_view.selection.item) << "an id in neither list selects nothing";
}

// An edit of an item the proposal leaves as it is has nothing to take: the pick goes on and the proposal
// stays unadjusted instead of the selection sticking on that item.
TEST(ProposalComparison, AnEditOfAnItemTheProposalKeepsDoesNotHoldThePick) {
  app::EditorState s = with_proposal();
  ASSERT_TRUE(select_proposal_item(s, app::WindowCalls{}, 3));
  s.project_view.inspected.item->height = 3.0;
  ASSERT_TRUE(select_proposal_item(s, app::WindowCalls{}, 4));
  EXPECT_EQ(s.project_view.selection.item, 4u);
  EXPECT_FALSE(s.project_view.open_proposal->adjusted);
  EXPECT_EQ(s.project_view.open_proposal->items[1], wall(3, 6, 0, 6, 4));
}

TEST(ProposalComparison, PanelDrawnHeadless) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Vorschlag", {420, 680}, ImGuiWindowFlags_NoDecoration);
  app::EditorState s = with_proposal();
  select_proposal_item(s, app::WindowCalls{}, 1);
  s.project_view.open_proposal->adjusted = true;
  for (int step = 0; step < 2; ++step) {
    gui.frame([&] { show_proposal_comparison(s, app::WindowCalls{}); });
  }
  EXPECT_EQ(item_change_description(s.document.items[1]),
            "A 1,00; 0,00   B 2,00; 0,00   ·   d 0,24 m   ·   h 2,10 m   ·   Brüstung 0,00 m");
  EXPECT_TRUE(s.project_view.open_proposal);
}

}  // namespace
