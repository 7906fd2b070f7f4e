#pragma once
// The texts and measures of the section pictures: the two number formats, the vertical height dimension,
// the dimension chain below the section and the room labels of one storey band.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"
#include "ortval-plan/src/modell/schnittbild/bild.hpp"
#include "ortval-plan/src/modell/schnittbild/linie.hpp"

namespace ortval::schnittbild {

// Whole millimetres; two decimals where they suffice, else three: "2,50", "2,505".
std::string format_section_metres(double metres);
// "±0,000" within half a millimetre of zero, else signed with three decimals: "+2,750", "-0,150".
std::string format_section_level(double metres);

// Drawn only when y2 − y1 ≥ 0.1; its text only from 16 units.
void draw_height_dimension(Picture& picture, double x, double y1, double y2, double value, bool highlighted);

// Distances in metres along the line; the segment tier at y = 406 + offset, the overall tier from three
// distances on.
void draw_dimension_chain(Picture& picture, const SectionTransform& transform, std::vector<double> distances,
                          double offset);

// Room names by room number; a room without one is "R 03".
using RoomNames = std::map<std::uint64_t, std::string>;

void place_room_labels(Picture& picture, const kontrolle::SectionCut& cut, const RoomNames& names,
                       const SectionTransform& transform, bool highlighted, const std::vector<Range>& soft,
                       const std::vector<PlacedLabel>& placed, const std::vector<Range>& hard);

}  // namespace ortval::schnittbild
