/*
 * Judges rates and stored positions by value. The rate check runs in two stages, limits that hold
 * for every rate and then the proof of origin that only a priced one needs, and the position check
 * includes it.
 */
#include "ortval-plan/src/daten/raeume/kosten/cost.hpp"

#include <cmath>

#include "Grundlage/dates/calendar_date.hpp"
#include "Grundlage/text/typed_name.hpp"

namespace ortval::raeume::kosten {
namespace {
namespace text = grundlage::text;

bool within(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}  // false for NaN

// Unlike a bare v >= 0, this also refuses infinity.
bool finite_not_negative(double v) {
  return std::isfinite(v) && v >= 0;
}

}  // namespace

Rate default_rate() {
  return Rate{std::nullopt, "EUR", "", "", 0.0};
}

bool check_price_date(std::string_view s) {
  auto date = grundlage::dates::parse_calendar_date(s);
  return date && date->year >= 1900;
}

grundlage::Result<void> check_cost_rate(const Rate& r) {
  // A price of 0 is still a price and needs source, currency and date below.
  if ((r.unit && !within(*r.unit, 0, 100000000)) || !within(r.threshold, 0, 1000))
    return grundlage::fail("Preis oder Öffnungsgrenze prüfen.");
  if (r.source.size() > 500 || !text::free_of_control_characters(r.source) || r.date.size() > 10 ||
      r.currency.size() > 3)
    return grundlage::fail("Quellenangabe prüfen.");
  // Without a price the rest may stay empty, as it does in the default rate.
  if (!r.unit) return {};
  // The length has to be tested here, since the loop alone would accept an empty currency.
  bool currency = r.currency.size() == 3;
  for (char c : r.currency) currency = currency && c >= 'A' && c <= 'Z';
  if (text::is_blank(r.source) || !check_price_date(r.date) || !currency)
    return grundlage::fail("Für den Preis fehlen Quelle, Währung oder gültiges Datum (JJJJ-MM-TT).");
  return {};
}

bool check_position_record(const Position& p) {
  // The charge is not looked at.
  return p.key.size() <= 500 && p.label.size() <= 200 && check_cost_rate(p.rate).has_value() &&
         finite_not_negative(p.volume) && finite_not_negative(p.mm) && finite_not_negative(p.area) &&
         finite_not_negative(p.billed);
}

}  // namespace ortval::raeume::kosten
