#pragma once
// Pricing derived quantities from the rate table: the quantity record the layer schedule hands over, the
// measurement rule for openings, amounts to the cent, the stored position and the number forms of the lists.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/raeume/kosten/cost.hpp"

namespace ortval::raeume::kosten {

// An opening with its rectangle area, m²: the item id and the distance between its end points × height.
using OpeningArea = std::pair<std::int32_t, double>;

// The order of the tabs and of their labels.
enum class QuantityGroup : std::uint8_t { WallLayers, Openings, Demolition };

// "Wandschichten", "Öffnungen", "Rückbau".
std::string_view quantity_group_label(QuantityGroup group);

// One derived quantity position: the geometric quantity in `unit` with every opening already taken out,
// and the openings the measurement rule looks at.
struct Quantity {
  std::string key{}, label{};
  std::vector<OpeningArea> openings{};
  std::string basis{};
  std::string unit{};  // "m³" for layer volumes, "Stk." for pieces
  std::size_t storey{};
  double quantity{};
  double thickness{};  // metres
  QuantityGroup group{QuantityGroup::WallLayers};
  std::uint32_t nr{};
};

// The rate stored under the quantity's key (exact bytes), else the default rate.
Rate rate_for_position(const Quantity& q, const Costs& costs);

// quantity + thickness × area of each opening up to the rate's threshold: small openings are measured over.
double billed_quantity(const Quantity& q, const Rate& rate);

// billed × unit price to whole cents (halves away from zero); none without a price or for a rate that fails
// its check.
std::optional<double> position_charge(const Quantity& q, const Rate& rate);

// The stored position of a quantity priced from the table, with the given area.
Position to_position_record(const Quantity& q, const Costs& costs, double area);

// The stored rate still equals the table's (or the default rate for a key the table lacks).
bool cost_rate_is_current(const Position& position, const Costs& costs);

// Rate, billed quantity and charge anew from the table; openings, when not per piece or at the slab edge.
void reprice_cost_position(Position& position, const Costs& costs, const std::vector<OpeningArea>& openings);

// At most 50,000 rates, keys of 1 to 500 bytes, every rate passing its check.
grundlage::Result<void> check_costs(const Costs& costs);

// Five decimals with a decimal comma: 12,50000.
std::string format_list_number(double value);

// "7 = 2,25000 m²" per opening.
std::vector<std::string> format_opening_entries(const std::vector<OpeningArea>& openings);

}  // namespace ortval::raeume::kosten
