#pragma once
// An optional amount with its tick box: the amount exists only while the box is ticked. The as-built
// dialogs and the network dialog share it for values that may still be unknown.
#include <optional>
#include <string>

namespace ortval::menge {

// Ticking sets the amount to 0, unticking empties it.
void set_optional_amount(std::optional<double>& amount, bool ticked);

// A tick box with the label and, while ticked, an amount editor 0 … 1,000,000,000 (0.5 per pixel of
// drag) with a blank and the unit as suffix. Returns whether the amount changed this frame.
bool show_optional_amount(std::optional<double>& amount, const char* label, const std::string& unit);

}  // namespace ortval::menge