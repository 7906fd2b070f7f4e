/*
 * Renders one control state as three in-memory files: a table of points as CSV, the state as JSON
 * and a readable summary in Markdown. write_control_report drives everything; csv_line produces
 * one table row per entry, and verdict supplies the same label and next step to the table and to
 * the list of open measurements. Nothing is written to disk here, the caller receives names and
 * contents.
 */
#include "ortval-plan/src/daten/aufmass/kontrollstand/report.hpp"

#include "Grundlage/csv/csv.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/confirmation.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/texts.hpp"

namespace ortval::aufmass::kontrollstand {
namespace {

using grundlage::csv::escape_csv_field;

// The label and next step the report shows for an entry.
std::pair<std::string, std::string> verdict(const ControlEntry& e) {
  // Precedence of the labels: a duplicate segment comes first, then a moved one. For adopted,
  // rejected or check_evidence entries the move is not shown, because their own status says more
  // about what became of the measurement.
  const bool retired =
      e.status == ControlStatus::used_for_adjustment || e.status == ControlStatus::evidence_rejected;
  const std::string label = e.duplicate ? "Strecke doppelt"
                            : e.moved && !retired && e.status != ControlStatus::check_evidence
                                ? "Lage prüfen"
                                : std::string(control_status_label(e.status));
  return {label, control_next_step(e)};
}

// Moved or duplicate entries are open whatever their status, so an in_target entry can still be
// listed. Otherwise only the three statuses named here count as settled.
bool open_row(const ControlEntry& e) {
  return e.moved || e.duplicate ||
         !(e.status == ControlStatus::scaling_only || e.status == ControlStatus::in_target ||
           e.status == ControlStatus::documented_on_site);
}

// The cells must follow the header in write_control_report, 23 columns in all.
std::string csv_line(const ControlEntry& e) {
  const SurveyObservation& o = e.observation;
  const auto* element = std::get_if<Element>(&o.segment);
  const auto* points = std::get_if<Points>(&o.segment);
  const auto target = control_target_mm(o.role);
  const auto [label, step] = verdict(e);
  std::vector<std::string> cells{escape_csv_field(o.id),
                                 std::string(role_label(o.role)),
                                 escape_csv_field(o.location),
                                 escape_csv_field(o.frame),
                                 std::string(source_label(o.source)),
                                 escape_csv_field(o.evidence),
                                 element ? std::to_string(element->id) : std::string()};
  // Runs through both end points as A_X, A_Y, A_Z, B_X, B_Y, B_Z: k = 4 reads point 1, coordinate
  // 1, which is B_Y. Without current coordinates six empty cells keep the later columns in place.
  for (int k = 0; k < 6; ++k)
    cells.push_back(e.current ? format_optional_number((*e.current)[k / 3][k % 3]) : std::string());
  // Names the space the coordinates belong to. points is dereferenced only when there is no
  // element, which relies on a segment being one or the other.
  cells.push_back(element ? "Projekt m" : points->metric ? "Messgruppe m" : "Bildraum vor Skalierung");
  cells.push_back(format_optional_number(o.measured_mm));
  cells.push_back(format_optional_number(o.sigma_mm));
  cells.push_back(format_optional_number(e.predicted));
  cells.push_back(format_optional_number(e.error));
  cells.push_back(format_optional_number(target));
  cells.push_back(format_optional_number(e.factor));
  cells.push_back(label);
  cells.push_back(escape_csv_field(step));
  cells.push_back(o.verification ? escape_csv_field(*o.verification) : std::string());
  std::string out;
  for (std::size_t c = 0; c < cells.size(); ++c) out += (c ? ";" : "") + cells[c];
  return out + "\r\n";
}

}  // namespace

// Asks for eight decimals, two more than the control CSV in analysis.cpp. An absent value gives an
// empty string.
std::string format_optional_number(const std::optional<double>& value) {
  return value ? grundlage::text::decimal_comma(*value, 8) : std::string();
}

// Makes free text show literally in Markdown. Control characters, line breaks included, become
// spaces, so a note can't begin a new paragraph or heading. Characters with a meaning in Markdown
// get a backslash, and the ampersand and angle brackets become entities. Other UTF-8 bytes pass
// through unchanged.
std::string markdown_escape(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // Plain char may be signed, in which case the comparisons with 0xC2 and 0x80 would not work.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // These control characters take two bytes in UTF-8, so both are consumed and one space is
    // written. The bytes C2 A0, a no-break space, lie outside the range and are kept. The length
    // test guards against a text that ends in C2.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      out += ' ';  // U+0080 to U+009F
      i += 2;
      continue;
    }
    if (c < 0x20 || c == 0x7F)
      out += ' ';
    else if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (std::string_view("!#()*[\\]_`|~").find(static_cast<char>(c)) != std::string_view::npos)
      out += '\\', out += static_cast<char>(c);
    else
      out += static_cast<char>(c);
    ++i;
  }
  return out;
}

grundlage::Result<std::vector<ReportFile>> write_control_report(const ControlState& state) {
  namespace json = grundlage::json;
  std::string csv =
      "\xEF\xBB\xBF"
      "Beobachtung;Rolle;Ort;Messgruppe;Quelle;Beleg;Bauteil;A_X;A_Y;A_Z;B_X;B_Y;B_Z;Bezug;Messwert_mm;Sigma_"
      "mm;"
      "Modell_mm;Differenz_mm;Ziel_mm;Faktor;Status;Nächster_Schritt;Vor_Ort\r\n";
  for (const ControlEntry& e : state.rows) csv += csv_line(e);
  // Scale entries share the table with the checked ones and follow them; the role column tells
  // them apart.
  for (const ControlEntry& e : state.scales) csv += csv_line(e);

  const auto target = control_target_mm(state.part.role);
  const std::string hint = control_hint_text(state, state.part.role);
  const std::string word = control_state_label(state);
  // Holds the complete state next to the derived texts. A role without a target gives null rather
  // than zero, which would read as a real target.
  const json::Value record = json::Object{
      {"bestaetigt", is_confirmed(state)},
      {"grund", hint},
      {"hinweis", "Interne Maßkontrolle. Keine baurechtliche oder Fertigungsfreigabe."},
      {"stand", json::to_value(state)},
      {"status", word},
      {"uebung", state.synthetic},
      {"verfahren", 1},
      {"ziel_mm", target ? json::Value(*target) : json::Value(nullptr)},
  };

  std::string md = "# Maßkontrolle\n\n" + markdown_escape(selection_label(state.part)) + "\n\n**" + word +
                   "**\n\n" + hint + "\n\n";
  if (state.synthetic)
    md += "Die Stichprobe enthält Übungsdaten. Keine Bestätigung eines realen Aufmaßes.\n\n";
  md += control_coverage_text(state.count) + " im Zielbereich. Strecken zur Skalierung – " +
        std::to_string(state.scales.size()) + ". Verwendete oder verworfene Messungen – " +
        std::to_string(state.count.retired) + ". 95. Perzentil der absoluten Abweichung " +
        format_mm_or_dash(state.count.p95) + ". Größte Abweichung " + format_mm_or_dash(state.count.largest) +
        ".\n\n";
  // state.last is dereferenced in this block only, so is_confirmed must be true only when a last
  // receipt exists.
  if (is_confirmed(state))
    md += "Interner Vermerk " + std::to_string(state.last->seq) + " vom " + state.last->date + " · " +
          markdown_escape(state.last->name) + "\n\n" + markdown_escape(state.last->note) + "\n\nPrüfsumme `" +
          state.last->proof + "`\n\n";
  md += "## Nachmessungen\n\n";
  bool any = false;
  // Only the checked measurements are listed; the scale entries appear in the CSV and as a count
  // above.
  for (const ControlEntry& e : state.rows) {
    if (!open_row(e)) continue;
    any = true;
    const auto [label, step] = verdict(e);
    md += "- " + markdown_escape(e.observation.id) + " · " + markdown_escape(e.observation.location) + " · " +
          label + " · " + format_mm_or_dash(e.error) + "\n  " + step + "\n";
  }
  // Written in place of the list, so the section is never left empty.
  if (!any) md += "Keine offenen Einzelmaße in der ausgewählten Stichprobe.\n";
  md += "\nDatenstand `" + state.fingerprint +
        "`\n\nNur interner Prüfumfang. Die Freigabe zur Fertigung erfolgt je Bauteil durch das zuständige "
        "Fachbüro.\n";

  std::vector<ReportFile> files;
  // csv and md are moved into the list and must not be read afterwards.
  files.push_back({"Messpunkte.csv", std::move(csv)});
  files.push_back({"Pruefstand.json", json::write_pretty(record)});
  files.push_back({"Kontrolle.md", std::move(md)});
  return files;
}

}  // namespace ortval::aufmass::kontrollstand
