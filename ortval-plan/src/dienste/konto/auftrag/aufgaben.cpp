#include <cmath>
#include <system_error>
#include <thread>

#include "Grundlage/messages/system_error.hpp"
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
using Slot = grundlage::ResultSlot<AccountTaskResult>;

// Common to every start: nothing while a task or an account order runs; else a fresh slot and flag, the
// progress text, the notice cleared and the worker on a thread of its own. The worker holds the token
// until it has handed over its result.
template <class Work>
void start_task(AccountState& state, std::string progress, bool cancellable, Work work) {
  if (state.task || state.order_running) return;
  AccountTask task{Slot{},
                   grundlage::new_cancel_flag(),
                   std::make_shared<const bool>(true),
                   std::move(progress),
                   cancellable};
  state.notice.reset();
  try {
    std::thread([work = std::move(work),
                 slot = task.slot,
                 cancel = task.cancel,
                 alive = task.alive]() mutable {
      work(slot, cancel);
      alive.reset();
    }).detach();
  } catch (const std::system_error& e) {
    // An exhausted system: the task is not started, the panel stays ready and says why.
    state.notice =
        Notice{grundlage::system_error_text(e.code(), "Auftrag konnte nicht gestartet werden."), true};
    return;
  }
  state.task = std::move(task);
}

}  // namespace

void start_account_loading(AccountState& state) {
  reset_account_panel(state);
  const bool idle = !state.task && !state.order_running;
  start_task(
      state, "Lokale Konten werden gelesen …", true, [](Slot slot, const grundlage::CancelFlag& cancel) {
        run_account_load_task(slot, cancel);
      });
  if (idle && state.task) state.task->loading = true;
}

void cancel_account_loading(AccountState& state) {
  if (!state.task || !state.task->loading) return;
  if (state.task->cancel) state.task->cancel->cancel();
  state.task.reset();
}

void start_sign_in_task(AccountState& state, std::optional<AccountKey> known) {
  reset_account_panel(state);
  start_task(state,
             "Anmeldung im Systembrowser abschließen …",
             true,
             [known](Slot slot, grundlage::CancelFlag cancel) { run_sign_in_task(known, cancel, slot); });
}

void start_sign_out_task(AccountState& state, AccountKey key) {
  reset_account_panel(state);
  start_task(state, "Sitzung wird beendet …", false, [key](Slot slot, const grundlage::CancelFlag&) {
    run_sign_out_task(key, slot);
  });
}

void start_model_fetch(AccountState& state, AccountKey key) {
  reset_account_panel(state);
  start_task(state, "Freigegebene Modelle abrufen …", true, [key](Slot slot, grundlage::CancelFlag cancel) {
    run_model_fetch_task(key, cancel, slot);
  });
}

void start_test_order(AccountState& state, AccountKey key, std::string slug) {
  state.chatgpt_chosen = false;
  state.passed_test.reset();
  start_task(
      state,
      "Verschiebung im Testplan berechnen …",
      true,
      [key, slug](Slot slot, grundlage::CancelFlag cancel) { run_test_order_task(key, slug, cancel, slot); });
}

void run_account_load_task(Slot slot, const grundlage::CancelFlag& cancel) {
  if (auto c = check_cancel(cancel); !c) return slot.put(TaskError{c.error().text});
  auto accounts = list_accounts();
  if (!accounts) return slot.put(TaskError{accounts.error().text});
  if (auto c = check_cancel(cancel); !c) return slot.put(TaskError{c.error().text});
  std::size_t chosen = 0;
  for (std::size_t i = 0; i < accounts->size(); ++i)
    if ((*accounts)[i].plan_use) {
      chosen = i;
      break;
    }
  slot.put(AccountsLoaded{chosen, std::move(*accounts), ""});
}

void run_sign_out_task(AccountKey key, Slot slot) {
  auto out = sign_out_account(key);
  if (!out) return slot.put(TaskError{out.error().text});
  slot.put(AccountsLoaded{out->index,
                          std::move(out->accounts),
                          out->confirmed
                              ? "Abgemeldet. Die Registrierung bleibt für eine erneute Anmeldung erhalten."
                              : "Lokal abgemeldet. Widerruf bei OpenAI nicht bestätigt. Bitte die "
                                "Verbindung auch in ChatGPT prüfen."});
}

void run_model_fetch_task(AccountKey key, grundlage::CancelFlag cancel, Slot slot) {
  auto token = refresh_account_tokens(key, cancel);
  if (!token) return slot.put(TaskError{token.error().text});
  if (auto c = check_cancel(cancel); !c) {
    wipe(*token);
    return slot.put(TaskError{c.error().text});
  }
  auto models = fetch_account_models(*token);
  wipe(*token);
  if (!models) return slot.put(TaskError{models.error().text});
  slot.put(ModelsLoaded{std::move(key), std::move(*models)});
}

void run_test_order_task(AccountKey key, std::string slug, grundlage::CancelFlag cancel, Slot slot) {
  const auto through_account = [&](const agent::ProposalRequest& request) -> grundlage::Result<std::string> {
    auto token = refresh_account_tokens(key, cancel);
    if (!token) return std::unexpected(token.error());
    auto answer = send_text_request(*token, slug, request.system, request.user, cancel);
    wipe(*token);
    return answer;
  };
  if (auto passed = beispiel::run_assistant_test_order(through_account); !passed)
    return slot.put(TaskError{passed.error().text});
  slot.put(TestPassed{std::move(key), std::move(slug)});
}

grundlage::Result<TestRequest> build_test_request() {
  auto request = beispiel::build_assistant_test_request();
  if (!request) return std::unexpected(request.error());
  return TestRequest{std::move(request->system), std::move(request->user)};
}

}  // namespace ortval::konto
