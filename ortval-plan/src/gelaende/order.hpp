#pragma once
// Reading a typed earthworks order ("Planum auf 235,4 m, X 2 %, Y -1 %", "Plane Gelände mit gleicher
// Erdmenge, X 2 Prozent, Y -1 Prozent") into the plane it asks for. Levelling cut and fill is the caller's
// step, with the balance computed on the terrain.
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/gelaende/target.hpp"

namespace ortval::gelaende {

struct OrderPlane {
  std::string task;  // the order trimmed of white space at both ends
  Grade plane;  // x and y of the starting plane, the ordered slopes, the ordered height or the starting one
  bool balance{};  // equal cut and fill asked for
  friend bool operator==(const OrderPlane&, const OrderPlane&) = default;
};

// Checks the starting plane and the order text, then reads its head and its two slope clauses.
grundlage::Result<OrderPlane> parse_earthworks_order(std::string_view order, const Grade& initial);

}  // namespace ortval::gelaende
