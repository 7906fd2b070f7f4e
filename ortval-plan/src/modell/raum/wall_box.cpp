/*
 * Builds a plain box model of walls and finds which wall, opening or ceiling symbol lies under a
 * screen point. The build sweeps along each wall from a to b, emitting full-height boxes between
 * openings, boxes below and above each opening, and a pane inside it. The pick turns the screen
 * point into a ray whose parameter t is the view depth, larger being nearer. Scene triangles and
 * slabs first raise the depth to beat, then each storey's walls and symbols compete against it, so
 * the occluders must be tested before any storey.
 */
#include "ortval-plan/src/modell/raum/wall_box.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/evaluation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::raum {

using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;

namespace {

// Widens each product to double, so float rounding does not build up in the depths compared later.
double dot(Vec3 a, Vec3 b) {
  return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

struct D3 {
  double x{}, y{}, z{};
};

bool is_opening(const Item& it) {
  return it.kind == Kind::door || it.kind == Kind::window;
}

// The symbol height of a storey: its tallest wall less 8 cm, at least 6 cm.
double symbol_height(const Items& items) {
  // With no wall of finite height this stays 0 and the result is 0.06; a 2.5 m wall gives 2.42.
  float tallest = 0;
  for (const Item& it : items)
    if (it.kind == Kind::wall && std::isfinite(float(it.height)))
      tallest = std::max(tallest, float(it.height));
  return std::max(double(tallest) - 0.08, 0.06);
}

}  // namespace

void wall_box_items(SceneSource& part, const Items& items, bool highlight, std::uint32_t selected, double ox,
                    double oy) {
  const auto hosted = schichten::openings_by_host(items);
  for (const Item& w : items) {
    if (w.kind != Kind::wall) continue;
    const float Lf = std::hypot(float(w.b.x - w.a.x), float(w.b.y - w.a.y));
    // The negated test also drops a NaN length, and it keeps the divisions by L below defined.
    if (!(Lf > 1e-4f)) continue;
    const double L = Lf;
    const gebaeude::Pt o{w.a.x - ox, w.a.y - oy};
    // V is U turned a quarter turn to the left; the thickness runs from -half to half along it.
    const gebaeude::Pt U{(w.b.x - w.a.x) / L, (w.b.y - w.a.y) / L}, V{-U.y, U.x};
    const double half = w.thick / 2, H = w.height;
    const Rgb colour = highlight && w.id == selected ? colours::mark : colours::plaster;
    // Distance of a plan point along the wall axis, clamped to the wall, so an opening reaching
    // past an end is cut there.
    auto along = [&](gebaeude::Pt p) {
      return std::clamp((p.x - w.a.x) * U.x + (p.y - w.a.y) * U.y, 0.0, L);
    };
    std::vector<const Item*> openings;
    if (auto h = hosted.find(w.id); h != hosted.end()) openings = h->second;
    // The sweep below moves one way only, so openings must come in order of their nearer end; ties
    // keep their list order.
    std::stable_sort(openings.begin(), openings.end(), [&](const Item* p, const Item* q) {
      return std::min(along(p->a), along(p->b)) < std::min(along(q->a), along(q->b));
    });
    // End of the last opening passed. In a 5 m wall, 2.5 m high, with a window from 1 to 2 m, sill
    // 0.9 and height 1.2, the boxes are 0 to 1 full height, 1 to 2 up to 0.9 and from 2.1 to 2.5,
    // then 2 to 5 full height.
    double run = 0;
    for (const Item* op : openings) {
      const double p0 = std::min(along(op->a), along(op->b)), p1 = std::max(along(op->a), along(op->b));
      const double sill = std::min(H, std::max(op->sill, 0.0));
      // Head is held between sill and wall top: sill 0.9 plus height 2 in a 2.5 m wall gives 2.5,
      // not 2.9.
      const double head = std::min(H, std::max(sill, sill + op->height));
      add_block(part, o, U, V, run, p0, -half, half, 0, H, colour);
      add_block(part, o, U, V, p0, p1, -half, half, 0, sill, colour);
      add_block(part, o, U, V, p0, p1, -half, half, head, H, colour);
      auto at = [&](double u, double z) {
        return Vec3{float(o.x + u * U.x), float(o.y + u * U.y), float(z)};
      };
      GlassPane pane;
      pane.name = op->id;
      // The pane lies on the wall axis, its corners running round from the lower start.
      pane.corners = {at(p0, sill), at(p1, sill), at(p1, head), at(p0, head)};
      pane.marked = highlight && op->id == selected;
      part.panes.push_back(pane);
      run = p1;
    }
    add_block(part, o, U, V, run, L, -half, half, 0, H, colour);
  }
}

SceneSource build_wall_box_scene(const Items& working, const projekt::Book& model, bool highlight,
                                 std::uint32_t selected, float gap, bool roof) {
  SceneOptions options;
  options.spread = gap;
  options.roof = roof;
  return build_model_scene(
      working,
      model,
      options,
      [&](SceneSource& part,
          const Items& items,
          const SceneOptions&,
          double ox,
          double oy,
          const projekt::Book&) { wall_box_items(part, items, highlight, selected, ox, oy); });
}

TriangleDepth screen_triangle_depth(const std::array<Vec3, 3>& t, const OrthoView& c, double x, double y) {
  auto sx = [&](Vec3 p) { return double(c.cx) + double(c.scale) * dot(p, c.right); };
  auto sy = [&](Vec3 p) { return double(c.cy) + double(c.scale) * dot(p, c.down); };
  const double x0 = sx(t[0]), y0 = sy(t[0]);
  const double e1x = sx(t[1]) - x0, e1y = sy(t[1]) - y0, e2x = sx(t[2]) - x0, e2y = sy(t[2]) - y0;
  const double D = e1x * e2y - e2x * e1y;
  // D is twice the signed screen area; an edge-on triangle or a NaN counts as not hit.
  if (!(std::abs(D) >= 1e-7)) return {};
  const double px = x - x0, py = y - y0;
  // Weights of the second and third corner by Cramer's rule. For screen corners (0,0), (10,0),
  // (0,10) and point (2,3), D is 100, l1 is 0.2 and l2 is 0.3.
  const double l1 = (px * e2y - e2x * py) / D, l2 = (e1x * py - px * e1y) / D;
  // The small tolerance keeps a point on the edge shared by two triangles from slipping between
  // them.
  if (!(l1 >= -1e-6 && l2 >= -1e-6 && l1 + l2 <= 1.000001)) return {};
  const double d0 = dot(t[0], c.depth);
  // In a parallel projection depth is linear across the triangle, so the screen weights apply to
  // it directly.
  return {true, d0 + l1 * (dot(t[1], c.depth) - d0) + l2 * (dot(t[2], c.depth) - d0)};
}

std::optional<PickResult> pick_in_parallel_view(const projekt::Book& model, const PickStoreys& storeys,
                                                const SceneSource& scene, const OrthoView& c, double x,
                                                double y, const ClipBox& clip) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double s = c.scale;
  // Undoes the view's centre and scale: with cx 400 and scale 50, x 500 gives 2. This inverts the
  // projection, and t equals depth, only while right, down and depth are perpendicular unit
  // vectors.
  const double fa = (x - c.cx) / s, fb = (y - c.cy) / s;
  const D3 foot{
      fa * c.right.x + fb * c.down.x, fa * c.right.y + fb * c.down.y, fa * c.right.z + fb * c.down.z};
  const D3 dir{c.depth.x, c.depth.y, c.depth.z};
  auto point_at = [&](double t) { return D3{foot.x + t * dir.x, foot.y + t * dir.y, foot.z + t * dir.z}; };

  double t0 = -inf, t1 = inf;
  if (clip.on > 0.5f) {
    const double f[3] = {foot.x, foot.y, foot.z}, d[3] = {dir.x, dir.y, dir.z};
    const double lo[3] = {clip.lo.x, clip.lo.y, clip.lo.z}, hi[3] = {clip.hi.x, clip.hi.y, clip.hi.z};
    for (int k = 0; k < 3; ++k) {
      // A ray parallel to this pair of planes is between them for its whole length or never;
      // dividing would give infinities or NaN.
      if (std::abs(d[k]) < 1e-8) {
        if (f[k] < lo[k] || f[k] > hi[k]) return std::nullopt;
        continue;
      }
      double a = (lo[k] - f[k]) / d[k], b = (hi[k] - f[k]) / d[k];
      // A negative direction meets the high plane first, so the two are put in order.
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
    }
    if (!(t0 <= t1)) return std::nullopt;
  }

  // Faces and slabs only hide: the nearest of them bounds what a wall or symbol must beat.
  double best = -inf;
  // Hits outside the section box's depth range are ignored, so geometry cut away by it hides
  // nothing.
  auto occlude = [&](const std::array<Vec3, 3>& tri) {
    auto h = screen_triangle_depth(tri, c, x, y);
    if (h.inside && h.depth >= t0 && h.depth <= t1) best = std::max(best, h.depth);
  };
  for (const auto& t : scene.triangles) occlude({t.a, t.b, t.c});
  for (const auto& sl : scene.slabs) {
    for (const auto& t : sl.triangles)
      occlude({Vec3{t[0].x, t[0].y, sl.top}, Vec3{t[1].x, t[1].y, sl.top}, Vec3{t[2].x, t[2].y, sl.top}});
    // Slab sides exist only as a ring and two heights, so each ring edge becomes two triangles
    // here; the modulo closes the ring.
    auto sides = [&](const Vec3* ring, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = ring[i], q = ring[(i + 1) % n];
        const Vec3 pb{p.x, p.y, sl.bottom}, qb{q.x, q.y, sl.bottom}, pt{p.x, p.y, sl.top},
            qt{q.x, q.y, sl.top};
        occlude({pb, qb, qt});
        occlude({pb, qt, pt});
      }
    };
    sides(sl.outline.data(), sl.outline.size());
    if (sl.opening_present) sides(sl.opening.data(), 4);
  }

  const gebaeude::House* house = model.house ? &*model.house : nullptr;
  const auto origin = scene_origin(storeys.displayed, model.house);
  const std::size_t count = house ? house->levels.size() : 1;
  std::optional<PickResult> result;
  for (std::size_t n = 0; n < count; ++n) {
    if (house && storeys.active_only && n != house->active) continue;
    // The active storey is read from the displayed list, not from the house.
    const Items* items = !house || n == house->active
                             ? &storeys.displayed
                             : gebaeude::storey_items_of(*house, storeys.displayed, n);
    if (!items) continue;
    // Must match how storeys are stacked in the scene. Storey 2 with gap 1.5 and elevation 5.6
    // starts at 8.6; a negative gap counts as 0.
    const double offset =
        house ? double(n) * std::max(storeys.gap, 0.0f) + bezug::storey_elevation(*house, n) : 0.0;

    struct Candidate {
      double depth;
      gebaeude::Pt on_axis;
      std::uint32_t wall;
      double height;  // above the storey's floor
    };
    std::vector<Candidate> candidates;
    for (const Item& w : *items) {
      if (w.kind != Kind::wall) continue;
      const double L = std::hypot(w.b.x - w.a.x, w.b.y - w.a.y);
      if (!(L > 1e-4)) continue;
      const double ax = w.a.x - origin[0], ay = w.a.y - origin[1];
      const double ux = (w.b.x - w.a.x) / L, uy = (w.b.y - w.a.y) / L;
      // Along, across and up: the box's three slabs in the wall's frame.
      const double fu = (foot.x - ax) * ux + (foot.y - ay) * uy, du = dir.x * ux + dir.y * uy;
      const double fv = -(foot.x - ax) * uy + (foot.y - ay) * ux, dv = -dir.x * uy + dir.y * ux;
      const double f[3] = {fu, fv, foot.z}, d[3] = {du, dv, dir.z};
      const double lo[3] = {0, -w.thick / 2, offset}, hi[3] = {L, w.thick / 2, offset + w.height};
      double enter = -inf, leave = inf;
      bool miss = false;
      for (int k = 0; k < 3 && !miss; ++k) {
        if (std::abs(d[k]) < 1e-8) {
          miss = f[k] < lo[k] || f[k] > hi[k];
          continue;
        }
        double a = (lo[k] - f[k]) / d[k], b = (hi[k] - f[k]) / d[k];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
      }
      if (miss || !(enter <= leave)) continue;
      // The largest t is where the ray leaves the box on the viewer's side, so that is the visible
      // point. It must be clearly nearer than what was found so far.
      if (!(leave > best + 1e-5)) continue;
      const D3 p = point_at(leave);
      const double along = (p.x - ax) * ux + (p.y - ay) * uy;
      candidates.push_back({leave, {ax + along * ux, ay + along * uy}, w.id, p.z - offset});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
      return a.depth > b.depth;
    });
    // Nearest first: the first wall whose resulting id is not excluded wins and ends the search of
    // this storey's walls.
    for (const Candidate& k : candidates) {
      std::uint32_t id = k.wall;
      for (const Item& op : *items) {
        if (!is_opening(op) || op.host != k.wall) continue;
        if (!(k.height >= op.sill && k.height <= op.sill + op.height)) continue;
        const gebaeude::Pt a{op.a.x - origin[0], op.a.y - origin[1]},
            b{op.b.x - origin[0], op.b.y - origin[1]};
        auto dist = [](gebaeude::Pt p, gebaeude::Pt q) { return std::hypot(q.x - p.x, q.y - p.y); };
        // The two distances add up to the opening's width only between its ends: for an opening
        // from 1 to 2, a point at 1.4 gives 1, one at 2.5 gives 2.
        if (dist(a, k.on_axis) + dist(k.on_axis, b) <= dist(a, b) + 1e-4) {
          id = op.id;
          break;
        }
      }
      // An excluded item lets the pick pass through to the next wall behind; an excluded opening
      // does not fall back to its host.
      if (id == clip.excluded) continue;
      result = PickResult{n, id};
      // Carried on to the symbols and the later storeys, which must be nearer to replace this
      // result.
      best = k.depth;
      break;
    }

    const double z = offset + symbol_height(*items);
    for (const Item& it : *items) {
      if ((it.kind != Kind::light && it.kind != Kind::air) || it.id == clip.excluded) continue;
      const Vec3 p{float(it.a.x - origin[0]), float(it.a.y - origin[1]), float(z)};
      const double depth = dot(p, c.depth);
      const double px = c.cx + s * dot(p, c.right), py = c.cy + s * dot(p, c.down);
      // Symbols are points, so they are hit within 6 pixels on screen, whatever the zoom.
      if (depth >= t0 && depth <= t1 && std::hypot(px - x, py - y) < 6.0 && depth > best) {
        result = PickResult{n, it.id};
        best = depth;
      }
    }
  }
  return result;
}

}  // namespace ortval::raum
