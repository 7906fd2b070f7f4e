#include "ortval-plan/src/kern/snap.hpp"

#include <cmath>
#include <vector>

#include "Geometriekern/src/konstruktion/konstruktion.hpp"

namespace ortval::kern {
namespace {

namespace gk = geometriekern;
constexpr double tol = geometric_tolerance_m;

double dist(Pt p, double x, double y) {
  return std::hypot(p.x - x, p.y - y);
}

struct Best {
  std::optional<Pt> point;
  double d = 0;
  // Counts within r; replaces only when strictly nearer, so ties keep the first met.
  bool offer(Pt p, double x, double y, double r) {
    double dp = dist(p, x, y);
    if (!(dp <= r)) return false;
    if (!point || dp < d) {
      point = p;
      d = dp;
    }
    return true;
  }
};

bool straight(Kind k) {
  return k == Kind::wall || k == Kind::line || k == Kind::door || k == Kind::window || k == Kind::dim;
}

// The kernel's pieces of an item: its segment, or a circle as two half arcs.
std::vector<gk::CurvePiece> pieces_of(const Item& it) {
  std::vector<gk::CurvePiece> out;
  gk::Point a{it.a.x, it.a.y}, b{it.b.x, it.b.y};
  if (it.kind == Kind::circle) {
    double r = std::hypot(b.x - a.x, b.y - a.y);
    gk::Point e{a.x + r, a.y}, n{a.x, a.y + r}, w{a.x - r, a.y}, s{a.x, a.y - r};
    if (auto p = gk::kurve::make_segment(e, gk::Arc{n, w})) out.push_back(*p);
    if (auto p = gk::kurve::make_segment(w, gk::Arc{s, e})) out.push_back(*p);
  } else if (auto p = gk::kurve::make_segment(a, gk::Line{b})) {
    out.push_back(*p);
  }
  return out;
}

// Crossings of two straight items as the floor plan decides them: parallel below 1e-12, ends within 1e-8,
// the point taken on the item met later.
std::optional<Pt> straight_crossing(const Item& first, const Item& later) {
  auto dir = [](const Item& it, double& len) {
    len = std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
    return Pt{(it.b.x - it.a.x) / len, (it.b.y - it.a.y) / len};
  };
  double l1, l2;
  Pt d1 = dir(later, l1), d2 = dir(first, l2);
  double den = d1.x * d2.y - d1.y * d2.x;
  if (std::abs(den) < 1e-12) return std::nullopt;
  double wx = first.a.x - later.a.x, wy = first.a.y - later.a.y;
  double s = (wx * d2.y - wy * d2.x) / den;
  double t = (wx * d1.y - wy * d1.x) / den;
  if (s < -tol || s > l1 + tol || t < -tol || t > l2 + tol) return std::nullopt;
  return Pt{later.a.x + d1.x * s, later.a.y + d1.y * s};
}

}  // namespace

SnapPoint find_snap_point(const Items& items, double x, double y, double r, double g, bool leave_out,
                          std::uint32_t leave_out_id) {
  if (!(std::isfinite(r) && r > 0)) r = 0;
  Best end, middle, edge;
  std::vector<const Item*> crossing;
  for (const Item& it : items) {
    if (leave_out && (it.id == leave_out_id || (it.host != 0 && it.host == leave_out_id))) continue;
    if (it.kind == Kind::light || it.kind == Kind::air) {
      end.offer(it.a, x, y, r);
      continue;
    }
    if (it.kind == Kind::circle) {
      middle.offer(it.a, x, y, r);
    } else {
      end.offer(it.a, x, y, r);
      end.offer(it.b, x, y, r);
      middle.offer(Pt{(it.a.x + it.b.x) / 2, (it.a.y + it.b.y) / 2}, x, y, r);
    }
    if (edge.offer(nearest_point_on_item(it, x, y), x, y, r)) crossing.push_back(&it);
  }
  if (end.point) return {*end.point, "Endpunkt"};
  if (middle.point) return {*middle.point, "Mitte"};
  Best cross;
  for (std::size_t i = 1; i < crossing.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      const Item& later = *crossing[i];
      const Item& first = *crossing[j];
      if (straight(later.kind) && straight(first.kind)) {
        if (auto p = straight_crossing(first, later)) cross.offer(*p, x, y, r);
        continue;
      }
      for (const gk::CurvePiece& pa : pieces_of(first))
        for (const gk::CurvePiece& pb : pieces_of(later))
          if (auto pts = gk::konstruktion::intersect_segments(pa, pb))
            for (gk::Point p : *pts) cross.offer(Pt{p.x, p.y}, x, y, r);
    }
  }
  if (cross.point) return {*cross.point, "Schnittpunkt"};
  if (edge.point) return {*edge.point, "Kante"};
  if (std::isfinite(g) && g > 0) {
    double gx = g * std::round(x / g), gy = g * std::round(y / g);
    if (std::abs(gx) <= drawing_limit_m && std::abs(gy) <= drawing_limit_m) return {Pt{gx, gy}, "Raster"};
  }
  return {Pt{x, y}, "Frei"};
}

std::optional<std::uint32_t> pick_item(const Items& items, double x, double y, double tolerance) {
  if (!(tolerance > 0)) tolerance = 0;
  std::optional<std::uint32_t> best;
  bool best_opening = false;
  double best_d = 0;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    bool opening = it->kind == Kind::door || it->kind == Kind::window;
    double reach = tolerance + (opening || it->kind == Kind::wall ? it->thick / 2 : 0);
    double d = dist(nearest_point_on_item(*it, x, y), x, y);
    if (!(d <= reach)) continue;
    // Walked from the end: a later-drawn item met first keeps its place on equal distance.
    bool better = !best || (opening && !best_opening) || (opening == best_opening && d < best_d);
    if (better) {
      best = it->id;
      best_opening = opening;
      best_d = d;
    }
  }
  return best;
}

}  // namespace ortval::kern
