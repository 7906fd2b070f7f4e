// Account orders: the gate, the panel's taking of task results, the image order's checks and the drawing
// answer read on one wall's cut-out and carried to the whole storey.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <thread>

#include "Grundlage/json/value.hpp"
#include "Grundlage/tests/support/jobs.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/dienste/konto/auftrag/auftrag.hpp"
#include "ortval-plan/src/dienste/konto/auftrag/massauftrag.hpp"
#include "ortval-plan/src/modell/agent/versatz/auftrag.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/modell/beispiel/test_order.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {

using namespace ortval::konto;
using ortval::agent::Add;
using ortval::agent::Move;
using ortval::agent::Op;
using ortval::fixtures::door;
using ortval::fixtures::wall;
using ortval::fixtures::window;

// An account is identified by both parts together. A new generation under the same first part
// counts as a different account.
const AccountKey key_a{"app", "urn:uuid:1"};

// The starting point of most tests: accounts and models are loaded, and the passed test names the
// first account with the first model. The selection is left at its initial value, which points at
// exactly this pair.
AccountState tested_state() {
  AccountState s;
  s.accounts = {{key_a, "a@b.de", true, true}, {{"app2", "urn:uuid:2"}, "ChatGPT-Konto 2", true, false}};
  s.accounts_loaded = true;
  s.models = {{"gpt-a", "A"}, {"gpt-b", "B"}};
  s.passed_test = PassedTest{key_a, "gpt-a"};
  s.chatgpt_chosen = true;
  return s;
}

TEST(AccountGate, OnlyTheTestedPairMayOrder) {
  const std::string busy = "Ein weiterer Kontoauftrag läuft. Später erneut prüfen.";
  const std::string choose = "Unter KI und Konto ChatGPT wählen und den Testauftrag ausführen.";
  // Each row changes one thing about the tested state. Another model or a new generation no longer
  // matches the passed test, a missing choice or sign-in asks for the setup, and three different
  // kinds of running work share the busy message.
  struct Row {
    const char* name;
    std::function<void(AccountState&)> change;
    std::string expected;
  } rows[] = {
      {"tested pair", [](AccountState&) {}, "gpt-a"},
      {"other model", [](AccountState& s) { s.selected_model = 1; }, untested_model_message()},
      {"new generation",
       [](AccountState& s) { s.accounts[0].key.generation = "urn:uuid:9"; },
       untested_model_message()},
      {"ChatGPT not chosen", [](AccountState& s) { s.chatgpt_chosen = false; }, choose},
      {"signed out", [](AccountState& s) { s.accounts[0].signed_in = false; }, choose},
      {"order running", [](AccountState& s) { s.order_running = true; }, busy},
      {"release waiting", [](AccountState& s) { s.release_pending = true; }, busy},
      {"task pending", [](AccountState& s) { s.task = AccountTask{}; }, busy},
  };
  for (const Row& row : rows) {
    // A fresh state per row keeps one change from leaking into the next.
    AccountState s = tested_state();
    row.change(s);
    auto r = check_account_order_ready(s);
    // Success is reduced to the model's slug and failure to its message, so one string per row
    // covers both outcomes.
    EXPECT_EQ(r ? r->model.slug : r.error().text, row.expected) << row.name;
  }
}

TEST(AccountGate, ImageOrderChecks) {
  const AccountState s = tested_state();
  // The eight bytes that open every PNG file.
  const std::string signature = "\x89PNG\r\n\x1a\n";
  const std::string missing = "Ausschnitt oder Messwerte fehlen. Bild erneut eingrenzen.";
  // The label of a prepared order is that of the selected account, so success reads as "ok" with
  // its address.
  auto outcome = [&](std::string order, std::string png) {
    auto r = prepare_image_order(s, "Regeln", std::move(order), std::move(png));
    return r ? "ok " + r->label : r.error().text;
  };
  // The bare signature is enough, so the check looks at the first bytes and does not decode the
  // picture.
  EXPECT_EQ(outcome("Maße lesen", signature), "ok a@b.de");
  // Both limits are inclusive: 1600 characters of text and 4194304 bytes of image, made up of 8
  // signature bytes and 4194296 more.
  EXPECT_EQ(outcome(std::string(1600, 'x'), signature + std::string(4194304 - 8, '\0')), "ok a@b.de");
  // One byte over the limit, 8 + 4194297 = 4194305, is refused.
  EXPECT_EQ(outcome("x", signature + std::string(4194304 - 7, '\0')), missing);
  EXPECT_EQ(outcome(std::string(1601, 'x'), signature), missing);
  EXPECT_EQ(outcome("   ", signature), missing);
  // A no-break space and an ideographic space count as blank too, so trimming has to know more
  // than ASCII spaces.
  EXPECT_EQ(outcome("\u00a0\u3000", signature), missing);
  // Also eight bytes long, so it is refused for its content and not for its length.
  EXPECT_EQ(outcome("x", "GIF89a.."), missing);
}

TEST(AccountPanel, TaskResultsAreTakenOnlyForTheCurrentChoice) {
  // Puts an ended task into the state, lets the panel take it and returns the notice as text, with
  // "-" for none. The state is passed by reference, so the calls below build on one another and
  // their order matters.
  auto run = [](AccountState& s,
                std::optional<AccountTaskResult>
                    result,
                bool cancelled = false,
                bool gone = false) {
    // A result, or a worker gone without one.
    AccountTask task{std::make_shared<grundlage::Job<AccountTaskResult>>(
                         result ? grundlage::testing::finished_job(std::move(*result))
                                : grundlage::testing::interrupted_job<AccountTaskResult>()),
                     grundlage::new_cancel_flag()};
    EXPECT_EQ(gone, !result);
    // The result is already there when the cancel flag is set, which is the case where both
    // compete.
    if (cancelled) task.cancel->cancel();
    s.task = std::move(task);
    int repaints = 0;
    take_account_task_result(s, [&](std::chrono::milliseconds) { ++repaints; });
    // Taking a result asks for exactly one repaint, so the new notice becomes visible.
    EXPECT_EQ(repaints, 1);
    return s.notice ? s.notice->text + (s.notice->error ? " (Fehler)" : "") : std::string("-");
  };
  AccountState s = tested_state();
  // The models belong to the second account while the first is selected, so they are refused as
  // coming from a choice that has since changed.
  EXPECT_EQ(run(s, ModelsLoaded{{"app2", "urn:uuid:2"}, {{"m", "M"}}}), "Konto gewechselt. (Fehler)");
  // The list is accepted for the current account, and the selection moves to its second entry
  // instead of staying on the first.
  EXPECT_EQ(run(s, ModelsLoaded{key_a, {{"x", "X"}, {"gpt-6.2-sol", "Sol"}}}),
            "Prüfe das gewählte Modell jetzt mit dem Testauftrag.");
  EXPECT_EQ(s.models[s.selected_model].slug, "gpt-6.2-sol");
  // The test passed for a model that is not the selected one, so it must not unlock orders. The
  // next line confirms that nothing counts as verified.
  EXPECT_EQ(run(s, TestPassed{key_a, "x"}), "Modell zwischenzeitlich geändert. (Fehler)");
  EXPECT_FALSE(verified_account_model(s).has_value());
  EXPECT_EQ(
      run(s, TestPassed{key_a, "gpt-6.2-sol"}),
      "Geprüft. Fenster 21 um 125 mm nach rechts versetzt. Breite und übrige Bauteile sind unverändert.");
  EXPECT_TRUE(verified_account_model(s).has_value());
  // Cancelling wins over the result: the task's own error text is dropped and the notice is not
  // marked as an error.
  EXPECT_EQ(run(s, TaskError{"Antwort zu groß."}, true),
            "Vorgang abgebrochen. Es wurde keine Zeichnung geändert.");
  // A worker that ends without a result is reported and the task is cleared, otherwise the panel
  // would stay busy for good.
  EXPECT_EQ(run(s, std::nullopt, false, true), "Kontoverbindung wurde unterbrochen. (Fehler)");
  EXPECT_FALSE(s.task.has_value());
  // A held job stays unfinished until it is released, so taking must leave the task where it is.
  grundlage::testing::Release release;
  s.task = AccountTask{std::make_shared<grundlage::Job<AccountTaskResult>>(
                           grundlage::testing::held_job(release, AccountTaskResult(TaskError{"-"}))),
                       nullptr};
  take_account_task_result(s, {});  // the worker still runs
  EXPECT_TRUE(s.task.has_value());
  s.task.reset();
  // Changing the selected account from 0 to 1 discards the models and the ChatGPT choice, since
  // both belonged to the previous account. The empty message leaves no notice, not even the
  // earlier one.
  EXPECT_EQ(run(s, AccountsLoaded{1, tested_state().accounts, ""}), "-");
  EXPECT_EQ(s.selected_account, 1u);
  EXPECT_TRUE(s.models.empty());
  EXPECT_FALSE(s.chatgpt_chosen);
}

TEST(AccountDrawingReply, WallScopeReadsOneWallAndCarriesTheChangeBack) {
  // Two parallel walls with one window each. The cut-out for window 21 consists of wall 1 and that
  // window, while wall 2 and window 22 stand for the rest of the storey.
  const ortval::kern::Items items{wall(1, {0, 0}, {6, 0}),
                                  window(21, {2, 0}, {3, 0}, 1),
                                  wall(2, {0, 4}, {6, 4}),
                                  window(22, {2, 4}, {3, 4}, 2)};
  const std::string left = R"({"dir":"left","n":10,"unit":"cm"})";
  auto ops =
      apply_account_drawing_reply(items, 21u, true, "Verschiebe dieses Fenster um 10 cm nach links", left);
  ASSERT_TRUE(ops.has_value()) << ops.error().text;
  // 10 cm to the left becomes -0.1 m along x, and the operation keeps the item's number from the
  // full plan.
  EXPECT_EQ(*ops, (std::vector<Op>{Move{21, -0.1, 0}}));
  ortval::kern::Items loose = items;
  // The door names 0 as its wall, so there is no cut-out to read. The outcome has to equal that of
  // running the same order on an empty list.
  loose.push_back(door(23, {4, 4}, {5, 4}, 0));
  EXPECT_EQ(apply_account_drawing_reply(loose, 23u, true, "Verschiebe die Tür um 10 cm nach links", left),
            ortval::agent::run_drawing_order({}, 23u, "Verschiebe die Tür um 10 cm nach links", left));

  // From here on the merge is called directly with a cut-out chosen by hand, so that each refusal
  // can be provoked on its own.
  const ortval::kern::Items cut{items[0], items[1]};
  EXPECT_EQ(merge_wall_scoped_ops(items, cut, {Move{21, 0.1, 0}}).value(),
            (std::vector<Op>{Move{21, 0.1, 0}}));
  EXPECT_EQ(merge_wall_scoped_ops(items, {}, {}).error().text, "Bitte zuerst ein Objekt auswählen.");
  // Wall 1 without its window is incomplete: an operation on the wall would be judged without the
  // opening it carries.
  EXPECT_EQ(merge_wall_scoped_ops(items, {items[0]}, {}).error().text,
            "Der Ausschnitt ist unvollständig oder veraltet. Bitte erneut auswählen.");
  // The numbers still match but the window's geometry no longer does, so the cut-out counts as
  // outdated.
  ortval::kern::Items moved = cut;
  moved[1].a.x += 0.5;
  EXPECT_EQ(merge_wall_scoped_ops(items, moved, {}).error().text,
            "Der Ausschnitt ist unvollständig oder veraltet. Bitte erneut auswählen.");
  const std::string unclear = "Der Vorschlag lässt sich nicht eindeutig auf den Gesamtplan übertragen.";
  // Window 22 exists in the plan but not in the cut-out, so a change to it is out of scope.
  EXPECT_EQ(merge_wall_scoped_ops(items, cut, {Move{22, 0.1, 0}}).error().text, unclear);
  // Number 22 is free within the cut-out but taken in the full plan, so the added window would
  // collide there.
  EXPECT_EQ(merge_wall_scoped_ops(items, cut, {Add{window(22, {4, 0}, {5, 0}, 1)}}).error().text, unclear);
  // Moving the wall drags its window along, and nothing outside the cut-out changes.
  EXPECT_TRUE(merge_wall_scoped_ops(items, cut, {Move{1, 0, 0.2}}).has_value());
}

}  // namespace

namespace {

using ortval::lokal::AccountOrder;

TEST(AccountRelease, ChangesCloseTheReleaseAndAnswersTakeTheLocalShape) {
  const AccountState account = tested_state();
  const AccountOrder order{"Regeln", "Tür 105 cm breit", "T-21"};
  ReleaseState release;
  EXPECT_EQ(check_release(release, account, order).error().text, "Keine Freigabe vorhanden.");
  ASSERT_TRUE(begin_release(release, account, order));
  // One release at a time: a second start must not replace the open one unnoticed.
  EXPECT_EQ(begin_release(release, account, order).error().text, "Die aktuelle Freigabe zuerst beenden.");
  EXPECT_TRUE(check_release(release, account, order).has_value());
  AccountState pending = account;
  pending.release_pending = true;  // the dialog's own open release does not block it
  EXPECT_TRUE(check_release(release, pending, order).has_value());

  const std::string changed = "Modell, Auftrag, Auswahl oder Konto geändert. Freigabe erneut prüfen.";
  AccountOrder edited = order;
  // A release covers the exact text, so a single added full stop is enough to void it.
  edited.input += ".";
  AccountState other_model = account;
  other_model.selected_model = 1;
  // Each function returns the message of the poll. It reads the optional directly, so the poll has
  // to answer at once here and not report that it is still waiting.
  const std::pair<const char*, std::function<std::string(ReleaseState&)>> rows[] = {
      {"one character more",
       [&](ReleaseState& r) { return poll_released_order(r, account, edited, {})->error().text; }},
      {"other model",
       [&](ReleaseState& r) { return poll_released_order(r, other_model, order, {})->error().text; }},
      {"order now invalid",
       [&](ReleaseState& r) {
         // The order itself may have become invalid since the release. Its own message is then
         // shown instead of the general one about changes.
         return poll_released_order(r, account, grundlage::fail("Maß fehlt."), {})->error().text;
       }},
  };
  const std::string expected[] = {changed, changed, "Maß fehlt."};
  for (std::size_t i = 0; i < 3; ++i) {
    // Each row needs its own release, because a mismatch closes it, as the last check in the loop
    // shows.
    ReleaseState r;
    ASSERT_TRUE(begin_release(r, account, order));
    EXPECT_EQ(rows[i].second(r), expected[i]) << rows[i].first;
    EXPECT_FALSE(r.release.has_value());
  }

  // Not confirmed yet: nothing. A running job asks for the next frame, then delivers in the local shape.
  EXPECT_FALSE(poll_released_order(release, account, order, {}).has_value());
  grundlage::testing::Release answer;
  // The job is set directly instead of through confirm_release, so the test decides when the
  // answer arrives.
  release.job = grundlage::testing::held_job(answer, ReleaseResult(std::string("{\"dir\":\"left\"}")));
  int repaints = 0;
  EXPECT_FALSE(poll_released_order(release, account, order, [&](auto) { ++repaints; }).has_value());
  EXPECT_EQ(repaints, 1);
  answer();
  // Waits for the job to finish, otherwise the next poll could still find it running and return
  // nothing.
  grundlage::testing::until_finished(release.job);
  auto reply = poll_released_order(release, account, order, {});
  ASSERT_TRUE(reply && *reply);
  // The answer text is wrapped as the content of a chat completion, with its quotes escaped, so it
  // stays a string inside the reply and is not merged as JSON.
  EXPECT_EQ(grundlage::json::write((*reply)->answer),
            R"({"choices":[{"finish_reason":"stop","message":{"content":"{\"dir\":\"left\"}"}}]})");
  EXPECT_EQ((*reply)->source, "ChatGPT · gpt-a");
  // Delivering the answer closes the release, which is why a new one can begin right below.
  EXPECT_FALSE(release.release.has_value());

  ASSERT_TRUE(begin_release(release, account, order));
  release.job = grundlage::testing::interrupted_job<ReleaseResult>();
  EXPECT_EQ(poll_released_order(release, account, order, {})->error().text,
            "Übertragung unterbrochen. Den Auftrag erneut prüfen.");

  // The flag is set before the call, so the order ends with the cancel message and no account or
  // network is needed.
  auto cancel = grundlage::new_cancel_flag();
  cancel->cancel();
  EXPECT_EQ(run_account_order(key_a, "gpt-a", "Regeln", "x", cancel).error().text, "Vorgang abgebrochen.");
}

// A second send while the first still runs: the first is told its answer is no longer wanted and dropped.
// The account store is an empty folder, so both workers end at the account lookup without any network.
TEST(AccountRelease, ASecondSendCancelsAndDropsTheRunningOne) {
  const ortval::test_files::TempFolder data("ortval-freigabe");
  // Points the data folder of the whole process at the empty one and restores it at the end of the
  // test, also when an assertion returns early. Being declared after the folder, it is destroyed
  // first, so the variable is reset before the folder goes.
  struct DataHome {
    std::optional<std::string> kept;
    explicit DataHome(const char* path) {
      // The old value is copied into a string, because the pointer from getenv may no longer be
      // valid after setenv.
      if (const char* old = std::getenv("XDG_DATA_HOME")) kept = old;
      ::setenv("XDG_DATA_HOME", path, 1);
    }
    ~DataHome() { kept ? ::setenv("XDG_DATA_HOME", kept->c_str(), 1) : ::unsetenv("XDG_DATA_HOME"); }
  } data_home(data.path().c_str());

  const AccountState account = tested_state();
  const AccountOrder order{"Regeln", "Tür 105 cm breit", "T-21"};
  ReleaseState release;
  ASSERT_TRUE(begin_release(release, account, order));
  ASSERT_TRUE(confirm_release(release, account, order));
  ASSERT_TRUE(release.job && release.started);
  // The flag is kept here because the second send replaces the job, and afterwards there is no
  // other way to see whether the first was cancelled.
  const grundlage::CancelFlag first_cancel = release.job.cancel_flag();
  const auto first_started = *release.started;

  auto again = confirm_release(release, account, order);
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_TRUE(first_cancel->cancelled.load());
  ASSERT_TRUE(release.job && release.started);
  // Each send needs a flag of its own. With a shared one, cancelling the first worker would stop
  // the second as well.
  EXPECT_NE(release.job.cancel_flag(), first_cancel);
  EXPECT_FALSE(release.job.cancel_flag()->cancelled.load());
  // Not strictly greater, since both sends may fall on the same clock reading.
  EXPECT_GE(*release.started, first_started);
  // Sending again keeps the release open; it is closed by end_release further down.
  EXPECT_TRUE(release.release.has_value());

  grundlage::testing::until_finished(release.job);
  std::optional<ReleaseResult> second;
  // The poll reports done and hands over the result, which is itself a failure. A finished job and
  // a successful order are two separate things.
  ASSERT_EQ(release.job.poll(second), grundlage::JobPoll::done);
  EXPECT_FALSE(second->has_value());  // no account in the empty store
  end_release(release);
  EXPECT_FALSE(release.started || release.job || release.release);
}

}  // namespace

namespace {

TEST(AccountTestOrder, OnlyTheExactMovePasses) {
  const std::string wrong = "Die Geometrie im Testauftrag stimmt nicht.";
  EXPECT_EQ(ortval::beispiel::build_example_plan().size(), 36u);
  // The order as the account task runs it: the account's answer, or its message passed through as it is.
  const auto through = [](grundlage::Result<std::string> answer) {
    // The callback ignores the request and returns the prepared answer, so the order reader and
    // the result check run without an account.
    return ortval::beispiel::run_assistant_test_order(
        [&](const ortval::agent::ProposalRequest&) { return answer; });
  };
  EXPECT_TRUE(through(R"({"dir":"right","n":125,"unit":"mm"})").has_value());
  // 12.5 cm is the same length as 125 mm but is still refused, so an equal distance alone does not
  // pass.
  EXPECT_FALSE(through(R"({"dir":"right","n":12.5,"unit":"cm"})").has_value());
  // A move the other way is refused by the order reader already, with its own message.
  EXPECT_FALSE(through(R"({"dir":"left","n":125,"unit":"mm"})"));
  auto offline = through(grundlage::fail("Konto nicht erreichbar."));
  ASSERT_FALSE(offline);
  EXPECT_EQ(offline.error().text, "Konto nicht erreichbar.");

  // The result check itself.
  const auto changed = [](auto edit) {
    // Begins with the correct outcome, window 21 moved by 0.125 m at both ends, and then applies
    // one deviation. An edit that does nothing must pass, which shows that the refusals below come
    // from the edits.
    ortval::kern::Items items = ortval::beispiel::build_example_plan();
    for (ortval::kern::Item& it : items)
      if (it.id == 21) {
        it.a.x += 0.125;
        it.b.x += 0.125;
      }
    edit(items);
    return ortval::beispiel::check_assistant_test_result(items);
  };
  // Expects window 21 to be present, as the result of the search is used without a check. The case
  // that removes the window therefore does not call it.
  const auto window = [](ortval::kern::Items& items) -> ortval::kern::Item& {
    return *std::find_if(items.begin(), items.end(), [](const ortval::kern::Item& i) { return i.id == 21; });
  };
  EXPECT_TRUE(changed([](ortval::kern::Items&) {}));
  const std::pair<std::function<void(ortval::kern::Items&)>, std::string> refused[] = {
      {[&](ortval::kern::Items& i) {
         // 0.125 - 0.25 = -0.125, the right distance in the wrong direction. The width stays the
         // same, so the position alone has to give it away.
         window(i).a.x -= 0.25;
         window(i).b.x -= 0.25;
       },
       wrong},
      {[&](ortval::kern::Items& i) { window(i).sill += 0.01; }, wrong},
      {[&](ortval::kern::Items& i) { i.back().a.x += 0.01; }, wrong},
      {[&](ortval::kern::Items& i) {
         // A missing window has a message of its own, because there is no geometry left to
         // compare.
         std::erase_if(i, [](const ortval::kern::Item& it) { return it.id == 21; });
       },
       "Testfenster entfernt."},
  };
  for (const auto& [edit, text] : refused) {
    auto out = changed(edit);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().text, text);
  }
  auto request = build_test_request();
  ASSERT_TRUE(request.has_value());
  // The distance in the request's text has to agree with the 0.125 m that the result check
  // accepts.
  EXPECT_NE(request->data.find("125 mm nach rechts"), std::string::npos);
}

}  // namespace
