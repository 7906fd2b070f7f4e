// The photo series' jobs on a runner of their own: nothing while a job runs, then its outcome once; a job
// that ended by an exception and one the user stopped read as failed with their notices.
#include "ortval-plan/src/zustand/bildserie/dialog/jobs.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "ortval-plan/src/zustand/bildserie/dialog/ergebnis.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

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

// The controller's take of a finished job: what needs the open series is refused without one, a new series
// comes back with its view starts, and the project is left alone by every refusal.
TEST(SeriesResult, WhatNeedsTheOpenSeriesIsRefusedWithoutOne) {
  grundlage::JobRunner runner;
  ortval::app::EditorState state;
  auto taken = [&](SeriesOutcome outcome, SeriesState* open) {
    auto flag = grundlage::new_cancel_flag();
    auto job = runner.start("Plan · Bildserie", flag, [outcome]() { return outcome; });
    EXPECT_TRUE(job);
    SeriesWork work{std::move(*job), flag, "Tiefenkarte berechnen"};
    for (;;) {
      runner.take_finished();
      if (auto t = take_series_result(work, open, state, {})) return *t;
      std::this_thread::yield();
    }
  };
  SeriesOutcome depth;
  depth.depth = DepthWork{};
  SeriesOutcome adoption;
  adoption.prepared = PreparedImport{};
  for (const auto& [outcome, text] :
       {std::pair{depth, "Keine Bildfolge geöffnet."}, std::pair{adoption, "Zuerst Bilder wählen."}}) {
    const SeriesTaken t = taken(outcome, nullptr);
    EXPECT_TRUE(t.failed) << text;
    EXPECT_EQ(t.notice, text);
    EXPECT_FALSE(t.adopted || t.depth);
  }
  EXPECT_TRUE(state.document.model.images.empty());

  SeriesOutcome fresh;
  fresh.series = SeriesState{};
  fresh.adjusted = true;
  const SeriesTaken t = taken(fresh, nullptr);
  ASSERT_TRUE(t.series);
  EXPECT_TRUE(t.adjusted);
  EXPECT_EQ(t.series->depth.reference, 0u);  // no image kept
  EXPECT_EQ(t.series->depth.spacing, 4u);
  EXPECT_TRUE(t.series->framing.visibility.empty());  // no camera path
  EXPECT_FALSE(t.series->measure.scale);
}

}  // namespace
