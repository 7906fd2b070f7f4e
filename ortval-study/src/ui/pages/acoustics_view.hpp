#pragma once
// The Akustik page's result: one of six topics (the room and five transmission paths) with the picked
// band's figures and the band spectrum, the decay of the picked band, the 500 Hz sound field or the ray
// paths; a topic without any level says whether test data are missing or no path could be evaluated.
#include <array>
#include <cstdint>
#include <vector>

#include "imgui.h"
#include "ortval-study/src/records/results.hpp"
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

// Whether the loaded test data (glazing, partition, impact, power, outside, flank, structure) cover the
// topic.
bool topic_has_test_data(const std::array<bool, 7>& present, std::uint64_t topic);

// The topic's level of every band, NaN where a band has none: 0 T₃₀, 1 D, 2 L, 3 Lp, 4 L inside, 5 R.
std::vector<double> band_levels(const std::vector<records::Band>& bands, std::uint64_t topic);

// How many points of a decay curve are drawn: up to and including the first below −58 dB.
std::size_t decay_point_count(const std::vector<double>& decay);

void show_acoustics_view(study::StudyState& s, const records::Sound& sound, ImVec2 min, ImVec2 max);

}  // namespace studie::ui
