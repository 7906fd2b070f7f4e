#pragma once
// The flag a dialog hands to a long job: the job reports its progress, the dialog asks it to stop.
#include <atomic>
#include <cstdint>
#include <memory>

#include "Grundlage/messages/message.hpp"

namespace grundlage {

struct CancelState {
  std::atomic<std::uint64_t> done{0};   // bytes processed; only the job adds to it
  std::atomic<std::uint64_t> total{0};  // bytes the job expects
  std::atomic<bool> cancelled{false};   // set by the dialog, never reset

  // The job knows its work: sets the total and starts counting from 0.
  void start(std::uint64_t total_bytes) {
    done.store(0, std::memory_order_relaxed);
    total.store(total_bytes, std::memory_order_relaxed);
  }
  void advance(std::uint64_t bytes) { done.fetch_add(bytes, std::memory_order_relaxed); }
  void cancel() { cancelled.store(true, std::memory_order_release); }
};

using CancelFlag = std::shared_ptr<CancelState>;

inline constexpr const char* kCancelledText = "Vorgang abgebrochen. Das Modell ist unverändert.";

CancelFlag new_cancel_flag();

// Nothing while the job may go on, else the cancellation message. A job started without a flag (none)
// cannot be cancelled and always goes on.
Result<void> check_cancelled(const CancelState& flag);
inline Result<void> check_cancelled(const CancelFlag& flag) {
  if (!flag) return {};
  return check_cancelled(*flag);
}

}  // namespace grundlage
