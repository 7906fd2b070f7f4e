#pragma once
// The small metre field of the editor's dialogs: dragged by 0.01 per point, or clicked and typed with a
// decimal comma or point; the value stays within its bounds and shows with a decimal comma.
#include <string>
#include <string_view>

namespace ortval::bauteilzeilen {

// Four decimals without trailing zeros, a decimal comma, then the unit: 2.5 → "2,5 m", 3.0 → "3 m".
std::string metre_field_text(double value, std::string_view unit);

// True in a frame that changed the value. Typed text that gives no number leaves the value as it was.
bool metre_field(const char* id, double& value, double min, double max, std::string_view unit);

}  // namespace ortval::bauteilzeilen