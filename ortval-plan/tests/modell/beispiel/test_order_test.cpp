// The assistant test order through an account connection: the request it is handed, its message passed on,
// and the answers that pass or fail the strict check.
#include "ortval-plan/src/modell/beispiel/test_order.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/modell/beispiel/example_plan.hpp"

namespace ortval::beispiel {
namespace {

TEST(AssistantTestOrder, RunsThroughTheConnectionAndChecksTheAnswer) {
  const agent::ProposalRequest expected = build_assistant_test_request().value();
  EXPECT_NE(expected.user.find(test_order_text), std::string::npos);
  struct Case {
    grundlage::Result<std::string> answer;
    std::optional<std::string> message;  // none: passed
  };
  const Case cases[] = {
      {R"({"dir":"right","n":125,"unit":"mm"})", std::nullopt},
      {R"({"dir":"left","n":125,"unit":"mm"})", ""},   // refused by the order reader with its own message
      {R"({"dir":"right","n":126,"unit":"mm"})", ""},  // another amount than the order names
      {grundlage::fail("Anmeldung abgelaufen."), "Anmeldung abgelaufen."},
  };
  for (const Case& c : cases) {
    int calls = 0;
    auto outcome = run_assistant_test_order([&](const agent::ProposalRequest& request) {
      ++calls;
      EXPECT_EQ(request, expected);
      return c.answer;
    });
    EXPECT_EQ(calls, 1);
    if (!c.message) {
      EXPECT_TRUE(outcome) << outcome.error().text;
    } else {
      ASSERT_FALSE(outcome);
      if (!c.message->empty()) {
        EXPECT_EQ(outcome.error().text, *c.message);
      }
    }
  }
}

TEST(AssistantTestOrder, ResultCheckNamesAMissingWindow) {
  std::vector<gebaeude::Item> plan = build_example_plan();
  std::erase_if(plan, [](const gebaeude::Item& i) { return i.id == test_window; });
  EXPECT_EQ(check_assistant_test_result(plan).error().text, "Testfenster entfernt.");
}

}  // namespace
}  // namespace ortval::beispiel
