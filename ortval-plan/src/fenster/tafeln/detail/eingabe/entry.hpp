#pragma once
// The entry field of a detail parameter row: a typed value with its unit, checked against the parameter's
// drawing range and set into a copy of the working detail, which goes to the detail editor's change.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ortval-plan/src/daten/detail/spec.hpp"

namespace ortval::detail {

// The row's state, owned by the detail editor and lent to the field each frame.
struct DetailEntryRow {
  std::string text;
  bool focus_request{};
  std::size_t index{};  // 0 to 16
  float lower{}, upper{};
  bool changed{};
};

// "°" for the sill slope, else "mm".
std::string_view detail_unit(std::size_t index);

// Commas read as points, the whole text as one 32-bit float within [lower, upper]; else none.
std::optional<float> read_detail_entry(std::string_view text, float lower, float upper);

// Sets measure 0 to 16; any other index is a programming error.
void set_detail_parameter(detail::Spec& spec, std::size_t index, float value);

// Draws the field, its unit and "Setzen" for one frame; an accepted value (button or Enter) is set into a
// copy of `working`, handed to `apply` and raises the row's changed flag.
void detail_parameter_entry(DetailEntryRow& row, const detail::Spec& working,
                            const std::function<void(const detail::Spec&)>& apply);

}  // namespace ortval::detail