#pragma once
// The placement of a profile contour ordered through the language model: a turn and a reference height.
#include "Grundlage/json/json.hpp"

namespace ortval::profil {

struct Placement {
  double radians{};  // turn of the rectangle
  double z{};        // reference height above the storey level, metres
  friend bool operator==(const Placement&, const Placement&) = default;
};
constexpr auto json_record(const Placement*) {
  namespace json = grundlage::json;
  return json::fields(
      "Placement", json::field("radians", &Placement::radians), json::field("z", &Placement::z));
}

}  // namespace ortval::profil
