#pragma once
// The Tageslicht page's result: the work plane's illuminance as a point map, one component at a time, with
// its mean, minimum and maximum.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "imgui.h"
#include "ortval-study/src/records/results.hpp"
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

// Mean, minimum and maximum over the points that hold a value; all 0 without one.
std::array<double, 3> daylight_figures(const std::vector<std::optional<double>>& values);
// The picked point if it holds a value, else the first point that does, else 0.
std::uint64_t daylight_point(const std::vector<std::optional<double>>& values, std::uint64_t picked);
// Component 0 total, 1 direct, 2 diffuse, 3 reflected (clamped).
const records::Map& daylight_component(const records::Light& light, std::uint64_t tab);

void show_daylight_view(study::StudyState& s, const records::Light& light, ImVec2 min, ImVec2 max);

}  // namespace studie::ui
