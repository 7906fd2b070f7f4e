#pragma once
// The input panels of the build-up: boundary conditions, the layer table with its material list and list
// operations, the parallel heat path and the surface finish of a layer. Each draws from the widget family,
// edits the records passed in and ORs what the user changed into `changed`.
#include <cstdint>
#include <vector>

#include "ortval-study/src/records/fabric.hpp"

namespace studie::ui {

inline constexpr std::size_t max_layers = 32;

void show_boundary_conditions(bool enabled, bool italian, bool& changed, records::Fabric& fabric,
                              double window_perimeter_m);

// The materials the layer table offers: the two default layers and a thermal insulating plaster.
std::vector<records::Layer> layer_library();

// The list operations of the layer table. The parallel path follows its layer; the selection follows the
// moved or copied layer. False when nothing changed (32 layers, no neighbour, a single layer).
bool duplicate_layer(records::Fabric& fabric, std::uint64_t& selected);
bool move_layer(records::Fabric& fabric, std::uint64_t& selected, bool outward);
bool remove_layer(records::Fabric& fabric, std::uint64_t& selected);
// The selected layer takes the template's material and keeps its thickness.
void take_layer_template(records::Layer& layer, const records::Layer& pick);

// Edits the selected layer (the caller keeps `selected` in range and shows the panel for one layer or more).
void show_layer_editor(bool enabled, std::uint64_t& selected, records::Fabric& fabric, bool italian,
                       bool& changed, double default_reflectance, const records::Bands& default_absorption);

void show_parallel_path(std::optional<records::Strip>& strip, std::uint64_t layer, bool italian,
                        bool& changed);

void show_surface_finish(std::optional<records::Finish>& finish, bool italian, double default_reflectance,
                         const records::Bands& default_absorption, bool innermost, bool& changed);

}  // namespace studie::ui
