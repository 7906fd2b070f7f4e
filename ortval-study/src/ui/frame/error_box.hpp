#pragma once
// The message box of a failed start: the failure's text under an alert sign, closed by "OK", Enter or
// Escape. Drawn over the whole display of its own small window.
#include <string_view>

namespace studie::ui {

inline constexpr const char* error_box_title = "ORTVAL.kelvora";

// One frame of the box; true when the user closed it.
bool show_error_box_body(std::string_view text);

}  // namespace studie::ui
