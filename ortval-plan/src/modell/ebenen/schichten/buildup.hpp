#pragma once
// The evaluated build-up of one wall and its layers from the outside in. Plan metres, x to the right and y
// downwards; u runs from a to b, n = (-u.y, u.x), and the outer face lies on the -n side of the axis. A
// boundary at depth d from the outer face and along-axis position s is a + s·u + (d - T/2)·n. The layer
// names are matched by schedules, the plan image and exports.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/detail/spec.hpp"
#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::schichten {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Pt;

// Coincident points and lengths.
inline constexpr double length_tolerance = 1e-7;

enum class LayerKind : std::uint8_t {
  outside_render,
  insulation,
  core,
  inside_plaster,
  unlayered,
  slab_edge,
  edge_render,
  edge_insulation
};

enum class Layering : std::uint8_t { mineral_wool, wood_fibre, unlayered };

struct WallLayer {
  std::string_view name;
  LayerKind kind{};
  double thickness{};  // metres
  friend bool operator==(const WallLayer&, const WallLayer&) = default;
};

struct WallBuildUp {
  detail::Spec spec;  // read only while layered; the catalogue copy is dropped for an unlayered wall
  Layering layering{Layering::unlayered};
  const Item* item{};  // not owned: the item list outlives the build-up
  Pt u, n;
  double length{};
  bool is_explicit{};  // the build-up comes from the document's walls map and the wall is layered
  bool layered() const { return layering != Layering::unlayered; }
};

// None for an item that is not a wall or has no length, thickness or height (above 1e-7). The build-up is
// the document's own for the wall, else the standard one for its thickness; one that does not add up to
// the thickness within 0.05 mm or fails the detail check leaves the wall unlayered.
std::optional<WallBuildUp> evaluate_wall_build_up(const Item& item, const projekt::Book& model);

// Outermost first: one "Ungeschichtet" layer for an unlayered wall, else render, insulation, core and
// plaster.
std::vector<WallLayer> wall_layers(const WallBuildUp& wall);

// Depth of each layer boundary from the outer face: 0, the running sums, and the wall thickness last.
std::vector<double> boundary_depths(const WallBuildUp& wall, const std::vector<WallLayer>& layers);

// The build-ups of the walls of an item list in list order, degenerate walls left out.
std::vector<WallBuildUp> wall_build_ups(const Items& items, const projekt::Book& model);

// a + s·u + (d - T/2)·n.
Pt point_at(const WallBuildUp& wall, double s, double d);

}  // namespace ortval::schichten
