/*
 * Draws the build-up pages of the selected variant and holds data_table, which other pages use as
 * well. Both build-up pages share the profile and the layer table, tied together by
 * selected_layer: it is clamped at the start, handed to both, and set again by a click in the
 * table. The materials page puts tabs above them and may show a material curve instead; the other
 * page puts three value cards there. Heat results are optional throughout and reach the drawing
 * code as a pointer that may be null.
 */
#include "ortval-study/src/ui/pages/layer_page.hpp"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <string_view>

#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/store/fingerprints.hpp"
#include "ortval-study/src/study/results.hpp"
#include "ortval-study/src/ui/pages/layer_profile.hpp"
#include "ortval-study/src/ui/plots/material_curve.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

namespace studie::ui {

namespace {

std::string quantity(double v, int decimals, const char* unit) {
  return model::format_decimal(v, decimals) + " " + unit;
}

// The value's AddText names no font and uses the current one, hence the PushFont and PopFont
// around it.
void value_card(ImVec2 min, ImVec2 max, const std::string& label, const std::string& value) {
  ImDrawList* painter = ImGui::GetWindowDrawList();
  painter->AddRectFilled(min, max, IM_COL32_WHITE, 8);
  outline_rect(painter, min, max, 8, rule);
  painter->AddText(ImVec2(min.x + 16, min.y + 12), muted, label.c_str());
  ImGui::PushFont(title_font());
  painter->AddText(ImVec2(min.x + 16, min.y + 32), ink, value.c_str());
  ImGui::PopFont();
}

}  // namespace

// Appends to rows without clearing them; first is the number shown for the first layer, so a
// caller can continue a count.
void layer_table_rows(std::span<const records::Layer> layers, std::size_t first, bool italian,
                      std::vector<TableRow>& rows) {
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const records::Layer& l = layers[i];
    char number[24];
    // The number is padded to two digits, 1 becoming 01, and the buffer also holds the longest
    // 64-bit value.
    std::snprintf(number, sizeof number, "%02zu", first + i);
    // The resistance needs the thickness in metres: 200 mm at 0.04 W/(mK) gives 0.2 / 0.04 = 5.000
    // m²K/W.
    rows.push_back({std::string(number) + "   " + pick_language(l.name, italian),
                    model::format_decimal(l.mm, 1),
                    model::format_decimal(l.conductivity, 4),
                    model::format_decimal(l.mm / 1000 / l.conductivity, 3),
                    model::format_decimal(l.mu, 1)});
  }
}

// A zone with its own entry in per_zone takes all its figures from there; the others take the
// variant's common usage. The two are not mixed field by field.
std::vector<TableRow> zone_usage_rows(const std::vector<records::Zone>& zones, const records::Case& c) {
  std::vector<TableRow> rows;
  for (const records::Zone& z : zones) {
    const auto own = c.per_zone.find(z.id);
    const records::Usage& u = own == c.per_zone.end() ? c.usage : own->second;
    rows.push_back({z.name,
                    std::to_string(u.start_hour) + "–" + std::to_string(u.end_hour) + " h",
                    quantity(u.heat, 1, "°C"),
                    quantity(u.cool, 1, "°C"),
                    quantity(u.air_change, 2, "1/h")});
  }
  return rows;
}

// U is worked out from the layers and is there without a calculation; heat flux and H need a heat
// result and show a dash when heat is null.
std::array<std::pair<std::string, std::string>, 3> layer_value_cards(const records::Fabric& fabric,
                                                                     const records::Heat* heat, bool it) {
  // H is the envelope's transmission coefficient, not its area.
  return {{{it ? "U · Parete" : "U · Außenwand", quantity(store::envelope_u(fabric), 3, "W/(m²K)")},
           {it ? "Flusso termico" : "Wärmestromdichte", heat ? quantity(heat->flux, 2, "W/m²") : "–"},
           {it ? "Involucro H" : "Hülle H", heat ? quantity(heat->h, 1, "W/K") : "–"}}};
}

// Draws a card with a fixed heading and scrolling rows and returns the row clicked in this pass,
// if there is one. Columns carry their title and their share of the inner width. The id names the
// ImGui child, so two tables in one window need different ids.
std::optional<std::size_t> data_table(ImVec2 min, ImVec2 max, const char* id,
                                      const std::vector<std::pair<std::string, float>>& columns,
                                      const std::vector<TableRow>& rows, bool selectable,
                                      std::optional<std::size_t> selected) {
  ImDrawList* painter = ImGui::GetWindowDrawList();
  painter->AddRectFilled(min, max, IM_COL32_WHITE, 14);
  outline_rect(painter, min, max, 14, rule);
  // Leaves 14 free at either side; the rows below get the same start and width, which keeps cells
  // under their titles.
  const float inner = max.x - min.x - 28;
  float x = min.x + 14;
  ImFont* semi = semi_font() ? semi_font() : ImGui::GetFont();
  const float title_size = 11.5f;
  // A special case tied to the id string; renaming the comparison's table would move its titles
  // back to the left.
  const bool numbers_right = std::string_view(id) == "compare";
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const auto& [title, share] = columns[k];
    // With an inner width of 500 a share of 0.16 gives 80, less 8 as spacing: 72. Narrow tables
    // stop at 0 instead of going negative.
    const float room = std::max(share * inner - 8, 0.f);
    // The comparison's value columns are right-aligned, their titles with them.
    const float tw = semi->CalcTextSizeA(title_size, FLT_MAX, 0, title.c_str()).x;
    // The title's measured width is taken off the right edge of its cell; columns 0 and 1 stay on
    // the left.
    const float tx = numbers_right && k >= 2 ? x + 5 + room - tw : x + 5;
    // Long titles are cut at their cell and do not run into the next one.
    painter->PushClipRect(ImVec2(x + 5, min.y + 5), ImVec2(x + 5 + room, min.y + 40), true);
    painter->AddText(semi, title_size, ImVec2(tx, min.y + 22.5f - title_size / 2), muted, title.c_str());
    painter->PopClipRect();
    x += share * inner;
  }
  painter->AddLine(ImVec2(min.x, min.y + 43.5f), ImVec2(max.x, min.y + 43.5f), rule);
  std::optional<std::size_t> clicked;
  // With no height left for rows only the heading is drawn, and BeginChild is not given a size of
  // zero or less.
  if (max.y - 5 <= min.y + 44) return clicked;
  ImGui::SetCursorScreenPos(ImVec2(min.x + 4, min.y + 44));
  // The rows have their own child window, so they scroll while the heading stays in place.
  ImGui::BeginChild(
      (std::string(id) + "-rows").c_str(), ImVec2(max.x - min.x - 8, max.y - 5 - (min.y + 44)), false);
  std::vector<float> shares;
  for (const auto& column : columns) shares.push_back(column.second);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // A table for display only disables its rows; begin and end have to stay paired within each
    // pass of the loop.
    if (!selectable) ImGui::BeginDisabled();
    // An empty selected equals no row, so nothing is marked then.
    if (paint_table_row(id, r, rows[r], shares, min.x + 14, inner, selectable && selected == r) && selectable)
      clicked = r;
    if (!selectable) ImGui::EndDisabled();
  }
  ImGui::EndChild();
  return clicked;
}

void show_layer_page(study::StudyState& s, ImVec2 min, ImVec2 size) {
  if (s.study.selected >= s.study.project.cases.size()) return;
  const records::Case& c = s.study.project.cases[s.study.selected];
  const bool it = s.study.lang == records::Lang::it;
  // Layers may have been removed since the last selection. An empty build-up is skipped, because
  // size() − 1 would wrap round.
  if (!c.fabric.layers.empty())
    s.selected_layer = std::min<std::uint64_t>(s.selected_layer, c.fabric.layers.size() - 1);
  // Without a current heat record the pointer stays null, and the page still draws with dashes and
  // without interface values.
  const auto* heat_record = study::current_record_for_selection(s.study, records::CalculationKind::heat);
  const records::Heat* heat = heat_record ? std::get_if<records::Heat>(heat_record) : nullptr;

  const ImVec2 at = ImGui::GetCursorScreenPos();
  // At the full width of 900 each of the three cards is (900 − 24) / 3 = 292 wide.
  const float width = std::min(size.x, 900.f), gap = 12, card = (width - 2 * gap) / 3;
  const float bottom = min.y + size.y;
  float top = at.y;
  const bool materials = s.page == study::StudyPage::materials;
  if (materials) {
    // The build-up, or one moisture curve of the selected layer's material.
    const std::vector<std::string> choices = {it ? "Strati" : "Aufbau",
                                              it ? "Ritenzione" : "Retention",
                                              it ? "Acqua liquida" : "Flüssigtransport",
                                              it ? "Vapore" : "Dampf"};
    std::size_t choice = std::min<std::size_t>(s.view_tab, 3);
    if (show_segment_tabs(at, ImVec2(at.x + width, at.y + 37), "mat-curve", choices, choice))
      s.view_tab = std::uint8_t(choice);
    top = at.y + 37 + gap;
    if (s.view_tab >= 1 && s.view_tab <= 3) {
      // The check for layers matters here: with an empty build-up selected_layer was not clamped,
      // and the next line indexes with it.
      if (bottom - top < 120 || c.fabric.layers.empty()) return;
      const records::Layer& layer = c.fabric.layers[s.selected_layer];
      const std::string title = choices[s.view_tab] + " · " + std::string(pick_language(layer.name, it));
      // A layer without a material passes 0 for both material arguments.
      show_material_curve_plot(ImVec2(at.x, top),
                               ImVec2(at.x + width, bottom - 4),
                               it,
                               title,
                               layer.material ? 1 : 0,
                               std::size_t(layer.material.value_or(0)),
                               s.view_tab);
      // A curve takes the whole area, so profile and table are not drawn under it.
      return;
    }
  } else {
    const auto cards = layer_value_cards(c.fabric, heat, it);
    for (std::size_t k = 0; k < cards.size(); ++k) {
      const float x = at.x + float(k) * (card + gap);
      value_card(ImVec2(x, at.y), ImVec2(x + card, at.y + 72), cards[k].first, cards[k].second);
    }
    top = at.y + 72 + gap;
  }
  const float rest = bottom - top;
  // Below 200 neither profile nor table is drawn; the tabs or cards above them remain.
  if (rest < 200) return;
  // Of a rest of 500 the profile's part is 225 on the materials page and 295 on the other; the
  // drawing ends 12 earlier, which leaves the gap before the table.
  const float profile = rest * (materials ? 0.45f : 0.59f);
  show_layer_profile(ImVec2(at.x, top),
                     ImVec2(at.x + width, top + profile - gap),
                     c.fabric,
                     it,
                     s.selected_layer,
                     heat ? &heat->interfaces : nullptr);
  const std::vector<std::pair<std::string, float>> columns = {
      {it ? "Esterno → interno" : "Außen → innen", 0.34f},
      {"d · mm", 0.14f},
      {"λ · W/(mK)", 0.20f},
      {"R · m²K/W", 0.20f},
      {"μ", 0.12f}};
  std::vector<TableRow> rows;
  // Counting starts at 1 for the reader, while the row index used for the selection starts at 0.
  layer_table_rows(c.fabric.layers, 1, it, rows);
  // The table holds nothing but the layers in their order, so the clicked row is directly the
  // layer's index; the profile, already drawn, follows with the next pass.
  if (auto row = data_table(ImVec2(at.x, top + profile),
                            ImVec2(at.x + width, bottom - 4),
                            "layers",
                            columns,
                            rows,
                            true,
                            s.selected_layer))
    s.selected_layer = *row;
}

}  // namespace studie::ui
