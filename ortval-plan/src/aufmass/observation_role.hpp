#pragma once
// The role of a field-book observation: what a measurement is taken for.
#include <cstdint>

#include "Grundlage/json/json.hpp"

namespace ortval::aufmass {

// Codes 0 to 3 in this order.
enum class Role : std::uint8_t { scale, building, detail, fabrication };
constexpr auto json_enumeration(const Role*) {
  return grundlage::json::names<Role>("Role",
                                      {{Role::scale, "scale"},
                                       {Role::building, "building"},
                                       {Role::detail, "detail"},
                                       {Role::fabrication, "fabrication"}});
}

}  // namespace ortval::aufmass
