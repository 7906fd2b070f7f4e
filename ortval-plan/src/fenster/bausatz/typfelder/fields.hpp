#pragma once
// Number drag fields with a fixed range, step per pixel, decimals and unit suffix: dragged sideways or typed
// after a click, with a decimal comma. Each edits the caller's value in place.
#include <array>
#include <string>
#include <string_view>

namespace ortval::typfelder {

// Exactly `decimals` decimals with a decimal comma; magnitudes below half a unit of the last decimal are 0,
// so no negative zero is shown.
std::string survey_number_text(double value, int decimals);

// Unbounded, `step` per pixel. True when the value changed this frame.
bool drag_value_field(const char* id, double& value, int decimals, double step, std::string_view suffix);

// Three grid rows, a label in secondary colour and a field of five decimals in metres moving 0.001 per pixel.
void coordinate_rows(const std::array<std::string, 3>& labels, std::array<double*, 3> values);

// Up to two decimals without trailing zeros and " m³/h" for an air terminal, else " W" ("12,5 W", "40 W").
std::string flow_or_power_text(double value, bool air_terminal);

// 0 … 1,000,000, 0.5 per pixel, max(available width − 135, 90) px wide and 28 high; the hover text says how
// to change it.
void flow_or_power_field(double& value, bool air_terminal, float available_width);

// minimum … maximum, 0.5 per pixel, up to three decimals; the caller places it. True when changed. A width
// or height of 0 keeps the field's own size.
bool bounded_drag_value(const char* id, double& value, double minimum, double maximum, float width = 0,
                        float height = 0);

}  // namespace ortval::typfelder