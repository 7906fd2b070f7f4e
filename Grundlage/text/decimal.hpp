#pragma once
// Numbers as the programs show them: a fixed count of decimals and a decimal comma; and typed numbers
// read back with a comma or a point.
#include <optional>
#include <string>
#include <string_view>

namespace grundlage::text {

enum class Zeros : unsigned char { keep, trim };

// v with `places` decimals (printf rounding), the point shown as a comma; with Zeros::trim trailing
// zeros and a bare comma go. A value that rounds to zero shows no minus ("0,000", "0"). plus_sign writes
// "+" before positive values and such a zero. This is the one formatter of every number the programs
// show: their interface languages, German and Italian, both write a decimal comma.
std::string decimal_comma(double v, int places, Zeros zeros = Zeros::keep, bool plus_sign = false);

// v in its shortest fixed form that reads back as the same value, through decimal_comma: "12,5", "240",
// "0,1" for the float 0.1f (whose double is 0.10000000149…). Never an exponent.
std::string shortest_comma(double v);
std::string shortest_comma(float v);

// The units of measures the programs show, each with the decimals a user reads it in: lengths in metres
// and volumes with three, areas with two, millimetres none, angles in degrees one.
enum class Unit : unsigned char { mm, m, m2, m3, deg };

int unit_places(Unit unit);
std::string_view unit_sign(Unit unit);  // "mm", "m", "m²", "m³", "°"

// v with its unit's decimals through decimal_comma; measure_text adds the unit ("1,250 m", "28,0°", with
// Zeros::trim "1,25 m").
std::string measure_number(double v, Unit unit, Zeros zeros = Zeros::keep);
std::string measure_text(double v, Unit unit, Zeros zeros = Zeros::keep);

// Trimmed of white space, every comma read as a point, then the whole text as one decimal number:
// a sign, digits with at most one point, an optional exponent. Words for infinity or not-a-number and
// numbers too large for a double give none; numbers too small give zero.
std::optional<double> parse_decimal_text(std::string_view text);

}  // namespace grundlage::text
