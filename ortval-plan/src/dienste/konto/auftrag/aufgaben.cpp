/*
 * Runs the account operations as background tasks, one at a time. The start functions work on the
 * AccountState: they prepare the panel and hand a worker to start_task, which stores the running
 * job and its cancel flag in the state. The run functions do the work on the runner; they get
 * copies of key, slug and flag, never touch the state, and report success or failure as an
 * AccountTaskResult. Access tokens live only inside a run function and are wiped before it
 * returns.
 */
#include <cmath>

#include "ortval-plan/src/dienste/konto/auftrag/auftrag.hpp"
#include "ortval-plan/src/modell/agent/kontext/kontext.hpp"
#include "ortval-plan/src/modell/agent/versatz/auftrag.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/modell/beispiel/test_order.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/konto/netz/stream.hpp"

namespace ortval::konto {
namespace {

using grundlage::fail;

// Common to every start: nothing while a task or an account order runs; else a fresh flag, the progress
// text, the notice cleared and the worker on the runner. The worker reads the task's flag, not its job's.
template <class Work>
void start_task(AccountState& state, std::string progress, bool cancellable, Work work) {
  // Returns without a message, so whatever the caller changed in the state beforehand stays
  // changed.
  if (state.task || state.order_running) return;
  // One copy goes to the worker and one into state.task, so cancelling through the state reaches
  // the running work.
  grundlage::CancelFlag cancel = grundlage::new_cancel_flag();
  state.notice.reset();
  auto job = grundlage::job_runner().start(
      "Kontoaufgabe",
      {},
      [work = std::move(work), cancel](const grundlage::CancelFlag&) mutable -> AccountTaskResult {
        return work(cancel);
      });
  if (!job) {
    // An exhausted system: the task is not started, the panel stays ready and says why.
    state.notice = Notice{job.error().text, true};
    return;
  }
  // Set only once the job has started, which lets callers tell from state.task whether there is a
  // running task.
  state.task = AccountTask{std::make_shared<grundlage::Job<AccountTaskResult>>(std::move(*job)),
                           std::move(cancel),
                           std::move(progress),
                           cancellable};
}

}  // namespace

void start_account_loading(AccountState& state) {
  reset_account_panel(state);
  // Has to be read before start_task, which may return without starting anything. Without it,
  // state.task could be an earlier task, and that one would be marked as loading and become open
  // to cancel_account_loading.
  const bool idle = !state.task && !state.order_running;
  start_task(state, "Lokale Konten werden gelesen …", true, [](const grundlage::CancelFlag& cancel) {
    return run_account_load_task(cancel);
  });
  if (idle && state.task) state.task->loading = true;
}

// Acts only on a loading task; a sign-in, fetch or test is left running.
void cancel_account_loading(AccountState& state) {
  if (!state.task || !state.task->loading) return;
  // The worker is told to stop before the task is dropped. Clearing state.task then lets the next
  // start go ahead at once.
  if (state.task->cancel) state.task->cancel->cancel();
  state.task.reset();
}

void start_sign_in_task(AccountState& state, std::optional<AccountKey> known) {
  reset_account_panel(state);
  start_task(
      state, "Anmeldung im Systembrowser abschließen …", true, [known](const grundlage::CancelFlag& cancel) {
        return run_sign_in_task(known, cancel);
      });
}

// Marked as not cancellable, and the worker accordingly ignores the flag it is given.
void start_sign_out_task(AccountState& state, AccountKey key) {
  reset_account_panel(state);
  start_task(state, "Sitzung wird beendet …", false, [key](const grundlage::CancelFlag&) {
    return run_sign_out_task(key);
  });
}

void start_model_fetch(AccountState& state, AccountKey key) {
  reset_account_panel(state);
  start_task(state, "Freigegebene Modelle abrufen …", true, [key](const grundlage::CancelFlag& cancel) {
    return run_model_fetch_task(key, cancel);
  });
}

// The earlier pass is withdrawn before start_task decides, so it is gone even when another task
// prevents the new test.
void start_test_order(AccountState& state, AccountKey key, std::string slug) {
  state.chatgpt_chosen = false;
  state.passed_test.reset();
  start_task(
      state, "Verschiebung im Testplan berechnen …", true, [key, slug](const grundlage::CancelFlag& cancel) {
        return run_test_order_task(key, slug, cancel);
      });
}

AccountTaskResult run_account_load_task(const grundlage::CancelFlag& cancel) {
  if (auto c = check_cancel(cancel); !c) return TaskError{c.error().text};
  auto accounts = list_accounts();
  if (!accounts) return TaskError{accounts.error().text};
  // Checked again because the flag may have been set while the accounts were being listed.
  if (auto c = check_cancel(cancel); !c) return TaskError{c.error().text};
  // Chooses the first account with plan_use: for false, true, true the index is 1. Without a match
  // it stays 0, also for an empty list, so the index must not be used without checking the size.
  std::size_t chosen = 0;
  for (std::size_t i = 0; i < accounts->size(); ++i)
    if ((*accounts)[i].plan_use) {
      chosen = i;
      break;
    }
  return AccountsLoaded{chosen, std::move(*accounts), ""};
}

// A sign-out whose revocation was not confirmed still counts as a success; only the message tells
// the two cases apart.
AccountTaskResult run_sign_out_task(AccountKey key) {
  auto out = sign_out_account(key);
  if (!out) return TaskError{out.error().text};
  return AccountsLoaded{out->index,
                        std::move(out->accounts),
                        out->confirmed
                            ? "Abgemeldet. Die Registrierung bleibt für eine erneute Anmeldung erhalten."
                            : "Lokal abgemeldet. Widerruf bei OpenAI nicht bestätigt. Bitte die "
                              "Verbindung auch in ChatGPT prüfen."};
}

AccountTaskResult run_model_fetch_task(AccountKey key, grundlage::CancelFlag cancel) {
  auto token = refresh_account_tokens(key, cancel);
  if (!token) return TaskError{token.error().text};
  // Avoids a request nobody waits for any more. The token already exists here, so this exit has to
  // wipe it too.
  if (auto c = check_cancel(cancel); !c) {
    wipe(*token);
    return TaskError{c.error().text};
  }
  auto models = fetch_account_models(*token);
  // Wiped before the result is examined, so the failing path leaves no token behind either.
  wipe(*token);
  if (!models) return TaskError{models.error().text};
  return ModelsLoaded{std::move(key), std::move(*models)};
}

AccountTaskResult run_test_order_task(AccountKey key, std::string slug, grundlage::CancelFlag cancel) {
  // Passed to the test order as its way of sending a request. Each call fetches its own token and
  // wipes it as soon as the answer is in, whether that is a text or an error.
  const auto through_account = [&](const agent::ProposalRequest& request) -> grundlage::Result<std::string> {
    auto token = refresh_account_tokens(key, cancel);
    if (!token) return std::unexpected(token.error());
    auto answer = send_text_request(*token, slug, request.system, request.user, cancel);
    wipe(*token);
    return answer;
  };
  if (auto passed = beispiel::run_assistant_test_order(through_account); !passed)
    return TaskError{passed.error().text};
  // key and slug may be moved only now, because through_account refers to them while the test
  // runs.
  return TestPassed{std::move(key), std::move(slug)};
}

// Builds the texts of the test request without sending anything, and moves them into this module's
// own type.
grundlage::Result<TestRequest> build_test_request() {
  auto request = beispiel::build_assistant_test_request();
  if (!request) return std::unexpected(request.error());
  return TestRequest{std::move(request->system), std::move(request->user)};
}

}  // namespace ortval::konto
