#pragma once
// Transform orders in free text: the action, the numbers with their units, the role, copy and end words,
// and the assignment of the numbered measures to the eight form fields, directly or from given positions.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/umformen/vorgang.hpp"

namespace ortval::umformen {

// Slots winkel, x, y, x2, y2, dx, dy, abstand.
inline constexpr std::array<const char*, form_fields> field_names = {
    "winkel", "x", "y", "x2", "y2", "dx", "dy", "abstand"};
using Positions = std::array<std::uint8_t, form_fields>;  // 1-based measure numbers, 0 for none

struct OrderMeasure {
  double value{};  // metres or radians
  bool is_angle{};
  std::string label;  // «4,25 m», «30 °»
  friend bool operator==(const OrderMeasure&, const OrderMeasure&) = default;
};

struct OrderMeasures {
  std::vector<std::optional<std::uint8_t>> roles;  // the slot a role word named, per measure
  std::vector<OrderMeasure> measures;
  bool copy{}, end_a{}, shorten{};
  OperationKind kind{};
  friend bool operator==(const OrderMeasures&, const OrderMeasures&) = default;
};

struct TransformOrder {
  TransformOperation operation;
  std::string text;
  std::vector<std::string> measures;  // labels in text order
  std::optional<std::string> model;
  Positions positions{};
  friend bool operator==(const TransformOrder&, const TransformOrder&) = default;
};

// The slots an operation of the kind needs, in slot order.
std::vector<std::uint8_t> needed_slots(OperationKind kind);
std::optional<OperationKind> classify_order_verb(std::string_view word);
grundlage::Result<OrderMeasures> extract_order_measures(std::string_view text);
grundlage::Result<TransformOrder> direct_transform_order(const std::string& text);
grundlage::Result<TransformOrder> build_transform_order(const OrderMeasures& measures,
                                                        const std::string& text,
                                                        std::optional<std::string> model,
                                                        const Positions& positions);

}  // namespace ortval::umformen
