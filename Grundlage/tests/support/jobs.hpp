#pragma once
// Jobs on the process's runner whose end a test decides: one finished with a given result, one that ended
// without a result, one that runs until the test lets it end, one that runs until the test answers it. A
// window polls them as it polls its own.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "Grundlage/jobs/runner.hpp"

namespace grundlage::testing {

// Runner rounds, as frames do them, until the job's result is ready in its handle.
template <class T>
void until_finished(const Job<T>& job) {
  while (job.active() && !job.finished()) {
    job_runner().take_finished();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

template <class T>
Job<T> finished_job(T value, CancelFlag flag = {}) {
  auto started = job_runner().start(
      "Test", std::move(flag), [value = std::move(value)]() mutable { return std::move(value); });
  EXPECT_TRUE(started);
  if (!started) return {};
  until_finished(*started);
  return std::move(*started);
}

template <class T>
Job<T> interrupted_job(CancelFlag flag = {}) {
  auto started =
      job_runner().start("Test", std::move(flag), []() -> T { throw std::runtime_error("ended"); });
  EXPECT_TRUE(started);
  if (!started) return {};
  until_finished(*started);
  return std::move(*started);
}

// Lets the held jobs end: when called, at the latest when it goes.
class Release {
 public:
  Release() = default;
  Release(const Release&) = delete;
  Release& operator=(const Release&) = delete;
  ~Release() { (*this)(); }
  void operator()() const { flag_->store(true); }
  std::shared_ptr<const std::atomic<bool>> flag() const { return flag_; }

 private:
  std::shared_ptr<std::atomic<bool>> flag_ = std::make_shared<std::atomic<bool>>(false);
};

// Runs, whatever its flag says, until `release` lets it end with `value`.
template <class T>
Job<T> held_job(const Release& release, T value, CancelFlag flag = {}) {
  auto started =
      job_runner().start("Test", std::move(flag), [let = release.flag(), value = std::move(value)]() mutable {
        while (!let->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::move(value);
      });
  EXPECT_TRUE(started);
  if (!started) return {};
  return std::move(*started);
}

// A job that runs until the test answers it; cancelled before, it ends without a result.
template <class T>
class Reply {
 public:
  Job<T> start(CancelFlag flag = {}) const {
    auto started =
        job_runner().start("Test", std::move(flag), [shared = shared_](const CancelFlag& cancel) -> T {
          for (;;) {
            {
              std::lock_guard lock(shared->mutex);
              if (shared->value) return std::move(*shared->value);
            }
            if (cancel->cancelled.load()) throw std::runtime_error("cancelled");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        });
    EXPECT_TRUE(started);
    if (!started) return {};
    return std::move(*started);
  }
  // The job ends with `value`; runner rounds make it ready.
  void operator()(T value) const {
    std::lock_guard lock(shared_->mutex);
    shared_->value = std::move(value);
  }

 private:
  struct Shared {
    std::mutex mutex;
    std::optional<T> value;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace grundlage::testing
