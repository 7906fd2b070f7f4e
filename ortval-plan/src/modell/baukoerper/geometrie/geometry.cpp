/*
 * Turns a building body's plan ring, cuts and roof data into plan triangles, a coloured mesh,
 * section pieces and ridge lines. Roof heights in the mesh and the sections come from the plane
 * that roof_plane builds, and because that plane is all zero for other kinds, slabs and basements
 * run through the same formulas as flat bodies. The plan path triangulates the ring, subtracts the
 * cuts and splits at the ridge; the section path does the same with intervals along a line.
 * Basement walls are added at the end from basement_inner_outline and are left out when that
 * outline fails. The base height passed in is the top of a flat body, and its thickness hangs
 * below.
 */
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ortval-plan/src/modell/ebenen/schichten/evaluation.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"
#include "ortval-plan/src/modell/platte/triangulate.hpp"
#include "ortval-plan/src/modell/schnitt/linie/outline_clip.hpp"

namespace ortval::baukoerper {
namespace {

using Intervals = std::vector<std::pair<double, double>>;

double radians(double deg) {
  return deg * std::numbers::pi / 180.0;
}

double cross(Pt o, Pt a, Pt b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::vector<Pt> rectangle(const Cut& c) {
  return {{c.lo.x, c.lo.y}, {c.hi.x, c.lo.y}, {c.hi.x, c.hi.y}, {c.lo.x, c.hi.y}};
}

Pt lerp(Pt a, Pt b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

P3 at(Pt p, double z) {
  return {p.x, p.y, z};
}

Intervals rect_intervals(const Cut& c, Pt s, Pt e) {
  return section_intervals(rectangle(c), s, e);
}

Intervals minus(Intervals a, const Intervals& b) {
  return schichten::subtract_intervals(std::move(a), b);
}

constexpr Rgb kSlabTop{223, 221, 207}, kRoofUp{112, 147, 162}, kRoofDown{139, 174, 184},
    kBottom{106, 122, 135}, kRoofSide{54, 91, 111}, kSide{125, 151, 167}, kWallOut{128, 150, 159},
    kWallIn{185, 194, 191}, kWallTop{215, 219, 210};

}  // namespace

double RoofPlane::height(double base, Pt p) const {
  return base + rise - std::abs(across(p)) * slope;
}

// Projects the corners onto the ridge normal to find the body's extent across the ridge, then
// places the ridge at the fraction body.ridge of it. With angle 0, y from 0 to 8, ridge 0.25 and
// pitch 45°, r is 2, slope 1 and rise max(2, 6) = 6. The eave at y = 8 then lies at base and the
// one at y = 0 at base + 4.
RoofPlane roof_plane(const Body& body) {
  RoofPlane plane;
  if (body.kind != BodyKind::roof || body.ring.empty()) return plane;
  const double a = radians(body.angle);
  plane.nx = -std::sin(a);
  plane.ny = std::cos(a);
  double lo = INFINITY, hi = -INFINITY;
  for (Pt p : body.ring) {
    const double d = plane.nx * p.x + plane.ny * p.y;
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  plane.r = lo + (hi - lo) * body.ridge;
  plane.slope = std::tan(radians(body.pitch));
  plane.rise = plane.slope * std::max(plane.r - lo, hi - plane.r);
  return plane;
}

double vertical_thickness(const Body& body) {
  return body.kind == BodyKind::roof ? body.depth / std::cos(radians(body.pitch)) : body.depth;
}

// The sum is twice the signed area, so concave rings are judged correctly too. An empty ring or
// one with zero area gives false.
bool ring_is_counter_clockwise(const std::vector<Pt>& ring) {
  if (ring.empty()) return false;
  double sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) sum += cross(ring[0], ring[i], ring[(i + 1) % ring.size()]);
  return sum > 0;
}

// Untouched polygons are moved, not copied: a body's plan goes through this once per cut.
std::vector<std::vector<Pt>> subtract_rectangle(std::vector<std::vector<Pt>> polygons, const Cut& cut) {
  std::vector<std::vector<Pt>> out;
  out.reserve(polygons.size() + 8);
  for (auto& poly : polygons) {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Pt p : poly) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    // The bounding box decides cheaply whether the cut can matter. A polygon that merely touches
    // the rectangle counts as apart, so it is not split into slivers.
    if (x1 <= cut.lo.x || x0 >= cut.hi.x || y1 <= cut.lo.y || y0 >= cut.hi.y) {
      out.push_back(std::move(poly));
      continue;
    }
    // Each line's non-positive side lies outside the rectangle: x ≤ lo.x, x ≥ hi.x, y ≤ lo.y, y ≥ hi.y.
    const platte::SplitLine lines[] = {
        {1, 0, cut.lo.x}, {-1, 0, -cut.hi.x}, {0, 1, cut.lo.y}, {0, -1, -cut.hi.y}};
    std::vector<Pt> rest = std::move(poly);
    // Each pass cuts off the part beyond one side and carries the remainder on; what is left after
    // the fourth lies within the rectangle and is dropped. A 10 × 10 square with a cut from 4 to 6
    // both ways yields strips of 40, 40, 8 and 8, together 96. The strips do not overlap, because
    // later lines only see the remainder.
    for (const platte::SplitLine& line : lines) {
      auto [outside, inside] = platte::split_outline_by_line(rest, line);
      if (outside.size() >= 3) out.push_back(std::move(outside));
      rest = std::move(inside);
      if (rest.size() < 3) break;
    }
  }
  return out;
}

grundlage::Result<std::vector<Pt>> basement_inner_outline(const Body& body) {
  const auto& P = body.ring;
  const std::size_t n = P.size();
  // The sign turns the edge normals inward whichever way the ring runs.
  const double s = ring_is_counter_clockwise(P) ? 1.0 : -1.0;
  auto unit = [](Pt a, Pt b) {
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    return Pt{(b.x - a.x) / l, (b.y - a.y) / l};
  };
  std::vector<Pt> q(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Pt prev = P[(i + n - 1) % n], cur = P[i], next = P[(i + 1) % n];
    const Pt d1 = unit(prev, cur), d2 = unit(cur, next);
    // v is 1 plus the cosine of the turn between the two edges, and wall / v scales the summed
    // normals so that both edges move by exactly the wall thickness. At a right angle v is 1, so
    // with a wall of 0.3 the corner (0, 0) of a counter-clockwise square moves to (0.3, 0.3). On a
    // straight run v is 2 and halves the doubled normal.
    const double v = 1 + d1.x * d2.x + d1.y * d2.y;
    // Written as a negated comparison so that NaN fails as well: two equal neighbouring corners
    // give a zero edge length and a 0 / 0 direction. A v near 0 means the ring folds back on
    // itself and the corner would shoot far away.
    if (!(v >= 0.001)) return grundlage::fail("Die Kellerecke ist zu spitz.");
    const Pt m{s * (-d1.y - d2.y), s * (d1.x + d2.x)};
    q[i] = Pt{cur.x + body.wall / v * m.x, cur.y + body.wall / v * m.y};
  }
  const auto narrow = [] { return grundlage::fail("Für diese Wandstärke ist die Kellerkontur zu eng."); };
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    // An inner edge must still run the same way as its outer edge. A 4 × 4 ring with a wall of 2.5
    // gives an edge from 2.5 to 1.5, so the product is negative and the wall is refused.
    const double dot = (q[j].x - q[i].x) * (P[j].x - P[i].x) + (q[j].y - q[i].y) * (P[j].y - P[i].y);
    if (!(dot > 1e-8)) return narrow();
  }
  if (!platte::check_polygon(q) ||
      !(std::abs(platte::polygon_signed_area(q)) < std::abs(platte::polygon_signed_area(P))))
    return narrow();
  return q;
}

double basement_wall_volume(const Body& body) {
  if (body.kind != BodyKind::basement) return 0;
  auto inner = basement_inner_outline(body);
  if (!inner) return 0;
  return (platte::polygon_area(body.ring) - platte::polygon_area(*inner)) * body.clear;
}

std::vector<std::pair<double, double>> section_intervals(const std::vector<Pt>& ring, Pt s, Pt e) {
  Intervals out;
  for (const kontrolle::Interval& iv : kontrolle::clip_line_to_outline(ring, s, e))
    out.emplace_back(iv.from, iv.to);
  return out;
}

// Triangulating first matters, since subtract_rectangle expects convex polygons and a ring may be
// concave. The pieces stay convex through every split, which is what lets the last loop fan them
// out from their first corner.
std::vector<PlanTriangle> body_plan_triangles(const Body& body) {
  std::vector<PlanTriangle> out;
  std::vector<std::vector<Pt>> polys;
  for (const platte::Triangle& t : platte::triangulate_polygon(body.ring)) polys.push_back({t.a, t.b, t.c});
  for (const Cut& c : body.cuts) polys = subtract_rectangle(std::move(polys), c);
  if (body.kind == BodyKind::roof && !body.ring.empty()) {
    const RoofPlane plane = roof_plane(body);
    std::vector<std::vector<Pt>> split;
    for (const auto& p : polys) {
      // Splitting along the ridge leaves each piece on one roof slope, so heights are linear over
      // it. The headroom test depends on this as well.
      auto [neg, pos] = platte::split_outline_by_line(p, {plane.nx, plane.ny, plane.r});
      split.push_back(std::move(neg));
      split.push_back(std::move(pos));
    }
    polys = std::move(split);
  }
  for (const auto& p : polys) {
    for (std::size_t k = 2; k < p.size(); ++k) {
      const double c = cross(p[0], p[k - 1], p[k]);
      // Slivers without area are dropped, as their winding could not be determined; the others are
      // turned counter-clockwise below.
      if (std::abs(c) <= 1e-12) continue;
      out.push_back(c > 0 ? PlanTriangle{p[0], p[k - 1], p[k]} : PlanTriangle{p[0], p[k], p[k - 1]});
    }
  }
  return out;
}

std::vector<BodyTriangle> body_triangles(const Body& body, double base) {
  std::vector<BodyTriangle> out;
  if (body.ring.empty()) return out;
  const RoofPlane plane = roof_plane(body);
  const double t = vertical_thickness(body);
  const bool roof = body.kind == BodyKind::roof;
  auto h = [&](Pt p) { return plane.height(base, p); };
  for (const PlanTriangle& tri : body_plan_triangles(body)) {
    Rgb top = kSlabTop;
    // The sum is three times the centroid's distance from the ridge. As no triangle spans the
    // ridge, its sign names the slope.
    if (roof) top = plane.across(tri.a) + plane.across(tri.b) + plane.across(tri.c) > 0 ? kRoofUp : kRoofDown;
    out.push_back({{at(tri.a, h(tri.a)), at(tri.b, h(tri.b)), at(tri.c, h(tri.c))}, top});
    // Corners in reverse order make the underside face down.
    out.push_back({{at(tri.c, h(tri.c) - t), at(tri.b, h(tri.b) - t), at(tri.a, h(tri.a) - t)}, kBottom});
  }
  const Rgb side = roof ? kRoofSide : kSide;
  const bool ccw = ring_is_counter_clockwise(body.ring);
  auto sides = [&](const std::vector<Pt>& loop, bool is_cut) {
    const bool orient = ring_is_counter_clockwise(loop);
    for (std::size_t i = 0; i < loop.size(); ++i) {
      Pt a = loop[i], b = loop[(i + 1) % loop.size()];
      // Outer rings are walked counter-clockwise and cuts clockwise, whatever their stored order,
      // so the side faces point away from the solid in both cases.
      if (orient == is_cut) std::swap(a, b);
      const double ea = plane.across(a), eb = plane.across(b);
      std::vector<Pt> pts{a};
      // Where an edge crosses the ridge, the top bends, so the wall gets an extra point there.
      // Distances of −2 and 6 give −2 / −8 = 0.25 of the way from a to b.
      if (ea * eb < 0) pts.push_back(lerp(a, b, ea / (ea - eb)));
      pts.push_back(b);
      for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
        const Pt p = pts[k], q = pts[k + 1];
        out.push_back({{at(p, h(p)), at(p, h(p) - t), at(q, h(q) - t)}, side});
        out.push_back({{at(q, h(q) - t), at(q, h(q)), at(p, h(p))}, side});
      }
    }
  };
  sides(body.ring, false);
  for (const Cut& c : body.cuts) sides(rectangle(c), true);
  if (body.kind == BodyKind::basement) {
    if (auto inner = basement_inner_outline(body)) {
      // The walls stand on the slab's top and rise by the clear height, so they need no faces
      // below.
      const double top = base + body.clear;
      const auto& P = body.ring;
      const auto& Q = *inner;
      for (std::size_t i = 0; i < P.size(); ++i) {
        const std::size_t j = (i + 1) % P.size();
        Pt a0 = P[i], a1 = P[j], b0 = Q[i], b1 = Q[j];
        // Both rings are swapped together, which keeps inner and outer corners paired while
        // correcting the winding of all three wall faces.
        if (!ccw) {
          std::swap(a0, a1);
          std::swap(b0, b1);
        }
        out.push_back({{at(a0, base), at(a1, base), at(a1, top)}, kWallOut});
        out.push_back({{at(a1, top), at(a0, top), at(a0, base)}, kWallOut});
        out.push_back({{at(b0, base), at(b0, top), at(b1, top)}, kWallIn});
        out.push_back({{at(b1, top), at(b1, base), at(b0, base)}, kWallIn});
        out.push_back({{at(a0, top), at(a1, top), at(b1, top)}, kWallTop});
        out.push_back({{at(b1, top), at(b0, top), at(a0, top)}, kWallTop});
      }
    }
  }
  return out;
}

std::vector<BodySectionPiece> body_section(const Body& body, double base, Pt s, Pt e) {
  std::vector<BodySectionPiece> out;
  const double len = std::hypot(e.x - s.x, e.y - s.y);
  // A segment without length has no direction, and the negated test also stops NaN before the
  // division.
  if (!(len >= 1e-8)) return out;
  const Pt u{(e.x - s.x) / len, (e.y - s.y) / len};
  const RoofPlane plane = roof_plane(body);
  const double t = vertical_thickness(body);
  auto P = [&](double x) { return Pt{s.x + u.x * x, s.y + u.y * x}; };
  auto piece = [&](double a, double b) {
    out.push_back({a, b, plane.height(base, P(a)), plane.height(base, P(b)), t, body.kind, false});
  };
  Intervals spans = section_intervals(body.ring, s, e);
  for (const Cut& c : body.cuts) spans = minus(std::move(spans), rect_intervals(c, s, e));
  for (auto [a, b] : spans) {
    // A piece stores just its two end heights, so it has to be straight between them; a span
    // crossing the ridge becomes two pieces. For flat bodies both distances are 0 and the span
    // stays whole.
    const double ea = plane.across(P(a)), eb = plane.across(P(b));
    if (ea * eb < 0) {
      const double c = a + (b - a) * ea / (ea - eb);
      if (c - a > 1e-8) piece(a, c);
      if (b - c > 1e-8) piece(c, b);
    } else if (b - a > 1e-8) {
      piece(a, b);
    }
  }
  if (body.kind == BodyKind::basement) {
    if (auto inner = basement_inner_outline(body)) {
      const double top = base + body.clear;
      // The wall stretches are the outer ring's intervals less the inner ring's. Cuts are not
      // subtracted here, since they open the slab and not the walls.
      for (auto [a, b] : minus(section_intervals(body.ring, s, e), section_intervals(*inner, s, e)))
        out.push_back({a, b, top, top, body.clear, BodyKind::basement, true});
    }
  }
  return out;
}

std::vector<PlanSegment> roof_ridge_lines(const Body& body) {
  std::vector<PlanSegment> out;
  if (body.kind != BodyKind::roof || body.ring.size() < 3) return out;
  const RoofPlane plane = roof_plane(body);
  const double a = radians(body.angle);
  // F is the point of the ridge line nearest the origin. With R the largest distance from F to a
  // corner, a segment reaching R + 1 both ways surely passes right across the ring.
  const Pt F{plane.r * plane.nx, plane.r * plane.ny};
  const Pt w{std::cos(a), std::sin(a)};
  double R = 0;
  for (Pt p : body.ring) R = std::max(R, std::hypot(p.x - F.x, p.y - F.y));
  const Pt s{F.x - (R + 1) * w.x, F.y - (R + 1) * w.y};
  const Pt e{F.x + (R + 1) * w.x, F.y + (R + 1) * w.y};
  Intervals spans = section_intervals(body.ring, s, e);
  for (const Cut& c : body.cuts) spans = minus(std::move(spans), rect_intervals(c, s, e));
  for (auto [x0, x1] : spans)
    out.push_back({{s.x + x0 * w.x, s.y + x0 * w.y}, {s.x + x1 * w.x, s.y + x1 * w.y}});
  return out;
}

}  // namespace ortval::baukoerper
