#pragma once
// The grid rows that edit a wall type's build-up: one drag field per numbered measure, read from typed
// text with a decimal comma or point.
#include <optional>
#include <string_view>

#include "ortval-plan/src/daten/typen/aufbau/assembly.hpp"

namespace ortval::aufbauzeilen {

// The typed-number reader of Grundlage (grundlage::text::parse_decimal_text): a comma or a point, else none.
std::optional<double> parse_decimal_input(std::string_view text);

// A framed number field 76 × 25 points: dragging sideways changes the value by `speed` per point, a
// click without dragging opens typed input (Enter takes it, Escape drops it). The value stays within
// [lo, hi]. True when the value changed this frame.
bool decimal_drag_field(const char* id, float& value, float lo, float hi, float speed);

// One grid row of measure `index` (0 to 16): its label in muted text, then its drag field within the
// measure's drawing range. The caller has opened a two-column table.
bool show_parameter_row(int index, float& value);

// Measures 0 to 3 (outside, insulation, core, inside) and 5 to 7 (recess, gap, overlap).
bool show_layer_rows(typen::aufbau::Assembly& assembly);
bool show_window_position_rows(typen::aufbau::Assembly& assembly);

}  // namespace ortval::aufbauzeilen