/*
 * Decides whether an opening fits on its wall and writes lengths as text for the messages.
 * check_opening_fits goes from the opening's own measures to wall, joints, neighbours and joining
 * walls, and stops at the first refusal. Lengths are metres throughout; only the text functions
 * turn them into millimetres.
 */
#include "ortval-plan/src/modell/greifen/lage.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"

namespace ortval::greifen {

// Head is compared instead of height, so sill and height may each differ slightly as long as their
// sum stays.
bool measures_unchanged(const Size& a, const Size& b) {
  auto near = [](double x, double y) { return std::abs(x - y) <= 1e-9; };
  return near(a.width, b.width) && near(a.left, b.left) && near(a.sill, b.sill) &&
         near(head_of(a), head_of(b));
}

double anchor_fraction(Anchor anchor) {
  return anchor == Anchor::start ? 0.0 : anchor == Anchor::center ? 0.5 : 1.0;
}

double head_of(const Size& s) {
  return s.sill + s.height;
}

std::optional<std::string> check_opening_fits(const WallContext& wall, const Size& s) {
  // Must come first: comparisons with NaN are false, so a NaN measure would slip through the
  // limits below.
  if (!std::isfinite(s.left) || !std::isfinite(s.width) || !std::isfinite(s.sill) || !std::isfinite(s.height))
    return "Ungültiges Maß. Einheiten kontrollieren.";
  if (s.width < 0.001 || s.height < 0.001) return "Breite und Höhe müssen mindestens 1 mm betragen.";
  const double end = s.left + s.width;
  // The slack of 1e-8 m lets an opening end flush with the wall despite rounding.
  if (s.left < -1e-8 || end > wall.length + 1e-8)
    return "Öffnung reicht über das Wandende. Wandlänge " + format_mm_text(wall.length) + ".";
  if (s.sill < 0) return "Unterkante liegt unter der Bezugsebene. Höhe prüfen.";
  const double head = head_of(s);
  if (head > wall.wall.height + 1e-8)
    return "Oberkante " + format_mm_text(head) + " · Wand endet bei " + format_mm_text(wall.wall.height) +
           ". Um " + format_mm_text(head - wall.wall.height) + " reduzieren.";
  const double j = wall.gap;
  // The gap is taken off on both sides, so an opening no larger than two gaps has nothing left for
  // a frame.
  if (2 * j >= s.width || 2 * j >= s.height)
    return "Die Montagefugen von je " + format_mm_text(j) + " lassen keinen Platz für den Rahmen.";
  if (j > 0) {
    // With a gap of 0.01 this is 0.15, so a width of 0.14 is refused although it passed the test
    // above. Without a gap the test is skipped.
    const double k = 2 * (j + 0.065);
    if (k >= s.width || k >= s.height)
      return "Für Fuge und Rahmen bleibt zu wenig Platz. Rohbauöffnung vergrößern.";
  }
  // Nothing here leaves out the opening under test, so wall.neighbours must not contain its old
  // place.
  for (const gebaeude::Item& other : wall.neighbours) {
    // Projects a point on the wall axis, measured from the wall's start; this yields metres only
    // if axis has length 1.
    auto along = [&](gebaeude::Pt p) {
      return (p.x - wall.wall.a.x) * wall.axis.x + (p.y - wall.wall.a.y) * wall.axis.y;
    };
    // A neighbour's points may run against the wall's direction, so they are sorted first.
    const double lo = std::min(along(other.a), along(other.b)), hi = std::max(along(other.a), along(other.b));
    // Openings may touch. From 1.0 to 2.0 against a neighbour from 1.9 to 2.8 the overlap is
    // reported as 100 mm.
    if (s.left < hi - 1e-8 && end > lo + 1e-8)
      return "Überlappt " + std::string(other.kind == gebaeude::Kind::door ? "Tür" : "Fenster") + " #" +
             std::to_string(other.id) + " auf Wand #" + std::to_string(wall.wall.id) + " um " +
             format_mm_text(std::min(end, hi) - std::max(s.left, lo)) + ". Lage oder Breite ändern.";
  }
  // A wall joining at a T-junction would end against the glass.
  return kern::junction_refusal(wall.wall, {s.left, end}, wall.joining);
}

std::string format_decimal_comma(double x) {
  return grundlage::text::decimal_comma(x, 6, grundlage::text::Zeros::trim);
}

// Rounds after the conversion, so the six decimals are those of a millimetre: 1.05 gives „1050“.
std::string format_mm_number(double metres) {
  return format_decimal_comma(metres * 1000);
}

std::string format_m_text(double metres) {
  return format_decimal_comma(metres) + " m";
}

std::string format_mm_text(double metres) {
  return format_mm_number(metres) + " mm";
}

}  // namespace ortval::greifen
