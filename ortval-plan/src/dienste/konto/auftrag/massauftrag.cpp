/*
 * Carries one released order from the user's approval to an answer in the local reply shape.
 * begin_release stores a snapshot of order, account and model, confirm_release starts the transfer
 * from it, and poll_released_order hands over the result and closes the release. Confirming and
 * every poll compare the snapshot with the present state, so an order changed after approval is
 * not started and a running one is dropped. The worker owns copies of its inputs and returns only
 * through the job's handle.
 */
#include "ortval-plan/src/dienste/konto/auftrag/massauftrag.hpp"

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/modell/konto/netz/stream.hpp"

namespace ortval::konto {
namespace {

using grundlage::fail;
namespace json = grundlage::json;

// An index past the list gives an empty name, so a cleared catalogue shows up as a change of model
// in check_release.
std::string selected_model_name(const AccountState& account) {
  return account.selected_model < account.models.size() ? account.models[account.selected_model].slug
                                                        : std::string();
}

}  // namespace

void end_release(ReleaseState& release) {
  release.job.reset();  // a running transfer is cancelled and its answer dropped
  release.started.reset();
  release.release.reset();
}

grundlage::Result<void> begin_release(ReleaseState& release, const AccountState& account,
                                      lokal::AccountOrder order) {
  // One release at a time: an open one must be closed through end_release first, even if its
  // transfer has not been started.
  if (release.job || release.release) return fail("Die aktuelle Freigabe zuerst beenden.");
  auto choice = check_account_order_ready(account);
  if (!choice) return std::unexpected(choice.error());
  release.release = OrderRelease{std::move(*choice), selected_model_name(account), std::move(order)};
  return {};
}

// The pointer leads into release and is valid only until the release is ended or replaced.
grundlage::Result<const OrderRelease*> check_release(const ReleaseState& release, const AccountState& account,
                                                     const lokal::AccountOrder& current) {
  if (!release.release) return fail("Keine Freigabe vorhanden.");
  const OrderRelease& r = *release.release;
  if (r.order.instructions != current.instructions || r.order.input != current.input ||
      r.order.selection != current.selection || r.model_name != selected_model_name(account))
    return fail("Modell, Auftrag, Auswahl oder Konto geändert. Freigabe erneut prüfen.");
  // A job of this release counts as the release's own, not as another running order.
  AccountState own = account;
  // Lowered on a copy only. A running task or another running order still refuses the release.
  own.release_pending = false;
  auto choice = check_account_order_ready(own);
  if (!choice) return std::unexpected(choice.error());
  // Compares the whole choice, so a new sign-in to the same account, which changes the generation,
  // closes the release too.
  if (!(*choice == r.choice))
    return fail("Modell, Auftrag, Auswahl oder Konto geändert. Freigabe erneut prüfen.");
  return &r;
}

ReleaseResult run_account_order(AccountKey key, std::string model, std::string instructions,
                                std::string input, const grundlage::CancelFlag& cancel) {
  if (auto c = check_cancel(cancel); !c) return std::unexpected(c.error());
  auto token = refresh_account_tokens(key, cancel);
  if (!token) return std::unexpected(token.error());
  // Refreshing may take a network round trip, so the cancel is checked again before the order's
  // text is sent. The token is already in hand here and must be wiped on this way out.
  if (auto c = check_cancel(cancel); !c) {
    wipe(*token);
    return std::unexpected(c.error());
  }
  auto answer = send_text_request(*token, model, instructions, input, cancel);
  wipe(*token);
  if (!answer) return answer;
  if (auto c = check_cancel(cancel); !c) return std::unexpected(c.error());
  // Trimming serves only the test for emptiness; the answer is returned with its white space. The
  // limit counts bytes, and exactly 8192 still pass.
  if (grundlage::text::trim_white_space(*answer).empty() || answer->size() > 8192)
    return fail("Modellantwort ist leer oder zu lang.");
  return answer;
}

grundlage::Result<void> confirm_release(ReleaseState& release, const AccountState& account,
                                        const lokal::AccountOrder& current) {
  auto r = check_release(release, account, current);
  // Checked again at the moment of sending, since the state may have changed after the release was
  // opened.
  if (!r) return std::unexpected(r.error());
  // The thread's name keeps "Plan · ChatGPT" of it.
  auto job = grundlage::job_runner().start(
      "Plan · ChatGPT-Maßauftrag",
      [key = (*r)->choice.key,
       model = (*r)->choice.model.slug,
       instructions = (*r)->order.instructions,
       input = (*r)->order.input](const grundlage::CancelFlag& cancel) mutable {
        // The captures are the worker's own copies, so ending the release during the transfer does
        // not pull the texts away. Moving them out is why the lambda is mutable.
        return run_account_order(
            std::move(key), std::move(model), std::move(instructions), std::move(input), cancel);
      });
  // Nothing was sent; the release stays as it was.
  if (!job) return std::unexpected(job.error());
  release.job = std::move(*job);  // the one before is cancelled and its answer dropped
  release.started = std::chrono::steady_clock::now();
  return {};
}

std::optional<grundlage::Result<ReleasedReply>> poll_released_order(
    ReleaseState& release, const AccountState& account, const grundlage::Result<lokal::AccountOrder>& current,
    const std::function<void(std::chrono::milliseconds)>& repaint_after) {
  using Out = grundlage::Result<ReleasedReply>;
  // An empty return means there is nothing to report yet; a value, reply or error, comes once,
  // because the release is closed before it is returned.
  if (!release.release) return std::nullopt;
  if (!current) {
    end_release(release);
    return Out(std::unexpected(current.error()));
  }
  // Runs ahead of the job's poll, so an answer that is ready in the same frame as a change is
  // dropped and not delivered.
  if (auto r = check_release(release, account, *current); !r) {
    end_release(release);
    return Out(std::unexpected(r.error()));
  }
  // The release is open but not yet confirmed.
  if (!release.job) return std::nullopt;
  std::optional<ReleaseResult> result;
  switch (release.job.poll(result)) {
    case grundlage::JobPoll::running:
      if (repaint_after) repaint_after(std::chrono::milliseconds(150));
      return std::nullopt;
    case grundlage::JobPoll::interrupted: {
      end_release(release);
      return Out(fail("Übertragung unterbrochen. Den Auftrag erneut prüfen."));
    }
    case grundlage::JobPoll::done:
      break;
  }
  // Built before end_release, which clears the release that holds the name.
  const std::string source = "ChatGPT · " + release.release->model_name;
  end_release(release);  // the taken job's handle is empty: closing cancels nothing
  // The job ran to its end, but the order itself may have failed; that reason is passed on as it
  // is.
  if (!*result) return Out(std::unexpected(result->error()));
  json::Object message{{"content", std::move(**result)}};
  json::Object choice{{"finish_reason", "stop"}, {"message", std::move(message)}};
  return Out(ReleasedReply{
      json::Value(json::Object{{"choices", json::Array{json::Value(std::move(choice))}}}), source});
}

}  // namespace ortval::konto
