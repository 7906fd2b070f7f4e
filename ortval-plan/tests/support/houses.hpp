#pragma once
// Small buildings for tests: a storey of four walls around a square, houses of n such storeys.
#include <cstddef>
#include <cstdint>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::fixtures {

gebaeude::Item wall(std::uint32_t id, gebaeude::Pt a, gebaeude::Pt b, double height = 2.5);
gebaeude::Item window(std::uint32_t id, gebaeude::Pt a, gebaeude::Pt b, std::uint32_t host);
gebaeude::Item door(std::uint32_t id, gebaeude::Pt a, gebaeude::Pt b, std::uint32_t host);

// Walls first_id … first_id + 3 around the square 0 … side, height 2.5.
gebaeude::Items four_walls(std::uint32_t first_id, double side = 10.0);

// n storeys of clear height 2.5 on valid 10 m plates, each storey k with four_walls(100k + 1); the active
// storey's walls stand in `working`.
struct HouseFixture {
  gebaeude::Model model;
  gebaeude::Items working;
};
HouseFixture house_of(std::size_t storeys, std::size_t active = 0);

// One storey whose wall 1 is 0.36 m thick with windows 10 (x 2 … 3.26) and 11 (x 5 … 6.26), and wall 2 with
// window 12: the windows of a junction series.
HouseFixture series_windows_house();

}  // namespace ortval::fixtures
