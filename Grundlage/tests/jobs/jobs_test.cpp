#include <gtest/gtest.h>

#include <thread>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/result_slot.hpp"

namespace grundlage {
namespace {

TEST(CancelFlag, FreshFlagReportsNothingAndLetsWorkGoOn) {
  const auto flag = new_cancel_flag();
  EXPECT_EQ(flag->done.load(), 0u);
  EXPECT_EQ(flag->total.load(), 0u);
  EXPECT_TRUE(check_cancelled(flag).has_value());
}

TEST(CancelFlag, SetBeforeStartFailsFirstCheck) {
  const auto flag = new_cancel_flag();
  flag->cancel();
  const auto r = check_cancelled(flag);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().text, "Vorgang abgebrochen. Das Modell ist unverändert.");
}

TEST(CancelFlag, StartResetsProgressAndWorkersAddAtomically) {
  const auto flag = new_cancel_flag();
  flag->advance(7);
  flag->start(4000);
  EXPECT_EQ(flag->done.load(), 0u);
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([flag] {
      for (int i = 0; i < 1000; ++i) flag->advance(1);
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(flag->done.load(), flag->total.load());
}

TEST(ResultSlot, HandsOverOnceAcrossThreads) {
  ResultSlot<int> slot;
  EXPECT_FALSE(slot.take().has_value());
  std::thread worker([slot] { slot.put(42); });
  worker.join();
  EXPECT_TRUE(slot.ready());
  EXPECT_EQ(slot.take(), 42);
  EXPECT_FALSE(slot.take().has_value());
}

}  // namespace
}  // namespace grundlage
