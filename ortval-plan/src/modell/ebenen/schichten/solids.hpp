#pragma once
// One wall as vertical prisms, one set per layer from the outside in: cut to the junction extents, split
// around its doors and windows, completed by window reveals and, on a layered wall standing on its storey's
// slab edge, by the slab edge construction below the finished floor.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "ortval-plan/src/modell/ebenen/schichten/junctions.hpp"

namespace ortval::schichten {

using gebaeude::Floor;
using gebaeude::Plate;

// corners: outer boundary at span start, outer at span end, inner at span end, inner at span start.
// Heights from the storey's finished floor (0).
struct LayerPiece {
  std::array<Pt, 4> corners{};
  double bottom{}, top{};
  LayerKind kind{};
  bool in_plan{};  // full-height spans between openings and reveal jambs
  bool reveal{};
  friend bool operator==(const LayerPiece&, const LayerPiece&) = default;
};

// Metres: the frame's centre plane as axis offset, half its depth, the joint, the sill projection and the
// lining depth.
struct WindowFit {
  double centre{}, half_depth{}, joint{}, projection{}, lining{};
  friend bool operator==(const WindowFit&, const WindowFit&) = default;
};

enum class SlabEdgeState : std::uint8_t { open, built, none };
enum class StoreyPosition : std::uint8_t { lowest, other, undetermined };

struct WallLayerSolids {
  std::vector<LayerPiece> pieces;  // layer 1 spans, layer 2 spans, …, reveals per window, slab edge
  std::vector<WallLayer> layers;   // the wall's layers, then the slab-edge layers
  std::map<std::uint32_t, WindowFit> window_fits;  // windows that received reveals
  bool perimeter{};
  bool is_explicit{};
  SlabEdgeState slab_edge{SlabEdgeState::none};
};

// The storey a wall list stands on: its Floor when known.
struct LayerStorey {
  const Floor* floor{};
  StoreyPosition position{StoreyPosition::undetermined};
};

struct SolidsContext {
  const std::vector<WallBuildUp>& walls;
  const std::vector<WallJunctions>& junctions;
  std::size_t wall{};                   // a valid index
  std::vector<const Item*> openings{};  // doors and windows hosted by the wall, in item-list order
  const projekt::Book& model;
  LayerStorey storey{};
};

WallLayerSolids wall_layer_solids(const SolidsContext& context);

// The slab edge fit: factors are tangents of half the turn to the neighbouring outline edge, how far the
// edge construction runs beyond (positive) the wall end per metre of depth.
struct SlabEdgeFit {
  SlabEdgeState state{SlabEdgeState::none};
  bool found{};
  double start_factor{}, end_factor{};
};

// The outline edge that carries the whole wall axis in the outline's positive traversal.
SlabEdgeFit find_slab_edge(const WallBuildUp& wall, const Plate& plate, StoreyPosition position);

// Vertex k of the positive traversal (stored order, or reversed from vertex 0), wrapping around.
Pt outline_vertex(bool positive, const Plate& plate, std::size_t index);

// Whether the outline's stored order is its positive traversal.
bool outline_positive(const Plate& plate);

// Volume of a piece: height × the quadrilateral's area from its diagonals.
double piece_volume(const LayerPiece& piece);

}  // namespace ortval::schichten
