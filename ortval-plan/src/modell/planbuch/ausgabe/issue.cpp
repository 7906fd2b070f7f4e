/*
 * Builds a finished issue package in memory from the working items, the model and the current
 * sheets. A first pass lays out each sheet and compares it with the record of the last issue,
 * which settles the new indexes and the change lines. A second pass writes the PDF, project copy
 * and change text from a clone carrying those indexes, and the manifest is made from the finished
 * contents. Log entry and new record come last, because the entry holds the manifest's
 * fingerprint. The first step that fails ends the run with its message, so no partial package is
 * returned.
 */
#include "ortval-plan/src/modell/planbuch/ausgabe/issue.hpp"

#include <array>
#include <cstdio>

#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/daten/projekt/file.hpp"
#include "ortval-plan/src/daten/referenzen/fingerabdruck/fingerprint.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/planbuch/druck/druck.hpp"
#include "ortval-plan/src/modell/planbuch/layout/layout.hpp"

namespace ortval::planbuch {

grundlage::Result<IssuePackage> export_revision_package(const gebaeude::Items& working,
                                                        const projekt::Book& model, const Sheets& sheets,
                                                        const ProjectReopen& reopen) {
  if (auto ok = check_plan_book(sheets); !ok) return std::unexpected(ok.error());
  const ausgabe::Meta& meta = model.meta;
  if (auto ok = buero::validate_project_meta(meta); !ok) return std::unexpected(ok.error());
  if (sheets.log.size() >= 256) return grundlage::fail("Das Protokoll enthält bereits 256 Ausgaben.");

  IssuePackage out;
  out.sheets = sheets;
  // Issue numbers follow from the log's length, so they run without gaps: four entries give n = 5
  // and the title "Ausgabe 05". The limit above makes 256 the highest number.
  const std::uint64_t n = sheets.log.size() + 1;
  char number[24];
  std::snprintf(number, sizeof number, "%02llu", static_cast<unsigned long long>(n));
  out.title = "Ausgabe " + std::string(number) + " · " + meta.code + " · " + meta.date;

  std::map<std::string, Part> parts = collect_object_states(working, model);
  std::vector<SheetLayout> layouts;
  for (std::size_t i = 0; i < sheets.pages.size(); ++i) {
    auto layout = layout_plan_book_sheets(working, model, sheets, i);
    if (!layout) return std::unexpected(layout.error());
    // One layout message on one sheet refuses the whole issue; just the first is shown, prefixed
    // with the sheet's number.
    if (!layout->messages.empty())
      return grundlage::fail(sheets.pages[i].nr + " · " + layout->messages.front());
    layouts.push_back(std::move(*layout));
  }
  SheetComparison comparison = compare_sheet_states(sheets, layouts, model, n);
  // The comparison yields one index per page in page order, so both lists share i.
  for (std::size_t i = 0; i < out.sheets.pages.size(); ++i) out.sheets.pages[i].index = comparison.indexes[i];
  out.changes = std::move(comparison.lines);
  if (sheets.last)
    for (std::string& line : list_object_changes(sheets.last->parts, parts, model))
      out.changes.push_back(std::move(line));
  // Object changes alone do not make an issue: at least one sheet must be new, changed or removed.
  if (comparison.changed.empty())
    return grundlage::fail("Kein Blatt hat sich seit der letzten Ausgabe geändert.");
  out.changes.push_back("Wolken kennzeichnen geänderte Ansichten. Entwurf ohne Ausführungsfreigabe.");

  // The PDF and the project copy carry the advanced indexes, but still the previous issue as reference,
  // so that the clouds show what changed since then.
  projekt::Book issued = gebaeude::clone_model(model);
  issued.sheets = out.sheets;
  auto pdf = write_plan_book_pdf(working, issued, out.sheets);
  if (!pdf) return std::unexpected(pdf.error());
  auto copy = projekt::write_project_file(projekt::project_file(issued, working));
  if (!copy) return std::unexpected(copy.error());
  std::string text = out.title + "\n" + meta.author + "\n\n";
  for (std::size_t i = 0; i < out.changes.size(); ++i) text += (i ? "\n" : "") + out.changes[i];
  text += "\n";
  // All three files are built before their sizes are judged, and a copy over its load limit never reaches
  // the reopen check.
  if (auto ok = check_issue_file_sizes(pdf->size(), copy->size(), text.size()); !ok)
    return std::unexpected(ok.error());
  if (reopen) {
    if (auto reopened = reopen(*copy); !reopened)
      return grundlage::fail(reopen_failed_message(reopened.error().text));
  } else if (auto reopened = projekt::read_project_file(*copy); !reopened) {
    return grundlage::fail(reopen_failed_message(reopened.error().text));
  }

  // These are views into the strings, so the manifest has to be made before the strings are moved
  // into the package below. The order must match issue_file_names, since names and contents are
  // paired by position.
  const std::array<std::string_view, 4> contents{*pdf, *copy, text, inter_licence_text};
  std::vector<referenzen::NamedContent> named;
  for (std::size_t i = 0; i < contents.size(); ++i) named.emplace_back(issue_file_names[i], contents[i]);
  auto manifest = make_manifest(
      meta.uid, n, meta.date, meta.author, comparison.changed, referenzen::manifest_file_entries(named));
  if (!manifest) return std::unexpected(manifest.error());

  out.sheets.log.push_back(Entry{n, meta.date, manifest->fingerprint, comparison.changed});
  out.sheets.last = Record{std::move(parts), std::move(comparison.pages)};
  // The input book was checked at the start; this second check covers the advanced indexes, the
  // added log entry and the new record.
  if (auto ok = check_plan_book(out.sheets); !ok) return std::unexpected(ok.error());

  out.files = {PackageFile{"Planbuch.pdf", std::move(*pdf)},
               PackageFile{"Projekt.ortval.json", std::move(*copy)},
               PackageFile{"Aenderungen.txt", std::move(text)},
               PackageFile{"Inter-Lizenz.txt", std::string(inter_licence_text)},
               PackageFile{"Manifest.json", std::move(manifest->text)}};
  // Taken from the sheets as passed in, not from out.sheets, since it identifies the state the
  // issue was built from.
  out.state_fingerprint = plan_book_state_digest(gebaeude::Doc{working}, model, sheets);
  return out;
}

}  // namespace ortval::planbuch
