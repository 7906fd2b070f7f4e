#pragma once
// The in-memory project by name only (see model.hpp).
#include <vector>

#include "ortval-plan/src/daten/projekt/book_fwd.hpp"

namespace ortval::gebaeude {

using Items = std::vector<Item>;

}  // namespace ortval::gebaeude
