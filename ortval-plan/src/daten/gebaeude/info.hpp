#pragma once
// The short German description of one drawing item beside the output panels: where it lies, its measures,
// and for doors and windows their wall and sill or threshold.
#include <string>

#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::gebaeude {

// Three decimals with a decimal comma, magnitudes below 0.0005 as 0, one trailing zero dropped ("1,25",
// "2,40", "0,00", "1,234").
std::string format_short_metres(double v);
// "x / y" by format_short_metres.
std::string format_point_text(double x, double y);

std::string item_info_text(const Item& item);

}  // namespace ortval::gebaeude
