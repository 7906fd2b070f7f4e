// A typed drawing order as the user meets it: the editor's worker starts the local model server (here the
// stand-in through the real start path), the checked answer opens a proposal that leaves the plan alone,
// accepting it is one step that undo takes back, and the started service stays for the next order.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "Grundlage/jobs/runner.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/ki_eingabe/entry.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/studio/vorschlag.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/app/reply.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace ortval::studio {
namespace {

using namespace std::chrono_literals;

// Sends typed orders and a dictation through background jobs and checks what arrives in the
// EditorState. In the order tests StandIn gets its answers first, then an order is started and
// wait_for_reply runs until assistant_order is cleared. The result is then a proposal, a pending
// group offset or a status notice. No editor frame runs here, so the tests themselves must collect
// finished jobs and call receive_assistant_reply.
bool wait_for_reply(app::EditorState& s) {
  // At most 500 rounds of 20 ms, about ten seconds; after that the function returns false and the
  // caller's ASSERT fails instead of hanging.
  for (int i = 0; i < 500 && s.project_view.assistant_order; ++i) {
    std::this_thread::sleep_for(20ms);
    // Finished jobs are collected before the reply is received, so a job that has just ended can
    // be handled in the same round.
    grundlage::job_runner().take_finished();
    app::receive_assistant_reply(s, app::WindowCalls{});
  }
  return !s.project_view.assistant_order;
}

TEST(DrawingOrderInTheEditor, TypedOrderBecomesAnAcceptedUndoableChange) {
  fixtures::StandIn standin("zeichenauftrag", "2");
  // Answers for the two orders below, in sequence. The first gives only direction, number and
  // unit, no coordinates: 125 mm is 0.125 m, which the editor's side has to apply to the window.
  standin.answer({"{\"dir\":\"right\",\"n\":125,\"unit\":\"mm\"}", "{\"frage\":\"Welche Wand?\"}"});

  app::EditorState s;
  auto f = fixtures::house_of(1);
  f.working.push_back(fixtures::window(21, {4, 0}, {5, 0}, 1));
  app::install_project(s, f.working, f.model, "Haus");
  const app::Items before = s.document.items;
  // The answer names no item, so "das markierte Fenster" can only be found through this selection.
  s.project_view.selection.item = 21;

  ASSERT_TRUE(
      app::start_floor_plan_order(s, "Kannst du das markierte Fenster bitte 125 mm nach rechts schieben?"));
  // An order sent while another is pending is refused with an error, not queued.
  EXPECT_EQ(app::start_floor_plan_order(s, "Noch einmal").error().text,
            "Der lokale Agent bearbeitet bereits einen Auftrag.");
  ASSERT_TRUE(wait_for_reply(s));
  ASSERT_TRUE(s.project_view.open_proposal)
      << (s.project_view.status_notice ? s.project_view.status_notice->text : "");
  EXPECT_EQ(s.document.items, before);  // nothing changes before the review
  ASSERT_TRUE(s.session.local_model);
  const auto moved = std::find_if(s.project_view.open_proposal->items.begin(),
                                  s.project_view.open_proposal->items.end(),
                                  [](const app::Item& i) { return i.id == 21; });
  // Both ends move by the same 0.125 m, from 4 to 4.125 and from 5 to 5.125, so the window keeps
  // its width of 1 m.
  EXPECT_NEAR(moved->a.x, 4.125, 1e-12);
  EXPECT_NEAR(moved->b.x, 5.125, 1e-12);

  finish_proposal_review(s, true);
  EXPECT_FALSE(s.project_view.open_proposal);
  EXPECT_NE(s.document.items, before);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.items, before);

  // The second order reuses the service; the model's question reaches the status line.
  const std::uint16_t port = s.session.local_model->port;
  s.project_view.selection.item.reset();
  ASSERT_TRUE(app::start_floor_plan_order(s, "Verlängere die Wand"));
  ASSERT_TRUE(wait_for_reply(s));
  // An unchanged port shows that the second order went to the service already running.
  EXPECT_EQ(s.session.local_model->port, port);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, "Rückfrage des Modells – Welche Wand?");
}

TEST(DrawingOrderInTheEditor, GroupOrderGivesThePendingOffsetOfTheHeldGroup) {
  fixtures::StandIn standin("gruppenauftrag");
  // Plan y grows downwards, so 35 cm "nach oben" is -0.35 m.
  standin.answer({"{\"action\":\"copy\",\"x_m\":0,\"y_m\":-0.35}"});
  app::EditorState s;
  auto f = fixtures::house_of(1);
  app::install_project(s, f.working, f.model, "Haus");
  // The group is set by hand here: the selected ids and the flag that the group is held.
  s.project_view.plan_interaction.selected = {1, 2};
  s.project_view.group_move.group_held = true;
  ASSERT_TRUE(app::start_group_offset_order(s, "Kopiere die Auswahl 35 cm nach oben"));
  ASSERT_TRUE(wait_for_reply(s));
  // The answer to a group order ends as a pending offset, not as an open proposal.
  ASSERT_TRUE(s.project_view.group_move.pending)
      << (s.project_view.status_notice ? s.project_view.status_notice->text : "");
  EXPECT_EQ(s.project_view.group_move.pending->dy, -0.35);
  EXPECT_TRUE(s.project_view.group_move.pending->copy);
  EXPECT_EQ(s.project_view.group_move.last->order, "Kopiere die Auswahl 35 cm nach oben");
}

// Typed into the order field with a group selected, the copy order keeps its group through the entry's
// tool reset; the answer opens the copy of that group for review, and carrying it out copies the group.
TEST(DrawingOrderInTheEditor, GroupOrderFromTheOrderFieldBecomesTheGroupsCopy) {
  fixtures::StandIn standin("gruppenkopie");
  standin.answer({"{\"action\":\"copy\",\"x_m\":0,\"y_m\":-12}"});
  app::EditorState s;
  auto f = fixtures::house_of(1);
  app::install_project(s, f.working, f.model, "Haus");
  const std::size_t before = s.document.items.size();
  auswahl::select_plan_elements(s, app::WindowCalls{}, {1, 2});
  s.project_view.assistant_fields.floor_plan_order = "Kopiere die Auswahl 12 m nach oben";
  // Supplies the opening and transform windows that submit_selection_order takes by argument.
  ProjectWindows windows;
  studio::submit_selection_order(s, app::WindowCalls{}, windows.opening_edit, windows.transform_window);
  // A pending assistant order shows that the text went to the model; without it there would be no
  // reply to wait for.
  ASSERT_TRUE(s.project_view.assistant_order)
      << (s.project_view.status_notice ? s.project_view.status_notice->text : "");
  EXPECT_EQ(s.project_view.plan_interaction.selected, (std::set<std::uint32_t>{1, 2}));
  ASSERT_TRUE(wait_for_reply(s));
  // The reply alone does not fill the offset input. This step moves the result there, and
  // copy_or_move_selection below works from it, so the sequence matters.
  auswahl::take_group_move_result(s, app::WindowCalls{});
  const app::OffsetInput& in = s.project_view.plan_interaction.offset;
  ASSERT_TRUE(in.active()) << (s.project_view.status_notice ? s.project_view.status_notice->text : "");
  EXPECT_EQ(in.assistant,
            (app::OffsetInput::AssistantOrder{"Kopiere die Auswahl 12 m nach oben", 0, -12, true}));
  // Two items are selected and the order is a copy, so the plan grows by two; a move would leave
  // the count unchanged.
  auswahl::copy_or_move_selection(s, app::WindowCalls{});
  EXPECT_EQ(s.document.items.size(), before + 2)
      << (s.project_view.status_notice ? s.project_view.status_notice->text : "");
  EXPECT_TRUE(s.project_view.assistant_fields.floor_plan_order.empty());
}

TEST(DrawingOrderInTheEditor, DictationWithoutARuntimeReachesTheStatusLine) {
  app::EditorState s;
  const app::WindowCalls no_windows;
  ::setenv("ORTVAL_WHISPER_PYTHON", "/nonexistent/python3", 1);
  // Not while an assistant order runs.
  s.project_view.assistant_order.emplace();
  // The order emplaced above is empty; its mere presence blocks the dictation.
  EXPECT_FALSE(app::start_dictation(s, no_windows, false));
  EXPECT_FALSE(s.session.dictation);
  s.project_view.assistant_order.reset();
  // Starting succeeds although the interpreter path does not exist. The failure shows up later, in
  // the job, and comes back as a notice.
  ASSERT_TRUE(app::start_dictation(s, no_windows, false));
  EXPECT_FALSE(app::start_dictation(s, no_windows, false));
  // wait_for_reply watches assistant_order, which is empty here, so this loop watches the
  // dictation instead, for at most 250 rounds of 20 ms, about five seconds.
  for (int i = 0; i < 250 && s.session.dictation; ++i) {
    std::this_thread::sleep_for(20ms);
    grundlage::job_runner().take_finished();
    app::receive_assistant_reply(s, app::WindowCalls{});
  }
  ::unsetenv("ORTVAL_WHISPER_PYTHON");
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text,
            "Offline-Diktat nicht verfügbar. Lokales Modell oder Laufzeit fehlt.");
}

}  // namespace
}  // namespace ortval::studio
