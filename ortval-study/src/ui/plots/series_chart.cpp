/*
 * Draws a chart of one or more series into a card in a single pass and hands back the index the
 * user points at while pressing. The value range comes first, since the plot's mapping from index
 * and value to screen positions rests on it. The grid, an invisible button for the pointer, the
 * cursor line, the data, the index labels and the tooltip then follow in drawing order. Nothing is
 * kept between frames here: the caller passes the selected index in and receives a new one only on
 * a pick. Small builders turn monthly records into the value lists.
 */
#include "ortval-study/src/ui/plots/series_chart.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Plattform/fenster/window.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"

namespace studie::ui {

namespace {

// Characters, not bytes: "T₃₀" is three wide.
std::size_t character_count(std::string_view text) {
  // In UTF-8 every byte after the first of a character has the bits 10xxxxxx, so counting the
  // other bytes counts the characters: the seven bytes of "T₃₀" give 3.
  return std::size_t(std::count_if(
      text.begin(), text.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

// An index past the end of the labels is shown as its position counted from 1, so a chart without
// labels reads 1, 2, 3.
std::string index_label(const std::vector<std::string>& labels, std::size_t i) {
  return i < labels.size() ? labels[i] : std::to_string(i + 1);
}

// The field is a pointer to member, so one loop serves all the monthly builders; the order of the
// months is kept.
template <class F>
std::vector<double> collect(const std::vector<records::Monthly>& months, F field) {
  std::vector<double> out;
  for (const auto& m : months) out.push_back(m.*field);
  return out;
}

}  // namespace

std::optional<std::pair<double, double>> chart_value_range(const std::vector<Series>& series, bool bars) {
  bool any = false;
  double lo = 0, hi = 0;
  for (const Series& s : series)
    for (double v : s.values)
      if (std::isfinite(v)) {
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
      }
  if (!any) return std::nullopt;
  if (bars) {
    // Bars grow from 0, so 0 has to lie on the axis: values 5 to 12 give 0 to 12. If all are 0 the
    // axis becomes −0.5 to 0.5, which keeps the later division by hi − lo away from 0.
    lo = std::min(lo, 0.0), hi = std::max(hi, 0.0);
    if (hi - lo < 1e-8) lo -= 0.5, hi += 0.5;
    return std::pair{lo, hi};
  }
  // A level line is widened before the room is added, as 8 % of nothing would leave no height: a
  // constant 20 gives 19.5 to 20.5, then 19.42 to 20.58.
  if (std::abs(hi - lo) < 1e-8) lo -= 0.5, hi += 0.5;
  const double room = (hi - lo) * 0.08;
  return std::pair{lo - room, hi + room};
}

std::optional<std::string> series_value_line(const Series& s, std::size_t index, std::string_view unit) {
  if (index >= s.values.size() || !std::isfinite(s.values[index])) return std::nullopt;
  return s.name + "  " + model::format_decimal(s.values[index], 2) + " " + std::string(unit);
}

// The slots are how many labels fit, at least one even for a negative width, and the division
// rounds up. With 12 indices on 300 points there are 5 slots and (12 + 4) / 5 = 3, so labels stand
// at 0, 3, 6 and 9.
std::size_t chart_label_stride(std::size_t n, float plot_width) {
  const std::size_t slots = std::max<std::size_t>(std::size_t(std::max(plot_width / 52, 0.f)), 1);
  return std::max<std::size_t>((n + slots - 1) / slots, 1);
}

std::optional<std::size_t> show_series_chart(ImVec2 min, ImVec2 max, bool italian, std::string_view title,
                                             std::string_view unit, const std::vector<Series>& series,
                                             const std::vector<std::string>& labels,
                                             std::optional<std::size_t> selected, bool bars, const char* id) {
  (void)italian;
  ImDrawList* painter = ImGui::GetWindowDrawList();
  // The card clips everything the chart draws, on every way out.
  const ViewCard card(painter, min, max);
  ImFont* semi = semi_font() ? semi_font() : ImGui::GetFont();
  ImFont* body = ImGui::GetFont();
  const auto text_size = [](ImFont* font, float size, const std::string& text) {
    return font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
  };
  painter->AddText(semi,
                   14,
                   ImVec2(min.x + 18, min.y + 10),
                   ink,
                   fit_text(semi, 14, title, std::max(max.x - min.x - 100, 0.f)).c_str());
  const std::string unit_text(unit);
  const ImVec2 unit_size = text_size(body, 12, unit_text);
  painter->AddText(
      body, 12, ImVec2(max.x - 18 - unit_size.x, min.y + 22 - unit_size.y / 2), muted, unit_text.c_str());
  const bool legend = series.size() >= 2;
  if (legend) {
    float x = min.x + 20;
    const float y = min.y + 50;
    for (const Series& s : series) {
      painter->AddCircleFilled(ImVec2(x, y), 4, s.colour);
      painter->AddText(
          body, 11.5f, ImVec2(x + 9, y - text_size(body, 11.5f, s.name).y / 2), muted, s.name.c_str());
      // The step to the next legend entry is estimated from the character count, not measured;
      // counting bytes would leave wide gaps after names with subscripts.
      x += 6.9f * float(character_count(s.name)) + 33;
    }
  }
  std::size_t n = 0;
  // The longest series sets the number of slots; shorter ones simply end earlier, which is why
  // later reads compare the index with their own size.
  for (const Series& s : series) n = std::max(n, s.values.size());
  const auto range = chart_value_range(series, bars);
  if (!range || n == 0) return std::nullopt;
  const auto [lo, hi] = *range;
  const float left = min.x + 65, top = min.y + (legend ? 74 : 51), right = max.x - 24, bottom = max.y - 38;
  // Too small a plot shows only its heading and legend. Leaving here also keeps the button below
  // from getting a size of zero or less.
  if (bottom - top < 20 || right - left < 36) return std::nullopt;
  const float c = (right - left) / float(n);
  // Each index owns a slot of width c and is drawn at its centre; the pointer is mapped back with
  // the same slots further down.
  auto x_of = [&](std::size_t i) { return left + (float(i) + 0.5f) * c; };
  auto y_of = [&](double v) { return bottom - float((v - lo) / (hi - lo)) * (bottom - top); };

  // About one grid interval per 45 points of height, between 2 and 5: a plot 200 high gives 4
  // intervals and so 5 lines, both ends included.
  const int k = std::clamp(int(std::lround((bottom - top) / 45)), 2, 5);
  double data_lo = 0, data_hi = 0;
  bool any = false;
  for (const Series& s : series)
    for (double v : s.values)
      if (std::isfinite(v))
        data_lo = any ? std::min(data_lo, v) : v, data_hi = any ? std::max(data_hi, v) : v, any = true;
  const double span = data_hi - data_lo;
  // Decimals follow the spread of the data itself, not the padded axis: a span of 30 shows whole
  // numbers, 20 one decimal and 1.5 two.
  const int decimals = span > 20 ? 0 : span < 2 ? 2 : 1;
  for (int j = 0; j <= k; ++j) {
    const double v = lo + j * (hi - lo) / k;
    const float y = y_of(v);
    painter->AddLine(ImVec2(left, y), ImVec2(right, y), rule);
    const std::string text = model::format_decimal(v, decimals);
    const ImVec2 size = text_size(body, 11, text);
    painter->AddText(body, 11, ImVec2(left - 9 - size.x, y - size.y / 2), muted, text.c_str());
  }

  // The hover, active and click queries below refer to the item submitted last, so no other item
  // may come between them and this button.
  ImGui::SetCursorScreenPos(ImVec2(left, top));
  ImGui::InvisibleButton(id, ImVec2(right - left, bottom - top));
  const bool hovered = ImGui::IsItemHovered();
  if (hovered) plattform::fenster::show_crosshair_cursor();
  const bool picked = ImGui::IsItemActive() || ImGui::IsItemClicked();
  std::optional<std::size_t> cursor;
  if (hovered) {
    const float px = ImGui::GetIO().MousePos.x;
    // The right edge itself would give slot n, so the result is held to n − 1. Clamping before the
    // conversion also keeps a negative value out of the unsigned index.
    cursor = std::size_t(std::clamp(std::floor((px - left) / c), 0.f, float(n - 1)));
  } else if (selected && *selected < n) {
    cursor = selected;
  }
  if (cursor) painter->AddLine(ImVec2(x_of(*cursor), top), ImVec2(x_of(*cursor), bottom), muted, 1.2f);

  const float count = float(series.size());
  for (std::size_t si = 0; si < series.size(); ++si) {
    const Series& s = series[si];
    if (bars) {
      // The bars of one index share 68 % of its slot, centred as a group: with c = 50 and two
      // series each is 17 wide, starting 17 left of the centre and at the centre.
      const float w = std::min(c * 0.68f / count, 60.f);
      for (std::size_t i = 0; i < s.values.size(); ++i) {
        if (!std::isfinite(s.values[i])) continue;
        const float x = left + (float(i) + 0.5f) * c + (float(si) - count / 2) * w;
        // Both ends are ordered by min and max below because a negative value lies under the zero
        // line, where y is larger.
        const float y0 = y_of(0), y1 = y_of(s.values[i]);
        painter->AddRectFilled(ImVec2(x, std::min(y0, y1)), ImVec2(x + w - 1, std::max(y0, y1)), s.colour, 3);
      }
    } else {
      std::vector<ImVec2> points;
      for (std::size_t i = 0; i < s.values.size(); ++i)
        if (std::isfinite(s.values[i])) points.emplace_back(x_of(i), y_of(s.values[i]));
      if (points.size() >= 2) painter->AddPolyline(points.data(), int(points.size()), s.colour, 0, 2);
      // Markers are drawn only up to 16 points, each a coloured disc with a smaller white one on
      // top, which leaves a ring.
      if (points.size() <= 16)
        for (const ImVec2& p : points) {
          painter->AddCircleFilled(p, 3.8f + 1.7f, s.colour);
          painter->AddCircleFilled(p, 3.8f, IM_COL32_WHITE);
        }
    }
    if (cursor && *cursor < s.values.size() && std::isfinite(s.values[*cursor])) {
      const ImVec2 p(x_of(*cursor), y_of(s.values[*cursor]));
      painter->AddCircleFilled(p, 4 + 1.5f, IM_COL32_WHITE);
      painter->AddCircleFilled(p, 4, s.colour);
    }
  }

  const std::size_t stride = chart_label_stride(n, right - left);
  for (std::size_t i = 0; i < n; i += stride) {
    const std::string text = index_label(labels, i);
    const ImVec2 size = text_size(body, 11, text);
    painter->AddText(body, 11, ImVec2(x_of(i) - size.x / 2, bottom + 19 - size.y / 2), muted, text.c_str());
  }

  if (hovered && cursor) {
    ImGui::BeginTooltip();
    ImGui::PushFont(semi_font());
    ImGui::TextUnformatted(index_label(labels, *cursor).c_str());
    ImGui::PopFont();
    for (const Series& s : series) {
      const auto line = series_value_line(s, *cursor, unit_text);
      if (!line) continue;
      ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(s.colour));
      ImGui::TextUnformatted(line->c_str());
      ImGui::PopStyleColor();
    }
    ImGui::EndTooltip();
  }
  // A drag that began in the plot keeps the button active after the pointer has left it, so
  // hovering is required too and nothing is picked outside.
  if (picked && hovered) return cursor;
  return std::nullopt;
}

std::vector<double> monthly_heat(const std::vector<records::Monthly>& months) {
  return collect(months, &records::Monthly::heat);
}
std::vector<double> monthly_cooling(const std::vector<records::Monthly>& months) {
  return collect(months, &records::Monthly::cool);
}
std::vector<double> monthly_solar(const std::vector<records::Monthly>& months) {
  return collect(months, &records::Monthly::solar);
}

}  // namespace studie::ui
