// Plan orders through the outside account: what a prepared order refuses and records, and the taking over
// of an answer only while the plan is as it was when the order was made.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#include "Grundlage/tests/support/jobs.hpp"
#include "ortval-plan/src/daten/agent/operationen.hpp"
#include "ortval-plan/src/fenster/studio/kontoauftrag.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/app/reply.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

// Counts pieces, not bytes: "ä" takes two bytes in UTF-8, so 4001 of them give 8002 bytes but 4001
// characters.
std::string repeated(std::string_view piece, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// The windows' calls answer for the sent order of the project's windows, as the shell's do.
struct AccountCalls final : app::WindowCalls {
  // Keeps a reference, so the windows have to outlive these calls.
  explicit AccountCalls(const ProjectWindows& windows) : windows(windows) {}
  bool account_order_sent(const app::EditorState&) const override {
    // The qualifier is needed: inside the class the unqualified name finds this method, which
    // takes an editor state, and hides the free function.
    return studio::account_order_sent(windows);
  }
  const ProjectWindows& windows;
};

// A house with a project, its windows and an account that is ready to send. The tests start from
// this accepted state and break one condition at a time. Build it in place: a copy's `calls` would
// still refer to the windows of the Plan it was copied from.
struct Plan {
  app::EditorState s;
  // Has to stay declared before `calls`, which is bound to it during construction.
  ProjectWindows w;  // the project's windows the orders are held in
  AccountCalls calls{w};
  konto::AccountState account;
  Plan() {
    auto f = fixtures::house_of(1);
    // Window 21 sits in wall 1 from x = 4 to 5 and is added last; the tests take items.back() as
    // this window.
    f.working.push_back(fixtures::window(21, {4, 0}, {5, 0}, 1));
    app::install_project(s, f.working, std::move(f.model), "Haus");
    // Set after the install, which brings in the fixture's model and with it that model's own
    // data.
    s.document.model.meta.uid = "ORTVAL-TEST-KONTO";
    const konto::AccountKey key{"client", "1"};
    // The selection index counts from 0 and is left at the first account. Setting it to 1 in the
    // tests picks client "2", for which no test has been passed.
    account.accounts = {{key, "Konto", true, true}, {{"client", "2"}, "Zweites Konto", true, true}};
    account.models = {{"gpt-test", "GPT Test"}};
    // Account and model must both match the passed test; the refusal cases change one or the
    // other.
    account.passed_test = konto::PassedTest{key, "gpt-test"};
    account.chatgpt_chosen = true;
  }

  // Builds an answer as if its order had been made at this moment: selection, storey items and
  // model are recorded from the present plan. Changes made before the call are part of the record,
  // later ones make the answer stale.
  AccountAnswer answer(AccountAnswerKind kind, std::string text = "Fenster verschieben") const {
    AccountAnswer a;
    a.order_text = std::move(text);
    a.had_selection = s.project_view.selection.item.has_value();
    // 0 stands in for no selection; `had_selection` is what tells the two apart.
    a.selected_id = s.project_view.selection.item.value_or(0);
    a.storey_items = s.document.items;
    // A separate clone, so a later change to the plan's model shows up as a difference instead of
    // altering the record too.
    a.model = gebaeude::clone_model(s.document.model);
    a.answer = std::move(kind);
    return a;
  }
};

// The rows each spoil one condition of the ready Plan. The last three concern the text: the limit
// is counted in characters, and blanks do not count as content, Unicode ones included.
TEST(AccountOrder, RefusalsStoreNothing) {
  struct Case {
    const char* name;
    std::function<void(Plan&)> change;
    std::string text, refusal;
  } cases[] = {
      {"account busy",
       [](Plan& p) { p.account.order_running = true; },
       "Auftrag",
       "Bitte zuerst den laufenden Auftrag beenden."},
      {"proposal open",
       [](Plan& p) { p.s.project_view.open_proposal = app::PlanProposal{}; },
       "Auftrag",
       "Bitte zuerst den laufenden Auftrag beenden."},
      {"model not the tested one",
       [](Plan& p) { p.account.passed_test->slug = "gpt-alt"; },
       "Auftrag",
       "Bitte zuerst das Modell in „KI und Konto“ prüfen."},
      {"other account signed in",
       [](Plan& p) { p.account.selected_account = 1; },
       "Auftrag",
       "Bitte zuerst das Modell in „KI und Konto“ prüfen."},
      {"local model chosen",
       [](Plan& p) { p.account.chatgpt_chosen = false; },
       "Auftrag",
       "Für die Planauswahl ist lokale KI aktiv."},
      {"4001 characters",
       [](Plan&) {},
       repeated("ä", 4001),
       "Auftrag bitte auf 1 bis 4000 Zeichen begrenzen."},
      {"blanks only", [](Plan&) {}, "  \t ", "Auftrag bitte auf 1 bis 4000 Zeichen begrenzen."},
      {"no-break and ideographic spaces only",
       [](Plan&) {},
       "\u00a0\u3000",
       "Auftrag bitte auf 1 bis 4000 Zeichen begrenzen."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plan p;
    c.change(p);
    auto r = prepare_account_order(p.s, p.w, p.account, std::nullopt, std::nullopt, c.text);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, c.refusal);
    // A refusal must leave no order waiting, otherwise it could be released afterwards.
    EXPECT_EQ(prepared_account_order(p.w), nullptr);
  }
}

TEST(AccountOrder, DrawingOrderRecordsThePlanAndLimitsItsContextToTheSelectedWall) {
  Plan p;
  // The selection is the window, not the wall; the context is found through the wall the window
  // sits in.
  p.s.project_view.selection.item = 21;
  const std::string text = repeated("ä", 4000);  // 8000 bytes, 4000 characters
  // The final `true` asks for the limited context. The text is exactly at the limit of 4000
  // characters, one below the refused case above.
  ASSERT_TRUE(prepare_account_order(p.s, p.w, p.account, std::nullopt, std::string("tafel"), text, true));
  const AccountOrder* order = prepared_account_order(p.w);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->order_text, text);
  EXPECT_EQ(order->storey_items, p.s.document.items);
  ASSERT_TRUE(order->context);
  ASSERT_EQ(order->context->size(), 2u);  // wall 1 and its window
  EXPECT_EQ((*order->context)[0].id, 1u);
  EXPECT_TRUE(order->had_selection);
  EXPECT_EQ(order->selected_id, 21u);
  EXPECT_EQ(order->model.meta.uid, "ORTVAL-TEST-KONTO");
  EXPECT_EQ(order->panel_record, "tafel");
  // A single selected element is not a group, so the group list stays empty while `selected_id`
  // carries the 21.
  EXPECT_TRUE(order->selected_ids.empty());
  EXPECT_FALSE(order->request.system.empty());

  // A waiting order keeps the next one out until the service took it.
  EXPECT_EQ(
      prepare_account_order(p.s, p.w, p.account, std::nullopt, std::nullopt, "Noch einmal").error().text,
      "Bitte zuerst den laufenden Auftrag beenden.");
  // Taking the order empties its place, which is what lets the next one be prepared.
  ASSERT_TRUE(take_prepared_account_order(p.w));
  EXPECT_EQ(prepared_account_order(p.w), nullptr);
  ASSERT_TRUE(prepare_account_order(p.s, p.w, p.account, std::nullopt, std::nullopt, "Noch einmal"));
  EXPECT_FALSE(prepared_account_order(p.w)->context);  // without the flag: all storey items
}

// For a group the request carries a number and the text. The ids stay in the local record, where
// the answer can later be matched to them.
TEST(AccountOrder, MoveOrderSendsCountAndTextOnly) {
  Plan p;
  p.s.project_view.plan_interaction.selected = {1, 2, 3};
  ASSERT_TRUE(prepare_account_order(
      p.s, p.w, p.account, std::vector<std::uint32_t>{1, 2, 3}, std::nullopt, "35 cm nach \"oben\""));
  const AccountOrder* order = prepared_account_order(p.w);
  ASSERT_NE(order, nullptr);
  // Pins the instruction by its length in bytes, so an edit that changes the length fails here.
  EXPECT_EQ(order->request.system.size(), 361u);
  // The count is 3, the ids passed in, and not the 4 entries of the widened list below. The quotes
  // in the order arrive escaped, so the text cannot break the JSON.
  EXPECT_EQ(order->request.user, R"({"anzahl":3,"auftrag":"35 cm nach \"oben\""})");
  // The group exactly as passed; the next list is the same group widened by what hangs on its
  // walls.
  EXPECT_EQ(order->fixed_selection, (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(order->selected_ids, (std::vector<std::uint32_t>{1, 2, 3, 21}));  // wall 1 brings its window
}

TEST(AccountAnswer, ChangedPlanRefusesAndLeavesEverything) {
  auto none = [](Plan&) {};
  struct Case {
    const char* name;
    // `before_order` runs before the answer records the plan, `after_order` behind it. That is how
    // the NaN row differs from the rest: its plan is not changed afterwards, yet NaN compares
    // unequal to itself and the check refuses.
    std::function<void(Plan&)> before_order, after_order;
    // The text standing in the field when the answer arrives. The default equals the answer's own
    // order text, so just the last row differs in it.
    std::string shown = "Fenster verschieben";
  } cases[] = {
      {"wall moved by hand", none, [](Plan& p) { p.s.document.items[0].a.x += 0.01; }},
      {"other element selected", none, [](Plan& p) { p.s.project_view.selection.item = 2; }},
      {"project changed", none, [](Plan& p) { p.s.document.model.meta.project = "Anders"; }},
      {"NaN never equal", [](Plan& p) { p.s.document.items[1].height = std::nan(""); }, none},
      {"order text edited", none, none, "Fenster drehen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Plan p;
    c.before_order(p);
    const AccountAnswer a = p.answer(SelectElementAnswer{21});
    c.after_order(p);
    // Cleared after the changes, so a true value further down could come from the takeover alone.
    p.s.view.fit_pending = false;
    // Read after the change, because one row selects another element itself.
    const auto selected = p.s.project_view.selection.item;
    auto r = take_over_account_answer(a, p.s, p.calls, p.w, c.shown);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, "Kontext geändert. Neu prüfen. / Contesto cambiato. Verificare di nuovo.");
    EXPECT_EQ(p.s.project_view.selection.item, selected);
    EXPECT_FALSE(p.s.view.fit_pending);
    EXPECT_FALSE(p.s.project_view.open_proposal);
  }
  // Unchanged, the same answer selects its element and fits the view once.
  Plan p;
  // The accepting run for the refusals above: the same answer with nothing changed in between.
  p.s.view.fit_pending = false;
  ASSERT_TRUE(
      take_over_account_answer(p.answer(SelectElementAnswer{21}), p.s, p.calls, p.w, "Fenster verschieben"));
  EXPECT_EQ(p.s.project_view.selection.item, 21u);
  EXPECT_TRUE(p.s.view.fit_pending);
}

TEST(AccountAnswer, DrawingAnswerOpensAProposalOnlyWhenItsResultStillHolds) {
  Plan p;
  p.s.view.tool = app::EditorTool(0);
  // Both ends move by 0.125 m, so the window keeps its width. 0.125 is exact in binary, which
  // suits the comparisons by value below.
  app::Item moved = p.s.document.items.back();
  moved.a.x += 0.125;
  moved.b.x += 0.125;
  // The list the plan should become: the present items with the window alone replaced.
  app::Items expected = p.s.document.items;
  expected.back() = moved;

  // Neither a changed item nor an expected list is set. Passing the answer's own order text gets
  // it past the context check, so the refusal is about the missing result.
  AccountAnswer missing = p.answer(DrawingAnswer{});
  EXPECT_EQ(take_over_account_answer(missing, p.s, p.calls, p.w, missing.order_text).error().text,
            "Entwurf fehlt.");

  // The changed item is right, but the expected list also has a wall of height 9. Applying the
  // change to the plan does not give that list, so the answer is refused although the plan itself
  // has not moved.
  AccountAnswer differs = p.answer(DrawingAnswer{});
  differs.changed_item = moved;
  differs.expected_items = expected;
  differs.expected_items->front().height = 9;
  EXPECT_EQ(take_over_account_answer(differs, p.s, p.calls, p.w, differs.order_text).error().text,
            "Das Prüfergebnis hat sich geändert.");
  EXPECT_FALSE(p.s.project_view.open_proposal);

  const app::Items before = p.s.document.items;
  AccountAnswer a = p.answer(DrawingAnswer{});
  a.changed_item = moved;
  a.expected_items = expected;
  a.focus_id = 21;
  // Both flags start opposite to what is expected below, so the takeover has to set them.
  p.s.view.fit_pending = false;
  p.s.project_view.show_before = true;
  ASSERT_TRUE(take_over_account_answer(a, p.s, p.calls, p.w, a.order_text));
  ASSERT_TRUE(p.s.project_view.open_proposal);
  EXPECT_EQ(p.s.project_view.open_proposal->items, expected);
  EXPECT_EQ(p.s.project_view.open_proposal->order_text, "Fenster verschieben");
  // A line break followed by two blanks: the commands are kept as indented text over several
  // lines.
  EXPECT_NE(p.s.project_view.open_proposal->original_commands.find("\n  "), std::string::npos);
  EXPECT_EQ(p.s.document.items, before);  // the model waits for the review
  EXPECT_FALSE(p.s.project_view.show_before);
  EXPECT_EQ(p.s.view.tool, app::EditorTool::Select);
  // The selection comes from the answer's focus id; nothing was selected before.
  EXPECT_EQ(p.s.project_view.selection.item, 21u);
  EXPECT_TRUE(p.s.view.fit_pending);
}

// The way through: an order prepared on the plan, its answer of operations read against it, taken over.
TEST(AccountAnswer, AnsweredOrderBecomesTheProposalWhileThePlanStands) {
  Plan p;
  p.s.project_view.selection.item = 21;
  ASSERT_TRUE(
      prepare_account_order(p.s, p.w, p.account, std::nullopt, std::nullopt, "Fenster 125 mm nach rechts"));
  // Moved out of the windows into a local copy. From here the test hands the order to the answer
  // itself, without the sending step.
  const AccountOrder order = *take_prepared_account_order(p.w);
  // Taken from the order's record, the state the account would have worked on.
  app::Item moved = order.storey_items.back();
  moved.a.x += 0.125;
  moved.b.x += 0.125;

  // Two operations are too many even when they are identical: such an answer carries no result,
  // and the takeover reports it as missing.
  const AccountAnswer two_steps = drawing_answer(order, p.s, {agent::Set{moved}, agent::Set{moved}});
  EXPECT_EQ(take_over_account_answer(two_steps, p.s, p.calls, p.w, order.order_text).error().text,
            "Entwurf fehlt.");

  const AccountAnswer a = drawing_answer(order, p.s, {agent::Set{moved}});
  ASSERT_TRUE(a.expected_items);
  // A wall moved while the account worked: refused, and the same answer holds again once it is back.
  p.s.document.items[0].b.x += 1;
  // The refusal uses nothing up: neither the answer nor the plan is altered, so the same call can
  // succeed later.
  EXPECT_FALSE(take_over_account_answer(a, p.s, p.calls, p.w, order.order_text));
  // Undone by the same amount, since the plan has to compare equal to the recorded one again.
  p.s.document.items[0].b.x -= 1;
  ASSERT_TRUE(take_over_account_answer(a, p.s, p.calls, p.w, order.order_text));
  ASSERT_TRUE(p.s.project_view.open_proposal);
  EXPECT_EQ(p.s.project_view.open_proposal->items.back(), moved);
  // Carried over from the order, which was prepared with window 21 selected.
  EXPECT_TRUE(p.s.project_view.open_proposal->had_selection);
  EXPECT_EQ(p.s.project_view.selection.item, 21u);
}

TEST(AccountAnswer, OutputSettingsOpenTheOutputOnce) {
  // The settings are held with the project's windows and read back through account_output_order,
  // which takes the editor state as well because they count only for the plan they were made on.
  Plan p;
  AccountAnswer a = p.answer(OutputSettingsAnswer{"A2 1:50 it B"});
  ASSERT_TRUE(take_over_account_answer(a, p.s, p.calls, p.w, a.order_text));
  EXPECT_TRUE(p.s.view.views.plan_output_view);
  ASSERT_NE(account_output_order(p.s, p.w), nullptr);
  EXPECT_EQ(account_output_order(p.s, p.w)->settings, "A2 1:50 it B");
  EXPECT_EQ(account_output_order(p.s, p.w)->compared_settings, "A2 1:50 it B");
  // The plan has not changed, so the context check passes and the refusal comes from the output
  // that is already open.
  EXPECT_EQ(take_over_account_answer(a, p.s, p.calls, p.w, a.order_text).error().text,
            "Ausgabe noch offen. / Anteprima già aperta.");
  // A model change makes the opened settings stale: they are dropped, and the next output answer opens.
  p.s.document.items[0].b.x += 1;
  EXPECT_EQ(account_output_order(p.s, p.w), nullptr);
  // The answer is rebuilt from the moved plan; the earlier one would now fail the context check.
  a = p.answer(OutputSettingsAnswer{"A3 1:100 de A"});
  ASSERT_TRUE(take_over_account_answer(a, p.s, p.calls, p.w, a.order_text));
  ASSERT_NE(account_output_order(p.s, p.w), nullptr);
  EXPECT_EQ(account_output_order(p.s, p.w)->settings, "A3 1:100 de A");
}

// The account service's place taken by a local stand-in: the jobs it was given, each running until the test
// answers it.
struct StandinSender {
  // One started job: what was handed over, the means to answer it and its cancel flag.
  struct Sent {
    konto::AccountDrawingJob job;
    grundlage::testing::Reply<konto::AccountOrderResult> reply{};
    grundlage::CancelFlag cancel{};
  };
  // A further send may move the elements, so a reference into this list holds until the next job
  // is added.
  std::vector<Sent> jobs;
  const AccountOrderSender send =
      [this](konto::AccountDrawingJob job) -> grundlage::Result<grundlage::Job<konto::AccountOrderResult>> {
    // Stored first and started from the stored element, so the reply sent later through the list
    // belongs to the running job.
    Sent& sent = jobs.emplace_back(Sent{std::move(job)});
    grundlage::Job<konto::AccountOrderResult> started = sent.reply.start();
    // The flag has to be taken here, before the job is handed to the caller; the cancelling test
    // reads it afterwards.
    sent.cancel = started.cancel_flag();
    return started;
  };
};

// The stand-in answers; the runner's rounds make the answer ready for the frame that takes it.
void answer(StandinSender::Sent& sent, konto::AccountOrderResult result, const ProjectWindows& w) {
  // Reply first, then let the runner finish the job. After the orders were dropped no sent order
  // is found, so the call returns without waiting for one.
  sent.reply(std::move(result));
  if (const SentAccountOrder* out = sent_account_order(w)) grundlage::testing::until_finished(out->job);
}

// Prepares an order the way the entry does. The field gets blanks around the text while the order
// gets it bare, so a release that succeeds also shows that outer blanks do not count as an edit.
// The ASSERT ends this helper, not the calling test.
void type_order(Plan& p, std::string text) {
  p.s.project_view.assistant_fields.floor_plan_order = "  " + text + " ";
  ASSERT_TRUE(prepare_account_order(p.s, p.w, p.account, std::nullopt, std::nullopt, text));
}

TEST(AccountService, ReleasedOrderGoesOutOnceAndItsAnswerBecomesTheProposal) {
  StandinSender service;
  Plan p;
  p.s.project_view.selection.item = 21;
  type_order(p, "Fenster 125 mm nach rechts");
  // Built from the waiting order, before anything is sent. It shows the model's label "GPT Test",
  // while the job further down carries the slug "gpt-test".
  const konto::Transmission shown = account_order_transmission(*prepared_account_order(p.w), p.account);
  EXPECT_EQ(shown.model, "GPT Test");
  EXPECT_NE(shown.payload.find("Fenster 125 mm nach rechts"), std::string::npos);
  EXPECT_FALSE(shown.count_only);

  // Moves the order from waiting to sent: the waiting place is empty afterwards and the service
  // holds exactly one job.
  ASSERT_TRUE(send_prepared_account_order(p.s, p.w, p.account, service.send));
  EXPECT_EQ(prepared_account_order(p.w), nullptr);
  ASSERT_EQ(service.jobs.size(), 1u);
  const konto::AccountDrawingJob& job = service.jobs[0].job;
  EXPECT_EQ(job.key, (konto::AccountKey{"client", "1"}));
  EXPECT_EQ(job.model, "gpt-test");
  EXPECT_EQ(job.order, "Fenster 125 mm nach rechts");
  EXPECT_EQ(job.selection, 21u);
  EXPECT_EQ(job.items, p.s.document.items);
  EXPECT_FALSE(job.group_selection);
  // While it runs the account is busy: no second order, and no second send.
  EXPECT_TRUE(p.account.order_running);
  EXPECT_EQ(prepare_account_order(p.s, p.w, p.account, std::nullopt, std::nullopt, "Noch einer").error().text,
            "Bitte zuerst den laufenden Auftrag beenden.");
  // A different refusal than for a new order: sending looks for a waiting order, and that one has
  // already gone out.
  EXPECT_EQ(send_prepared_account_order(p.s, p.w, p.account, service.send).error().text,
            "Keine Freigabe offen.");
  // With no answer yet the round is harmless; the order stays out and can be asked again in the
  // next frame.
  take_account_order_result(p.s, p.calls, p.w, p.account);
  EXPECT_TRUE(account_order_sent(p.w));

  // Built from the items the service received, not from the plan.
  app::Item moved = job.items.back();
  moved.a.x += 0.125;
  moved.b.x += 0.125;
  answer(service.jobs[0], std::vector<agent::Op>{agent::Set{moved}}, p.w);
  const app::Items before = p.s.document.items;
  take_account_order_result(p.s, p.calls, p.w, p.account);
  EXPECT_FALSE(account_order_sent(p.w));
  EXPECT_FALSE(p.account.order_running);
  ASSERT_TRUE(p.s.project_view.open_proposal);
  EXPECT_EQ(p.s.project_view.open_proposal->items.back(), moved);
  EXPECT_EQ(p.s.document.items, before);
  // Taking the answer must not trigger another send.
  EXPECT_EQ(service.jobs.size(), 1u);
}

// Rows change the plan, the text or the account between preparing and releasing. They share one
// refusal, which also uses up the waiting order, so it has to be prepared again even if the change
// is undone.
TEST(AccountService, ReleaseRefusedWhenPlanOrderOrAccountChangedSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(Plan&)> change;
  } cases[] = {
      {"wall moved", [](Plan& p) { p.s.document.items[0].b.x += 1; }},
      {"other element selected", [](Plan& p) { p.s.project_view.selection.item = p.s.document.items[0].id; }},
      {"order text edited",
       [](Plan& p) { p.s.project_view.assistant_fields.floor_plan_order = "Fenster löschen"; }},
      {"model changed", [](Plan& p) { p.s.document.model.meta.uid = "ORTVAL-ANDERS"; }},
      {"proposal open", [](Plan& p) { p.s.project_view.open_proposal = app::PlanProposal{}; }},
      {"local model chosen", [](Plan& p) { p.account.chatgpt_chosen = false; }},
      {"other account chosen", [](Plan& p) { p.account.selected_account = 1; }},
      // Tested and ready again, but the order would go elsewhere than the release named.
      {"other account tested",
       [](Plan& p) {
         p.account.selected_account = 1;
         p.account.passed_test = konto::PassedTest{{"client", "2"}, "gpt-test"};
       }},
      {"other model tested",
       [](Plan& p) {
         // The new model joins the list as well, so the account is ready in itself; the refusal
         // rests on the order having been prepared for the other one.
         p.account.models.push_back({"gpt-alt", "GPT Alt"});
         p.account.passed_test = konto::PassedTest{{"client", "1"}, "gpt-alt"};
       }},
      {"account renamed", [](Plan& p) { p.account.accounts[0].label = "Büro"; }},
      {"account task running", [](Plan& p) { p.account.task.emplace(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StandinSender service;
    Plan p;
    type_order(p, "Fenster 125 mm nach rechts");
    // Applied after the order was prepared; before it, most of these would already be refused at
    // that point or become part of the record.
    c.change(p);
    EXPECT_EQ(send_prepared_account_order(p.s, p.w, p.account, service.send).error().text,
              "Plan, Auftrag oder Konto geändert. Nichts gesendet. Bitte erneut prüfen.");
    // The sender was not called at all, which is stronger than a job started and then cancelled.
    EXPECT_TRUE(service.jobs.empty());
    EXPECT_EQ(prepared_account_order(p.w), nullptr);
    EXPECT_FALSE(p.account.order_running);
  }
}

TEST(AccountService, FailedOrStaleAnswersOnlyWarn) {
  StandinSender service;
  Plan p;
  type_order(p, "Fenster 125 mm nach rechts");
  ASSERT_TRUE(send_prepared_account_order(p.s, p.w, p.account, service.send));
  // The error arrives as the job's result, so it travels the same way as an answer and its text
  // becomes the notice unchanged.
  answer(
      service.jobs.back(), grundlage::Message{"Sitzung abgelaufen. Melde dich erneut bei ChatGPT an."}, p.w);
  take_account_order_result(p.s, p.calls, p.w, p.account);
  ASSERT_TRUE(p.s.project_view.status_notice);
  EXPECT_EQ(p.s.project_view.status_notice->text, "Sitzung abgelaufen. Melde dich erneut bei ChatGPT an.");
  // The failure frees the account too; without that the second order below could not be prepared.
  EXPECT_FALSE(p.account.order_running);

  type_order(p, "Fenster 125 mm nach rechts");
  ASSERT_TRUE(send_prepared_account_order(p.s, p.w, p.account, service.send));
  app::Item moved = p.s.document.items.back();
  moved.a.x += 0.125;
  moved.b.x += 0.125;
  answer(service.jobs.back(), std::vector<agent::Op>{agent::Set{moved}}, p.w);
  // The answer is already finished at this point. The plan is compared when the answer is taken,
  // so this late change still makes it stale.
  p.s.document.items[0].b.x += 1;  // drawn by hand while the account worked
  take_account_order_result(p.s, p.calls, p.w, p.account);
  EXPECT_FALSE(p.s.project_view.open_proposal);
  EXPECT_EQ(p.s.project_view.status_notice->text,
            "Kontext geändert. Neu prüfen. / Contesto cambiato. Verificare di nuovo.");
}

// A job that cannot start sends nothing and says why; one that breaks off without an answer frees the
// account with a warning instead of leaving the order out for good.
TEST(AccountService, AJobThatCannotStartOrBreaksOffFreesTheAccount) {
  Plan p;
  type_order(p, "Fenster 125 mm nach rechts");
  const AccountOrderSender refused =
      [](konto::AccountDrawingJob) -> grundlage::Result<grundlage::Job<konto::AccountOrderResult>> {
    // Fails before a job exists, so the message comes back from the send itself and not as a
    // notice.
    return std::unexpected(grundlage::Message{"Kein Thread frei."});
  };
  EXPECT_EQ(send_prepared_account_order(p.s, p.w, p.account, refused).error().text, "Kein Thread frei.");
  EXPECT_FALSE(account_order_sent(p.w));
  EXPECT_FALSE(p.account.order_running);
  // The waiting order is used up although nothing went out; the next attempt starts with a new
  // one.
  EXPECT_EQ(prepared_account_order(p.w), nullptr);

  type_order(p, "Fenster 125 mm nach rechts");
  const AccountOrderSender broken =
      [](konto::AccountDrawingJob) -> grundlage::Result<grundlage::Job<konto::AccountOrderResult>> {
    // Here a job does start, so the send succeeds and the interruption comes to light when the
    // result is taken.
    return grundlage::testing::interrupted_job<konto::AccountOrderResult>();
  };
  ASSERT_TRUE(send_prepared_account_order(p.s, p.w, p.account, broken));
  take_account_order_result(p.s, p.calls, p.w, p.account);
  EXPECT_FALSE(account_order_sent(p.w));
  EXPECT_FALSE(p.account.order_running);
  ASSERT_TRUE(p.s.project_view.status_notice);
  EXPECT_EQ(p.s.project_view.status_notice->text, "Kontoverbindung wurde unterbrochen.");
}

// Leaving the project stops the sent order and drops the waiting one: the late answer reaches nobody, the
// account takes the next order at once, and a shell without orders is left alone.
TEST(AccountService, LeavingTheProjectStopsTheOrders) {
  StandinSender service;
  Plan p;
  type_order(p, "Fenster 125 mm nach rechts");
  // First the waiting order: once dropped, a release finds nothing to send.
  drop_account_orders(p.w, &p.account);
  EXPECT_EQ(prepared_account_order(p.w), nullptr);
  EXPECT_EQ(send_prepared_account_order(p.s, p.w, p.account, service.send).error().text,
            "Keine Freigabe offen.");

  type_order(p, "Fenster 125 mm nach rechts");
  ASSERT_TRUE(send_prepared_account_order(p.s, p.w, p.account, service.send));
  // Copied before the drop. It shares its state with the job, so the request to stop can be seen
  // here after the order itself is gone.
  const grundlage::CancelFlag cancel = service.jobs.back().cancel;
  drop_account_orders(p.w, &p.account);
  EXPECT_TRUE(cancel->cancelled.load());
  EXPECT_FALSE(account_order_sent(p.w));
  EXPECT_FALSE(p.account.order_running);

  app::Item moved = p.s.document.items.back();
  moved.a.x += 0.125;
  moved.b.x += 0.125;
  // The late answer: no sent order is left to receive it, and the take below must neither open a
  // proposal nor fail.
  answer(service.jobs.back(), std::vector<agent::Op>{agent::Set{moved}}, p.w);
  take_account_order_result(p.s, p.calls, p.w, p.account);
  EXPECT_FALSE(p.s.project_view.open_proposal);
  type_order(p, "Fenster 125 mm nach rechts");  // the account is free again
  EXPECT_TRUE(prepared_account_order(p.w));
}

// A dictation would write over the order text the answer is checked against: refused while the answer is
// out, in every way the order ends, and free again once it has.
TEST(AccountService, DictationWaitsUntilTheSentOrderHasEnded) {
  using namespace std::chrono_literals;
  ::setenv("ORTVAL_WHISPER_PYTHON", "/nonexistent/python3", 1);
  struct Case {
    const char* name;
    std::function<void(Plan&, StandinSender::Sent&)> end;
  } cases[] = {
      {"answered",
       [](Plan& p, StandinSender::Sent& sent) {
         // Sets the last item to its present value. The content does not matter here, just that an
         // answer came and was taken.
         answer(sent, std::vector<agent::Op>{agent::Set{sent.job.items.back()}}, p.w);
         take_account_order_result(p.s, p.calls, p.w, p.account);
       }},
      {"failed",
       [](Plan& p, StandinSender::Sent& sent) {
         answer(sent, grundlage::Message{"Sitzung abgelaufen. Melde dich erneut bei ChatGPT an."}, p.w);
         take_account_order_result(p.s, p.calls, p.w, p.account);
       }},
      {"project left", [](Plan& p, StandinSender::Sent&) { drop_account_orders(p.w, &p.account); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StandinSender service;
    Plan p;
    type_order(p, "Fenster 125 mm nach rechts");
    ASSERT_TRUE(send_prepared_account_order(p.s, p.w, p.account, service.send));
    // The calls object matters here: it is the one that reports the order as still out.
    EXPECT_FALSE(app::start_dictation(p.s, p.calls, false));
    EXPECT_FALSE(p.s.session.dictation);
    // A round without an answer must not release the dictation early, so the refusal is repeated
    // behind it.
    take_account_order_result(p.s, p.calls, p.w, p.account);  // nothing answered yet
    EXPECT_FALSE(app::start_dictation(p.s, p.calls, false));

    c.end(p, service.jobs.back());
    // Starting succeeds although the interpreter path does not exist; that failure arrives later
    // as a reply.
    ASSERT_TRUE(app::start_dictation(p.s, p.calls, false));
    // Waits at most 250 × 20 ms = 5 s and leaves as soon as the dictation has ended, so a hanging
    // process cannot block the test for good.
    for (int i = 0; i < 250 && p.s.session.dictation; ++i) {
      std::this_thread::sleep_for(20ms);
      // Finished jobs are collected first; the reply can then be received in the same round.
      grundlage::job_runner().take_finished();
      app::receive_assistant_reply(p.s, p.calls);
    }
    // The dictation's own message shows that it really ran to its end and was not held back by the
    // order.
    EXPECT_EQ(p.s.project_view.status_notice->text,
              "Offline-Diktat nicht verfügbar. Lokales Modell oder Laufzeit fehlt.");
  }
  ::unsetenv("ORTVAL_WHISPER_PYTHON");
}

TEST(AccountService, MoveOrderAnswerBecomesTheHeldGroupsStep) {
  StandinSender service;
  Plan p;
  // The group has to be held already: the answer is applied as a step of this group rather than as
  // a drawing proposal.
  p.s.project_view.group_move.group_held = true;
  p.s.project_view.plan_interaction.selected = {p.s.document.items[0].id, 21};
  // Copied from the plan's selection in its own order, since job and answer are compared with this
  // list below.
  const std::vector<std::uint32_t> group(p.s.project_view.plan_interaction.selected.begin(),
                                         p.s.project_view.plan_interaction.selected.end());
  // Written directly instead of through type_order, which prepares without a group. The field has
  // to match the order, or the release would refuse it as edited.
  p.s.project_view.assistant_fields.floor_plan_order = "2 m nach rechts kopieren";
  ASSERT_TRUE(prepare_account_order(p.s, p.w, p.account, group, std::nullopt, "2 m nach rechts kopieren"));
  const konto::Transmission shown = account_order_transmission(*prepared_account_order(p.w), p.account);
  EXPECT_EQ(shown.object_count, 2u);
  // For a group the release names a count of 2 and no drawing content, unlike the drawing order
  // above.
  EXPECT_TRUE(shown.count_only);
  ASSERT_TRUE(send_prepared_account_order(p.s, p.w, p.account, service.send));
  ASSERT_EQ(service.jobs.size(), 1u);
  EXPECT_EQ(service.jobs[0].job.group_selection, group);
  // 2.0 along x, 0.0 along y, and true for a copy; the pending step below shows the first and the
  // last of these.
  answer(service.jobs[0], gruppenauftrag::GroupOffset{group, 2.0, 0.0, true}, p.w);
  take_account_order_result(p.s, p.calls, p.w, p.account);
  ASSERT_TRUE(p.s.project_view.group_move.pending);
  EXPECT_EQ(p.s.project_view.group_move.pending->dx, 2.0);
  EXPECT_TRUE(p.s.project_view.group_move.pending->copy);
  // The order text is kept with the last step, next to the offset it led to.
  EXPECT_EQ(p.s.project_view.group_move.last->order, "2 m nach rechts kopieren");
}

}  // namespace
}  // namespace ortval::studio
