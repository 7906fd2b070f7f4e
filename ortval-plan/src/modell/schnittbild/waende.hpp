#pragma once
// Painters of the walls of one storey band: the walls and openings the section line cuts, with their
// build-up layers and window details, and the wall faces and openings seen beyond the section plane.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"
#include "ortval-plan/src/modell/schnittbild/bild.hpp"
#include "ortval-plan/src/modell/schnittbild/linie.hpp"
#include "ortval-plan/src/modell/schnittbild/marken.hpp"

namespace ortval::schnittbild {

// A vertical strip of a cut wall: its left and right x and, at each, the position across the wall
// (millimetres from the outer face, the wall's right side seen from a to b: a storey drawn
// clockwise on the plan screen, y downwards, has it outside) where the line crosses it.
struct WallBand {
  double x0{}, x1{};
  double across0{}, across1{};
};

// The x range of the layer lo … hi (millimetres across the wall) within the band; none when it misses.
std::optional<std::pair<double, double>> band_layer_range(const WallBand& band, double lo, double hi);

// The strip between the heights top and bottom (picture y); layered: with insulation and plaster strips.
void draw_wall_band(Picture& picture, const WallBand& band, double top, double bottom,
                    const detail::Spec& spec, bool layered, bool selected);

using ItemsById = std::unordered_map<std::uint32_t, const gebaeude::Item*>;
using OpeningsByHost = std::unordered_map<std::uint32_t, std::vector<const gebaeude::Item*>>;

// Both maps over one storey's items; openings are grouped by their `host` as the cut groups them.
ItemsById index_items(const gebaeude::Items& items);
OpeningsByHost index_openings(const gebaeude::Items& items);

// The wall's stored build-up, else the standard one of its thickness.
detail::Spec wall_spec_of(const projekt::Book& model, const gebaeude::Item& wall);
// At least 0.165 m thick, its four layers adding up to its thickness within 0.05 mm.
bool wall_is_layered(const gebaeude::Item& wall, const detail::Spec& spec);

struct CutWallsResult {
  std::vector<DetailMarker> markers;
  std::optional<std::vector<double>> first_heights;  // metres above the floor, of the first piece
  std::optional<std::vector<double>> last_heights;
};

CutWallsResult draw_cut_walls(Picture& picture, const SectionTransform& transform,
                              const kontrolle::SectionCut& cut, const ItemsById& items,
                              const projekt::Book& model, std::optional<std::uint32_t> selected);

// Returns the x intervals of the openings it drew.
std::vector<Range> draw_view_beyond_cut(Picture& picture, const SectionTransform& transform,
                                        const kontrolle::SectionCut& cut, const gebaeude::Items& items,
                                        const ItemsById& walls, const OpeningsByHost& openings);

}  // namespace ortval::schnittbild
