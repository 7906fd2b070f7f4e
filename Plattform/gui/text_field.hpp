#pragma once
// A one-line text field over a std::string of any length: the toolkit grows the string as it types.
#include <string>

namespace plattform::gui {

// True in the frame the text changed. An empty `hint` shows none. A `height` above 0 makes the field that
// high; the text keeps the frame padding from the field's top and left edges.
bool text_field(const char* id, std::string& text, const char* hint = "", int flags = 0, float height = 0);

}  // namespace plattform::gui
