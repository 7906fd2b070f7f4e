#pragma once
// Limits on stored texts, counted in code points: one-line texts and multi-line blocks.
#include <cstddef>
#include <string>
#include <string_view>

namespace grundlage::text {

// Well-formed UTF-8 of at most `max_code_points` code points without control characters; may be empty.
bool is_plain_text(std::string_view text, std::size_t max_code_points);

// A plain text that is not empty or white space only.
bool is_line_text(std::string_view text, std::size_t max_code_points);

// Well-formed UTF-8 of at most `max_code_points` code points whose only control characters are tab, line
// feed and carriage return; may be empty.
bool is_block_text(std::string_view text, std::size_t max_code_points);

// The text without white space at either end, each code point in its lower-case form; names compared this
// way clash when they differ only in case or surrounding blanks. Malformed bytes become U+FFFD.
std::string trimmed_lower(std::string_view text);

// Every code point in its full lower-case form (one code point may become several, as U+0130 does);
// malformed bytes become U+FFFD.
std::string full_lower(std::string_view text);

// Every code point in its full upper-case form (one code point may become several, as ß does); malformed
// bytes become U+FFFD.
std::string full_upper(std::string_view text);

// A letter or a numeral of any script.
bool is_alphanumeric(char32_t cp);

}  // namespace grundlage::text
