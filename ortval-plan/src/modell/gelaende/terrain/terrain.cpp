/*
 * Turns a terrain of 3 to 128 height points into triangles that fill the plot, and answers
 * questions on height, surface area, containment and shading. terrain_triangles checks the input,
 * enters plot limits and break lines into a Builder as fixed edges, fills up with the shortest
 * point pairs that cross nothing, and reads the triangles from the finished edge net. Their summed
 * area must match the plot, otherwise there is no result. The query functions take the triangles
 * as indices into the same Terrain, and nothing is kept between calls.
 */
#include "ortval-plan/src/modell/gelaende/terrain/terrain.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "ortval-plan/src/daten/gelaende/code.hpp"
#include "ortval-plan/src/daten/gelaende/site.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"

namespace ortval::gelaende {
namespace {
using grundlage::fail;
using Edge = std::pair<std::size_t, std::size_t>;

// Positive when v lies counterclockwise of u; its size is twice the area of the triangle they
// span.
double cross(Pt u, Pt v) {
  return u.x * v.y - u.y * v.x;
}
Pt minus(Pt a, Pt b) {
  return {a.x - b.x, a.y - b.y};
}
// A value that is not a number fails both comparisons and is refused.
bool finite_small(double v) {
  return v >= -100000 && v <= 100000;
}

// p on the closed segment a-b within 1e-8 (line distance measured as the cross product, box widened).
bool on_segment(Pt p, Pt a, Pt b) {
  // The cross product is the distance from the line times the segment's length, so on a 10 m
  // segment the tolerance allows 1e-9 m sideways.
  constexpr double kTol = 1e-8;
  return std::fabs(cross(minus(b, a), minus(p, a))) <= kTol && p.x >= std::min(a.x, b.x) - kTol &&
         p.x <= std::max(a.x, b.x) + kTol && p.y >= std::min(a.y, b.y) - kTol &&
         p.y <= std::max(a.y, b.y) + kTol;
}

// Both ends of each segment strictly on opposite sides of the other's line, no tolerance.
bool cross_properly(Pt a, Pt b, Pt c, Pt e) {
  // A mere touch makes one product zero and is no crossing. Callers that care about touching
  // points test them with on_segment.
  return cross(minus(b, a), minus(e, a)) * cross(minus(b, a), minus(c, a)) < 0 &&
         cross(minus(e, c), minus(b, c)) * cross(minus(e, c), minus(a, c)) < 0;
}

// Gives an edge one form in the set, whichever end is named first.
Edge ordered(std::size_t a, std::size_t b) {
  return a < b ? Edge{a, b} : Edge{b, a};
}

// The edges are also filed in a coarse grid by the cells their line passes through (widened by a margin far
// above rounding), so that a candidate meets only the edges near its own path: two segments that cross
// share the cell of their crossing point.
class Builder {
 public:
  // Needs at least one point, and the terrain must outlive the Builder, which holds only a
  // reference. SIZE_MAX in blocker_ means that no edge has blocked a line from that point yet.
  explicit Builder(const Terrain& t) : t_(t), blocker_(t.points.size(), SIZE_MAX) {
    double lo_x = t.points[0].p.x, hi_x = lo_x, lo_y = t.points[0].p.y, hi_y = lo_y;
    for (const Node& n : t.points) {
      lo_x = std::min(lo_x, n.p.x), hi_x = std::max(hi_x, n.p.x);
      lo_y = std::min(lo_y, n.p.y), hi_y = std::max(hi_y, n.p.y);
    }
    origin_ = {lo_x, lo_y};
    // The lower bound avoids a division by zero when all points share one x or y. An extent of 32
    // m gives cells 2 m wide.
    cell_x_ = std::max(hi_x - lo_x, 1e-3) / kCells;
    cell_y_ = std::max(hi_y - lo_y, 1e-3) / kCells;
    margin_ = 1e-6 * std::max({hi_x - lo_x, hi_y - lo_y, 1.0});
    cells_.resize(kCells * kCells);
  }

  Pt at(std::size_t i) const { return t_.points[i].p; }

  // An edge already in the set that p-q crosses; edges sharing an end with p-q are not tested. The edge that
  // last blocked a line from either end is tried first, as neighbouring candidates tend to hit the same one.
  bool crosses_set(std::size_t p, std::size_t q) {
    const Pt a = at(p), b = at(q);
    auto hits = [&](std::size_t k) {
      const Segment& e = segments_[k];
      if (e.i == p || e.i == q || e.j == p || e.j == q) return false;
      return cross_properly(a, b, at(e.i), at(e.j));
    };
    for (std::size_t end : {p, q})
      if (blocker_[end] < segments_.size() && hits(blocker_[end])) return true;
    // A new stamp per call makes all older marks in seen_ invalid without clearing them. An edge
    // filed in several cells is thus tested once.
    ++stamp_;
    bool found = false;
    cover(a, b, [&](std::size_t cell) {
      for (std::size_t k : cells_[cell]) {
        if (seen_[k] == stamp_) continue;
        seen_[k] = stamp_;
        if (hits(k)) {
          blocker_[p] = blocker_[q] = k;
          found = true;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  void add(std::size_t a, std::size_t b) {
    // A break line along a plot limit brings the same edge again; it is filed only once.
    if (!edges.insert(ordered(a, b)).second) return;
    const std::size_t k = segments_.size();
    segments_.push_back({a, b});
    // seen_ must grow with segments_, as both are read with the same index. Stamps start at 1, so
    // 0 means not yet seen.
    seen_.push_back(0);
    cover(at(a), at(b), [&](std::size_t cell) {
      cells_[cell].push_back(k);
      return false;
    });
  }

  // The points on segment a-b (its ends included), by distance from a.
  std::vector<std::size_t> points_on(std::size_t a, std::size_t b) const {
    std::vector<std::pair<double, std::size_t>> on;
    for (std::size_t i = 0; i < t_.points.size(); ++i)
      if (on_segment(at(i), at(a), at(b)))
        on.emplace_back(std::hypot(at(i).x - at(a).x, at(i).y - at(a).y), i);
    // Sorted along the line, so neighbours in the list form its pieces: points at 0, 4 and 10 m
    // give the pieces 0-4 and 4-10.
    std::stable_sort(on.begin(), on.end(), [](const auto& l, const auto& r) {
      return std::strong_order(l.first, r.first) < 0;
    });
    std::vector<std::size_t> out;
    for (const auto& [d, i] : on) out.push_back(i);
    return out;
  }

  // The same edges as segments_, with the smaller index first. Add edges through add() only, or
  // the grid will miss them.
  std::set<Edge> edges;

 private:
  static constexpr std::size_t kCells = 16;
  struct Segment {
    std::size_t i, j;
  };

  // Positions outside the extent, as the margin produces them, go to the outermost cell. The clamp
  // comes before the conversion, since a negative double has no valid unsigned value.
  std::size_t column(double x) const {
    return std::size_t(std::clamp(std::floor((x - origin_.x) / cell_x_), 0.0, double(kCells - 1)));
  }
  std::size_t row(double y) const {
    return std::size_t(std::clamp(std::floor((y - origin_.y) / cell_y_), 0.0, double(kCells - 1)));
  }

  // Calls `visit` with every cell the segment a-b passes through (and its margin), column by column, until
  // it returns true.
  template <class Visit>
  void cover(Pt a, Pt b, Visit visit) const {
    // Swaps the local copies so that the columns run from left to right.
    if (a.x > b.x) std::swap(a, b);
    const std::size_t c0 = column(a.x - margin_), c1 = column(b.x + margin_);
    for (std::size_t c = c0; c <= c1; ++c) {
      double y0 = a.y, y1 = b.y;
      // A steep segment takes its whole height in every column: its rounding there could pass the margin.
      if (std::fabs(b.y - a.y) <= 1e3 * (b.x - a.x)) {
        // The part of the segment within this column, widened by the margin. From (0,0) to (10,5),
        // the column from x = 4 to 5 covers y from 2 to 2.5.
        const double x0 = std::max(a.x, origin_.x + double(c) * cell_x_ - margin_);
        const double x1 = std::min(b.x, origin_.x + double(c + 1) * cell_x_ + margin_);
        // The divisor is not zero here: an upright segment fails the slope test, and points less
        // than 1e-5 apart were refused before the Builder was made.
        const double slope = (b.y - a.y) / (b.x - a.x);
        y0 = a.y + (x0 - a.x) * slope;
        y1 = a.y + (x1 - a.x) * slope;
      }
      const std::size_t r0 = row(std::min(y0, y1) - margin_), r1 = row(std::max(y0, y1) + margin_);
      for (std::size_t r = r0; r <= r1; ++r)
        if (visit(c * kCells + r)) return;
    }
  }

  const Terrain& t_;
  std::vector<Segment> segments_;
  std::vector<std::size_t> blocker_;  // per point: the segment that last blocked a line from it
  // Cell c * kCells + r lists the segments that pass through column c, row r.
  std::vector<std::vector<std::size_t>> cells_;
  std::vector<std::uint64_t> seen_;
  std::uint64_t stamp_ = 0;
  Pt origin_;
  double cell_x_{}, cell_y_{}, margin_{};
};

}  // namespace

// at() throws on a bad index, so terrain_triangles tests the limits before it calls this.
std::vector<Pt> boundary_points(const Terrain& t) {
  std::vector<Pt> out;
  out.reserve(t.limits.size());
  for (auto k : t.limits) out.push_back(t.points.at(k).p);
  return out;
}

std::array<Corner, 3> triangle_corners(const Terrain& t, const Triangle& tri) {
  std::array<Corner, 3> out{};
  for (std::size_t k = 0; k < 3; ++k) {
    const Node& n = t.points.at(tri[k]);
    out[k] = {n.p.x, n.p.y, n.z};
  }
  return out;
}

// Finds the height by weighting the three corner heights. For corners (0,0), (4,0), (0,4) with
// heights 1, 5, 9, the point (1,1) has the weights 0.5, 0.25, 0.25 and the height 4. A point
// outside all triangles gives nothing.
std::optional<double> terrain_height_at(const Terrain& t, const std::vector<Triangle>& triangles, double x,
                                        double y) {
  for (const Triangle& tri : triangles) {
    const auto [a, b, c] = triangle_corners(t, tri);
    const double d = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
    if (d == 0) continue;
    const double wa = ((c[0] - b[0]) * (y - b[1]) - (c[1] - b[1]) * (x - b[0])) / d;
    const double wb = ((a[0] - c[0]) * (y - c[1]) - (a[1] - c[1]) * (x - c[0])) / d;
    const double wc = 1 - wa - wb;
    // The tolerance admits points on an edge despite rounding. On a shared edge the first triangle
    // in the list answers.
    if (wa >= -1e-8 && wb >= -1e-8 && wc >= -1e-8) return wa * a[2] + wb * b[2] + wc * c[2];
  }
  return std::nullopt;
}

// Measures the sloped area, not its plan view: 50 m² in plan at 45 degrees count as about 70.7 m².
double terrain_surface_area(const Terrain& t, const std::vector<Triangle>& triangles) {
  double sum = 0;
  for (const Triangle& tri : triangles) {
    const auto [a, b, c] = triangle_corners(t, tri);
    const Corner u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const Corner v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    sum += 0.5 * std::sqrt(std::pow(u[1] * v[2] - u[2] * v[1], 2) + std::pow(u[2] * v[0] - u[0] * v[2], 2) +
                           std::pow(u[0] * v[1] - u[1] * v[0], 2));
  }
  return sum;
}

// Counts how often a ray to the right meets the outline; an odd number means inside. A point on
// the outline counts as inside.
bool point_in_polygon(double x, double y, const std::vector<Pt>& polygon) {
  bool inside = false;
  const Pt p{x, y};
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Pt a = polygon[i];
    const Pt b = polygon[(i + 1) % polygon.size()];
    if (on_segment(p, a, b)) return true;
    // Only one end of an edge may lie above y, so a corner at the ray's height is not counted
    // twice. Level edges drop out, which also rules out a division by zero.
    if ((y < a.y) != (y < b.y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

// Testing corners and crossings alone is not enough: an edge across the mouth of a U-shaped
// outline can touch both tips without crossing anything. Each inner edge is therefore split at the
// outer corners on it, and the middle of each piece must lie inside.
bool polygon_inside_polygon(const std::vector<Pt>& inner, const std::vector<Pt>& outer) {
  for (std::size_t i = 0; i < inner.size(); ++i) {
    const Pt a = inner[i];
    const Pt b = inner[(i + 1) % inner.size()];
    if (!point_in_polygon(a.x, a.y, outer)) return false;
    std::vector<Pt> cuts{a, b};
    for (std::size_t k = 0; k < outer.size(); ++k) {
      const Pt c = outer[k];
      const Pt e = outer[(k + 1) % outer.size()];
      if (cross_properly(a, b, c, e)) return false;
      if (on_segment(c, a, b)) cuts.push_back(c);
    }
    std::stable_sort(cuts.begin(), cuts.end(), [&](Pt l, Pt r) {
      return std::hypot(l.x - a.x, l.y - a.y) < std::hypot(r.x - a.x, r.y - a.y);
    });
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k)
      if (!point_in_polygon((cuts[k].x + cuts[k + 1].x) / 2, (cuts[k].y + cuts[k + 1].y) / 2, outer))
        return false;
  }
  return true;
}

grundlage::Result<std::vector<Triangle>> terrain_triangles(const Terrain& t) {
  const std::size_t n = t.points.size();
  if (n < 3 || n > 128 || t.breaks.size() > 384 || t.limits.size() > 128 ||
      !grundlage::text::is_plain_text(t.source, 256))
    return fail("Für das Gelände sind 3 bis 128 Punkte und bis zu 384 Bruchlinien möglich.");
  std::set<std::string_view> codes;
  for (std::size_t i = 0; i < n; ++i) {
    const Node& p = t.points[i];
    bool ok = is_point_code(p.code) && codes.insert(p.code).second;
    // Points closer than 1e-5 to an earlier one are refused; the angles and edges below need
    // distinct positions.
    for (std::size_t j = 0; ok && j < i; ++j)
      ok = std::hypot(p.p.x - t.points[j].p.x, p.p.y - t.points[j].p.y) >= 1e-5;
    ok = ok && finite_small(p.p.x) && finite_small(p.p.y) && finite_small(p.z);
    if (!ok) return fail("Punkt " + std::to_string(i + 1) + " ist ungültig oder mehrfach belegt.");
  }
  for (auto k : t.limits)
    if (k >= n) return fail("Ungültige Grundstücksgrenze.");
  const std::vector<Pt> plot = boundary_points(t);
  if (auto ok = platte::check_polygon(plot); !ok) return fail("Grundstück · " + ok.error().text);

  Builder g(t);
  std::vector<std::array<std::size_t, 2>> constraints;
  for (std::size_t k = 0; k < t.limits.size(); ++k)
    constraints.push_back({t.limits[k], t.limits[(k + 1) % t.limits.size()]});
  for (const auto& b : t.breaks) constraints.push_back({b[0], b[1]});
  for (const auto& [a, b] : constraints) {
    // The indices must be tested before points_on, which reads the points without a bounds check.
    if (a == b || a >= n || b >= n) return fail("Ungültige Linienenden im Gelände.");
    // A line that runs through further points is entered as its pieces, so those points become
    // ends of edges.
    const auto on = g.points_on(a, b);
    for (std::size_t k = 0; k + 1 < on.size(); ++k) {
      if (g.crosses_set(on[k], on[k + 1]))
        return fail("Bruchlinie " + t.points[a].code + "–" + t.points[b].code +
                    " kreuzt eine Kante ohne gemeinsamen Höhenpunkt.");
      g.add(on[k], on[k + 1]);
    }
  }

  struct Candidate {
    double length;
    std::size_t i, j;
  };
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (!g.edges.contains({i, j}))
        candidates.push_back({std::hypot(g.at(j).x - g.at(i).x, g.at(j).y - g.at(i).y), i, j});
  // Lengths are finite and not negative; equal lengths keep the order of i, then j.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& l, const Candidate& r) {
    return std::tie(l.length, l.i, l.j) < std::tie(r.length, r.i, r.j);
  });
  // Greedy: a short edge, once in, is never removed and blocks longer ones that cross it. The
  // fixed edges are already in the set, so no candidate can cut through a break line or plot
  // limit.
  for (const Candidate& c : candidates) {
    if (g.crosses_set(c.i, c.j)) continue;
    bool blocked = false;
    // crosses_set does not report a line that only touches a point, so that case is tested here.
    // The shorter pieces on either side of the point are candidates of their own.
    for (std::size_t k = 0; k < n && !blocked; ++k)
      blocked = k != c.i && k != c.j && on_segment(g.at(k), g.at(c.i), g.at(c.j));
    if (!blocked) g.add(c.i, c.j);
  }

  std::vector<std::vector<std::size_t>> around(n);
  for (const Edge& e : g.edges) {
    around[e.first].push_back(e.second);
    around[e.second].push_back(e.first);
  }
  // Sorts the neighbours counterclockwise around each point, which prev() depends on.
  for (std::size_t p = 0; p < n; ++p)
    std::stable_sort(around[p].begin(), around[p].end(), [&](std::size_t l, std::size_t r) {
      return std::strong_order(std::atan2(g.at(l).y - g.at(p).y, g.at(l).x - g.at(p).x),
                               std::atan2(g.at(r).y - g.at(p).y, g.at(r).x - g.at(p).x)) < 0;
    });
  // The neighbour of p that comes next clockwise after q, wrapping at the start of the list.
  // Coming from a to b, prev(b, a) is thus the next corner of the area to the left of that edge.
  auto prev = [&](std::size_t p, std::size_t q) {
    const auto& list = around[p];
    const auto k = std::size_t(std::find(list.begin(), list.end(), q) - list.begin());
    return list[(k + list.size() - 1) % list.size()];
  };

  std::vector<Triangle> out;
  double covered = 0;
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b : around[a]) {
      // Each triangle is reported only from its smallest index: corners 2, 5 and 7 are found at a
      // = 2 and skipped at 5 and 7.
      if (b <= a) continue;
      const std::size_t c = prev(b, a);
      if (c <= a) continue;
      const double twice = cross(minus(g.at(b), g.at(a)), minus(g.at(c), g.at(a)));
      // All three corners must lead on to each other, otherwise the area has more than three
      // sides. The positive area makes the triangles counterclockwise and drops degenerate ones.
      if (!(twice > 1e-8) || prev(c, b) != a || prev(a, c) != b) continue;
      // The edges span the hull of all points, so triangles outside the plot appear as well. Plot
      // limits are edges themselves, so the centre decides for the whole triangle.
      if (!point_in_polygon(
              (g.at(a).x + g.at(b).x + g.at(c).x) / 3, (g.at(a).y + g.at(b).y + g.at(c).y) / 3, plot))
        continue;
      out.push_back({a, b, c});
      covered += twice / 2;
    }
  }
  // Absolute, because the limits may be listed in either direction. The sums may differ by 1e-7 of
  // the plot area, 8e-5 m² for 800 m², and plots under 1 m² are treated as 1 m².
  const double plot_area = std::fabs(platte::polygon_signed_area(plot));
  if (out.empty() || !(std::fabs(covered - plot_area) <= std::max(plot_area, 1.0) * 1e-7))
    return fail("Das Grundstück konnte nicht lückenlos trianguliert werden.");
  return out;
}

std::vector<ShadedTriangle> shade_terrain_triangles(const Terrain& t,
                                                    const std::vector<Triangle>& triangles) {
  std::vector<ShadedTriangle> out;
  out.reserve(triangles.size());
  for (const Triangle& tri : triangles) {
    ShadedTriangle s{triangle_corners(t, tri), {}};
    const double mean = (s.corners[0][2] + s.corners[1][2] + s.corners[2][2]) / 3;
    // Brighter with height: a mean of 0.5 m adds 4 and gives (190, 211, 186). The clamp ends the
    // scale at -1.5 m and 1.875 m and keeps each channel within a byte.
    const int e = int(std::trunc(std::clamp(mean * 8, -12.0, 15.0)));
    s.rgb = {std::uint8_t(186 + e), std::uint8_t(207 + e), std::uint8_t(182 + e)};
    out.push_back(s);
  }
  return out;
}

}  // namespace ortval::gelaende
