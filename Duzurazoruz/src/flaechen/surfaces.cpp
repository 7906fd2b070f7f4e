/*
 * Finds flat surfaces in scan points and proves each with its supporting records, deviations and
 * coverage raster. The search draws random three-point planes, scores them on a sample, refines
 * the best few on all remaining points, keeps the largest acceptable surface, removes its points
 * and starts again. Refinement alternates between collecting points near the plane, keeping one
 * connected patch and refitting by principal axes. Everything rests on the prepared point list
 * being free of duplicates and sorted by record: helpers pass ascending indices into it, so the
 * record lists in the proofs ascend and can be searched by bisection. A proof leaves the fit only
 * after passing the same check that callers can run on a stored one.
 */
#include "Duzurazoruz/src/flaechen/surfaces.hpp"

#include "Duzurazoruz/src/flaechen/frame.hpp"

#include <Eigen/Dense>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>
#include <unordered_map>

namespace duzurazoruz::flaechen {
namespace {

using grundlage::fail;
using grundlage::Result;
using wolke::CloudPoint;

constexpr const char* kInputText = "Die Messpunkte oder der Suchabstand passen nicht zur Flächenprüfung.";
constexpr const char* kUnclearText =
    "Die Fläche ist nicht eindeutig. Mehr verteilte Messpunkte auf derselben Seite wählen.";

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

// The fixed start value makes the search repeatable: the same points give the same draws. It must
// not be zero, since shifts and exclusive-or would then yield zero forever.
struct Xorshift {
  std::uint64_t x = 0x94D049BB133111EBull;
  std::uint64_t next() {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  }
};

// A scored hypothesis. Both scores come from the sample, not from all points; the distance sum
// only decides between equal inlier counts.
struct PlaneCandidate {
  std::uint64_t inliers{};
  double distance_sum{};
  Point3 origin{}, normal{};
};

bool within_limit(const Point3& p) {
  // The negated comparison also refuses NaN and infinite coordinates.
  for (double v : p)
    if (!(std::fabs(v) <= 1e8)) return false;
  return true;
}

}  // namespace

Result<std::vector<CloudPoint>> prepare_measuring_points(const std::vector<CloudPoint>& points,
                                                         double tolerance) {
  if (points.size() > kMaxSurfacePoints || !(tolerance >= 0.0001 && tolerance <= 0.25))
    return fail(kInputText);
  // In the order given: the first bad point decides the message, a repeated record must be the same point,
  // and of two points at one place the first stays. Places compare bit for bit, with -0 taken as +0.
  const auto same_point = [](const CloudPoint& a, const CloudPoint& b) {
    // The lowest bit of the colour tells whether the point is coloured. The upper 24 bits are
    // compared only then, and the remaining bits of the low byte are ignored.
    const bool coloured = (a.colour & 1u) != 0;
    constexpr std::uint32_t kRgb = 0xFFFFFF00u;
    return a.record == b.record && a.station == b.station && a.x == b.x && a.y == b.y && a.z == b.z &&
           (a.colour & 1u) == (b.colour & 1u) && (!coloured || (a.colour & kRgb) == (b.colour & kRgb));
  };
  const auto place = [](const CloudPoint& p) {
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v); };
    return std::array<std::uint64_t, 3>{bits(p.x), bits(p.y), bits(p.z)};
  };
  // Maps a record to its position in distinct. These positions hold during the loop because
  // sorting happens only afterwards.
  std::unordered_map<std::uint64_t, std::size_t> by_record;
  std::set<std::array<std::uint64_t, 3>> places;
  std::vector<CloudPoint> distinct;
  distinct.reserve(points.size());
  for (const CloudPoint& p : points) {
    if (p.record == 0 || !within_limit(xyz(p))) return fail(kInputText);
    // The record is tested before the place: a repeated record with different data is an error,
    // whereas a new record at an occupied place is quietly left out.
    if (const auto it = by_record.find(p.record); it != by_record.end()) {
      if (same_point(distinct[it->second], p)) continue;
      return fail("Widersprüchliche Punktkennung.");
    }
    if (!places.insert(place(p)).second) continue;
    by_record.emplace(p.record, distinct.size());
    distinct.push_back(p);
  }
  // Callers look records up by bisection, and the proof demands ascending ids, so this order must
  // survive any later filtering.
  std::stable_sort(distinct.begin(), distinct.end(), [](const CloudPoint& a, const CloudPoint& b) {
    return a.record < b.record;
  });
  // Counted after duplicates are gone, so 30 points at 20 places are refused.
  if (distinct.size() < 24) return fail(kUnclearText);
  return distinct;
}

std::optional<SurfacePlane> plane_from_three_points(const Point3& a, const Point3& b, const Point3& c) {
  const Point3 ab = sub(b, a), ac = sub(c, a);
  const double lab = norm(ab), lac = norm(ac);
  if (lab < 0.005 || lac < 0.005) return std::nullopt;
  const Point3 n = cross(ab, ac);
  const double ln = norm(n);
  // The cross product's length is the two side lengths times the sine of the angle at a, so the
  // first test refuses angles within about 1.1 degrees of a straight line. Equal points are
  // already caught by it or by the 5 mm minimum side length.
  if (ln < 0.02 * lab * lac || ln <= 1e-7) return std::nullopt;
  return SurfacePlane{a, scaled(n, 1 / ln)};
}

// A distance in metres only if the normal has unit length.
double point_plane_distance(const SurfacePlane& plane, const Point3& p) {
  return std::fabs(dot(sub(p, plane.origin), plane.normal));
}

double surface_coverage_ratio(const SurfaceProof& fit) {
  if (fit.grid.empty()) return 0;
  std::size_t occupied = 0;
  for (std::uint32_t c : fit.grid) occupied += c != 0;
  return static_cast<double>(occupied) / static_cast<double>(fit.grid.size());
}

namespace {

// Must not fall below the 24 ids that check_surface_proof demands, or smaller fits would be built
// only to be refused there.
constexpr std::size_t kMinSupport = 24;

// The in-plane axes of a unit normal; near the vertical u starts from x, elsewhere it is horizontal.
std::pair<Point3, Point3> in_plane_axes(const Point3& n) {
  // The horizontal direction (-ny, nx, 0) shrinks to nothing as the normal nears the vertical, so
  // from 0.999 on the x axis is projected into the plane instead. Taking the second axis as n × u
  // makes u × v equal n, which check_surface_proof requires.
  const Point3 along =
      std::fabs(n[2]) >= 0.999 ? sub(Point3{1, 0, 0}, scaled(n, n[0])) : Point3{-n[1], n[0], 0};
  const Point3 u = scaled(along, 1 / norm(along));
  const Point3 w = cross(n, u);
  return {u, scaled(w, 1 / norm(w))};
}

// floor(x) as a signed 64-bit integer that saturates at both ends.
std::int64_t saturating_floor(double x) {
  // Converting a double outside the integer's range is undefined in C++, hence the explicit ends;
  // NaN becomes 0.
  const double f = std::floor(x);
  if (std::isnan(f)) return 0;
  if (f >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (f <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(f);
}

// The distance between the 2 % and the 98 % order statistic.
double spread(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // Cutting 2 % at each end keeps stray points from making a narrow strip look wide. With 100
  // values cut is 2 and the result is values[97] - values[2]; below 50 values nothing is cut. The
  // list must not be empty.
  const std::size_t k = values.size(), cut = k / 50;
  return values[k - 1 - cut] - values[cut];
}

using Cell = std::pair<std::int64_t, std::int64_t>;
// Collisions cost only time, because the map still compares the cells themselves.
struct CellHash {
  std::size_t operator()(const Cell& c) const {
    const auto x = static_cast<std::uint64_t>(c.first), y = static_cast<std::uint64_t>(c.second);
    return std::hash<std::uint64_t>{}(x * 0x9E3779B97F4A7C15ull ^ (y + 0x632BE59BD9B4E019ull + (x << 6)));
  }
};

bool holds_records(const std::vector<CloudPoint>& points, const std::vector<std::size_t>& part,
                   const std::array<std::uint64_t, 3>& records) {
  for (std::uint64_t record : records)
    if (std::none_of(part.begin(), part.end(), [&](std::size_t i) { return points[i].record == record; }))
      return false;
  return true;
}

// The inliers of one connected patch on the plane's cell raster: the largest (the first of equal ones), or
// with a seed the first patch holding all three picked records. Ascending indices.
std::optional<std::vector<std::size_t>> connected_part(
    const std::vector<CloudPoint>& points, const SurfacePlane& plane, const std::vector<std::size_t>& near,
    double tolerance, const std::optional<std::array<std::uint64_t, 3>>& seed) {
  const auto [u, v] = in_plane_axes(plane.normal);
  const std::size_t k = near.size();
  std::vector<double> along_u(k), along_v(k);
  for (std::size_t j = 0; j < k; ++j) {
    const Point3 d = sub(xyz(points[near[j]]), plane.origin);
    along_u[j] = dot(u, d);
    along_v[j] = dot(v, d);
  }
  // A line or a strip too narrow to be a surface.
  const double spread_u = spread(along_u), spread_v = spread(along_v);
  if (spread_u < 0.015 || spread_v < 0.015) return std::nullopt;
  // About two mean point spacings, so neighbouring cells of a continuous surface are normally
  // occupied while real gaps separate patches. For 1 m by 1 m, 10000 points and 5 mm tolerance it
  // is max(0.0205, 0.0075) = 20.5 mm.
  const double cell = std::clamp(
      std::max(2.05 * std::sqrt(spread_u * spread_v / static_cast<double>(k)), 1.5 * tolerance), 0.005, 2.0);
  std::vector<Cell> cell_of(k);
  std::unordered_map<Cell, std::vector<std::size_t>, CellHash> cells;
  cells.reserve(k / 2);
  for (std::size_t j = 0; j < k; ++j) {
    cell_of[j] = {saturating_floor(along_u[j] / cell), saturating_floor(along_v[j] / cell)};
    cells[cell_of[j]].push_back(near[j]);
  }
  constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
  constexpr auto highest = std::numeric_limits<std::int64_t>::max();
  std::optional<std::vector<std::size_t>> kept;
  std::vector<Cell> stack;
  // Patches are started in point order rather than in the map's order, which makes the choice
  // between equally large patches repeatable. A cell is erased once it joins a patch, so a missing
  // cell means that its points are already taken.
  for (std::size_t j = 0; j < k; ++j) {
    auto start = cells.find(cell_of[j]);
    if (start == cells.end()) continue;
    std::vector<std::size_t> part = std::move(start->second);
    cells.erase(start);
    stack.assign(1, cell_of[j]);
    while (!stack.empty()) {
      const auto [x, y] = stack.back();
      stack.pop_back();
      // Cells touching only at a corner count as connected. The centre cell was erased before it
      // went on the stack and is not found again.
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          // Cell numbers can sit at the ends of the integer range after saturation, where stepping
          // further would overflow.
          if ((dx < 0 && x == lowest) || (dx > 0 && x == highest) || (dy < 0 && y == lowest) ||
              (dy > 0 && y == highest))
            continue;
          const Cell next{x + dx, y + dy};
          auto it = cells.find(next);
          if (it == cells.end()) continue;
          part.insert(part.end(), it->second.begin(), it->second.end());
          cells.erase(it);
          stack.push_back(next);
        }
    }
    if (part.size() < kMinSupport) continue;
    if (seed) {
      // Records are unique and patches share no points, so no later patch could hold the picked
      // three as well.
      if (holds_records(points, part, *seed)) {
        kept = std::move(part);
        break;
      }
    } else if (!kept || part.size() > kept->size()) {
      kept = std::move(part);
    }
  }
  // The flood fill collects points cell by cell. Ascending order is needed for comparing passes in
  // fit_surface and for ascending ids in the proof.
  if (kept) std::sort(kept->begin(), kept->end());
  return kept;
}

// The principal-axes plane of the inliers: their centroid and the axis of least spread, refused where the
// points are not spread in two directions or not flat against the third.
std::optional<SurfacePlane> principal_plane(const std::vector<CloudPoint>& points,
                                            const std::vector<std::size_t>& near) {
  // Relative to the first inlier, so that large survey coordinates do not cancel.
  const Point3 first = xyz(points[near.front()]);
  const double k = static_cast<double>(near.size());
  Point3 mean{};
  for (std::size_t i : near) {
    const Point3 d = sub(xyz(points[i]), first);
    for (int a = 0; a < 3; ++a) mean[a] += d[a];
  }
  mean = scaled(mean, 1 / k);
  // Divided by the point count below, so the eigenvalues are variances in square metres along the
  // principal axes.
  Eigen::Matrix3d cov = Eigen::Matrix3d::Zero();
  for (std::size_t i : near) {
    const Point3 d = sub(sub(xyz(points[i]), first), mean);
    const Eigen::Vector3d e(d[0], d[1], d[2]);
    cov += e * e.transpose();
  }
  cov /= k;
  Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(cov);
  if (solver.info() != Eigen::Success) return std::nullopt;
  std::array<int, 3> order{0, 1, 2};
  const auto& values = solver.eigenvalues();
  // strong_order ranks NaN too, which keeps the comparison valid for the sort whatever the solver
  // returns.
  std::stable_sort(
      order.begin(), order.end(), [&](int a, int b) { return std::strong_order(values[a], values[b]) < 0; });
  const double lowest = values[order[0]], middle = values[order[1]];
  // The second axis needs a standard deviation of at least 5 mm and at least twice that of the
  // thinnest axis. Deviations of 6 mm and 4 mm fail, as 3.6e-5 is less than 4 · 1.6e-5. Rounding
  // can make the smallest value slightly negative, hence fabs.
  if (middle < 2.5e-5 || middle < 4 * std::fabs(lowest)) return std::nullopt;
  const Eigen::Vector3d e = solver.eigenvectors().col(order[0]);
  Point3 normal{e[0], e[1], e[2]};
  const double length = norm(normal);
  if (!(length > 1e-7)) return std::nullopt;
  normal = scaled(normal, 1 / length);
  // The largest component points positive; on equal magnitudes y before x and z before both.
  int largest = 0;
  if (std::fabs(normal[1]) >= std::fabs(normal[largest])) largest = 1;
  if (std::fabs(normal[2]) >= std::fabs(normal[largest])) largest = 2;
  // An eigenvector's sign is arbitrary; fixing it gives the same surface the same normal and
  // therefore the same in-plane axes.
  if (normal[largest] < 0) normal = scaled(normal, -1);
  return SurfacePlane{{first[0] + mean[0], first[1] + mean[1], first[2] + mean[2]}, normal};
}

// The record of a refined plane: its supporting points within the tolerance, their extent, deviations and
// coverage raster, if it passes the record's own check.
std::optional<SurfaceProof> surface_proof(const std::vector<CloudPoint>& points, const SurfacePlane& plane,
                                          const std::vector<std::size_t>& near, double tolerance,
                                          const std::optional<std::array<std::uint64_t, 3>>& seed) {
  // The last refit moved the plane after these points were chosen, so some may now lie outside the
  // tolerance.
  std::vector<std::size_t> support;
  for (std::size_t i : near)
    if (point_plane_distance(plane, xyz(points[i])) <= tolerance) support.push_back(i);
  if (support.size() < kMinSupport) return std::nullopt;
  SurfaceProof fit;
  fit.seed = seed;
  fit.origin = plane.origin;
  fit.normal = plane.normal;
  std::tie(fit.axis_u, fit.axis_v) = in_plane_axes(plane.normal);
  constexpr double inf = std::numeric_limits<double>::infinity();
  fit.u_min = fit.v_min = inf;
  fit.u_max = fit.v_max = -inf;
  std::vector<double> along_u, along_v, distances;
  along_u.reserve(support.size());
  along_v.reserve(support.size());
  distances.reserve(support.size());
  double square_sum = 0;
  for (std::size_t i : support) {
    const Point3 d = sub(xyz(points[i]), plane.origin);
    const double a = dot(fit.axis_u, d), b = dot(fit.axis_v, d), e = dot(plane.normal, d);
    fit.u_min = std::min(fit.u_min, a);
    fit.u_max = std::max(fit.u_max, a);
    fit.v_min = std::min(fit.v_min, b);
    fit.v_max = std::max(fit.v_max, b);
    along_u.push_back(a);
    along_v.push_back(b);
    distances.push_back(std::fabs(e));
    square_sum += e * e;
    fit.ids.push_back(points[i].record);
  }
  const double extent_u = fit.u_max - fit.u_min, extent_v = fit.v_max - fit.v_min;
  // Besides refusing slivers, this keeps the divisions by the extents below away from zero.
  if (std::min(extent_u, extent_v) < 0.02) return std::nullopt;
  const double k = static_cast<double>(support.size());
  // Aims at five points per cell on average, but no cell finer than 1.5 tolerances. 1000 points on
  // 1 m by 0.5 m give 0.05 m cells, a raster of 20 by 10.
  const double cell = std::max(std::sqrt(5 * extent_u * extent_v / k), 1.5 * tolerance);
  const auto cells_along = [cell](double extent) {
    return static_cast<std::uint64_t>(std::clamp(std::round(extent / cell), 2.0, 96.0));
  };
  fit.columns = cells_along(extent_u);
  fit.rows = cells_along(extent_v);
  fit.rms = std::sqrt(square_sum / k);
  std::sort(distances.begin(), distances.end());
  // The smallest distance that at least 95 % of the points do not exceed: for 24 points ceil(22.8)
  // is 23, so index 22.
  fit.p95 = distances[static_cast<std::size_t>(std::ceil(0.95 * k)) - 1];
  fit.max_distance = distances.back();
  fit.grid.assign(fit.columns * fit.rows, 0);
  const auto columns = static_cast<double>(fit.columns), rows = static_cast<double>(fit.rows);
  for (std::size_t j = 0; j < support.size(); ++j) {
    // Maps the extent onto the columns: 0.52 m along a 1 m extent with 20 columns falls in column
    // 10. A point exactly at the far border would get number 20 and is put into the last column.
    const auto column =
        std::min(static_cast<std::uint64_t>(std::floor(columns * (along_u[j] - fit.u_min) / extent_u)),
                 fit.columns - 1);
    const auto row = std::min(
        static_cast<std::uint64_t>(std::floor(rows * (along_v[j] - fit.v_min) / extent_v)), fit.rows - 1);
    ++fit.grid[row * fit.columns + column];
  }
  fit.tolerance = tolerance;
  if (!check_surface_proof(fit)) return std::nullopt;
  return fit;
}

}  // namespace

// Refines a rough plane in up to six passes of choosing points and refitting. The points must come
// from prepare_measuring_points, since their order becomes the order of the proof's ids.
std::optional<SurfaceProof> fit_surface(const std::vector<CloudPoint>& points, const SurfacePlane& hypothesis,
                                        double tolerance,
                                        const std::optional<std::array<std::uint64_t, 3>>& seed) {
  SurfacePlane plane = hypothesis;
  std::vector<std::size_t> previous;  // the inliers of the last refit
  for (int pass = 0; pass < 6; ++pass) {
    // A slightly wider first catch lets a rough hypothesis reach the whole surface.
    const double reach = pass == 0 ? 1.15 * tolerance : tolerance;
    std::vector<std::size_t> near;
    for (std::size_t i = 0; i < points.size(); ++i)
      if (point_plane_distance(plane, xyz(points[i])) <= reach) near.push_back(i);
    if (near.size() < kMinSupport) return std::nullopt;
    // The first pass picks the patch to follow. The next two refit on all points near the plane,
    // detached ones included, so that it can settle; from the fourth pass on only one patch counts
    // again.
    if (pass == 0 || pass >= 3) {
      auto part = connected_part(points, plane, near, tolerance, seed);
      if (!part) return std::nullopt;
      near = std::move(*part);
    }
    // The same points would give the same plane again. Whether the loop stops here or runs out,
    // previous holds the points the current plane was fitted to.
    if (pass >= 3 && near == previous) break;
    auto refit = principal_plane(points, near);
    if (!refit) return std::nullopt;
    plane = *refit;
    previous = std::move(near);
  }
  return surface_proof(points, plane, previous, tolerance, seed);
}

// Tests whether a proof is consistent in itself, without the scan points. Comparisons on measured
// values are negated so that NaN fails them.
Result<void> check_surface_proof(const SurfaceProof& f) {
  auto bad = [] { return fail("Der Flächennachweis ist unvollständig oder widersprüchlich."); };
  for (const Point3* v : {&f.origin, &f.normal, &f.axis_u, &f.axis_v})
    if (!within_limit(*v)) return bad();
  for (const Point3* v : {&f.normal, &f.axis_u, &f.axis_v})
    if (!(std::fabs(norm(*v) - 1) <= 1e-8)) return bad();
  // The axes and the normal must form a right-handed frame; swapping u and v fails here.
  if (!(norm(sub(cross(f.axis_u, f.axis_v), f.normal)) <= 1e-8)) return bad();
  const double du = f.u_max - f.u_min, dv = f.v_max - f.v_min;
  // Two points within 1e8 on each axis are at most about 3.46e8 apart, so the upper bound refuses
  // no extent that the coordinate limit allows.
  if (!(du >= 0.02 && du <= 3.5e8 && dv >= 0.02 && dv <= 3.5e8)) return bad();
  for (const Point3& corner : surface_corner_points(f))
    if (!within_limit(corner)) return bad();
  if (!(f.tolerance >= 0.0001 && f.tolerance <= 0.25)) return bad();
  for (double d : {f.rms, f.p95, f.max_distance})
    if (!(d >= 0 && d <= f.tolerance + 1e-7)) return bad();
  if (!(std::max(f.rms, f.p95) <= f.max_distance + 1e-9)) return bad();
  if (f.ids.size() < 24 || f.ids.size() > kMaxSurfacePoints || f.ids[0] == 0) return bad();
  // Strictly ascending ids rule out duplicates, extend the non-zero test of the first id to the
  // rest and make the bisection for the seed below valid.
  for (std::size_t i = 1; i < f.ids.size(); ++i)
    if (f.ids[i] <= f.ids[i - 1]) return bad();
  // Both sides are bounded before they are multiplied, so the product cannot overflow.
  if (f.columns < 2 || f.columns > 96 || f.rows < 2 || f.rows > 96 || f.grid.size() != f.columns * f.rows)
    return bad();
  std::uint64_t sum = 0;
  for (std::uint32_t c : f.grid) sum += c;
  // Each supporting point is counted in exactly one cell.
  if (sum != f.ids.size()) return bad();
  if (f.seed) {
    const auto& r = *f.seed;
    if (r[0] == r[1] || r[0] == r[2] || r[1] == r[2]) return bad();
    for (std::uint64_t record : r)
      if (!std::binary_search(f.ids.begin(), f.ids.end(), record)) return bad();
  }
  return {};
}

Result<std::vector<SurfaceProof>> find_measuring_surfaces(const std::vector<CloudPoint>& points,
                                                          double tolerance, std::size_t max_surfaces,
                                                          const grundlage::CancelFlag& flag) {
  if (max_surfaces == 0 || max_surfaces > 24) return fail(kInputText);
  if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
  auto prepared = prepare_measuring_points(points, tolerance);
  if (!prepared) return std::unexpected(prepared.error());
  std::vector<CloudPoint> remaining = std::move(*prepared);
  std::vector<SurfaceProof> found;
  // Each round takes at least 24 points away, so the loop ends even without the surface limit.
  while (remaining.size() >= 24 && found.size() < max_surfaces) {
    if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
    const std::size_t n = remaining.size();
    std::vector<std::size_t> index(n);
    for (std::size_t i = 0; i < n; ++i) index[i] = i;
    Xorshift random;
    const std::size_t m = std::min<std::size_t>(n, 3000);
    // A partial shuffle: the first m entries become a random sample without repeats. Hypotheses
    // are scored on these at most 3000 points, which bounds the cost of a draw, while the three
    // points themselves come from all that remain.
    for (std::size_t j = 0; j < m; ++j) std::swap(index[j], index[j + random.next() % (n - j)]);

    std::vector<PlaneCandidate> candidates;
    std::uint64_t limit = 1050;
    for (std::uint64_t k = 0; k < limit && k < 1050; ++k) {
      if (k % 32 == 0)
        if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
      // Separate variables fix the order of the draws, since C++ leaves the evaluation order of
      // function arguments open. A point drawn twice is refused by plane_from_three_points.
      const std::uint64_t r1 = random.next(), r2 = random.next(), r3 = random.next();
      auto plane =
          plane_from_three_points(xyz(remaining[r1 % n]), xyz(remaining[r2 % n]), xyz(remaining[r3 % n]));
      if (!plane) continue;
      PlaneCandidate c{0, 0, plane->origin, plane->normal};
      for (std::size_t s = 0; s < m; ++s) {
        const double d = point_plane_distance(*plane, xyz(remaining[index[s]]));
        if (d <= tolerance) {
          ++c.inliers;
          c.distance_sum += d;
        }
      }
      if (c.inliers < 12) continue;
      // The list is sorted best first, so its last entry is the one to beat. Equal counts go on,
      // because the distance sum may still decide.
      if (candidates.size() == 8 && c.inliers < candidates.back().inliers) continue;
      // Normals within about 1.4 degrees and an offset below two tolerances count as the same
      // plane. Only the better one stays, so that one large surface does not fill all eight
      // places.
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
        // With inlier share w, three random points all lie on the surface with chance w³. The
        // limit drops to the number of draws after which missing such a triple has a chance of
        // about 1 in 10000: w = 0.3 needs 337, w = 0.5 only 69, which is raised to 170. At w = 1
        // the logarithm is minus infinity, needed is 0 and 170 applies.
        const double needed = std::ceil(-9.210340371976182 / std::log(1 - w * w * w));
        const std::uint64_t iterations =
            !(needed > 0) ? 0
            : needed >= static_cast<double>(std::numeric_limits<std::uint64_t>::max())
                ? std::numeric_limits<std::uint64_t>::max()
                : static_cast<std::uint64_t>(needed);
        limit = std::min<std::uint64_t>({std::max<std::uint64_t>(iterations, 170), limit, 1050});
      }
    }

    std::optional<SurfaceProof> best;
    // A surface must hold a twentieth of the remaining points, but no fewer than 24: 500 of 10000.
    const std::size_t least = std::max<std::size_t>(n / 20, 24);
    for (const PlaneCandidate& c : candidates) {
      auto fit = fit_surface(remaining, SurfacePlane{c.origin, c.normal}, tolerance, std::nullopt);
      if (fit && fit->ids.size() >= least && surface_coverage_ratio(*fit) > 0.1 &&
          fit->rms <= 0.6 * tolerance && (!best || fit->ids.size() > best->ids.size()))
        best = std::move(fit);
      // Candidates come in order of sample score, so once a surface holds a sixth of the remaining
      // points the others are not refined.
      if (best && best->ids.size() >= n / 6) break;
    }
    // Ends the search but keeps the surfaces of earlier rounds.
    if (!best) break;
    // Filtering in place order keeps the rest sorted by record, as the next round's fits need.
    std::vector<CloudPoint> rest;
    rest.reserve(n - best->ids.size());
    for (const CloudPoint& p : remaining)
      if (!std::binary_search(best->ids.begin(), best->ids.end(), p.record)) rest.push_back(p);
    remaining = std::move(rest);
    found.push_back(std::move(*best));
  }
  // Finding nothing is an error, so a successful result holds at least one surface.
  if (found.empty()) return fail(kUnclearText);
  return found;
}

}  // namespace duzurazoruz::flaechen
