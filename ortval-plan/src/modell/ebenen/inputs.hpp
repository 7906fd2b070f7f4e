#pragma once
// The storey stack: the storey panel's working copy of the storey settings, the one operation that turns
// it into a changed and validated model with the lines that say what the change alters, the slab opening
// of a stair, a new building from a floor plan, and the reference planes' heights and labels.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/treppe/figures.hpp"

namespace ortval::ebenen {

using gebaeude::House;
using gebaeude::Items;
using gebaeude::Plane;
using gebaeude::Pt;

struct StoreyInputs {
  gebaeude::Datum datum;
  std::vector<Pt> outline;  // of the active storey's plate
  std::vector<Pt> roof_outline;
  double clear{};  // of the active storey
  double slab{};   // of the active storey's plate
  double roof_slab{};
};
// Every field exactly equal; planes by planes_equal.
bool operator==(const StoreyInputs& a, const StoreyInputs& b);

StoreyInputs inputs_from_house(const House& house);
bool planes_equal(const std::vector<Plane>& a, const std::vector<Plane>& b);

struct StoreyChange {
  projekt::Book model;
  Items items;
  std::vector<std::string> lines;  // the consequence lines
  std::size_t adjusted_walls{};
};

// Pure: copies of the inputs are changed, checked and compared with the house as it was.
grundlage::Result<StoreyChange> apply_storey_inputs(const Items& working, const projekt::Book& model,
                                                    const StoreyInputs& inputs);

// The box of the first stair that arrives at storey n; 0 for storey 0 and storeys no stair reaches.
using treppe::stair_opening_area;

// One storey on the slab outline of the floor plan's walls, clear height of the highest wall; the items
// stay the editor's working list.
grundlage::Result<House> build_house_from_items(const Items& items);

// The section line through the walls: across their end points' box at half its height, 1 m beyond each
// side; without walls across the box 0 … 12 × 0 … 8.
gebaeude::Axis section_line_through_walls(const Items& items);

// "2,750 m".
std::string format_clear_height(double metres);

// Anchor storey elevation + offset, or the offset for project zero.
double plane_model_height(const House& house, const Plane& plane);
// "Bezug n" for the smallest n ≥ 1 that no plane carries exactly.
std::string next_plane_label(const std::vector<Plane>& planes);

}  // namespace ortval::ebenen
