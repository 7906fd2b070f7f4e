/*
 * Builds three in-memory texts on one part from the evidence journal and the plan as it stands:
 * two semicolon tables and a JSON record. The journal is checked first and the plan bases are
 * computed next; a refusal by either ends the build before any text exists. Those bases fill the
 * property table and then decide, for each history row, whether its entry still matches the plan.
 * The editor is only read.
 */
#include "ortval-plan/src/zustand/aufmass/belege/bericht/report.hpp"

#include <algorithm>
#include <utility>

#include "Grundlage/csv/csv.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/aufmass/belege/sources.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/aufmass/belege/eingabe/step.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::aufmass::belege {
namespace {

namespace json = grundlage::json;

// UTF-8 byte order mark, put at the start of both tables so that spreadsheet programs read the
// umlauts correctly.
constexpr const char* bom = "\xEF\xBB\xBF";

// An absent number becomes an empty cell, not 0, so an entry without a predecessor does not seem
// to follow entry 0.
std::string optional_number(const std::optional<std::uint32_t>& n) {
  return n ? std::to_string(*n) : std::string();
}

}  // namespace

void append_csv_row(std::string& text, const std::vector<std::string>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // The separator goes before each cell but the first; an empty list still yields a bare line
    // end.
    if (i) text += ';';
    text += grundlage::csv::escape_csv_field(cells[i]);
  }
  text += "\r\n";
}

std::string sources_report_folder(std::uint32_t number) {
  return "Quellen-" + std::to_string(number);
}

grundlage::Result<std::vector<SourcesFile>> build_sources_report(const app::EditorState& editor,
                                                                 std::uint32_t number) {
  const Journal& journal = editor.document.model.sources;
  if (auto ok = check_evidence_report(journal); !ok) return std::unexpected(ok.error());
  auto bases = plan_bases_of_part(editor.document, number);
  if (!bases) return std::unexpected(bases.error());
  // All bases of a part share one subject, so the first stands for all; a kind without properties
  // was refused by plan_bases_of_part.
  const Subject part = bases->front().subject;
  const std::string storey = gebaeude::storey_label(
      editor.document.model, part_storey(editor.document.model, editor.document.items, number));
  const std::string nr = std::to_string(number);

  // The 16 titles must keep the order of the 16 cells appended per basis below.
  std::string properties =
      std::string(bom) +
      "Nr;Kennung;Geschoss;Bauteil;Eigenschaft;Plan;Herkunft;Angabe;Veraltet;Prüfhinweis;"
      "Beleg;Feldbuch;Messwert_mm;Unsicherheit_mm;Quelle;Details\r\n";
  for (const Basis& b : *bases) {
    const Entry* latest = latest_evidence_for(journal, b);
    const ValueStatus status = evaluate_value_status(b, latest);
    // The field-book columns come from the plan basis, not from the journal entry, and stay empty
    // without an observation.
    const auto& o = b.observation;
    append_csv_row(properties,
                   {nr,
                    part.key,
                    storey,
                    std::string(gebaeude::kind_word(part.kind)),
                    std::string(property_label(b.field, b.subject.kind)),
                    format_basis_value(b.value),
                    std::string(value_state_label(status.state)),
                    status.origin,
                    status.stale ? "Ja" : "Nein",
                    status.notes,
                    latest ? std::to_string(latest->seq) : std::string(),
                    o ? o->id : std::string(),
                    o ? format_decimal_comma(o->measured_mm, 3) : std::string(),
                    o ? format_decimal_comma(o->sigma_mm, 3) : std::string(),
                    o ? o->evidence : std::string(),
                    describe_value_sources(status)});
  }

  std::string history = std::string(bom) +
                        "Beleg;Vorgänger;Kennung;Eigenschaft;Plan_zur_Aufnahme;Aussage;Grund;Details;"
                        "Stand_noch_gleich;Prüfsumme\r\n";
  std::vector<const Entry*> entries;
  // Matches the whole subject, not just the number, and keeps journal order.
  for (const Entry& e : journal)
    if (e.basis.subject == part) entries.push_back(&e);
  json::Array entry_values;
  for (const Entry* e : entries) {
    // "Ja" needs equality with a basis the plan states now; an entry on an earlier value remains
    // listed with "Nein".
    const bool current =
        std::any_of(bases->begin(), bases->end(), [&](const Basis& b) { return b == e->basis; });
    append_csv_row(history,
                   {std::to_string(e->seq),
                    optional_number(e->prior),
                    part.key,
                    std::string(property_label(e->basis.field, e->basis.subject.kind)),
                    format_basis_value(e->basis.value),
                    std::string(evidence_label(e->action)),
                    e->note,
                    describe_evidence(*e),
                    current ? "Ja" : "Nein",
                    e->digest});
    entry_values.push_back(json::to_value(*e));
  }

  json::Object record;
  record.emplace("bauteil", subject_to_json_value(part));
  record.emplace("geschoss", storey);
  record.emplace("ort_um", "Ax, Ay, Bx, By, Unterkante über dem Projektnullpunkt");
  record.emplace("verlauf", std::move(entry_values));
  record.emplace("version", std::uint64_t{1});
  // Holds the same bases as the property table, so both describe one state of the plan.
  record.emplace("werte", json::to_value(*bases));
  record.emplace("zweck", "Bauteilquellen, kein Freigabenachweis");

  std::vector<SourcesFile> files;
  files.push_back({"Eigenschaften.csv", std::move(properties)});
  files.push_back({"Verlauf.csv", std::move(history)});
  files.push_back({"Belege.json", json::write_pretty(json::Value(std::move(record)))});
  return files;
}

}  // namespace ortval::aufmass::belege
