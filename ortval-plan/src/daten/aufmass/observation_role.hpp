#pragma once
// The role of a field-book observation: what a measurement is taken for.
#include <cstdint>
#include <string_view>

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

// One object member `name` with the role as its lower-case name ("scale", "building", "detail",
// "fabrication"), after a comma unless it is the first member; the same text the record writers give it.
inline void write_role_field(grundlage::json::Writer& w, std::string_view name, ObservationRole role,
                             bool first) {
  w.escaped_key(name, first);
  grundlage::json::write_value(w, role);
}

}  // namespace ortval::aufmass
