// Intake of assistant replies: dictation into the assistant's fields, and floor-plan order replies that
// open a proposal or end in one notice.
#include <gtest/gtest.h>

#include <algorithm>

#include "Grundlage/tests/support/jobs.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/zustand/app/reply.hpp"
#include "ortval-plan/src/zustand/app/support.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/dictation.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::app {
namespace {

using grundlage::testing::finished_job;

// Each test drives receive_assistant_reply by hand on this editor, which holds the example plan
// and a plan field of fixed size, since no window is drawn here to set one.
struct Editor {
  EditorState s;
  Editor() {
    s.document.items = beispiel::build_example_plan();
    s.view.last_field_rect.rect = Rect{0, 0, 1000, 800};
  }
  // The order whose worker's job is `reply`.
  FloorPlanOrder& start_order(grundlage::Job<OrderReply> reply,
                              std::optional<ContextSnapshot> context = std::nullopt) {
    s.project_view.assistant_order.emplace();
    s.project_view.assistant_order->text = "Fenster 20 breiter";
    // This copy is the state the order was given on. Tests that change the plan must do so after
    // start_order, or the intake has no difference to notice.
    s.project_view.assistant_order->items_at_start = s.document.items;
    s.project_view.assistant_order->context = std::move(context);
    s.project_view.assistant_order->reply = std::make_shared<grundlage::Job<OrderReply>>(std::move(reply));
    // The reference points into assistant_order, so it may be used only until an intake ends the
    // order.
    return *s.project_view.assistant_order;
  }
  // Returns a copy, so a test can alter it for a Set operation without touching the plan. The id
  // must exist in the plan, because the search result is dereferenced unchecked.
  Item item(std::uint32_t id) const {
    return *std::find_if(
        s.document.items.begin(), s.document.items.end(), [&](const Item& i) { return i.id == id; });
  }
};

// Empty text stands for no notice, which also lets the assertions print it as their failure
// message.
std::string notice(const EditorState& s) {
  return s.project_view.status_notice ? s.project_view.status_notice->text : "";
}

TEST(Reply, DictationGoesIntoTheAssistantFieldWithOneBlank) {
  Editor e;
  // The blank depends on what the field already holds: "" becomes "verlängern", while "Wand"
  // becomes "Wand verlängern".
  for (const char* before : {"", "Wand"}) {
    e.s.project_view.assistant_fields.floor_plan_order = before;
    e.s.session.dictation = fixtures::ended_dictation(std::string("verlängern"));
    receive_assistant_reply(e.s, app::WindowCalls{});
    EXPECT_FALSE(e.s.session.dictation);
    EXPECT_EQ(e.s.project_view.assistant_fields.floor_plan_order,
              std::string(before) + (*before ? " " : "") + "verlängern");
    EXPECT_EQ(notice(e.s), "Diktat eingefügt. Prüfe den Text vor dem Absenden.");
  }
  // The section view's order text is replaced by the dictated one.
  e.s.project_view.assistant_fields.section_detail_order = "alter Auftrag";
  // This flag picks the target field for one dictation. The intake clears it, so the next
  // dictation goes to the floor-plan order again.
  e.s.project_view.assistant_fields.to_section_detail = true;
  e.s.session.dictation = fixtures::ended_dictation(std::string("Fensterbänke mit 6° Gefälle"));
  receive_assistant_reply(e.s, app::WindowCalls{});
  EXPECT_EQ(e.s.project_view.assistant_fields.section_detail_order, "Fensterbänke mit 6° Gefälle");
  EXPECT_FALSE(e.s.project_view.assistant_fields.to_section_detail);
  // Still the text from the loop's second round, so the section dictation did not spill into this
  // field.
  EXPECT_EQ(e.s.project_view.assistant_fields.floor_plan_order, "Wand verlängern");
  // A dictation that ends without text gives a notice of kind 1.
  e.s.session.dictation = fixtures::interrupted_dictation();
  receive_assistant_reply(e.s, app::WindowCalls{});
  EXPECT_EQ(notice(e.s), "Diktat unterbrochen.");
  EXPECT_EQ(e.s.project_view.status_notice->kind, 1);
}

// Takes the reply in two intakes: one while the worker is held, which must leave the order
// waiting, and one after it has finished, which turns the order into a proposal.
TEST(Reply, OperationsOpenAProposalOnTheUnchangedPlan) {
  Editor e;
  Item w = e.item(20);
  w.a.y = 0.35;
  grundlage::testing::Release release;
  // Window 20 is set with its start at y = 0.35, a real change, so the proposal is not turned away
  // as having no effect.
  FloorPlanOrder& order =
      e.start_order(grundlage::testing::held_job(release, OrderReply{std::vector<agent::Op>{agent::Set{w}}}));
  receive_assistant_reply(e.s, app::WindowCalls{});
  EXPECT_TRUE(e.s.project_view.assistant_order);  // nothing yet, the worker is alive
  release();
  // Waits for the worker to end, otherwise the second intake could still find it running and the
  // test would depend on timing. The reference is still valid because the first intake kept the
  // order.
  grundlage::testing::until_finished(*order.reply);
  receive_assistant_reply(e.s, app::WindowCalls{});
  EXPECT_FALSE(e.s.project_view.assistant_order);
  ASSERT_TRUE(e.s.project_view.open_proposal) << notice(e.s);
  // The item the operation sets becomes the proposal's focus, and it is selected and inspected
  // too.
  EXPECT_EQ(e.s.project_view.open_proposal->focus, 20u);
  EXPECT_EQ(e.s.project_view.selection.item, 20u);
  EXPECT_EQ(e.s.project_view.inspected.id, 20u);
  // The commands are kept as JSON text with a blank after the colon, and the search relies on that
  // spacing.
  EXPECT_NE(e.s.project_view.open_proposal->original_commands.find("\"op\": \"set\""), std::string::npos)
      << e.s.project_view.open_proposal->original_commands;
  EXPECT_TRUE(e.s.view.fit_pending);
}

// Wall 1 moves by 0.5 m in y. With carrying on, the start of the second wall and the end of the
// fourth follow from 0 to 0.5; with it off, they stay at 0 and only wall 1 moves.
TEST(Reply, AMovedWallTakesItsJoinedWallsAlongWhenTheOrderSaysSo) {
  for (bool carry : {false, true}) {
    Editor e;
    e.s.document.items = fixtures::four_walls(1, 4);
    e.start_order(finished_job(OrderReply{std::vector<agent::Op>{agent::Move{1, 0, 0.5}}}))
        .carry_wall_junctions = carry;
    receive_assistant_reply(e.s, app::WindowCalls{});
    ASSERT_TRUE(e.s.project_view.open_proposal) << notice(e.s);
    // The moved walls are read from the proposal's own items, not from the document's.
    const Items& p = e.s.project_view.open_proposal->items;
    EXPECT_EQ(p[0].a.y, 0.5) << carry;
    EXPECT_EQ(p[1].a.y, carry ? 0.5 : 0.0) << carry;  // the walls whose ends met the moved one
    EXPECT_EQ(p[3].b.y, carry ? 0.5 : 0.0) << carry;
  }
}

// Each case gives one finished or interrupted job to a fresh editor, and a single intake must
// leave a notice and no proposal. A move by 0, 0 counts as no change even though it is a valid
// operation.
TEST(Reply, EachOtherOutcomeIsOneNotice) {
  struct Case {
    const char* name;
    std::optional<OrderReply> reply;  // none: the worker ends without answering
    bool change_plan;
    const char* text;
  };
  const Case cases[] = {
      {"no_effect",
       OrderReply{std::vector<agent::Op>{agent::Move{31, 0, 0}}},
       false,
       "Der Vorschlag enthält keine Änderung."},
      {"failure", OrderReply{grundlage::Message{"Kein Platz."}}, false, "Kein Platz."},
      {"worker_gone", std::nullopt, false, "Auftrag wurde unterbrochen."},
      {"plan_changed",
       OrderReply{std::vector<agent::Op>{agent::Delete{31}}},
       true,
       "Zeichnung inzwischen geändert. Bitte den Auftrag auf dem neuen Stand wiederholen."},
  };
  for (const Case& c : cases) {
    Editor e;
    e.start_order(c.reply ? finished_job(*c.reply) : grundlage::testing::interrupted_job<OrderReply>());
    // Removing the last item after start_order makes the plan differ from items_at_start, so even
    // a well-formed delete is refused.
    if (c.change_plan) e.s.document.items.pop_back();
    receive_assistant_reply(e.s, app::WindowCalls{});
    EXPECT_FALSE(e.s.project_view.open_proposal) << c.name;
    EXPECT_EQ(notice(e.s), c.text) << c.name;
  }
}

// The cut-out of window 20 and its wall, taken with window 20 selected.
ContextSnapshot window_20_context(const Editor& e) {
  // The snapshot copies the group out of the plan as it is at the call, so it has to be taken
  // before the test edits anything.
  ContextSnapshot c;
  c.project_uid = e.s.document.model.meta.uid;
  c.selection_kind = 1;
  c.selection_id = 20;
  c.cut_out = wall_group(e.s.document.items, 20);
  c.group_mode = true;
  return c;
}

// A reply on a plan changed meanwhile is taken only when it sets the selected window of the cut-out,
// and the proposal says so; anything else is refused.
TEST(Reply, AParallelEditTakesOnlyTheSelectedWindow) {
  // Both rounds edit wall 7 while the order runs. They differ only in the operations: Set of
  // window 20 alone is accepted, and the same Set with a Move of item 7 is refused as a whole.
  for (bool only_window : {true, false}) {
    Editor e;
    ContextSnapshot c = window_20_context(e);
    c.label = "Fenster 20";
    Item w = e.item(20);
    w.a.y = 0.35;
    std::vector<agent::Op> ops{agent::Set{w}};
    if (!only_window) ops.push_back(agent::Move{7, 0.1, 0});
    FloorPlanOrder& order = e.start_order(finished_job(OrderReply{ops}), c);
    // The order carries the selection as well as the snapshot does, and both must name window 20
    // here.
    order.selection_kind = 1;
    order.selection_id = 20;
    // The edit comes after start_order, so the plan no longer equals items_at_start, yet the
    // cut-out of window 20 is untouched.
    for (Item& i : e.s.document.items)
      if (i.id == 7) i.thick = 0.14;  // another wall, edited meanwhile
    receive_assistant_reply(e.s, app::WindowCalls{});
    if (!only_window) {
      EXPECT_FALSE(e.s.project_view.open_proposal);
      EXPECT_EQ(notice(e.s),
                "Zeichnung inzwischen geändert. Bitte den Auftrag auf dem neuen Stand wiederholen.");
      continue;
    }
    ASSERT_TRUE(e.s.project_view.open_proposal) << notice(e.s);
    EXPECT_EQ(e.s.project_view.open_proposal->focus, 20u);
    // The note starts with the snapshot's label, followed by a line break and the remark on the
    // parallel edit.
    EXPECT_EQ(*e.s.project_view.open_proposal->note,
              "Fenster 20\nParallel bearbeitet. Wand und Öffnungen erneut geprüft. Deine anderen Änderungen "
              "bleiben erhalten.");
    // The parallel edit survives in the document: the proposal does not bring back the state the
    // order started from.
    EXPECT_EQ(e.item(7).thick, 0.14);
  }
}

// Validity hangs on the cut-out group, not on the whole plan. Thickening wall 7 outside the group
// leaves the snapshot valid, while thickening wall 2, which holds the window, ends it although the
// window itself did not change.
TEST(Reply, ContextStaysValidUntilTheSelectedWindowsWallChanges) {
  Editor e;
  ContextSnapshot c = window_20_context(e);
  EXPECT_TRUE(context_still_valid(c, e.s.document));
  for (Item& i : e.s.document.items)
    if (i.id == 7) i.thick = 0.14;  // another wall
  EXPECT_TRUE(context_still_valid(c, e.s.document));
  for (Item& i : e.s.document.items)
    if (i.id == 2) i.thick = 0.4;  // the window's own wall
  EXPECT_FALSE(context_still_valid(c, e.s.document));
}

}  // namespace
}  // namespace ortval::app
