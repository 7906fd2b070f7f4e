/*
 * Turns a quantity into money in three steps that build on each other: look up the rate by key,
 * add the measured-over openings to the quantity, multiply by the unit price and round. The same
 * steps price a new position and reprice a stored one, for which a quantity is first rebuilt from
 * the stored fields.
 */
#include "ortval-plan/src/daten/raeume/kosten/billing.hpp"

#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"

namespace ortval::raeume::kosten {

std::string_view quantity_group_label(QuantityGroup group) {
  switch (group) {
    case QuantityGroup::WallLayers:
      return "Wandschichten";
    case QuantityGroup::Openings:
      return "Öffnungen";
    case QuantityGroup::Demolition:
      return "Rückbau";
  }
  // Reached only by a value outside the enumeration.
  return "Wandschichten";
}

Rate rate_for_position(const Quantity& q, const Costs& costs) {
  auto it = costs.rates.find(q.key);
  return it != costs.rates.end() ? it->second : default_rate();
}

double billed_quantity(const Quantity& q, const Rate& rate) {
  // The over-measure is summed first and the volume added last: stored positions and their fingerprints
  // depend on this order to the last bit.
  double over = 0;
  // With a threshold of 2.5 m², a thickness of 0.2 m and openings of 2 and 3 m², only the first
  // counts: 0.4 m³ is added, so 10 m³ bill as 10.4. An opening exactly at the threshold is
  // included.
  for (const auto& [id, area] : q.openings)
    if (area <= rate.threshold) over += q.thickness * area;
  return over + q.quantity;
}

std::optional<double> position_charge(const Quantity& q, const Rate& rate) {
  if (!check_cost_rate(rate) || !rate.unit) return std::nullopt;
  // Rounded in cents: 10.4 at 12.345 is 128.388 and becomes 128.39.
  return std::round(billed_quantity(q, rate) * *rate.unit * 100) / 100;
}

Position to_position_record(const Quantity& q, const Costs& costs, double area) {
  Position p;
  // Set first, because the billed quantity and the charge below are computed from this copy.
  p.rate = rate_for_position(q, costs);
  p.key = q.key;
  p.label = q.label;
  p.id = q.nr;
  p.volume = q.group == QuantityGroup::WallLayers ? q.quantity : 0.0;
  p.mm = q.thickness * 1000;
  p.area = area;
  // The position does not keep its openings, only whether a layer had none; repricing reads this
  // flag to decide if the wall's openings apply.
  p.edge = q.group == QuantityGroup::WallLayers && q.openings.empty();
  p.opening = q.group == QuantityGroup::Openings;
  p.billed = billed_quantity(q, p.rate);
  p.charge = position_charge(q, p.rate);
  return p;
}

bool cost_rate_is_current(const Position& p, const Costs& costs) {
  auto it = costs.rates.find(p.key);
  const Rate& r = p.rate;
  // A key without an entry is current only while the stored rate matches the default, so removing
  // a priced entry from the table makes its positions outdated.
  if (it == costs.rates.end()) {
    const Rate d = default_rate();
    return r.threshold == 0 && !r.unit && r.currency == d.currency && r.date.empty() && r.source.empty();
  }
  const Rate& t = it->second;
  // Presence is compared before the values, so neither price is read when it is missing.
  return r.threshold == t.threshold && r.unit.has_value() == t.unit.has_value() &&
         (!r.unit || *r.unit == *t.unit) && r.currency == t.currency && r.date == t.date &&
         r.source == t.source;
}

void reprice_cost_position(Position& p, const Costs& costs, const std::vector<OpeningArea>& openings) {
  Quantity q{.key = p.key,
             .label = p.label,
             .quantity = p.opening ? 1.0 : p.volume,
             .thickness = p.mm / 1000,
             .group = p.opening ? QuantityGroup::Openings : QuantityGroup::WallLayers};
  // Left empty for pieces and edge layers, which then bill exactly their quantity.
  if (!p.opening && !p.edge) q.openings = openings;
  p.rate = rate_for_position(q, costs);
  p.billed = billed_quantity(q, p.rate);
  p.charge = position_charge(q, p.rate);
}

grundlage::Result<void> check_costs(const Costs& costs) {
  if (costs.rates.size() > 50000) return grundlage::fail("Zu viele Preispositionen.");
  // Goes in key order and reports the first entry that fails; an empty table passes.
  for (const auto& [key, rate] : costs.rates) {
    if (key.empty() || key.size() > 500) return grundlage::fail("Ungültige Preisposition.");
    if (auto ok = check_cost_rate(rate); !ok) return ok;
  }
  return {};
}

std::string format_list_number(double value) {
  return grundlage::text::decimal_comma(value, 5);
}

std::vector<std::string> format_opening_entries(const std::vector<OpeningArea>& openings) {
  std::vector<std::string> out;
  out.reserve(openings.size());
  for (const auto& [id, area] : openings)
    out.push_back(std::to_string(static_cast<std::uint32_t>(id)) + " = " + format_list_number(area) + " m²");
  return out;
}

}  // namespace ortval::raeume::kosten
