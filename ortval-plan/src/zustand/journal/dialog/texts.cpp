/*
 * Describes a drawing item, or the difference between its two states, as one line of German text
 * with lengths in millimetres. describe_item_change collects a part for each kind of difference,
 * the movement first and then measures, swing, host and kind, and joins them at the end.
 * Coordinates are compared exactly to find out whether an end moved, while small tolerances decide
 * how the movement is worded.
 */
#include "ortval-plan/src/zustand/journal/dialog/texts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"

namespace ortval::journal {
namespace {

using gebaeude::Item;
using gebaeude::Kind;

constexpr const char* part_gap = "    ·    ";

bool same_point(gebaeude::Pt a, gebaeude::Pt b) {
  return a.x == b.x && a.y == b.y;  // a NaN coordinate differs
}

double length(const Item& it) {
  return std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
}

// The negated comparison also drops a NaN difference, so a measure is listed only when it differs
// by more than 1e-9 m.
void add_measure(std::vector<std::string>& parts, const char* name, double before, double after) {
  if (!(std::abs(after - before) > 1e-9)) return;
  parts.push_back(std::string(name) + "    " + format_mm(before) + "  →  " + format_mm(after) + " mm");
}

}  // namespace

std::string format_mm(double x) {
  // Values under 0.005 mm would round to zero at two decimals; setting them to 0.0 first also
  // avoids a minus sign before the zero. 0.8855 m reads 885,5.
  double mm = std::abs(x) < 5e-6 ? 0.0 : x * 1000.0;
  return grundlage::text::decimal_comma(mm, 2, grundlage::text::Zeros::trim);
}

std::string format_point_mm(gebaeude::Pt p) {
  return format_mm(p.x) + " / " + format_mm(p.y);
}

std::string describe_item(const Item& item) {
  return "A  " + format_point_mm(item.a) + part_gap + "B  " + format_point_mm(item.b);
}

std::string describe_item_change(const std::optional<Item>& before, const std::optional<Item>& after) {
  if (!before && !after) return {};
  if (!before || !after) {
    std::string line = before ? "Entfernt" : "Neu";
    line += part_gap;
    line += describe_item(before ? *before : *after);
    return line;
  }
  const Item& o = *before;
  const Item& n = *after;
  std::vector<std::string> parts;

  const bool same_start = same_point(o.a, n.a);
  if (!(same_start && same_point(o.b, n.b))) {
    const double dx = n.a.x - o.a.x, dy = n.a.y - o.a.y;
    // What remains of B's movement after subtracting A's. Near zero, both ends moved alike and the
    // item was shifted as a whole. A from (0, 0) to (0.5, 0) and B from (1, 0) to (1.5, 0) leave
    // 0, so the line reads X 0 → 500 with an offset of 500 mm.
    const double r = std::hypot(n.b.x - o.b.x - dx, n.b.y - o.b.y - dy);
    if (r < 1e-8) {
      std::string part;
      // A shift along one axis names just that coordinate; an oblique one gives both coordinates
      // of A.
      if (std::abs(dx) < 1e-8)
        part = "Y    " + format_mm(o.a.y) + "  →  " + format_mm(n.a.y);
      else if (std::abs(dy) < 1e-8)
        part = "X    " + format_mm(o.a.x) + "  →  " + format_mm(n.a.x);
      else
        part = "A    " + format_point_mm(o.a) + "  →  " + format_point_mm(n.a);
      part += "     ·     Versatz " + format_mm(std::hypot(dx, dy)) + " mm";
      parts.push_back(std::move(part));
    } else {
      // The ends moved differently, so the item was stretched or turned, and an end that stayed in
      // place is left out.
      if (!same_start) parts.push_back("A    " + format_point_mm(o.a) + "  →  " + format_point_mm(n.a));
      if (!same_point(o.b, n.b))
        parts.push_back("B    " + format_point_mm(o.b) + "  →  " + format_point_mm(n.b));
    }
  }
  // The old item's kind picks the word, even if the kind itself changed.
  const bool opening = o.kind == Kind::door || o.kind == Kind::window;
  add_measure(parts, opening ? "Breite" : "Länge", length(o), length(n));
  add_measure(parts, "Höhe", o.height, n.height);
  add_measure(parts, "Brüstung", o.sill, n.sill);
  add_measure(parts, "Dicke", o.thick, n.thick);
  if (o.back_swing != n.back_swing) parts.push_back("Öffnungsrichtung am Bandpunkt gewechselt");
  if (o.host != n.host)
    parts.push_back("Wand    #" + std::to_string(o.host) + "  →  #" + std::to_string(n.host));
  if (o.kind != n.kind)
    parts.push_back("Art    " + std::string(gebaeude::kind_word(o.kind)) + "  →  " +
                    std::string(gebaeude::kind_word(n.kind)));
  // The two items agree in all that is compared above, yet the caller passed them as a change, so
  // the line still needs a text.
  if (parts.empty()) return "Reihenfolge oder Kennung geändert";
  std::string out = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) out += part_gap + parts[i];
  return out;
}

}  // namespace ortval::journal
