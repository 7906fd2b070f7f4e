/*
 * Turns a straight line from p to q into stretches measured in metres from p. Walls and hosted
 * openings are clipped analytically in each wall's own axes, while rooms are cut at their outline
 * crossings and tested piece by piece for being inside. compute_section_cut groups doors and
 * windows by host first, because cut_wall needs a wall's openings together to split its stretch.
 * The unit direction d and the length len are shared by both helpers, so a parameter along the
 * line is already a distance.
 */
#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Grundlage/numbers/total_order.hpp"
#include "ortval-plan/src/daten/raeume/rooms.hpp"

namespace ortval::kontrolle {
namespace {

// eps is a length in metres, below which a piece counts as empty; delta is compared with the sine
// or cosine between line and wall and decides when they count as parallel or perpendicular, so
// that nothing is divided by almost zero.
constexpr double eps = 1e-8, delta = 1e-14;

using grundlage::numbers::total_less;

struct Kept {
  double lo, hi;
  std::uint32_t id;
};

void cut_wall(std::vector<CutWall>& out, const gebaeude::Item& wall,
              const std::vector<const gebaeude::Item*>& openings, Pt p, Pt d, double len) {
  const Pt a = wall.a, b = wall.b;
  const double l = std::hypot(b.x - a.x, b.y - a.y), t = wall.thick;
  // The negated comparisons also reject NaN, which a plain l <= eps would let through.
  if (!(l > eps) || !std::isfinite(l) || !std::isfinite(t) || !(t > 0)) return;
  const Pt u{(b.x - a.x) / l, (b.y - a.y) / l};
  // s0 is the start's position along the wall axis and c its change per metre of line, so the line
  // is between the wall's ends while 0 <= s0 + t * c <= l.
  const double s0 = (p.x - a.x) * u.x + (p.y - a.y) * u.y, c = d.x * u.x + d.y * u.y;
  double lo, hi;
  if (std::abs(c) >= delta) {
    const double t1 = -s0 / c, t2 = (l - s0) / c;
    lo = std::max(std::min(t1, t2), 0.0);
    hi = std::min(std::max(t1, t2), len);
  } else {
    if (s0 < -eps || s0 > l + eps) return;
    lo = 0;
    hi = len;
  }
  if (hi - lo <= eps) return;
  // The same clipping across the wall: d0 is the start's offset from the axis, positive on the
  // right, and must stay within half the thickness. For a wall from (0, 0) to (4, 0), 0.36 thick,
  // and a line from (1, -1) to (1, 1), d0 is 1 and k is -1, which leaves 0.82 to 1.18.
  const double d0 = (p.x - a.x) * u.y - (p.y - a.y) * u.x, k = d.x * u.y - d.y * u.x, h = t / 2;
  if (std::abs(k) >= delta) {
    const double t3 = (-h - d0) / k, t4 = (h - d0) / k;
    lo = std::max(lo, std::min(t3, t4));
    hi = std::min(hi, std::max(t3, t4));
    if (hi - lo <= eps) return;
  } else if (d0 < -h - eps || d0 > h + eps) {
    return;
  }
  // A falling offset means crossing from right to left. A line along the wall has no crossing
  // direction, so there the flag tells whether it runs the same way as the axis.
  const bool side = std::abs(k) < delta ? c > 0 : k < 0;
  std::vector<Kept> kept;
  for (const gebaeude::Item* o : openings) {
    const double sa = (o->a.x - a.x) * u.x + (o->a.y - a.y) * u.y,
                 sb = (o->b.x - a.x) * u.x + (o->b.y - a.y) * u.y;
    const double smin = std::min(sa, sb), smax = std::max(sa, sb);
    // A line square to the wall keeps one axis position, so an opening there takes either the
    // whole crossing or nothing; touching its end within eps does not count.
    if (std::abs(c) >= delta) {
      const double e1 = (smin - s0) / c, e2 = (smax - s0) / c;
      const double olo = std::max(std::min(e1, e2), lo), ohi = std::min(std::max(e1, e2), hi);
      if (ohi - olo > eps) kept.push_back({olo, ohi, o->id});
    } else if (smin + eps < s0 && s0 < smax - eps) {
      kept.push_back({lo, hi, o->id});
    }
  }
  std::stable_sort(kept.begin(), kept.end(), [](const Kept& x, const Kept& y) { return x.lo < y.lo; });
  // The cursor marks how far the wall is already covered. Where openings overlap, the one starting
  // first keeps the shared part and the next begins at the cursor, so pieces never overlap.
  double cursor = lo;
  for (const Kept& o : kept) {
    if (o.lo - cursor > eps) out.push_back({CutKind::wall, 0, cursor, o.lo, wall.id, side});
    const double s = std::max(cursor, o.lo);
    if (o.hi - s > eps) out.push_back({CutKind::opening, o.id, s, o.hi, wall.id, side});
    cursor = std::max(cursor, o.hi);
  }
  if (hi - cursor > eps) out.push_back({CutKind::wall, 0, cursor, hi, wall.id, side});
}

void cut_room(std::vector<CutRoom>& out, const raeume::DetectedRoom& room, std::uint64_t number, Pt p, Pt d,
              double len) {
  const std::size_t n = room.outline.size();
  if (n < 3) return;
  const Pt normal{-d.y, d.x};
  std::vector<double> w(n), v(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = room.outline[i].x - p.x, y = room.outline[i].y - p.y;
    w[i] = x * d.x + y * d.y;
    v[i] = x * normal.x + y * normal.y;
    // Snapping makes the exact comparisons with zero below reliable for corners that lie on the
    // line up to rounding.
    if (std::abs(v[i]) <= eps) v[i] = 0;
  }
  std::vector<double> cuts{0, len}, crossings;
  std::vector<std::pair<double, double>> on_line;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    if (v[i] == 0 && v[j] == 0) {
      on_line.emplace_back(std::min(w[i], w[j]), std::max(w[i], w[j]));
      cuts.push_back(std::clamp(w[i], 0.0, len));
      cuts.push_back(std::clamp(w[j], 0.0, len));
    } else if ((v[i] > 0) != (v[j] > 0)) {
      // Crossings stay unclamped for the parity count, while the cuts are clamped to the line. A
      // corner at zero counts with the negative side, so passing through it gives one crossing,
      // not two.
      const double at = w[i] - v[i] / (v[j] - v[i]) * (w[j] - w[i]);
      crossings.push_back(at);
      cuts.push_back(std::clamp(at, 0.0, len));
    }
  }
  std::stable_sort(cuts.begin(), cuts.end(), total_less);
  std::vector<double> kept;
  for (const double c : cuts)
    if (kept.empty() || !(std::abs(c - kept.back()) <= eps)) kept.push_back(c);
  // Remembers where this room's pieces begin, so that merging never extends a piece of the room
  // before it.
  const std::size_t first = out.size();
  for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
    const double a = kept[i], b = kept[i + 1];
    if (!(b - a > eps)) continue;
    const double m = (a + b) / 2;
    // A piece running along an edge of the outline belongs to no room.
    if (std::any_of(
            on_line.begin(), on_line.end(), [&](const auto& r) { return r.first <= m && m <= r.second; }))
      continue;
    const auto above = std::count_if(crossings.begin(), crossings.end(), [&](double c) { return c > m; });
    if (above % 2 == 0) continue;
    if (out.size() > first && std::abs(out.back().to - a) <= eps)
      out.back().to = b;
    else
      out.push_back({number, a, b, room.area, static_cast<std::uint8_t>(room.inner ? 1 : 0)});
  }
}

}  // namespace

SectionCut compute_section_cut(const std::vector<gebaeude::Item>& items, Pt p, Pt q) {
  SectionCut cut;
  cut.start = p;
  cut.end = q;
  const double len = std::hypot(q.x - p.x, q.y - p.y);
  // A line that is too short or not finite returns its end points with length 0 and no pieces.
  if (!(len > eps) || !std::isfinite(len)) return cut;
  cut.length = len;
  const Pt d{(q.x - p.x) / len, (q.y - p.y) / len};
  std::unordered_map<std::uint32_t, std::vector<const gebaeude::Item*>> hosted;
  for (const gebaeude::Item& item : items)
    if (item.kind == gebaeude::Kind::door || item.kind == gebaeude::Kind::window)
      hosted[item.host].push_back(&item);
  static const std::vector<const gebaeude::Item*> none;
  for (const gebaeude::Item& item : items) {
    if (item.kind != gebaeude::Kind::wall) continue;
    const auto found = hosted.find(item.id);
    cut_wall(cut.walls, item, found == hosted.end() ? none : found->second, p, d, len);
  }
  std::stable_sort(cut.walls.begin(), cut.walls.end(), [](const CutWall& a, const CutWall& b) {
    if (total_less(a.from, b.from) || total_less(b.from, a.from)) return total_less(a.from, b.from);
    if (total_less(a.to, b.to) || total_less(b.to, a.to)) return total_less(a.to, b.to);
    return a.wall < b.wall;
  });
  const std::vector<raeume::DetectedRoom> rooms = raeume::detect_rooms(items);
  // The number is the position in the detected list, so it has to be given before the pieces are
  // sorted by distance.
  for (std::size_t i = 0; i < rooms.size(); ++i) cut_room(cut.rooms, rooms[i], i + 1, p, d, len);
  std::stable_sort(cut.rooms.begin(), cut.rooms.end(), [](const CutRoom& a, const CutRoom& b) {
    if (total_less(a.from, b.from) || total_less(b.from, a.from)) return total_less(a.from, b.from);
    return a.number < b.number;
  });
  return cut;
}

}  // namespace ortval::kontrolle
