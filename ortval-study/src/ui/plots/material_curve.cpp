/*
 * Plots one tabulated property curve of a sample material as points joined by a line, with axes, a
 * nearest-point tooltip and a footer giving the data's origin. material_curve_points reads the
 * pairs of the chosen kind out of a library entry, and show_material_curve_plot scales them into
 * the card. kind runs from 1 to 3 and indexes the JSON keys and the axis labels alike, so those
 * tables must stay in step. With fewer than two points a message takes the plot's place.
 */
#include "ortval-study/src/ui/plots/material_curve.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "Grundlage/text/decimal.hpp"
#include "ortval-study/src/hygro/hygro.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"

namespace studie::ui {

namespace json = grundlage::json;

namespace {

// Real, unsigned and signed numbers are separate alternatives of the JSON value, so each is tried
// in turn; any other type gives nothing.
std::optional<double> number(const json::Value& v) {
  if (const double* d = v.get<double>()) return *d;
  if (const auto* u = v.get<std::uint64_t>()) return static_cast<double>(*u);
  if (const auto* i = v.get<std::int64_t>()) return static_cast<double>(*i);
  return std::nullopt;
}

// A null o, a value that is no object and an absent key all give null, so lookups can be chained
// without checks. The pointer refers into o and lives no longer than it.
const json::Value* member(const json::Value* o, std::string_view key) {
  const auto* obj = o ? o->get<json::Object>() : nullptr;
  if (!obj) return nullptr;
  auto it = obj->find(key);
  return it == obj->end() ? nullptr : &it->second;
}

std::string decimals(double v, int n) {
  return grundlage::text::decimal_comma(v, n);
}

}  // namespace

const json::Array& material_curve_library() {
  // Built on the first call and kept until the program ends, so pointers to its entries and their
  // strings stay valid. Its top level must be a JSON array.
  static const json::Value library = engine::hygro_sample_materials();
  return *library.get<json::Array>();
}

std::vector<std::pair<double, double>> material_curve_points(const json::Value* entry, int kind) {
  static constexpr const char* keys[] = {"", "retention", "liquid", "vapor"};
  std::vector<std::pair<double, double>> out;
  // Also keeps keys[kind] in range; slot 0 is only a filler so that kind can be the index.
  if (kind < 1 || kind > 3) return out;
  const json::Value* list = member(entry, keys[kind]);
  const auto* array = list ? list->get<json::Array>() : nullptr;
  if (!array) return out;
  for (const json::Value& e : *array) {
    const auto* pair = e.get<json::Array>();
    // Malformed pairs are dropped without notice and values after the second are ignored, so the
    // count may be below the list's length.
    if (!pair || pair->size() < 2) continue;
    const auto x = number((*pair)[0]), y = number((*pair)[1]);
    if (x && y) out.emplace_back(*x, *y);
  }
  return out;
}

void show_material_curve_plot(ImVec2 min, ImVec2 max, bool it, std::string_view title, int source,
                              std::size_t set, int kind) {
  const auto& library = material_curve_library();
  // Only source 1 draws on the library. Any other source, or a set beyond its end, leaves entry
  // null, which gives no points and leads to the message below.
  const json::Value* entry = source == 1 && set < library.size() ? &library[set] : nullptr;
  const auto points = material_curve_points(entry, kind);
  ImDrawList* painter = ImGui::GetWindowDrawList();
  begin_view_card(painter, min, max);
  const ImVec2 lo(min.x + 18, min.y + 18), hi(max.x - 18, max.y - 18);
  ImFont* title_f = title_font() ? title_font() : ImGui::GetFont();
  ImFont* semi = semi_font() ? semi_font() : ImGui::GetFont();
  ImFont* body = ImGui::GetFont();
  painter->AddText(title_f, 17, lo, ink, fit_text(title_f, 17, title, hi.x - lo.x).c_str());
  // A kind outside 1 to 3 ends here too, so the label tables below are indexed only with valid
  // kinds.
  if (points.size() < 2) {
    const char* text =
        kind == 3 && entry
            ? (it ? "Non è presente una curva del vapore separata. Il materiale ha un valore μ."
                  : "Keine eigene Dampfkurve hinterlegt. Für dieses Material liegt ein μ-Wert vor.")
            : (it ? "Lo strato non ha una curva. Scegliere una voce del catalogo materiali."
                  : "Für diese Schicht fehlt die Kennlinie. In der Materialbibliothek einen passenden "
                    "Datensatz wählen.");
    // A wrap width of 0 would turn wrapping off in ImGui, so at least 20 is passed.
    painter->AddText(
        body, 14, ImVec2(lo.x, lo.y + 45), warning_text, text, nullptr, std::max(hi.x - lo.x, 20.0f));
    end_view_card(painter);
    return;
  }
  static constexpr const char* x_axis[] = {"", "log₁₀(1 + p / Pa)", "kg/m³", "kg/m³"};
  static constexpr const char* y_axis[] = {"", "kg/m³", "log₁₀(K)", "log₁₀(δ)"};
  const std::string subtitle = std::string(y_axis[kind]) + "    ·    " + std::to_string(points.size()) + " " +
                               (it ? "punti" : "Stützstellen");
  painter->AddText(semi, 12, ImVec2(lo.x, lo.y + 27), accent, subtitle.c_str());
  const float left = lo.x + 62, top = lo.y + 67, right = hi.x - 20, bottom = hi.y - 72;
  // A plot area with no room leaves the card at its title and subtitle, footer included.
  if (!(left < right && top < bottom)) {
    end_view_card(painter);
    return;
  }
  {
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (const auto& [x, y] : points) {
      if (!std::isnan(x)) x0 = std::min(x0, x), x1 = std::max(x1, x);
      if (!std::isnan(y)) y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    // The floor keeps the divisor above zero: a constant curve lies flat on the bottom grid line.
    const double dx = std::max(x1 - x0, 1e-12), dy = std::max(y1 - y0, 1e-12);
    const auto sx = [&](double x) { return static_cast<float>(left + (x - x0) / dx * (right - left)); };
    const auto sy = [&](double y) { return static_cast<float>(bottom - (y - y0) / dy * (bottom - top)); };
    const int rows = bottom - top >= 120 ? 5 : 3;
    for (int k = 0; k < rows; ++k) {
      const double v = y0 + dy * k / (rows - 1);
      const float y = sy(v);
      painter->AddLine(ImVec2(left, y), ImVec2(right, y), rgb(235, 241, 245), 1);
      const std::string t = decimals(v, dy > 100 ? 1 : 2);
      const float w = body->CalcTextSizeA(11, FLT_MAX, 0, t.c_str()).x;
      painter->AddText(body, 11, ImVec2(left - 12 - w, y - 6), muted, t.c_str());
    }
    const int columns = right - left > 525 ? 7 : 4;
    for (int k = 0; k < columns; ++k) {
      const double v = x0 + dx * k / (columns - 1);
      const std::string t = decimals(v, dx > 100 ? 0 : 2);
      const ImVec2 size = body->CalcTextSizeA(11, FLT_MAX, 0, t.c_str());
      painter->AddText(body, 11, ImVec2(sx(v) - size.x / 2, bottom + 15 - size.y / 2), muted, t.c_str());
    }
    const float aw = semi->CalcTextSizeA(12, FLT_MAX, 0, x_axis[kind]).x;
    painter->AddText(semi, 12, ImVec2((left + right - aw) / 2, bottom + 36 - 6), ink, x_axis[kind]);
    std::vector<ImVec2> line;
    // Same order and length as points, which the tooltip relies on when it uses an index into line
    // for points. The line joins them in list order, without sorting.
    for (const auto& [x, y] : points) line.emplace_back(sx(x), sy(y));
    painter->AddPolyline(line.data(), static_cast<int>(line.size()), accent, 0, 2);
    const float radius = points.size() > 150 ? 1.45f : 2.6f;
    for (const ImVec2& p : line) painter->AddCircleFilled(p, radius, accent);
    ImGui::SetCursorScreenPos(ImVec2(left, top));
    // The three ids tell plots of different curves in one window apart; every push needs its pop.
    ImGui::PushID(source);
    ImGui::PushID(static_cast<int>(set));
    ImGui::PushID(kind);
    ImGui::InvisibleButton("curve", ImVec2(right - left, bottom - top));
    ImGui::PopID();
    ImGui::PopID();
    ImGui::PopID();
    if (ImGui::IsItemHovered()) {
      const ImVec2 m = ImGui::GetIO().MousePos;
      std::size_t best = 0;
      float best_d = FLT_MAX;
      // Distance is measured on screen in both directions and without a limit, so anywhere over
      // the plot the nearest point is marked.
      for (std::size_t k = 0; k < line.size(); ++k) {
        const float d = std::hypot(line[k].x - m.x, line[k].y - m.y);
        if (d < best_d) best_d = d, best = k;
      }
      painter->AddCircleFilled(line[best], 5, rgb(255, 255, 255));
      painter->AddCircle(line[best], 5, accent, 0, 2);
      ImGui::SetTooltip("%s %s  ·  %s %s",
                        model::format_decimal(points[best].first, 5).c_str(),
                        x_axis[kind],
                        model::format_decimal(points[best].second, 5).c_str(),
                        y_axis[kind]);
    }
  }
  const json::Value* name = member(entry, "name");
  const json::Value* src = member(entry, "source");
  const std::string* source_text = src ? src->get<std::string>() : nullptr;
  // The short label depends on a name found in the source text; a source that is missing or no
  // string takes the second label.
  const std::string label =
      source_text && source_text->find("OpenHAM") != std::string::npos ? "OpenHAM" : "Vapris";
  const std::string* entry_name = name ? name->get<std::string>() : nullptr;
  const std::string footer = label + "   ·   " + (entry_name ? *entry_name : std::string(title)) + "   ·   " +
                             (it ? "Dati di sviluppo" : "Entwicklungsdaten");
  painter->AddText(
      body, 11.5f, ImVec2(lo.x, hi.y - 20), muted, fit_text(body, 11.5f, footer, hi.x - lo.x).c_str());
  // The footer names the data set's origin in full on hover.
  if (hi.x > lo.x) {
    ImGui::SetCursorScreenPos(ImVec2(lo.x, hi.y - 20));
    ImGui::PushID(source);
    ImGui::PushID(static_cast<int>(set));
    ImGui::PushID(kind);
    ImGui::InvisibleButton("footer", ImVec2(hi.x - lo.x, 20));
    ImGui::PopID();
    ImGui::PopID();
    ImGui::PopID();
    // The text goes through "%s" so that percent signs in it are not read as formats.
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip("%s", entry ? (source_text ? source_text->c_str() : "") : "Vapris");
  }
  end_view_card(painter);
}

}  // namespace studie::ui
