#pragma once
// The release of a measure-role order to the account model: the user releases the converted order for the
// chosen account and model, a worker sends it, and the answer comes back in the local answer shape, so the
// order's own reply reader serves both routes. Any change of order, selection, account or model closes it.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/dienste/konto/auftrag/auftrag.hpp"
#include "ortval-plan/src/modell/lokal/massrolle.hpp"

namespace ortval::konto {

struct OrderRelease {
  AccountChoice choice;
  std::string model_name;
  lokal::AccountOrder order;
};

using ReleaseResult = grundlage::Result<std::string>;
struct ReleaseState {
  grundlage::Job<ReleaseResult> job;                             // the transfer; its answer comes back here
  std::optional<std::chrono::steady_clock::time_point> started;  // of the running job
  std::optional<OrderRelease> release;
};

struct ReleasedReply {
  grundlage::json::Value answer;  // {"choices":[{"finish_reason":"stop","message":{"content":…}}]}
  std::string source;             // "ChatGPT · " + the model name
};

// A running transfer is told its answer is no longer wanted and dropped, then the release itself.
void end_release(ReleaseState& release);

grundlage::Result<void> begin_release(ReleaseState& release, const AccountState& account,
                                      lokal::AccountOrder order);
grundlage::Result<const OrderRelease*> check_release(const ReleaseState& release, const AccountState& account,
                                                     const lokal::AccountOrder& current);
// The job's work: the answer text or the reason it failed.
ReleaseResult run_account_order(AccountKey key, std::string model, std::string instructions,
                                std::string input, const grundlage::CancelFlag& cancel);
// Starts the job of an open release on the runner; a job still running for it is told its answer is no
// longer wanted and dropped, so at most one is recorded.
grundlage::Result<void> confirm_release(ReleaseState& release, const AccountState& account,
                                        const lokal::AccountOrder& current);
// Once per frame, after the runner's round, while a release is open.
std::optional<grundlage::Result<ReleasedReply>> poll_released_order(
    ReleaseState& release, const AccountState& account, const grundlage::Result<lokal::AccountOrder>& current,
    const std::function<void(std::chrono::milliseconds)>& repaint_after);

}  // namespace ortval::konto
