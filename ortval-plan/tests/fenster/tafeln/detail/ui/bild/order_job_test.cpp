// Detail orders on the model-server stand-in: refused starts, the order texts, an answer filed as the
// component's draft that is corrected by hand and adopted, a hand edit that wins over a late answer, and a
// cancelled order restarted through the queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <variant>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/aufmass/belege/entry.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/review.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/detail_orders.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {
using namespace ortval;
using detail::DetailOrderRun;
using detail_ui::DetailWork;

constexpr const char* answer =
    R"({"set":{"insulation":200},"reason":"Dicker gedämmt.","check":"Sockelabdichtung?"})";

struct DetailOrderJob : ::testing::Test {
  fixtures::StandIn standin{"detailauftrag"};
  app::EditorState s;
  DetailWork work;
  DetailOrderRun run;
  void SetUp() override {
    ::setenv("STANDIN_MODELS", R"({"data":[{"id":"qwen"}]})", 1);
    standin.answer({answer});
    auto f = fixtures::house_of(2, 0);
    s.document.model = std::move(f.model);
    s.document.items = std::move(f.working);
    // Window 9 stands in wall 1 from 3 m to 4.2 m, so the tests have an element of the second kind
    // that can be ordered.
    s.document.items.push_back(fixtures::window(9, {3, 0}, {4.2, 0}, 1));
  }
  void TearDown() override { ::unsetenv("STANDIN_MODELS"); }
  // The journal holds the model's proposal for the property of wall 1, corrected by hand or not.
  void expect_agent_entry(aufmass::belege::Property field, bool user_changed) {
    // Takes the first journal source whose subject is element 1 and whose field matches. A failed
    // ASSERT in here leaves only this helper; the calling test runs on.
    const auto& sources = s.document.model.sources;
    const auto entry = std::find_if(sources.begin(), sources.end(), [&](const aufmass::belege::Entry& e) {
      return e.basis.subject.id == 1 && e.basis.field == field;
    });
    ASSERT_NE(entry, sources.end());
    const auto* suggestion = std::get_if<aufmass::belege::Suggestion>(&entry->action);
    ASSERT_TRUE(suggestion);
    EXPECT_EQ(suggestion->user_changed, user_changed);
    EXPECT_EQ(suggestion->request, "Dämmung 200 mm");
    // The note must agree with user_changed: a corrected proposal and one taken over unchanged are
    // worded differently.
    EXPECT_EQ(entry->note,
              std::string(user_changed ? "Vor der Übernahme korrigiert" : "Entwurf übernommen") +
                  " · Detail 1 an #1");
  }
  // Polls as the frame would until the order has ended; a worker that never answers fails the test.
  void poll_until_done() {
    // The limit of 20 s is measured on the steady clock, so a change of the system time can
    // neither shorten nor stretch it. The loop normally ends much earlier, as soon as run.running
    // is empty.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (run.running && std::chrono::steady_clock::now() < give_up) {
      grundlage::job_runner().take_finished();  // as the editor frame does
      detail::poll_detail_order(work, run, s);
      std::this_thread::yield();
    }
    ASSERT_FALSE(run.running) << "the worker sent no outcome";
  }
};

TEST_F(DetailOrderJob, RefusedStartsChangeNothing) {
  struct Case {
    const char* expected;
    std::uint8_t kind;  // 0 a plain notice
    // A plain function pointer is enough because the preparing lambdas capture nothing; they reach
    // the case's state only through their two parameters.
    void (*prepare)(app::EditorState&, DetailWork&);
  };
  const Case cases[] = {
      {"Der lokale Agent bearbeitet bereits einen Auftrag.",
       0,
       [](app::EditorState& s, DetailWork&) { s.session.jobs.stair_job_running = true; }},
      {"Der lokale Agent bearbeitet bereits einen Auftrag.",
       0,
       [](app::EditorState& s, DetailWork&) { s.project_view.open_proposal.emplace(); }},
      {"Dieses Bauteil ist bereits vorgemerkt. Den Auftrag unter Detailaufträge prüfen.",
       0,
       [](app::EditorState& s, DetailWork&) { s.project_view.detail_orders.queue = {1}; }},
      {"Dieser Entwurf ist noch offen. Erst prüfen oder verwerfen.",
       1,
       [](app::EditorState& s, DetailWork& w) {
         // The edit stores exactly the build-up the wall already has. Even a draft without any
         // difference counts as open and blocks a new order.
         detail_ui::store_hand_edit(
             w,
             s.document.model,
             *gebaeude::wall_figures(s.document.items, 1),
             detail::lookup_detail_record(s.document.model, *gebaeude::wall_figures(s.document.items, 1)));
       }},
      // An answer waiting for review still marks its element; only a hand correction is a draft of its own.
      {"Dieses Bauteil ist bereits vorgemerkt. Den Auftrag unter Detailaufträge prüfen.",
       0,
       [](app::EditorState& s, DetailWork& w) {
         detail_ui::store_hand_edit(
             w,
             s.document.model,
             *gebaeude::wall_figures(s.document.items, 1),
             detail::lookup_detail_record(s.document.model, *gebaeude::wall_figures(s.document.items, 1)));
         // at() relies on the edit stored just above having created the entry. Only the status
         // changes, yet the refusal switches from the open-draft message of kind 1 to the
         // already-marked message of kind 0.
         w.orders.at(1).status = detail::OrderStatus::ready;
       }},
      {"Für diese Wandstärke zuerst einen eigenen Schichtaufbau festlegen.",
       1,
       [](app::EditorState& s, DetailWork&) { s.document.items[0].thick = 0.7; }},
  };
  // Every case works on its own state, drafts and run, so a marked element or an open proposal
  // from one case cannot cause the refusal expected in the next.
  for (const Case& c : cases) {
    app::EditorState state;
    state.document.model = gebaeude::clone_model(s.document.model);
    state.document.items = s.document.items;
    DetailWork w;
    DetailOrderRun r;
    c.prepare(state, w);
    // Copied after prepare, because two of the cases file a draft themselves; the comparison below
    // then shows only what the refused call did.
    const auto orders = w.orders;
    // The refusal comes back as the return value and is also posted as the status notice; both
    // must carry the same text.
    EXPECT_EQ(detail::queue_detail_order(w, r, state, 1, "Dämmung 200 mm"), std::string(c.expected));
    EXPECT_FALSE(r.running);
    EXPECT_FALSE(state.session.jobs.detail_order_running);
    EXPECT_EQ(w.orders, orders);
    ASSERT_TRUE(state.project_view.status_notice);
    EXPECT_EQ(state.project_view.status_notice->text, c.expected);
    EXPECT_EQ(state.project_view.status_notice->kind, c.kind) << c.expected;
  }
  // A 700 mm wall with a build-up of its own may be ordered; an item that is no wall or window starts
  // nothing.
  s.document.items[0].thick = 0.7;
  detail::Spec own =
      detail::lookup_detail_record(s.document.model, *gebaeude::wall_figures(s.document.items, 1));
  // The core takes what the other three layers leave, so the layers add up to the 700 mm of the
  // 0.7 m wall. If those three took 65 mm together, the core would get 635 mm.
  own.core = 700 - own.insulation - own.inside - own.outside;
  s.document.model.walls[1] = own;
  EXPECT_EQ(detail::queue_detail_order(work, run, s, 1, ""), std::nullopt);
  EXPECT_TRUE(run.running);
  // The first order has to end before the next call, otherwise run.running would still be set and
  // say nothing about item 77.
  poll_until_done();
  // An empty return value means only that there is no refusal to report, not that an order was
  // started. Whether one runs is seen in run.running.
  EXPECT_EQ(detail::queue_detail_order(work, run, s, 77, ""), std::nullopt);
  EXPECT_FALSE(run.running);
}

TEST_F(DetailOrderJob, OrderTexts) {
  const detail::Basis wall = *gebaeude::wall_figures(s.document.items, 1),
                      window = *gebaeude::wall_figures(s.document.items, 9);
  // A request of nothing but spaces and line breaks counts as empty and is replaced by the
  // standard text for the element's kind.
  EXPECT_EQ(
      detail::detail_order_text(s.document, window, "  \n", std::nullopt),
      "Plane die Fensterbank mit 60 mm Überstand und 6° Neigung. Schlage auch eine passende Rahmenlage vor. "
      "Wanddicke beibehalten.");
  EXPECT_EQ(
      detail::detail_order_text(s.document, wall, "", std::nullopt),
      "Detailliere den Wandfuß. Wähle eine Variante für Perimeterdämmung, Estrich und Bodenbelag. Wanddicke "
      "beibehalten.");
  // The request is 2000 characters in 2002 bytes, since each ä takes two bytes in UTF-8. With the
  // two leading spaces the result is still 1700 letters: the spaces are trimmed before the cut,
  // for cutting first would leave 1698.
  std::string long_text(1998, 'a');
  long_text += "ää";
  const std::string sent = detail::detail_order_text(s.document, wall, "  " + long_text + " ", std::nullopt);
  EXPECT_EQ(sent, std::string(1700, 'a'));
  // The pair holds the impact insulation first and the screed second, both in millimetres; given a
  // pair, the text names the slab and its values although a request was passed as well.
  const std::string slab =
      detail::detail_order_text(s.document, wall, "egal", std::pair<float, float>{35, 60});
  EXPECT_NE(slab.find("Bodenplatte an Wand 1"), std::string::npos) << slab;
  EXPECT_NE(slab.find("35 mm Trittschalldämmung"), std::string::npos) << slab;
}

TEST_F(DetailOrderJob, AnswerBecomesADraftThatIsCorrectedByHandAndAdopted) {
  ASSERT_EQ(detail::queue_detail_order(work, run, s, 1, "  Dämmung 200 mm  "), std::nullopt);
  // work.running holds the id of the element being worked on, not a flag; attempts counts the
  // starts for each element.
  EXPECT_EQ(work.running, 1u);
  EXPECT_EQ(work.attempts.at(1), 1u);
  poll_until_done();
  EXPECT_FALSE(s.session.jobs.detail_order_running);
  EXPECT_FALSE(work.running);
  EXPECT_TRUE(s.session.local_model) << "the started service is kept for later orders";
  ASSERT_TRUE(work.orders.contains(1));
  // A reference into the map, not a copy: the hand edit further down changes the entry, and
  // adoption removes it. The correction is therefore built on a copy of the spec.
  const auto& draft = work.orders.at(1);
  EXPECT_TRUE(draft.ai);
  EXPECT_FALSE(draft.edited);
  EXPECT_EQ(draft.spec.insulation, 200);
  EXPECT_EQ(draft.request, "Dämmung 200 mm");
  EXPECT_EQ(draft.reason, "Dicker gedämmt.");
  EXPECT_EQ(draft.check, "Sockelabdichtung?");
  EXPECT_EQ(s.project_view.status_notice->text, "Wand 1   ·   Detailvorschlag ist zur Prüfung bereit.");
  ASSERT_FALSE(standin.requests().empty());
  EXPECT_NE(grundlage::json::write(standin.requests().front()).find("Dämmung 200 mm"), std::string::npos);

  const detail::Basis target = *gebaeude::wall_figures(s.document.items, 1);
  detail::Spec corrected = draft.spec;
  corrected.insulation = 180;
  detail_ui::store_hand_edit(work, s.document.model, target, corrected);
  EXPECT_EQ(work.orders.at(1).suggested->insulation, 200) << "the proposal stays apart from the correction";
  EXPECT_STREQ(detail_ui::detail_provenance(true, work.orders.at(1).edited).history, "KI + Korrektur");

  // Counted before the adoption, so that the later comparison shows one single undo step for the
  // wall, its history and the journal sources together.
  const std::size_t steps = s.document.history.undo.size();
  s.project_view.detail_orders.selected = 1;  // focused in the order list
  ASSERT_TRUE(detail::adopt_construction_state(work, s, 1));
  EXPECT_EQ(s.document.model.walls.at(1).insulation, 180);
  EXPECT_FALSE(s.project_view.detail_orders.selected) << "the list focus goes with the order";
  // The changed insulation is recorded under the property fibre_size; the entry keeps the trimmed
  // request and is marked as corrected because 180 replaced the proposed 200.
  expect_agent_entry(aufmass::belege::Property::fibre_size, true);
  ASSERT_FALSE(s.document.model.history.empty());
  EXPECT_TRUE(s.document.model.history.back().ai);
  EXPECT_TRUE(s.document.model.history.back().edited);
  EXPECT_FALSE(work.attempts.contains(1)) << "every trace of the order is gone";
  EXPECT_EQ(s.document.history.undo.size(), steps + 1);
  // The wall had no record of its own before the adoption, so undo removes the entry altogether
  // instead of restoring an older value.
  ASSERT_TRUE(std::holds_alternative<journal::Done>(journal::step_journal(s, false)));
  EXPECT_FALSE(s.document.model.walls.contains(1));
}

// An answer adopted as it came records its changed properties as the model's proposals, not corrected.
TEST_F(DetailOrderJob, AnswerAdoptedAsItCameRecordsTheProposal) {
  ASSERT_EQ(detail::queue_detail_order(work, run, s, 1, "Dämmung 200 mm"), std::nullopt);
  poll_until_done();
  ASSERT_TRUE(detail::adopt_construction_state(work, s, 1));
  EXPECT_EQ(s.document.model.walls.at(1).insulation, 200);
  expect_agent_entry(aufmass::belege::Property::fibre_size, false);
  ASSERT_FALSE(s.document.model.history.empty());
  // The proposal is kept in the history even when nobody corrected it.
  EXPECT_EQ(s.document.model.history.back().suggested->insulation, 200);
}

TEST_F(DetailOrderJob, HandEditDuringTheOrderWinsOverItsAnswer) {
  ASSERT_EQ(detail::queue_detail_order(work, run, s, 1, ""), std::nullopt);
  const detail::Basis target = *gebaeude::wall_figures(s.document.items, 1);
  detail::Spec mine = detail::lookup_detail_record(s.document.model, target);
  // The added 10 mm sets the edit apart from the recorded build-up as well as from the 200 mm of
  // the answer, so the comparison below can tell which of the three was kept.
  mine.insulation += 10;
  detail_ui::store_hand_edit(work, s.document.model, target, mine);
  poll_until_done();
  EXPECT_EQ(work.orders.at(1).spec, mine);
  EXPECT_FALSE(work.orders.at(1).ai);
  EXPECT_FALSE(work.stale);
  EXPECT_EQ(s.project_view.status_notice->text,
            "Die spätere KI-Antwort wurde verworfen. Deine manuelle Bearbeitung bleibt erhalten.");
}

TEST_F(DetailOrderJob, CancelledOrderRestartsThroughTheQueue) {
  ASSERT_EQ(detail::queue_detail_order(work, run, s, 1, "Dämmung 200 mm"), std::nullopt);
  // Cancelling takes effect at once, without polling. It also lets go of the model service, which
  // an order that ends normally leaves in the session.
  detail::cancel_detail_order(work, run, s);
  EXPECT_FALSE(run.running);
  EXPECT_FALSE(s.session.jobs.detail_order_running);
  EXPECT_FALSE(s.session.local_model);
  EXPECT_EQ(s.project_view.status_notice->text,
            "Detailauftrag abgebrochen. Ein erneuter Start ist in der Prüfung möglich.");
  // The cancelled order stays behind as a draft with an error text; renewing it depends on this
  // entry, which still holds the request.
  ASSERT_TRUE(work.orders.contains(1));
  EXPECT_EQ(work.orders.at(1).error, "Auftrag abgebrochen. Zum Fortsetzen bitte neu starten.");
  const auto kept = work.orders;
  // Cleared so that a notice posted by the second cancel would show.
  s.project_view.status_notice.reset();
  detail::cancel_detail_order(work, run, s);
  EXPECT_EQ(work.orders, kept) << "cancelling again does nothing";
  EXPECT_FALSE(s.project_view.status_notice);

  s.project_view.detail_orders.queue = {2};
  ASSERT_EQ(detail::renew_detail_order(work, s, 1), std::nullopt);
  EXPECT_TRUE(work.orders.at(1).error.empty());
  EXPECT_EQ(s.project_view.detail_orders.queue.front(), 1u) << "ordered again ahead of the waiting elements";
  // Removes element 2 and leaves only the renewed order, so that a single start empties the queue
  // and the checks on an empty queue apply.
  s.project_view.detail_orders.queue.pop_back();
  // A start just now would hold back an ordinary queued order for the spacing; this makes the
  // exception for the renewed one visible.
  run.last_start = std::chrono::steady_clock::now();
  s.project_view.detail_orders.paused = true;
  s.project_view.detail_orders.selected.reset();
  detail::run_detail_order_queue(work, run, s);
  EXPECT_FALSE(run.running) << "a paused queue starts only the order selected in the list";
  s.project_view.detail_orders.selected = 1;
  detail::run_detail_order_queue(work, run, s);
  ASSERT_TRUE(run.running) << "the renewed order does not wait out the 2 s spacing";
  EXPECT_TRUE(s.project_view.detail_orders.queue.empty());
  EXPECT_FALSE(s.project_view.detail_orders.paused) << "the queue ran empty";
  EXPECT_FALSE(s.project_view.detail_orders.selected);
  // The count goes on across cancel and renewal: the cancelled start was the first, this is the
  // second.
  EXPECT_EQ(work.attempts.at(1), 2u);
  poll_until_done();
  EXPECT_TRUE(work.orders.at(1).ai);
  EXPECT_EQ(work.orders.at(1).spec.insulation, 200);
  EXPECT_EQ(work.orders.at(1).request, "Dämmung 200 mm");
}

// Without a prepared order the queue sends the standard order of the element: a window's, or a wall's on
// the lowest storey or above; an answer for an element removed meanwhile files nothing.
TEST_F(DetailOrderJob, QueueSendsEachElementsStandardOrder) {
  // Three kinds of element in the order they must go out: window 9, then wall 101 with the
  // slab-edge text, then wall 2 with the wall-base text.
  s.project_view.detail_orders.queue = {9, 101, 2};
  detail::run_detail_order_queue(work, run, s);
  ASSERT_TRUE(run.running);
  EXPECT_EQ(run.running->order.request, app::window_order);
  // The window disappears while its order is running, so the answer finds no element to be filed
  // under.
  std::erase_if(s.document.items, [](const app::Item& it) { return it.id == 9; });
  poll_until_done();
  EXPECT_FALSE(work.orders.contains(9));
  EXPECT_EQ(s.project_view.status_notice->text,
            "Detailauftrag beendet. Das zugehörige Bauteil wurde entfernt.");

  detail::run_detail_order_queue(work, run, s);
  EXPECT_FALSE(run.running) << "the queue starts orders 2 s apart";
  *run.last_start -= std::chrono::seconds(3);
  detail::run_detail_order_queue(work, run, s);
  ASSERT_TRUE(run.running);
  EXPECT_EQ(run.running->order.request, app::slab_edge_order);
  // Cancelling frees the run without pausing the queue: element 2 can follow without being
  // selected. Its start time is moved back as well, to get past the spacing.
  detail::cancel_detail_order(work, run, s);
  *run.last_start -= std::chrono::seconds(3);
  detail::run_detail_order_queue(work, run, s);
  ASSERT_TRUE(run.running);
  EXPECT_EQ(run.running->order.request, app::wall_base_order);
  EXPECT_TRUE(s.project_view.detail_orders.queue.empty());
  poll_until_done();
}

// A failed answer is kept as a draft with its message, and the queue behind it pauses until an order is
// confirmed; with nothing queued the queue stays as it was.
TEST_F(DetailOrderJob, FailedOrderPausesAWaitingQueue) {
  // The waiting pass comes first and leaves the queue paused. The second pass expects no pause, so
  // it also shows that the earlier one does not outlast a new direct order.
  for (const bool waiting : {true, false}) {
    standin.answer({"kein Aufbau"});
    // Drops the failed draft of the previous pass, so that the checks below see only what this
    // order files.
    work = {};
    s.project_view.detail_orders.queue.clear();
    if (waiting) s.project_view.detail_orders.queue = {2};
    // Ordered directly rather than through the queue, so element 2 is still waiting when the
    // failure arrives.
    ASSERT_EQ(detail::queue_detail_order(work, run, s, 1, "Dämmung 200 mm"), std::nullopt);
    poll_until_done();
    ASSERT_TRUE(work.orders.contains(1));
    EXPECT_EQ(work.orders.at(1).status, detail::OrderStatus::failed) << waiting;
    EXPECT_FALSE(work.orders.at(1).error.empty());
    EXPECT_EQ(s.project_view.detail_orders.paused, waiting);
  }
}

// The slab-edge variant ordered from the model holds the queue until its start time, then goes out with its
// own text and the variant's two values.
TEST_F(DetailOrderJob, SlabEdgeVariantWaitsForItsStartAndSendsItsValues) {
  // Returns the id of the wall the order was queued for, or an error with its text; the id is the
  // key of the prepared order below.
  const auto wall = app::queue_slab_edge_order(s, 1);
  ASSERT_TRUE(wall) << wall.error().text;
  ASSERT_TRUE(s.project_view.detail_orders.next_start);
  detail::run_detail_order_queue(work, run, s);
  EXPECT_FALSE(run.running) << "the order waits 3 s";
  ASSERT_EQ(s.project_view.detail_orders.queue.size(), 1u);
  // Copied before the start, because sending removes the prepared order and its values with it.
  const gebaeude::SlabEdgeVariant variant = *s.project_view.detail_orders.orders.at(*wall).variant;
  *s.project_view.detail_orders.next_start -= std::chrono::seconds(4);
  detail::run_detail_order_queue(work, run, s);
  ASSERT_TRUE(run.running);
  EXPECT_FALSE(s.project_view.detail_orders.next_start);
  // The expected text is built from the variant's own two values, so the test holds whichever
  // variant the model yields.
  EXPECT_EQ(run.running->order.request,
            app::slab_edge_order_text(s.document, *wall, variant.impact, variant.screed));
  EXPECT_EQ(run.running->order.plate_order, std::pair(variant.impact, variant.screed));
  EXPECT_FALSE(s.project_view.detail_orders.orders.contains(*wall)) << "sent once";
  // Lets the order end before the fixture is taken down.
  poll_until_done();
}

}  // namespace
