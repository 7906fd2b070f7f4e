#pragma once
// A worker thread hands its one result to the dialog that polls the slot every frame.
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "Grundlage/jobs/wake.hpp"

namespace grundlage {

template <class T>
class ResultSlot {
 public:
  ResultSlot() : state_(std::make_shared<State>()) {}

  // Worker side: a later result replaces one not yet taken.
  void put(T value) const {
    {
      std::lock_guard lock(state_->mutex);
      state_->value = std::move(value);
    }
    wake_for_result();
  }

  // Dialog side: the result once it has arrived, and only once.
  std::optional<T> take() const {
    std::lock_guard lock(state_->mutex);
    std::optional<T> out = std::move(state_->value);
    state_->value.reset();
    return out;
  }

  bool ready() const {
    std::lock_guard lock(state_->mutex);
    return state_->value.has_value();
  }

 private:
  struct State {
    std::mutex mutex;
    std::optional<T> value;
  };
  std::shared_ptr<State> state_;
};

}  // namespace grundlage
