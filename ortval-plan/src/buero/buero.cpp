/*
 * Checks office settings and turns them into a small template record and back. A template is
 * copied out of the office and output settings. On loading, it is parsed from JSON, laid over
 * default settings and judged by the same office check that callers can run on their own settings.
 * The first failed check ends the work with its German message.
 */
#include "ortval-plan/src/buero/buero.hpp"

#include "Grundlage/dates/calendar_date.hpp"
#include "Grundlage/text/plain_text.hpp"

namespace ortval::buero {
namespace {
namespace text = grundlage::text;
using grundlage::fail;

grundlage::Message text_limit(int limit) {
  return {"Text auf " + std::to_string(limit) + " Zeichen ohne Zeilenumbruch begrenzen."};
}

bool is_date_text(std::string_view s) {
  // An empty date counts as not given and passes.
  if (s.empty()) return true;
  auto d = grundlage::dates::parse_calendar_date(s);
  return d && d->year >= 1000;
}

grundlage::Result<void> check_source(const Source& s) {
  for (const std::string* t :
       {&s.jurisdiction, &s.source, &s.licence, &s.edition, &s.start, &s.end, &s.exceptions, &s.role})
    if (!text::is_plain_text(*t, 220)) return std::unexpected(text_limit(220));
  if (!is_date_text(s.start) || !is_date_text(s.end)) return fail("Datum als JJJJ-MM-TT / Data AAAA-MM-GG.");
  // Comparing the texts orders the dates, since the notation puts the year first: an end of
  // 2024-04-30 is refused for a start of 2024-05-01. Equal dates and a range open at one end pass.
  if (!s.start.empty() && !s.end.empty() && s.end < s.start)
    return fail("Zeitraum prüfen / Verificare le date.");
  return {};
}

// The part of the output settings check that covers what a template sets.
grundlage::Result<void> check_template_output(const ausgabe::Meta& m) {
  if (m.lang.value > 3 || m.format.value > 2 ||
      (m.scale != 20 && m.scale != 50 && m.scale != 100 && m.scale != 200))
    return fail("Ausgabesprache, Blattformat oder Maßstab ungültig.");
  if (m.door_mm > 5000 || m.sill_mm > 5000) return fail("Projektziele auf 0 bis 5000 mm begrenzen.");
  if (!text::is_line_text(m.author, 24)) return fail("Kürzel hat keinen gültigen Eintrag.");
  return {};
}

}  // namespace

grundlage::Result<void> check_office(const Office& o) {
  if (!text::is_plain_text(o.country, 40)) return std::unexpected(text_limit(40));
  if (!text::is_plain_text(o.region, 64)) return std::unexpected(text_limit(64));
  if (o.unit > 2) return fail("Unbekannte Anzeigeeinheit.");
  for (const Source& s : o.references)
    if (auto ok = check_source(s); !ok) return ok;
  return {};
}

Template template_of(const Office& o, const ausgabe::Meta& m) {
  // The leading 1 is the schema number load_template insists on. The values are matched by
  // position, so they must follow the member order of Template.
  return Template{1, o.country, o.region, o.unit, m.lang, m.author, m.scale, m.format, m.door_mm, m.sill_mm};
}

// Overwrites just these nine fields; the rest of the settings, such as the office's references,
// stays as passed in.
Settings apply_template(const Template& t, Settings s) {
  s.office.country = t.country;
  s.office.region = t.region;
  s.office.unit = t.unit;
  s.meta.lang = t.lang;
  s.meta.author = t.author;
  s.meta.scale = t.scale;
  s.meta.format = t.format;
  s.meta.door_mm = t.door_mm;
  s.meta.sill_mm = t.sill_mm;
  return s;
}

grundlage::Result<Template> load_template(std::string_view bytes) {
  // Tested before parsing, so oversized input is never parsed; exactly 8192 bytes still pass.
  if (bytes.size() > 8192) return fail("Vorlage größer als 8 KiB.");
  auto t = grundlage::json::read<Template>(bytes);
  if (!t) return fail("Keine Bürovorlage. " + t.error().text);
  if (t->schema != 1) return fail("Unbekannte Vorlagenversion.");
  Settings applied = apply_template(*t, Settings{});
  if (auto ok = check_template_output(applied.meta); !ok) return std::unexpected(ok.error());
  if (auto ok = check_office(applied.office); !ok) return std::unexpected(ok.error());
  return t;
}

}  // namespace ortval::buero
