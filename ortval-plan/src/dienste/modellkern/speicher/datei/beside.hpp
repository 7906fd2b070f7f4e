#pragma once
// Work whose result is needed later, run meanwhile on a thread of its own, or at once on the caller's
// thread when no thread can be started. The result is taken once; a run not taken is waited for when the
// handle goes, so the work never outlives what it reads.
#include <future>
#include <optional>
#include <system_error>
#include <utility>

namespace ortval::modellkern::speicher {

template <class T>
class Beside {
 public:
  Beside() = default;
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;
  ~Beside() {
    if (future_.valid()) future_.wait();
  }

  template <class F>
  void start(const F& fn) {
    try {
      future_ = std::async(std::launch::async, fn);
    } catch (const std::system_error&) {
      value_.emplace(fn());
    }
  }
  bool started() const { return future_.valid() || value_.has_value(); }
  // Only once, after start.
  T take() {
    if (future_.valid()) return future_.get();
    T out = std::move(*value_);
    value_.reset();
    return out;
  }

 private:
  std::future<T> future_;
  std::optional<T> value_;
};

}  // namespace ortval::modellkern::speicher
