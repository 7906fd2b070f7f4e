/*
 * Describes an item by its start point and, for kinds with an extent, by its end point and a line
 * of measures chosen by kind. Lengths are the distance between the two points, and every number
 * goes through format_short_metres.
 */
#include "ortval-plan/src/daten/gebaeude/info.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Grundlage/text/decimal.hpp"

namespace ortval::gebaeude {

std::string format_short_metres(double v) {
  std::string out = grundlage::text::decimal_comma(v, 3);
  // One zero goes at most, so at least two decimals stay: "2,400" becomes "2,40".
  if (out.back() == '0') out.pop_back();
  return out;
}

std::string format_point_text(double x, double y) {
  return format_short_metres(x) + " / " + format_short_metres(y);
}

std::string item_info_text(const Item& it) {
  const std::string p = format_point_text(it.a.x, it.a.y);
  // Lights and air outlets end here, so their second point is not read.
  if (it.kind == Kind::light || it.kind == Kind::air) return p + " m";
  const double len = std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
  std::string out = p + " bis " + format_point_text(it.b.x, it.b.y) + " m\n";
  switch (it.kind) {
    case Kind::wall:
      out += format_short_metres(len) + " m lang · " + format_short_metres(it.thick) + " m stark · " +
             format_short_metres(it.height) + " m hoch";
      break;
    case Kind::door:
    case Kind::window:
      out += "Wand " + std::to_string(it.host) + " · " + format_short_metres(len) + " × " +
             format_short_metres(it.height) + " m\n" + (it.kind == Kind::window ? "Brüstung " : "Schwelle ") +
             format_short_metres(it.sill) + " m";
      break;
    case Kind::circle:
      out += "Radius " + format_short_metres(len) + " m";
      break;
    default:
      out += "Länge " + format_short_metres(len) + " m";
      break;
  }
  if (it.kind == Kind::door) {
    const double s = it.back_swing ? -1.0 : 1.0;
    // The open leaf is the line from a to b turned a quarter about a. With a at 0 / 0 and b at 1 /
    // 0 it ends at 0 / 1, or at 0 / -1 with back_swing.
    const Pt leaf{it.a.x + s * -(it.b.y - it.a.y), it.a.y + s * (it.b.x - it.a.x)};
    out += "\nBand bei A · geöffnet bis " + format_point_text(leaf.x, leaf.y) + " m";
  }
  return out;
}

}  // namespace ortval::gebaeude
