#pragma once
// How the depths of two solutions of one series differ, track by track.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "Duzurazoruz/src/raumlage/solution.hpp"

namespace duzurazoruz::raumlage {

// new z / reference z − 1 for every index in [first, end) whose reference track has at least three views and
// a depth above 0.1, in index order. Indices beyond either list are not read.
inline std::vector<double> relative_deviations(const std::vector<Track>& fresh,
                                               const std::vector<Track>& reference, std::size_t first,
                                               std::size_t end) {
  std::vector<double> out;
  end = std::min({end, fresh.size(), reference.size()});
  for (std::size_t i = first; i < end; ++i) {
    const Track& r = reference[i];
    if (r.views.size() >= 3 && r.xyz[2] > 0.1) out.push_back(fresh[i].xyz[2] / r.xyz[2] - 1);
  }
  return out;
}

}  // namespace duzurazoruz::raumlage
