#pragma once
// Small input pieces of the laser-scan dialog: a widget greyed out on a condition, metre and angle fields
// of a local scan origin, and the station's check button.
#include <array>
#include <functional>
#include <string>

namespace ortval::laserscan {

// Adds the widget; while `condition` is false it is drawn greyed and does not react.
bool add_enabled_if(bool condition, const std::function<bool()>& widget);
// A metre field clamped to ±100,000 km; true when the value changed. A NaN typed in lands on the range's end.
bool metre_value_field(const char* id, double& value);
// The metre field's shown value: "2,500", "0,1234567", at least three and at most seven decimals.
std::string metre_field_text(double value);
// "X", "Y", "Z" with metre fields for `at`, then "Winkel" with a degree field (−360 … 360).
void local_origin_fields(std::array<double, 3>& at, double& angle);
// "X", "Y", "Z" with tight metre fields for one point; true when any changed.
bool xyz_value_row(std::array<double, 3>& point);
// "Stand prüfen", 154 points wide; true when pressed while enabled.
bool station_check_button(bool enabled);

}  // namespace ortval::laserscan
