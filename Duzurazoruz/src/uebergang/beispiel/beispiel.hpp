#pragma once
// The built-in example network: four capture areas generated from known placements, one of them a photo
// series in relative units, whose check marks carry small built-in deviations.
#include <vector>

#include "Duzurazoruz/src/uebergang/areas.hpp"

namespace duzurazoruz::uebergang {

std::vector<Station> example_transitions();

}  // namespace duzurazoruz::uebergang
