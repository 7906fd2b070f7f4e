#include "Duzurazoruz/src/flaechen/surfaces.hpp"

#include "Duzurazoruz/src/flaechen/frame.hpp"

#include <Eigen/Dense>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>

namespace duzurazoruz::flaechen {
namespace {

using grundlage::fail;
using grundlage::Result;
using wolke::CloudPoint;

constexpr const char* kInputText = "Die Messpunkte oder der Suchabstand passen nicht zur Flächenprüfung.";
constexpr const char* kUnclearText =
    "Die Fläche ist nicht eindeutig. Mehr verteilte Messpunkte auf derselben Seite wählen.";
constexpr double kCellSize = 0.1;  // metres per coverage cell before the 2..96 clamp

Point3 sub(const Point3& a, const Point3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double dot(const Point3& a, const Point3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Point3 cross(const Point3& a, const Point3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Point3& a) {
  return std::sqrt(dot(a, a));
}
Point3 scaled(const Point3& a, double s) {
  return {a[0] * s, a[1] * s, a[2] * s};
}
Point3 xyz(const CloudPoint& p) {
  return {p.x, p.y, p.z};
}

struct Xorshift {
  std::uint64_t x = 0x94D049BB133111EBull;
  std::uint64_t next() {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  }
};

struct PlaneCandidate {
  std::uint64_t inliers{};
  double distance_sum{};
  Point3 origin{}, normal{};
};

bool within_limit(const Point3& p) {
  for (double v : p)
    if (!(std::fabs(v) <= 1e8)) return false;
  return true;
}

}  // namespace

Result<std::vector<CloudPoint>> prepare_surface_points(const std::vector<CloudPoint>& points,
                                                       double tolerance) {
  if (points.size() > kMaxSurfacePoints || !(tolerance >= 0.0001 && tolerance <= 0.25))
    return fail(kInputText);
  for (const CloudPoint& p : points)
    if (p.record == 0 || !within_limit(xyz(p))) return fail(kInputText);
  // In the order given: a repeated record must be the same point, and of two points at one place the first
  // stays. Places compare bit for bit, with -0 taken as +0.
  const auto same_point = [](const CloudPoint& a, const CloudPoint& b) {
    const bool coloured = (a.colour & 1u) != 0;
    return a.record == b.record && a.station == b.station && a.x == b.x && a.y == b.y && a.z == b.z &&
           (a.colour & 1u) == (b.colour & 1u) && (!coloured || a.colour == b.colour);
  };
  const auto place = [](const CloudPoint& p) {
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v); };
    return std::array<std::uint64_t, 3>{bits(p.x), bits(p.y), bits(p.z)};
  };
  std::unordered_map<std::uint64_t, std::size_t> by_record;
  std::set<std::array<std::uint64_t, 3>> places;
  std::vector<CloudPoint> distinct;
  distinct.reserve(points.size());
  for (const CloudPoint& p : points) {
    if (const auto it = by_record.find(p.record); it != by_record.end()) {
      if (same_point(distinct[it->second], p)) continue;
      return fail("Widersprüchliche Punktkennung.");
    }
    if (!places.insert(place(p)).second) continue;
    by_record.emplace(p.record, distinct.size());
    distinct.push_back(p);
  }
  std::stable_sort(distinct.begin(), distinct.end(), [](const CloudPoint& a, const CloudPoint& b) {
    return a.record < b.record;
  });
  if (distinct.size() < 24) return fail(kUnclearText);
  return distinct;
}

std::optional<SurfacePlane> plane_through_points(const Point3& a, const Point3& b, const Point3& c) {
  const Point3 ab = sub(b, a), ac = sub(c, a);
  const double lab = norm(ab), lac = norm(ac);
  if (lab < 0.005 || lac < 0.005) return std::nullopt;
  const Point3 n = cross(ab, ac);
  const double ln = norm(n);
  if (ln < 0.02 * lab * lac || ln <= 1e-7) return std::nullopt;
  return SurfacePlane{a, scaled(n, 1 / ln)};
}

double distance_to_plane(const SurfacePlane& plane, const Point3& p) {
  return std::fabs(dot(sub(p, plane.origin), plane.normal));
}

double occupied_cell_share(const SurfaceFit& fit) {
  if (fit.cells.empty()) return 0;
  std::size_t occupied = 0;
  for (std::uint32_t c : fit.cells) occupied += c != 0;
  return static_cast<double>(occupied) / static_cast<double>(fit.cells.size());
}

std::optional<SurfaceFit> fit_surface(const std::vector<CloudPoint>& points, const SurfacePlane& hypothesis,
                                      double tolerance,
                                      const std::optional<std::array<std::uint64_t, 3>>& reference) {
  SurfacePlane plane = hypothesis;
  std::vector<std::size_t> near;
  for (int round = 0; round < 4; ++round) {
    std::vector<std::size_t> next;
    for (std::size_t i = 0; i < points.size(); ++i)
      if (distance_to_plane(plane, xyz(points[i])) <= tolerance) next.push_back(i);
    if (next.size() < 24) return std::nullopt;
    if (round > 0 && next == near) break;
    near = std::move(next);
    // Least squares: the centroid and the direction of least spread.
    Eigen::Vector3d centroid = Eigen::Vector3d::Zero();
    for (std::size_t i : near) centroid += Eigen::Vector3d(points[i].x, points[i].y, points[i].z);
    centroid /= static_cast<double>(near.size());
    Eigen::Matrix3d cov = Eigen::Matrix3d::Zero();
    for (std::size_t i : near) {
      const Eigen::Vector3d d = Eigen::Vector3d(points[i].x, points[i].y, points[i].z) - centroid;
      cov += d * d.transpose();
    }
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(cov);
    if (solver.info() != Eigen::Success) return std::nullopt;
    Eigen::Vector3d n = solver.eigenvectors().col(0);
    Point3 normal{n[0], n[1], n[2]};
    if (dot(normal, plane.normal) < 0) normal = scaled(normal, -1);  // keep the hypothesis' side
    const double length = norm(normal);
    if (!(length > 0)) return std::nullopt;
    plane = SurfacePlane{{centroid[0], centroid[1], centroid[2]}, scaled(normal, 1 / length)};
  }
  std::vector<std::size_t> support;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (distance_to_plane(plane, xyz(points[i])) <= tolerance) support.push_back(i);
  if (support.size() < 24 || support.size() > kMaxSurfacePoints) return std::nullopt;

  SurfaceFit fit;
  fit.reference = reference;
  fit.origin = plane.origin;
  fit.normal = plane.normal;
  const Point3 up = std::fabs(plane.normal[2]) < 0.9 ? Point3{0, 0, 1} : Point3{1, 0, 0};
  Point3 u = cross(up, plane.normal);
  fit.axis_u = scaled(u, 1 / norm(u));
  fit.axis_v = cross(fit.normal, fit.axis_u);
  constexpr double inf = std::numeric_limits<double>::infinity();
  fit.u_min = fit.v_min = inf;
  fit.u_max = fit.v_max = -inf;
  std::vector<double> distances;
  distances.reserve(support.size());
  double square_sum = 0;
  for (std::size_t i : support) {
    const Point3 d = sub(xyz(points[i]), plane.origin);
    const double uu = dot(d, fit.axis_u), vv = dot(d, fit.axis_v);
    fit.u_min = std::min(fit.u_min, uu);
    fit.u_max = std::max(fit.u_max, uu);
    fit.v_min = std::min(fit.v_min, vv);
    fit.v_max = std::max(fit.v_max, vv);
    const double e = std::fabs(dot(d, plane.normal));
    distances.push_back(e);
    square_sum += e * e;
    fit.support.push_back(points[i].record);
  }
  fit.rms = std::sqrt(square_sum / static_cast<double>(support.size()));
  std::vector<double> sorted = distances;
  std::sort(sorted.begin(), sorted.end());
  fit.max = sorted.back();
  fit.p95 =
      sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(std::ceil(0.95 * sorted.size())) - 1)];
  fit.tolerance = tolerance;
  auto cells_along = [](double extent) {
    return static_cast<std::uint64_t>(std::clamp(std::ceil(extent / kCellSize), 2.0, 96.0));
  };
  fit.columns = cells_along(fit.u_max - fit.u_min);
  fit.rows = cells_along(fit.v_max - fit.v_min);
  fit.cells.assign(fit.columns * fit.rows, 0);
  for (std::size_t i : support) {
    const Point3 d = sub(xyz(points[i]), plane.origin);
    const double fu = (dot(d, fit.axis_u) - fit.u_min) / std::max(fit.u_max - fit.u_min, 1e-12);
    const double fv = (dot(d, fit.axis_v) - fit.v_min) / std::max(fit.v_max - fit.v_min, 1e-12);
    const auto c = std::min<std::uint64_t>(fit.columns - 1, static_cast<std::uint64_t>(fu * fit.columns));
    const auto r = std::min<std::uint64_t>(fit.rows - 1, static_cast<std::uint64_t>(fv * fit.rows));
    ++fit.cells[r * fit.columns + c];
  }
  if (!validate_surface_fit(fit)) return std::nullopt;
  return fit;
}

Result<void> validate_surface_fit(const SurfaceFit& f) {
  auto bad = [] { return fail("Der Flächennachweis ist unvollständig oder widersprüchlich."); };
  for (const Point3* v : {&f.origin, &f.normal, &f.axis_u, &f.axis_v})
    if (!within_limit(*v)) return bad();
  for (const Point3* v : {&f.normal, &f.axis_u, &f.axis_v})
    if (!(std::fabs(norm(*v) - 1) <= 1e-8)) return bad();
  if (!(norm(sub(cross(f.axis_u, f.axis_v), f.normal)) <= 1e-8)) return bad();
  const double du = f.u_max - f.u_min, dv = f.v_max - f.v_min;
  if (!(du >= 0.02 && du <= 3.5e8 && dv >= 0.02 && dv <= 3.5e8)) return bad();
  for (const Point3& corner : surface_corner_points(f))
    if (!within_limit(corner)) return bad();
  if (!(f.tolerance >= 0.0001 && f.tolerance <= 0.25)) return bad();
  for (double d : {f.rms, f.p95, f.max})
    if (!(d >= 0 && d <= f.tolerance + 1e-7)) return bad();
  if (!(std::max(f.rms, f.p95) <= f.max + 1e-9)) return bad();
  if (f.support.size() < 24 || f.support.size() > kMaxSurfacePoints || f.support[0] == 0) return bad();
  for (std::size_t i = 1; i < f.support.size(); ++i)
    if (f.support[i] <= f.support[i - 1]) return bad();
  if (f.columns < 2 || f.columns > 96 || f.rows < 2 || f.rows > 96 || f.cells.size() != f.columns * f.rows)
    return bad();
  std::uint64_t sum = 0;
  for (std::uint32_t c : f.cells) sum += c;
  if (sum != f.support.size()) return bad();
  if (f.reference) {
    const auto& r = *f.reference;
    if (r[0] == r[1] || r[0] == r[2] || r[1] == r[2]) return bad();
    for (std::uint64_t record : r)
      if (!std::binary_search(f.support.begin(), f.support.end(), record)) return bad();
  }
  return {};
}

Result<std::vector<SurfaceFit>> find_measuring_surfaces(const std::vector<CloudPoint>& points,
                                                        double tolerance, std::size_t max_surfaces,
                                                        const grundlage::CancelFlag& flag) {
  if (max_surfaces == 0 || max_surfaces > 24) return fail(kInputText);
  if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
  auto prepared = prepare_surface_points(points, tolerance);
  if (!prepared) return std::unexpected(prepared.error());
  std::vector<CloudPoint> remaining = std::move(*prepared);
  std::vector<SurfaceFit> found;
  while (remaining.size() >= 24 && found.size() < max_surfaces) {
    if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
    const std::size_t n = remaining.size();
    std::vector<std::size_t> index(n);
    for (std::size_t i = 0; i < n; ++i) index[i] = i;
    Xorshift random;
    const std::size_t m = std::min<std::size_t>(n, 3000);
    for (std::size_t j = 0; j < m; ++j) std::swap(index[j], index[j + random.next() % (n - j)]);

    std::vector<PlaneCandidate> candidates;
    std::uint64_t limit = 1050;
    for (std::uint64_t k = 0; k < limit && k < 1050; ++k) {
      if (k % 32 == 0)
        if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
      const std::uint64_t r1 = random.next(), r2 = random.next(), r3 = random.next();
      auto plane =
          plane_through_points(xyz(remaining[r1 % n]), xyz(remaining[r2 % n]), xyz(remaining[r3 % n]));
      if (!plane) continue;
      PlaneCandidate c{0, 0, plane->origin, plane->normal};
      for (std::size_t s = 0; s < m; ++s) {
        const double d = distance_to_plane(*plane, xyz(remaining[index[s]]));
        if (d <= tolerance) {
          ++c.inliers;
          c.distance_sum += d;
        }
      }
      if (c.inliers < 12) continue;
      if (candidates.size() == 8 && c.inliers < candidates.back().inliers) continue;
      auto similar = std::find_if(candidates.begin(), candidates.end(), [&](const PlaneCandidate& e) {
        return std::fabs(dot(c.normal, e.normal)) > 0.9997 &&
               std::fabs(dot(c.normal, sub(c.origin, e.origin))) < 2 * tolerance;
      });
      if (similar != candidates.end()) {
        const bool better = c.inliers > similar->inliers ||
                            (c.inliers == similar->inliers && c.distance_sum < similar->distance_sum);
        if (!better) continue;
        candidates.erase(similar);
      }
      candidates.push_back(c);
      std::stable_sort(
          candidates.begin(), candidates.end(), [](const PlaneCandidate& a, const PlaneCandidate& b) {
            if (a.inliers != b.inliers) return a.inliers > b.inliers;
            return std::strong_order(a.distance_sum, b.distance_sum) < 0;
          });
      if (candidates.size() > 8) candidates.resize(8);
      const double w = static_cast<double>(candidates.front().inliers) / static_cast<double>(m);
      if (w > 0.22) {
        const double needed = std::ceil(-9.210340371976182 / std::log(1 - w * w * w));
        const std::uint64_t iterations =
            !(needed > 0) ? 0
            : needed >= static_cast<double>(std::numeric_limits<std::uint64_t>::max())
                ? std::numeric_limits<std::uint64_t>::max()
                : static_cast<std::uint64_t>(needed);
        limit = std::min<std::uint64_t>({std::max<std::uint64_t>(iterations, 170), limit, 1050});
      }
    }

    std::optional<SurfaceFit> best;
    const std::size_t least = std::max<std::size_t>(n / 20, 24);
    for (const PlaneCandidate& c : candidates) {
      auto fit = fit_surface(remaining, SurfacePlane{c.origin, c.normal}, tolerance, std::nullopt);
      if (fit && fit->support.size() >= least && occupied_cell_share(*fit) > 0.1 &&
          fit->rms <= 0.6 * tolerance && (!best || fit->support.size() > best->support.size()))
        best = std::move(fit);
      if (best && best->support.size() >= n / 6) break;
    }
    if (!best) break;
    std::vector<CloudPoint> rest;
    rest.reserve(n - best->support.size());
    for (const CloudPoint& p : remaining)
      if (!std::binary_search(best->support.begin(), best->support.end(), p.record)) rest.push_back(p);
    remaining = std::move(rest);
    found.push_back(std::move(*best));
  }
  if (found.empty()) return fail(kUnclearText);
  return found;
}

}  // namespace duzurazoruz::flaechen
