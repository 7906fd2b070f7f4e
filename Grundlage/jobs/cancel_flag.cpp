/*
 * Makes a job's shared flag and turns a set cancel request into the user's message.
 */
#include "Grundlage/jobs/cancel_flag.hpp"

namespace grundlage {

CancelFlag new_cancel_flag() {
  return std::make_shared<CancelState>();
}

Result<void> check_cancelled(const CancelState& flag) {
  if (flag.cancelled.load(std::memory_order_acquire)) return fail(kCancelledText);
  return {};
}

}  // namespace grundlage
