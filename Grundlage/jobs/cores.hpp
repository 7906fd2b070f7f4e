#pragma once
// How many cores this process may run on: the set it is bound to (a pinned build or benchmark gets only a
// few), not the cores of the machine. At least 1.
#include <cstddef>

namespace grundlage {

std::size_t usable_cores();

}  // namespace grundlage
