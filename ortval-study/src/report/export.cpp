/*
 * Exports a study as a folder with a JSON, a CSV and a PDF file that appears under its final name
 * only when it is complete. export_study_report first checks the study and the target, then writes
 * the three files into a staging folder beside the target and moves that folder into place. A
 * guard object deletes the staging folder on each earlier return. The JSON and CSV share the same
 * result rows, while write_report_pdf works them out again from the same study.
 */
#include <cctype>
#include <filesystem>
#include <system_error>

#include "Grundlage/csv/row.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/checks.hpp"
#include "ortval-study/src/report/report.hpp"
#include "ortval-study/src/rules/packages.hpp"
#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/src/store/report_file.hpp"
#include "ortval-study/src/study/plan_check.hpp"
#include "ortval-study/src/study/results.hpp"

namespace studie::report {

namespace {

namespace fs = std::filesystem;
using records::Lang;

constexpr const char* text_target_exists = "Ziel existiert / Cartella esistente";

constexpr const char* text_target_is_pdf =
    "Ziel ist ein PDF-Dateiname · Einen Ordner angeben / Il nome indica un file PDF · Indicare una cartella";

// Compares the last extension in lower case, so "Bericht.PDF" matches and "Bericht.pdf.alt" does
// not. The cast to unsigned char is needed because tolower is undefined for negative values, which
// the bytes of an umlaut can be.
bool names_pdf_file(const fs::path& p) {
  std::string ext = p.filename().extension().string();
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext == ".pdf";
}

// Does not follow links, so a link whose target is gone still counts as existing. A status that
// cannot be read counts as existing too, and the export then refuses the target.
bool exists_at(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

std::string csv_table(const records::Study& s, Lang lang, const std::vector<records::ReportRow>& selected,
                      const std::vector<records::ReportRow>& a) {
  const bool it = lang == Lang::it;
  const records::Case& c = s.project.cases[s.selected];
  std::string out = "\xEF\xBB\xBF";
  // The same CSV rows as the planner's lists; the three number columns keep their minus sign.
  grundlage::csv::RowWriter writer{.columns = 8, .out = out, .separator = U';', .formula_guard = 0xE3};
  auto record = [&](std::vector<std::string> fields) { grundlage::csv::write_csv_row(writer, fields); };
  // Each record has to give the eight fields the writer is set to. The number columns sit at
  // positions 2, 3 and 4, the clear bits of 0xE3 (1110 0011).
  record({it ? "Grandezza" : "Größe",
          it ? "Unità" : "Einheit",
          "A",
          std::string(it ? "Selezione" : "Auswahl") + " " + c.name,
          "Δ",
          it ? "Paese" : "Land",
          it ? "Versione" : "Version",
          it ? "Approvazione" : "Freigabe"});
  auto cell = [](std::optional<double> v, std::uint64_t decimals) {
    return v ? model::format_decimal(*v, static_cast<int>(decimals)) : std::string("–");
  };
  // Rows are paired by position, so both lists must come from the same sequence of rows and be
  // filtered alike. A missing value prints a dash, but a missing difference stays an empty field;
  // the difference takes the selected row's precision.
  for (std::size_t i = 0; i < std::min(selected.size(), a.size()); ++i) {
    const auto& r = selected[i];
    const auto delta = row_delta(s, s.selected, r, a[i]);
    record({r.name,
            r.unit,
            cell(a[i].value, a[i].precision),
            cell(r.value, r.precision),
            delta ? model::format_decimal(*delta, static_cast<int>(r.precision)) : std::string(),
            s.project.site.country,
            records::program_version,
            it ? "Aperta" : "Offen"});
  }
  return out;
}

}  // namespace

grundlage::Result<void> check_report_inputs(const records::Study& s) {
  // Only the room methods tell their results apart by zone; the report has no place for a Hygro result of
  // another zone.
  return model::check_study_inputs(s, study::zone_counts);
}

std::string file_in_folder(const std::string& folder, std::string_view base, std::string_view extension) {
  return (fs::path(folder) / (std::string(base) + "." + std::string(extension))).string();
}

grundlage::Result<void> export_study_report(const records::Study& s, const std::string& target, Lang lang) {
  if (auto ok = study::check_plan_unchanged(s); !ok) return ok;
  if (auto ok = check_report_inputs(s); !ok) return ok;
  const fs::path to(target);
  // The report is a folder of three files; a name ending in ".pdf" means a file, and a folder under that
  // name would pass for a broken PDF.
  if (names_pdf_file(to)) return grundlage::fail(text_target_is_pdf);
  if (exists_at(to)) return grundlage::fail(text_target_exists);
  fs::path parent = to.parent_path();
  // A target ending in a separator, such as "out/", has no file name to give the folder and is
  // refused. A bare name has no parent and lands in the current folder.
  if (to.filename().empty()) return grundlage::fail("Pfad / percorso");
  if (parent.empty()) parent = ".";
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) return grundlage::fail(grundlage::folder_error_text(ec) + " · " + parent.string());
  const fs::path staging = parent / (".ortval-" + store::utc_timestamp_text());
  // create_directory returns false without an error if the folder is already there, so that case
  // is given its own error code. The guard is created only afterwards; a folder that belongs to
  // someone else is therefore not deleted.
  if (!fs::create_directory(staging, ec) || ec)
    return grundlage::fail(
        grundlage::folder_error_text(ec ? ec : std::make_error_code(std::errc::file_exists)) + " · " +
        staging.string());
  // Every way out but the final move takes the staging folder and its partial files with it.
  struct RemoveStaging {
    // A reference, so staging must outlive the guard. It does, as it is declared first and
    // destroyed last.
    const fs::path& path;
    bool published = false;
    ~RemoveStaging() {
      std::error_code ignored;
      if (!published) fs::remove_all(path, ignored);
    }
  } guard{staging};

  const std::string base = lang == Lang::it ? "Relazione-IT" : "Arbeitsbericht-DE";
  auto selected = report_values(s, s.selected, lang);
  auto a = report_values(s, 0, lang);
  if (s.project.component) {
    keep_component_rows(selected);
    keep_component_rows(a);
  }
  // The project with only the included notes of the present site.
  records::Project project = s.project;
  const std::string key = rules::scope_key_of_site(project.site);
  std::map<std::string, std::map<std::uint64_t, records::Note>> notes;
  if (auto at = project.notes.find(key); at != project.notes.end()) {
    // Creates the site's entry even if none of its notes is included; notes of other sites are
    // dropped. Only the copy changes, not the study.
    auto& kept = notes[key];
    for (const auto& [topic, note] : at->second)
      if (note.include) kept.emplace(topic, note);
  }
  project.notes = std::move(notes);
  records::Rows<records::Record> current;
  // Compares addresses, so r must stay a reference: a copy would never equal the record found.
  // Current runs of other cases and zones are kept as well.
  for (const records::Record& r : s.records)
    if (study::find_current_record(s, r.result.kind(), r.case_index, r.zone) == &r) current.push_back(r);

  records::ReportDocument doc;
  doc.language = lang;
  doc.package.to = &rules::rule_package_for_country(s.project.site.country);
  doc.variant = s.selected;
  doc.zone = s.zone;
  doc.opening = s.opening;
  doc.results = selected;
  doc.comparison = a;
  doc.open = compare_variants(s, lang, Decimals::point);
  // doc only points to project and current, so both must stay alive and unchanged until the JSON
  // is written.
  doc.project.to = &project;
  doc.calculations.to = &current;
  if (auto ok = store::write_report_root(doc, file_in_folder(staging.string(), base, "json")); !ok) return ok;
  if (auto ok = store::write_file_through_temp(file_in_folder(staging.string(), base, "csv"),
                                               csv_table(s, lang, selected, a));
      !ok)
    return ok;
  auto pdf = write_report_pdf(s, lang == Lang::it);
  if (!pdf) return std::unexpected(pdf.error());
  if (auto ok = store::write_file_through_temp(file_in_folder(staging.string(), base, "pdf"), *pdf); !ok)
    return ok;
  // The target may have appeared while the files were being made. The move does not replace
  // anything either, and a failed move checks once more to choose the fitting message.
  if (exists_at(to)) return grundlage::fail(text_target_exists);
  if (auto moved = plattform::move_no_replace(staging.string(), to.string()); !moved)
    return grundlage::fail(exists_at(to) ? text_target_exists : moved.error());
  // Set only after the move has succeeded; set earlier, a failed move would leave the staging
  // folder behind.
  guard.published = true;
  return {};
}

}  // namespace studie::report
