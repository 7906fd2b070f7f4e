/*
 * Sends one fixed drawing order through an account and compares the plan it yields with the
 * expected one. The request, the reading of the answer and the final comparison each build the
 * example plan anew, so they share no state and rely on it being identical every time. The first
 * error on the way is passed back as it is.
 */
#include "ortval-plan/src/modell/beispiel/test_order.hpp"

#include <cmath>

#include "ortval-plan/src/modell/agent/kontext/kontext.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"

namespace ortval::beispiel {
namespace {

using gebaeude::Item;
using grundlage::fail;

const Item* find_item(const std::vector<Item>& items, std::uint32_t id) {
  for (const Item& it : items)
    if (it.id == id) return &it;
  return nullptr;
}

}  // namespace

grundlage::Result<agent::ProposalRequest> build_assistant_test_request() {
  return agent::build_change_proposal_request(build_example_plan(), test_window, test_order_text);
}

grundlage::Result<void> run_assistant_test_order(const AccountConnection& account) {
  auto request = build_assistant_test_request();
  if (!request) return std::unexpected(request.error());
  auto answer = account(*request);
  if (!answer) return std::unexpected(answer.error());
  return check_assistant_test_answer(*answer);
}

// The operations are read and applied against the same plan that the request described; otherwise
// the ids in the answer would point to other items.
grundlage::Result<void> check_assistant_test_answer(std::string_view answer) {
  const std::vector<Item> plan = build_example_plan();
  auto ops = agent::run_drawing_order(plan, test_window, test_order_text, answer);
  if (!ops) return std::unexpected(ops.error());
  auto after = agent::apply_agent_ops(plan, *ops);
  if (!after) return std::unexpected(after.error());
  return check_assistant_test_result(*after);
}

grundlage::Result<void> check_assistant_test_result(const std::vector<Item>& result) {
  const std::vector<Item> plan = build_example_plan();
  if (!find_item(plan, test_window)) return fail("Testfenster fehlt.");
  if (!find_item(result, test_window)) return fail("Testfenster entfernt.");
  const std::string wrong = "Die Geometrie im Testauftrag stimmt nicht.";
  // The plan's ids are distinct, so an equal count together with every id being found below rules
  // out added and duplicated items.
  if (result.size() != plan.size()) return fail(wrong);
  // Within 1e-9 m of the expected point: the distance, not each coordinate on its own.
  const auto near = [](gebaeude::Pt p, gebaeude::Pt q) { return std::hypot(p.x - q.x, p.y - q.y) <= 1e-9; };
  for (const Item& before : plan) {
    const Item* now = find_item(result, before.id);
    if (!now) return fail(wrong);
    Item expected = before;
    if (before.id == test_window) {
      // Both ends move by 0.125 m, which keeps the window's width: x goes from 2.8 and 0.8 to
      // 2.925 and 0.925.
      expected.a.x += 0.125;
      expected.b.x += 0.125;
      if (!near(now->a, expected.a) || !near(now->b, expected.b)) return fail(wrong);
      // Once the points are within tolerance their actual values are taken over, so the comparison
      // below can be exact for the remaining fields. Other items get no tolerance at all.
      expected.a = now->a;
      expected.b = now->b;
    }
    if (!(*now == expected)) return fail(wrong);
  }
  if (!kern::check_storey_items(result)) return fail(wrong);
  return {};
}

}  // namespace ortval::beispiel
