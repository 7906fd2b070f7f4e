#pragma once
// The result views of the Energie and Raumklima pages over the hourly multi-zone balance: the building's
// figures and monthly balance or the room's power hour by hour; the room climate of the selected hour and
// its course over the week; the hour strip below every hourly chart.
#include <cstdint>
#include <string>
#include <vector>

#include "imgui.h"
#include "ortval-study/src/records/results.hpp"
#include "ortval-study/src/state/state.hpp"
#include "ortval-study/src/ui/plots/series_chart.hpp"

namespace studie::ui {

// The series of the hourly chart for the rows s … e − 1 of the room: the room climate's tab 0 temperature,
// 1 CO₂, 2 humidity, 3 condensate; the energy page's heating and cooling power.
std::vector<Series> energy_hour_series(const std::vector<records::ZoneHour>& rows, std::size_t s,
                                       std::size_t e, bool climate, std::uint8_t tab, bool italian);

// A click on month k of the balance: the month and its first hour.
void take_month_pick(study::StudyState& s, const records::Energy& e, std::size_t month);

void show_energy_view(study::StudyState& s, const records::Energy& e, ImVec2 min, ImVec2 max);

}  // namespace studie::ui
