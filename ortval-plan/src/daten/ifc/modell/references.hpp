#pragma once
// The references the geometry evaluation follows from one item to the next, checked before it runs: it
// walks them recursively and trusts their classes, so a cycle, a chain deeper than its stack or a reference
// to a record of the wrong class would end the reading.
#include <string_view>

#include "Grundlage/messages/message.hpp"

namespace ortval::ifc {

// Nesting beyond this many steps is refused.
inline constexpr int max_geometry_nesting = 256;

// Boolean operands, CSG trees, mapped items and their representation maps, composite-curve segments,
// trimmed, offset and profile curves, polyline points and transformation operators. The first fault in
// file order is the message.
grundlage::Result<void> check_geometry_references(std::string_view bytes);

}  // namespace ortval::ifc
