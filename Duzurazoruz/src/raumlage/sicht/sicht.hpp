#pragma once
// Visibility of the tracks of a solved series: conflicts with points seen clearly in front, hidden views,
// depth jumps and weak geometry, judged on per-camera grids of 25-pixel cells.
#include <cstdint>
#include <vector>

#include "Duzurazoruz/src/raumlage/solution.hpp"

namespace duzurazoruz::raumlage {

struct TrackVisibility {
  std::vector<std::uint64_t> depth_jumps;  // cameras, ascending
  std::vector<std::uint64_t> hidden_in;
  std::vector<std::uint64_t> conflicts;
  bool two_views{};
  bool small_base{};
  friend bool operator==(const TrackVisibility&, const TrackVisibility&) = default;
};

// One entry per track, in track order.
std::vector<TrackVisibility> evaluate_visibility(const Solution& solution);

}  // namespace duzurazoruz::raumlage
