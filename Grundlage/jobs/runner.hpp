#pragma once
// Work beside the frame: one runner owns every worker thread with its cancel flag and its result slot. A
// window starts a job and keeps the handle; the frame calls `take_finished` once per frame before it draws,
// which joins every thread that ended and makes its result ready in its handle, exactly once. Dropping a
// handle cancels its job and leaves the thread to the runner, which joins it once it has ended; the work
// owns what it writes to (copies, shared records, channel ends), so no thread outlives it.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/wake.hpp"
#include "Grundlage/messages/message.hpp"

namespace grundlage {

// What a handle's poll finds: the work still running (or ended but not yet taken by `take_finished`), its
// result, or its end without one (the work threw).
enum class JobPoll { running, done, interrupted };

namespace detail {

// Shared by the runner, the worker and the handle. The worker writes `result` and then sets `ended`; the
// runner joins the thread before it marks the job `finished`, and only then does the handle read it.
struct JobCore {
  explicit JobCore(CancelFlag flag) : cancel(std::move(flag)) {}
  virtual ~JobCore() = default;
  virtual void drop_result() = 0;

  CancelFlag cancel;
  std::atomic<bool> ended{false};
  std::mutex mutex;
  bool finished = false;   // joined by take_finished; the handle may take the result
  bool abandoned = false;  // the handle is gone: the result is dropped
};

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct TypedJobCore final : JobCore {
  using JobCore::JobCore;
  void drop_result() override { result.reset(); }
  std::optional<Stored<T>> result;
};

// Linux keeps 15 bytes of a thread's name: the longest whole-character prefix that fits.
void name_this_thread(const std::string& name);
// The user text of a thread that could not be started.
std::string start_failure_text(std::error_code code);

}  // namespace detail

// One job as its starter holds it. Move only; an empty handle has no job.
template <class T = void>
class Job {
 public:
  using Result = detail::Stored<T>;

  Job() = default;
  Job(Job&& other) noexcept = default;
  Job& operator=(Job&& other) noexcept {
    if (this != &other) {
      reset();
      core_ = std::move(other.core_);
    }
    return *this;
  }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ~Job() { reset(); }

  // A job is held whose result was not yet taken.
  bool active() const { return core_ != nullptr; }
  explicit operator bool() const { return active(); }
  // `take_finished` has joined its thread: the next poll gives its result.
  bool finished() const {
    if (!core_) return false;
    std::lock_guard lock(core_->mutex);
    return core_->finished;
  }
  void cancel() const {
    if (core_) core_->cancel->cancel();
  }
  // Its flag, with the progress the work reports; none for an empty handle.
  const CancelFlag& cancel_flag() const {
    static const CancelFlag none;
    return core_ ? core_->cancel : none;
  }

  // Without waiting: `running` until `take_finished` has seen the work end, then `done` with its result once
  // (or `interrupted`), after which the handle is empty.
  JobPoll poll(std::optional<Result>& out) {
    if (!core_) return JobPoll::interrupted;
    {
      std::lock_guard lock(core_->mutex);
      if (!core_->finished) return JobPoll::running;
      out = std::move(core_->result);
      core_->result.reset();
    }
    core_.reset();
    return out ? JobPoll::done : JobPoll::interrupted;
  }
  JobPoll poll() {
    std::optional<Result> ignored;
    return poll(ignored);
  }

  // Cancels the job and gives up its result, as dropping the handle does.
  void reset() {
    if (!core_) return;
    core_->cancel->cancel();
    {
      std::lock_guard lock(core_->mutex);
      core_->abandoned = true;
      if (core_->finished) core_->drop_result();
    }
    core_.reset();
  }

 private:
  friend class JobRunner;
  explicit Job(std::shared_ptr<detail::TypedJobCore<T>> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::TypedJobCore<T>> core_;
};

class JobRunner {
 public:
  JobRunner() = default;
  JobRunner(const JobRunner&) = delete;
  JobRunner& operator=(const JobRunner&) = delete;
  // Cancels every job and joins its thread.
  ~JobRunner();

  // Starts `work` on a thread named `name`, with `cancel` as its flag (a fresh one when none); `work` takes
  // the flag or nothing and returns the result. The system's reason when no thread can be started.
  template <class Work>
  auto start(std::string_view name, CancelFlag cancel, Work work);
  template <class Work>
  auto start(std::string_view name, Work work) {
    return start(name, CancelFlag{}, std::move(work));
  }

  // Once per frame, before drawing: joins every thread that ended and makes its result ready in its handle
  // (a result whose handle is gone is dropped here). How many jobs it finished.
  std::size_t take_finished();
  // Jobs started and not yet finished by `take_finished`.
  std::size_t unfinished() const;
  // Cancels every job, joins every thread and finishes them.
  void stop();
  // The end of the program: cancels every job and joins and finishes those that end within `limit`. A job
  // that does not answer its flag in time (a request waiting for a slow server) stays with the runner, and
  // the system ends its thread with the process; false then.
  bool stop(std::chrono::milliseconds limit);

 private:
  struct Entry {
    std::shared_ptr<detail::JobCore> core;
    std::thread thread;
  };
  void adopt(Entry entry);
  // Joins the threads that ended; finishes them, and those joined before, when `finish` is set.
  std::size_t collect(bool finish);
  void cancel_all();
  static void finish(detail::JobCore& core);

  mutable std::mutex mutex_;
  std::vector<Entry> running_;
  std::vector<std::shared_ptr<detail::JobCore>> joined_;  // ended and joined, waiting for take_finished
};

// The process's one runner, which the editor frame drains. It lives as long as the process: the program
// stops it before its end, the end of the process joins what ended since, and a thread still at work then
// ends with the process.
JobRunner& job_runner();

template <class Work>
auto JobRunner::start(std::string_view name, CancelFlag cancel, Work work) {
  constexpr bool takes_flag = std::is_invocable_v<Work&, const CancelFlag&>;
  using R = typename std::conditional_t<takes_flag,
                                        std::invoke_result<Work&, const CancelFlag&>,
                                        std::invoke_result<Work&>>::type;
  using Out = grundlage::Result<Job<R>>;
  if (!cancel) cancel = new_cancel_flag();
  auto core = std::make_shared<detail::TypedJobCore<R>>(cancel);
  collect(false);  // threads that ended since the last frame are joined before another starts
  std::thread thread;
  try {
    thread =
        std::thread([core, body = std::optional<Work>(std::move(work)), name = std::string(name)]() mutable {
          detail::name_this_thread(name);
          try {
            if constexpr (std::is_void_v<R>) {
              if constexpr (takes_flag)
                (*body)(core->cancel);
              else
                (*body)();
              core->result.emplace();
            } else if constexpr (takes_flag) {
              core->result.emplace((*body)(core->cancel));
            } else {
              core->result.emplace((*body)());
            }
          } catch (...) {
            core->result.reset();  // the handle reads an interrupted job
          }
          body.reset();  // what the work held goes before the job reads as ended
          core->ended.store(true, std::memory_order_release);
          wake_for_result();
        });
  } catch (const std::system_error& e) {
    return Out(std::unexpected(Message{detail::start_failure_text(e.code())}));
  }
  adopt({core, std::move(thread)});
  return Out(Job<R>(std::move(core)));
}

}  // namespace grundlage
