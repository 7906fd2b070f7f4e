/*
 * Writes a project structure as CSV text: it first derives object labels from a model that carries
 * this very structure, then walks the areas in path order and gathers the rows of each from the
 * assignments.
 */
#include "ortval-plan/src/modell/gliederung/liste/liste.hpp"

#include "Grundlage/csv/csv.hpp"
#include "ortval-plan/src/daten/gliederung/rules.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::gliederung {

std::optional<std::string> write_structure_csv(const Structure& s, const gebaeude::Items& working,
                                               const projekt::Book& model) {
  if (s.nodes.empty() && s.assignments.empty()) return std::nullopt;
  using grundlage::csv::escape_csv_field;
  // The labels follow the structure being written, which may not be the model's yet.
  projekt::Book with_structure;
  // Points at the caller's model or at the local copy; the model is cloned only if its structure
  // differs.
  const projekt::Book* labelled = &model;
  if (!(model.structure == s)) {
    with_structure = gebaeude::clone_model(model);
    with_structure.structure = s;
    labelled = &with_structure;
  }
  const auto labels = gebaeude::reference_labels(working, *labelled, false, 0);
  std::string out =
      "\xEF\xBB\xBF"
      "Bereich;Art;Pfad;Objekt;Bezeichnung;Zuordnung\r\n";
  for (const auto& [path, id] : sorted_structure_nodes(s)) {
    const std::string prefix = escape_csv_field(id) + ";" + std::string(node_kind_name(s.nodes.at(id).kind)) +
                               ";" + escape_csv_field(path);
    bool any = false;
    for (const auto& [ref, area] : s.assignments) {
      if (area != id) continue;
      any = true;
      auto label = labels.find(ref);
      // An object without a label keeps its row, with an empty name and "Bezug prüfen" as its
      // status.
      const bool known = label != labels.end();
      out += prefix + ";" + escape_csv_field(ref) + ";" + escape_csv_field(known ? label->second : "") + ";" +
             (known ? "direkt" : "Bezug prüfen") + "\r\n";
    }
    // The prefix holds three cells and ";;;" adds three empty ones, which matches the six header
    // columns.
    if (!any) out += prefix + ";;;\r\n";
  }
  return out;
}

}  // namespace ortval::gliederung
