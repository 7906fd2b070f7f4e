#pragma once
// Checks for names and texts a user types: what may stand in them and at their ends.
#include <cstddef>
#include <string>
#include <string_view>

namespace grundlage::text {

// U+0000 to U+001F and U+007F to U+009F.
bool is_control_character(char32_t cp);

// U+202A to U+202E and U+2066 to U+2069: embeddings, overrides and isolates that reorder what a reader sees.
bool is_bidi_formatting(char32_t cp);

// The bidirectional formatting characters above and the direction marks U+200E, U+200F and U+061C: every
// character that can make a name show other text than it holds.
bool is_bidi_control(char32_t cp);
// The text without those characters; every other byte stays as it was.
std::string without_bidi_controls(std::string_view text);

// Well-formed UTF-8 without control characters.
bool free_of_control_characters(std::string_view text);

// Empty or white space only; malformed UTF-8 is not blank.
bool is_blank(std::string_view text);

// A typed name (storey name, plane label, area title, …): well-formed UTF-8, not empty, at most
// `max_code_points` code points, no white space at either end, no control or bidirectional formatting
// characters.
bool is_typed_name(std::string_view text, std::size_t max_code_points);

}  // namespace grundlage::text
