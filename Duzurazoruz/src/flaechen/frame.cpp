/*
 * Converts between world and plane coordinates of a surface and derives measures from them, the
 * most involved being the common edge of two surfaces. surface_edge builds the intersection line,
 * clips it to both bounds rectangles and uses direction_to_point for the opening angle. The
 * conversions assume that the two axes and the normal are perpendicular unit vectors.
 */
#include "Duzurazoruz/src/flaechen/frame.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace duzurazoruz::flaechen {
namespace {

constexpr double kDegrees = 57.29577951308232;

double dot(const Point3& a, const Point3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Point3 sub(const Point3& a, const Point3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Point3 cross(const Point3& a, const Point3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Point3 along(const Point3& p, const Point3& d, double t) {
  return {p[0] + t * d[0], p[1] + t * d[1], p[2] + t * d[2]};
}

}  // namespace

// The third value is the signed distance from the plane; plane_point_to_world has no such input,
// so a round trip drops it.
Point3 world_to_plane_coordinates(const SurfaceProof& f, const Point3& p) {
  const Point3 d = sub(p, f.origin);
  return {dot(f.axis_u, d), dot(f.axis_v, d), dot(f.normal, d)};
}

Point3 plane_point_to_world(const SurfaceProof& f, double u, double v) {
  return along(along(f.origin, f.axis_u, u), f.axis_v, v);
}

std::array<Point3, 4> surface_corner_points(const SurfaceProof& f) {
  return {plane_point_to_world(f, f.u_min, f.v_min),
          plane_point_to_world(f, f.u_max, f.v_min),
          plane_point_to_world(f, f.u_max, f.v_max),
          plane_point_to_world(f, f.u_min, f.v_max)};
}

double tilt_from_vertical_deg(const SurfaceProof& f) {
  // The absolute value makes the result independent of which way the normal points; the cap keeps
  // rounding above 1 from turning acos into NaN.
  return std::acos(std::min(std::fabs(f.normal[2]), 1.0)) * kDegrees;
}

double point_distance(const Point3& a, const Point3& b) {
  return std::sqrt(dot(sub(a, b), sub(a, b)));
}

std::optional<Point3> direction_to_point(const Point3& p, const Point3& e, const Point3& q) {
  const Point3 d = sub(q, p);
  // Removes the part of d along e, which is correct only for a unit e.
  const Point3 w = along(d, e, -dot(d, e));
  const double l = std::sqrt(dot(w, w));
  if (!(l > 1e-6)) return std::nullopt;
  return Point3{w[0] / l, w[1] / l, w[2] / l};
}

std::optional<SurfaceEdge> surface_edge(const SurfaceProof& first, const SurfaceProof& second) {
  if (!check_surface_proof(first) || !check_surface_proof(second)) return std::nullopt;
  const Point3 &n1 = first.normal, &n2 = second.normal, &o1 = first.origin, &o2 = second.origin;
  const Point3 d = cross(n1, n2);
  const double dd = dot(d, d), dl = std::sqrt(dd);
  // For unit normals dl is the sine of the angle between the planes. The check also protects the
  // divisions by dl and dd.
  if (!(dl >= 0.035)) return std::nullopt;
  const Point3 e{d[0] / dl, d[1] / dl, d[2] / dl};
  // Moves from o1 within the first plane, at right angles to the line, until the second plane is
  // met: cross(d, n1) has no part along n1, and its product with n2 is exactly dd.
  const Point3 p0 = along(o1, cross(d, n1), dot(sub(o2, o1), n2) / dd);
  // The line starts unbounded, and each of the four bounds intervals narrows t0 to t1.
  double t0 = -std::numeric_limits<double>::infinity(), t1 = std::numeric_limits<double>::infinity();
  for (const SurfaceProof* s : {&first, &second})
    for (int axis = 0; axis < 2; ++axis) {
      const Point3& a = axis == 0 ? s->axis_u : s->axis_v;
      const double lo = axis == 0 ? s->u_min : s->v_min, hi = axis == 0 ? s->u_max : s->v_max;
      const double cells = static_cast<double>(axis == 0 ? s->columns : s->rows);
      const double f = dot(a, e), c = dot(a, sub(p0, s->origin));
      // An edge that runs along this axis gets no margin on it.
      const double margin = std::max(std::min(0.65 * (hi - lo) / cells, 0.09), s->tolerance) *
                            std::min(1.0, std::max(0.0, 1 - std::fabs(f)));
      // The line keeps a constant coordinate on this axis, so it is either within the bounds
      // everywhere or nowhere, and dividing by f is avoided.
      if (std::fabs(f) < 1e-8) {
        if (c < lo - margin || c > hi + margin) return std::nullopt;
        continue;
      }
      const double ta = (hi + margin - c) / f, tb = (lo - margin - c) / f;
      // A negative f swaps the two crossings, hence the ordering.
      const double from = std::min(ta, tb), to = std::max(ta, tb);
      if (from > t1 + margin || t0 - margin > to) return std::nullopt;
      t1 = std::min(t1, to);
      t0 = std::max(t0, from);
    }
  if (!std::isfinite(t0) || !std::isfinite(t1) || !(t1 - t0 >= 0.02)) return std::nullopt;
  const auto w1 = direction_to_point(p0, e, o1), w2 = direction_to_point(p0, e, o2);
  if (!w1 || !w2) return std::nullopt;
  SurfaceEdge out;
  // Reaches 180° because it compares directions towards the origins, while the angle between the
  // normals is folded to 90° at most: surfaces opening at 120° have a normal angle of 60°.
  out.opening_deg = std::acos(std::clamp(dot(*w1, *w2), -1.0, 1.0)) * kDegrees;
  out.normal_angle_deg = std::acos(std::min(std::fabs(dot(n1, n2)), 1.0)) * kDegrees;
  out.start = along(p0, e, t0);
  out.end = along(p0, e, t1);
  return out;
}

}  // namespace duzurazoruz::flaechen
