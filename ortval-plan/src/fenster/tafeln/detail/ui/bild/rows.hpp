#pragma once
// The value rows of a construction detail's build-up: label, drag field within the value's drawing range,
// and the model value in the hover text; and the key and value line of the provenance list.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/detail/spec.hpp"

namespace ortval::detail {

// Teal when the working value differs from the model's, or either is not a number.
bool buildup_value_changed(float model, float working);

// "Modellwert 160 mm  ·  Ziehen oder klicken und tippen" ("5°" for the slope).
std::string buildup_value_hint(std::size_t index, float model);

// The indices cut into lines of at most two rows.
std::vector<std::vector<std::size_t>> buildup_row_lines(std::span<const std::size_t> indices);

// One row per index into the columns 0, 1, … of the current table row; edits change `working` only.
void buildup_value_rows(std::span<const std::size_t> indices, const detail::Spec& model,
                        detail::Spec& working);

// The key in "Semi" ink on the left, the value right-aligned in slate.
void key_value_row(std::string_view key, std::string_view value);

}  // namespace ortval::detail
