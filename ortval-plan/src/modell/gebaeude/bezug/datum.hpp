#pragma once
// The check of a house's height reference against its number of storeys: ground storey and offset, storey
// names, reference planes.
#include <cstddef>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "Grundlage/text/typed_name.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"

namespace ortval::bezug {

// A storey or plane label: not empty, no white space at either end, at most `max` code points, no control
// or bidirectional formatting characters.
inline bool is_plain_label(std::string_view text, std::size_t max) {
  return grundlage::text::is_typed_name(text, max);
}

// First failure: ground and offset, the names (at most 24 code points, typed-name rules), the plane count,
// unique storey names with EG kept for the ground storey, then each plane.
grundlage::Result<void> check_datum(const gebaeude::Datum& datum, std::size_t storeys);

// Lower case for name comparisons: every code point in its full Unicode lower-case form.
std::string fold_case(std::string_view text);

}  // namespace ortval::bezug
