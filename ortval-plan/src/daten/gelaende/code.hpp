#pragma once
// The rule for terrain point codes, shared by the stored-site check and the terrain triangulation.
#include <string_view>

namespace ortval::gelaende {

// Letters and numerals of any script, "-", "." and "_"; 1 to 28 bytes.
bool is_point_code(std::string_view code);

}  // namespace ortval::gelaende
