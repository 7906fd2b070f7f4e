/*
 * Carries measuring planes between the finding's record and the SurfaceProof that the surface
 * search, the check and the corner search work on, and does the geometry that needs only finished
 * planes. A search or three-point pick runs on proofs and converts the result once at the end;
 * checks and corner searches convert the other way first. The two conversions must name the same
 * pairs of fields, or a plane that passed its check when it was fitted could fail it when read
 * back. The cut edge relies on both planes passing that check, because its formulas take unit
 * normals for granted.
 */
#include "Duzurazoruz/src/flaechen/stuetzung/planes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace duzurazoruz::flaechen {
namespace {

double dot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 sub(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double degrees(double radians) {
  return radians * 180 / std::numbers::pi;
}

// The plane's margin for corner and edge searches: 2.35 mean point spacings over its covered area plus the
// tolerance, within 8 to 90 mm.
double margin(const MeasuringPlane& p) {
  // The extent is a rectangle, so the share of occupied raster cells scales it down to the area
  // really covered. A full 1 m by 1 m plane with 10000 points and 5 mm tolerance gives 2.35 · 0.01
  // + 0.005 = 0.0285 m. A plane without rows is divided by 1, not 0.
  const double share = surface_coverage_ratio(fit_from_measuring_plane(p));
  const double area = (p.max[0] - p.min[0]) * share * (p.max[1] - p.min[1]);
  return std::clamp(
      2.35 * std::sqrt(area / static_cast<double>(std::max<std::size_t>(p.rows.size(), 1))) + p.tolerance,
      0.008,
      0.09);
}

// The stretch of the line o + s·d inside the plane's widened extent, as an interval of s.
std::optional<std::pair<double, double>> stretch(const MeasuringPlane& p, const Vec3& o, const Vec3& d,
                                                 double m) {
  // Starts practically unbounded; each in-plane axis then cuts the interval down to the part
  // between its two borders.
  double lo = -1e18, hi = 1e18;
  const Vec3 rel = sub(o, p.origin);
  for (int axis = 0; axis < 2; ++axis) {
    const Vec3& a = axis == 0 ? p.u : p.v;
    const double start = dot(rel, a), rate = dot(d, a);
    const double from = p.min[axis] - m, to = p.max[axis] + m;
    // The line runs parallel to this axis's borders, so dividing by the rate would be meaningless:
    // it is either outside for its whole length or not limited by this axis.
    if (std::fabs(rate) < 1e-12) {
      if (start < from || start > to) return std::nullopt;
      continue;
    }
    double s0 = (from - start) / rate, s1 = (to - start) / rate;
    // With a negative rate the line reaches the upper border first.
    if (s0 > s1) std::swap(s0, s1);
    lo = std::max(lo, s0);
    hi = std::min(hi, s1);
  }
  if (!(lo <= hi)) return std::nullopt;
  return std::pair{lo, hi};
}

}  // namespace

MeasuringPlane measuring_plane_from_fit(const SurfaceProof& f) {
  MeasuringPlane p;
  p.origin = f.origin;
  p.normal = f.normal;
  p.u = f.axis_u;
  p.v = f.axis_v;
  p.min = {f.u_min, f.v_min};
  p.max = {f.u_max, f.v_max};
  p.rms = f.rms;
  p.p95 = f.p95;
  p.peak = f.max_distance;
  p.support = SupportGrid{f.columns, f.rows, f.grid};
  // The plane's rows are the record numbers of its points; the proof's rows are the raster's row
  // count, which goes into the support grid above.
  p.rows = f.ids;
  p.seeds = f.seed;
  p.tolerance = f.tolerance;
  return p;
}

// Copies the raster and the record list and checks nothing, so a plane from elsewhere must still
// go through check_measuring_plane.
SurfaceProof fit_from_measuring_plane(const MeasuringPlane& p) {
  SurfaceProof f;
  f.seed = p.seeds;
  f.grid = p.support.counts;
  f.columns = p.support.columns;
  f.rows = p.support.rows;
  f.ids = p.rows;
  f.origin = p.origin;
  f.normal = p.normal;
  f.axis_u = p.u;
  f.axis_v = p.v;
  f.u_min = p.min[0];
  f.v_min = p.min[1];
  f.u_max = p.max[0];
  f.v_max = p.max[1];
  f.rms = p.rms;
  f.p95 = p.p95;
  f.max_distance = p.peak;
  f.tolerance = p.tolerance;
  return f;
}

grundlage::Result<std::vector<MeasuringPlane>> search_measuring_planes(
    const std::vector<wolke::CloudPoint>& points, double tolerance, std::size_t max_planes,
    const grundlage::CancelFlag& flag) {
  auto fits = find_measuring_surfaces(points, tolerance, max_planes, flag);
  if (!fits) return std::unexpected(fits.error());
  std::vector<MeasuringPlane> planes;
  for (const SurfaceProof& f : *fits) planes.push_back(measuring_plane_from_fit(f));
  return planes;
}

grundlage::Result<MeasuringPlane> fit_surface_from_three_points(const std::vector<wolke::CloudPoint>& points,
                                                                const std::array<std::uint64_t, 3>& rows,
                                                                double tolerance) {
  // One message serves both a record that cannot be found and three points too close together or
  // nearly in line.
  const char* apart = "Drei verschiedene Messpunkte abseits einer Geraden wählen.";
  auto prepared = prepare_measuring_points(points, tolerance);
  if (!prepared) return std::unexpected(prepared.error());
  std::array<Point3, 3> seed{};
  for (int k = 0; k < 3; ++k) {
    // The binary search relies on the prepared points being sorted by record. A picked point that
    // was dropped for sharing its place with an earlier one is not found here.
    auto it = std::lower_bound(
        prepared->begin(), prepared->end(), rows[k], [](const wolke::CloudPoint& p, std::uint64_t r) {
          return p.record < r;
        });
    if (it == prepared->end() || it->record != rows[k]) return grundlage::fail(apart);
    seed[k] = {it->x, it->y, it->z};
  }
  auto plane = plane_from_three_points(seed[0], seed[1], seed[2]);
  if (!plane) return grundlage::fail(apart);
  // Passing the picked records as seed makes the fit follow the patch that holds all three, even
  // if another patch on the same plane is larger.
  auto fit = fit_surface(*prepared, *plane, tolerance, rows);
  if (!fit)
    return grundlage::fail(
        "Die Fläche ist nicht eindeutig. Mehr verteilte Messpunkte auf derselben Seite wählen.");
  return measuring_plane_from_fit(*fit);
}

// The proof's check compares u × v with the normal to 1e-8, which still lets the axes be off
// square by about 1e-4; the direct product here is far stricter. Written as a negated comparison,
// it also refuses NaN.
grundlage::Result<void> check_measuring_plane(const MeasuringPlane& plane) {
  // The rms may exceed the p95 where a few points lie far off the rest; the proof's own check bounds both
  // by the peak.
  if (!(std::fabs(dot(plane.u, plane.v)) <= 1e-8))
    return grundlage::fail("Der Flächennachweis ist unvollständig oder widersprüchlich.");
  return check_surface_proof(fit_from_measuring_plane(plane));
}

// The angle between the normal and the z axis: 0 for a level floor, 90 for an upright wall. The
// sign of the normal does not matter, and the cap at 1 keeps a rounding excess from turning acos
// into NaN.
double tilt_from_vertical_deg(const MeasuringPlane& plane) {
  return degrees(std::acos(std::min(std::fabs(plane.normal[2]), 1.0)));
}

GridOccupancy plane_grid_occupancy(const MeasuringPlane& plane) {
  const auto& counts = plane.support.counts;
  const auto occupied = static_cast<std::uint64_t>(
      std::count_if(counts.begin(), counts.end(), [](std::uint32_t c) { return c > 0; }));
  return {static_cast<double>(occupied) / static_cast<double>(std::max<std::size_t>(counts.size(), 1)),
          occupied};
}

Vec3 plane_point_at(const MeasuringPlane& plane, double u, double v) {
  Vec3 q{};
  for (int k = 0; k < 3; ++k) q[k] = plane.origin[k] + u * plane.u[k] + v * plane.v[k];
  return q;
}

std::optional<CutEdge> cut_edge_of_planes(const MeasuringPlane& a, const MeasuringPlane& b) {
  if (!check_measuring_plane(a) || !check_measuring_plane(b)) return std::nullopt;
  // For unit normals the length of the cross product is the sine of the angle between them, so
  // 0.035 refuses planes within about 2 degrees of parallel. It also keeps det below, the square
  // of that sine, away from zero.
  const Vec3 line = cross(a.normal, b.normal);
  const double length = std::sqrt(dot(line, line));
  if (length < 0.035) return std::nullopt;
  const Vec3 d{line[0] / length, line[1] / length, line[2] / length};
  // A point on both planes: the one nearest to a's origin.
  const double ha = dot(a.normal, a.origin), hb = dot(b.normal, b.origin);
  const double nn = dot(a.normal, b.normal);
  const double det = 1 - nn * nn;
  // Solves both plane equations for a combination of the two normals, which makes o the line's
  // closest point to the coordinate origin. For z = 1 and x = 2, nn is 0, ca is 1, cb is 2 and o
  // is (2, 0, 1).
  const double ca = (ha - hb * nn) / det, cb = (hb - ha * nn) / det;
  Vec3 o{ca * a.normal[0] + cb * b.normal[0],
         ca * a.normal[1] + cb * b.normal[1],
         ca * a.normal[2] + cb * b.normal[2]};
  const auto sa = stretch(a, o, d, margin(a)), sb = stretch(b, o, d, margin(b));
  if (!sa || !sb) return std::nullopt;
  const double lo = std::max(sa->first, sb->first), hi = std::min(sa->second, sb->second);
  // Both planes must share at least 20 mm of the line; separate stretches give a negative length
  // and fail too. Stretches 0 to 1 and 0.99 to 2 share only 10 mm.
  if (!(hi - lo >= 0.02)) return std::nullopt;
  CutEdge e;
  e.start = {o[0] + lo * d[0], o[1] + lo * d[1], o[2] + lo * d[2]};
  e.end = {o[0] + hi * d[0], o[1] + hi * d[1], o[2] + hi * d[2]};
  // This angle depends on which way the normals point, the acute one does not: nn = -0.5 gives 120
  // and 60 degrees.
  e.angle = degrees(std::acos(std::clamp(nn, -1.0, 1.0)));
  e.acute = degrees(std::acos(std::min(std::fabs(nn), 1.0)));
  return e;
}

grundlage::Result<std::vector<SurfaceCorner>> find_corner_points(
    const std::vector<MeasuringPlane>& planes, const std::vector<wolke::CloudPoint>& points) {
  // One proof per plane in the same order, so positions in fits match positions in planes.
  std::vector<SurfaceProof> fits;
  for (const MeasuringPlane& p : planes) fits.push_back(fit_from_measuring_plane(p));
  return find_surface_corners(fits, points);
}

}  // namespace duzurazoruz::flaechen
