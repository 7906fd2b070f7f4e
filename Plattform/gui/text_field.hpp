#pragma once
// A one-line text field over a std::string of any length: the toolkit grows the string as it types.
#include <cstddef>
#include <string>

struct ImGuiInputTextCallbackData;

namespace plattform::gui {

// True in the frame the text changed. An empty `hint` shows none. A `height` above 0 makes the field that
// high; the text keeps the frame padding from the field's top and left edges. A `max_chars` above 0 keeps
// the text to that many characters (code points, not bytes).
bool text_field(const char* id, std::string& text, const char* hint = "", int flags = 0, float height = 0,
                std::size_t max_chars = 0);

// For an edit callback: drops what typing or a paste added beyond `limit` characters, taken to be the
// characters just before the cursor.
void keep_code_points(ImGuiInputTextCallbackData* data, std::size_t limit);

}  // namespace plattform::gui
