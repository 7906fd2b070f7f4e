/*
 * Turns a consequences view into report texts held in memory; nothing is written to disk here. The
 * JSON goes through a record copied from the view, while the three lists are put together as
 * strings in one pass over the rows. Each wall contributes its prior and its current state in
 * turn, as far as they exist. The column order lives twice, in the heading and in the line built
 * further down, and both must change together.
 */
#include "ortval-plan/src/zustand/folgen/ansicht/bericht.hpp"

#include <cmath>
#include <cstdio>

#include "Grundlage/csv/csv.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/text/decimal.hpp"

namespace ortval::folgen {
namespace {

// The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding and show the
// umlauts correctly.
constexpr const char* bom = "\xEF\xBB\xBF";

// For names, keys and other free text. Numbers skip it: their decimal comma does not clash with
// the semicolon between cells.
std::string text_cell(std::string_view text) {
  return grundlage::csv::escape_csv_field(text);
}

// Indexed by the enum's numeric value, so the words must stay in the order of `Kind`. A value past
// the table gives an empty cell.
const char* kind_word(gebaeude::Kind kind) {
  static constexpr const char* words[] = {
      "Wand", "Linie", "Kreis", "Tür", "Fenster", "Maß", "Leuchte", "Luftauslass"};
  const auto i = static_cast<std::size_t>(kind);
  return i < std::size(words) ? words[i] : "";
}

// Length in plan between the two end points: (0, 0) to (3, 4) gives 5. It serves as wall length
// and as opening width.
double distance(const gebaeude::Item& it) {
  return std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
}

// Alternatives are chosen by position, so these indices must follow the order in the `Scope`
// variant. The project scope carries no token.
analyse::folgen::Scope report_scope(const ConsequenceScope& s) {
  switch (s.kind) {
    case ScopeKind::Wall:
      return analyse::folgen::Scope{std::in_place_index<0>, s.token};
    case ScopeKind::Wing:
      return analyse::folgen::Scope{std::in_place_index<1>, s.token};
    case ScopeKind::Level:
      return analyse::folgen::Scope{std::in_place_index<2>, s.token};
    case ScopeKind::Project:
      break;
  }
  return analyse::folgen::Scope{std::in_place_index<3>};
}

}  // namespace

std::string format_report_number(double value) {
  return grundlage::text::decimal_comma(value, 9);
}

analyse::folgen::ConsequenceReport consequence_report_record(const ConsequencesView& view) {
  analyse::folgen::ConsequenceReport report;
  report.scope = report_scope(view.scope);
  // The prior state is copied out of its shared pointer, so the record does not depend on the
  // view. The values are listed in the order of the row's fields.
  for (const WallConsequence& e : view.rows)
    report.rows.push_back({e.key,
                           e.prior ? std::optional<Signed>(*e.prior) : std::nullopt,
                           e.current,
                           e.calculated,
                           e.repriced,
                           e.change});
  return report;
}

grundlage::Result<void> write_consequence_view_json(const ConsequencesView& view, std::string& out) {
  const std::size_t before = out.size();
  auto ok = grundlage::json::write_into(out, consequence_report_record(view), true);
  // Cuts off whatever the writer had already appended before it failed.
  if (!ok) out.resize(before);
  return ok;
}

grundlage::Result<std::vector<ReportFile>> build_consequence_report(const ConsequencesView& view) {
  std::string walls =
      std::string(bom) +
      "Wand;Kennung;Geschoss;Teil;Stand;Status;Geometrie_neu;Preise_neu;Länge_m;Höhe_m;Brutto_m2;"
      "Abzug_m2;Netto_m2;Delta_netto_m2\r\n";
  std::string openings =
      std::string(bom) +
      "Wand;Kennung;Stand;Öffnung;Öffnungskennung;Art;Links_m;Rechts_m;Brüstung_m;Höhe_m;Abzug_m2\r\n";
  std::string positions =
      std::string(bom) +
      "Wand;Kennung;Stand;Position;Bauteil;Material;mm;m2;m3;Abrechnung;Einheit;Grenze_m2;"
      "Einzelpreis;Summe;Währung;Datum;Quelle\r\n";
  for (const WallConsequence& e : view.rows) {
    // Needs both states: 12.5 m² before and 10 m² today give -2.5. For a new or removed wall the
    // cell stays empty.
    const std::string delta =
        e.current && e.prior ? format_report_number(e.current->net - e.prior->data.net) : "";
    const std::string status = consequence_status(e);
    for (int stand = 0; stand < 2; ++stand) {
      // Stand 0 is the confirmed state, stand 1 the current one. A new wall therefore gets only a
      // "Heute" line and a removed one only "Vergleich".
      const State* s =
          stand == 0 ? (e.prior ? &e.prior->data : nullptr) : (e.current ? &*e.current : nullptr);
      if (!s) continue;
      const char* word = stand == 0 ? "Vergleich" : "Heute";
      const std::string first = std::to_string(s->shape.wall.id) + ";" + text_cell(s->wall);
      walls += first + ";" + text_cell(s->at.name) + ";" + text_cell(s->at.group ? s->at.group->second : "") +
               ";" + word + ";" + status + ";" + (e.calculated ? "1" : "0") + ";" + (e.repriced ? "1" : "0") +
               ";" + format_report_number(distance(s->shape.wall)) + ";" +
               format_report_number(s->shape.wall.height) + ";" + format_report_number(s->gross) + ";" +
               format_report_number(s->deductions) + ";" + format_report_number(s->net) + ";" +
               (stand == 1 ? delta : "") + "\r\n";
      // A missing unit price or charge leaves its cell empty, so it cannot be mistaken for a price
      // of zero. Openings are billed by the piece, other positions by volume.
      for (const auto& p : s->prices)
        positions += first + ";" + word + ";" + text_cell(p.key) + ";" + std::to_string(p.id) + ";" +
                     text_cell(p.label) + ";" + format_report_number(p.mm) + ";" +
                     format_report_number(p.area) + ";" + format_report_number(p.volume) + ";" +
                     format_report_number(p.billed) + ";" + (p.opening ? "Stk." : "m³") + ";" +
                     format_report_number(p.rate.threshold) + ";" +
                     (p.rate.unit ? format_report_number(*p.rate.unit) : "") + ";" +
                     (p.charge ? format_report_number(*p.charge) : "") + ";" + text_cell(p.rate.currency) +
                     ";" + text_cell(p.rate.date) + ";" + text_cell(p.rate.source) + "\r\n";
      // The last cell is width times height: an opening 1.2 m wide and 1.5 m high gives 1.8 m².
      for (const auto& h : s->shape.holes)
        openings += first + ";" + word + ";" + std::to_string(h.item.id) + ";" + text_cell(h.key) + ";" +
                    kind_word(h.item.kind) + ";" + format_report_number(h.range[0]) + ";" +
                    format_report_number(h.range[1]) + ";" + format_report_number(h.item.sill) + ";" +
                    format_report_number(h.item.height) + ";" +
                    format_report_number(distance(h.item) * h.item.height) + "\r\n";
    }
  }
  std::string json;
  json.reserve(128);
  // If the JSON fails, the finished lists are dropped too: the caller gets all four files or an
  // error.
  if (auto ok = write_consequence_view_json(view, json); !ok) return std::unexpected(ok.error());
  return std::vector<ReportFile>{{"Vergleich.json", std::move(json)},
                                 {"Wandflaechen.csv", std::move(walls)},
                                 {"Oeffnungen.csv", std::move(openings)},
                                 {"Positionen.csv", std::move(positions)}};
}

}  // namespace ortval::folgen
