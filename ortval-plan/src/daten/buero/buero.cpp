/*
 * Checks office settings and the project's output settings, and moves values between them and the
 * office template file. Each check stops at the first failure and returns its message for the
 * user. Reading a template applies it to default settings and runs the same two checks as for live
 * settings, so the value limits stand in one place. Verifying a written file goes through that
 * reader again.
 */
#include "ortval-plan/src/daten/buero/buero.hpp"

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/ausgabe/output.hpp"

namespace ortval::buero {
namespace {
namespace text = grundlage::text;
using grundlage::fail;

// Dates of a rule source are optional, so empty text passes.
bool is_date_text(std::string_view s) {
  return s.empty() || ausgabe::parse_iso_date(s);
}

}  // namespace

grundlage::Result<void> check_text_limit(std::string_view t, std::size_t max_chars) {
  if (!text::is_plain_text(t, max_chars))
    return fail("Text auf " + std::to_string(max_chars) + " Zeichen ohne Zeilenumbruch begrenzen.");
  return {};
}

grundlage::Result<void> check_rule_source(const Source& s) {
  for (const std::string* t :
       {&s.jurisdiction, &s.source, &s.licence, &s.edition, &s.start, &s.end, &s.exceptions, &s.role})
    if (auto ok = check_text_limit(*t, 220); !ok) return ok;
  if (!is_date_text(s.start) || !is_date_text(s.end)) return fail("Datum als JJJJ-MM-TT / Data AAAA-MM-GG.");
  // With year, month and day in fixed width, text order is date order: "2024-12-31" sorts before
  // "2025-01-01". Equal dates pass, and a period open at either end is not compared.
  if (!s.start.empty() && !s.end.empty() && s.end < s.start)
    return fail("Zeitraum prüfen / Verificare le date.");
  return {};
}

grundlage::Result<void> check_office_template(const Office& o) {
  if (auto ok = check_text_limit(o.country, 40); !ok) return ok;
  if (auto ok = check_text_limit(o.region, 64); !ok) return ok;
  if (o.unit > 2) return fail("Unbekannte Anzeigeeinheit.");
  for (const Source& s : o.references)
    if (auto ok = check_rule_source(s); !ok) return ok;
  return {};
}

grundlage::Result<void> validate_project_meta(const ausgabe::Meta& m) {
  if (m.lang.value > 3 || m.format.value > 2 ||
      (m.scale != 20 && m.scale != 50 && m.scale != 100 && m.scale != 200))
    return fail("Ausgabesprache, Blattformat oder Maßstab ungültig.");
  if (m.door_mm > 5000 || m.sill_mm > 5000) return fail("Projektziele auf 0 bis 5000 mm begrenzen.");
  // Pairs each text with its limit and the label used in the message, so the user learns which
  // entry failed.
  const struct {
    const std::string* value;
    std::size_t limit;
    const char* name;
  } texts[] = {{&m.project, 54, "Projekt"},
               {&m.author, 24, "Kürzel"},
               {&m.code, 18, "Plannummer"},
               {&m.revision, 7, "Index"},
               {&m.uid, 96, "Projekt-ID"}};
  for (const auto& t : texts)
    if (!text::is_line_text(*t.value, t.limit))
      return fail(std::string(t.name) + " hat keinen gültigen Eintrag.");
  if (!ausgabe::parse_iso_date(m.date)) return fail("Ein gültiges Datum als JJJJ-MM-TT eingeben.");
  return {};
}

bool office_is_default(const Office& o) {
  return o == Office{};
}

// Each row holds its own copy of the value and stays valid after the source is gone.
std::array<SourceRow, 8> source_field_rows(const Source& s) {
  return {{{"Geltungsbereich", "Ambito territoriale", s.jurisdiction},
           {"Quelle und Stelle", "Fonte e riferimento", s.source},
           {"Lizenz", "Licenza", s.licence},
           {"Fassung", "Edizione", s.edition},
           {"Gültig ab", "Valida dal", s.start},
           {"Gültig bis", "Valida fino al", s.end},
           {"Ausnahmen", "Eccezioni", s.exceptions},
           {"Prüferrolle", "Ruolo del revisore", s.role}}};
}

// Each comparison adds 0 or 1; a source with no entries counts 8.
std::size_t count_open_source_fields(const Source& s) {
  std::size_t open = 0;
  for (const SourceRow& row : source_field_rows(s)) open += text::trim_white_space(row.value).empty();
  return open;
}

// Filled by position: the order must follow the fields of Template. The leading 1 is the schema
// that read_office_template demands.
Template template_of(const Office& o, const ausgabe::Meta& m) {
  return Template{1, o.country, o.region, o.unit, m.lang, m.author, m.scale, m.format, m.door_mm, m.sill_mm};
}

// The rule sources and the project's own texts and date stay as they are.
void apply_office_template(ausgabe::Meta& meta, Office& office, const Template& t, bool with_targets) {
  office.country = t.country;
  office.region = t.region;
  office.unit = t.unit;
  meta.lang = t.lang;
  meta.author = t.author;
  meta.scale = t.scale;
  meta.format = t.format;
  if (with_targets) {
    meta.door_mm = t.door_mm;
    meta.sill_mm = t.sill_mm;
  }
}

// Any preset other than 1 acts as 0. Author, rule sources and the two target values are not
// touched.
void apply_region_preset(ausgabe::Meta& meta, Office& office, std::size_t preset) {
  office.country = "IT";
  office.region = "Südtirol / Alto Adige";
  meta.lang = preset == 1 ? 1 : 0;
  office.unit = preset == 1 ? 1 : 0;
  meta.scale = 50;
  meta.format = 1;
}

grundlage::Result<Template> read_office_template(std::string_view bytes) {
  if (bytes.size() > 8192) return fail("Vorlage größer als 8 KiB.");
  auto t = grundlage::json::read<Template>(bytes);
  if (!t) return fail("Keine Bürovorlage. " + t.error().text);
  if (t->schema != 1) return fail("Unbekannte Vorlagenversion.");
  // The default header must itself pass validate_project_meta, otherwise every template would be
  // refused. The targets are applied too, so that the file's door and sill values are checked.
  ausgabe::Meta meta;  // the default project header
  Office office;
  apply_office_template(meta, office, *t, true);
  if (auto ok = validate_project_meta(meta); !ok) return std::unexpected(ok.error());
  if (auto ok = check_office_template(office); !ok) return std::unexpected(ok.error());
  return t;
}

std::string template_file_text(const Template& t) {
  // If writing fails the text is "{}", which read_office_template refuses for lack of schema 1.
  return grundlage::json::write_pretty(t).value_or("{}");
}

// A template with values out of range fails here even when the bytes were written correctly,
// because reading back includes the value checks.
grundlage::Result<void> verify_written_template(std::string_view bytes, const Template& t) {
  auto back = read_office_template(bytes);
  if (!back) return std::unexpected(back.error());
  if (!(*back == t)) return fail("Vorlage stimmt nicht überein.");
  return {};
}

}  // namespace ortval::buero
