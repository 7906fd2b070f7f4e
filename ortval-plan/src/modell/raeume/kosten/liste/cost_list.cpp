/*
 * Turns quantities and prices into a semicolon-separated list with a note beside it, and into
 * totals for display. The list and the totals both take the rate and the charge of a position from
 * the same two functions, so they agree on which positions have an amount. Sums stay separate by
 * currency, since nothing here converts between them.
 */
#include "ortval-plan/src/modell/raeume/kosten/liste/cost_list.hpp"

#include <cstdio>

#include "Grundlage/csv/csv.hpp"
#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::raeume::kosten {
namespace {

// The order of these columns has to match the cells array in export_cost_list, as nothing ties the
// two together.
constexpr const char* header =
    "Gruppe;Geschoss;Nr;Position;Einheit;Geometrie;Abrechnung;Übermessung_bis_m2;Einzelpreis;Währung;Summe;"
    "Quelle;Datum;Objektschlüssel;Öffnungen;Basis";

constexpr const char* quantity_note =
    "Die Wandschichten zeigen den gesamten aktuellen Modellstand, nicht ausschließlich neu errichtete Wände. "
    "Schichtvolumen einschließlich modellierter Stöße und Rücksprünge. Bei aktivierter Projektregel wird je "
    "betroffener Schicht für Öffnungen bis zur erfassten Grenze die Rechteckfläche mal Nennstärke zum "
    "geometrischen Volumen addiert. Die Geometrie bleibt unverändert. Rückbau separat nach Wandachse. "
    "Beträge "
    "werden je Position auf zwei Dezimalstellen gerundet. Keine Währungsumrechnung. Ohne Preis bleibt der "
    "Betrag offen.";

// The separator avoids the semicolon, which divides the columns.
std::string joined_openings(const std::vector<OpeningArea>& openings) {
  std::string out;
  for (const std::string& e : format_opening_entries(openings)) {
    if (!out.empty()) out += " | ";
    out += e;
  }
  return out;
}

}  // namespace

grundlage::Result<std::vector<NamedFile>> export_cost_list(const std::vector<Quantity>& quantities,
                                                           const Costs& costs, const projekt::Book& model) {
  // Checked before anything is built, so refused costs yield the message and no file at all.
  if (auto ok = check_costs(costs); !ok) return std::unexpected(ok.error());
  using grundlage::csv::escape_csv_field;
  // The UTF-8 byte-order mark lets spreadsheet programs recognise the encoding of the umlauts.
  std::string csv = "\xEF\xBB\xBF";
  csv += header;
  csv += "\r\n";
  for (const Quantity& q : quantities) {
    const Rate rate = rate_for_position(q, costs);
    const std::optional<double> charge = position_charge(q, rate);
    // A missing unit price is written as "offen", while a missing charge leaves its cell empty, so
    // an open amount cannot be mistaken for zero.
    const std::string cells[] = {
        std::string(quantity_group_label(q.group)),
        escape_csv_field(gebaeude::storey_label(model, q.storey)),
        std::to_string(q.nr),
        escape_csv_field(q.label),
        q.unit,
        format_list_number(q.quantity),
        format_list_number(billed_quantity(q, rate)),
        format_list_number(rate.threshold),
        rate.unit ? format_list_number(*rate.unit) : "offen",
        escape_csv_field(rate.currency),
        charge ? format_list_number(*charge) : "",
        escape_csv_field(rate.source),
        escape_csv_field(rate.date),
        escape_csv_field(q.key),
        escape_csv_field(joined_openings(q.openings)),
        escape_csv_field(q.basis),
    };
    for (std::size_t c = 0; c < std::size(cells); ++c) {
      if (c) csv += ';';
      csv += cells[c];
    }
    csv += "\r\n";
  }
  return std::vector<NamedFile>{{"Kosten.csv", std::move(csv)}, {"Mengenansatz.txt", quantity_note}};
}

// Positions without a charge are counted rather than added as zero. Charges of 10 EUR and 5 EUR
// and one unpriced position give sums of 15 for EUR and open 1.
CostTotals cost_totals(const std::vector<Quantity>& quantities, const Costs& costs, QuantityGroup group) {
  CostTotals out;
  for (const Quantity& q : quantities) {
    if (q.group != group) continue;
    const Rate rate = rate_for_position(q, costs);
    if (auto charge = position_charge(q, rate))
      out.sums[rate.currency] += *charge;
    else
      ++out.open;
  }
  return out;
}

std::vector<std::string> format_currency_totals(const std::map<std::string, double>& totals) {
  std::vector<std::string> out;
  out.reserve(totals.size());
  for (const auto& [currency, sum] : totals)
    out.push_back(grundlage::text::decimal_comma(sum, 2) + " " + currency);
  return out;
}

// With no priced position the map is empty and so is the text.
std::string format_cost_sums(const CostTotals& totals) {
  std::string out;
  for (const std::string& text : format_currency_totals(totals.sums)) {
    if (!out.empty()) out += "   ·   ";
    out += text;
  }
  return out;
}

}  // namespace ortval::raeume::kosten
