#pragma once
// The courtyard example terrain as text, shared by the terrain and earthworks tests.
#include <string>

#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"

namespace fixtures {

inline std::string hofwiese_text() {
  return ortval::gelaende::courtyard_terrain_text();
}

}  // namespace fixtures
