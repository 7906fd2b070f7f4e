#pragma once
// The Wetter page: the hourly series with its rain load on the current variant's facade, one quantity at a
// time, a week hour by hour or the months, and the hour strip below.
#include <cstdint>
#include <string>
#include <vector>

#include "imgui.h"
#include "ortval-study/src/records/weather.hpp"
#include "ortval-study/src/state/state.hpp"

namespace studie::ui {

// The hourly view is shown when chosen, for fewer than 96 hours and always for the wind.
bool weather_hourly_view(std::uint8_t time_view, std::size_t hours, std::uint8_t tab);
// The first hour of the week that holds the selected hour (clamped to the series).
std::uint64_t weather_week_start(std::uint64_t selected_hour, std::size_t hours);
// "%d.%m %H" of the hours s … e − 1 (UTC) for a series of 25 hours or more, else "%H h".
std::vector<std::string> weather_hour_labels(const std::vector<records::Hour>& hours, std::size_t s,
                                             std::size_t e);
// "{:02}/{}" of the month and the year modulo 100.
std::string weather_month_label(int year, int month);

// Recomputes the monthly facade load when the series or the variant's exposure changed since the last time.
void refresh_facade_load(study::StudyState& s);

// A click on point `point` of the chart: the hour of the week shown, or the month and its first hour.
void take_weather_pick(study::StudyState& s, bool hourly, std::uint64_t week_start, std::size_t point);

void show_weather_page(study::StudyState& s, ImVec2 min, ImVec2 max);

}  // namespace studie::ui
