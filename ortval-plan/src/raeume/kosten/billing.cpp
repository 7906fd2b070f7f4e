/*
 * Turns measured parts into priced positions and prices stored ones again from the current table.
 * Both ways look up the rate by key, then derive the billed quantity and from it the charge. The
 * position keeps a copy of its rate, which is what the later comparison with the table relies on.
 */
#include "ortval-plan/src/raeume/kosten/billing.hpp"

#include <cmath>

namespace ortval::raeume::kosten {

Rate find_cost_rate(std::string_view key, const std::map<std::string, Rate>& rates) {
  auto it = rates.find(std::string(key));
  return it != rates.end() ? it->second : default_rate();
}

double billed_quantity(const CostPart& part, const Rate& rate) {
  double billed = part.quantity;
  // With 10 m³, a thickness of 0.24 m and a threshold of 2.5, an opening of 2 m² adds 0.48 and
  // gives 10.48; one of 3 m² adds nothing.
  for (const auto& [id, area] : part.deductions)
    if (area <= rate.threshold) billed += part.thickness * area;
  return billed;
}

std::optional<double> position_charge(const CostPart& part, const Rate& rate) {
  if (!rate.unit || !check_cost_rate(rate)) return std::nullopt;
  return std::round(billed_quantity(part, rate) * *rate.unit * 100) / 100;
}

Position make_cost_position(const CostPart& part, const Costs& costs, double area) {
  Position p;
  p.rate = find_cost_rate(part.key, costs.rates);
  p.key = part.key;
  p.label = part.label;
  p.id = part.id;
  p.volume = part.per_piece ? 0.0 : part.quantity;
  p.mm = part.thickness * 1000;
  p.area = area;
  // A layer without deductions is marked here, and repricing then leaves the openings out for it.
  p.edge = !part.per_piece && part.deductions.empty();
  p.opening = part.per_piece;
  p.billed = billed_quantity(part, p.rate);
  p.charge = position_charge(part, p.rate);
  return p;
}

bool cost_rate_is_current(const Position& p, const Costs& costs) {
  auto it = costs.rates.find(p.key);
  const Rate& r = p.rate;
  // A key missing from the table is priced at the default rate, so only a position still carrying
  // that rate is current.
  if (it == costs.rates.end()) {
    const Rate d = default_rate();
    return r.threshold == 0 && !r.unit && r.currency == d.currency && r.date.empty() && r.source.empty();
  }
  const Rate& t = it->second;
  return r.threshold == t.threshold && r.unit.has_value() == t.unit.has_value() &&
         (!r.unit || *r.unit == *t.unit) && r.currency == t.currency && r.date == t.date &&
         r.source == t.source;
}

void reprice_cost_position(Position& p, const Costs& costs, const std::vector<OpeningArea>& openings) {
  // Per-piece positions store volume 0, so their quantity is set back to 1; mm returns to metres.
  CostPart part{.key = p.key,
                .label = p.label,
                .quantity = p.opening ? 1.0 : p.volume,
                .thickness = p.mm / 1000,
                .per_piece = p.opening};
  if (!p.opening && !p.edge) part.deductions = openings;
  p.rate = find_cost_rate(p.key, costs.rates);
  p.billed = billed_quantity(part, p.rate);
  p.charge = position_charge(part, p.rate);
}

}  // namespace ortval::raeume::kosten
