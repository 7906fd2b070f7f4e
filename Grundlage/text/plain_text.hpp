#pragma once
// Limits on stored texts, counted in code points: one-line texts and multi-line blocks.
#include <cstddef>
#include <string_view>

namespace grundlage::text {

// Well-formed UTF-8 of at most `max_code_points` code points without control characters; may be empty.
bool is_plain_text(std::string_view text, std::size_t max_code_points);

// A plain text that is not empty or white space only.
bool is_line_text(std::string_view text, std::size_t max_code_points);

// Well-formed UTF-8 of at most `max_code_points` code points whose only control characters are tab, line
// feed and carriage return; may be empty.
bool is_block_text(std::string_view text, std::size_t max_code_points);

}  // namespace grundlage::text
