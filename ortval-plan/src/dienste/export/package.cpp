/*
 * Assembles the project's output files in memory, either one at a time through output_file_content
 * or as a whole set through write_output_package. Both validate the project's output data first
 * and then share the same helpers: write_list_csv for lists, output_check_labels for the
 * comparison with the targets, and export_checked_ifc4 for a model that has been read back.
 * Results pass upwards as values, and a failing PDF, IFC, services or survey step ends the call
 * with its error, so no partial package is handed out. The manifest is built last, because it
 * describes the files collected before it. The inputs are const, and no state is kept between
 * calls.
 */
#include "ortval-plan/src/dienste/export/package.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/csv/row.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/vermessung/bericht.hpp"
#include "ortval-plan/src/dienste/mengen/layers.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/modell/gliederung/liste/liste.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/src/modell/netze/fachmodell/entities.hpp"
#include "ortval-plan/src/modell/netze/listen/services_table.hpp"
#include "ortval-plan/src/modell/planblatt/sheet.hpp"

namespace ortval::ausgabe_export {
namespace {

namespace json = grundlage::json;

// Up to six decimals, trailing zeros dropped, a decimal comma, " mm".
std::string format_mm(double mm) {
  return grundlage::text::decimal_comma(mm, 6, grundlage::text::Zeros::trim) + " mm";
}

// Two digits are a minimum width, not a limit: id 7 with prefix "W" gives "W-07", id 123 gives
// "W-123".
std::string numbered(const char* prefix, std::uint32_t id) {
  // Room for a short prefix, the dash and the ten digits a 32-bit id can have; snprintf would cut
  // a longer prefix instead of writing past the end.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s-%02u", prefix, id);
  return buffer;
}

}  // namespace

std::string write_list_csv(const mengen::ScheduleTable& list, const ausgabe::Meta& meta) {
  struct Labels {
    const char *project, *code, *revision, *author, *date, *note;
  };
  // The row order must follow the numeric values of meta.lang. Row 2 is English, and the separator
  // choice below tests for that same number.
  static constexpr Labels labels[4] = {
      {"Projekt", "Code", "Revision", "Verfasser", "Datum", "Hinweis"},
      {"Progetto", "Codice", "Revisione", "Autore", "Data", "Nota"},
      {"Project", "Code", "Revision", "Author", "Date", "Note"},
      {"Projet", "Code", "Révision", "Auteur", "Date", "Note"},
  };
  // A language value of 4 or more falls back to the last row, French, so the index stays inside
  // the table.
  const Labels& l = labels[std::min<std::size_t>(meta.lang, 3)];
  // The UTF-8 byte-order mark lets spreadsheet programs read umlauts and accents correctly; it has
  // to be the very first bytes, so it goes in before the writer appends anything.
  std::string out = "\xEF\xBB\xBF";
  // The writer appends to out, which therefore has to outlive it. Its first argument is the list's
  // column count, taken before any row is written.
  grundlage::csv::RowWriter writer{list.columns.size(), out, std::size_t(meta.lang) == 2 ? U',' : U';'};
  grundlage::csv::write_csv_row(writer, {list.title});
  grundlage::csv::write_csv_row(writer,
                                {l.project, meta.project, l.code, meta.code, l.revision, meta.revision});
  grundlage::csv::write_csv_row(writer, {l.author, meta.author, l.date, meta.date});
  grundlage::csv::write_csv_row(writer, {l.note, list.note});
  // A list without columns gets no header line, but its title, project rows and note are still
  // written.
  if (!list.columns.empty()) grundlage::csv::write_csv_row(writer, list.columns);
  for (const auto& row : list.rows) grundlage::csv::write_csv_row(writer, row);
  return out;
}

// The built table carries its header as the first of its rows, while write_list_csv expects it
// apart, so the rows are split here before the shared writer takes over.
std::string services_table_csv(const gebaeude::Items& working, const projekt::Book& model) {
  const netze::ListTable table = netze::build_services_table(model.tech, working, model);
  mengen::ScheduleTable list{table.title, {}, {}, table.note};
  // Guards front() and begin() + 1, which need at least one row. Four rows become one header and
  // three data rows; a single row gives a header with no data.
  if (!table.rows.empty()) {
    list.columns = table.rows.front();
    list.rows.assign(table.rows.begin() + 1, table.rows.end());
  }
  return write_list_csv(list, model.meta);
}

// Works in millimetres although the items are drawn in metres. Each target is switched off by 0
// independently of the other, so a project with only a door target reports no windows.
std::vector<ausgabe::Deviation> output_check_labels(const gebaeude::Items& working,
                                                    const projekt::Book& model, const ausgabe::Meta& meta) {
  std::vector<ausgabe::Deviation> out;
  if (meta.door_mm == 0 && meta.sill_mm == 0) return out;
  for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n) {
    const gebaeude::Items* items = gebaeude::model_storey_items(model, working, n);
    // A storey without an item list is skipped; its index still counts, so later findings keep
    // their true storey number.
    if (!items) continue;
    const std::string storey = gebaeude::storey_label(model, n);
    for (const gebaeude::Item& item : *items) {
      const std::string wall = "Wand " + numbered("W", item.host) + ". ";
      if (item.kind == gebaeude::Kind::door && meta.door_mm != 0) {
        // The opening's width is the distance between its end points. From (0, 0) to (0.8, 0) it
        // is 800 mm; against a target of 900 the shortfall is 100 mm.
        const double drawn = std::hypot(item.b.x - item.a.x, item.b.y - item.a.y) * 1000.0;
        const double short_by = static_cast<double>(meta.door_mm) - drawn;
        // The tolerance of a millionth of a millimetre keeps rounding in the conversion from
        // metres from reporting a door that meets its target exactly. A width that is not finite
        // yields no entry.
        if (!std::isfinite(short_by) || !(short_by > 1e-6)) continue;
        out.push_back({storey,
                       "Tür " + numbered("T", item.id) + " · Rohöffnung",
                       format_mm(drawn),
                       "≥ " + std::to_string(meta.door_mm) + " mm",
                       wall + "Die Rohöffnung ist " + format_mm(short_by) +
                           " schmaler als vorgesehen. Die lichte Durchgangsbreite gesondert prüfen.",
                       n,
                       item.id});
      } else if (item.kind == gebaeude::Kind::window && meta.sill_mm != 0) {
        // The sill height is compared like the door width: 0.75 m is 750 mm, which is 150 mm short
        // of a target of 900.
        const double drawn = item.sill * 1000.0;
        const double short_by = static_cast<double>(meta.sill_mm) - drawn;
        if (!std::isfinite(short_by) || !(short_by > 1e-6)) continue;
        // A sill within a micrometre of the floor is a floor-length window, not a shortfall.
        const std::string note =
            std::abs(item.sill) <= 1e-6
                ? wall + "Das Fenster ist bodentief. Prüfen, ob das Brüstungsziel für diese Öffnung gilt."
                : wall + "Die Fensterunterkante liegt " + format_mm(short_by) +
                      " unter dem Ziel. Bezug ist der fertige Fußboden.";
        // A floor-length window is listed like any other low sill; only its note differs, asking
        // whether the target applies to it.
        out.push_back({storey,
                       "Fenster " + numbered("F", item.id) + " · Brüstung",
                       format_mm(drawn),
                       "≥ " + std::to_string(meta.sill_mm) + " mm",
                       note,
                       n,
                       item.id});
      }
    }
  }
  // The loop already visits storeys in ascending order, so this mainly orders the ids within a
  // storey. Being stable, it leaves entries with equal ids in the order of the item list.
  std::stable_sort(out.begin(), out.end(), [](const ausgabe::Deviation& a, const ausgabe::Deviation& b) {
    return a.storey_index != b.storey_index ? a.storey_index < b.storey_index : a.id < b.id;
  });
  return out;
}

// Returns the inventory along with the text, so that the manifest can take its counts from the
// check without parsing the model again.
grundlage::Result<CheckedIfc> export_checked_ifc4(const gebaeude::Items& working, const projekt::Book& model,
                                                  const ausgabe::Meta& meta) {
  auto text = ifc::export_ifc4_step(working, model, meta);
  if (!text) return std::unexpected(text.error());
  auto inventory = ifc::check_ifc_file(*text);
  if (!inventory) return std::unexpected(inventory.error());
  if (auto ok = check_exported_inventory(*inventory); !ok) return std::unexpected(ok.error());
  // The text may be moved only here, after the check has read it.
  return CheckedIfc{std::move(*text), std::move(*inventory)};
}

// A single warning is enough to refuse the export. Warnings are tested before the product list, so
// a model with both problems is refused with the warnings' text.
grundlage::Result<void> check_exported_inventory(const ifc::IfcInventory& inventory) {
  if (!inventory.warnings.empty()) {
    std::string joined;
    // The separator goes only between entries: "A" and "B" become "A · B".
    for (const std::string& w : inventory.warnings) joined += (joined.empty() ? "" : " · ") + w;
    return grundlage::fail(joined);
  }
  if (inventory.products.empty())
    return grundlage::fail("Keine IFC-Produkte mit eindeutiger GlobalId gefunden.");
  return {};
}

grundlage::Result<OutputFile> output_file_content(int kind, const gebaeude::Items& working,
                                                  const projekt::Book& model) {
  const ausgabe::Meta& meta = model.meta;
  // Comes before the base name, which is built from the same data.
  if (auto ok = buero::validate_project_meta(meta); !ok) return std::unexpected(ok.error());
  const std::string base = ausgabe::plan_base_name(meta) + "-";
  switch (kind) {
    case 0: {
      auto pdf = planblatt::write_active_sheet_pdf(working, model, meta);
      if (!pdf) return std::unexpected(pdf.error());
      const std::size_t active = projekt::active_storey(model);
      return OutputFile{base + gebaeude::storey_label(model, active) + ".pdf", std::move(*pdf)};
    }
    case 1:
    case 2:
    case 3: {
      static constexpr const char* parts[] = {"Rooms", "Quantities", "Openings"};
      const auto tables = mengen::build_area_schedule(model, working, meta);
      // Kinds 1 to 3 map to positions 0 to 2 in both the name parts and the tables, so kind 2
      // takes tables[1] and the name part "Quantities". The two orders have to stay aligned.
      const auto at = static_cast<std::size_t>(kind - 1);
      // If fewer tables were built, an empty one stands in: the file then holds the project rows
      // but no header or data.
      const mengen::ScheduleTable table = at < tables.size() ? tables[at] : mengen::ScheduleTable{};
      return OutputFile{base + parts[at] + ".csv", write_list_csv(table, meta)};
    }
    // The deviations are computed afresh for this file, and an empty list is passed to the report
    // writer as well.
    case 4:
      return OutputFile{base + "Pruefung.txt",
                        ausgabe::write_target_check_report(output_check_labels(working, model, meta), meta)};
    case 5: {
      auto ifc = export_checked_ifc4(working, model, meta);
      if (!ifc) return std::unexpected(ifc.error());
      // Only the text is needed for a single file; the inventory is dropped once the check has
      // passed.
      return OutputFile{base + "Modell.ifc", std::move(ifc->text)};
    }
    case 6: {
      auto pdf = planblatt::write_all_storeys_pdf(working, model, meta);
      if (!pdf) return std::unexpected(pdf.error());
      return OutputFile{base + "Alle.pdf", std::move(*pdf)};
    }
    // Takes kind 7 and also every number without a case of its own, negative ones included.
    default:
      return OutputFile{base + "Layers.csv",
                        write_list_csv(mengen::build_layer_schedule(model, working, meta).table, meta)};
  }
}

grundlage::Result<std::vector<OutputFile>> write_output_package(const gebaeude::Items& working,
                                                                const projekt::Book& model) {
  const ausgabe::Meta& meta = model.meta;
  if (auto ok = buero::validate_project_meta(meta); !ok) return std::unexpected(ok.error());
  // No trailing dash here, unlike in output_file_content: the PDF and the IFC model carry the bare
  // base name, and the other names add their own dash.
  const std::string base = ausgabe::plan_base_name(meta);
  auto pdf = planblatt::write_all_storeys_pdf(working, model, meta);
  if (!pdf) return std::unexpected(pdf.error());
  auto ifc = export_checked_ifc4(working, model, meta);
  if (!ifc) return std::unexpected(ifc.error());
  // Only the text is moved out of ifc; its inventory stays intact and is read for the manifest
  // further down.
  std::vector<OutputFile> files{{base + ".pdf", std::move(*pdf)}, {base + ".ifc", std::move(ifc->text)}};
  const std::vector<mengen::ScheduleTable> tables = mengen::build_area_schedule(model, working, meta);
  static constexpr const char* names[] = {"Rooms", "Quantities", "Openings"};
  // A missing table means a missing file here, whereas output_file_content would write an empty
  // list. The bound of 3 also keeps i inside names.
  for (std::size_t i = 0; i < std::min<std::size_t>(tables.size(), 3); ++i)
    files.push_back({base + "-" + names[i] + ".csv", write_list_csv(tables[i], meta)});
  // Kept in a variable because it serves twice: as the content of the report and as the "issues"
  // count in the manifest.
  const std::vector<ausgabe::Deviation> deviations = output_check_labels(working, model, meta);
  const std::string report = ausgabe::write_target_check_report(deviations, meta);
  // The services files carry GlobalIds, so they derive from the same project identity as the IFC model.
  auto services = netze::export_services_model(model.network, working, model, meta.uid);
  if (!services) return std::unexpected(services.error());
  // These files keep the names the export gave them, without the project's base name in front.
  for (auto& [name, bytes] : *services) files.push_back({std::move(name), std::move(bytes)});
  // A project without coordinates has no survey file. If it has them and the survey text cannot be
  // written, the whole package is refused.
  if (model.coordinates) {
    auto survey = vermessung::write_survey_reference_json(*model.coordinates);
    if (!survey) return std::unexpected(survey.error());
    for (vermessung::ReportFile& f : *survey) files.push_back({std::move(f.name), std::move(f.text)});
  }
  // Without a structure list the package goes on and simply lacks this file, while the steps above
  // return their error.
  if (auto structure = gliederung::write_structure_csv(model.structure, working, model))
    files.push_back({"Projektstruktur.csv", std::move(*structure)});
  files.push_back({base + "-Pruefung.txt", report});

  json::Object counts;
  for (const auto& [name, count] : ifc->inventory.class_counts) counts.emplace(name, json::Value(count));
  json::Array listed;
  // Has to run after the last content file is added and before the manifest is, so the list is
  // complete and the manifest does not name itself. Sizes are in bytes, not characters.
  for (const OutputFile& f : files)
    listed.emplace_back(
        json::Object{{"bytes", json::Value(std::uint64_t(f.bytes.size()))}, {"name", json::Value(f.name)}});
  json::Object manifest{
      {"counts", json::Value(std::move(counts))},
      {"entities", json::Value(ifc->inventory.entity_count)},
      {"files", json::Value(std::move(listed))},
      {"issues", json::Value(std::uint64_t(deviations.size()))},
      {"project", json::to_value(meta)},
      {"schema", json::Value(ifc->inventory.schema)},
      {"sheets", json::Value(std::uint64_t(gebaeude::storey_count(model)))},
      {"status", json::Value(std::string("DRAFT"))},
  };
  files.push_back({"Manifest.json", json::write_pretty(json::Value(std::move(manifest)))});
  return files;
}

}  // namespace ortval::ausgabe_export
