/*
 * Finds the piece under an image point by following one view ray in double precision. Blocks are
 * convex bodies whose planes clip the ray to an interval, panes are flat quads met at a single
 * point. Both end in the same step, which cuts the interval to the section box and keeps the
 * smallest entry. Pieces named 0 or with the ignored name are skipped before any geometry.
 */
#include "ortval-plan/src/modell/raum/pick_ray.hpp"

#include <cmath>
#include <limits>

namespace ortval::raum {

namespace {

struct D3 {
  double x{}, y{}, z{};
};
D3 d3(Vec3 v) {
  return {v.x, v.y, v.z};
}
D3 operator+(D3 a, D3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 operator-(D3 a, D3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 operator*(D3 a, double k) {
  return {a.x * k, a.y * k, a.z * k};
}
double dot(D3 a, D3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
D3 cross(D3 a, D3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The ray P(t) = origin + t · dir, t growing away from the viewer; [enter, leave] the part inside.
struct Span {
  // Starts as the whole line and is narrowed by each clip. The negated comparison makes a span
  // with NaN count as empty.
  double enter = -std::numeric_limits<double>::infinity(), leave = std::numeric_limits<double>::infinity();
  bool empty() const { return !(enter <= leave); }
};

// Keeps the part of the span where dot(n, P) <= d.
void clip(Span& s, D3 origin, D3 dir, D3 n, double d) {
  // Inserting P(t) turns the condition into a · t <= b. For z >= 2, n is (0, 0, -1) and d is -2;
  // from height 10 straight down, a is 1 and b is 8, so the ray leaves at t = 8.
  const double a = dot(n, dir), b = d - dot(n, origin);
  // A ray parallel to the plane lies wholly on one side: either the span becomes empty or it stays
  // as it was.
  if (std::abs(a) < 1e-12) {
    if (b < 0) s.leave = -std::numeric_limits<double>::infinity();
    return;
  }
  const double t = b / a;
  if (a > 0)
    s.leave = std::min(s.leave, t);
  else
    s.enter = std::max(s.enter, t);
}

// The half-space of the plane through p, q, r that holds `inside`.
void clip_plane(Span& s, D3 origin, D3 dir, D3 p, D3 q, D3 r, D3 inside) {
  D3 n = cross(q - p, r - p);
  // Coinciding or collinear points span no plane. Skipping it lets a block with two equal corners
  // still be clipped by its other sides.
  if (!(dot(n, n) > 1e-18)) return;
  // Corners may run either way round; the normal is turned so that the inner point lies on the
  // side clip keeps.
  if (dot(n, inside - p) > 0) n = n * -1.0;
  clip(s, origin, dir, n, dot(n, p));
}

}  // namespace

std::optional<std::uint32_t> pick_scene_ray(const SceneSource& scene, const OrthoView& view, float u, float v,
                                            const RayCut& cut) {
  if (!(view.scale > 0) || !std::isfinite(view.scale)) return std::nullopt;
  const D3 right = d3(view.right), down = d3(view.down), depth = d3(view.depth);
  // Pixels to scene units from the view's centre: with cx 400 and scale 50, u = 500 gives 2. The
  // origin is then moved 1e5 along depth and the ray runs back, so a smaller t is nearer the
  // viewer.
  const double a = (double(u) - view.cx) / view.scale, b = (double(v) - view.cy) / view.scale;
  const D3 origin = right * a + down * b + depth * 1e5;
  const D3 dir = depth * -1.0;
  Span box;
  if (cut.lo[3] > 0.5f) {
    const D3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 3; ++k) {
      clip(box, origin, dir, axes[k], double(cut.hi[std::size_t(k)]));
      clip(box, origin, dir, axes[k] * -1.0, -double(cut.lo[std::size_t(k)]));
    }
    if (box.empty()) return std::nullopt;
  }
  double best = std::numeric_limits<double>::infinity();
  std::optional<std::uint32_t> hit;
  auto take = [&](Span s, std::uint32_t name) {
    s.enter = std::max(s.enter, box.enter);
    s.leave = std::min(s.leave, box.leave);
    // A piece cut by the section box competes with its entry at the cut. On equal distance the
    // earlier piece stays, so blocks win over panes.
    if (s.empty() || !std::isfinite(s.enter) || s.enter >= best) return;
    best = s.enter;
    hit = name;
  };
  for (const BlockItem& blk : scene.blocks) {
    if (blk.name == 0 || blk.name == cut.ignored) continue;
    D3 bottom[4], top[4], centre{};
    for (std::size_t i = 0; i < 4; ++i) {
      bottom[i] = d3(blk.corners[i]);
      // Corners 1 and 2 carry the full top, 0 and 3 the lowered one: top 3 with drop 0.5 gives 3
      // and 2.5.
      top[i] = {bottom[i].x, bottom[i].y, double((i == 1 || i == 2) ? blk.top : blk.top - blk.drop)};
      centre = centre + (bottom[i] + top[i]) * 0.125;
    }
    Span s;
    for (std::size_t i = 0; i < 4 && !s.empty(); ++i) {
      const D3 p = bottom[i], q = bottom[(i + 1) % 4];
      clip_plane(s, origin, dir, p, q, p + D3{0, 0, 1}, centre);
    }
    clip_plane(s, origin, dir, bottom[0], bottom[1], bottom[2], centre);
    clip_plane(s, origin, dir, top[0], top[1], top[2], centre);
    take(s, blk.name);
  }
  for (const GlassPane& g : scene.panes) {
    if (g.name == 0 || g.name == cut.ignored) continue;
    const D3 c0 = d3(g.corners[0]), c1 = d3(g.corners[1]), c2 = d3(g.corners[2]), c3 = d3(g.corners[3]);
    const D3 n = cross(c1 - c0, c3 - c0);
    const double denom = dot(n, dir);
    // A pane seen edge-on has no single crossing point and cannot be hit.
    if (std::abs(denom) < 1e-12) continue;
    const double t = dot(n, c0 - origin) / denom;
    const D3 p = origin + dir * t;
    // Inside the convex quad: on the same side of every edge.
    bool inside = true;
    const D3 c[4] = {c0, c1, c2, c3};
    // The normal comes from the same corners, so the sign test holds for either winding; the small
    // tolerance accepts points on an edge.
    for (std::size_t i = 0; i < 4 && inside; ++i)
      inside = dot(cross(c[(i + 1) % 4] - c[i], p - c[i]), n) >= -1e-12;
    if (inside) take(Span{t, t}, g.name);
  }
  return hit;
}

}  // namespace ortval::raum
