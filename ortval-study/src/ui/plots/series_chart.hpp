#pragma once
// Indexed series (months, octave bands, hours, grid steps) as grouped bars or lines, with legend, value
// grid, thinned index labels, a cursor and a tooltip; a click or drag picks the index under the pointer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imgui.h"
#include "ortval-study/src/records/study.hpp"

namespace studie::ui {

struct Series {
  std::string name;
  std::vector<double> values;  // values that are not finite are gaps
  ImU32 colour{};
};

// The value axis over every finite value: bars include 0; lines get 8 % room above and below. None
// without a finite value.
std::optional<std::pair<double, double>> chart_value_range(const std::vector<Series>& series, bool bars);

// Every how many indices a label is written: at most one per 52 points.
std::size_t chart_label_stride(std::size_t n, float plot_width);

// The tooltip line of a series at an index, "{name}  {value} {unit}"; none where the series has no finite
// value there (past its end or a gap).
std::optional<std::string> series_value_line(const Series& s, std::size_t index, std::string_view unit);

// The index under the pointer when the chart was clicked or dragged across in this frame.
std::optional<std::size_t> show_series_chart(ImVec2 min, ImVec2 max, bool italian, std::string_view title,
                                             std::string_view unit, const std::vector<Series>& series,
                                             const std::vector<std::string>& labels,
                                             std::optional<std::size_t> selected, bool bars, const char* id);

// Series builders of the result pages.
std::vector<double> monthly_heat(const std::vector<records::Monthly>& months);
std::vector<double> monthly_cooling(const std::vector<records::Monthly>& months);
std::vector<double> monthly_solar(const std::vector<records::Monthly>& months);

}  // namespace studie::ui
