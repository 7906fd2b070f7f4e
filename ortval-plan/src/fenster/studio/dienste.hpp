#pragma once
// Small services the frame and the samples lean on: the check of the project's cost rate table, the labels
// of walls and their openings, and the lengthening of a segment beyond both ends.
#include <map>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/raeume/kosten/cost.hpp"

namespace ortval::studio {

inline constexpr std::size_t max_cost_positions = 50000;

// None when the table passes: at most 50,000 positions, keys of 1 to 500 bytes, every rate valid.
std::optional<std::string> check_cost_rates(const std::map<std::string, raeume::kosten::Rate>& rates);

// "Wand 7" when the element is the wall itself, else "Fenster 12".
std::string element_label(std::uint32_t element, std::uint32_t wall);
// "W-3".
std::string wall_tag_label(std::int32_t number);

// The segment lengthened by 2 m beyond each end.
std::pair<gebaeude::Pt, gebaeude::Pt> extend_segment_both_ends(gebaeude::Pt a, gebaeude::Pt b);

}  // namespace ortval::studio
