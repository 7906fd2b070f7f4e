#pragma once
// Reading a typed earthworks order ("Planum auf 235,4 m, X 2 %, Y -1 %", "Plane Gelände mit gleicher
// Erdmenge, X 2 Prozent, Y -1 Prozent") into the plane it asks for. Levelling cut and fill is the caller's
// step, with the balance computed on the terrain.
#include <array>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gelaende/target.hpp"

namespace ortval::gelaende {

struct OrderPlane {
  std::string task;  // the order trimmed of white space at both ends
  Grade plane;  // x and y of the starting plane, the ordered slopes, the ordered height or the starting one
  bool balance{};  // equal cut and fill asked for
  friend bool operator==(const OrderPlane&, const OrderPlane&) = default;
};

// Checks the starting plane and the order text, then reads its head and its two slope clauses.
grundlage::Result<OrderPlane> parse_earthworks_order(std::string_view order, const Grade& initial);

// A value field of the earthworks window: trimmed, decimal point or comma, no thousands separator.
grundlage::Result<double> parse_decimal_value(std::string_view value);
// The window's X, Y, Z, sx and sy texts, each read on its own.
std::array<grundlage::Result<double>, 5> parse_grade_fields(const std::array<std::string_view, 5>& fields);
// The order is one for the earthworks window: it is, or starts with and a blank, one of its order heads.
bool is_earthworks_order(std::string_view order);

}  // namespace ortval::gelaende
