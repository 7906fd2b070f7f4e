/*
 * Draws the result of the multi-zone simulation for two pages, building energy and room climate,
 * told apart by the current page. Both share the selected hour: the monthly chart moves it to the
 * start of a month, the hourly chart moves it within a week, and the strip at the bottom edits it
 * directly. Stored room, hour and tab are brought into range before they are used as an index,
 * since they may come from another result.
 */
#include "ortval-study/src/ui/pages/energy_view.hpp"

#include <algorithm>

#include "ortval-study/src/ui/plots/time_strip.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"

namespace studie::ui {

using study::StudyPage;
using study::StudyState;

namespace {

constexpr ImU32 orange = rgb(203, 109, 33);
constexpr ImU32 dark_blue = rgb(34, 56, 80);

// Copies one member, given as a member pointer, from rows s up to but not including e. The range
// is cut at the end of the data: 200 rows with 168 to 336 give 32 values, and a start past the end
// gives none.
template <class Field>
std::vector<double> column(const std::vector<records::ZoneHour>& rows, std::size_t s, std::size_t e,
                           Field f) {
  std::vector<double> out;
  for (std::size_t i = s; i < e && i < rows.size(); ++i) out.push_back(rows[i].*f);
  return out;
}

}  // namespace

std::vector<Series> energy_hour_series(const std::vector<records::ZoneHour>& rows, std::size_t s,
                                       std::size_t e, bool climate, std::uint8_t tab, bool it) {
  using Z = records::ZoneHour;
  if (!climate)
    return {{it ? "Caldo" : "Heizen", column(rows, s, e, &Z::heat), orange},
            {it ? "Freddo" : "Kühlen", column(rows, s, e, &Z::cool), accent}};
  switch (tab) {
    case 0: {
      std::vector<Series> out = {{it ? "Aria" : "Luft", column(rows, s, e, &Z::air), accent}};
      // Without hours the list stays at one empty curve instead of three.
      if (!out[0].values.empty()) {
        out.push_back({it ? "Operante" : "Operativ", column(rows, s, e, &Z::operative), orange});
        out.push_back({it ? "Superficie" : "Oberfläche", column(rows, s, e, &Z::surface), dark_blue});
      }
      return out;
    }
    case 1:
      return {{"CO₂", column(rows, s, e, &Z::co2), accent}};
    case 2:
      return {{"RH", column(rows, s, e, &Z::rh), accent}};
    // Takes tab 3 and anything above it.
    default:
      return {{it ? "Condensa" : "Kondensat", column(rows, s, e, &Z::condensate_g), accent}};
  }
}

// The hours of the earlier months are added up, so the result counts from the start of the
// simulated period, not of the year. With months of 744 and 672 hours, picking index 2 selects
// hour 1416. An index past the list changes nothing.
void take_month_pick(StudyState& s, const records::Energy& e, std::size_t month) {
  if (month >= e.monthly.size()) return;
  s.selected_month = month;
  std::uint64_t first = 0;
  for (std::size_t i = 0; i < month; ++i) first += e.monthly[i].hours;
  s.selected_hour = first;
}

void show_energy_view(StudyState& s, const records::Energy& e, ImVec2 min, ImVec2 max) {
  const bool it = study::italian(s);
  const bool climate = s.page == StudyPage::air;
  const std::size_t n = e.hours;
  // The result may hold fewer rooms than the stored zone index expects; the last room is then
  // shown.
  const std::size_t room = e.zones.empty() ? 0 : std::min<std::size_t>(s.study.zone, e.zones.size() - 1);
  // With no hours, n - 1 would wrap around, so the stored hour is left untouched.
  if (n > 0) s.selected_hour = std::min<std::uint64_t>(s.selected_hour, n - 1);
  const std::uint64_t h = s.selected_hour;
  // A named empty list, so that rows can be a reference in both cases without copying a room's
  // hours. It must live as long as rows does.
  const std::vector<records::ZoneHour> none;
  const std::vector<records::ZoneHour>& rows = e.zones.empty() ? none : e.zones[room];

  std::vector<KeyFigure> figures;
  if (climate) {
    const records::ZoneHour r = h < rows.size() ? rows[h] : records::ZoneHour{};
    // The room may have fewer rows than the result has hours. The figures then get an empty
    // optional, so the zeros of the substitute row are not passed on as measured values.
    const bool has = h < rows.size();
    figures = {{it ? "Operante" : "Operativ",
                format_value_unit(has ? std::optional(r.operative) : std::nullopt, 1, "°C")},
               {"CO₂", format_value_unit(has ? std::optional(r.co2) : std::nullopt, 0, "ppm")},
               {it ? "Umidità relativa" : "Relative Feuchte",
                format_value_unit(has ? std::optional(r.rh) : std::nullopt, 1, "%")}};
  } else {
    // These are totals of the whole result and do not change with the selected room or hour.
    figures = {{it ? "Riscaldamento" : "Heizwärme", format_value_unit(e.heat, 1, "kWh")},
               {it ? "Raffrescamento" : "Kühlenergie", format_value_unit(e.cool, 1, "kWh")},
               {it ? "Picco termico" : "Heizspitze", format_value_unit(e.peak_heat, 2, "kW")}};
  }
  float t = show_key_figure_strip(min, max, figures);
  const float l = min.x, r = max.x, b = max.y;
  std::vector<std::string> tabs;
  if (climate)
    tabs = {
        it ? "Temperatura" : "Temperatur", "CO₂", it ? "Umidità" : "Feuchte", it ? "Condensa" : "Kondensat"};
  else
    tabs = {it ? "Edificio · Mesi" : "Gebäude · Monate", it ? "Locale · Ore" : "Raum · Stunden"};
  std::uint8_t& tab_state = s.view_tab;  // each page keeps its own through the page view memory
  std::size_t tab = std::min<std::size_t>(tab_state, tabs.size() - 1);
  if (show_segment_tabs(ImVec2(l, t),
                        ImVec2(l + std::clamp(r - l, 0.f, 740.f), t + 37),
                        climate ? "air" : "energy",
                        tabs,
                        tab))
    tab_state = std::uint8_t(tab);
  // Read again, so a click takes effect in this frame, and clamped because the energy page has two
  // tabs and the climate page four.
  tab = std::min<std::size_t>(tab_state, tabs.size() - 1);
  t += 50;

  if (!climate && tab == 0) {
    const std::vector<Series> series = {{it ? "Caldo" : "Heizen", monthly_heat(e.monthly), orange},
                                        {it ? "Freddo" : "Kühlen", monthly_cooling(e.monthly), accent},
                                        {it ? "Solare" : "Solar", monthly_solar(e.monthly), dark_blue}};
    if (b - t < 80) return;
    // A picked month also moves the selected hour, so the room's hourly tab opens in the week that
    // contains the month's first hour.
    if (auto picked = show_series_chart(ImVec2(l, t),
                                        ImVec2(r, b),
                                        it,
                                        it ? "Bilancio nel periodo meteo" : "Energiebilanz im Wetterzeitraum",
                                        "kWh",
                                        series,
                                        month_labels(e.monthly),
                                        s.selected_month,
                                        true,
                                        "monthly"))
      take_month_pick(s, e, *picked);
    return;
  }

  // The chart shows the block of 168 hours, one week, that contains the selected hour. Hour 400
  // gives 336 to 504; if the result ends at 450, the block ends there too.
  const std::size_t s0 = h / 168 * 168, e0 = std::min<std::size_t>(n, s0 + 168);
  const char* units[] = {"°C", "ppm", "%", "g"};
  std::string title;
  const auto& cases = s.study.project.cases;
  if (s.study.selected < cases.size() && room < cases[s.study.selected].model.zones.size())
    title = cases[s.study.selected].model.zones[room].name;
  // 48 pixels are kept free for the hour strip, 36 for itself and 12 as a gap. With no hours the
  // block is empty and the chart is skipped.
  if (b - 48 - t >= 80 && e0 > s0) {
    // The chart counts from the start of the block, so the marker is passed as h - s0 and s0 is
    // added back to the pick.
    if (auto picked = show_series_chart(ImVec2(l, t),
                                        ImVec2(r, b - 48),
                                        it,
                                        title,
                                        climate ? units[tab] : "kW",
                                        energy_hour_series(rows, s0, e0, climate, std::uint8_t(tab), it),
                                        hour_labels(e.start, s0, e0, n),
                                        h - s0,
                                        false,
                                        "hours"))
      s.selected_hour = s0 + *picked;
  }
  // Placed from the bottom edge and outside the size check, so the hour can still be changed when
  // the chart has no room.
  ImGui::SetCursorScreenPos(ImVec2(l, b - 36));
  if (ImGui::BeginChild("time-energy",
                        ImVec2(std::max(r - l, 1.f), 36),
                        false,
                        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse))
    show_result_hour_strip(s.selected_hour, e.hours, e.start);
  // ImGui requires this call whatever BeginChild returned, so it stands outside the if.
  ImGui::EndChild();
}

}  // namespace studie::ui
