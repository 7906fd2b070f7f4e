/*
 * Intersects every triple of surfaces and keeps a corner only if each of the three has a measured
 * point close to it. Points are first indexed by record and assigned to their surfaces, which also
 * yields a search radius per surface; the triple loop relies on both. Inconsistent input fails the
 * whole call, while a triple without a valid corner is merely passed over.
 */
#include "Duzurazoruz/src/flaechen/eckpunkt/corners.hpp"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace duzurazoruz::flaechen {
namespace {

using grundlage::fail;
using grundlage::Result;

struct Supported {
  std::uint64_t record;
  Point3 p;
};

double dot(const Point3& a, const Point3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Point3 sub(const Point3& a, const Point3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Point3 cross(const Point3& a, const Point3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const Point3& a) {
  return std::sqrt(dot(a, a));
}

}  // namespace

// At most 24 surfaces are accepted, which limits the loop to 2024 triples. Fewer than three
// surfaces give an empty list before the points are examined. Corners come out ordered by their
// surface positions.
Result<std::vector<SurfaceCorner>> find_surface_corners(const std::vector<SurfaceProof>& surfaces,
                                                        const std::vector<wolke::CloudPoint>& points) {
  if (surfaces.size() >= 25 || points.size() > kMaxSurfacePoints)
    return fail("Die Messpunkte oder der Suchabstand passen nicht zur Flächenprüfung.");
  if (surfaces.size() <= 2) return std::vector<SurfaceCorner>{};
  std::unordered_map<std::uint64_t, Point3> by_record;
  for (const auto& p : points) {
    const Point3 xyz{p.x, p.y, p.z};
    bool ok = true;
    // The comparison is false for NaN, so such coordinates are refused along with huge ones.
    for (double v : xyz) ok = ok && std::fabs(v) <= 1e8;
    if (!ok || !by_record.emplace(p.record, xyz).second)
      return fail("Ungültiger Messpunkt in der Eckprüfung.");
  }
  std::vector<std::vector<Supported>> support(surfaces.size());
  std::vector<double> radius(surfaces.size());
  // Shared by all surfaces: a measurement may support one surface, and only once.
  std::unordered_set<std::uint64_t> used;
  for (std::size_t s = 0; s < surfaces.size(); ++s) {
    const SurfaceProof& f = surfaces[s];
    if (auto ok = check_surface_proof(f); !ok) return std::unexpected(ok.error());
    for (std::uint64_t r : f.ids) {
      if (!used.insert(r).second) return fail("Doppelte Stützung eines Eckpunkts.");
      auto it = by_record.find(r);
      if (it == by_record.end()) return fail("Messung für die Ecke fehlt.");
      if (std::fabs(dot(sub(it->second, f.origin), f.normal)) > f.tolerance + 1e-7)
        return fail("Messung liegt außerhalb der Ebene.");
      support[s].push_back({r, it->second});
    }
    const double share = surface_coverage_ratio(f);
    // Typical point spacing from the covered area per point. A 2 by 1 surface, half covered, with
    // 10000 points gives sqrt(1 / 10000) = 0.01; with a tolerance of 0.005 the radius becomes
    // 0.0285. The clamp stops sparse surfaces from accepting remote corners.
    const double spacing =
        std::sqrt((f.u_max - f.u_min) * share * (f.v_max - f.v_min) / static_cast<double>(f.ids.size()));
    radius[s] = std::clamp(2.35 * spacing + f.tolerance, 0.008, 0.09);
  }
  std::vector<SurfaceCorner> corners;
  for (std::size_t i = 0; i < surfaces.size(); ++i)
    for (std::size_t j = i + 1; j < surfaces.size(); ++j)
      for (std::size_t k = j + 1; k < surfaces.size(); ++k) {
        const SurfaceProof &a = surfaces[i], &b = surfaces[j], &c = surfaces[k];
        // For unit normals this product is 1 when the planes are mutually perpendicular and 0 when
        // they share a direction. Two walls 10° apart over a floor give 0.17 and are skipped, as
        // their corner would be poorly fixed.
        if (std::fabs(dot(a.normal, cross(b.normal, c.normal))) < 0.2) continue;
        Eigen::Matrix3d m;
        m << a.normal[0], a.normal[1], a.normal[2], b.normal[0], b.normal[1], b.normal[2], c.normal[0],
            c.normal[1], c.normal[2];
        // Solved relative to the origin of a, hence the 0, so that large world coordinates do not
        // cost precision.
        const Eigen::Vector3d rhs(
            0, dot(b.normal, sub(b.origin, a.origin)), dot(c.normal, sub(c.origin, a.origin)));
        Eigen::PartialPivLU<Eigen::Matrix3d> lu(m);
        if (!(std::fabs(lu.determinant()) > 0)) continue;
        const Eigen::Vector3d x = lu.solve(rhs);
        const Point3 corner{a.origin[0] + x[0], a.origin[1] + x[1], a.origin[2] + x[2]};
        bool inside = true;
        for (double v : corner) inside = inside && std::fabs(v) <= 1e8;
        if (!inside) continue;
        SurfaceCorner out{{i + 1, j + 1, k + 1}, corner, {}, {}, {}};
        const std::size_t three[3] = {i, j, k};
        for (int n = 0; n < 3 && inside; ++n) {
          const std::size_t s = three[n];
          const SurfaceProof& f = surfaces[s];
          const double rho = radius[s];
          const Point3 d = sub(corner, f.origin);
          const double u = dot(d, f.axis_u), v = dot(d, f.axis_v);
          // The corner may lie outside the bounds by the search radius, since measured points
          // seldom reach the very edge.
          if (u < f.u_min - rho || u > f.u_max + rho || v < f.v_min - rho || v > f.v_max + rho) {
            inside = false;
            break;
          }
          double best = std::numeric_limits<double>::infinity();
          std::uint64_t nearest = 0;
          double low = std::numeric_limits<double>::infinity(), high = -low;
          for (const Supported& p : support[s]) {
            const double e = length(sub(p.p, corner));
            if (e < best) {
              best = e;
              nearest = p.record;
            }
            // A wider ring than the acceptance radius, so whenever the corner is accepted at least
            // the nearest point has set low and high.
            if (e <= 1.6 * rho) {
              low = std::min(low, p.p[2]);
              high = std::max(high, p.p[2]);
            }
          }
          if (!(best <= rho)) {
            inside = false;
            break;
          }
          // Tilts above 60° count as steep. If nearby points reach up to 2.46 and the corner lies
          // at 2.50, the gap is 0.04; between low and high it is 0.
          const bool steep = std::acos(std::min(std::fabs(f.normal[2]), 1.0)) * 57.29577951308232 > 60;
          out.nearest[n] = nearest;
          out.distance[n] = best;
          out.vertical_gap[n] = steep ? std::max({corner[2] - high, low - corner[2], 0.0}) : 0.0;
        }
        if (inside) corners.push_back(out);
      }
  return corners;
}

// Takes a 0-based position, whereas the corner stores 1-based ones. None means the surface is not
// part of the corner; a surface that is not steep returns 0.
std::optional<double> corner_vertical_gap(const SurfaceCorner& corner, std::size_t surface) {
  for (int n = 0; n < 3; ++n)
    if (corner.surfaces[n] == surface + 1) return corner.vertical_gap[n];
  return std::nullopt;
}

}  // namespace duzurazoruz::flaechen
