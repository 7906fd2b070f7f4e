#pragma once
// The Hygrothermik page's result view of a solver run: time, water and grid figures, a section through the
// temperature, humidity or water field of the picked frame, the water mass over time and the frame strip.
#include "imgui.h"
#include "ortval-study/src/records/results.hpp"
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

// "05.12.2020 · 13 h".
std::string frame_time_text(const records::UtcTime& t);

void show_hygro_view(study::StudyState& s, const records::Run& run, ImVec2 min, ImVec2 size);

}  // namespace studie::ui
