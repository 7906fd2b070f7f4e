// Proposal review: accepting as one undoable step, a refused accept that keeps the proposal, discarding
// with the selection of the order time, and item edits from dialogs.
#include "ortval-plan/src/fenster/studio/vorschlag.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

using fixtures::wall;

// Ends an open proposal by accepting or discarding it, and edits single items, then compares the
// plan, the undo stack, the selection and the status notice with the state before. Review installs
// a small house, keeps a copy of its items and opens a proposal that differs from them.
// finish_proposal_review takes true to accept and false to discard. It changes the shared
// EditorState, so the loops build a new Review per case.
struct Review {
  app::EditorState s;
  app::Items before;
  Review() {
    auto f = fixtures::house_of(1);
    app::install_project(s, f.working, f.model, "Haus");
    // Copied after install_project, so comparisons run against what the document really holds, not
    // against the fixture's own list.
    before = s.document.items;
    s.project_view.assistant_fields.floor_plan_order = "Wand 2 verlängern";
    app::PlanProposal p;
    p.order_text = "Wand 2 verlängern";
    p.items = before;
    // Index 1 holds the item with id 2. The proposal thus carries two changes, a new end for wall
    // 2 and an added wall 7 that the plan does not have.
    p.items[1].b.y = 9.5;
    p.items.push_back(wall(7, {2, 2}, {4, 2}));
    p.had_selection = true;
    p.selected_id = 2;
    s.project_view.open_proposal = p;
  }
  std::string notice() const {
    return s.project_view.status_notice ? s.project_view.status_notice->text : "";
  }
  // -1 means no notice; the tests expect 0 after an accept and 1 after a refusal.
  int kind() const { return s.project_view.status_notice ? s.project_view.status_notice->kind : -1; }
};

TEST(ProposalReview, AcceptIsOneUndoableStep) {
  for (bool shown_before : {false, true}) {
    Review r;
    r.s.project_view.show_before = shown_before;
    // Copied first, because a successful accept clears open_proposal.
    const app::Items proposed = r.s.project_view.open_proposal->items;
    const std::size_t steps = r.s.document.history.undo.size();
    finish_proposal_review(r.s, true);
    EXPECT_FALSE(r.s.project_view.open_proposal);
    EXPECT_FALSE(r.s.project_view.show_before);
    EXPECT_EQ(r.s.document.items, proposed) << shown_before;
    // The changed wall and the added wall together make one step, so a single undo takes back
    // both.
    EXPECT_EQ(r.s.document.history.undo.size(), steps + 1);
    EXPECT_EQ(r.notice(), "Änderung übernommen. Strg+Z macht sie rückgängig.");
    EXPECT_EQ(r.kind(), 0);
    EXPECT_TRUE(r.s.project_view.assistant_fields.floor_plan_order.empty());
    // The last argument chooses the direction: false undoes, true redoes.
    journal::undo_redo_command(r.s, ortval::app::WindowCalls{}, false);
    EXPECT_EQ(r.s.document.items, r.before);
    journal::undo_redo_command(r.s, ortval::app::WindowCalls{}, true);
    EXPECT_EQ(r.s.document.items, proposed);
  }
}

TEST(ProposalReview, RefusedAcceptKeepsTheProposalOpen) {
  Review r;
  // Ids must be unique in the plan. One duplicate refuses the whole accept, including the valid
  // change to wall 2.
  r.s.project_view.open_proposal->items.push_back(wall(1, {0, 5}, {3, 5}));  // a second item 1
  const app::PlanProposal kept = *r.s.project_view.open_proposal;
  finish_proposal_review(r.s, true);
  ASSERT_TRUE(r.s.project_view.open_proposal);
  EXPECT_EQ(r.s.project_view.open_proposal->items, kept.items);
  EXPECT_EQ(r.s.document.items, r.before);
  EXPECT_EQ(r.kind(), 1);
  EXPECT_NE(r.notice().find("mehrfach vergeben"), std::string::npos) << r.notice();
  EXPECT_EQ(r.s.project_view.assistant_fields.floor_plan_order, "Wand 2 verlängern");
}

TEST(ProposalReview, DiscardLeavesThePlanAndSelectsAsAtTheOrder) {
  struct Row {
    const char* name;
    bool had_selection;
    std::uint32_t id;
    std::optional<std::uint32_t> selected;
  };
  // Id 7 exists only in the proposal, so looking it up in the plan finds nothing. In the last row
  // id 2 does exist, but had_selection is false and the id is ignored.
  const Row rows[] = {{"selected at order time", true, 2, 2u},
                      {"gone from the model", true, 7, std::nullopt},
                      {"nothing selected", false, 2, std::nullopt}};
  for (const Row& row : rows) {
    Review r;
    r.s.project_view.open_proposal->had_selection = row.had_selection;
    r.s.project_view.open_proposal->selected_id = row.id;
    // Selections made since the order, which the discard must clear or replace.
    r.s.project_view.plan_interaction.selected = {1, 3};
    r.s.project_view.selection.item = 7;
    const std::size_t steps = r.s.document.history.undo.size();
    finish_proposal_review(r.s, false);
    EXPECT_FALSE(r.s.project_view.open_proposal) << row.name;
    EXPECT_EQ(r.s.document.items, r.before) << row.name;
    EXPECT_EQ(r.s.document.history.undo.size(), steps) << row.name;
    EXPECT_EQ(r.s.project_view.assistant_fields.floor_plan_order, "Wand 2 verlängern") << row.name;
    EXPECT_TRUE(r.s.project_view.plan_interaction.selected.empty()) << row.name;
    EXPECT_EQ(r.s.project_view.selection.item, row.selected) << row.name;
    if (row.selected) {
      EXPECT_EQ(r.s.project_view.selection.copy, r.before[1])
          << row.name;  // the model's wall 2, not the proposal's
    }
    EXPECT_EQ(r.notice(), "Vorschlag verworfen. Der Plan bleibt unverändert.") << row.name;
  }
  // Without an open proposal the call does nothing and sets no notice.
  app::EditorState idle;
  finish_proposal_review(idle, true);
  EXPECT_FALSE(idle.project_view.status_notice);
}

TEST(ItemEdit, CommitsOrRefuses) {
  Review r;
  app::Item longer = r.before[1];
  longer.b.y = 12;
  EXPECT_FALSE(app::edit_plan_item(r.s, &longer, 1));  // a proposal is open
  EXPECT_FALSE(r.s.project_view.status_notice);
  // The open proposal blocked the edit above without a notice; with it gone, the same edit goes
  // through.
  r.s.project_view.open_proposal.reset();
  const std::size_t steps = r.s.document.history.undo.size();
  EXPECT_TRUE(app::edit_plan_item(r.s, &longer, 1));
  EXPECT_EQ(r.s.document.items[1], longer);
  EXPECT_EQ(r.s.document.history.undo.size(), steps + 1);
  // No item has id 55. This refusal does set a notice, and the undo count stays at the one step
  // from the edit before.
  app::Item missing = wall(55, {0, 0}, {1, 1});
  EXPECT_FALSE(app::edit_plan_item(r.s, &missing, 1));
  EXPECT_EQ(r.kind(), 1);
  EXPECT_EQ(r.s.document.history.undo.size(), steps + 1);
}

}  // namespace
}  // namespace ortval::studio
