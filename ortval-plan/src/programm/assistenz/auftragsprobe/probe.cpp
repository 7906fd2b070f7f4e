/*
 * Sends two fixed drawing orders to a locally started model and compares the plan after each with
 * set coordinates. The steps form a chain: the plan produced by the first answer is the input of
 * the second request, so the move is judged on a wall that already carries the model's own window.
 * Each stage returns its message at the first failure, and an empty optional means that both
 * orders passed.
 */
#include "ortval-plan/src/programm/assistenz/auftragsprobe/probe.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/modell/agent/kontext/kontext.hpp"
#include "ortval-plan/src/modell/agent/versatz/auftrag.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"

namespace ortval::probe {
namespace {

using gebaeude::Item;
using gebaeude::Kind;
using Items = std::vector<Item>;

constexpr const char* window_wrong = "Fensterposition oder Maße falsch";
constexpr const char* move_wrong = "Bewegung falsch";

// The comparison is strict and false for NaN. As the checks below negate it, a NaN coordinate
// counts as a wrong result.
bool within(double value, double target, double tolerance) {
  return std::abs(value - target) < tolerance;
}

grundlage::Result<Items> apply_ops(const Items& items, const std::vector<agent::Op>& ops) {
  return kern::apply_item_ops(items, agent::edit_ops(ops));
}

// Seconds since the start with one decimal, as "12.3".
std::string elapsed_since(std::chrono::steady_clock::time_point start) {
  const auto d = std::chrono::steady_clock::now() - start;
  // 12.34 s splits into 12 whole seconds and 340,000,000 ns, which add up to 12.34 again and print
  // as "12.3".
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(d);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(d - whole);
  const float seconds = float(whole.count()) + float(nanos.count()) / 1e9f;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", double(seconds));
  return text;
}

// The self-test writes each proposal as compact JSON, one list per line.
std::string compact_ops(const std::vector<agent::Op>& ops) {
  std::string text = "[";
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (i) text += ',';
    agent::write_op_compact(ops[i], text);
  }
  return text + "]";
}

}  // namespace

grundlage::Result<Items> probe_plan() {
  // The window check expects host 1, so this wall has to become item 1 when it is added to the
  // empty plan.
  Item wall{{0, 2}, {8, 2}, 0.24, 3.0, 0, 0, 0, Kind::wall, false};
  return kern::apply_item_ops({}, {kern::AddOp{wall}});
}

grundlage::Result<std::vector<agent::Op>> request_probe_proposal(const lokal::LocalModelService& service,
                                                                 const Items& items,
                                                                 std::string_view order_text) {
  const lokal::LocalModelEndpoint endpoint = lokal::local_model_name(service);
  return agent::request_change_proposal(endpoint.port, endpoint.model, order_text, items, 1u);
}

// The targets follow from the order: the wall runs from x 0 to 8, its middle is 4, and a width of
// 2 m gives 3 to 5. The wall must come first in the list, and a must be the window's left end.
std::optional<std::string> check_probe_window(const Items& p, const Item& wall) {
  if (p.size() != 2 || !(p[0] == wall)) return window_wrong;
  const Item& w = p[1];
  if (w.kind != Kind::window || w.host != 1 || !within(w.a.x, 3.0, 0.001) || !within(w.b.x, 5.0, 0.001) ||
      !within(w.sill, 0.9, 0.001) || !within(w.height, 1.5, 0.001))
    return window_wrong;
  return std::nullopt;
}

// Both start points shift by the ordered 40 cm: 0 + 0.4 for the wall and 3 + 0.4 for the window.
std::optional<std::string> check_probe_move(const Items& p) {
  if (p.size() != 2 || !within(p[0].a.x, 0.4, 1e-6) || !within(p[1].a.x, 3.4, 1e-6)) return move_wrong;
  return std::nullopt;
}

std::optional<std::string> run_assistant_order_probe(std::ostream& out) {
  const auto start = std::chrono::steady_clock::now();
  // The service ends when the probe returns, on every path.
  auto service = lokal::start_local_model_service();
  if (!service) return service.error().text;
  out << "Lokales Modell bereit nach " << elapsed_since(start) << " s\n";
  auto plan = probe_plan();
  if (!plan) return plan.error().text;

  auto first = request_probe_proposal(*service, *plan, window_order);
  if (!first) return first.error().text;
  out << compact_ops(*first) << "\n";
  auto p1 = apply_ops(*plan, *first);
  if (!p1) return p1.error().text;
  if (auto wrong = check_probe_window(*p1, plan->front())) return wrong;
  out << "Fensterprüfung OK nach " << elapsed_since(start) << " s\n";

  // Passing p1 instead of the starting plan gives the wall an opening to carry along. Without it
  // the second check would fail on the item count.
  auto second = request_probe_proposal(*service, *p1, move_order);
  if (!second) return second.error().text;
  out << compact_ops(*second) << "\n";
  auto p2 = apply_ops(*p1, *second);
  if (!p2) return p2.error().text;
  if (auto wrong = check_probe_move(*p2)) return wrong;
  out << "Mitgeführte Öffnung OK nach " << elapsed_since(start) << " s\n";
  return std::nullopt;
}

std::optional<std::string> run_assistant_order_probe() {
  return run_assistant_order_probe(std::cout);
}

}  // namespace ortval::probe
