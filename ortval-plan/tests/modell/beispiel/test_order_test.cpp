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

// Each end point must lie within 1e-9 m of where the order puts it, measured as a distance.
TEST(AssistantTestOrder, ResultCheckMeasuresTheEndPointDistance) {
  struct Case {
    double dx, dy;
    bool passes;
  };
  const Case cases[] = {
      {0, 0, true},
      {0.9e-9, 0, true},
      {0.9e-9, 0.9e-9, false},  // each coordinate within 1e-9, the point 1.27e-9 away
      {-0.125, 0, false},       // not moved at all
  };
  for (const Case& c : cases) {
    std::vector<gebaeude::Item> result = build_example_plan();
    for (gebaeude::Item& it : result)
      if (it.id == test_window)
        for (gebaeude::Pt* p : {&it.a, &it.b}) *p = {p->x + 0.125 + c.dx, p->y + c.dy};
    const auto outcome = check_assistant_test_result(result);
    EXPECT_EQ(outcome.has_value(), c.passes) << c.dx << " " << c.dy;
    if (!c.passes && !outcome) {
      EXPECT_EQ(outcome.error().text, "Die Geometrie im Testauftrag stimmt nicht.");
    }
  }
}

}  // namespace
}  // namespace ortval::beispiel
