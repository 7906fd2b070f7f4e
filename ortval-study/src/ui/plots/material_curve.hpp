#pragma once
// The moisture curves of a layer's material: storage, liquid conductivity or vapour permeability against
// their axis quantities, with a hover read-out and the data's source, or why there is no curve.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "Grundlage/json/value.hpp"
#include "imgui.h"

namespace studie::ui {

// The built-in material library (the hygrothermal sample set).
const grundlage::json::Array& material_curve_library();

// The points of curve kind 1 retention, 2 liquid, 3 vapor of the library entry; pairs of numbers only.
std::vector<std::pair<double, double>> material_curve_points(const grundlage::json::Value* entry, int kind);

// Source 1 is the built-in library; every other source has no curves.
void show_material_curve_plot(ImVec2 min, ImVec2 max, bool italian, std::string_view title, int source,
                              std::size_t set, int kind);

}  // namespace studie::ui
