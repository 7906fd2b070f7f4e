#pragma once
// Channels from a worker thread to the UI thread, polled without waiting: `OneShot` carries one value,
// `Channel` any number in order. The receiver tells a sender that ended from one still at work.
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "Grundlage/jobs/wake.hpp"

namespace grundlage {

namespace detail {
// One end of a channel: shares the state and marks its side as gone when it ends; a sender that ends
// wakes the waiting window, whose poll then sees it gone.
template <class State, bool State::*gone, bool wakes>
class ChannelEnd {
 public:
  explicit ChannelEnd(std::shared_ptr<State> s) : state_(std::move(s)) {}
  ChannelEnd(ChannelEnd&&) noexcept = default;
  ChannelEnd& operator=(ChannelEnd&&) noexcept = default;
  ChannelEnd(const ChannelEnd&) = delete;
  ChannelEnd& operator=(const ChannelEnd&) = delete;
  ~ChannelEnd() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      state_.get()->*gone = true;
    }
    if constexpr (wakes) wake_for_result();
  }

 protected:
  std::shared_ptr<State> state_;
};
}  // namespace detail

template <class T>
class OneShot {
  struct State {
    std::mutex mutex;
    std::optional<T> value;
    bool sender_gone = false;
  };

 public:
  class Sender : public detail::ChannelEnd<State, &State::sender_gone, true> {
   public:
    using detail::ChannelEnd<State, &State::sender_gone, true>::ChannelEnd;
    void send(T value) {
      {
        std::lock_guard lock(this->state_->mutex);
        this->state_->value = std::move(value);
      }
      wake_for_result();
    }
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

// Unbounded, one sender and one receiver. A send fails once the receiver is gone, so the worker can stop.
template <class T>
class Channel {
  struct State {
    std::mutex mutex;
    std::deque<T> queue;
    bool sender_gone = false;
    bool receiver_gone = false;
  };

 public:
  class Sender : public detail::ChannelEnd<State, &State::sender_gone, true> {
   public:
    using detail::ChannelEnd<State, &State::sender_gone, true>::ChannelEnd;
    // False when nobody receives any more.
    bool send(T value) {
      {
        std::lock_guard lock(this->state_->mutex);
        if (this->state_->receiver_gone) return false;
        this->state_->queue.push_back(std::move(value));
      }
      wake_for_result();
      return true;
    }
  };

  class Receiver : public detail::ChannelEnd<State, &State::receiver_gone, false> {
   public:
    using detail::ChannelEnd<State, &State::receiver_gone, false>::ChannelEnd;
    enum class Poll { waiting, received, closed };
    // The oldest waiting value; `closed` once the queue is empty and the sender has ended.
    Poll poll(std::optional<T>& out) {
      std::lock_guard lock(this->state_->mutex);
      auto& s = *this->state_;
      if (!s.queue.empty()) {
        out = std::move(s.queue.front());
        s.queue.pop_front();
        return Poll::received;
      }
      return s.sender_gone ? Poll::closed : Poll::waiting;
    }
  };

  static std::pair<Sender, Receiver> open() {
    auto state = std::make_shared<State>();
    return {Sender(state), Receiver(state)};
  }
};

}  // namespace grundlage
