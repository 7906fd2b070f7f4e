#pragma once
// The middle of the study window: the page chosen in the navigation, dispatched by page and project scope,
// and the run set-up of the calculation pages with the current result or the reason it is pending.
#include <optional>
#include <string>

#include "imgui.h"
#include "ortval-study/src/state/state.hpp"
#include "ortval-study/src/ui/style/views.hpp"

namespace studie::ui {

// Draws the state's page into the rect.
void show_analysis_page(study::StudyState& s, ImVec2 min, ImVec2 size);

// The middle column: where the user is (project, sheet, variant and page), the switch between the
// variants, and below them the page of the current navigation node.
void show_work_area(study::StudyState& s, ImVec2 min, ImVec2 size);

// The work area's heading for a rect of that size: the line above the title, the title, the side and top
// margins, the title's size and the width of the variant switch.
struct WorkAreaHeading {
  std::string above;
  std::string title;
  float side{}, top{}, title_size{}, control{};
};
WorkAreaHeading work_area_heading(const study::StudyState& s, float width, float height);

// A page area lower than 410 points scrolls over a page drawn 500 points high (the sound page's ray view:
// the area's height, at least 376); never the building page.
bool page_needs_scroll_area(const study::StudyState& s, float page_height);
float page_scroll_height(const study::StudyState& s, float page_height);
// The scrolling page: a child "scroll-content" 6 points narrower than the space left, with the page in it.
void show_page_scroll_area(study::StudyState& s, float page_height);

// None when the study has a weather series to calculate with, else the message.
std::optional<std::string> check_weather_ready(const records::Study& s);

// Why a calculation page has no result for the active variant: the first reason that applies.
std::string pending_reason(const study::StudyState& s);

// The page's icon name.
std::string_view page_icon(study::StudyPage page);

}  // namespace studie::ui
