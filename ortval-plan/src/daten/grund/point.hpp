#pragma once
// The plane point and the two-point line of the project document; coordinates in metres, x to the right,
// y downwards in the plan.
#include "Grundlage/json/json.hpp"

namespace ortval::gebaeude {

struct Pt {
  double x{}, y{};
  friend bool operator==(const Pt&, const Pt&) = default;
};
constexpr auto json_record(const Pt*) {
  namespace json = grundlage::json;
  return json::fields("Pt", json::field("x", &Pt::x), json::field("y", &Pt::y));
}

// A straight line through two points (the saved section line, door and window axes).
struct Axis {
  Pt a, b;
  friend bool operator==(const Axis&, const Axis&) = default;
};
constexpr auto json_record(const Axis*) {
  namespace json = grundlage::json;
  return json::fields("Axis", json::field("a", &Axis::a), json::field("b", &Axis::b));
}

}  // namespace ortval::gebaeude
