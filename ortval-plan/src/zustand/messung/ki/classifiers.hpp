#pragma once
// Which feature a free-text order names, decided by its German and Italian words alone, without the plan.
// The order entry asks these in a fixed order; the first that answers true takes the order.
#include <string>
#include <string_view>
#include <vector>

namespace ortval::kontrolle {

// The maximal runs of letters (any alphabetic character) of the lower-cased text.
std::vector<std::string> letter_words(std::string_view text);

// A measure word (width, position, sill, head, height; not in strict mode) and an opening word.
bool is_opening_measure_order(std::string_view text);
// A transform verb and no word of a view target ("kamera", "grundriss", …).
bool is_transform_order(std::string_view text);
// "planum", "plane gelände", … alone or followed by a blank.
bool is_grading_order(std::string_view text);
// The first word names a body motion ("extrusion", "drehung", "profilführung", …).
bool is_profile_body_order(std::string_view text);
// An extension ("anbau", "ampliamento") or a rectangle ("rechteck ", "rettangolo ") placed with " ab x "
// or " da x ".
bool is_profile_sketch_order(std::string_view text);
// At most 8000 bytes and an order to move several openings; longer texts are not read at all.
bool is_opening_move_order_checked(std::string_view text);

}  // namespace ortval::kontrolle
