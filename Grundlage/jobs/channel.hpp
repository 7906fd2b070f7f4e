#pragma once
// A one-message channel: a worker sends one value and ends; the UI thread polls without waiting and can
// tell a sender that ended without sending from one still at work.
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace grundlage {

template <class T>
class OneShot {
  struct State {
    std::mutex mutex;
    std::optional<T> value;
    bool sender_gone = false;
  };

 public:
  class Sender {
   public:
    explicit Sender(std::shared_ptr<State> s) : state_(std::move(s)) {}
    Sender(Sender&&) noexcept = default;
    Sender& operator=(Sender&&) noexcept = default;
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;
    ~Sender() {
      if (!state_) return;
      std::lock_guard lock(state_->mutex);
      state_->sender_gone = true;
    }
    void send(T value) {
      std::lock_guard lock(state_->mutex);
      state_->value = std::move(value);
    }

   private:
    std::shared_ptr<State> state_;
  };

  // What one poll finds.
  enum class Poll { waiting, received, sender_gone };

  OneShot() : state_(std::make_shared<State>()) {}

  Sender sender() const { return Sender(state_); }

  Poll poll(std::optional<T>& out) const {
    std::lock_guard lock(state_->mutex);
    if (state_->value) {
      out = std::move(state_->value);
      state_->value.reset();
      return Poll::received;
    }
    return state_->sender_gone ? Poll::sender_gone : Poll::waiting;
  }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace grundlage
