#pragma once
// Small services the frame and the samples lean on: the labels of walls and their openings, and the
// lengthening of a segment beyond both ends.
#include <string>

#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::studio {

// "Wand 7" when the element is the wall itself, else "Fenster 12".
std::string element_label(std::uint32_t element, std::uint32_t wall);
// "W-3".
std::string wall_tag_label(std::int32_t number);

// The segment lengthened by 2 m beyond each end.
std::pair<gebaeude::Pt, gebaeude::Pt> extend_segment_both_ends(gebaeude::Pt a, gebaeude::Pt b);

}  // namespace ortval::studio
