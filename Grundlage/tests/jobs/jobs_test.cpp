#include <gtest/gtest.h>

#include <thread>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/jobs/result_slot.hpp"

namespace grundlage {
namespace {

TEST(CancelFlag, FreshFlagReportsNothingAndLetsWorkGoOn) {
  const auto flag = new_cancel_flag();
  EXPECT_EQ(flag->done.load(), 0u);
  EXPECT_EQ(flag->total.load(), 0u);
  EXPECT_TRUE(check_cancelled(flag).has_value());
  EXPECT_TRUE(check_cancelled(CancelFlag{}).has_value());  // a job started without a flag goes on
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

// The values arrive in order; the channel reads as closed only once they are taken and the sender has ended,
// and a sender whose receiver is gone learns it from its next send.
TEST(Channel, InOrderThenClosedAndSendsFailWithoutReceiver) {
  auto [sender, receiver] = Channel<int>::open();
  std::optional<int> v;
  EXPECT_EQ(receiver.poll(v), Channel<int>::Receiver::Poll::waiting);
  std::thread worker([s = std::move(sender)]() mutable {
    for (int i = 0; i < 100; ++i) s.send(i);
  });
  worker.join();
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(receiver.poll(v), Channel<int>::Receiver::Poll::received);
    EXPECT_EQ(v, i);
  }
  EXPECT_EQ(receiver.poll(v), Channel<int>::Receiver::Poll::closed);

  auto [lone, gone] = Channel<int>::open();
  EXPECT_TRUE(lone.send(1));
  { auto dropped = std::move(gone); }
  EXPECT_FALSE(lone.send(2));
}

}  // namespace
}  // namespace grundlage
