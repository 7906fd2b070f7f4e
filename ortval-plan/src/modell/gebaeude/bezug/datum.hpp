#pragma once
// The check of a house's height reference against its number of storeys: ground storey and offset, storey
// names, reference planes.
#include <cstddef>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"

namespace ortval::bezug {

// First failure: ground and offset, the names (at most 24 code points, typed-name rules), the plane count,
// unique storey names with EG kept for the ground storey, then each plane.
grundlage::Result<void> check_datum(const gebaeude::Datum& datum, std::size_t storeys);

// Lower case for name comparisons: ASCII and the Latin-1 capitals.
std::string fold_case(std::string_view text);

}  // namespace ortval::bezug
