#pragma once
// The role of a field-book observation: what a measurement is taken for.
#include <cstdint>

#include "Grundlage/json/json.hpp"

namespace ortval::aufmass {

// Codes 0 to 3 in this order.
enum class ObservationRole : std::uint8_t { scale, building, detail, fabrication };
constexpr auto json_enumeration(const ObservationRole*) {
  return grundlage::json::names<ObservationRole>("ObservationRole",
                                                 {{ObservationRole::scale, "scale"},
                                                  {ObservationRole::building, "building"},
                                                  {ObservationRole::detail, "detail"},
                                                  {ObservationRole::fabrication, "fabrication"}});
}

}  // namespace ortval::aufmass
