/*
 * Tests whether anything intrudes into the space above each tread of a landing stair.
 * check_turn_headroom describes bodies, basement walls, storey slabs and the roof slab alike as
 * obstacles, made of plan triangles with a top and a thickness. find_headroom_clash then clips
 * each triangle against the tread and the required height; whatever area remains is a clash. The
 * search ends at the first one, so the order of obstacles decides which is reported.
 */
#include "ortval-plan/src/modell/baukoerper/mehrlauf/headroom.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"
#include "ortval-plan/src/modell/platte/triangulate.hpp"

namespace ortval::baukoerper {
namespace {

double rad(double deg) {
  return deg * std::numbers::pi / 180.0;
}

// Coordinate across the ridge, the same measure as in roof_plane, so ridge positions from both
// agree.
double q_of(double angle, Pt p) {
  return std::cos(rad(angle)) * p.y - std::sin(rad(angle)) * p.x;
}

std::pair<double, double> q_range(const Body& b) {
  double lo = INFINITY, hi = -INFINITY;
  for (Pt p : b.ring) {
    lo = std::min(lo, q_of(b.angle, p));
    hi = std::max(hi, q_of(b.angle, p));
  }
  return {lo, hi};
}

std::vector<std::array<Pt, 3>> as_triangles(const std::vector<platte::Triangle>& tris) {
  std::vector<std::array<Pt, 3>> out;
  for (const auto& t : tris) out.push_back({t.a, t.b, t.c});
  return out;
}

// Clips a polygon to the part where value is at least 0, adding a corner wherever an edge changes
// sign. Values of 1 and −3 put it at 1 / 4 of the edge. The interpolation is exact only if value
// is linear over the polygon.
template <class F>
std::vector<Pt> keep_positive(const std::vector<Pt>& poly, F value) {
  std::vector<Pt> out;
  const std::size_t n = poly.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Pt a = poly[i], b = poly[(i + 1) % n];
    const double va = value(a), vb = value(b);
    if (va >= 0) out.push_back(a);
    if (va * vb < 0) {
      const double t = va / (va - vb);
      out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
  return out;
}

}  // namespace

// Height above top, which is 0 at the eave farthest from the ridge.
double Obstacle::surface(Pt p) const {
  return gable ? rise - slope * std::abs(q_of(angle, p) - ridge) : 0.0;
}

std::string format_metres_fixed(double v) {
  return grundlage::text::decimal_comma(v, 3);
}

double roof_ridge_rise(const Body& b) {
  if (b.kind != BodyKind::roof || b.ring.empty()) return 0.0;
  const auto [lo, hi] = q_range(b);
  const double h = lo + (hi - lo) * b.ridge;
  // Measuring from the farther eave keeps the surface at or above top across the whole ring. For
  // an extent of 0 to 10, ridge 0.3 and pitch 45°, the rise is 7 and the nearer eave lies 4 above
  // top.
  return std::tan(rad(b.pitch)) * std::max(h - lo, hi - h);
}

std::optional<HeadroomClash> find_headroom_clash(const TurnBody& stair, const Turn& turn, const Obstacle& o) {
  if (stair.treads.empty() || o.triangles.empty()) return std::nullopt;
  for (std::size_t i = 0; i < stair.treads.size(); ++i) {
    const Tread& tr = stair.treads[i];
    const double z = tr.z;
    for (const auto& tri : o.triangles) {
      std::vector<Pt> poly(tri.begin(), tri.end());
      // The first four conditions bound the tread's plan rectangle. The last two keep the points
      // where the obstacle's top is above the tread and its underside is below the required
      // height. The 1e-7 margin lets an obstacle touch either limit without clashing. Gable
      // heights are linear here because the roof's triangles were split at the ridge.
      const std::function<double(Pt)> values[] = {
          [&](Pt p) { return p.x - tr.lo.x; },
          [&](Pt p) { return tr.hi.x - p.x; },
          [&](Pt p) { return p.y - tr.lo.y; },
          [&](Pt p) { return tr.hi.y - p.y; },
          [&](Pt p) { return (o.top + o.surface(p)) - z - 1e-7; },
          [&](Pt p) { return (z + turn.head) - (o.top + o.surface(p) - o.thick) - 1e-7; },
      };
      bool gone = false;
      for (const auto& v : values) {
        poly = keep_positive(poly, v);
        if (poly.size() < 3) {
          gone = true;
          break;
        }
      }
      // A remainder without real area is mere edge contact and does not count.
      if (gone || !(std::abs(platte::polygon_signed_area(poly)) > 1e-8)) continue;
      Pt at{0, 0};
      for (Pt p : poly) {
        at.x += p.x / double(poly.size());
        at.y += p.y / double(poly.size());
      }
      // Taken at the mean of the remaining corners, and raised to at least z so that the reported
      // free height is not negative. A tread at 1.5 under an obstacle with top 3.4 and thickness
      // 0.2 has 1.7 free, a clash if 2.1 is required.
      const double underside = std::max(z, o.top + o.surface(at) - o.thick);
      const std::string step = tr.landing ? std::string("Podest") : "Stufe " + std::to_string(i + 1);
      return HeadroomClash{o.label + " trifft " + step + ". Frei " + format_metres_fixed(underside - z) +
                               " m statt " + format_metres_fixed(turn.head) + " m.",
                           at,
                           underside,
                           i};
    }
  }
  return std::nullopt;
}

std::optional<HeadroomClash> check_turn_headroom(const TurnBody& stair, const Turn& turn,
                                                 const std::vector<Body>& bodies,
                                                 const projekt::Book& model) {
  for (const Body& b : bodies) {
    Obstacle slab;
    slab.label = b.label;
    // These triangles already lack the body's cuts, so a stair can pass through its own opening.
    for (const PlanTriangle& t : body_plan_triangles(b)) slab.triangles.push_back({t.a, t.b, t.c});
    slab.top = gebaeude::body_top_elevation(b, model);
    slab.thick = b.depth;
    if (b.kind == BodyKind::roof) {
      // Thickness is measured vertically here, while a roof's depth is perpendicular to its slope.
      slab.thick = b.depth / std::cos(rad(b.pitch));
      if (!b.ring.empty()) {
        const auto [lo, hi] = q_range(b);
        slab.gable = true;
        slab.angle = b.angle;
        slab.ridge = lo + (hi - lo) * b.ridge;
        slab.rise = roof_ridge_rise(b);
        slab.slope = std::tan(rad(b.pitch));
      }
    }
    if (auto c = find_headroom_clash(stair, turn, slab)) return c;
    if (b.kind != BodyKind::basement) continue;
    auto inner = basement_inner_outline(b);
    // Without an inner outline just the wall test is skipped; the basement slab has been tested
    // already.
    if (!inner) continue;
    for (std::size_t i = 0; i < b.ring.size(); ++i) {
      const std::size_t j = (i + 1) % b.ring.size();
      Obstacle wall;
      wall.label = b.label;
      // Inner corner i belongs to ring corner i, so each wall is a quadrilateral split into two
      // triangles. It reaches from the slab's top up by the clear height.
      wall.triangles = {{b.ring[i], b.ring[j], (*inner)[j]}, {(*inner)[j], (*inner)[i], b.ring[i]}};
      wall.top = slab.top + b.clear;
      wall.thick = b.clear;
      if (auto c = find_headroom_clash(stair, turn, wall)) return c;
    }
  }
  if (!model.house) return std::nullopt;
  const gebaeude::House& h = *model.house;
  for (std::size_t s = 0; s < h.levels.size(); ++s) {
    const gebaeude::Plate& plate = h.levels[s].plate;
    Obstacle o;
    o.label = "Platte " + gebaeude::storey_label(model, s);
    const stufen::Stair* below = nullptr;
    // The check keeps s - 1 from wrapping at storey 0. The first stair starting one storey lower
    // supplies the opening to leave out.
    if (s >= 1)
      for (const stufen::Stair& st : h.stairs)
        if (st.lower == s - 1) {
          below = &st;
          break;
        }
    if (below) {
      const bezug::Box r = bezug::stair_opening_rect(*below);
      o.triangles =
          as_triangles(platte::triangulate_with_cutout(plate.outline, r.min_x, r.min_y, r.max_x, r.max_y));
    } else {
      o.triangles = as_triangles(platte::triangulate_polygon(plate.outline));
    }
    o.top = bezug::storey_elevation(h, s);
    o.thick = plate.slab + plate.finish;
    if (auto c = find_headroom_clash(stair, turn, o)) return c;
  }
  if (!h.levels.empty()) {
    Obstacle roof;
    roof.label = "Dachplatte";
    roof.triangles = as_triangles(platte::triangulate_polygon(h.roof.outline));
    roof.thick = h.roof.slab + h.roof.finish;
    const std::size_t last = h.levels.size() - 1;
    // The top includes the slab's own thickness so that the underside lands at the clear height.
    // With elevation 2.8, clear 2.5 and thickness 0.3, top is 5.6 and the underside 5.3.
    roof.top = bezug::storey_elevation(h, last) + h.levels[last].clear + roof.thick;
    if (auto c = find_headroom_clash(stair, turn, roof)) return c;
  }
  return std::nullopt;
}

}  // namespace ortval::baukoerper
