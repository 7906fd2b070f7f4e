#pragma once
// The heat-bridge inputs and result bodies of the inspector: the junction geometry with its own material
// boxes, the grid comparison, the balance with the ψ/χ take-over, and the section-plane slider.
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "ortval-study/src/records/fabric.hpp"
#include "ortval-study/src/records/results.hpp"

namespace studie::ui {

inline constexpr std::size_t max_inserts = 40;

// Extents of the modelled piece in mm: through the wall (layers and end insulation), across, up.
std::array<double, 3> detail_extents(const records::Detail& detail, double wall_mm);

// The box a new entry gets: 15 % to 40 % of each extent, λ 1.2, numbered after the list.
records::Insert new_insert(const records::Detail& detail, double wall_mm, bool italian);

void show_bridge_geometry(bool enabled, bool italian, bool& changed, records::Detail& detail, double wall_mm);

void show_inserts_editor(bool italian, double wall_mm, records::Detail& detail, bool& changed);

void show_grid_comparison(bool italian, const records::MeshDelta& change, const records::Field3& field);

// True (and the pair in `take`) when the user takes ψ and χ over; χ is 0 for a result without it.
void show_bridge_balance(bool italian, const records::Bridge& bridge, bool allow_take,
                         std::optional<std::pair<double, double>>& take);

// The slider over the planes 1 … `planes` along `axis` (0 X, 1 Y, 2 Z). A stored index beyond the last plane
// (or "none") is the last plane.
void show_section_plane(bool italian, std::uint64_t& index, std::uint64_t planes, int axis);

// The residual in exponent notation with 3 decimals and a point (2.000e-6).
std::string exponent_text(double value);

}  // namespace studie::ui
