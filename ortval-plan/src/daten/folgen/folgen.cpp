/*
 * Turns comparison rows into a status word, a display order, counts and number texts. Sorting and
 * counting share one test of whether a row differs, so the rows counted as to be checked are the
 * ones sorted to the front. Sorting also reads the wall id from the state a row has, so each row
 * needs at least one state.
 */
#include "ortval-plan/src/daten/folgen/folgen.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "Grundlage/text/decimal.hpp"

namespace ortval::folgen {

// The order of the tests decides the word: a row with both the net and the material mark reads
// "Fläche geändert". A repriced row reads "Preis geändert" even when both states are equal, since
// equality is tested after it. The last word is left for states that differ without any mark.
std::string consequence_status(const WallConsequence& e) {
  if (!e.current) return "Entfernt";
  if (!e.prior) return "Erstprüfung";
  if (e.change.net) return "Fläche geändert";
  if (e.change.material) return "Menge geändert";
  if (e.change.shape) return "Geometrie geändert";
  if (e.repriced) return "Preis geändert";
  if (*e.current == e.prior->data) return "Unverändert";
  return "Bezug geändert";
}

bool consequence_differs(const WallConsequence& e) {
  if (!e.current && !e.prior) return false;
  if (e.current && e.prior) return !(*e.current == e.prior->data);
  return true;
}

const State& consequence_state(const WallConsequence& e) {
  assert(e.current || e.prior);
  return e.current ? *e.current : e.prior->data;
}

void order_wall_consequences(std::vector<WallConsequence>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const WallConsequence& x, const WallConsequence& y) {
    const bool cx = consequence_differs(x), cy = consequence_differs(y);
    if (cx != cy) return cx;
    const auto ix = consequence_state(x).shape.wall.id, iy = consequence_state(y).shape.wall.id;
    if (ix != iy) return ix < iy;
    // Reached only for equal ids. When both rows or neither have a current state, neither sorts
    // before the other and the stable sort keeps their order.
    return x.current.has_value() && !y.current.has_value();
  });
}

ConsequenceCounts count_consequences(std::span<const WallConsequence> entries) {
  ConsequenceCounts c;
  for (const WallConsequence& e : entries) {
    c.to_check += consequence_differs(e);
    c.recomputed += e.calculated;
    // A removed wall that was not calculated adds to neither recomputed nor reused.
    c.reused += e.current && !e.calculated;
  }
  return c;
}

std::string format_decimal_comma(double value, unsigned places) {
  assert(places <= 65535);
  // Half a unit of the last place is the limit: with two places -0.004 lies below 0.005 and
  // becomes 0, so no "-0,00" is written.
  if (std::fabs(value) < 0.5 * std::pow(10.0, -double(places))) value = 0;
  return grundlage::text::decimal_comma(value, int(places));
}

std::string format_millimetres(double metres) {
  std::string s = format_decimal_comma(metres * 1000, 2);
  while (s.ends_with('0')) s.pop_back();
  // The comma ends the loop above, so zeros of the whole number stay: 0.24 m goes from "240,00" to
  // "240," and then "240".
  if (s.ends_with(',')) s.pop_back();
  return s;
}

std::string format_axis_point(double x, double y) {
  return format_decimal_comma(x, 3) + " / " + format_decimal_comma(y, 3) + " m";
}

std::string format_end_joins(const State& state, int end) {
  std::string out;
  for (const auto& [id, key] : state.at.adjoining[end == 0 ? 0 : 1]) {
    if (!out.empty()) out += ", ";
    out += "#" + std::to_string(id);
  }
  return out.empty() ? "frei" : out;
}

std::string format_line_quantity(const raeume::kosten::Position& p) {
  return p.opening ? format_decimal_comma(p.area, 4) + " m²" : format_decimal_comma(p.volume, 5) + " m³";
}

std::string format_line_amount(const raeume::kosten::Position& p) {
  // A missing charge is not a charge of zero, which is written as "0,00" with its currency.
  if (!p.charge) return "Preis offen";
  return format_decimal_comma(*p.charge, 2) + " " + p.rate.currency;
}

}  // namespace ortval::folgen
