// The editor's orders: taking in the answer of a free-text order (still waiting, a worker that ended
// without an answer, a refusal, an answer to a changed text or model, the offer with the kept service), a
// model order on the stand-in, dictation, and adopting or discarding the offer.
#include <gtest/gtest.h>

#include <thread>

#include "Grundlage/tests/support/jobs.hpp"
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/auftrag.hpp"
#include "ortval-plan/tests/support/dictation.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {
using namespace ortval;
using namespace ortval::profil::bearbeitung;
using profil::lokal_auftrag::ProfileOrderOutcome;
using profil::lokal_auftrag::ProfileOrderResult;

const std::string kText = "Rechteck 6000 x 5000 mm ab X 0 Y 0";

// An editor in the middle of an order: its text is the one the answer has to belong to, and the
// job is whatever the case passes in.
struct Order {
  ProfileEditor editor;
  app::EditorState state;
  explicit Order(grundlage::Job<ProfileOrderResult> job) {
    editor.order_text = kText;
    editor.running_order = RunningOrder{std::make_shared<grundlage::Job<ProfileOrderResult>>(std::move(job)),
                                        std::chrono::steady_clock::now()};
  }
};

// The task is a parameter so that a case can return an answer to a different text. The service
// carries port 4711 so that it can be recognised later in the session.
ProfileOrderResult success(std::string task) {
  return ProfileOrderOutcome{
      std::make_shared<lokal::LocalModelService>(4711),
      {std::move(task), std::string("qwen"), {6000, 5000, 0, 0, 0, 0, 0, std::nullopt}}};
}

TEST(ProfileOrderAnswer, TakenOrDropped) {
  using grundlage::testing::finished_job;
  {
    // The job is held until the release is called, so polling meets an unfinished worker and
    // returns true, meaning that the order is still running.
    grundlage::testing::Release release;
    Order o(grundlage::testing::held_job(release, success(kText)));
    EXPECT_TRUE(poll_profile_order(o.editor, o.state.session));  // waiting
  }
  {
    // The job has ended but holds no result. Polling must end the order with a text of its own, or
    // the editor would wait for good.
    Order o(grundlage::testing::interrupted_job<ProfileOrderResult>());
    EXPECT_FALSE(poll_profile_order(o.editor, o.state.session));
    EXPECT_EQ(o.editor.status_text, "Lokaler Auftrag wurde unterbrochen.");
    EXPECT_FALSE(o.editor.running_order);
  }
  {
    // Unlike the interrupted job, this one has an answer, and its refusal text is shown unchanged.
    Order o(finished_job(ProfileOrderResult(grundlage::fail("Kein lokales Modell."))));
    EXPECT_FALSE(poll_profile_order(o.editor, o.state.session));
    EXPECT_EQ(o.editor.status_text, "Kein lokales Modell.");
    EXPECT_FALSE(o.editor.proposal);
  }
  // Two separate reasons to drop an answer. In the first pass the task has one trailing blank more
  // than the editor's text, and in the second the text matches but the model has changed.
  for (bool model_changed : {false, true}) {
    Order o(finished_job(success(model_changed ? kText : kText + " ")));
    o.editor.model_changed = model_changed;
    EXPECT_FALSE(poll_profile_order(o.editor, o.state.session));
    EXPECT_EQ(o.editor.status_text, "Auftrag oder Zeichnung geändert. Antwort verworfen.");
    EXPECT_FALSE(o.editor.proposal);
    // The service that came with a dropped answer is not taken into the session either.
    EXPECT_FALSE(o.state.session.local_model);
  }
  {
    Order o(finished_job(success(kText)));
    // An old status is set first to show that a successful answer clears it.
    o.editor.status_text = "läuft";
    EXPECT_FALSE(poll_profile_order(o.editor, o.state.session));
    ASSERT_TRUE(o.editor.proposal);
    EXPECT_EQ(o.editor.proposal->recipe.breite, 6000);
    EXPECT_TRUE(o.editor.order_mode && o.editor.side_panel_shown && o.editor.fit_view_requested);
    EXPECT_TRUE(o.editor.status_text.empty());
    ASSERT_TRUE(o.state.session.local_model);
    // The port shows that the session keeps the very service the answer brought along.
    EXPECT_EQ(o.state.session.local_model->port, 4711);
    EXPECT_FALSE(poll_profile_order(o.editor, o.state.session));  // nothing runs any more
  }
  {
    // Stopping cancels the order and drops its job at once; a later answer reaches nobody.
    grundlage::testing::Release release;
    // Held back so that the order is certain to be running when it is stopped.
    Order o(grundlage::testing::held_job(release, success(kText)));
    // Fetched before stopping, because stopping drops the running order and with it the way to the
    // job.
    const grundlage::CancelFlag cancel = o.editor.running_order->answer->cancel_flag();
    stop_model_order(o.editor);
    EXPECT_EQ(o.editor.notice_text, "Späte Antworten werden verworfen.");
    EXPECT_TRUE(cancel->cancelled.load());
    // Only now may the worker deliver its answer, after the editor has let go of the job.
    release();
    EXPECT_FALSE(poll_profile_order(o.editor, o.state.session));
    EXPECT_FALSE(o.editor.proposal);
  }
}

TEST(ProfileOrderPanel, ModelOrderOnTheStandIn) {
  fixtures::StandIn standin("profil-panel");
  // These numbers have to agree with kExactExample, because the proposal is compared below with
  // the direct reading of that text.
  standin.answer(
      {R"({"breite":6000,"tiefe":5000,"start_x":0,"start_y":0,"durchmesser":1300,"mitte_x":2000,"mitte_y":2000})"});
  app::EditorState state;
  ProfileEditor e;
  // Sizes in metres are refused before any thread starts.
  e.order_text = "Rechteck 6 x 5 m ab X 0 Y 0";
  // The sizes are read from the text before the order starts, so the status is exactly the error
  // of that reading and no order is left running.
  start_model_order(e, state);
  EXPECT_FALSE(e.running_order);
  EXPECT_EQ(e.status_text, profil::extract_rectangle_numbers(e.order_text).error().text);
  // The extension example is read directly, not by the model.
  e.order_text = kExtensionExample;
  EXPECT_FALSE(model_order_enabled(e));
  EXPECT_TRUE(model_order_note(e).starts_with("Den Anbau mit Maßauftrag lesen direkt prüfen."));

  e.order_text = kExactExample;
  EXPECT_TRUE(model_order_enabled(e));
  start_model_order(e, state);
  ASSERT_TRUE(e.running_order);
  EXPECT_TRUE(e.status_text.empty());
  // The input is locked while the order runs; an edited text would no longer match the answer.
  EXPECT_FALSE(order_input_enabled(e));
  // The time is cut off, not rounded: 12.9 s shows as 12 s.
  EXPECT_EQ(running_order_text(e, e.running_order->started + std::chrono::milliseconds(12'900)),
            "Lokale KI · 12 s");
  // Waits for the worker, since polling earlier would return true and leave no proposal to check.
  grundlage::testing::until_finished(*e.running_order->answer);
  EXPECT_FALSE(poll_profile_order(e, state.session));
  ASSERT_TRUE(e.proposal) << e.status_text;
  EXPECT_EQ(e.proposal->recipe, *profil::parse_profile_command(kExactExample));
  EXPECT_TRUE(state.session.local_model) << "the started service stays with the application";
}

TEST(ProfileOrderPanel, TheEditorsDictationEndsInTheOrderLineOnlyWhenItListens) {
  ProfileEditor e;
  app::EditorState state;
  e.order_text = "Rechteck";
  // This puts a dictation into the session while the editor's own flag is still false, so it
  // counts as someone else's.
  fixtures::TestDictation dictation{state.session};
  // Another tool's dictation stays where it is.
  take_profile_dictation(e, state.session);
  EXPECT_TRUE(state.session.dictation);
  EXPECT_FALSE(start_order_dictation(e, state, app::WindowCalls{})) << "one dictation at a time";
  EXPECT_FALSE(e.dictation_running);

  // The flag alone makes the same channel the editor's own. Until the dictation ends, taking it
  // changes nothing.
  e.dictation_running = true;
  take_profile_dictation(e, state.session);
  EXPECT_TRUE(e.dictation_running) << "still listening";
  dictation.end(std::string("6000 x 5000 mm"));
  take_profile_dictation(e, state.session);
  EXPECT_FALSE(e.dictation_running);
  EXPECT_FALSE(state.session.dictation) << "the channel is released";
  // The spoken text is added after the typed word with one blank between them, rather than
  // replacing it.
  EXPECT_EQ(e.order_text, "Rechteck 6000 x 5000 mm");
  EXPECT_EQ(e.notice_text, "Diktat prüfen und Auswertung wählen.");

  // A worker that ended without an answer, and a channel someone else dropped.
  for (const bool dropped : {false, true}) {
    // Both passes must end the same way: the flag is cleared and the interruption reported,
    // whether the channel is still there without an answer or already gone. The text dictated
    // earlier stays.
    e.dictation_running = true;
    e.status_text.clear();
    state.session.dictation = fixtures::interrupted_dictation();
    if (dropped) state.session.dictation.reset();
    take_profile_dictation(e, state.session);
    EXPECT_FALSE(e.dictation_running);
    EXPECT_EQ(e.status_text, "Diktat unterbrochen.");
    EXPECT_EQ(e.order_text, "Rechteck 6000 x 5000 mm");
  }
}

TEST(ProfileOrderPanel, DictationAndOffer) {
  ProfileEditor e;
  e.dictation_running = true;
  e.order_text = "Rechteck";
  // An offer made for the old text. The dictation changes that text, so the offer has to go.
  e.proposal = profil::skizze::Origin{};
  take_dictation_result(e, std::string("6000 x 5000 mm"));
  EXPECT_EQ(e.order_text, "Rechteck 6000 x 5000 mm");
  EXPECT_FALSE(e.dictation_running);
  EXPECT_FALSE(e.proposal);
  EXPECT_EQ(e.notice_text, "Diktat prüfen und Auswertung wählen.");
  // The line already ends in a blank, so no second one is put before the new words.
  e.order_text = " ";
  take_dictation_result(e, std::string("Anbau"));
  EXPECT_EQ(e.order_text, " Anbau");
  take_dictation_result(e, grundlage::fail("Kein Mikrofon."));
  EXPECT_EQ(e.status_text, "Kein Mikrofon.");

  // A draft with a hole of its own; the offer replaces outside and holes, one undo brings it back.
  EXPECT_EQ(adopt_offer(e).error().text, "Kein Angebot.");
  load_example_into_draft(e);
  // Copied for comparison: undo has to bring back exactly this draft, and the refused and
  // discarded offers below must leave it as it is.
  const ProfileDraft drawn = e.draft;
  ASSERT_FALSE(drawn.holes.empty());
  e.proposal = *profil::read_command_order(kExactExample);
  e.order_mode = e.side_panel_shown = true;
  e.fit_view_requested = false;
  ASSERT_TRUE(adopt_offer(e));
  EXPECT_FALSE(e.proposal);
  EXPECT_FALSE(e.order_mode || e.side_panel_shown);
  EXPECT_TRUE(e.fit_view_requested);
  ASSERT_EQ(e.draft.holes.size(), 1u);
  // A circle is stored as two arcs, so the shaft has two edges.
  EXPECT_EQ(e.draft.holes[0].edges.size(), 2u);  // the shaft's circle
  EXPECT_EQ(e.draft.tool, SketchTool::Select);
  EXPECT_EQ(e.draft.selection, (profil::skizze::EdgeSelection{0, 0}));
  ASSERT_TRUE(e.draft.origin);
  // The adopted draft remembers the order it came from, with the original text.
  EXPECT_EQ(e.draft.origin->task, kExactExample);
  // False steps back. One step restores the outside, holes, tool, selection and origin together,
  // but does not bring the offer back.
  ASSERT_TRUE(step_history(e, false));
  EXPECT_EQ(e.draft, drawn);
  EXPECT_FALSE(e.proposal);

  // An offer that fails its check changes nothing; discarding leaves draft and history alone.
  profil::skizze::Origin forged = *profil::read_command_order(kExactExample);
  // The recipe now says 7000 while the task text still gives 6000, so adopting finds a
  // contradiction between the two.
  forged.recipe.breite = 7000;
  e.proposal = forged;
  EXPECT_EQ(adopt_offer(e).error().text,
            "Maße stimmen nicht mit dem Auftrag überein. Kein Entwurf übernommen.");
  EXPECT_EQ(e.draft, drawn);
  // The refused offer stays open, which leaves something to discard below.
  ASSERT_TRUE(e.proposal);
  const auto steps = e.undo_steps.size();
  e.fit_view_requested = false;
  discard_offer(e);
  EXPECT_FALSE(e.proposal);
  EXPECT_TRUE(e.fit_view_requested);
  EXPECT_EQ(e.draft, drawn);
  // Discarding makes no undo step, since the draft never contained the offer.
  EXPECT_EQ(e.undo_steps.size(), steps);
}

}  // namespace
