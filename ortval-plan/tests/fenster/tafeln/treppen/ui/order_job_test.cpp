// A stair order as the editor runs it: refused starts, the worker's answer becoming the proposal, a hand
// edit winning over a late answer, cancellation and a worker that ends without an outcome.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <imgui.h>

#include "Grundlage/jobs/runner.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/adopt.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/order_job.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/zustand/app/reply.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {
using namespace ortval;
using treppen::StairOrders;

// Polls as the frame would until the job has ended; a worker that never answers fails the test.
void poll_until_done(app::EditorState& s, StairOrders& orders) {
  // The steady clock is not moved by changes of the system time, so the limit stays 20 seconds.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The loop ends early once poll_stair_order has cleared orders.job, whether the answer was
  // taken, dropped or failed.
  while (orders.job && std::chrono::steady_clock::now() < give_up) {
    grundlage::job_runner().take_finished();
    treppen::poll_stair_order(s, orders);
    std::this_thread::yield();
  }
  // ASSERT_FALSE returns from this helper only, which must therefore return void; the calling test
  // records the failure and goes on with its next line.
  ASSERT_FALSE(orders.job) << "the worker sent no outcome";
}

struct StairOrderJobTest : ::testing::Test {
  fixtures::StandIn standin{"treppenauftrag"};
  app::EditorState s;
  StairOrders orders;
  void SetUp() override {
    ::setenv("STANDIN_MODELS", R"({"data":[{"id":"qwen"}]})", 1);
    // The answer asks for 19 rises while the example stair has 18, so a proposal made from it can
    // be told from the current stair.
    standin.answer({R"({"steigungen":19,"luft_mm":2100,"frage":"Übergang zum Belag?"})"});
    ASSERT_TRUE(treppen::load_example_stair(s, app::WindowCalls{}));
    // The blanks around the text are deliberate: the tests expect the task without them, so the
    // start has to trim the order.
    s.project_view.assistant_fields.stair_order = "  Plane 19 Steigungen.  ";
  }
  // The environment belongs to the whole process; left set, the variable would reach tests that
  // run later.
  void TearDown() override { ::unsetenv("STANDIN_MODELS"); }
};

// Each row spoils one precondition of an otherwise valid start and names the refusal it must give.
// A proposal and a marked removal count alike as an open draft.
TEST_F(StairOrderJobTest, RefusedStartsChangeNothing) {
  struct Case {
    const char* expected;
    // A plain function pointer is enough because the lambdas in the table capture nothing; they
    // work on the state passed in.
    void (*prepare)(app::EditorState&, StairOrders&);
  };
  const Case cases[] = {
      {"Der lokale Agent ist gerade beschäftigt.",
       [](app::EditorState& s, StairOrders&) { s.session.jobs.detail_order_running = true; }},
      {"Keine Treppe ausgewählt.",
       [](app::EditorState& s, StairOrders&) { s.project_view.stair_design.reset(); }},
      {"Bitte zuerst den offenen Entwurf abschließen.",
       [](app::EditorState& s, StairOrders&) {
         s.project_view.stair_design->proposed = s.project_view.stair_design->current;
       }},
      {"Bitte zuerst den offenen Entwurf abschließen.",
       [](app::EditorState& s, StairOrders&) { s.project_view.stair_design->remove = true; }},
      {"Gebäudemodell fehlt.", [](app::EditorState& s, StairOrders&) { s.document.model.house.reset(); }},
      {"Modell inzwischen geändert. Entwurf verwerfen und am aktuellen Stand beginnen.",
       [](app::EditorState& s, StairOrders&) { s.document.model.house->levels[0].clear += 0.2; }},
      {"Bitte Steigungszahl und freies Maß angeben.",
       [](app::EditorState& s, StairOrders&) { s.project_view.assistant_fields.stair_order = " \t "; }},
  };
  for (const Case& c : cases) {
    // A state of its own for each row, hiding nothing of the fixture's s, so that one row's damage
    // does not cause the next row's refusal.
    app::EditorState state;
    ASSERT_TRUE(treppen::load_example_stair(state, app::WindowCalls{}));
    state.project_view.assistant_fields.stair_order = "Plane 19 Steigungen.";
    StairOrders o;
    // An accepted start empties the message; a refused one must leave it, which only a text set
    // beforehand can show.
    o.message = "alt";
    c.prepare(state, o);
    // Copied after prepare, so the comparison is with the spoiled state and not with the example.
    // It is empty in the row that removes the design, hence the check before it is dereferenced.
    const auto design = state.project_view.stair_design;
    // The start returns an optional: a text is the refusal, and nullopt means the order runs. An
    // empty optional equals no string, so an accepted start fails here.
    EXPECT_EQ(treppen::start_stair_review(state, o), std::string(c.expected));
    EXPECT_FALSE(o.job);
    EXPECT_FALSE(o.hand_over);
    EXPECT_EQ(o.message, "alt");
    EXPECT_EQ(state.project_view.stair_design.has_value(), design.has_value());
    if (design) {
      EXPECT_EQ(state.project_view.stair_design->current, design->current);
    }
  }
}

TEST_F(StairOrderJobTest, AnswerBecomesTheProposalAndTheStartedServiceStays) {
  orders.message = "alte Meldung";
  ASSERT_EQ(treppen::start_stair_review(s, orders), std::nullopt);
  EXPECT_TRUE(orders.message.empty());
  // The start itself raises the flag, before any poll; this is what refuses the second order
  // below.
  EXPECT_TRUE(s.session.jobs.stair_job_running);
  EXPECT_EQ(orders.job->snapshot.task, "Plane 19 Steigungen.");
  // A second order waits for the first.
  EXPECT_EQ(treppen::start_stair_review(s, orders), std::string("Der lokale Agent ist gerade beschäftigt."));
  poll_until_done(s, orders);
  EXPECT_FALSE(s.session.jobs.stair_job_running);
  // The service reaches the session through the polls, not through the start.
  ASSERT_TRUE(s.session.local_model) << "the service the worker started is kept for later orders";
  ASSERT_TRUE(s.project_view.stair_design->proposed);
  EXPECT_EQ(s.project_view.stair_design->proposed->rises, 19u);
  EXPECT_EQ(s.project_view.stair_design->question, "Übergang zum Belag?");
  EXPECT_EQ(s.project_view.stair_design->task, "Plane 19 Steigungen.");
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, treppen::stair_ready_notice);
  EXPECT_EQ(s.project_view.status_notice->kind, 0);

  // The next order reuses that service and is refused while the proposal is open.
  EXPECT_EQ(treppen::start_stair_review(s, orders),
            std::string("Bitte zuerst den offenen Entwurf abschließen."));
}

TEST_F(StairOrderJobTest, HandEditWinsOverTheLateAnswer) {
  orders.panel_open = true;
  ASSERT_EQ(treppen::start_stair_review(s, orders), std::nullopt);
  // The order holds a snapshot taken at its start. Widening the stair by 0.1 afterwards makes the
  // design differ from it, so the answer is dropped and only the message remains.
  s.project_view.stair_design->current.width += 0.1;
  const treppe::StairDesign edited = *s.project_view.stair_design;
  poll_until_done(s, orders);
  EXPECT_EQ(orders.message, "Deine Handänderung hat Vorrang. Variante bei Bedarf erneut beauftragen.");
  EXPECT_FALSE(s.project_view.status_notice) << "the open panel shows the message itself";
  EXPECT_FALSE(s.project_view.stair_design->proposed);
  EXPECT_EQ(s.project_view.stair_design->current, edited.current);
}

// A redraw of the run that still waits for its clicks is an edit under way, though it began before the order.
TEST_F(StairOrderJobTest, AWaitingRedrawWinsOverTheAnswer) {
  // The stair itself stays equal to the order's snapshot here, so only this flag can make the
  // answer lose.
  s.project_view.stair_design->redraw = true;
  ASSERT_EQ(treppen::start_stair_review(s, orders), std::nullopt);
  poll_until_done(s, orders);
  EXPECT_EQ(orders.message, "Deine Handänderung hat Vorrang. Variante bei Bedarf erneut beauftragen.");
  EXPECT_FALSE(s.project_view.stair_design->proposed);
  EXPECT_TRUE(s.project_view.stair_design->redraw);
}

TEST_F(StairOrderJobTest, CancelDropsJobAndServiceAndFreesTheSlot) {
  ASSERT_EQ(treppen::start_stair_review(s, orders), std::nullopt);
  // Everything below holds directly after the call, without a poll in between: job, hand-over,
  // service and running flag go together, so a new order could start at once.
  treppen::cancel_stair_order(s, orders);
  EXPECT_FALSE(orders.job);
  EXPECT_FALSE(orders.hand_over);
  EXPECT_FALSE(s.session.local_model);
  EXPECT_FALSE(s.session.jobs.stair_job_running);
  EXPECT_FALSE(treppen::local_model_busy(s, orders));
  treppen::poll_stair_order(s, orders);  // nothing left to poll
  EXPECT_FALSE(s.project_view.stair_design->proposed);
}

TEST_F(StairOrderJobTest, AdoptionAbandonsTheRunningOrder) {
  ASSERT_EQ(treppen::start_stair_review(s, orders), std::nullopt);
  // This edit must survive both attempts; the design reopened after the adoption shows 1.2 again.
  s.project_view.stair_design->current.width = 1.2;
  // A refused adoption keeps the order running.
  s.project_view.stair_design->current.rises = 2;
  // A returned text means refusal. Two rises are not accepted, and the order must not be lost
  // through an attempt that changed nothing.
  EXPECT_TRUE(treppen::adopt_stair_and_opening(s, app::WindowCalls{}, orders));
  EXPECT_TRUE(orders.job);
  // Back to the stored count, so that the width is the only difference left and the adoption goes
  // through.
  s.project_view.stair_design->current.rises = s.document.model.house->stairs.at(0).rises;
  ASSERT_EQ(treppen::adopt_stair_and_opening(s, app::WindowCalls{}, orders), std::nullopt);
  EXPECT_FALSE(orders.job);
  EXPECT_FALSE(s.session.jobs.stair_job_running);
  treppen::poll_stair_order(s, orders);
  ASSERT_TRUE(s.project_view.stair_design);
  EXPECT_FALSE(s.project_view.stair_design->proposed)
      << "the old order's answer never reaches the reopened design";
  EXPECT_EQ(s.project_view.stair_design->current.width, 1.2);
  EXPECT_EQ(s.project_view.status_notice->text, treppen::stair_adopted_notice);
}

TEST_F(StairOrderJobTest, WorkerWithoutOutcomeAndFailedServiceStart) {
  // A worker that ended without an outcome.
  {
    auto thrown = grundlage::job_runner().start(
        "Treppe-Test", []() -> treppen::StairOrderOutcome { throw std::runtime_error("gone"); });
    ASSERT_TRUE(thrown);
    // The job is put together by hand instead of by start_stair_review, with the design as its
    // snapshot and a worker that only throws.
    orders.job = treppen::StairOrderJob{*s.project_view.stair_design, std::move(*thrown), {}};
    // Needed because no start raised it: with the flag down, the poll drops the job as after a
    // project switch.
    s.session.jobs.stair_job_running = true;
    poll_until_done(s, orders);
    EXPECT_EQ(orders.message, "Auftrag unterbrochen.");
    ASSERT_TRUE(s.project_view.status_notice);
    EXPECT_NE(s.project_view.status_notice->kind, 0);
  }
  // A service that cannot start: its message is the outcome, nothing is handed over.
  ::setenv("ORTVAL_GGUF", (standin.dir / "fehlt.gguf").c_str(), 1);
  // The worker function is called directly on the test's thread, so its outcome is there when it
  // returns, with no polling.
  auto [hand_sender, hand_receiver] = treppen::ServiceHandOver::open();
  const treppen::StairOrderOutcome outcome =
      treppen::run_stair_order_worker(*s.project_view.stair_design, std::move(hand_sender), nullptr);
  ASSERT_TRUE(std::holds_alternative<std::string>(outcome));
  EXPECT_FALSE(std::get<std::string>(outcome).empty());
  std::optional<lokal::SharedLocalModelService> service;
  // The sender was moved into the worker and no service came through it. The receiver has to
  // report closed, so that a caller does not go on waiting for one.
  EXPECT_EQ(hand_receiver.poll(service), treppen::ServiceHandOver::Receiver::Poll::closed);
}

TEST_F(StairOrderJobTest, ProjectSwitchDropsTheOldAnswer) {
  ASSERT_EQ(treppen::start_stair_review(s, orders), std::nullopt);
  // The poll takes a lowered flag as a sign that the order no longer belongs to the session: it
  // drops the job and proposes nothing.
  s.session.jobs.stair_job_running = false;  // as opening another project does
  treppen::poll_stair_order(s, orders);
  EXPECT_FALSE(orders.job);
  EXPECT_FALSE(s.project_view.stair_design->proposed);
}

// The bar follows the job and the proposal as the frame draws it.
TEST_F(StairOrderJobTest, PanelShowsTheRunningJobAndTheProposal) {
  plattform::testing::HeadlessWindow gui(
      {1200, 200}, "Treppen-KI", {1200, 65}, ImGuiWindowFlags_NoDecoration);
  treppen::StairOrderBar bar;
  auto frame = [&] {
    gui.frame([&] { treppen::show_stair_order_panel(s, app::WindowCalls{}, orders, bar); });
  };
  ASSERT_EQ(treppen::start_stair_review(s, orders), std::nullopt);
  frame();
  EXPECT_TRUE(bar.running);
  // The bar takes over the job's own start time, so drawing it does not restart the count.
  EXPECT_EQ(bar.started, orders.job->started);
  poll_until_done(s, orders);
  frame();
  EXPECT_FALSE(bar.running);
  EXPECT_TRUE(bar.result_open);
  // The result line repeats the trimmed task, not the model's answer or its question.
  EXPECT_EQ(bar.result, "Plane 19 Steigungen.");
}

// "Diktat" empties the order text for the dictated one; refused while another order runs, it keeps the text
// that order's answer is checked against.
TEST_F(StairOrderJobTest, DictationRefusedWhileAnOrderRunsKeepsTheOrderText) {
  using namespace std::chrono_literals;
  ::setenv("ORTVAL_WHISPER_PYTHON", "/nonexistent/python3", 1);
  plattform::testing::HeadlessWindow gui(
      {1200, 200}, "Treppen-KI", {1200, 65}, ImGuiWindowFlags_NoDecoration);
  treppen::StairOrderBar bar;
  auto frame = [&] {
    gui.frame([&] { treppen::show_stair_order_panel(s, app::WindowCalls{}, orders, bar); });
  };
  // The first frame draws the button before it is activated by its id; the two frames after it let
  // the activation take effect.
  const auto click_dictation = [&] {
    frame();
    gui.activate(gui.id("Diktat", {"treppen_ki"}));
    frame();
    frame();
  };
  // Still has its outer blanks, so even a mere trimming by the refused click would be noticed.
  const std::string typed = s.project_view.assistant_fields.stair_order;
  // An empty assistant order already counts as running; no worker stands behind it.
  s.project_view.assistant_order.emplace();
  click_dictation();
  EXPECT_FALSE(s.session.dictation);
  EXPECT_EQ(s.project_view.assistant_fields.stair_order, typed);
  EXPECT_FALSE(s.project_view.assistant_fields.to_stair);

  s.project_view.assistant_order.reset();
  click_dictation();
  ASSERT_TRUE(s.session.dictation) << "the same click starts it once nothing else runs";
  EXPECT_TRUE(s.project_view.assistant_fields.stair_order.empty());
  // At least 5 seconds in all (250 rounds of 20 ms) for the dictation to end, and less once the
  // session has cleared it. The variable set above is removed only after that.
  for (int i = 0; i < 250 && s.session.dictation; ++i) {
    std::this_thread::sleep_for(20ms);
    grundlage::job_runner().take_finished();
    app::receive_assistant_reply(s, app::WindowCalls{});
  }
  ::unsetenv("ORTVAL_WHISPER_PYTHON");
}

}  // namespace
