/*
 * Judges how well each point of a solution fits its surroundings in the images. A first pass files
 * every sight with a valid camera into that camera's grid, with its depth and a tolerance. The
 * second projects each point into the cameras around its views and compares its depth with the
 * sights filed nearby, so all grids must be filled before it starts.
 */
#include "Duzurazoruz/src/raumlage/sicht/sicht.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "Duzurazoruz/src/raumlage/vec.hpp"

namespace duzurazoruz::raumlage {
namespace {

// Position in pixels from the principal point, depth along the viewing axis, and tolerance as a
// fraction of depth.
struct Seen {
  double u, v, depth, tolerance;
};
using Cell = std::pair<std::int32_t, std::int32_t>;
using Grid = std::map<Cell, std::vector<Seen>>;

// Rounds down, so 30 px falls in cell 1 and −1 px in cell −1. NaN and values outside the 32-bit
// range are caught first because casting them is undefined.
std::int32_t cell_of(double pixels) {
  const double c = std::floor(pixels / 25);
  if (std::isnan(c)) return 0;
  if (c >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (c <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(c);
}

std::int32_t saturating_add(std::int32_t a, int d) {
  const std::int64_t r = static_cast<std::int64_t>(a) + d;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      r, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Comparing with the last entry is enough because evaluate_visibility adds cameras in ascending
// order.
void add_once(std::vector<std::uint64_t>& list, std::uint64_t h) {
  if (list.empty() || list.back() != h) list.push_back(h);
}

}  // namespace

std::vector<TrackVisibility> evaluate_visibility(const Solution& s) {
  std::vector<TrackVisibility> out(s.points.size());
  std::vector<Grid> grids(s.poses.size());
  for (std::size_t i = 0; i < s.points.size(); ++i) {
    const Track& t = s.points[i];
    out[i].two_views = t.views.size() == 2;
    out[i].small_base = t.angle < 1.5 || t.peak > 1.5;
    for (const Sight& v : t.views) {
      if (v.camera >= s.poses.size()) continue;  // a broken stored solution is judged on what it holds
      const Pose& P = s.poses[v.camera];
      const double fx = P.frame.focal[0], fy = P.frame.focal[1];
      const double depth = vec::dot(P.rotation[2], vec::sub(t.xyz, P.center));
      // Relative depth uncertainty, kept within 0.02 and 0.2. With an error of 0.5 px, a focal
      // length of 1000 and an angle of 2° it is 1.5 / 34.9 ≈ 0.043.
      const double tol = std::min(
          0.2,
          std::max(0.02, (v.error + 1) / std::max(0.5 * (fx + fy) * std::sin(t.angle / vec::kDegrees), 0.1)));
      const double u = v.image.ray[0] * fx, w = v.image.ray[1] * fy;
      grids[v.camera][{cell_of(u), cell_of(w)}].push_back({u, w, depth, tol});
    }
  }
  const std::size_t N = s.poses.size();
  for (std::size_t i = 0; i < s.points.size(); ++i) {
    const Track& t = s.points[i];
    if (t.views.empty() || N == 0) continue;
    const std::size_t f = std::min<std::size_t>(t.views.front().camera, N - 1);
    const std::size_t l = std::min<std::size_t>(t.views.back().camera, N - 1);
    // Two cameras are added on either side: views from 4 to 6 test 2 to 8. The guard keeps the
    // unsigned subtraction from wrapping.
    const std::size_t from = f >= 2 ? f - 2 : 0, to = std::min(l + 2, N - 1);
    for (std::size_t h = from; h <= to; ++h) {
      const Pose& P = s.poses[h];
      const Vec3 d = vec::sub(t.xyz, P.center);
      const double S = vec::dot(P.rotation[2], d);
      if (!(S > 1e-6)) continue;
      const double u = vec::dot(P.rotation[0], d) / S * P.frame.focal[0];
      const double v = vec::dot(P.rotation[1], d) / S * P.frame.focal[1];
      if (!std::isfinite(u) || !std::isfinite(v) || std::abs(u) > 1e7 || std::abs(v) > 1e7) continue;
      const bool own =
          std::any_of(t.views.begin(), t.views.end(), [h](const Sight& x) { return x.camera == h; });
      bool jump = false, front = false;
      const std::int32_t cu = cell_of(u), cv = cell_of(v);
      // Cells are as wide as the 25 px search radius, so the nine cells around the point hold
      // every sight in reach.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const auto it = grids[h].find({saturating_add(cu, dx), saturating_add(cv, dy)});
          if (it == grids[h].end()) continue;
          for (const Seen& p : it->second) {
            const double d2 = (u - p.u) * (u - p.u) + (v - p.v) * (v - p.v);
            if (!(d2 <= 625)) continue;
            // Positive when the neighbour is nearer than this point: S = 10 against 8 gives 0.2.
            // The point's own sight gives 0, and a NaN depth sets neither flag.
            const double rel = (S - p.depth) / (std::isnan(p.depth) ? S : std::max(S, p.depth));
            const double tt = 2 * p.tolerance;
            if (std::abs(rel) > std::max(tt, 0.09)) jump = true;
            if (rel > std::max(tt, 0.08) && d2 < 25) front = true;
          }
        }
      // A nearer neighbour contradicts a camera that did see the point, but explains why another
      // camera did not.
      if (own) {
        if (jump) add_once(out[i].depth_jumps, h);
        if (front) add_once(out[i].conflicts, h);
      } else if (front) {
        add_once(out[i].hidden_in, h);
      }
    }
  }
  return out;
}

}  // namespace duzurazoruz::raumlage
