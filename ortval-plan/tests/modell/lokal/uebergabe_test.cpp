/*
 * Checks how a model service that a worker obtains reaches the editor through a sender and
 * receiver pair. Each test lets service_for_worker act on the sender first, and three then let
 * take_handed_over_service look at the receiver. That receiver sits in an optional, which is
 * emptied once nothing more can come. All steps run on one thread, so the order of the calls
 * stands for the timing between worker and editor.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "ortval-plan/src/modell/lokal/uebergabe.hpp"

namespace {

using namespace ortval::lokal;

// The test's own external service: ORTVAL_LLM_PORT names one, so a start needs no server program.
class ExternalPort {
 public:
  explicit ExternalPort(const char* value) {
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* v = std::getenv("ORTVAL_LLM_PORT")) old_ = v;
    if (value)
      ::setenv("ORTVAL_LLM_PORT", value, 1);
    else
      ::unsetenv("ORTVAL_LLM_PORT");
  }
  ~ExternalPort() {
    if (old_)
      ::setenv("ORTVAL_LLM_PORT", old_->c_str(), 1);
    else
      ::unsetenv("ORTVAL_LLM_PORT");
  }

 private:
  // Empty means the variable was not set before, so the destructor removes it instead of setting
  // an empty text.
  std::optional<std::string> old_;
};

TEST(ServiceHandOverTest, LentServiceIsUsedAndNothingIsSentBack) {
  auto [sender, receiver] = ServiceHandOver::open();
  const SharedLocalModelService lent = std::make_shared<LocalModelService>(4711);
  auto service = service_for_worker(lent, sender);
  ASSERT_TRUE(service.has_value());
  EXPECT_EQ(service->get(), lent.get());
  std::optional<ServiceHandOver::Receiver> held(std::move(receiver));
  SharedLocalModelService shared;
  take_handed_over_service(shared, held);
  EXPECT_TRUE(held.has_value()) << "the worker still runs: the receiver waits";
  EXPECT_FALSE(shared);
}

TEST(ServiceHandOverTest, StartedServiceReachesTheEditor) {
  ExternalPort port("41234");
  auto [sender, receiver] = ServiceHandOver::open();
  auto service = service_for_worker(nullptr, sender);
  ASSERT_TRUE(service.has_value()) << service.error().text;
  ASSERT_TRUE(*service);
  EXPECT_EQ((*service)->port, 41234);
  std::optional<ServiceHandOver::Receiver> held(std::move(receiver));
  SharedLocalModelService shared;
  take_handed_over_service(shared, held);
  EXPECT_EQ(shared.get(), service->get());
  EXPECT_FALSE(held.has_value());
}

TEST(ServiceHandOverTest, CancelledOrderKeepsNoService) {
  ExternalPort port("41234");
  auto [sender, receiver] = ServiceHandOver::open();
  { auto dropped = std::move(receiver); }
  // With the receiver gone, the call still succeeds but holds a null pointer; a caller has to
  // check the pointer as well as the result.
  auto service = service_for_worker(nullptr, sender);
  ASSERT_TRUE(service.has_value());
  EXPECT_FALSE(*service);
}

TEST(ServiceHandOverTest, FailedStartGivesItsMessageAndAnEndedWorkerFreesTheReceiver) {
  ExternalPort port("0");
  auto [sender, receiver] = ServiceHandOver::open();
  auto service = service_for_worker(nullptr, sender);
  ASSERT_FALSE(service.has_value());
  EXPECT_EQ(service.error().text, "Ungültiger lokaler KI-Port");
  { auto ended = std::move(sender); }
  std::optional<ServiceHandOver::Receiver> held(std::move(receiver));
  // Filled beforehand, so the test can tell that an ended sender frees the receiver without
  // resetting this pointer.
  SharedLocalModelService shared = std::make_shared<LocalModelService>(1);
  take_handed_over_service(shared, held);
  EXPECT_FALSE(held.has_value());
  EXPECT_TRUE(shared) << "an ended worker leaves the editor's service alone";
}

}  // namespace
