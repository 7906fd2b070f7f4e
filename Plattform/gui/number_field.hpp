#pragma once
// A number field that takes a decimal comma: the toolkit's own typed input keeps only the characters of
// a C number and would read "2,5" as 25.
#include <optional>
#include <string_view>

namespace plattform::gui {

// A framed field of width × height points that shows `shown`, centred. Dragging sideways changes the
// value by `speed` per point; a click without dragging, or tabbing into the field, opens typed input
// starting from the value with `typed_decimals` decimals at most and a decimal comma. Enter or Tab takes
// the text (comma or point), Escape or a click elsewhere drops it; an unreadable or unchanged text changes
// nothing. The value stays within [lo, hi]. True when the value changed this frame. With
// `apply_while_typing` every edit that reads as a number is taken at once, so leaving the field by a click
// elsewhere keeps what was typed. `parse` reads the typed text (none: grundlage::text::parse_decimal_text).
using NumberParser = std::optional<double> (*)(std::string_view);
bool decimal_drag_field(const char* id, double& value, double lo, double hi, double speed,
                        std::string_view shown, float width, float height, bool apply_while_typing = false,
                        int typed_decimals = 3, NumberParser parse = nullptr);

// decimal_drag_field in the place of the toolkit's drag field, whose printf format shows a decimal point:
// as wide as the host's item width and a frame high, showing `prefix`, the value with `places` decimals
// and a decimal comma, then `suffix`; typed input takes as many decimals.
bool comma_drag_field(const char* id, double& value, double lo, double hi, double speed, int places,
                      std::string_view prefix = {}, std::string_view suffix = {});

}  // namespace plattform::gui
