#include "Grundlage/jobs/runner.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace grundlage {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Frames as the editor draws them: take_finished, then a poll, until the job is no longer running.
template <class T>
JobPoll poll_frames(JobRunner& runner, Job<T>& job, std::optional<typename Job<T>::Result>& out,
                    std::chrono::milliseconds limit = 10s) {
  const auto until = Clock::now() + limit;
  for (;;) {
    runner.take_finished();
    if (JobPoll p = job.poll(out); p != JobPoll::running || Clock::now() > until) return p;
    std::this_thread::sleep_for(1ms);
  }
}

// A work that waits for its flag, as a long step checks it between pieces.
int wait_for_cancel(const CancelFlag& flag) {
  while (check_cancelled(flag)) std::this_thread::sleep_for(1ms);
  return -1;
}

TEST(JobRunner, ResultIsReadyOnlyAfterTakeFinishedAndTakenOnce) {
  JobRunner runner;
  std::promise<void> go;
  auto started = runner.start("Probe", [gate = go.get_future()]() mutable {
    gate.wait();
    return 42;
  });
  ASSERT_TRUE(started) << started.error().text;
  Job<int> job = std::move(*started);
  std::optional<int> out;
  EXPECT_EQ(job.poll(out), JobPoll::running);
  go.set_value();
  // The work has ended, but its result waits for the frame.
  while (!job.finished()) {
    EXPECT_EQ(job.poll(out), JobPoll::running);
    if (runner.take_finished() == 0) std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(runner.unfinished(), 0u);
  EXPECT_EQ(runner.take_finished(), 0u);  // delivered once
  ASSERT_EQ(job.poll(out), JobPoll::done);
  EXPECT_EQ(out, 42);
  EXPECT_FALSE(job.active());
  out.reset();
  EXPECT_EQ(job.poll(out), JobPoll::interrupted);  // an empty handle has nothing more
  EXPECT_FALSE(out);
}

TEST(JobRunner, CancelEndsAWaitingJobWithinASecond) {
  JobRunner runner;
  CancelFlag flag = new_cancel_flag();
  auto started = runner.start("Probe", flag, wait_for_cancel);
  ASSERT_TRUE(started);
  Job<int> job = std::move(*started);
  EXPECT_EQ(job.cancel_flag(), flag);
  std::this_thread::sleep_for(20ms);
  const auto cancelled = Clock::now();
  job.cancel();
  std::optional<int> out;
  EXPECT_EQ(poll_frames(runner, job, out, 1s), JobPoll::done);
  EXPECT_LT(Clock::now() - cancelled, 1s);
  EXPECT_EQ(out, -1);
}

// Dropping the handle cancels the job; the runner joins the thread, and what the work held is released
// before the job reads as finished. A runner that ends with a job running cancels and joins it.
TEST(JobRunner, DroppedHandleAndEndingRunnerCancelAndJoin) {
  JobRunner runner;
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> seen = held;
  CancelFlag flag = new_cancel_flag();
  {
    auto started = runner.start(
        "Probe", flag, [held = std::move(held)](const CancelFlag& f) { return wait_for_cancel(f) + *held; });
    ASSERT_TRUE(started);
  }
  EXPECT_TRUE(flag->cancelled.load());
  const auto until = Clock::now() + 1s;
  while (runner.unfinished() > 0 && Clock::now() < until) {
    runner.take_finished();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(runner.unfinished(), 0u);
  EXPECT_TRUE(seen.expired());

  Job<int> survivor;
  {
    JobRunner ending;
    auto started = ending.start("Probe", wait_for_cancel);
    ASSERT_TRUE(started);
    survivor = std::move(*started);
  }
  std::optional<int> out;
  EXPECT_EQ(survivor.poll(out), JobPoll::done);
  EXPECT_EQ(out, -1);
}

// The program's end waits only so long: a job that answers its flag is finished, one that does not is left
// running (here until the test lets it go, when the runner's end joins it).
TEST(JobRunner, StopWithALimitLeavesAJobThatIgnoresItsFlag) {
  JobRunner runner;
  std::promise<void> go;
  auto stubborn = runner.start("Probe", [gate = go.get_future()]() mutable {
    gate.wait();
    return 1;
  });
  auto willing = runner.start("Probe", wait_for_cancel);
  ASSERT_TRUE(stubborn && willing);
  const auto began = Clock::now();
  EXPECT_FALSE(runner.stop(200ms));
  EXPECT_GE(Clock::now() - began, 200ms);
  EXPECT_EQ(runner.unfinished(), 1u);
  std::optional<int> out;
  EXPECT_EQ(willing->poll(out), JobPoll::done);
  EXPECT_EQ(out, -1);
  EXPECT_EQ(stubborn->poll(out), JobPoll::running);
  go.set_value();
}

TEST(JobRunner, ManyJobsEachDeliverTheirOwnResult) {
  JobRunner runner;
  std::vector<Job<std::size_t>> jobs;
  for (std::size_t i = 0; i < 200; ++i) {
    auto started = runner.start("Probe", [i] {
      std::this_thread::sleep_for(std::chrono::microseconds(50 * (i % 7)));
      return i * i;
    });
    ASSERT_TRUE(started) << i;
    jobs.push_back(std::move(*started));
  }
  // Every tenth is given up while it may still run: its result goes nowhere.
  for (std::size_t i = 0; i < jobs.size(); i += 10) jobs[i].reset();
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (!jobs[i]) continue;
    std::optional<std::size_t> out;
    ASSERT_EQ(poll_frames(runner, jobs[i], out), JobPoll::done) << i;
    EXPECT_EQ(out, i * i);
  }
  runner.stop();
  EXPECT_EQ(runner.unfinished(), 0u);
}

TEST(JobRunner, ThrowingWorkReadsInterruptedAndVoidWorkDone) {
  JobRunner runner;
  auto thrown = runner.start("Probe", []() -> int { throw std::runtime_error("kaputt"); });
  auto plain = runner.start("Probe", [] {});
  ASSERT_TRUE(thrown && plain);
  std::optional<int> out;
  EXPECT_EQ(poll_frames(runner, *thrown, out), JobPoll::interrupted);
  std::optional<std::monostate> none;
  EXPECT_EQ(poll_frames(runner, *plain, none), JobPoll::done);
}

// The thread carries the name cut to the 15 bytes Linux keeps, never inside a character.
TEST(JobRunner, ThreadNameIsCutAtAWholeCharacter) {
  const std::pair<const char*, const char*> cases[] = {
      {"Kurz", "Kurz"},
      {"Plan · Bildserie", "Plan · Bildser"},
      {"CAD-Projekt öffnen", "CAD-Projekt öf"},
      {"Plan · Übergänge", "Plan · Überg"},
  };
  JobRunner runner;
  for (const auto& [name, expected] : cases) {
    auto started = runner.start(name, [] {
      char buffer[32] = {};
      ::pthread_getname_np(::pthread_self(), buffer, sizeof buffer);
      return std::string(buffer);
    });
    ASSERT_TRUE(started);
    std::optional<std::string> out;
    ASSERT_EQ(poll_frames(runner, *started, out), JobPoll::done);
    EXPECT_EQ(out, expected) << name;
  }
}

}  // namespace
}  // namespace grundlage
