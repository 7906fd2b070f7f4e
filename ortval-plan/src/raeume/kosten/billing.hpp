#pragma once
// Pricing a wall's quantities from the rate table: the parts positions are made from, the billing rule,
// and the test whether a stored position still matches the table.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ortval-plan/src/raeume/kosten/cost.hpp"

namespace ortval::raeume::kosten {

// An opening of a wall with its area, m²: the item id and the distance between its end points × height.
using OpeningArea = std::pair<std::int32_t, double>;

// What one position is made from: an opening counted per piece or a layer measured by volume.
struct CostPart {
  std::string key{}, label{}, detail{};
  std::vector<OpeningArea> deductions{};  // the openings a layer is measured against
  std::string unit{};                     // "Stk." or "m³"
  double quantity{};                      // 1 per piece, else m³
  double thickness{};                     // metres
  bool per_piece{};
  std::uint32_t id{};
};

// The rate stored under the key (exact bytes), else the default rate.
Rate find_cost_rate(std::string_view key, const std::map<std::string, Rate>& rates);

// quantity + thickness × area over the openings up to the rate's threshold: small openings are measured
// over.
double billed_quantity(const CostPart& part, const Rate& rate);

// billed × unit price to whole cents (halves away from zero); none without a price or for a rate that fails
// its check.
std::optional<double> position_charge(const CostPart& part, const Rate& rate);

// The position of a part priced from the table, with the given area.
Position make_cost_position(const CostPart& part, const Costs& costs, double area);

// The stored rate still equals the table's (or the default rate for a key the table lacks).
bool cost_rate_is_current(const Position& position, const Costs& costs);

// Rate, billed quantity and charge anew from the table; openings, when not per piece or at the slab edge.
void reprice_cost_position(Position& position, const Costs& costs, const std::vector<OpeningArea>& openings);

}  // namespace ortval::raeume::kosten
