/*
 * Lays out the two columns of the cost view and edits the rate of the selected position. The list
 * on the left writes the selection into the shared CostView, and the panel on the right is drawn
 * after it, so a click shows in the same frame. The panel edits a local copy of the rate and
 * writes it to the view's working costs only when it differs; the project itself is never written
 * here. The text functions hold the wording and take no part in the drawing.
 */
#include "ortval-plan/src/fenster/tafeln/raeume/kosten/ansicht/position_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/felder.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::raeume::kosten {
namespace {

constexpr look::Rgb grey = look::muted, red = look::warning_red;

std::string fixed3(double v) {
  return grundlage::text::decimal_comma(v, 3);
}

void semibold(const std::string& text, float size, look::Rgb colour = look::text_navy) {
  look::RichText t = look::semibold_ink_text(text, size);
  t.colour = colour;
  look::show_rich_text(t);
}

void note(const std::string& text, look::Rgb colour = grey) {
  ImGui::SetWindowFontScale(12.0f / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(colour.r, colour.g, colour.b, 255));
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  // Leaves the scale at 1, whatever it was before the call.
  ImGui::SetWindowFontScale(1);
}

}  // namespace

std::string_view cost_panel_empty_text(QuantityGroup phase) {
  return phase == QuantityGroup::Demolition ? "Einen Bestand festhalten und den Entwurf ändern."
                                            : "Keine Positionen.";
}

std::string open_prices_text(std::size_t open) {
  return std::to_string(open) + " offene Preise";
}

std::string cost_opening_line(const OpeningArea& opening, double threshold) {
  // The limit itself still belongs to the openings not deducted: with a threshold of 2.5, an area
  // of 2.5 reads "übermessen" and 2.51 "abgezogen".
  return "Nr. " + std::to_string(opening.first) + "   ·   " + fixed3(opening.second) + " m²    " +
         (opening.second <= threshold ? "übermessen" : "abgezogen");
}

std::string cost_billed_text(const Quantity& q, const Rate& rate) {
  return "Abrechnung   " + fixed3(billed_quantity(q, rate)) + " " + q.unit;
}

// Same material means equal label, group, unit and thickness. The selected position matches itself
// and is counted too, so three walls of one layer give 3. The index must be valid, as at() throws
// otherwise.
std::size_t copy_price_to_same_material(const std::vector<Quantity>& positions, std::size_t selected,
                                        const Rate& edited, Costs& costs) {
  const Quantity& s = positions.at(selected);
  std::size_t changed = 0;
  for (const Quantity& q : positions) {
    if (q.label != s.label || q.group != s.group || q.unit != s.unit || q.thickness != s.thickness) continue;
    // Starts from each position's own rate and replaces only price, currency, date and source, so
    // its threshold for openings survives.
    Rate rate = rate_for_position(q, costs);
    // The price may be empty, and then the others lose theirs as well.
    rate.unit = edited.unit;
    rate.currency = edited.currency;
    rate.date = edited.date;
    rate.source = edited.source;
    // Also adds an entry for a position that had none.
    costs.rates.insert_or_assign(q.key, std::move(rate));
    ++changed;
  }
  return changed;
}

std::string copied_price_message(std::size_t count) {
  return std::to_string(count) + " Positionen im Entwurf. Die Regeln für Öffnungen bleiben einzeln erhalten.";
}

void show_cost_summary_row(std::size_t open_prices, const std::string& subtotals) {
  semibold(open_prices_text(open_prices), 15, open_prices < 1 ? look::teal : red);
  if (!subtotals.empty()) {
    ImGui::SameLine();
    semibold("    Teilsummen    " + subtotals, 15);
  }
}

void show_cost_list_column(CostView& v, const projekt::Book& model, float column_height) {
  // The group's number is part of the id, so ImGui keeps a separate scroll position for each
  // group.
  const std::string id = "kostenliste-" + std::to_string(static_cast<int>(v.group));
  if (ImGui::BeginChild(id.c_str(), ImVec2(0, column_height))) {
    // Pushed around the whole table because ImGui reads the cell padding when the table begins.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(6, 4.5f));
    show_cost_table(v.quantities, v.working, v.group, v.row, model);
    ImGui::PopStyleVar();
  }
  // EndChild has to follow BeginChild even when that returned false.
  ImGui::EndChild();
}

void show_cost_detail_column(CostView& v, const projekt::Book& model, float column_height) {
  if (ImGui::BeginChild("kostendetail", ImVec2(0, column_height))) show_cost_position_panel(v, model);
  ImGui::EndChild();
}

void show_cost_columns(CostView& v, const projekt::Book& model, float content_width, float column_height) {
  ImGui::BeginGroup();
  // 352 is the right column's 338 plus 14 for the gap: a width of 1000 leaves 648. The floor of 1
  // matters because ImGui reads a width of 0 or less as measured from the space available.
  if (ImGui::BeginChild("kosten-links", ImVec2(std::max(content_width - 352, 1.0f), column_height)))
    show_cost_list_column(v, model, column_height);
  ImGui::EndChild();
  ImGui::EndGroup();
  ImGui::SameLine();
  ImGui::BeginGroup();
  if (ImGui::BeginChild("kosten-rechts", ImVec2(338, column_height)))
    show_cost_detail_column(v, model, column_height);
  ImGui::EndChild();
  ImGui::EndGroup();
}

void show_cost_position_panel(CostView& v, const projekt::Book& model) {
  // The row may be unset, past the end or from another group. The tests run in this order so that
  // the list is indexed only with a valid row.
  if (!v.row || *v.row >= v.quantities.size() || v.quantities[*v.row].group != v.group) {
    note(std::string(cost_panel_empty_text(v.group)));
    return;
  }
  const std::size_t selected = *v.row;
  const Quantity& q = v.quantities[selected];
  semibold(gebaeude::storey_label(model, q.storey) + " · Nr. " + std::to_string(q.nr) + " · " + q.label, 16);
  note(q.basis);
  stuecke::spaced_separator(6);

  // Looked up once and used again for the comparison below; nothing may change the rates in
  // between.
  auto stored = v.working.rates.find(q.key);
  Rate rate = stored != v.working.rates.end() ? stored->second : default_rate();
  bool priced = rate.unit.has_value();
  // rate.unit is the optional price, q.unit the measure it applies to. Ticking starts at 0, which
  // is a price and not an open one; unticking drops the figure but keeps currency, source and
  // date.
  if (look::checkbox("Preis ansetzen", &priced)) rate.unit = priced ? std::optional(0.0) : std::nullopt;
  if (rate.unit) {
    eingabezeilen::price_row(*rate.unit, q.unit, rate.currency);
    note("Quelle und Preisstand");
    eingabezeilen::limited_text_field("##quelle", "z. B. Angebot und Position", rate.source, 200, 302);
    eingabezeilen::limited_text_field("##datum", "JJJJ-MM-TT", rate.date, 10, 138);
  }
  // The threshold is offered only where there are openings it could act on.
  if (!q.openings.empty()) {
    stuecke::spaced_separator(6);
    semibold("Öffnungen übermessen bis", 14);
    const double lo = 0, hi = 1000;
    ImGui::SetNextItemWidth(160);
    plattform::gui::comma_drag_field("##grenze", rate.threshold, lo, hi, 0.01, 2, {}, " m²");
    // Reads the threshold just edited, so the lines switch between the two words while the user
    // drags.
    for (const OpeningArea& o : q.openings) note(cost_opening_line(o, rate.threshold));
  }
  semibold(cost_billed_text(q, rate), 15, look::teal);
  if (auto ok = check_cost_rate(rate); !ok) note(ok.error().text, red);
  // Stored even when the check fails: the red line stays until the input is valid, and the view's totals
  // and export leave such a rate unpriced.
  // Compared with the rate the panel started from, so that showing a position without an entry stores
  // nothing and the draft stays equal to the project.
  if (!(rate == (stored != v.working.rates.end() ? stored->second : default_rate())))
    v.working.rates.insert_or_assign(q.key, rate);
  // Has to come after the store above: the copy starts from the rates in v.working, where the
  // selected position must already have its edited threshold.
  if (look::button("Preis für gleiches Material übernehmen"))
    v.note = copied_price_message(copy_price_to_same_material(v.quantities, selected, rate, v.working));
}

}  // namespace ortval::raeume::kosten
