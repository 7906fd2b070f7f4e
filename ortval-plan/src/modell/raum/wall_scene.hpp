#pragma once
// One wall with its layer blocks and the frames, sills, leaves, handles, glazing bars and panes of the doors
// and windows it hosts, appended to a scene. Heights are relative to the storey floor.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/modell/raum/scene.hpp"

namespace ortval::raum {

struct LayerPiece {
  std::array<std::array<double, 2>, 4> corners{};  // plan, absolute metres
  double bottom{}, top{};
  std::uint8_t kind{};
};

// Metres: plane offset, half depth, inset, sill projection, sill inset.
using OpeningDetail = std::array<double, 5>;

struct WallLayerBuildUp {
  std::vector<LayerPiece> pieces;
  bool alternate{};
  std::map<std::uint32_t, OpeningDetail> details;  // by opening id
};

struct Marking {
  bool on{};
  std::int64_t name{};
  bool marks(std::uint32_t id) const { return on && name == std::int64_t(id); }
};

void add_wall_to_scene(SceneSource& scene, const gebaeude::Item& wall,
                       const std::vector<const gebaeude::Item*>& openings, double origin_x, double origin_y,
                       Marking marking, const WallLayerBuildUp& build_up);

// Equal keys promise equal geometry up to 0.1 mm.
std::uint64_t opening_shape_key(const gebaeude::Item& opening, double half_thickness,
                                const std::optional<OpeningDetail>& detail);

// Appends a block in a local frame unless a range is not longer than 0.0001; plain exactly for plaster.
void add_frame_block(SceneSource& scene, Vec3 origin, std::array<float, 2> along, std::array<float, 2> across,
                     std::array<float, 2> u_range, std::array<float, 2> n_range, std::array<float, 2> z_range,
                     Rgb colour);

}  // namespace ortval::raum
