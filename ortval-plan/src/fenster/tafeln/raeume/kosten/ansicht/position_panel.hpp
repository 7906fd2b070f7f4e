#pragma once
// The body pieces of the cost view: the summary row, the two columns with the position table and the
// position panel, and the panel itself, in which the selected position's price, currency, source, price
// date and opening rule are edited and its billed quantity is shown. The panel starts every frame from the
// stored rate and stores the edited one at once when it differs.
#include <cstddef>
#include <string>
#include <string_view>

#include "ortval-plan/src/fenster/tafeln/raeume/kosten/ansicht/cost_view.hpp"

namespace ortval::raeume::kosten {

// "Einen Bestand festhalten und den Entwurf ändern." for the demolition tab, else "Keine Positionen.".
std::string_view cost_panel_empty_text(QuantityGroup phase);
// "3 offene Preise".
std::string open_prices_text(std::size_t open);
// "Nr. 7   ·   1.800 m²    übermessen": up to the threshold measured over, else deducted.
std::string cost_opening_line(const OpeningArea& opening, double threshold);
// "Abrechnung   12.540 m³".
std::string cost_billed_text(const Quantity& q, const Rate& rate);

// Copies price, currency, date and source of `edited` to every position of the same label, tab, unit and
// thickness as `selected` (itself included); each keeps its own opening threshold. The number changed.
std::size_t copy_price_to_same_material(const std::vector<Quantity>& positions, std::size_t selected,
                                        const Rate& edited, Costs& costs);
// "3 Positionen im Entwurf. Die Regeln für Öffnungen bleiben einzeln erhalten."
std::string copied_price_message(std::size_t count);

void show_cost_summary_row(std::size_t open_prices, const std::string& subtotals);
// Left: content width − 352 with the position table, its scroll kept per tab; right: 338 with the panel.
void show_cost_columns(CostView& view, const projekt::Book& model, float content_width, float column_height);
void show_cost_list_column(CostView& view, const projekt::Book& model, float column_height);
void show_cost_detail_column(CostView& view, const projekt::Book& model, float column_height);
void show_cost_position_panel(CostView& view, const projekt::Book& model);

}  // namespace ortval::raeume::kosten
