#pragma once
// The stretches of a straight plan line that lie inside a closed outline: the one clipping that the section
// pictures and the body sections share. Pure.
#include <vector>

#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::kontrolle {

// Metres along the line from its start.
struct Interval {
  double from{}, to{};
  friend bool operator==(const Interval&, const Interval&) = default;
};

// Sorted, disjoint, each longer than 1e-8 m and within the line; crossings within 1e-8 m of the line snap
// onto it and edges along the line count as inside. Empty for an outline that fails the outline check or a
// line without a finite length.
std::vector<Interval> clip_line_to_outline(const std::vector<gebaeude::Pt>& outline, gebaeude::Pt start,
                                           gebaeude::Pt end);

}  // namespace ortval::kontrolle
