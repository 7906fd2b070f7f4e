#pragma once
// The editor's dictation as a test holds it: listening, ended with a text or failure, or ended without one.
#include <memory>
#include <utility>

#include "Grundlage/tests/support/jobs.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::fixtures {

using DictationSlot = std::shared_ptr<grundlage::Job<app::DictationMessage>>;

// Held without a job: it listens until someone drops it.
inline DictationSlot listening_dictation() {
  return std::make_shared<grundlage::Job<app::DictationMessage>>();
}

// Its job has ended with `message`; the next take has it.
inline DictationSlot ended_dictation(app::DictationMessage message) {
  return std::make_shared<grundlage::Job<app::DictationMessage>>(
      grundlage::testing::finished_job(std::move(message)));
}

// Its job has ended without a text.
inline DictationSlot interrupted_dictation() {
  return std::make_shared<grundlage::Job<app::DictationMessage>>(
      grundlage::testing::interrupted_job<app::DictationMessage>());
}

// A running dictation in `session` that ends when the test says so.
class TestDictation {
 public:
  explicit TestDictation(app::Session& session) {
    auto job = std::make_shared<grundlage::Job<app::DictationMessage>>(reply_.start());
    job_ = job;
    session.dictation = std::move(job);
  }
  // Ends with `message`; the next take has it.
  void end(app::DictationMessage message) {
    reply_(std::move(message));
    settle();
  }
  // Ends without a text.
  void interrupt() {
    if (auto job = job_.lock()) job->cancel();
    settle();
  }

 private:
  void settle() {
    if (auto job = job_.lock()) grundlage::testing::until_finished(*job);
  }
  grundlage::testing::Reply<app::DictationMessage> reply_;
  std::weak_ptr<grundlage::Job<app::DictationMessage>> job_;
};

}  // namespace ortval::fixtures
