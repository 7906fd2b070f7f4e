#pragma once
// Small buildings for tests: houses of n storeys of four walls around a square.
#include <cstddef>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::fixtures {

// n storeys of clear height 2.5 on valid 10 m plates, each storey k with four_walls(100k + 1); the active
// storey's walls stand in `working`.
struct HouseFixture {
  projekt::Book model;
  gebaeude::Items working;
};
HouseFixture house_of(std::size_t storeys, std::size_t active = 0);

// One storey whose wall 1 is 0.36 m thick with windows 10 (x 2 … 3.26) and 11 (x 5 … 6.26), and wall 2 with
// window 12: the windows of a junction series.
HouseFixture series_windows_house();

}  // namespace ortval::fixtures
