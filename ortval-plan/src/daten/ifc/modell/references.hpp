#pragma once
// The references the geometry evaluation follows from one item to the next, checked before it runs: it
// walks them recursively and trusts their classes, so a cycle, a chain deeper than its stack or a reference
// to a record of the wrong class would end the reading.
#include <cstdint>
#include <string_view>

#include "Grundlage/messages/message.hpp"

namespace ortval::ifc {

// Nesting beyond this many steps is refused.
inline constexpr int max_geometry_nesting = 256;
// The evaluation runs a Boolean operation again for every use of its result: a file whose shapes take more
// than this many in all is refused as too costly ("Die Datei ist zu aufwendig für die 3D-Ansicht.").
inline constexpr std::uint64_t max_boolean_operations = 20000;

// Boolean operands, CSG trees, mapped items and their representation maps, composite-curve segments,
// trimmed, offset and profile curves, polyline points and transformation operators. The first fault in
// file order is the message.
grundlage::Result<void> check_geometry_references(std::string_view bytes);

}  // namespace ortval::ifc
