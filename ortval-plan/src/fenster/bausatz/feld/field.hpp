#pragma once
// The object inspector's number field: a muted label above a drag field in metres or degrees, drawn into
// the current GUI window.
#include <functional>
#include <string>

#include "Plattform/gui/number_field.hpp"

namespace ortval::feld {

// Metres with three decimals (rounded to whole millimetres first, halves away from zero: 1.2345 reads
// 1,235) and a decimal comma, one trailing "0" dropped: 2.6 reads "2,60"; below 0.0005 in magnitude "0,00".
// The inspector's lengths and number fields show their metres so.
std::string format_length_text(double metres);

// The field's text: the metre value with " m", or degrees with one decimal and "°".
std::string number_field_text(double value, bool degrees);

// One inspector row: the caption in the inspector's 12-point muted style, 3 points above what the drawer
// lays out in one row beneath it.
void inspector_row(const std::string& caption, const std::function<void()>& draw_row);

// Label (12 points) 3 points above a field 29 points high; 0.01 per pixel (0.5 for degrees), the value
// kept within min … max, typed values included. True when the value changed. `parse` reads typed text
// (none: the platform field's decimal reader).
bool inspector_number_field(const char* label, double& value, double min, double max, bool degrees = false,
                            plattform::gui::NumberParser parse = nullptr);

}  // namespace ortval::feld