// The photo series' jobs on a runner of their own: nothing while a job runs, then its outcome once; a job
// that ended by an exception and one the user stopped read as failed with their notices.
#include "ortval-plan/src/zustand/bildserie/dialog/jobs.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {
using namespace ortval::bildserie;

std::optional<SeriesOutcome> taken_when_done(grundlage::JobRunner& runner, SeriesWork& work) {
  for (;;) {
    runner.take_finished();
    if (auto outcome = take_series_work(work)) return outcome;
    std::this_thread::yield();
  }
}

TEST(SeriesWork, HandsBackEachOutcomeOnce) {
  grundlage::JobRunner runner;
  auto work = start_series_work(runner, series_job(SeriesJob::Kind::camera_path), std::nullopt);
  ASSERT_TRUE(work);
  EXPECT_EQ(work->label, "Kamerabahn berechnen");
  auto outcome = taken_when_done(runner, *work);
  EXPECT_TRUE(outcome->failed);
  EXPECT_EQ(outcome->notice, "Zuerst Bilder wählen.");
  EXPECT_FALSE(work->job);  // taken once: the handle is empty

  // Stopped: whatever the job handed back, the stop is what the window reports.
  auto stopped = start_series_work(runner, series_job(SeriesJob::Kind::camera_path), std::nullopt);
  ASSERT_TRUE(stopped);
  stopped->cancel->cancel();
  EXPECT_EQ(taken_when_done(runner, *stopped)->notice, grundlage::kCancelledText);

  auto flag = grundlage::new_cancel_flag();
  auto thrown =
      runner.start("Plan · Bildserie", flag, []() -> SeriesOutcome { throw std::runtime_error("x"); });
  ASSERT_TRUE(thrown);
  SeriesWork ended{std::move(*thrown), flag, "Bilder auswerten"};
  auto interrupted = taken_when_done(runner, ended);
  EXPECT_TRUE(interrupted->failed);
  EXPECT_EQ(interrupted->notice, "Bildprüfung unterbrochen.");
}

}  // namespace
