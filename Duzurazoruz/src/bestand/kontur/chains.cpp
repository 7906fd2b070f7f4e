/*
 * Joins walls whose axes meet near their ends and strings them into chains. Pairs of walls yield
 * junction candidates, which are sorted by cost; two ends are joined only if each is the other's
 * cheapest choice. The joins are then walked from wall to wall, first the open runs and then the
 * rings, on copies whose ends are moved to the junctions. Open runs need two walls, while rings
 * must form a simple contour of at least 0.3 square metres and are turned to negative area.
 */
#include "Duzurazoruz/src/bestand/kontur/chains.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <optional>
#include <set>

#include "Duzurazoruz/src/bestand/kontur/spans.hpp"

namespace duzurazoruz::bestand {
namespace {

// Wall ends share one numbering: wall w has end 2w at a and 2w + 1 at b. So end / 2 gives the wall
// and end ^ 1 its other end; wall 3 has ends 6 and 7.
struct JunctionCandidate {
  double cost;
  std::size_t end_a, end_b;
  Vec2 point;
};

// The claim is the end's cheapest candidate and is never changed once set. Partner and point mean
// something only when joined is true.
struct EndState {
  std::optional<std::size_t> claim;
  bool joined = false;
  std::size_t partner = 0;
  Vec2 point{};
};

double cross2(const Vec2& a, const Vec2& b) {
  return a[0] * b[1] - a[1] * b[0];
}
Vec2 sub2(const Vec2& a, const Vec2& b) {
  return {a[0] - b[0], a[1] - b[1]};
}
double length2(const Vec2& a) {
  return std::hypot(a[0], a[1]);
}

const Vec2& end_point(const std::vector<Wall>& walls, std::size_t end) {
  return end % 2 ? walls[end / 2].b : walls[end / 2].a;
}

// How far a junction may lie from a wall end. The cap of 0.32 of the length keeps the reaches of
// both ends apart, so one junction cannot match both. An upright wall with 0.03 m spacing reaches
// 0.09 m, but only 0.08 m if it is 0.25 m long.
double reach(const Wall& w) {
  const double lean = w.height * std::fabs(wall_lean_per_metre(w));
  const double tolerance = std::clamp(lean + 3 * w.spacing, 0.06, 0.38);
  return std::min(0.32 * length2(sub2(w.b, w.a)), tolerance);
}

// The witnesses swap with the ends so that ends[0] still belongs to a. Gaps are left as they are;
// derive_room_contours fills them only after chaining.
void reverse_wall(Wall& w) {
  std::swap(w.a, w.b);
  std::swap(w.ends[0], w.ends[1]);
}

// Touching counts as crossing. The box test comes first because edges on one line give zero for
// both products even when they lie far apart.
bool segments_cross(const Vec2& p1, const Vec2& p2, const Vec2& q1, const Vec2& q2) {
  const bool x = std::max(p1[0], p2[0]) + 1e-8 >= std::min(q1[0], q2[0]) &&
                 std::max(q1[0], q2[0]) + 1e-8 >= std::min(p1[0], p2[0]);
  const bool y = std::max(p1[1], p2[1]) + 1e-8 >= std::min(q1[1], q2[1]) &&
                 std::max(q1[1], q2[1]) + 1e-8 >= std::min(p1[1], p2[1]);
  if (!x || !y) return false;
  const Vec2 p = sub2(p2, p1), q = sub2(q2, q1);
  const double across_p = cross2(sub2(q1, p1), p) * cross2(sub2(q2, p1), p);
  const double across_q = cross2(sub2(p1, q1), q) * cross2(sub2(p2, q1), q);
  return across_p <= 1e-12 && across_q <= 1e-12;
}

}  // namespace

bool is_simple_contour(const std::vector<Vec2>& pts) {
  const std::size_t n = pts.size();
  if (n < 3) return false;
  // Checked up front because a NaN length would pass the comparison with 0.035.
  for (const Vec2& p : pts)
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 &p1 = pts[i], &p2 = pts[(i + 1) % n];
    if (length2(sub2(p2, p1)) < 0.035) return false;
    // Starts at i + 2 because neighbouring edges share a point and would count as crossing.
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // the first and last edge share point 0
      if (segments_cross(p1, p2, pts[j], pts[(j + 1) % n])) return false;
    }
  }
  return true;
}

std::vector<WallChain> build_wall_chains(const std::vector<Wall>& walls) {
  std::vector<JunctionCandidate> candidates;
  for (std::size_t w = 0; w < walls.size(); ++w)
    for (std::size_t v = w + 1; v < walls.size(); ++v) {
      const Wall &ww = walls[w], &wv = walls[v];
      // The walls must overlap by at least 0.25 m in height: ranges 0 to 2.5 and 2.4 to 5 share
      // only 0.1 m and are skipped.
      if (std::max(ww.low, wv.low) > std::min(ww.high, wv.high) - 0.25) continue;
      const Vec2 dw = span_direction(ww), dv = span_direction(wv);
      const double c = cross2(dw, dv);
      // Nearly parallel axes meet far away or nowhere, and c is the divisor below.
      if (std::fabs(c) <= 0.05) continue;
      const double t = ((wv.a[0] - ww.a[0]) * dv[1] - (wv.a[1] - ww.a[1]) * dv[0]) / c;
      const Vec2 p{ww.a[0] + t * dw[0], ww.a[1] + t * dw[1]};
      const double reach_w = reach(ww), reach_v = reach(wv);
      for (std::size_t s = 2 * w; s <= 2 * w + 1; ++s) {
        const double ds = length2(sub2(p, end_point(walls, s)));
        if (!(ds <= reach_w)) continue;
        for (std::size_t e = 2 * v; e <= 2 * v + 1; ++e) {
          const double de = length2(sub2(p, end_point(walls, e)));
          if (de <= reach_v) candidates.push_back({ds + de, s, e, p});
        }
      }
    }
  std::stable_sort(
      candidates.begin(), candidates.end(), [](const JunctionCandidate& a, const JunctionCandidate& b) {
        return std::strong_order(a.cost, b.cost) < 0;
      });
  std::vector<EndState> ends(2 * walls.size());
  // Suppose ends 1 and 2 meet at cost 0.05, 2 and 4 at 0.08, 4 and 6 at 0.10. Ends 1 and 2 join; 4
  // claims 2 in vain and stays claimed, so it does not fall back to 6.
  for (const JunctionCandidate& c : candidates) {
    if (!ends[c.end_a].claim) ends[c.end_a].claim = c.end_b;
    if (!ends[c.end_b].claim) ends[c.end_b].claim = c.end_a;
    if (ends[c.end_a].claim == c.end_b && ends[c.end_b].claim == c.end_a && !ends[c.end_a].joined) {
      ends[c.end_a] = {ends[c.end_a].claim, true, c.end_b, c.point};
      ends[c.end_b] = {ends[c.end_b].claim, true, c.end_a, c.point};
    }
  }

  std::vector<WallChain> chains;
  std::set<std::size_t> visited;
  // Enters each wall at current and leaves by the other end; a wall entered at b is reversed so
  // that it runs along the chain.
  auto walk = [&](std::size_t start) {
    WallChain chain;
    std::size_t current = start;
    for (;;) {
      const std::size_t wall = current / 2, other = current ^ 1;
      visited.insert(wall);
      Wall copy = walls[wall];
      if (current % 2) reverse_wall(copy);
      if (ends[current].joined) copy.a = ends[current].point;
      if (ends[other].joined) copy.b = ends[other].point;
      chain.walls.push_back(std::move(copy));
      if (!ends[other].joined) break;
      if (ends[other].partner == start) {
        chain.closed = true;
        break;
      }
      current = ends[other].partner;
      if (visited.count(current / 2)) break;  // a partner already walked: never loop
    }
    return chain;
  };
  std::vector<WallChain> found;
  // Open runs go first, from their free ends. Starting at a joined end in the middle would walk
  // only one side of the run; after this pass only rings remain.
  for (std::size_t e = 0; e < ends.size(); ++e)
    if (!ends[e].joined && !visited.count(e / 2)) found.push_back(walk(e));
  for (std::size_t e = 0; e < ends.size(); ++e)
    if (!visited.count(e / 2)) found.push_back(walk(e));

  for (WallChain& chain : found) {
    if (!chain.closed) {
      if (chain.walls.size() >= 2) chains.push_back(std::move(chain));
      continue;
    }
    std::vector<Vec2> polygon;
    for (const Wall& w : chain.walls) polygon.push_back(w.a);
    if (chain.walls.size() < 3 || !is_simple_contour(polygon)) continue;
    double area = 0;
    // A fan of triangles from point 0, using differences so that large scan coordinates cost less
    // precision. The unit square taken counter-clockwise sums to 2, halved to +1, and is therefore
    // reversed.
    for (std::size_t k = 1; k + 1 < polygon.size(); ++k)
      area += cross2(sub2(polygon[k], polygon[0]), sub2(polygon[k + 1], polygon[0]));
    area *= 0.5;
    if (std::fabs(area) < 0.3) continue;
    if (area > 0) {
      // Both steps are needed: reversing only the list would leave each wall pointing against the
      // chain.
      std::reverse(chain.walls.begin(), chain.walls.end());
      for (Wall& w : chain.walls) reverse_wall(w);
    }
    chains.push_back(std::move(chain));
  }
  return chains;
}

}  // namespace duzurazoruz::bestand
