#pragma once
// The one reader of typed lengths: a number with an optional unit, in metres.
#include <string_view>

#include "Grundlage/messages/message.hpp"

namespace ortval::detail_ui {

// "900 mm", "90 cm", "0,9 m" and "0,9" all give 0.9; the unit may be written in any case and apart from
// the number; the magnitude must stay below 200,001 m. Negative values are the caller's business.
grundlage::Result<double> parse_length_input(std::string_view text);

}  // namespace ortval::detail_ui
