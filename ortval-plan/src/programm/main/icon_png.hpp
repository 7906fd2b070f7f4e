#pragma once
// The program's embedded window icon as PNG bytes.
#include <cstddef>
#include <cstdint>

namespace ortval::main {

extern const std::uint8_t icon_png[];
extern const std::size_t icon_png_size;

}  // namespace ortval::main
