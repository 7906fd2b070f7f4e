#pragma once
// Items for tests: walls, windows and doors, and a storey of four walls around a square.
#include <cstdint>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::fixtures {

gebaeude::Item wall(std::uint32_t id, gebaeude::Pt a, gebaeude::Pt b, double height = 2.5);
gebaeude::Item window(std::uint32_t id, gebaeude::Pt a, gebaeude::Pt b, std::uint32_t host);
gebaeude::Item door(std::uint32_t id, gebaeude::Pt a, gebaeude::Pt b, std::uint32_t host);

// Walls first_id … first_id + 3 around the square 0 … side, height 2.5.
gebaeude::Items four_walls(std::uint32_t first_id, double side = 10.0);

}  // namespace ortval::fixtures
