/*
 * Shows one of the four light components as a map, under a strip with its mean, minimum and
 * maximum and the tabs that choose it. Points without a value are left out of the figures and are
 * avoided as the selected point. Tab and point are stored in StudyState, and the point is checked
 * again on each call because the component or the result may have changed.
 */
#include "ortval-study/src/ui/pages/daylight_view.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/ui/plots/field_map.hpp"
#include "ortval-study/src/ui/style/views.hpp"

namespace studie::ui {

namespace {

// A stored NaN counts as no value, just like an empty optional; otherwise one such point would
// turn the mean into NaN.
bool holds(const std::optional<double>& v) {
  return v && !std::isnan(*v);
}

}  // namespace

// For 100, an empty point and 300 the result is 200, 100, 300: the gap does not count in the
// divisor.
std::array<double, 3> daylight_figures(const std::vector<std::optional<double>>& values) {
  double sum = 0, lo = std::numeric_limits<double>::infinity(), hi = -lo;
  std::size_t n = 0;
  for (const auto& v : values)
    if (holds(v)) {
      sum += *v;
      lo = std::min(lo, *v);
      hi = std::max(hi, *v);
      ++n;
    }
  // Avoids the division by zero and keeps the infinite start values from reaching the display.
  if (n == 0) return {0, 0, 0};
  return {sum / double(n), lo, hi};
}

// A result of 0 does not prove that point 0 holds a value; it is also the answer for an empty map.
std::uint64_t daylight_point(const std::vector<std::optional<double>>& values, std::uint64_t picked) {
  if (picked < values.size() && holds(values[picked])) return picked;
  const auto first = std::find_if(values.begin(), values.end(), holds);
  return first == values.end() ? 0 : std::uint64_t(first - values.begin());
}

const records::Map& daylight_component(const records::Light& l, std::uint64_t tab) {
  switch (std::min<std::uint64_t>(tab, 3)) {
    case 0:
      return l.total;
    case 1:
      return l.direct;
    case 2:
      return l.diffuse;
    default:
      return l.reflected;
  }
}

void show_daylight_view(study::StudyState& s, const records::Light& light, ImVec2 min, ImVec2 max) {
  const bool it = study::italian(s);
  const auto& shown = daylight_component(light, s.quantity_tab).values;
  const auto [mean, lo, hi] = daylight_figures(shown);
  float t = show_key_figure_strip(min,
                                  max,
                                  {{it ? "Media" : "Mittelwert", format_value_unit(mean, 0, "lx")},
                                   {it ? "Minimo" : "Minimum", format_value_unit(lo, 0, "lx")},
                                   {it ? "Massimo" : "Maximum", format_value_unit(hi, 0, "lx")}});
  std::size_t tab = std::min<std::size_t>(s.quantity_tab, 3);
  const std::vector<std::string> tabs = {it ? "Totale" : "Gesamt",
                                         it ? "Diretta" : "Direkt",
                                         it ? "Diffusa" : "Diffus",
                                         it ? "Riflessa" : "Reflektiert"};
  if (show_segment_tabs(ImVec2(min.x, t),
                        ImVec2(min.x + std::clamp(max.x - min.x, 0.f, 740.f), t + 37),
                        "light",
                        tabs,
                        tab))
    s.quantity_tab = std::uint8_t(tab);
  t += 50;
  // Fetched again after the tabs, so a click changes the map in the same frame.
  const records::Map& map = daylight_component(light, s.quantity_tab);
  // Done before the size check below, so the stored point is corrected even when the map does not
  // fit.
  s.selected_cell = daylight_point(map.values, s.selected_cell);
  std::string title;
  const auto& cases = s.study.project.cases;
  if (s.study.selected < cases.size()) {
    const records::Case& c = cases[s.study.selected];
    if (s.study.zone < c.model.zones.size()) title = c.model.zones[s.study.zone].name + " · ";
    title += model::format_decimal(c.optics.workplane, 2) + " m";
  }
  if (max.y - t < 120) return;
  show_field_map(
      ImVec2(min.x, t), max, map.values, map.cols, map.rows, s.selected_cell, it, title, "lx", 0, "daylight");
}

}  // namespace studie::ui
