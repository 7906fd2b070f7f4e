/*
 * Tests one straight piece of a route, a tube with half width and half height, against walls,
 * plates, roof, stairs, bodies, railings and the network's other links. ClashScene prepares these
 * obstacles with plan boxes and height bands, by which distant ones are skipped; `run` then walks
 * them in a fixed order, asking each exact test first without clearance, then with clearance and
 * reserve. A test answers with the position as a fraction 0 to 1 of the piece, or with nothing.
 * `detect` collects and sorts the findings, `touches` stops at the first. The scene keeps pointers
 * into network, items and model, which must outlive it unchanged.
 */
#include "ortval-plan/src/modell/netze/koordination/clash.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/netze/kinds.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/modell/check.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"

namespace ortval::netze {
namespace {

// Serves both as a length in metres and as a fraction of a segment; contact thinner than this
// counts as none.
constexpr double eps = 1e-8;

// Narrows [t0, t1] to where v0 + dv·t lies in [lo, hi]; a constant value must lie strictly inside by eps.
bool clip(double v0, double dv, double lo, double hi, double& t0, double& t1) {
  // A value that hardly changes is compared instead of divided by, since a tiny dv would blow up
  // the two limits below.
  if (std::fabs(dv) < eps) {
    if (!(lo + eps < v0 && v0 < hi - eps)) return false;
  } else {
    // With v0 = -1, dv = 2 and the band -0.1 to 0.1 the value enters at 0.45 and leaves at 0.55. A
    // falling value gives the two in reverse, hence the swap.
    double ta = (lo - v0) / dv, tb = (hi - v0) / dv;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
  }
  // Callers chain clips on the same t0 and t1, so each narrows what the earlier ones left; a mere
  // touch leaves no width and fails.
  return t1 - t0 > eps;
}

double plan_length(const RouteSegment& s) {
  return std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
}

// The pieces of the segment p → q inside the outline, as distances along it.
std::vector<std::pair<double, double>> segment_inside_intervals(gebaeude::Pt p, gebaeude::Pt q,
                                                                const std::vector<gebaeude::Pt>& outline) {
  // The segment is cut at each crossing with an edge, and each piece is judged by its midpoint.
  // From (-1, 1) to (5, 1) through the square 0 to 4 the cuts are 0, 1/6, 5/6 and 1, which gives
  // the one interval 1 to 5.
  std::vector<std::pair<double, double>> out;
  const double len = std::hypot(q.x - p.x, q.y - p.y);
  if (outline.size() < 3 || len < eps) return out;
  std::vector<double> cuts{0.0, 1.0};
  const double rx = q.x - p.x, ry = q.y - p.y;
  for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const auto& c = outline[j];
    const auto& d = outline[i];
    const double sx = d.x - c.x, sy = d.y - c.y;
    const double den = rx * sy - ry * sx;
    // An edge parallel to the segment has no single crossing; its neighbours' crossings supply the
    // cuts.
    if (std::fabs(den) < 1e-18) continue;
    const double t = ((c.x - p.x) * sy - (c.y - p.y) * sx) / den;
    const double u = ((c.x - p.x) * ry - (c.y - p.y) * rx) / den;
    // Both ends of an edge count, so a line through a corner may be cut twice at the same t. The
    // empty piece between is dropped below, while a missed corner could join an inner and an outer
    // stretch under one midpoint.
    if (t > 0 && t < 1 && u >= 0 && u <= 1) cuts.push_back(t);
  }
  std::sort(cuts.begin(), cuts.end());
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double m = (cuts[i] + cuts[i + 1]) / 2;
    if (cuts[i + 1] - cuts[i] <= 0 || !point_in_outline(p.x + rx * m, p.y + ry * m, outline)) continue;
    // Pieces that adjoin are joined again, so a cut where the line stays inside does not split the
    // interval.
    if (!out.empty() && std::fabs(out.back().second - cuts[i] * len) < 1e-12)
      out.back().second = cuts[i + 1] * len;
    else
      out.emplace_back(cuts[i] * len, cuts[i + 1] * len);
  }
  return out;
}

}  // namespace

// Outside the anonymous namespace: ClashScene::Impl, which has external linkage, holds one.
struct Box2 {
  double x0, y0, x1, y1;
};

namespace {

Box2 plan_box(gebaeude::Pt a, gebaeude::Pt b, double widen) {
  return {std::min(a.x, b.x) - widen,
          std::min(a.y, b.y) - widen,
          std::max(a.x, b.x) + widen,
          std::max(a.y, b.y) + widen};
}
// Touching boxes count as overlapping: the box only decides whether the exact test may be skipped,
// so a doubtful case goes on to that test.
bool overlaps(const Box2& p, const Box2& q) {
  return p.x0 <= q.x1 && q.x0 <= p.x1 && p.y0 <= q.y1 && q.y0 <= p.y1;
}
bool finite(const Box2& b) {
  return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

// 7 becomes "07", 123 stays "123".
std::string two_digit_id(std::uint32_t id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u", id);
  return buf;
}

}  // namespace

// Clips the segment's parameter in the box's own directions, along its axis, across it and in
// height, each widened by the tube's extent in that direction. What is left is then checked
// against the tube's directions. The result is the middle of the common stretch. Example: a wall
// from (0, 0) to (4, 0), 0.2 thick, crossed from (2, -1) to (2, 1) inside its height without
// clearance, is met from 0.45 to 0.55 and gives 0.5.
ClashHit segment_box_clash(const RouteSegment& s, double hw, double hh, const ElementBox& box,
                           double clearance) {
  const double bx = box.b.x - box.a.x, by = box.b.y - box.a.y;
  const double D = std::hypot(bx, by);
  // (o, m) is the unit vector along the box. A box without length gets the x direction, so nothing
  // is divided by zero.
  const double o = D < eps ? 1.0 : bx / D, m = D < eps ? 0.0 : by / D;
  const double A = plan_length(s);
  const bool vertical = A < eps;
  // (E, F) is the tube's plan direction. A vertical tube has none; its cross-section then lies in
  // plan, with hw along x and hh along y, which is why the formulas below come in two forms.
  const double E = vertical ? 0.0 : (s.b.x - s.a.x) / A, F = vertical ? 0.0 : (s.b.y - s.a.y) / A;
  const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
  double t0 = 0, t1 = 1;

  // Position along the box's axis, counted from box.a. G is the half cross-section projected onto
  // that axis plus the clearance: nothing of hw for a parallel tube, all of it for one at a right
  // angle.
  const double B = m * (s.a.y - box.a.y) + o * (s.a.x - box.a.x);
  const double C = m * dy + o * dx;
  const double G = vertical ? hh * std::fabs(m) + hw * std::fabs(o) + clearance
                            : std::fabs(m * E - o * F) * hw + clearance;
  if (!clip(B, C, -G, D + G, t0, t1)) return std::nullopt;

  // The same across the axis, counted from the middle line, so half the thickness goes into the
  // limit on either side.
  const double M = o * (s.a.y - box.a.y) - m * (s.a.x - box.a.x);
  const double N = o * dy - m * dx;
  const double K = (vertical ? std::fabs(o) * hh + std::fabs(m) * hw : std::fabs(o * E + m * F) * hw) +
                   clearance + box.thickness / 2;
  if (!clip(M, N, -K, K, t0, t1)) return std::nullopt;

  // In a vertical tube hh is already spent in plan; adding it to the height as well would lengthen
  // the tube past its ends.
  const double hv = vertical ? 0.0 : hh;
  if (!clip(s.z_a, s.z_b - s.z_a, box.base - hv - clearance, box.base + box.height + hv + clearance, t0, t1))
    return std::nullopt;

  // A tube passing a corner askew can overlap the box in all of the box's directions and still
  // miss it. So the clipped stretch is projected onto the tube's normal and its direction (x and y
  // for a vertical tube); lying wholly beyond the reach on one side means no contact.
  const double cx = box.a.x + o * D / 2, cy = box.a.y + m * D / 2;
  auto separated = [&](double nx, double ny, double extra) {
    const double reach =
        std::fabs(nx * -m + ny * o) * box.thickness / 2 + std::fabs(nx * o + ny * m) * D / 2 + extra;
    const double p0 = (s.a.x + dx * t0 - cx) * nx + (s.a.y + dy * t0 - cy) * ny;
    const double p1 = (s.a.x + dx * t1 - cx) * nx + (s.a.y + dy * t1 - cy) * ny;
    return (p0 > reach - eps && p1 > reach - eps) || (p0 < -reach + eps && p1 < -reach + eps);
  };
  if (vertical ? separated(1, 0, hw + clearance) : separated(-F, E, hw + clearance)) return std::nullopt;
  if (vertical ? separated(0, 1, clearance + hh) : separated(E, F, clearance)) return std::nullopt;
  return (t0 + t1) / 2;
}

// Looks for the least plan distance between the two segments among the pairs of positions (s, t)
// whose heights differ by less than `reach_height`. The answer is the position on s1, given only
// if that distance stays below `reach_plan`.
ClashHit segment_pair_clash_near(const RouteSegment& s1, const RouteSegment& s2, double reach_plan,
                                 double reach_height) {
  struct Q {
    double s, t;
  };
  auto z1 = [&](double s) { return s1.z_a + s * (s1.z_b - s1.z_a); };
  auto z2 = [&](double t) { return s2.z_a + t * (s2.z_b - s2.z_a); };
  // The unit square clipped by two half-planes: a clip at most doubles the corners, 4 → 8 → 16.
  struct Polygon {
    std::array<Q, 16> q;
    std::size_t n{};
    std::size_t size() const { return n; }
    const Q& operator[](std::size_t i) const { return q[i]; }
    void push_back(const Q& v) { q[n++] = v; }
  };
  // Only the corners in use are set: the rest of the array is never read.
  Polygon poly;
  poly.push_back({0, 0});
  poly.push_back({1, 0});
  poly.push_back({1, 1});
  poly.push_back({0, 1});
  if (s1.z_b - s1.z_a == 0 && s2.z_b - s2.z_a == 0) {
    // Two level pieces: the height difference is one number, so the square is kept whole or not at all.
    const double dz = s1.z_a - s2.z_a;
    if (!(-dz - reach_height < 0 && dz - reach_height < 0)) return std::nullopt;
  } else
    for (double sigma : {-1.0, 1.0}) {
      // Negative where the height difference, taken with this sign, is below the reach. The two
      // signs together keep the band in which neither segment lies too far above the other.
      auto f = [&](const Q& q) { return sigma * (z1(q.s) - z2(q.t)) - reach_height; };
      Polygon kept;
      for (std::size_t i = 0; i < poly.size(); ++i) {
        const Q& p = poly[i];
        const Q& q = poly[i + 1 == poly.size() ? 0 : i + 1];
        const double fp = f(p), fq = f(q);
        if (fp < 0) kept.push_back(p);
        if ((fp < 0) != (fq < 0)) {
          // The heights are linear in s and t, so the border crosses the edge at this fraction. fp
          // and fq lie on different sides here, which keeps the divisor from being zero.
          const double u = fp / (fp - fq);
          kept.push_back({p.s + u * (q.s - p.s), p.t + u * (q.t - p.t)});
        }
      }
      poly = kept;
      if (poly.size() == 0) return std::nullopt;
    }
  const double ux = s1.b.x - s1.a.x, uy = s1.b.y - s1.a.y;
  const double vx = s2.b.x - s2.a.x, vy = s2.b.y - s2.a.y;
  const double cross = ux * vy - uy * vx;
  // A true crossing in plan has distance zero and ends the search. For (0, 0) to (4, 0) and (1,
  // -1) to (1, 1) the cross product is 8, h is 0.25 and k is 0.5.
  if (std::fabs(cross) > eps) {
    const double wx = s2.a.x - s1.a.x, wy = s2.a.y - s1.a.y;
    const double h = (wx * vy - wy * vx) / cross;
    const double k = (wx * uy - wy * ux) / cross;
    if (h >= 0 && h <= 1 && k >= 0 && k <= 1 && reach_height > std::fabs(z1(h) - z2(k))) return h;
  }
  // Without such a crossing the least distance over the convex region lies on its border, so going
  // along the edges is enough. `bound` shrinks with each nearer edge, and `best` stays empty if
  // none comes below the reach.
  double bound = reach_plan;
  ClashHit best;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Q& p = poly[i];
    const Q& q = poly[i + 1 == poly.size() ? 0 : i + 1];
    // Plan difference s1(s) − s2(t) along the edge: d0 + u·dd.
    const double d0x = s1.a.x + p.s * ux - (s2.a.x + p.t * vx), d0y = s1.a.y + p.s * uy - (s2.a.y + p.t * vy);
    const double ddx = (q.s - p.s) * ux - (q.t - p.t) * vx, ddy = (q.s - p.s) * uy - (q.t - p.t) * vy;
    // The foot of the perpendicular from the origin onto the edge's plan difference, held to the
    // edge. The floor of 1e-24 covers edges along which the difference does not change, as between
    // two vertical segments; u is then 0.
    const double u = std::clamp(-(d0x * ddx + d0y * ddy) / std::max(ddx * ddx + ddy * ddy, 1e-24), 0.0, 1.0);
    const double ex = d0x + u * ddx, ey = d0y + u * ddy;
    const double limit = bound - eps;
    if (!(limit > 0)) break;  // no distance can come below it
    // The squared distance, with a margin far above its rounding, rules out most edges before the exact
    // distance is taken.
    if (ex * ex + ey * ey > limit * limit * (1 + 1e-9)) continue;
    const double dist = std::hypot(ex, ey);
    if (dist < limit) {
      bound = dist;
      best = p.s + u * (q.s - p.s);
    }
  }
  return best;
}

// `a` and `b` are the tube's half width and half height, and `level` is the plate's upper face.
// The position comes from the stretch that is within the plate's height, inside the outline and
// not wholly in the free rectangle.
ClashHit route_segment_hits_plate(const RouteSegment& s, double a, double b, const gebaeude::Plate& plate,
                                  double level, const std::optional<FreeRect>& free) {
  if (plate.outline.size() < 3) return std::nullopt;
  const double L = plan_length(s);
  const bool vertical = L < eps;
  // The plate reaches down from `level` by slab and finish. A sloping or level tube adds `b` on
  // both faces; a vertical one has `b` lying in plan.
  const double top = level + (vertical ? 0 : b),
               bottom = level - (plate.slab + plate.finish) - (vertical ? 0 : b);
  double t0 = 0, t1 = 1;
  if (std::fabs(s.z_b - s.z_a) < eps) {
    if (!(bottom + eps < s.z_a && s.z_a < top - eps)) return std::nullopt;
  } else {
    // A piece rising from 2.0 to 4.0 through a band from 2.9 to 3.1 is within it from 0.45 to
    // 0.55. The swap serves a falling piece.
    double ta = (top - s.z_a) / (s.z_b - s.z_a), tb = (bottom - s.z_a) / (s.z_b - s.z_a);
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(ta, 0.0);
    t1 = std::min(tb, 1.0);
    if (t1 - t0 <= eps) return std::nullopt;
  }
  auto in_free = [&](double x, double y) {
    return free && x >= free->x_min - eps && x <= free->x_max + eps && y >= free->y_min - eps &&
           y <= free->y_max + eps;
  };
  if (vertical) {
    const double fx0 = s.a.x - a, fx1 = s.a.x + a, fy0 = s.a.y - b, fy1 = s.a.y + b;
    // Two opposite corners inside the free rectangle put the whole footprint inside it, as both
    // have their sides along x and y.
    if (in_free(fx0, fy0) && in_free(fx1, fy1)) return std::nullopt;
    if (point_in_outline(s.a.x, s.a.y, plate.outline)) return (t0 + t1) / 2;
    const auto& o = plate.outline;
    // With the centre outside the outline the footprint can still reach over the plate's rim. That
    // shows as an outline edge running through the footprint, found by clipping the edge in x and
    // then in y.
    for (std::size_t i = 0; i < o.size(); ++i) {
      const gebaeude::Pt p = o[i], q = o[(i + 1) % o.size()];
      double u0 = 0, u1 = 1;
      bool ok = true;
      for (int axis = 0; axis < 2 && ok; ++axis) {
        const double v0 = axis == 0 ? p.x : p.y, dv = axis == 0 ? q.x - p.x : q.y - p.y;
        const double lo = axis == 0 ? fx0 : fy0, hi = axis == 0 ? fx1 : fy1;
        if (std::fabs(dv) < eps) {
          ok = lo + eps < v0 && v0 < hi - eps;
        } else {
          double ua = (lo - v0) / dv, ub = (hi - v0) / dv;
          if (ua > ub) std::swap(ua, ub);
          u0 = std::max(u0, ua);
          u1 = std::min(u1, ub);
        }
      }
      if (ok && u1 - u0 > eps) return (t0 + t1) / 2;
    }
    return std::nullopt;
  }
  const double ux = (s.b.x - s.a.x) / L, uy = (s.b.y - s.a.y) / L;
  const double nx = -uy, ny = ux;
  // The strip under the tube is sampled along lines parallel to its middle. Offsets of outline
  // corners inside the strip are where the cut through the plate can change its make-up, so one
  // line between each two neighbouring offsets stands for the whole band.
  std::vector<double> critical{-a, 0.0, a};
  for (const gebaeude::Pt& v : plate.outline) {
    const double off = (v.x - s.a.x) * nx + (v.y - s.a.y) * ny;
    if (std::fabs(off) < a) critical.push_back(off);
  }
  std::sort(critical.begin(), critical.end());
  std::vector<double> kept;
  for (double c : critical)
    if (kept.empty() || c - kept.back() > eps) kept.push_back(c);
  // The middle line, the two outer edges, then the midpoints between the critical offsets: the first
  // counted piece gives the reported position.
  std::vector<double> samples{0.0, -(a - eps), a - eps};
  for (std::size_t i = 0; i + 1 < kept.size(); ++i) samples.push_back((kept[i] + kept[i + 1]) / 2);
  for (double off : samples) {
    const gebaeude::Pt p{s.a.x + nx * off, s.a.y + ny * off}, q{s.b.x + nx * off, s.b.y + ny * off};
    for (auto [from, to] : segment_inside_intervals(p, q, plate.outline)) {
      // The sample line is as long as the segment, so dividing by L turns its distances into the
      // segment's fractions, which can be intersected with the height range.
      const double w = std::max(from / L, t0), g = std::min(to / L, t1);
      if (g - w <= eps) continue;
      // The free rectangle is convex: if both ends of the stretch lie in it, so does everything
      // between.
      if (free && in_free(p.x + (q.x - p.x) * w, p.y + (q.y - p.y) * w) &&
          in_free(p.x + (q.x - p.x) * g, p.y + (q.y - p.y) * g))
        continue;
      return (w + g) / 2;
    }
  }
  return std::nullopt;
}

// A uniform grid over plan boxes; boxes that are not finite stay beside it, met by every query. The cells
// are one table (each cell's entries from start[c] to start[c + 1]), filled in a counting pass and a
// placing pass: no allocation per cell.
struct BoxGrid {
  double gx0{}, gy0{}, cw{1}, ch{1};
  // Cells per side. It stays 0 until `build` has run, which is how callers tell whether there is a
  // grid.
  int g{};
  std::vector<std::uint32_t> start;
  std::vector<std::uint32_t> entries;
  std::vector<std::uint32_t> unbounded;
  // Positions beyond the grid are held to the border cells, so a segment that starts outside still
  // gets a valid range of cells.
  int cell_x(double x) const { return std::clamp(static_cast<int>(std::floor((x - gx0) / cw)), 0, g - 1); }
  int cell_y(double y) const { return std::clamp(static_cast<int>(std::floor((y - gy0) / ch)), 0, g - 1); }
  // Cells are numbered column by column, cx · g + cy, the same numbering `build` fills them by. An
  // empty cell gives an empty span, because its two limits are equal.
  std::span<const std::uint32_t> cell(int cx, int cy) const {
    const std::size_t c =
        static_cast<std::size_t>(cx) * static_cast<std::size_t>(g) + static_cast<std::size_t>(cy);
    return {entries.data() + start[c], entries.data() + start[c + 1]};
  }
  template <class BoxOf>
  void build(std::size_t n, BoxOf box_of);
};

// Meant to run once per grid, since `unbounded` is added to and not cleared. `box_of` must give
// the same box at each call: the counting and the placing pass both ask for it, and a difference
// would put entries in the wrong places.
template <class BoxOf>
void BoxGrid::build(std::size_t n, BoxOf box_of) {
  double x1 = 0, y1 = 0;
  bool any = false;
  for (std::uint32_t i = 0; i < n; ++i)
    if (const Box2 b = box_of(i); finite(b)) {
      // The first finite box sets the limits. Starting from the zeros instead would stretch the
      // grid to the origin for a model that lies far from it.
      gx0 = any ? std::min(gx0, b.x0) : b.x0;
      gy0 = any ? std::min(gy0, b.y0) : b.y0;
      x1 = any ? std::max(x1, b.x1) : b.x1;
      y1 = any ? std::max(y1, b.y1) : b.y1;
      any = true;
    } else {
      unbounded.push_back(i);
    }
  // About as many cells as boxes: 100 boxes give 10 × 10 cells. None still gives one cell, and 64
  // per side is the ceiling.
  g = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(n))), 1, 64);
  // Without any extent in a direction the cell size is 1, so that `cell_x` and `cell_y` do not
  // divide by zero.
  cw = x1 - gx0 > 0 ? (x1 - gx0) / g : 1.0;
  ch = y1 - gy0 > 0 ? (y1 - gy0) / g : 1.0;
  const std::size_t cells = static_cast<std::size_t>(g) * static_cast<std::size_t>(g);
  start.assign(cells + 1, 0);
  // Visits the cells of every finite box in the same order in both passes.
  auto each_cell = [&](auto&& visit) {
    for (std::uint32_t i = 0; i < n; ++i) {
      const Box2 b = box_of(i);
      if (!finite(b)) continue;
      const int cx0 = cell_x(b.x0), cx1 = cell_x(b.x1), cy0 = cell_y(b.y0), cy1 = cell_y(b.y1);
      for (int cx = cx0; cx <= cx1; ++cx)
        for (int cy = cy0; cy <= cy1; ++cy)
          visit(static_cast<std::size_t>(cx) * static_cast<std::size_t>(g) + static_cast<std::size_t>(cy), i);
    }
  };
  // Counts go one place further on, so the running sum leaves in start[c] the first entry of cell
  // c and in the last place the total. Counts of 2, 0 and 3 become 0, 2, 2, 5.
  each_cell([&](std::size_t c, std::uint32_t) { ++start[c + 1]; });
  for (std::size_t c = 0; c < cells; ++c) start[c + 1] += start[c];
  entries.resize(start[cells]);
  // A second set of positions that moves on while the cells are filled; `start` itself must stay
  // as it is for `cell`.
  std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
  // A box over several cells is entered in each of them, so a query across cells can meet it more
  // than once.
  each_cell([&](std::size_t c, std::uint32_t i) { entries[next[c]++] = i; });
}

// What the tests need, in metres and absolute heights. `spec` is a copy; items, nodes, turns,
// network and model are pointed to.
struct ClashScene::Impl {
  struct Wall {
    const gebaeude::Item* item;
    Box2 box;       // the plan box the test is skipped outside of
    double lo, hi;  // the height band outside which no clearance can reach it
  };
  struct Storey {
    double elevation{};
    std::string name;
    const gebaeude::Items* items{};
    std::vector<Wall> walls;  // empty, and `walls_listed` false, where the scene's heights cannot meet them
    bool walls_listed{};
    double walls_lo{}, walls_hi{};  // the union of the walls' height bands
    // A grid over the walls' boxes for the yes-or-no test.
    BoxGrid grid;
    // The stair opening of this storey's plate, handed to the plate test as its free rectangle.
    std::optional<FreeRect> well;
    double slab_lo{}, slab_hi{};
    double roof_level{}, roof_lo{}, roof_hi{};
  };
  struct Landing {
    const baukoerper::Turn* turn;
    baukoerper::TurnBody body;
  };
  struct Link {
    std::uint32_t id;
    const Node* a;
    const Node* b;
    double z_a, z_b;
    double lw, lh;
    double depth;  // the finding's value: the link's height in metres
    Box2 box;
  };

  bool indexed{};  // walls prepared with their boxes; a single piece reads them from the items instead
  RouteSpec spec;
  const Network* network;
  const projekt::Book* model;
  // Null for a model without a house; storeys then stand at height 0 and plates, roof and straight
  // stairs are not tested.
  const gebaeude::House* house;
  // Half width and half height of the route and the sum of clearance and reserve, in metres.
  double hw, hh, r;
  double reach_z{};  // the most any half height and clearance adds to a height band
  std::vector<Storey> storeys;
  std::vector<Landing> landings;
  std::vector<Link> links;
  std::vector<gebaeude::RouteBodyReach> bodies;  // one per body of the model, in its order
  double body_plan_reach{}, body_z_reach{};      // the most any clearance asked widens a tube
  BoxGrid body_grid;                             // over the bodies' plan bounds widened by that reach

  // A wall with the plan box and height band its tests are skipped outside of.
  Wall wall_entry(const gebaeude::Item& wall, double elevation) const {
    // The box takes the whole thickness and twice the clearance, where the exact test adds half
    // and once, so skipping by it loses no hit. The height is taken with 0 on both sides, which
    // keeps lo below hi for a negative height too.
    return {&wall,
            plan_box(wall.a, wall.b, 2 * r + std::max(hw, hh) + wall.thick),
            elevation + std::min(wall.height, 0.0) - reach_z,
            elevation + std::max(wall.height, 0.0) + reach_z};
  }
  // Runs the tests in the order of the findings' list; with `out` null, stops at the first finding.
  bool run(const RouteSegment& seg, std::vector<Clash>* out, ClashScene::Hint* hint = nullptr) const;
};

namespace {

constexpr double band_margin = 1e-7;        // far above the rounding of the clipped height tests
constexpr std::size_t body_grid_from = 16;  // fewer bodies are looked through one by one

// A segment that just touches the band counts as inside and goes on to the exact test.
bool outside_band(const RouteSegment& s, double lo, double hi) {
  return std::max(s.z_a, s.z_b) < lo || std::min(s.z_a, s.z_b) > hi;
}

}  // namespace

// `z_lo` and `z_hi` are the heights the coming tests will move in; they matter only with
// `indexed`, where they decide which storeys get a wall list and a grid.
ClashScene::ClashScene(const RouteSpec& spec, const Network& network, const gebaeude::Items& working,
                       const projekt::Book& model, bool indexed, double z_lo, double z_hi)
    : impl_(std::make_unique<Impl>()) {
  Impl& sc = *impl_;
  sc.indexed = indexed;
  sc.spec = spec;
  sc.network = &network;
  sc.model = &model;
  sc.house = model.house ? &*model.house : nullptr;
  // Millimetres to half a metre measure: 400 mm become 0.2.
  sc.hw = spec.width_mm * 0.0005;
  sc.hh = spec.height_mm * 0.0005;
  sc.r = (spec.clearance_mm + spec.reserve_mm) * 0.001;
  // Any half height and clearance the tests add to a height band lies within this.
  sc.reach_z = std::max({std::fabs(sc.hh), std::fabs(sc.r), std::fabs(sc.hh + sc.r)}) + band_margin;
  const double reach_z = sc.reach_z;
  const std::size_t count = gebaeude::storey_count(model);
  // Stands in for a storey without items, so that the loops need no null check. Being static, it
  // outlives the scenes pointing to it.
  static const gebaeude::Items none;
  sc.storeys.resize(count);
  for (std::size_t n = 0; n < count; ++n) {
    Impl::Storey& st = sc.storeys[n];
    st.elevation = sc.house ? bezug::storey_elevation(*sc.house, n) : 0.0;
    st.name = gebaeude::storey_label(model, n);
    st.items = gebaeude::model_storey_items(model, working, n);
    if (!st.items) st.items = &none;
    // Starting from the elevation, the band is never inverted, even for a storey without walls.
    st.walls_lo = st.walls_hi = st.elevation;
    if (indexed) {
      // The bands first: the walls of a storey no height of the scene can meet are listed only when a
      // test asks for them (see `run`), which the search's tests never do.
      for (const gebaeude::Item& wall : *st.items) {
        if (wall.kind != gebaeude::Kind::wall) continue;
        const Impl::Wall w = sc.wall_entry(wall, st.elevation);
        if (!(w.lo <= w.hi)) {  // an unmeasurable wall keeps its storey in every test
          st.walls_lo = -std::numeric_limits<double>::infinity();
          st.walls_hi = std::numeric_limits<double>::infinity();
          break;
        }
        st.walls_lo = std::min(st.walls_lo, w.lo);
        st.walls_hi = std::max(st.walls_hi, w.hi);
      }
      if (!(st.walls_hi < z_lo || st.walls_lo > z_hi)) {
        st.walls_listed = true;
        for (const gebaeude::Item& wall : *st.items)
          if (wall.kind == gebaeude::Kind::wall) st.walls.push_back(sc.wall_entry(wall, st.elevation));
        st.grid.build(st.walls.size(), [&](std::size_t i) { return st.walls[i].box; });
      }
    }
    if (!sc.house) continue;
    const gebaeude::Floor& floor = sc.house->levels[n];
    if (auto b = bezug::stair_opening_rect(*sc.house, n))
      st.well = FreeRect{b->min_x, b->min_y, b->max_x, b->max_y};
    // The band goes the plate's thickness both down and up from the storey's elevation, so it
    // holds the plate whatever the sign of slab plus finish.
    const double slab = std::fabs(floor.plate.slab + floor.plate.finish);
    st.slab_lo = st.elevation - slab - reach_z;
    st.slab_hi = st.elevation + slab + reach_z;
    if (n + 1 == count) {
      const double roof = std::fabs(sc.house->roof.slab + sc.house->roof.finish);
      // The roof's upper face, matching `level` in the plate test: elevation 3.0, clear height
      // 2.5, slab 0.2 and finish 0.1 give 5.8.
      st.roof_level = st.elevation + floor.clear + sc.house->roof.slab + sc.house->roof.finish;
      st.roof_lo = st.roof_level - roof - reach_z;
      st.roof_hi = st.roof_level + roof + reach_z;
    }
  }
  // Kept in step with the model's list, as `run` uses one index for both.
  sc.bodies.reserve(model.volumes.bodies.size());
  for (const baukoerper::Body& body : model.volumes.bodies)
    sc.bodies.push_back(gebaeude::route_body_reach(body, gebaeude::body_top_elevation(body, model)));
  sc.body_plan_reach = std::fabs(sc.hw) + std::fabs(sc.hh) + 2 * std::fabs(sc.r);
  sc.body_z_reach = std::max(std::fabs(sc.hh), std::fabs(sc.hh + sc.r));
  if (indexed && sc.bodies.size() >= body_grid_from)
    sc.body_grid.build(sc.bodies.size(), [&](std::size_t i) {
      const auto& b = sc.bodies[i];
      // The widening sits in the boxes, so a lookup takes the segment's bare plan box.
      const double w = sc.body_plan_reach;
      return Box2{b.lo.x - w, b.lo.y - w, b.hi.x + w, b.hi.y + w};
    });
  // A turn whose body cannot be built is left out of the tests.
  for (const baukoerper::Turn& turn : model.volumes.turns)
    if (auto body = baukoerper::build_turn_body(turn, model.volumes.bodies, model))
      sc.landings.push_back({&turn, std::move(*body)});
  for (const auto& [id, link] : network.links) {
    // The link to be re-routed gives way to the new route and must not stand in its path as an
    // obstacle.
    if (spec.replaces_link && id == spec.link) continue;
    auto pa = network.points.find(link.a);
    auto pb = network.points.find(link.b);
    if (pa == network.points.end() || pb == network.points.end()) continue;  // cannot be placed
    const double lw = link.size[0] * 0.0005, lh = link.size[1] * 0.0005;
    sc.links.push_back({id,
                        &pa->second,
                        &pb->second,
                        node_absolute_height(pa->second, model),
                        node_absolute_height(pb->second, model),
                        lw,
                        lh,
                        link.size[1] * 0.001,
                        plan_box(pa->second.p, pb->second.p, lw + sc.hw + sc.r)});
  }
}

ClashScene::~ClashScene() = default;

std::vector<Clash> ClashScene::detect(const RouteSegment& segment) const {
  std::vector<Clash> out;
  impl_->run(segment, &out);
  return out;
}

bool ClashScene::touches(const RouteSegment& segment, Hint* hint) const {
  return impl_->run(segment, nullptr, hint);
}

// Goes through walls, plate, roof and stairs storey by storey, then bodies, landing stairs with
// their railings, and links. With `out` it goes through them all and sorts at the end; without it,
// a true return from a test ends the run.
bool ClashScene::Impl::run(const RouteSegment& seg, std::vector<Clash>* out, ClashScene::Hint* hint) const {
  const bool vertical = plan_length(seg) < eps;
  bool found = false;
  // Collision first, else the near case within the reserve; the key and label are made only for a finding.
  auto record_clash_case = [&](auto&& test, auto&& key, auto&& label, double value, bool crossing) {
    bool conflict = true;
    // With r = 0.05, a tube 0.03 from an element misses at clearance 0 and hits at r, so it is
    // listed as a near case with `conflict` false. A tube that already meets the element is listed
    // once, as a conflict.
    ClashHit t = test(0.0);
    if (!t) {
      conflict = false;
      t = test(r);
    }
    if (!t) return false;
    found = true;
    if (!out) return true;
    out->push_back({key(),
                    label(),
                    seg.a.x + *t * (seg.b.x - seg.a.x),
                    seg.a.y + *t * (seg.b.y - seg.a.y),
                    seg.z_a + *t * (seg.z_b - seg.z_a),
                    value,
                    conflict,
                    crossing});
    return false;
  };
  // Not widened, because the obstacles' boxes already carry the tube's size and the clearance.
  const Box2 seg_box = plan_box(seg.a, seg.b, 0);
  const bool bounded = finite(seg_box);
  const std::size_t count = storeys.size();
  const double sx = seg.b.x - seg.a.x, sy = seg.b.y - seg.a.y;
  const double sl = plan_length(seg);

  // The wall met by the last piece first: the answer is the same, only found sooner.
  if (hint && hint->set && hint->storey < count && hint->wall < storeys[hint->storey].walls.size()) {
    const Storey& st = storeys[hint->storey];
    const Wall& w = st.walls[hint->wall];
    if (!outside_band(seg, w.lo, w.hi) && overlaps(w.box, seg_box) &&
        segment_box_clash(
            seg, hw, hh, {w.item->a, w.item->b, w.item->thick, st.elevation, w.item->height}, r))
      return true;
  }

  for (std::size_t n = 0; n < count; ++n) {
    const Storey& st = storeys[n];
    const double elevation = st.elevation;
    // Whether the piece clashes with the wall; records the finding.
    auto test_wall = [&](const gebaeude::Item& wall) {
      const ElementBox box{wall.a, wall.b, wall.thick, elevation, wall.height};
      // The widest clearance first: a wall missed here is neither a conflict nor a near case, and
      // the openings need not be searched.
      if (!segment_box_clash(seg, hw, hh, box, r)) return false;
      found = true;
      if (!out) return true;
      std::string label = "W-" + two_digit_id(wall.id) + " · " + st.name;
      // A door or window of this wall within the tube's reach is added to the label, the first one
      // only. It is tested as a block of the wall's thickness from its sill upwards.
      bool opening = false;
      for (const gebaeude::Item& o : *st.items) {
        if ((o.kind != gebaeude::Kind::door && o.kind != gebaeude::Kind::window) || o.host != wall.id)
          continue;
        if (segment_box_clash(seg, hw, hh, {o.a, o.b, wall.thick, elevation + o.sill, o.height}, r)) {
          label += std::string(" · ") + (o.kind == gebaeude::Kind::door ? "Tür" : "Fenster") + " " +
                   std::to_string(o.id);
          opening = true;
          break;
        }
      }
      const double wl = std::hypot(wall.b.x - wall.a.x, wall.b.y - wall.a.y);
      const double wx = wl < eps ? 1.0 : (wall.b.x - wall.a.x) / wl,
                   wy = wl < eps ? 0.0 : (wall.b.y - wall.a.y) / wl;
      const double ex = sl < eps ? 1.0 : sx / sl, ey = sl < eps ? 0.0 : sy / sl;
      // For two unit vectors the cross product is the sine of their angle, so 0.99999 allows about
      // a quarter of a degree off the right angle. Only a level piece with some plan length, clear
      // of openings, counts as crossing the wall.
      const bool crossing = !opening && std::fabs(wx * ey - wy * ex) > 0.99999 && sl > eps &&
                            std::fabs(seg.z_a - seg.z_b) < eps;
      // Key and label are asked for at most once per call, so the label can be moved out.
      record_clash_case([&](double c) { return segment_box_clash(seg, hw, hh, box, c); },
                        [&] {
                          return identitaet::lookup_identity_key(model->identities,
                                                                 "item/" + std::to_string(wall.id));
                        },
                        [&] { return std::move(label); },
                        wall.thick,
                        crossing);
      return false;
    };
    auto wall_touched = [&](const Wall& w) {
      return !outside_band(seg, w.lo, w.hi) && overlaps(w.box, seg_box) && test_wall(*w.item);
    };
    // Only the yes-or-no run takes the grid. Its cells neither keep the walls' order nor give each
    // wall once, and a list of findings needs both. A storey whose walls were not listed has no
    // grid and takes the next branch.
    if (indexed && !out && bounded && st.grid.g > 0) {
      // Any order gives the same answer, and a wall met again in a further cell gives it again.
      if (!outside_band(seg, st.walls_lo, st.walls_hi)) {
        const BoxGrid& grid = st.grid;
        for (std::uint32_t i : grid.unbounded)
          if (wall_touched(st.walls[i])) return true;
        // The segment's whole box is looked up, not just the cells along its line.
        const int cx0 = grid.cell_x(seg_box.x0), cx1 = grid.cell_x(seg_box.x1);
        const int cy0 = grid.cell_y(seg_box.y0), cy1 = grid.cell_y(seg_box.y1);
        for (int cx = cx0; cx <= cx1; ++cx)
          for (int cy = cy0; cy <= cy1; ++cy)
            for (std::uint32_t i : grid.cell(cx, cy))
              if (wall_touched(st.walls[i])) {
                // Kept for the next piece, which often meets the same wall; walls outside the grid
                // leave no hint.
                if (hint) *hint = {n, i, true};
                return true;
              }
      }
    } else if (indexed) {
      if (!outside_band(seg, st.walls_lo, st.walls_hi)) {
        // The piece reaches heights the scene was not prepared for: the entries are made from the
        // items on the way, in their order, with the same result.
        if (st.walls_listed) {
          for (const Wall& w : st.walls)
            if (wall_touched(w)) return true;
        } else {
          for (const gebaeude::Item& wall : *st.items)
            if (wall.kind == gebaeude::Kind::wall && wall_touched(wall_entry(wall, st.elevation)))
              return true;
        }
      }
    } else {
      // For a single piece, preparing lists would cost more than it saves; the box is the one
      // `wall_entry` makes, without the height band.
      for (const gebaeude::Item& wall : *st.items)
        if (wall.kind == gebaeude::Kind::wall &&
            overlaps(plan_box(wall.a, wall.b, 2 * r + std::max(hw, hh) + wall.thick), seg_box) &&
            test_wall(wall))
          return true;
    }
    if (!house) continue;
    const gebaeude::Floor& floor = house->levels[n];
    // A vertical piece goes through a plate by its nature, so for plate and roof `vertical` serves
    // as the crossing mark.
    if (!outside_band(seg, st.slab_lo, st.slab_hi) &&
        record_clash_case(
            plate_clash_probe(seg, hw, hh, floor.plate, elevation, st.well),
            [&] { return identitaet::lookup_identity_key(model->identities, "slab/" + std::to_string(n)); },
            [&] { return "Platte · " + st.name; },
            floor.plate.slab + floor.plate.finish,
            vertical))
      return true;
    // The roof lies on the top storey only, and its heights were set for that storey alone.
    if (n + 1 == count && !outside_band(seg, st.roof_lo, st.roof_hi) &&
        record_clash_case(
            roof_clash_probe(seg, hw, hh, *house, st.roof_level),
            [&] { return identitaet::lookup_identity_key(model->identities, "roof-slab"); },
            [] { return std::string("Dachplatte"); },
            house->roof.slab + house->roof.finish,
            vertical))
      return true;
    for (std::size_t k = 0; k < house->stairs.size(); ++k) {
      const stufen::Stair& stair = house->stairs[k];
      // A stair from the top storey has no storey above to rise to.
      const std::uint64_t rises = stair.rises;
      // Fewer than two rises would leave no tread and make the division by rises - 1 below fail.
      if (std::uint64_t{stair.lower} != n || n + 1 >= count || rises < 2) continue;
      const double widen = 2 * r + std::max(hw, hh);
      Box2 sb = plan_box(stair.start, stair.end, widen + stair.width / 2);
      if (!overlaps(sb, seg_box)) continue;
      // The storey height is shared among all rises, the run among one tread fewer: 2.8 m over 16
      // rises gives 0.175, and 4.2 m over 15 treads gives 0.28.
      const double rise = (storeys[n + 1].elevation - elevation) / static_cast<double>(rises);
      const double run = std::hypot(stair.end.x - stair.start.x, stair.end.y - stair.start.y);
      const double div = run < eps ? eps : run;
      const double dx = (stair.end.x - stair.start.x) / div, dy = (stair.end.y - stair.start.y) / div;
      const double px = -dy, py = dx;
      const double g = run / static_cast<double>(rises - 1);
      auto test = [&](double c) -> ClashHit {
        // The whole stair makes one finding: the first tread hit, counted from below, gives the
        // position.
        for (std::uint64_t i = 0; i + 1 < rises; ++i) {
          const double fi = static_cast<double>(i);
          const double x1 = stair.start.x + dx * (fi + 1) * g + px * stair.width / 2;
          const double y1 = stair.start.y + dy * (fi + 1) * g + py * stair.width / 2;
          const double x0 = stair.start.x + dx * fi * g - px * stair.width / 2;
          const double y0 = stair.start.y + dy * fi * g - py * stair.width / 2;
          const double xmin = std::min(x0, x1), xmax = std::max(x0, x1), ymin = std::min(y0, y1),
                       ymax = std::max(y0, y1);
          const double ymid = (ymin + ymax) / 2;
          // Each block ends at its tread's surface and begins 0.1 under the previous one. With a
          // rise of 0.175 the third tread (i = 2) spans 0.25 to 0.525 above the storey.
          const ElementBox tread{
              {xmin, ymid}, {xmax, ymid}, ymax - ymin, elevation + fi * rise - 0.1, rise + 0.1};
          if (auto t = segment_box_clash(seg, hw, hh, tread, c)) return t;
        }
        return std::nullopt;
      };
      if (record_clash_case(
              test,
              [&] {
                // A stair's slot is named by its lower storey, not by its place in the list.
                return identitaet::lookup_identity_key(model->identities, "stair/" + std::to_string(n));
              },
              [&] { return "Treppe · " + st.name; },
              rise,
              false))
        return true;
    }
  }

  // Bodies out of every tube's reach are passed over before their section is set up; with many bodies only
  // those of the grid cells the segment passes are looked at, still in the model's order.
  const auto seg_reach = gebaeude::route_segment_reach(seg, body_plan_reach, body_z_reach);
  std::vector<std::uint32_t> near;
  const bool gridded = body_grid.g > 0 && bounded;
  if (gridded) {
    // Bodies without finite bounds have no cell and are taken up in every case; `may_meet` in the
    // loop below still judges them.
    near = body_grid.unbounded;
    for (int cx = body_grid.cell_x(seg_box.x0); cx <= body_grid.cell_x(seg_box.x1); ++cx)
      for (int cy = body_grid.cell_y(seg_box.y0); cy <= body_grid.cell_y(seg_box.y1); ++cy)
        for (std::uint32_t i : body_grid.cell(cx, cy))
          if (gebaeude::may_meet(seg_reach, bodies[i])) near.push_back(i);
    // Sorting restores the model's order, and removing repeats keeps a body that spans several
    // cells from being listed several times.
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
  }
  const std::size_t body_count = gridded ? near.size() : bodies.size();
  for (std::size_t j = 0; j < body_count; ++j) {
    const std::size_t k = gridded ? near[j] : j;
    if (!gebaeude::may_meet(seg_reach, bodies[k])) continue;
    const baukoerper::Body& body = model->volumes.bodies[k];
    // Set up once per body and then asked for both clearances.
    const auto test = gebaeude::route_segment_hits_body(seg, hw, hh, body, *model);
    if (record_clash_case([&](double c) -> ClashHit { return test.hit(c); },
                          [&] { return body.id; },
                          [&] { return body.label; },
                          body.depth,
                          vertical&& body.kind == baukoerper::BodyKind::slab))
      return true;
  }

  // Landing stairs: each tread and the landing as a block from one rise below its surface, then the railing.
  for (const Landing& landing : landings) {
    const baukoerper::Turn& turn = *landing.turn;
    const baukoerper::TurnBody& stair = landing.body;
    const double rise = stair.rise;
    if (record_clash_case(
            [&](double c) -> ClashHit {
              // As with the straight stairs, the first tread hit stands for the whole stair; each
              // block's top is the tread's own height.
              for (const baukoerper::Tread& tread : stair.treads) {
                const double ymid = (tread.lo.y + tread.hi.y) / 2;
                const ElementBox block{{tread.lo.x, ymid},
                                       {tread.hi.x, ymid},
                                       tread.hi.y - tread.lo.y,
                                       tread.z - (rise + 0.1),
                                       rise + 0.1};
                if (auto t = segment_box_clash(seg, hw, hh, block, c)) return t;
              }
              return std::nullopt;
            },
            [&] { return turn.id; },
            [&] { return std::string(turn.form == baukoerper::TurnForm::L ? "L-Treppe" : "U-Treppe"); },
            rise,
            false))
      return true;
    // The railing is a finding of its own, with its own key, beside that of the stair.
    if (!turn.guard.enabled) continue;
    // The rail is treated as 0.045 wide and high, the value given with the finding, so half of it
    // is added to each half measure of the tube.
    if (record_clash_case(
            [&](double c) -> ClashHit {
              for (const baukoerper::Rail& rail : stair.rails)
                if (auto t = segment_pair_clash(seg,
                                                {rail.start, rail.end, rail.start_z, rail.end_z},
                                                hw + 0.0225 + c,
                                                hh + 0.0225 + c))
                  return t;
              return std::nullopt;
            },
            [&] { return turn.guard.id; },
            [] { return std::string("Geländer"); },
            0.045,
            false))
      return true;
  }

  // Plan position and height must both agree; two points above each other are not the same point.
  auto at_point = [&](gebaeude::Pt node, double node_z, gebaeude::Pt p, double z) {
    return std::hypot(node.x - p.x, node.y - p.y) < eps && std::fabs(node_z - z) < eps;
  };
  for (const Link& link : links) {
    // Links joined to the route's start or end necessarily meet the piece that begins or ends
    // there, and each such joint would otherwise be a conflict. A piece elsewhere on the route is
    // still tested against the same link.
    const bool skip = (link.a->id == spec.start && at_point(link.a->p, link.z_a, seg.a, seg.z_a)) ||
                      (link.a->id == spec.end && at_point(link.a->p, link.z_a, seg.b, seg.z_b)) ||
                      (link.b->id == spec.start && at_point(link.b->p, link.z_b, seg.a, seg.z_a)) ||
                      (link.b->id == spec.end && at_point(link.b->p, link.z_b, seg.b, seg.z_b));
    if (skip || !overlaps(link.box, seg_box)) continue;
    const RouteSegment other{link.a->p, link.b->p, link.z_a, link.z_b};
    // Both half measures add up to the distance between middle lines: a 200 mm link and a 400 mm
    // route touch at 0.3 in plan, plus the clearance asked.
    if (record_clash_case(
            [&](double c) { return segment_pair_clash(seg, other, link.lw + hw + c, link.lh + hh + c); },
            [&] { return "route/" + std::to_string(link.id); },
            [&] { return std::string(medium_label(link.a->s)) + " · Strecke " + std::to_string(link.id); },
            link.depth,
            false))
      return true;
  }

  // Without a list every hit has already returned, so reaching this point means nothing was met.
  if (!out) return found;
  auto distance = [&](const Clash& c) { return std::hypot(c.x - seg.a.x, c.y - seg.a.y); };
  // Conflicts come before near cases, each group by plan distance from the piece's start. Equal
  // distances keep the order of the tests, as for a vertical piece whose findings all lie at
  // distance 0.
  std::stable_sort(out->begin(), out->end(), [&](const Clash& p, const Clash& q) {
    if (p.conflict != q.conflict) return p.conflict;
    const double dp = distance(p), dq = distance(q);
    // A distance that is not a number goes last; compared plainly it would break the ordering the
    // sort relies on.
    return std::isnan(dq) ? !std::isnan(dp) : dp < dq;
  });
  return found;
}

// Builds a scene for this one piece, without wall lists or grids. For many pieces against the same
// network and model, one ClashScene kept by the caller saves repeating that.
std::vector<Clash> detect_network_clashes(const RouteSegment& seg, const RouteSpec& spec,
                                          const Network& network, const gebaeude::Items& working,
                                          const projekt::Book& model) {
  return ClashScene(spec, network, working, model, false).detect(seg);
}

}  // namespace ortval::netze
