#pragma once
// Two synthetic laser scans with known geometry for the examples and the built-in test runs: an apartment of
// two rooms with openings and a corner room with a leaning wall, an opening, a floor and clutter. Both are
// fully deterministic; every point carries a small jitter made from its running number by sines.
#include <vector>

#include "Duzurazoruz/src/wolke/cloud.hpp"

namespace duzurazoruz::optik {

std::vector<wolke::CloudPoint> make_apartment_scan();
std::vector<wolke::CloudPoint> make_corner_room_scan();

}  // namespace duzurazoruz::optik
