/*
 * Shows the weather series as a chart by month or by hour, with totals above and a time strip
 * below. show_weather_page first has refresh_facade_load bring the monthly summary up to date,
 * then reads the totals and the monthly curves from it, while the hourly curves come straight from
 * the series. The chart shows either all months or one block of 168 hours, and take_weather_pick
 * turns a picked point back into the selected hour and month in the state. The tab number means
 * the same quantity in the value functions, the titles and the units.
 */
#include "ortval-study/src/ui/pages/weather_page.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "ortval-study/src/ui/plots/series_chart.hpp"
#include "ortval-study/src/ui/plots/time_strip.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"

namespace studie::ui {

using study::StudyState;

namespace {

// The static empty record allows a reference to be returned even when no case is selected.
const records::Moisture& exposure_of(const StudyState& s) {
  static const records::Moisture none{};
  const auto& cases = s.study.project.cases;
  return s.study.selected < cases.size() ? cases[s.study.selected].moisture : none;
}

double hour_value(const records::Hour& h, std::uint8_t tab) {
  switch (tab) {
    case 0:
      return h.rain_mm;
    case 1:
      return h.temperature_c;
    case 2:
      return h.rh_pct;
    case 3:
      return h.wind_ms;
    default:
      // An hour without radiation becomes NaN and not 0, which would read as a measured value.
      return h.ghi_wm2 ? *h.ghi_wm2 : std::numeric_limits<double>::quiet_NaN();
  }
}

double month_value(const weather::MonthSummary& m, std::uint8_t tab) {
  switch (tab) {
    case 0:
      return m.rain_mm;
    case 1:
      return m.mean_temperature_c;
    case 2:
      return m.mean_rh_pct;
    case 4:
      return m.global_kwh_m2;
    // Wind has no monthly figure here; its tab is shown by the hour, so this branch is not reached
    // for it from the page.
    default:
      return std::numeric_limits<double>::quiet_NaN();
  }
}

}  // namespace

// Hours are forced for a series shorter than four days and for wind, whatever the switch says.
bool weather_hourly_view(std::uint8_t time_view, std::size_t hours, std::uint8_t tab) {
  return time_view == 1 || hours < 96 || tab == 3;
}

std::uint64_t weather_week_start(std::uint64_t selected_hour, std::size_t hours) {
  if (hours == 0) return 0;
  // Blocks of 168 hours counted from the start of the series, not calendar weeks. Hour 400 gives
  // 400 / 168 = 2 and so 336; in a series of 200 hours a selection of 5000 is first cut to 199 and
  // gives 168.
  return std::min<std::uint64_t>(selected_hour, hours - 1) / 168 * 168;
}

std::vector<std::string> weather_hour_labels(const std::vector<records::Hour>& hours, std::size_t s,
                                             std::size_t e) {
  std::vector<std::string> out;
  // Up to 24 hours the hour alone is enough; from 25 on it could repeat, so the date is added.
  const bool dated = hours.size() >= 25;
  for (std::size_t i = s; i < e && i < hours.size(); ++i) {
    const std::int64_t t = hours[i].time_utc.seconds;
    // Rounds down for times before 1970 as well, where plain division would round towards zero.
    // One second before the epoch gives day -1, and the hour below comes out as 23.
    const std::int64_t days = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
    int y = 0, m = 0, d = 0;
    grundlage::dates::civil_from_days(days, y, m, d);
    const int hour = int((t - days * 86400) / 3600);
    char buf[24];
    if (dated)
      std::snprintf(buf, sizeof buf, "%02d.%02d %02d", d, m, hour);
    else
      std::snprintf(buf, sizeof buf, "%02d h", hour);
    out.emplace_back(buf);
  }
  return out;
}

std::string weather_month_label(int year, int month) {
  char buf[24];
  // The double remainder keeps the two-digit year from going negative; March 2024 reads "03/24".
  std::snprintf(buf, sizeof buf, "%02d/%d", month, ((year % 100) + 100) % 100);
  return buf;
}

void refresh_facade_load(StudyState& s) {
  const records::Weather& w = s.study.project.weather;
  const records::Moisture& m = exposure_of(s);
  // The fingerprint covers both the series and the exposure, so a change to either rebuilds the
  // summary and otherwise the stored one is kept.
  std::string print = weather::weather_exposure_fingerprint(w, m);
  if (s.facade_load && s.facade_load->fingerprint == print) return;
  // True only if not a single hour has radiation; a series with gaps still gets its chart.
  const bool missing = std::none_of(
      w.hours.begin(), w.hours.end(), [](const records::Hour& h) { return h.ghi_wm2.has_value(); });
  s.facade_load = StudyState::FacadeLoad{std::move(print), weather::monthly_weather_summary(w, m), missing};
}

void take_weather_pick(StudyState& s, bool hourly, std::uint64_t week_start, std::size_t point) {
  if (hourly) {
    // The chart counts from the first hour it shows, so the start of the week is added back.
    s.selected_hour = week_start + point;
    return;
  }
  if (!s.facade_load || point >= s.facade_load->months.size()) return;
  s.selected_month = point;
  std::uint64_t first = 0;
  // The hours of the months before add up to the first hour of the picked one: after months of 744
  // and 696 hours, the third starts at hour 1440. This relies on the months following one another
  // in the series.
  for (std::size_t i = 0; i < point; ++i) first += s.facade_load->months[i].hours;
  s.selected_hour = first;
}

void show_weather_page(StudyState& s, ImVec2 min, ImVec2 max) {
  const bool it = study::italian(s);
  const records::Weather& w = s.study.project.weather;
  const std::size_t n = w.hours.size();
  if (n == 0) {
    show_empty_state(
        min,
        max,
        "ChartSpline",
        it ? "Nessun dato meteo" : "Noch keine Wetterdaten",
        it ? "Aprire un file CSV di dati orari o trascinarlo qui. Il periodo viene letto dalla serie "
             "temporale."
           : "Stündliche Wetterdaten als CSV öffnen oder hierher ziehen. Beginn und Ende werden aus der "
             "Zeitreihe gelesen.");
    return;
  }
  // Must come before the summary is read, as facade_load may still be empty or belong to an
  // earlier series.
  refresh_facade_load(s);
  const auto& months = s.facade_load->months;
  double rain = 0, driving = 0;
  for (const auto& m : months) rain += m.rain_mm, driving += m.facade_rain_mm;
  const float l = min.x, r = max.x, b = max.y;
  float t = show_key_figure_strip(
      min,
      max,
      {{it ? "Serie meteo" : "Wetterreihe", std::to_string(n) + " h"},
       {it ? "Pioggia" : "Regen", format_value_unit(rain, 1, "mm")},
       {it ? "Pioggia battente" : "Schlagregen", format_value_unit(driving, 1, "kg/m²")}});
  const char* tabs_de[] = {"Niederschlag", "Temperatur", "Feuchte", "Wind", "Strahlung"};
  const char* tabs_it[] = {"Precipitazioni", "Temperatura", "Umidità", "Vento", "Radiazione"};
  std::vector<std::string> tabs;
  for (int i = 0; i < 5; ++i) tabs.emplace_back(it ? tabs_it[i] : tabs_de[i]);
  // Limits a stored tab beyond the last one, since it indexes the title and unit arrays.
  std::size_t tab = std::min<std::size_t>(s.view_tab, 4);
  if (show_segment_tabs(
          ImVec2(l, t), ImVec2(l + std::clamp(r - l, 0.f, 740.f), t + 37), "weather", tabs, tab))
    s.view_tab = std::uint8_t(tab);
  tab = std::min<std::size_t>(s.view_tab, 4);
  t += 50;

  // Decided after the tabs have been handled, so a click on wind switches to hours in the same
  // frame.
  const bool hourly = weather_hourly_view(s.time_view, n, std::uint8_t(tab));
  const char* titles_de[] = {"Regen und Fassadenlast",
                             "Außentemperatur",
                             "Relative Luftfeuchte",
                             "Windgeschwindigkeit",
                             "Globalstrahlung"};
  const char* titles_it[] = {"Pioggia e carico sulla facciata",
                             "Temperatura esterna",
                             "Umidità relativa",
                             "Velocità del vento",
                             "Radiazione globale"};
  // Radiation is a power by the hour and a sum by the month, so its unit changes with the view.
  const char* units[] = {"mm", "°C", "%", "m/s", hourly ? "W/m²" : "kWh/m²"};
  const std::string title = it ? titles_it[tab] : titles_de[tab];

  const records::Moisture& m = exposure_of(s);
  std::vector<double> values, second;
  std::vector<std::string> labels;
  std::uint64_t s0 = 0;
  std::optional<std::size_t> selected;
  if (hourly) {
    s0 = weather_week_start(s.selected_hour, n);
    // The last block can be shorter: 8760 hours end with one of 24, starting at hour 8736.
    const std::size_t e = std::min<std::size_t>(s0 + 168, n);
    for (std::size_t i = s0; i < e; ++i) {
      values.push_back(hour_value(w.hours[i], std::uint8_t(tab)));
      // Driving rain is worked out for the exposure of the selected case; only the rain tab plots
      // it.
      second.push_back(weather::facade_rain_mm(w.hours[i], m, m.azimuth));
    }
    labels = weather_hour_labels(w.hours, s0, e);
    selected = s.selected_hour >= s0 ? s.selected_hour - s0 : 0;
  } else {
    for (const auto& month : months) {
      values.push_back(month_value(month, std::uint8_t(tab)));
      second.push_back(month.facade_rain_mm);
      labels.push_back(weather_month_label(month.year, month.month));
    }
    selected = s.selected_month;
  }

  // Leaves 49 points at the bottom for the row of 35 with the switch and the strip, plus a gap of
  // 14.
  const ImVec2 chart_min(l, t), chart_max(r, b - 49);
  if (tab == 4 && s.facade_load->radiation_missing) {
    show_empty_state(
        chart_min,
        chart_max,
        "sun",
        it ? "Radiazione mancante" : "Strahlung fehlt",
        it ? "La serie non contiene radiazione globale." : "Die Wetterreihe enthält keine Globalstrahlung.");
  } else if (chart_max.y > chart_min.y) {
    std::vector<Series> series;
    if (tab == 0) {
      series.push_back({it ? "Pioggia" : "Regen", values, rgb(34, 56, 80)});
      series.push_back({it ? "Pioggia battente" : "Schlagregen", second, rgb(0, 178, 204)});
    } else {
      series.push_back({title, values, accent});
    }
    if (auto picked = show_series_chart(chart_min,
                                        chart_max,
                                        it,
                                        title,
                                        units[tab],
                                        series,
                                        labels,
                                        selected,
                                        tab == 0 || tab == 4,
                                        "climate"))
      take_weather_pick(s, hourly, s0, *picked);
  }

  // Shows the view in effect, not the stored wish, so hours are marked even when they are forced.
  // The wish changes only when the switch is used and thus survives a visit to the wind tab.
  std::size_t view = hourly ? 1 : 0;
  if (show_segment_tabs(ImVec2(l, b - 35),
                        ImVec2(l + 183, b),
                        "window",
                        {it ? "Mesi" : "Monate", it ? "Ore" : "Stunden"},
                        view))
    s.time_view = std::uint8_t(view);
  ImGui::SetCursorScreenPos(ImVec2(l + 183 + 14, b - 35));
  // The width is held at 1 or more because ImGui reads 0 and negative sizes as the space left
  // over.
  if (ImGui::BeginChild("weather-time",
                        ImVec2(std::max(r - (l + 197), 1.f), 35),
                        false,
                        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse))
    show_hour_strip(s.selected_hour, w.hours);
  // ImGui needs this call even when BeginChild returned false, so it stands outside the condition.
  ImGui::EndChild();
}

}  // namespace studie::ui
