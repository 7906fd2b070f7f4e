#pragma once
// Three-dimensional cell fields (a heat-bridge field, a frame of a hygrothermal run) as a box seen obliquely
// from above, coloured cell by cell and cut horizontally above the selected layer; dragging turns it about
// the vertical axis, a double click turns it back. The page owns the view state; the view keeps none.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "imgui.h"
#include "ortval-study/src/records/study.hpp"

namespace studie::ui {

inline constexpr double default_volume_yaw = 0.58;

// Node coordinates along X, Y and Z (m) and one optional value per cell, index i + nx·(j + ny·k).
struct VolumeGrid {
  std::array<std::vector<double>, 3> nodes;
  std::vector<std::optional<double>> values;
  std::size_t cells(int axis) const { return nodes[axis].size() > 1 ? nodes[axis].size() - 1 : 0; }
};

// Quantity 0 the temperature, 1 the conductivity, any other the heat flux density along X.
VolumeGrid field_volume_grid(const records::Field3& field, const records::Fabric& fabric, int quantity);
// Quantity 0 the temperature, 1 the relative humidity, 2 the water content; void cells have no value, and
// so has every cell for any other quantity.
VolumeGrid hygro_volume_grid(std::array<std::vector<double>, 3> nodes, const records::Frame& frame,
                             int quantity);

// The angle after a horizontal pointer movement: 0.01 rad per point, within [0, 2π).
double orbit_yaw(double yaw, float dx);

// One face of the box as drawn: its projected corners, its cell, and whether a click can pick it.
struct VolumeFace {
  std::array<ImVec2, 4> quad;
  std::size_t cell{};
  float opacity{};
  bool pickable{};
};
// The faces in drawing order for layers 0 … layer into the card rect: the Y side towards the viewer, the X
// side towards the viewer, the cut's top faces. Empty for a grid without cells or extent.
std::vector<VolumeFace> volume_faces(ImVec2 min, ImVec2 max, const VolumeGrid& grid, std::size_t layer,
                                     double yaw);

// "X 1 · Y 1 · Z 1   20,5 °C": cells counted from 1.
std::string volume_hover_text(std::size_t i, std::size_t j, std::size_t k, std::optional<double> value,
                              int decimals, std::string_view unit);

// What the pointer rests on: the cell within the layer and its value.
struct VolumeHover {
  std::size_t cell{};
  std::optional<double> value;
};

// What one frame's faces share: the painter, the colour range, the first cell of the cut layer, and the
// pointer's hover and click, which a pickable face under the pointer takes.
struct VolumeFaceContext {
  ImDrawList* painter{};
  const VolumeGrid& grid;
  double low{}, spread{};
  std::size_t layer_start{};
  std::uint64_t cell{};  // the selected cell within the layer, changed by a click
  std::optional<VolumeHover>& hover;
  bool area_hovered{}, released{};
  ImVec2 pointer;
};
// Fills one face in the ramp colour of its value (or the void colour) at its opacity, outlines it, and for a
// pickable face under the pointer sets the hover and, on a click, the selected cell.
void paint_volume_face(const VolumeFace& face, VolumeFaceContext& context);

// Draws the view card. `layer` and `cell` are clamped and written back; a click on a top face selects its
// cell; `hover` is filled while the pointer rests on one.
void paint_volume(ImVec2 min, ImVec2 max, const VolumeGrid& grid, std::uint64_t& layer, std::uint64_t& cell,
                  std::optional<VolumeHover>& hover, double& yaw, std::string_view title,
                  std::string_view unit, int decimals);

void paint_field_volume(ImVec2 min, ImVec2 max, const records::Field3& field, const records::Fabric& fabric,
                        std::uint64_t& layer, std::uint64_t& cell, std::optional<VolumeHover>& hover,
                        double& yaw, std::string_view title, std::string_view unit, int decimals,
                        int quantity);
void paint_hygro_volume(ImVec2 min, ImVec2 max, std::array<std::vector<double>, 3> nodes,
                        const records::Frame& frame, std::uint64_t& layer, std::uint64_t& cell,
                        std::optional<VolumeHover>& hover, double& yaw, std::string_view title,
                        std::string_view unit, int decimals, int quantity);

}  // namespace studie::ui
