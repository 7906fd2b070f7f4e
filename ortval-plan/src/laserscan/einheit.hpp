#pragma once
// The length unit of a point-cloud source's coordinates, shared by the source summary, the point-tile source
// and the scan binding of a survey station.
#include <cstdint>

#include "Grundlage/json/json.hpp"

namespace ortval::laserscan {

// Codes 0 to 3 in this order; spelt with a capital first letter.
enum class Unit : std::uint8_t { metre, centimetre, millimetre, foot };
constexpr auto json_enumeration(const Unit*) {
  return grundlage::json::names<Unit>("Unit",
                                      {{Unit::metre, "Metre"},
                                       {Unit::centimetre, "Centimetre"},
                                       {Unit::millimetre, "Millimetre"},
                                       {Unit::foot, "Foot"}});
}

}  // namespace ortval::laserscan
