#pragma once
// Grid results as colour maps of cells: the six-colour scale, the map with its selected cell, read-out,
// tooltip, value labels and legend, and sections through a 3D heat-bridge field along a coordinate plane.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imgui.h"
#include "ortval-study/src/records/study.hpp"

namespace studie::ui {

// t clamped to [0, 1] on the scale from deep blue to brick red; opaque.
ImU32 field_map_colour(double t);

// The linear cell index of in-plane cell m of slice `slice` in a grid of nx × ny × nz cells. Plane 0 is XY
// (slices along z), 1 XZ (slices along y), 2 YZ (slices along x); any other plane counts as 0.
std::size_t section_cell_index(std::size_t nx, std::size_t ny, std::size_t nz, int plane, std::size_t slice,
                               std::size_t m);

// Node coordinates of the two in-plane axes, for cells of their true proportions.
struct MapGeometry {
  std::vector<double> x, y;
  bool isolines{};  // iso-lines over the cells, boxes behind the value labels
};

// Isotherms over a 2D field of values at cell centres, cells row by row with row 0 at the bottom, between
// the node lists x and y, in screen points of the plot area. Six levels min + m (max − min) / 7, m = 1 … 6,
// by marching squares over the cell centres: each edge of a square whose two ends have values and straddle
// the level gives a crossing, and the crossings are joined in pairs in edge order. Nothing for fewer than two
// nodes along an axis, an empty plot or a range below 1e-8.
struct IsoSegment {
  ImVec2 a, b;
  int level{};  // m
};
std::vector<IsoSegment> isotherm_segments(ImVec2 plot_min, ImVec2 plot_max,
                                          const std::vector<std::optional<double>>& cells,
                                          const std::vector<double>& x, const std::vector<double>& y);
// The segments over the plot area of the card rect (inset 21 left and right, 52 at the top, 48 at the
// bottom, as the field map's), drawn twice: 1.9 points black at 80/255, then 1 point white.
void draw_isotherms(ImDrawList* painter, ImVec2 min, ImVec2 max,
                    const std::vector<std::optional<double>>& cells, const std::vector<double>& x,
                    const std::vector<double>& y);
// The centre of cell (i, j) in the plot rect, the Y axis pointing up.
ImVec2 cell_centre_on_screen(ImVec2 plot_min, ImVec2 plot_max, const std::vector<double>& x,
                             const std::vector<double>& y, std::size_t i, std::size_t j);

// Draws the map into the rect; a click or drag over a cell selects it. Cells run row by row, row 0 at the
// bottom.
void show_field_map(ImVec2 min, ImVec2 max, const std::vector<std::optional<double>>& cells,
                    std::size_t columns, std::size_t rows, std::uint64_t& selected, bool italian,
                    std::string_view title, std::string_view unit, int decimals, const char* id,
                    const MapGeometry* geometry = nullptr);

// What a heat-bridge section shows of its field.
enum class BridgeQuantity : std::uint8_t { temperature, conductivity, heat_flux };

struct FieldSlice {
  std::vector<std::optional<double>> cells;
  std::size_t columns{}, rows{}, slices{};
  MapGeometry geometry;
  char axis{};  // the slicing axis: 'X', 'Y' or 'Z'
};

// The slice of a grid given by its node coordinates along x, y and z, the cell of linear index j holding
// value(j); a slice or in-plane cell beyond the grid is moved to the middle and written back. Without a
// value source only the slice's shape is given.
FieldSlice grid_field_slice(const std::array<std::vector<double>, 3>& nodes,
                            const std::function<std::optional<double>(std::size_t)>& value, int plane,
                            std::uint64_t& slice, std::uint64_t& selected);

// The slice of the field; a slice or in-plane cell beyond the grid is moved to the middle and written back.
FieldSlice bridge_field_slice(const records::Field3& field, const records::Fabric& fabric,
                              BridgeQuantity quantity, int plane, std::uint64_t& slice,
                              std::uint64_t& selected);

// A slice as a map titled "<title> · <axis> <slice> / <slices>", under the id "section".
void show_field_slice(ImVec2 min, ImVec2 max, bool italian, FieldSlice slice_cells, std::uint64_t slice,
                      std::uint64_t& selected, std::string_view title, std::string_view unit, int decimals,
                      bool isolines);

// The section of the field as a map titled "<title> · <axis> <slice> / <slices>".
void show_field_section(ImVec2 min, ImVec2 max, bool italian, const records::Field3& field,
                        const records::Fabric& fabric, BridgeQuantity quantity, int plane,
                        std::uint64_t& slice, std::uint64_t& selected, std::string_view title,
                        std::string_view unit, int decimals, bool isolines = false);

}  // namespace studie::ui
