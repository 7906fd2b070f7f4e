/*
 * Draws measured distances into a sheet's drawing list, as one dimension or as a row of them
 * beside the plan. The row is built from sorted wall coordinates, thinned so that the figures have
 * room, and each gap goes through push_dimension, as does the overall length further out. Sheet
 * coordinates are millimetres with y growing downwards. The row is placed from the bounds of what
 * the list already holds, so the plan must be in it beforehand.
 */
#include <algorithm>
#include <cmath>

#include "ortval-plan/src/modell/papier/sheet.hpp"

namespace ortval::papier {
namespace {

SheetPoint add(SheetPoint a, SheetPoint b) {
  return {a.x + b.x, a.y + b.y};
}
SheetPoint sub(SheetPoint a, SheetPoint b) {
  return {a.x - b.x, a.y - b.y};
}
SheetPoint scaled(SheetPoint a, float f) {
  return {a.x * f, a.y * f};
}

void segment(DrawingList& list, SheetPoint a, SheetPoint b, std::uint32_t colour, float width) {
  push_path(list, {a, b}, colour, width);
}

}  // namespace

void push_dimension(DrawingList& list, const ausgabe::Meta& meta, SheetPoint start, SheetPoint end,
                    double value, std::optional<SheetPoint> reference) {
  const float h = std::hypot(end.x - start.x, end.y - start.y);
  // Written as a negated comparison so that a NaN length leaves here too, before the division by
  // h.
  if (!(h >= 0.0001f)) return;
  SheetPoint d{(end.x - start.x) / h, (end.y - start.y) / h};
  // Turns the direction so the figure reads left to right, or upwards on a vertical line: (0, 1)
  // becomes (0, -1).
  if (d.x < 0 || (d.y > 0 && std::abs(d.x) < 0.000001f)) d = {-d.x, -d.y};
  SheetPoint n{-d.y, d.x};
  const SheetPoint m{(start.x + end.x) / 2.0f, (start.y + end.y) / 2.0f};
  // The figure goes to the side opposite n, so n is turned towards the reference. With d = (1, 0)
  // and a reference above the line, n becomes (0, -1) and the text lands below.
  if (reference && (reference->x - m.x) * d.y > (reference->y - m.y) * d.x) n = {d.y, -d.x};
  segment(list, start, end, grey, 0.17f);
  const SheetPoint s = scaled({d.y + d.x, d.y - d.x}, 0.98f);
  for (const SheetPoint p : {start, end}) {
    segment(list, sub(p, scaled(n, 1.7f)), add(p, scaled(n, 1.7f)), grey, 0.15f);
    segment(list, sub(p, s), add(p, s), ink, 0.3f);
  }
  const double hundredths = 100.0 * value;
  // Whole hundredths get two decimals, others three: 3.5 gives 350 and two, 3.125 gives 312.5 and
  // three. The tolerance absorbs binary rounding.
  const int decimals = std::abs(hundredths - std::round(hundredths)) <= 0.00001 ? 2 : 3;
  std::string text = format_number_localized(meta, value, decimals);
  const float size = 2.65f, tw = text_width_mm(text, size, false);
  SheetPoint centre = sub(m, scaled(n, 2.35f));
  if (h < tw + 0.8f) {
    // A figure too wide for its line moves along d until it starts 1.5 mm past the end; a thin
    // leader ties it to the middle.
    centre = add(centre, scaled(d, (h + tw) / 2.0f + 1.5f));
    segment(list, m, add(centre, scaled(n, 1.55f)), grey, 0.14f);
  }
  list.emplace_back(SheetText{std::move(text), centre.x, centre.y, size, ink, std::atan2(d.y, d.x), false});
}

void push_dimension_chain(DrawingList& list, const std::vector<gebaeude::Item>& items,
                          const SheetTransform& transform, const ausgabe::Meta& meta, Axis axis) {
  const bool along_x = axis == Axis::x;
  std::vector<double> coords;
  for (const gebaeude::Item& item : items) {
    if (item.kind != gebaeude::Kind::wall) continue;
    coords.push_back(along_x ? item.a.x : item.a.y);
    coords.push_back(along_x ? item.b.x : item.b.y);
  }
  if (coords.empty()) return;
  std::sort(coords.begin(), coords.end());
  // The smallest gap, 10.4 sheet millimetres, in plan units. With k = 10 it is 1.04, so
  // coordinates 0, 0.5, 1.2, 4.5 and 5 give the chain 0, 1.2, 5: 4.5 is too close to the end,
  // which must stay.
  const double lo = coords.front(), hi = coords.back(), g = 10.4 / static_cast<double>(transform.k);
  if (!(hi - lo >= g)) return;
  std::vector<double> chain{lo};
  for (const double c : coords)
    if (hi - c >= g && c - chain.back() >= g) chain.push_back(c);
  chain.push_back(hi);

  // Taken before the chain adds its own lines, which would shift the bounds.
  const Bounds b = drawing_bounds(list);
  const float line = along_x ? b.max_y + 8.0f : b.min_x - 5.5f;
  // Sheet position of a plan coordinate along the axis, and the chain point on a given line.
  auto at = [&](double c, float across) -> SheetPoint {
    const SheetPoint p =
        transform.map(along_x ? gebaeude::Pt{c, transform.origin_y} : gebaeude::Pt{transform.origin_x, c});
    return along_x ? SheetPoint{p.x, across} : SheetPoint{across, p.y};
  };
  for (const double c : chain) {
    const SheetPoint p = at(c, line);
    segment(
        list, p, along_x ? SheetPoint{p.x, line - 6.0f} : SheetPoint{line + 4.0f, p.y}, light_rule, 0.12f);
  }
  for (std::size_t i = 0; i + 1 < chain.size(); ++i)
    push_dimension(list, meta, at(chain[i], line), at(chain[i + 1], line), chain[i + 1] - chain[i]);
  // With two points the single dimension already shows the overall length.
  if (chain.size() == 2) return;
  for (const gebaeude::Item& item : items) {
    if (item.kind != gebaeude::Kind::dim) continue;
    const double across_a = along_x ? item.a.y : item.a.x, across_b = along_x ? item.b.y : item.b.x;
    if (std::abs(across_a - across_b) >= 0.000001) continue;
    const double u = along_x ? item.a.x : item.a.y, v = along_x ? item.b.x : item.b.y;
    // A drawn dimension parallel to the axis that spans the same extent, in either direction,
    // makes the overall one redundant.
    if (std::abs(std::min(u, v) - lo) <= 0.000001 && std::abs(std::max(u, v) - hi) <= 0.000001) return;
  }
  const float overall = along_x ? line + 7.0f : line - 7.0f;
  for (const double c : {lo, hi}) segment(list, at(c, line), at(c, overall), grey, 0.14f);
  push_dimension(list, meta, at(lo, overall), at(hi, overall), hi - lo);
}

}  // namespace ortval::papier
