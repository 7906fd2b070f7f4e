#pragma once
// The middle of the study window: the page chosen in the navigation, dispatched by page and project scope,
// and the run set-up of the calculation pages with the current result or the reason it is pending.
#include <optional>
#include <string>

#include "imgui.h"
#include "ortval-study/src/study_state/state.hpp"
#include "ortval-study/src/ui_style/views.hpp"

namespace studie::ui {

// Draws the state's page into the rect.
void show_analysis_page(study::StudyState& s, ImVec2 min, ImVec2 size);

// None when the study has a weather series to calculate with, else the message.
std::optional<std::string> check_weather_ready(const records::Study& s);

// Why a calculation page has no result for the active variant: the first reason that applies.
std::string pending_reason(const study::StudyState& s);

// The page's icon name.
std::string_view page_icon(study::StudyPage page);

}  // namespace studie::ui
