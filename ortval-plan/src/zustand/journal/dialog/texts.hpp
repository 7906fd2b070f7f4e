#pragma once
// The one-line texts of changed drawing items: which end moved and by how much, which measures changed,
// and swing, host and kind changes. Pure text functions.
#include <optional>
#include <string>

#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::journal {

// Metres as millimetres with at most two decimals and a decimal comma; below 5e-6 m "0".
std::string format_mm(double metres);
// "x / y" in millimetres.
std::string format_point_mm(gebaeude::Pt p);
// "A  x / y    ·    B  x / y".
std::string describe_item(const gebaeude::Item& item);
std::string describe_item_change(const std::optional<gebaeude::Item>& before,
                                 const std::optional<gebaeude::Item>& after);

}  // namespace ortval::journal
