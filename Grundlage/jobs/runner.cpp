/*
 * Carries a job through two lists guarded by `mutex_`: `running_` until its thread is seen to have
 * ended, then `joined_` until the frame asks for results. The mutex is released before a thread is
 * joined or a core is finished, so the lists stay open to other callers meanwhile. A core's own
 * mutex orders the runner's `finish` against the handle's `reset`.
 */
#include "Grundlage/jobs/runner.hpp"

#include <pthread.h>

#include "Grundlage/messages/system_error.hpp"

namespace grundlage {

namespace detail {

void name_this_thread(const std::string& name) {
  // When byte 15 is the second byte of a two-byte character, n steps back to 14 and that character
  // is left out whole.
  std::size_t n = std::min<std::size_t>(name.size(), 15);
  while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  ::pthread_setname_np(::pthread_self(), name.substr(0, n).c_str());
}

std::string start_failure_text(std::error_code code) {
  return system_error_text(code, "Die Hintergrundarbeit konnte nicht gestartet werden.");
}

}  // namespace detail

JobRunner::~JobRunner() {
  stop();
}

void JobRunner::adopt(Entry entry) {
  std::lock_guard lock(mutex_);
  running_.push_back(std::move(entry));
}

void JobRunner::finish(detail::JobCore& core) {
  std::lock_guard lock(core.mutex);
  core.finished = true;
  // If the handle let go first, the result is dropped here; if it lets go later, its own `reset`
  // drops it.
  if (core.abandoned) core.drop_result();
}

std::size_t JobRunner::collect(bool finish_now) {
  std::vector<Entry> ended;
  std::vector<std::shared_ptr<detail::JobCore>> waiting;
  {
    std::lock_guard lock(mutex_);
    for (auto it = running_.begin(); it != running_.end();) {
      if (it->core->ended.load(std::memory_order_acquire)) {
        ended.push_back(std::move(*it));
        it = running_.erase(it);
      } else {
        ++it;
      }
    }
    if (finish_now) waiting.swap(joined_);
  }
  for (Entry& e : ended) e.thread.join();
  if (!finish_now) {
    std::lock_guard lock(mutex_);
    // Kept back, because a job started in mid-frame must not turn other handles finished.
    for (Entry& e : ended) joined_.push_back(std::move(e.core));
    return 0;
  }
  for (auto& core : waiting) finish(*core);
  for (Entry& e : ended) finish(*e.core);
  return waiting.size() + ended.size();
}

std::size_t JobRunner::take_finished() {
  return collect(true);
}

std::size_t JobRunner::unfinished() const {
  std::lock_guard lock(mutex_);
  return running_.size() + joined_.size();
}

void JobRunner::cancel_all() {
  std::lock_guard lock(mutex_);
  for (Entry& e : running_) e.core->cancel->cancel();
}

void JobRunner::stop() {
  std::vector<Entry> all;
  std::vector<std::shared_ptr<detail::JobCore>> waiting;
  {
    std::lock_guard lock(mutex_);
    all.swap(running_);
    waiting.swap(joined_);
  }
  // All are told to stop before the first join, so they wind down side by side.
  for (Entry& e : all) e.core->cancel->cancel();
  for (Entry& e : all) e.thread.join();
  for (auto& core : waiting) finish(*core);
  for (Entry& e : all) finish(*e.core);
}

bool JobRunner::stop(std::chrono::milliseconds limit) {
  cancel_all();
  const auto until = std::chrono::steady_clock::now() + limit;
  auto all_ended = [&] {
    std::lock_guard lock(mutex_);
    for (const Entry& e : running_)
      if (!e.core->ended.load(std::memory_order_acquire)) return false;
    return true;
  };
  // A limit of 0 skips the wait: only threads that have already ended are joined.
  while (!all_ended() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  collect(true);
  std::lock_guard lock(mutex_);
  return running_.empty();
}

namespace {

// The process ends: its threads that ended are joined; one still at work is cancelled and left to the system.
struct EndOfProcess {
  JobRunner& runner;
  ~EndOfProcess() { (void)runner.stop(std::chrono::milliseconds(0)); }
};

}  // namespace

JobRunner& job_runner() {
  // Destroying a std::thread that is still joinable ends the program, so entries left over must
  // stay.
  static JobRunner* const runner = new JobRunner;  // never destroyed, see above
  static const EndOfProcess end{*runner};
  return *runner;
}

}  // namespace grundlage
