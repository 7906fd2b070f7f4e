// The detail job schedule: stamps of batches, replaced entries and pruning after the queues emptied.
#include <gtest/gtest.h>

#include <limits>
#include <numeric>

#include "ortval-plan/src/zustand/app/detail_jobs.hpp"

namespace ortval::app {
namespace {

// Ids are handed to enqueue_detail_jobs in batches, and each gets a schedule entry whose stamp
// sets its place in the order. Stamps continue from the largest one present and rise by one after
// sixteen ids, so 40 ids take stamps 1 to 3 and the next batch starts at 4. prune_detail_jobs
// later removes entries that nothing refers to any more.
TEST(DetailJobSchedule, BatchesShareAStampPerSixteenIdsAndLaterBatchesSortAfter) {
  DetailOrderState d;
  std::vector<std::uint32_t> ids(40);
  std::iota(ids.begin(), ids.end(), 1u);
  enqueue_detail_jobs(d, ids, 1);
  ASSERT_EQ(d.schedule.size(), 40u);
  EXPECT_EQ(d.schedule.at(1).stamp, 1u);
  EXPECT_EQ(d.schedule.at(16).stamp, 1u);
  EXPECT_EQ(d.schedule.at(17).stamp, 2u);
  EXPECT_EQ(d.schedule.at(32).stamp, 2u);
  EXPECT_EQ(d.schedule.at(33).stamp, 3u);
  EXPECT_EQ(d.schedule.at(40).stamp, 3u);
  EXPECT_EQ(d.schedule.at(40).origin, 1u);
  enqueue_detail_jobs(d, {99}, 0);
  EXPECT_EQ(d.schedule.at(99).stamp, 4u);
  EXPECT_EQ(d.schedule.at(99).origin, 0u);
  enqueue_detail_jobs(d, {}, 1);
  EXPECT_EQ(d.schedule.size(), 41u);
}

TEST(DetailJobSchedule, HandingAnIdOverAgainReplacesItsEntryAndReleasesItsResult) {
  DetailOrderState d;
  enqueue_detail_jobs(d, {7, 8}, 1);
  d.schedule.at(7).result = "Entwurf";
  d.schedule.at(7).state = 3;
  enqueue_detail_jobs(d, {7}, 0);
  EXPECT_EQ(d.schedule.at(7), (DetailScheduleEntry{2, std::nullopt, 0, 0}));
  EXPECT_EQ(d.schedule.at(8).stamp, 1u);
}

TEST(DetailJobSchedule, StampsStayAtTheLargestValue) {
  DetailOrderState d;
  constexpr auto top = std::numeric_limits<std::uint64_t>::max();
  // Leaves room for one more stamp. The 20 ids need two, so the first sixteen take the largest
  // value and the rest stay there instead of wrapping round to 0, which would sort them first.
  d.schedule[1] = {top - 1, std::nullopt, 0, 1};
  std::vector<std::uint32_t> ids(20);
  std::iota(ids.begin(), ids.end(), 10u);
  enqueue_detail_jobs(d, ids, 1);
  EXPECT_EQ(d.schedule.at(10).stamp, top);
  EXPECT_EQ(d.schedule.at(29).stamp, top);
  enqueue_detail_jobs(d, {50}, 1);
  EXPECT_EQ(d.schedule.at(50).stamp, top);
}

TEST(DetailJobSchedule, PruningAfterUndoKeepsJobsInWorkAndUnderReviewAndLiftsThePause) {
  DetailOrderState d;
  enqueue_detail_jobs(d, {1, 2, 3, 4, 5}, 1);
  // Ids 2 to 5 are each held by a different field, and 1 by none, so the first pruning removes
  // only 1.
  d.in_work = {2};
  d.under_review = 4;
  d.jobs[3] = {};
  d.queue = {5};
  d.paused = true;
  prune_detail_jobs(d);
  EXPECT_EQ(d.schedule.size(), 4u);
  EXPECT_FALSE(d.schedule.contains(1));
  EXPECT_TRUE(d.paused);  // 5 still waits
  // Undo empties the pending queue and the job map first.
  d.queue.clear();
  d.jobs.clear();
  prune_detail_jobs(d);
  EXPECT_EQ(d.schedule.size(), 2u);
  EXPECT_TRUE(d.schedule.contains(2));
  EXPECT_TRUE(d.schedule.contains(4));
  EXPECT_FALSE(d.paused);
}

}  // namespace
}  // namespace ortval::app
