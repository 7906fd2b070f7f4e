#pragma once
// A build-up cut from the outside (left) to the inside (right): a block per layer as wide as its share of
// the thickness, hatched as heavy or light material, the parallel strip, and the boundary temperatures.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "imgui.h"
#include "ortval-study/src/records/study.hpp"

namespace studie::ui {

// The right edge of each layer block in a plot from `left` to `right`, outside first.
std::vector<float> layer_edges(const records::Fabric& fabric, float left, float right);

// Draws the cut into the rect; a click on a layer selects it. `temperatures` are the boundary temperatures,
// outside face first.
void show_layer_profile(ImVec2 min, ImVec2 max, const records::Fabric& fabric, bool italian,
                        std::uint64_t& selected, const std::vector<double>* temperatures);

}  // namespace studie::ui
