/*
 * Decides whether the data of a plan book keeps to its limits, without changing any of it.
 * check_plan_book goes from the log through the issue state down to views and annotations, handing
 * the values to small predicates that answer only yes or no. The message is chosen in
 * check_plan_book, so it names the failing area rather than the exact value. Nothing is kept
 * between calls; the set of sheet numbers lives for one call.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "Grundlage/dates/calendar_date.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"

namespace ortval::planbuch {
namespace {
namespace text = grundlage::text;
using grundlage::fail;

bool is_hex64(std::string_view s) {
  return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// A text that parses as a date is still refused when its year lies before 1000.
bool is_date(std::string_view s) {
  auto d = grundlage::dates::parse_calendar_date(s);
  return d && d->year >= 1000;
}

// Numbers must run from 1 without a gap: the entry at k = 2 has to carry 3, so removing an older
// entry or swapping two makes the whole log invalid. An empty log passes.
bool log_valid(const std::vector<Entry>& log) {
  if (log.size() > 256) return false;
  for (std::size_t k = 0; k < log.size(); ++k) {
    const Entry& e = log[k];
    if (e.number != k + 1 || !is_hex64(e.manifest) || e.sheets.size() > 96) return false;
    for (const std::string& s : e.sheets)
      if (!fits_plain_text(s, 32)) return false;
    if (!is_date(e.date)) return false;
  }
  return true;
}

bool state_valid(const Record& r) {
  if (r.parts.size() > 1000000 || r.pages.size() > 48) return false;
  for (const auto& [nr, page] : r.pages) {
    if (!fits_plain_text(nr, 16) || !is_hex64(page.hash) || !fits_plain_text(page.index, 12) ||
        page.views.size() > 24)
      return false;
    for (const std::string& v : page.views)
      if (!is_hex64(v)) return false;
  }
  // The centre tests are written as !(x <= limit) because every such comparison with NaN is false:
  // NaN is refused here, while x > limit would let it through.
  for (const auto& [key, part] : r.parts)
    if (!fits_plain_text(key, 140) || !fits_plain_text(part.code, 36) || !is_hex64(part.hash) ||
        part.floor >= 512 || !(std::fabs(part.center[0]) <= 100001) || !(std::fabs(part.center[1]) <= 100001))
      return false;
  return true;
}

bool language(const std::optional<std::uint64_t>& l) {
  return !l || *l < 4;
}

bool source_valid(const Source& s) {
  switch (s.index()) {
    case Source::plan:
      return std::get<Source::plan>(s) < 512;
    case Source::section:
      return std::get<Source::section>(s) < 512;
    case Source::elevation:
      return std::get<Source::elevation>(s) < 4;
    default: {
      const DetailAt& d = std::get<Source::detail>(s);
      return d.id != 0 && d.kind < 5;
    }
  }
}

bool view_valid(const View& v) {
  bool detail = v.source.index() == Source::detail;
  // The two scale sets do not overlap: 1:10 fits only a detail, 1:50 only the other views.
  bool scale = detail ? (v.scale == 5 || v.scale == 10)
                      : (v.scale == 20 || v.scale == 50 || v.scale == 100 || v.scale == 200);
  return source_valid(v.source) && fits_plain_text(v.token, 140) && scale && v.pen >= 0.1f && v.pen <= 1.0f &&
         std::fabs(v.x) <= 2000 && std::fabs(v.y) <= 2000 && v.marks.size() <= 128;
}

bool addition_valid(const Addition& a) {
  // The bound itself is excluded: 99999 passes, 100000 does not, and NaN fails too.
  for (float c : {a.a[0], a.a[1], a.b[0], a.b[1]})
    if (!(std::fabs(c) < 100000)) return false;
  return fits_plain_text(a.text, 80) && fits_plain_text(a.author, 128) && fits_plain_text(a.basis, 128);
}

}  // namespace

bool fits_plain_text(std::string_view text, std::size_t max_chars) {
  return grundlage::text::is_plain_text(text, max_chars);
}

grundlage::Result<void> check_plan_book(const Sheets& b) {
  if (!log_valid(b.log)) return fail("Ungültiges Planbuchprotokoll.");
  // State and log must be present together: one log entry without a state compares false with true
  // and is refused, as is a state beside an empty log.
  if (b.last.has_value() != !b.log.empty() || (b.last && !state_valid(*b.last)))
    return fail("Ausgabestand ist unvollständig oder ungültig.");
  if (b.pages.size() > 48 || b.ui >= 4 || !language(b.secondary) || !language(b.terms) ||
      !language(b.dates) || !language(b.numbers))
    return fail("Planbuch hat zu viele Blätter oder eine unbekannte Sprache.");
  // Numbers count as equal once their surrounding blanks are gone; letter case tells them apart.
  std::set<std::string_view> numbers;
  for (const Sheet& s : b.pages) {
    // insert(...).second is false for a number already in the set, so the later of two equal
    // sheets fails.
    if (!text::is_line_text(s.nr, 16) || !numbers.insert(text::trim_white_space(s.nr)).second ||
        !text::is_line_text(s.name, 64) || !fits_plain_text(s.index, 12) || s.format > 2 ||
        s.views.size() > 24)
      return fail("Blattnummern müssen eindeutig sein. Blattname, Index und Format prüfen.");
    for (const View& v : s.views) {
      if (!view_valid(v)) return fail(s.nr + " · Ungültiger Ausschnitt.");
      for (const Addition& a : v.marks)
        if (!addition_valid(a)) return fail("Ergänzung am Ausschnitt prüfen.");
    }
  }
  return {};
}

}  // namespace ortval::planbuch
