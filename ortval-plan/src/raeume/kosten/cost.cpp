/*
 * Holds the default rate and the checks that rates and stored positions must pass. A rate without
 * a price may leave its source, date and currency empty; once a price is set, all three are
 * required. The position check includes the rate check, so a position with an invalid rate is
 * rejected too.
 */
#include "ortval-plan/src/raeume/kosten/cost.hpp"

#include <cmath>

#include "Grundlage/text/utf8.hpp"

namespace ortval::raeume::kosten {
namespace {
namespace text = grundlage::text;

// No code point below 32 or from 127 to 159; malformed UTF-8 counts as a control character.
bool free_of_control_characters(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();) {
    char32_t cp;
    std::size_t n = text::decode_utf8(s, pos, cp);
    if (n == 0 || cp < 32 || (cp >= 127 && cp <= 159)) return false;
    pos += n;
  }
  return true;
}

// An empty string counts as blank, so a price with an empty source is refused. Malformed UTF-8
// does not count as blank, but check_cost_rate has already rejected it by then.
bool blank(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();) {
    char32_t cp;
    std::size_t n = text::decode_utf8(s, pos, cp);
    if (n == 0 || !text::is_white_space(cp)) return false;
    pos += n;
  }
  return true;
}

bool within(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}  // false for NaN

bool finite_not_negative(double v) {
  return std::isfinite(v) && v >= 0;
}

}  // namespace

Rate default_rate() {
  return Rate{std::nullopt, "EUR", "", "", 0.0};
}

bool check_price_date(std::string_view s) {
  // The length test comes first because the fixed indexes below need ten bytes.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p)
    for (std::size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      parts[p] = parts[p] * 10 + (s[i] - '0');
    }
  auto [year, month, day] = parts;
  if (year < 1900 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // 2000-02-29 passes, since 2000 is divisible by 400; 1900-02-29 fails, because 1900 is divisible
  // by 100 but not by 400.
  return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

grundlage::Result<void> check_cost_rate(const Rate& r) {
  // The negated range test also rejects NaN, which a test for values outside the range would let
  // through.
  if ((r.unit && !within(*r.unit, 0, 100000000)) || !within(r.threshold, 0, 1000))
    return grundlage::fail("Preis oder Öffnungsgrenze prüfen.");
  if (r.source.size() > 500 || !free_of_control_characters(r.source) || r.date.size() > 10 ||
      r.currency.size() > 3)
    return grundlage::fail("Quellenangabe prüfen.");
  if (!r.unit) return {};
  bool currency = r.currency.size() == 3;
  for (char c : r.currency) currency = currency && c >= 'A' && c <= 'Z';
  if (blank(r.source) || !check_price_date(r.date) || !currency)
    return grundlage::fail("Für den Preis fehlen Quelle, Währung oder gültiges Datum (JJJJ-MM-TT).");
  return {};
}

// Sizes are counted in bytes, so umlauts in UTF-8 use up more than one each.
bool check_position_record(const Position& p) {
  return p.key.size() <= 500 && p.label.size() <= 200 && check_cost_rate(p.rate).has_value() &&
         finite_not_negative(p.volume) && finite_not_negative(p.mm) && finite_not_negative(p.area) &&
         finite_not_negative(p.billed);
}

}  // namespace ortval::raeume::kosten
