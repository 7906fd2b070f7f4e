#include "ortval-plan/src/dienste/konto/auftrag/massauftrag.hpp"

#include <pthread.h>

#include <system_error>
#include <thread>

#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/modell/konto/netz/stream.hpp"

namespace ortval::konto {
namespace {

using grundlage::fail;
namespace json = grundlage::json;

std::string selected_model_name(const AccountState& account) {
  return account.selected_model < account.models.size() ? account.models[account.selected_model].slug
                                                        : std::string();
}

}  // namespace

void end_release(ReleaseState& release) {
  if (release.cancel) release.cancel->cancel();
  release.job.reset();
  release.cancel.reset();
  release.started.reset();
  release.release.reset();
}

grundlage::Result<void> begin_release(ReleaseState& release, const AccountState& account,
                                      lokal::AccountOrder order) {
  if (release.job || release.release) return fail("Die aktuelle Freigabe zuerst beenden.");
  auto choice = check_account_order_ready(account);
  if (!choice) return std::unexpected(choice.error());
  release.release = OrderRelease{std::move(*choice), selected_model_name(account), std::move(order)};
  return {};
}

grundlage::Result<const OrderRelease*> check_release(const ReleaseState& release, const AccountState& account,
                                                     const lokal::AccountOrder& current) {
  if (!release.release) return fail("Keine Freigabe vorhanden.");
  const OrderRelease& r = *release.release;
  if (r.order.instructions != current.instructions || r.order.input != current.input ||
      r.order.selection != current.selection || r.model_name != selected_model_name(account))
    return fail("Modell, Auftrag, Auswahl oder Konto geändert. Freigabe erneut prüfen.");
  // A job of this release counts as the release's own, not as another running order.
  AccountState own = account;
  own.release_pending = false;
  auto choice = check_account_order_ready(own);
  if (!choice) return std::unexpected(choice.error());
  if (!(*choice == r.choice))
    return fail("Modell, Auftrag, Auswahl oder Konto geändert. Freigabe erneut prüfen.");
  return &r;
}

void run_account_order(AccountKey key, std::string model, std::string instructions, std::string input,
                       grundlage::CancelFlag cancel, grundlage::OneShot<ReleaseResult>::Sender sender,
                       std::function<void()> wake) {
  ReleaseResult result = [&]() -> ReleaseResult {
    if (auto c = check_cancel(cancel); !c) return std::unexpected(c.error());
    auto token = refresh_account_tokens(key, cancel);
    if (!token) return std::unexpected(token.error());
    if (auto c = check_cancel(cancel); !c) {
      wipe(*token);
      return std::unexpected(c.error());
    }
    auto answer = send_text_request(*token, model, instructions, input, cancel);
    wipe(*token);
    if (!answer) return answer;
    if (auto c = check_cancel(cancel); !c) return std::unexpected(c.error());
    if (grundlage::text::trim_white_space(*answer).empty() || answer->size() > 8192)
      return fail("Modellantwort ist leer oder zu lang.");
    return answer;
  }();
  sender.send(std::move(result));
  if (wake) wake();
}

grundlage::Result<void> confirm_release(ReleaseState& release, const AccountState& account,
                                        const lokal::AccountOrder& current, std::function<void()> wake) {
  auto r = check_release(release, account, current);
  if (!r) return std::unexpected(r.error());
  grundlage::OneShot<ReleaseResult> job;
  grundlage::CancelFlag cancel = grundlage::new_cancel_flag();
  try {
    std::thread([key = (*r)->choice.key,
                 model = (*r)->choice.model.slug,
                 instructions = (*r)->order.instructions,
                 input = (*r)->order.input,
                 cancel,
                 sender = job.sender(),
                 wake = std::move(wake)]() mutable {
      ::pthread_setname_np(::pthread_self(), "Plan · ChatGPT");  // "Plan · ChatGPT-Maßauftrag" in 15 bytes
      run_account_order(std::move(key),
                        std::move(model),
                        std::move(instructions),
                        std::move(input),
                        std::move(cancel),
                        std::move(sender),
                        std::move(wake));
    }).detach();
  } catch (const std::system_error& e) {
    // Nothing was sent; the release stays as it was.
    return fail(grundlage::system_error_text(e.code()));
  }
  const auto started = std::chrono::steady_clock::now();
  if (release.cancel) release.cancel->cancel();
  release.job.emplace(std::move(job));
  release.cancel = std::move(cancel);
  release.started = started;
  return {};
}

std::optional<grundlage::Result<ReleasedReply>> poll_released_order(
    ReleaseState& release, const AccountState& account, const grundlage::Result<lokal::AccountOrder>& current,
    const std::function<void(std::chrono::milliseconds)>& repaint_after) {
  using Out = grundlage::Result<ReleasedReply>;
  if (!release.release) return std::nullopt;
  if (!current) {
    end_release(release);
    return Out(std::unexpected(current.error()));
  }
  if (auto r = check_release(release, account, *current); !r) {
    end_release(release);
    return Out(std::unexpected(r.error()));
  }
  if (!release.job) return std::nullopt;
  std::optional<ReleaseResult> result;
  switch (release.job->poll(result)) {
    case grundlage::OneShot<ReleaseResult>::Poll::waiting:
      if (repaint_after) repaint_after(std::chrono::milliseconds(150));
      return std::nullopt;
    case grundlage::OneShot<ReleaseResult>::Poll::sender_gone: {
      end_release(release);
      return Out(fail("Übertragung unterbrochen. Den Auftrag erneut prüfen."));
    }
    case grundlage::OneShot<ReleaseResult>::Poll::received:
      break;
  }
  const std::string source = "ChatGPT · " + release.release->model_name;
  release.cancel.reset();  // the job is done; closing must not mark anything cancelled
  end_release(release);
  if (!*result) return Out(std::unexpected(result->error()));
  json::Object message{{"content", std::move(**result)}};
  json::Object choice{{"finish_reason", "stop"}, {"message", std::move(message)}};
  return Out(ReleasedReply{
      json::Value(json::Object{{"choices", json::Array{json::Value(std::move(choice))}}}), source});
}

}  // namespace ortval::konto
