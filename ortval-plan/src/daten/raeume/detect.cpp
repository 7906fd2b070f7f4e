/*
 * Finds the rooms that wall axes enclose. Axes are split where they meet, their pieces become
 * edges of a graph with snapped nodes, and the closed walks round its faces become candidate
 * rooms. Faces holding other faces are dropped; the rest get an outline on the inner wall faces,
 * an area and a label point. Step budgets bound the work, and a run that exceeds one yields an
 * incomplete result without rooms. After a small change the same stages run on the walls nearby,
 * and their rooms are merged with the earlier ones if the surrounding faces can be proven
 * unchanged; otherwise everything is detected again.
 */
#include "ortval-plan/src/daten/raeume/rooms.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <thread>
#include <unordered_map>

#include "Grundlage/numbers/total_order.hpp"
#include "ortval-plan/src/daten/raeume/index/box_index.hpp"

namespace ortval::raeume {
namespace {

using index::IndexEntry;
using index::QueryBox;
using index::QueryEnd;

constexpr double along_tol = 1e-6;
// Compared with the cross product of two unit directions, which is the sine of the angle between
// them, not a length.
constexpr double parallel_tol = 1e-12;
constexpr double snap_tol = 1e-6;
constexpr double max_coordinate = 100000;
constexpr std::uint64_t crossing_steps = 8000000;
constexpr std::int64_t crossing_splits = 400000;
constexpr std::size_t max_edges = 100000;
constexpr double min_area = 1e-12;
// Compared with squared distances: 1e-12 stands for 1e-6 along the drawing.
constexpr double inside_tol = 1e-12;
constexpr std::uint64_t face_steps = 8000000;
constexpr std::uint64_t face_work = 32000000;
constexpr double corner_parallel_tol = 1e-10;
constexpr double shortest_side = 1e-6;
constexpr double inf = std::numeric_limits<double>::infinity();

double cross(Pt u, Pt v) {
  return u.x * v.y - u.y * v.x;
}
double dot(Pt u, Pt v) {
  return u.x * v.x + u.y * v.y;
}
Pt sub(Pt a, Pt b) {
  return {a.x - b.x, a.y - b.y};
}
Pt add_scaled(Pt a, Pt d, double s) {
  return {a.x + d.x * s, a.y + d.y * s};
}
// Bounded faces are traced counter-clockwise, so the left of a side is the room's interior:
// direction (1, 0) gives (0, 1).
Pt left_normal(Pt d) {
  return {-d.y, d.x};
}
double dist2(Pt a, Pt b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

using grundlage::numbers::total_order_key;

// Squared distance from p to the segment a-b, the parameter clamped to the segment.
double segment_dist2(Pt p, Pt a, Pt b) {
  const Pt ab = sub(b, a);
  // The lower bound keeps the division defined for a segment of no length; t is then 0 and the
  // distance is the one to a.
  const double len2 = std::max(dot(ab, ab), 1e-24);
  const double t = std::clamp(dot(sub(p, a), ab) / len2, 0.0, 1.0);
  return dist2(p, add_scaled(a, ab, t));
}

bool inside_even_odd(Pt p, const std::vector<Pt>& poly) {
  bool in = false;
  for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
    const Pt a = poly[i], b = poly[(i + 1) % n];
    // Counts the sides that a ray from p towards positive x crosses. An end exactly at p's height
    // counts as below, so a ray through a corner sees the two sides there consistently, and a
    // horizontal side fails the first test before its zero height could divide.
    if ((p.y < a.y) != (p.y < b.y) && p.x < (p.y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Squared distance to the nearest side, positive inside, negative outside.
double signed_clearance(Pt p, const std::vector<Pt>& poly) {
  if (poly.empty()) return -inf;
  double best = inf;
  for (std::size_t i = 0, n = poly.size(); i < n; ++i)
    best = std::min(best, segment_dist2(p, poly[i], poly[(i + 1) % n]));
  return inside_even_odd(p, poly) ? best : -best;
}

// Whether signed_clearance(p, poly) > tol, for a tol not negative. A point outside needs no side measured,
// and the first side within reach decides.
bool clear_inside(Pt p, const std::vector<Pt>& poly, double tol) {
  if (!inside_even_odd(p, poly)) return false;
  for (std::size_t i = 0, n = poly.size(); i < n; ++i)
    if (segment_dist2(p, poly[i], poly[(i + 1) % n]) <= tol) return false;
  return true;
}

// One wall's axis. splits holds positions along it measured from a, starting with 0 and length;
// dir is a unit vector and half is half the wall's thickness.
struct AxisSegment {
  std::vector<double> splits;
  Pt a, b, dir;
  double length{}, half{};
  std::uint32_t id{};
};

// A piece of axis between two neighbouring nodes, with a < b. Walls lying on top of each other
// share one edge, which lists all their ids and carries the largest half thickness.
struct AxisEdge {
  std::vector<std::uint32_t> walls;
  std::uint32_t a{}, b{};
  double half{};
};

// Nodes of the wall graph with a hash grid of 1e-6 cells. A cell holds the first of its nodes; the others
// follow in insertion order through `next_`, so that a lookup needs no allocation per cell.
class NodeGrid {
 public:
  std::vector<Pt> nodes;

  void reserve(std::size_t count) {
    nodes.reserve(count);
    next_.reserve(count);
    cells_.reserve(count);
  }

  // Returns the node for p, creating one if none lies within snap_tol. An exact match is tried
  // first, so a stored point finds itself even when an older node lies within reach. Nine cells
  // are enough because a cell is as wide as the tolerance: x = 0.0000025 is in cell 2, and a node
  // within 1e-6 of it can be only in cells 1 to 3.
  std::uint32_t lookup(Pt p) {
    const std::int64_t cx = cell(p.x), cy = cell(p.y);
    const auto own = cells_.find(key(cx, cy));
    if (own != cells_.end())
      for (std::uint32_t n = own->second; n != none; n = next_[n])
        if (nodes[n].x == p.x && nodes[n].y == p.y) return n;
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const std::int64_t x = sat_add(cx, dx), y = sat_add(cy, dy);
        auto it = x == cx && y == cy ? own : cells_.find(key(x, y));
        if (it == cells_.end()) continue;
        for (std::uint32_t n = it->second; n != none; n = next_[n])
          if (std::sqrt(dist2(nodes[n], p)) <= snap_tol) return n;
      }
    const auto n = static_cast<std::uint32_t>(nodes.size());
    nodes.push_back(p);
    next_.push_back(none);
    if (own == cells_.end()) {
      cells_.emplace(key(cx, cy), n);
    } else {
      // Appended at the end of the chain, so that within a cell the oldest node in reach is found
      // first and the result depends on wall order alone.
      std::uint32_t last = own->second;
      while (next_[last] != none) last = next_[last];
      next_[last] = n;
    }
    return n;
  }

 private:
  static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
  struct Key {
    std::int64_t x, y;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    std::size_t operator()(const Key& k) const {
      return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull ^
                                        static_cast<std::uint64_t>(k.y));
    }
  };
  static Key key(std::int64_t x, std::int64_t y) { return {x, y}; }
  static std::int64_t cell(double v) {
    const double c = std::floor(v / snap_tol);
    // Converting a double outside the int64 range is undefined, so far values are clamped just
    // below 2^63. The negated comparison also catches NaN, which ends up in the lowest cell.
    if (!(c > -9.2e18)) return std::numeric_limits<std::int64_t>::min();
    if (!(c < 9.2e18)) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(c);
  }
  static std::int64_t sat_add(std::int64_t v, std::int64_t d) {
    // A clamped cell has no neighbour beyond it; returning it unchanged avoids signed overflow and
    // merely visits the same cell again.
    if (d > 0 && v == std::numeric_limits<std::int64_t>::max()) return v;
    if (d < 0 && v == std::numeric_limits<std::int64_t>::min()) return v;
    return v + d;
  }
  std::unordered_map<Key, std::uint32_t, Hash> cells_;
  std::vector<std::uint32_t> next_;
};

bool usable_wall(const gebaeude::Item& it) {
  const double length = std::sqrt(dist2(it.a, it.b));
  // The tests here are written as negations so that NaN, for which every ordering comparison is
  // false, is refused as well.
  if (!(length > 1e-6) || !std::isfinite(length)) return false;
  for (double c : {it.a.x, it.a.y, it.b.x, it.b.y})
    if (!(std::abs(c) <= max_coordinate)) return false;
  return it.thick > 0 && std::isfinite(it.thick);
}

// The walls give rooms at all: 3 to 20,000 of them, every one usable.
bool usable_walls(const std::vector<gebaeude::Item>& items) {
  // Applies the conditions of collect_axes without building axes, so that an update can refuse the
  // same drawings as a full detection before doing any work.
  std::size_t count = 0;
  for (const gebaeude::Item& it : items) {
    if (it.kind != gebaeude::Kind::wall) continue;
    if (++count > max_detection_walls || !usable_wall(it)) return false;
  }
  return count >= 3;
}

// One unusable wall fails the whole collection, and out may then be partly filled. Fewer than
// three straight walls cannot enclose a room, hence the default; the local drawing of an update
// passes 0, since it may hold any number.
bool collect_axes(const std::vector<gebaeude::Item>& items, std::vector<AxisSegment>& out,
                  std::size_t min_walls = 3) {
  for (const gebaeude::Item& it : items) {
    if (it.kind != gebaeude::Kind::wall) continue;
    if (out.size() == max_detection_walls || !usable_wall(it)) return false;
    const double length = std::sqrt(dist2(it.a, it.b));
    out.push_back({{0.0, length},
                   it.a,
                   it.b,
                   {(it.b.x - it.a.x) / length, (it.b.y - it.a.y) / length},
                   length,
                   it.thick * 0.5,
                   it.id});
  }
  return out.size() >= min_walls;
}

QueryBox segment_box(const AxisSegment& s) {
  return {std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::max(s.a.x, s.b.x), std::max(s.a.y, s.b.y)};
}

// Adds the positions where each pair of axes meets; false when a budget runs out.
bool split_axes(std::vector<AxisSegment>& segs, DetectionWork& spent) {
  std::vector<IndexEntry> entries;
  entries.reserve(segs.size());
  for (std::size_t i = 0; i < segs.size(); ++i) {
    const QueryBox b = segment_box(segs[i]);
    entries.push_back({b.min_x, b.min_y, b.max_x, b.max_y, i});
  }
  const index::BoxIndex ix = index::build_box_index(std::move(entries));
  std::uint64_t steps = crossing_steps;
  std::int64_t splits = crossing_splits;
  bool over = false;
  for (std::size_t j = 0; j < segs.size() && !over; ++j) {
    const QueryBox qb = segment_box(segs[j]);
    const QueryEnd end = index::query_box_index<index::Tolerant>(ix, qb, steps, [&](const IndexEntry& e) {
      // Handles each pair once, at the later of its two walls, and skips the wall itself. In this
      // callback, true goes on to the next entry and false ends the query.
      if (e.item >= j) return true;
      AxisSegment& A = segs[e.item];
      AxisSegment& B = segs[j];
      const QueryBox ab = segment_box(A);
      if (ab.min_x > qb.max_x + along_tol || qb.min_x > ab.max_x + along_tol ||
          ab.min_y > qb.max_y + along_tol || qb.min_y > ab.max_y + along_tol)
        return true;
      const Pt w = sub(B.a, A.a);
      const double c = cross(A.dir, B.dir);
      std::int64_t added = 0;
      auto put = [&added](AxisSegment& s, double p) {
        // Only positions inside the axis are added, as both ends are in the list from the start.
        // At a T-joint this splits the wall that runs through and leaves the one that ends there
        // whole.
        if (p > along_tol && p < s.length - along_tol) {
          s.splits.push_back(p);
          ++added;
        }
      };
      // Parallel axes matter only if they lie on one line. The ends of each are then projected on
      // the other, so that the shared stretch gets the same nodes from both. With A from 0 to 4
      // and B from 3 to 6, A is split at 3 and B at 1, its own distance to 4.
      if (std::abs(c) < parallel_tol) {
        if (std::abs(cross(w, A.dir)) > along_tol) return true;
        put(A, dot(sub(B.a, A.a), A.dir));
        put(A, dot(sub(B.b, A.a), A.dir));
        put(B, dot(sub(A.a, B.a), B.dir));
        put(B, dot(sub(A.b, B.a), B.dir));
      } else {
        // Solves A.a + s * A.dir = B.a + t * B.dir. For A from (0, 0) along (1, 0) and B from (2,
        // -1) along (0, 1), w is (2, -1) and c is 1, so s = 2 and t = 1, which is the point (2, 0)
        // on both axes.
        const double s = cross(w, B.dir) / c;
        const double t = cross(w, A.dir) / c;
        if (s < -along_tol || t < -along_tol || s > A.length + along_tol || t > B.length + along_tol)
          return true;
        put(A, s);
        put(B, t);
      }
      splits -= added;
      if (splits < 0) {
        over = true;
        return false;
      }
      return true;
    });
    if (end == QueryEnd::budget_exhausted) return false;
  }
  spent.crossing_steps += crossing_steps - steps;
  // splits may have gone below zero on the pair that used up the budget, so it is held at 0 before
  // subtracting.
  spent.splits += std::uint64_t(crossing_splits - std::max<std::int64_t>(splits, 0));
  return !over;
}

struct Graph {
  std::vector<Pt> nodes;
  std::vector<AxisEdge> edges;
};

bool build_edges(std::vector<AxisSegment>& segs, Graph& g, DetectionWork& spent) {
  NodeGrid grid;
  grid.reserve(2 * segs.size());
  struct PairHash {
    std::size_t operator()(std::uint64_t k) const {
      return std::hash<std::uint64_t>()(k * 0x9E3779B97F4A7C15ull);
    }
  };
  std::unordered_map<std::uint64_t, std::size_t, PairHash> by_pair;
  std::vector<AxisEdge> edges;
  for (AxisSegment& s : segs) {
    std::sort(s.splits.begin(), s.splits.end(), [](double l, double r) {
      return total_order_key(l) < total_order_key(r);
    });
    std::vector<double> kept;
    // Crossings at one spot arrive with slightly different positions; those within along_tol of
    // the last kept one are merged. The first kept position is 0, which is why the walk below
    // starts at k = 1 from the node of s.a.
    for (double p : s.splits)
      if (kept.empty() || std::abs(p - kept.back()) > along_tol) kept.push_back(p);
    std::uint32_t prev = grid.lookup(s.a);
    for (std::size_t k = 1; k < kept.size(); ++k) {
      const double p = kept[k];
      // The far end uses the wall's own coordinates instead of computed ones, so walls drawn to
      // the same end point meet in one node without rounding.
      const Pt at = p == s.length ? s.b : add_scaled(s.a, s.dir, p);
      const std::uint32_t node = grid.lookup(at);
      // A piece whose two ends snapped to one node would be an edge from a node to itself and is
      // left out.
      if (node == prev) continue;
      const std::uint32_t lo = std::min(node, prev), hi = std::max(node, prev);
      // Ordering the nodes first gives a piece the same key in both drawing directions; nodes 5
      // and 2 as well as 2 and 5 give 2 in the upper and 5 in the lower 32 bits.
      const std::uint64_t key = (std::uint64_t(lo) << 32) | hi;
      auto [it, fresh] = by_pair.try_emplace(key, edges.size());
      if (fresh) {
        edges.push_back({{s.id}, lo, hi, s.half});
        if (edges.size() > max_edges) return false;
      } else {
        AxisEdge& e = edges[it->second];
        e.walls.push_back(s.id);
        // Where walls overlap, the thickest one decides how far the room's outline keeps off the
        // axis.
        e.half = std::max(e.half, s.half);
      }
      prev = node;
    }
  }
  // Gives the edges an order fixed by their nodes, on which the half-edge numbers rest. The
  // positions in by_pair are stale from here on.
  std::sort(edges.begin(), edges.end(), [](const AxisEdge& l, const AxisEdge& r) {
    return l.a != r.a ? l.a < r.a : l.b < r.b;
  });
  spent.edges += edges.size();
  g.nodes = std::move(grid.nodes);
  g.edges = std::move(edges);
  return true;
}

// Edge e stands for two directed half-edges, 2e from a to b and 2e + 1 from b to a. So h ^ 1 is
// the opposite direction and h >> 1 the edge: edge 3 has half-edges 6 and 7.
struct HalfEdges {
  const Graph& g;
  std::uint32_t origin(std::size_t h) const { return h & 1 ? g.edges[h >> 1].b : g.edges[h >> 1].a; }
  std::uint32_t dest(std::size_t h) const { return h & 1 ? g.edges[h >> 1].a : g.edges[h >> 1].b; }
};

// next[h]: the half-edge the walk takes after h.
std::vector<std::size_t> link_half_edges(const Graph& g) {
  const HalfEdges he{g};
  const std::size_t count = g.edges.size() * 2;
  std::vector<double> angle(count);
  std::vector<std::vector<std::size_t>> out(g.nodes.size());
  for (std::size_t h = 0; h < count; ++h) {
    const Pt o = g.nodes[he.origin(h)], d = g.nodes[he.dest(h)];
    angle[h] = std::atan2(d.y - o.y, d.x - o.x);
    out[he.origin(h)].push_back(h);
  }
  std::vector<std::size_t> next(count);
  for (auto& list : out) {
    std::sort(list.begin(), list.end(), [&](std::size_t l, std::size_t r) {
      return total_order_key(angle[l]) < total_order_key(angle[r]);
    });
    const std::size_t n = list.size();
    // list holds the half-edges leaving a node, counter-clockwise by angle. A walk arriving
    // against list[k] leaves by its clockwise neighbour, which keeps the same face on its left.
    // With exits at 0, 90 and 180 degrees, a walk coming down the 90 degree edge leaves at 0. At a
    // dead end, n = 1, it turns back on the same edge.
    for (std::size_t k = 0; k < n; ++k) next[list[k] ^ 1] = list[(k + n - 1) % n];
  }
  return next;
}

struct Candidate {
  std::vector<std::size_t> half_edges;
  std::vector<Pt> polygon;
  std::vector<std::array<Pt, 2>> inner_segments;
};

// next is a permutation of the half-edges, so each walk closes at its own start and visits no
// half-edge of another walk. Bounded faces come out counter-clockwise with positive area, walks
// round the outside of a piece with negative area.
std::vector<Candidate> trace_faces(const Graph& g, const std::vector<std::size_t>& next) {
  const HalfEdges he{g};
  const std::size_t count = next.size();
  std::vector<char> visited(count, 0);
  std::vector<char> seen_node(g.nodes.size(), 0);
  std::vector<Candidate> out;
  for (std::size_t start = 0; start < count; ++start) {
    if (visited[start]) continue;
    std::vector<std::size_t> walk;
    std::size_t cur = start;
    while (true) {
      visited[cur] = 1;
      // Going out along a dead-end wall and back cancels out, like brackets on a stack: a, b, b ^
      // 1, c leaves a, c. Longer spurs vanish from the tip inwards.
      if (!walk.empty() && walk.back() == (cur ^ 1))
        walk.pop_back();
      else
        walk.push_back(cur);
      cur = next[cur];
      if (visited[cur]) break;
    }
    std::size_t lo = 0, hi = walk.size();
    // A spur on which the walk happened to start is split between the front and the back of the
    // list, where the stack cannot cancel it; it is trimmed from both ends here.
    while (hi - lo >= 2 && walk[lo] == (walk[hi - 1] ^ 1)) {
      ++lo;
      --hi;
    }
    if (hi - lo <= 2) continue;
    Candidate c;
    c.half_edges.assign(walk.begin() + std::ptrdiff_t(lo), walk.begin() + std::ptrdiff_t(hi));
    bool twice = false;
    for (std::size_t h : c.half_edges) {
      const std::uint32_t o = he.origin(h);
      // An outline that passes one node twice touches itself there and is not accepted as a room.
      if (seen_node[o]) twice = true;
      seen_node[o] = 1;
      c.polygon.push_back(g.nodes[o]);
    }
    // Resets just the nodes this face marked, so the cost follows the face's size and not the
    // whole graph's.
    for (std::size_t h : c.half_edges) seen_node[he.origin(h)] = 0;
    if (twice || !(signed_polygon_area(c.polygon) > min_area)) continue;
    out.push_back(std::move(c));
  }
  return out;
}

QueryBox polygon_box(const std::vector<Pt>& poly) {
  QueryBox b{inf, inf, -inf, -inf};
  for (Pt p : poly) {
    b.min_x = std::min(b.min_x, p.x);
    b.min_y = std::min(b.min_y, p.y);
    b.max_x = std::max(b.max_x, p.x);
    b.max_y = std::max(b.max_y, p.y);
  }
  return b;
}

// Drops faces that enclose another face and finds the loose walls inside the rest; false when a budget runs
// out.
bool check_faces(const Graph& g, std::vector<Candidate>& cands, DetectionWork& spent) {
  const std::size_t F = cands.size();
  std::vector<IndexEntry> entries;
  entries.reserve(F + g.edges.size());
  // Kept candidates are moved out below, so the island test reads the first vertices from this copy.
  std::vector<Pt> fronts(F);
  for (std::size_t f = 0; f < F; ++f) {
    // One corner of each face and the midpoint of each edge go into a single index. Entries below
    // F are faces, those from F on are edges, so with F = 3 entry 5 is edge 2.
    const Pt p = fronts[f] = cands[f].polygon.front();
    entries.push_back({p.x, p.y, p.x, p.y, f});
  }
  std::vector<Pt> mids(g.edges.size());
  for (std::size_t e = 0; e < g.edges.size(); ++e) {
    const Pt a = g.nodes[g.edges[e].a], b = g.nodes[g.edges[e].b];
    mids[e] = {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
    entries.push_back({mids[e].x, mids[e].y, mids[e].x, mids[e].y, F + e});
  }
  const index::BoxIndex ix = index::build_box_index(std::move(entries));
  std::uint64_t steps = face_steps;
  std::uint64_t work = face_work;
  std::vector<Candidate> kept;
  for (Candidate& c : cands) {
    const std::uint64_t n = c.polygon.size();
    bool broke = false, island = false;
    const QueryEnd end =
        index::query_box_index<index::Strict>(ix, polygon_box(c.polygon), steps, [&](const IndexEntry& e) {
          // Testing a point runs through the polygon's n sides, so each point found costs n units.
          if (work < n) {
            broke = true;
            return false;
          }
          work -= n;
          // Every point found is paid for, also once the face is known to hold an island.
          if (e.item < F) {
            if (clear_inside(fronts[e.item], c.polygon, inside_tol)) island = true;
          } else if (!island && clear_inside(mids[e.item - F], c.polygon, inside_tol)) {
            // An edge with its midpoint strictly inside the face is a loose wall in the room. It
            // does not bound anything but is kept so that the label can avoid it.
            const AxisEdge& edge = g.edges[e.item - F];
            c.inner_segments.push_back({g.nodes[edge.a], g.nodes[edge.b]});
          }
          return true;
        });
    if (broke || end == QueryEnd::budget_exhausted) return false;
    if (island) continue;
    // Charges in advance for the side comparisons of the outline and the scoring of label points
    // that follow for this face. Four sides and one loose wall cost 4 * 5 = 20.
    const std::uint64_t cost = n * (n + c.inner_segments.size());
    if (work < cost) return false;
    work -= cost;
    kept.push_back(std::move(c));
  }
  cands = std::move(kept);
  spent.face_steps += face_steps - steps;
  spent.face_work += face_work - work;
  return true;
}

bool boxes_meet(Pt a, Pt b, Pt c, Pt d) {
  // A cheap test ahead of sides_clash. The margin of 1e-6 equals that function's touching
  // distance, whose square is 1e-12, so the test drops no pair that would touch.
  return std::min(a.x, b.x) <= std::max(c.x, d.x) + 1e-6 && std::min(c.x, d.x) <= std::max(a.x, b.x) + 1e-6 &&
         std::min(a.y, b.y) <= std::max(c.y, d.y) + 1e-6 && std::min(c.y, d.y) <= std::max(a.y, b.y) + 1e-6;
}

// The sides a-b and c-d cross or touch.
bool sides_clash(Pt a, Pt b, Pt c, Pt d) {
  const double d1 = cross(sub(b, a), sub(c, a)), d2 = cross(sub(b, a), sub(d, a));
  const double d3 = cross(sub(d, c), sub(a, c)), d4 = cross(sub(d, c), sub(b, c));
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return segment_dist2(c, a, b) <= 1e-12 || segment_dist2(d, a, b) <= 1e-12 ||
         segment_dist2(a, c, d) <= 1e-12 || segment_dist2(b, c, d) <= 1e-12;
}

// The polygon on the inner faces of the walls, or none.
std::optional<std::vector<Pt>> inner_outline(const std::vector<Pt>& axis, const std::vector<double>& half) {
  // Expects axis counter-clockwise, with half[i] belonging to the side from axis[i] to the next
  // corner. Without a result the caller falls back to the axis polygon.
  const std::size_t n = axis.size();
  std::vector<Pt> dir(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Pt d = sub(axis[(i + 1) % n], axis[i]);
    const double l = std::sqrt(dot(d, d));
    dir[i] = {d.x / l, d.y / l};
  }
  std::vector<std::array<Pt, 2>> pairs(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t p = i == 0 ? n - 1 : i - 1;
    const Pt qp = add_scaled(axis[i], left_normal(dir[p]), half[p]);
    const Pt qi = add_scaled(axis[i], left_normal(dir[i]), half[i]);
    // Moves both sides meeting in corner i inwards and intersects them. For a rectangle of 4 by 3
    // with half thickness 0.1, the corner (0, 0) has qp = (0.1, 0) and qi = (0, 0.1); t is -0.1
    // and the inner corner is (0.1, 0.1). The finished outline has 3.8 * 2.8 = 10.64.
    const double c = cross(dir[p], dir[i]);
    // Nearly straight corners have no usable intersection, so both moved points are kept. Where
    // the thickness changes along a straight wall they form a small step, 0.05 for halves of 0.1
    // and 0.15. A side that turns back on itself has no inner outline.
    if (std::abs(c) < corner_parallel_tol) {
      if (dot(dir[p], dir[i]) < 0) return std::nullopt;
      pairs[i] = {qp, qi};
    } else {
      const double t = cross(sub(qi, qp), dir[i]) / c;
      const Pt x = add_scaled(qp, dir[p], t);
      pairs[i] = {x, x};
    }
  }
  std::vector<Pt> poly;
  for (std::size_t k = 0; k < n; ++k) {
    const auto& [ak, bk] = pairs[k];
    const Pt an = pairs[(k + 1) % n][0];
    // The moved side must still run in its original direction. If the neighbouring walls are so
    // thick that they use up its length, the distance becomes zero or negative and there is no
    // inner outline.
    if (dot(sub(an, bk), dir[k]) <= shortest_side) return std::nullopt;
    poly.push_back(ak);
    if (std::sqrt(dist2(bk, ak)) > shortest_side) poly.push_back(bk);
  }
  const double area = signed_polygon_area(poly);
  if (!std::isfinite(area) || !(area > min_area) || !(area < signed_polygon_area(axis))) return std::nullopt;
  const std::size_t m = poly.size();
  for (std::size_t i = 0; i < m; ++i) {
    const Pt a = poly[i], b = poly[(i + 1) % m];
    // Corners alone would miss a side that leaves the axis polygon between them, so the midpoint
    // of each side must lie inside too.
    if (!clear_inside(a, axis, 0) || !clear_inside({(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}, axis, 0))
      return std::nullopt;
  }
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t j = i + 2; j < m; ++j) {
      // Neighbouring sides share a corner and would count as touching. The start at i + 2 skips
      // the following side, this line the pair of last and first.
      if (i == 0 && j == m - 1) continue;
      const Pt a = poly[i], b = poly[(i + 1) % m], c = poly[j], d = poly[(j + 1) % m];
      if (boxes_meet(a, b, c, d) && sides_clash(a, b, c, d)) return std::nullopt;
    }
  return poly;
}

// Rates a label position by its squared distance to the nearest side or loose wall; outside the
// outline the value is negative.
struct Scorer {
  const std::vector<Pt>& outline;
  const std::vector<std::array<Pt, 2>>& inner;
  double operator()(Pt p) const {
    double s = signed_clearance(p, outline);
    for (const auto& seg : inner) s = std::min(s, segment_dist2(p, seg[0], seg[1]));
    return s;
  }
};

Pt centroid(const std::vector<Pt>& poly) {
  // Coordinates are taken relative to the first corner, which keeps the products small and their
  // rounding low for rooms far from the origin. The area must not be zero; the outlines passed in
  // have a positive one.
  const Pt v0 = poly.front();
  const double a = signed_polygon_area(poly);
  double sx = 0, sy = 0;
  for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
    const Pt p = sub(poly[i], v0), q = sub(poly[(i + 1) % n], v0);
    const double k = cross(p, q);
    sx += (p.x + q.x) * k;
    sy += (p.y + q.y) * k;
  }
  return {v0.x + sx / (6 * a), v0.y + sy / (6 * a)};
}

std::optional<Pt> label_point(const std::vector<Pt>& outline, const std::vector<std::array<Pt, 2>>& inner) {
  const Scorer score{outline, inner};
  const QueryBox box = polygon_box(outline);
  const double m = std::min(box.max_x - box.min_x, box.max_y - box.min_y);
  Pt best = centroid(outline);
  double best_score = score(best);
  // Scores are squared, so this accepts the centroid if it is farther than about 0.39 * m from the
  // nearest obstacle; more than 0.5 * m is impossible. In a 4 by 4 room m is 4 and the score 4
  // exceeds 2.4.
  if (best_score > 0.15 * m * m) return best;
  auto try_point = [&](Pt p) {
    const double s = score(p);
    if (s > best_score) {
      best_score = s;
      best = p;
    }
  };
  auto scan = [&](double y) {
    std::vector<double> xs;
    for (std::size_t i = 0, n = outline.size(); i < n; ++i) {
      const Pt a = outline[i], b = outline[(i + 1) % n];
      if ((y < a.y) != (y < b.y)) xs.push_back((y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x);
    }
    std::sort(
        xs.begin(), xs.end(), [](double l, double r) { return total_order_key(l) < total_order_key(r); });
    // Sorted crossings of a horizontal line alternate between entering and leaving the room, so
    // each pair bounds a stretch inside it, whose middle is tried.
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) try_point({(xs[k] + xs[k + 1]) * 0.5, y});
  };
  std::vector<double> ys;
  for (Pt p : outline) ys.push_back(p.y);
  std::sort(ys.begin(), ys.end(), [](double l, double r) { return total_order_key(l) < total_order_key(r); });
  // Looks for the widest band of heights without a corner; a line through its middle meets no
  // corner. Of equally wide bands the last is taken.
  double gap = -inf, gap_mid = ys.front();
  for (std::size_t k = 0; k + 1 < ys.size(); ++k)
    if (ys[k + 1] - ys[k] >= gap) {
      gap = ys[k + 1] - ys[k];
      gap_mid = (ys[k] + ys[k + 1]) * 0.5;
    }
  scan(gap_mid);
  for (int k = 0; k < 7; ++k) scan(box.min_y + (k + 0.5) * (box.max_y - box.min_y) / 7);
  double s = 0.25 * m;
  // Refines the best point by trying a 3 by 3 grid round it, six times with half the step, from m
  // / 4 down to m / 128. The grid's centre is copied first, because best may move while a pass is
  // running.
  for (int pass = 0; pass < 6; ++pass) {
    const Pt from = best;
    for (double dx : {-s, 0.0, s})
      for (double dy : {-s, 0.0, s}) try_point({from.x + dx, from.y + dy});
    s *= 0.5;
  }
  // A score of 0 lies on a wall and a negative one outside, so a label has to score above zero.
  if (best_score > 0) return best;
  return std::nullopt;
}

struct Arrangement {
  Graph g;
  std::vector<std::size_t> next;
  std::vector<DetectedRoom> rooms;  // in face order, not yet sorted
};

bool arrange(std::vector<AxisSegment> segs, Arrangement& arr, DetectionWork& spent) {
  if (!split_axes(segs, spent)) return false;
  if (!build_edges(segs, arr.g, spent)) return false;
  segs = {};
  arr.next = link_half_edges(arr.g);
  std::vector<Candidate> cands = trace_faces(arr.g, arr.next);
  if (!check_faces(arr.g, cands, spent)) return false;
  for (Candidate& c : cands) {
    DetectedRoom r;
    r.axis = c.polygon;
    std::vector<double> half;
    // half gets one entry per side in the order of the polygon, as inner_outline requires, while
    // walls is a set: a wall that bounds the room with several pieces is listed once.
    for (std::size_t h : c.half_edges) {
      const AxisEdge& e = arr.g.edges[h >> 1];
      r.walls.insert(r.walls.end(), e.walls.begin(), e.walls.end());
      half.push_back(e.half);
    }
    std::sort(r.walls.begin(), r.walls.end());
    r.walls.erase(std::unique(r.walls.begin(), r.walls.end()), r.walls.end());
    // A wall inside the room bounds nothing, so it must not turn the net area into the axis area; it only
    // keeps the label off itself.
    std::optional<std::vector<Pt>> inner = inner_outline(r.axis, half);
    r.inner = inner.has_value();
    r.outline = inner ? std::move(*inner) : r.axis;
    r.area = signed_polygon_area(r.outline);
    const std::optional<Pt> label = label_point(r.outline, c.inner_segments);
    // A face without a place for its label is left out as a room, but the run still counts as
    // complete.
    if (!label) continue;
    r.label = *label;
    arr.rooms.push_back(std::move(r));
  }
  return true;
}

// Labels lie strictly inside their rooms and rooms do not overlap, so this order is total.
void sort_rooms(std::vector<DetectedRoom>& rooms) {
  std::stable_sort(rooms.begin(), rooms.end(), [](const DetectedRoom& l, const DetectedRoom& r) {
    // An update merges old and new rooms and sorts them here again, so it returns them in the
    // order a full detection would give.
    const std::int64_t ly = total_order_key(l.label.y), ry = total_order_key(r.label.y);
    if (ly != ry) return ly < ry;
    return total_order_key(l.label.x) < total_order_key(r.label.x);
  });
}

}  // namespace

double signed_polygon_area(const std::vector<Pt>& poly) {
  if (poly.size() < 3) return 0;
  // Adds up cross products relative to the first corner; the sum is positive for a
  // counter-clockwise polygon. The corners (0, 0), (4, 0), (4, 3), (0, 3) give 12 + 12 = 24,
  // halved to 12.
  const Pt v0 = poly.front();
  double sum = 0;
  for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
    const Pt p = poly[i], q = poly[(i + 1) % n];
    sum += (p.x - v0.x) * (q.y - v0.y) - (q.x - v0.x) * (p.y - v0.y);
  }
  return sum * 0.5;
}

double clipped_polygon_area(const std::vector<Pt>& polygon, double min_x, double min_y, double max_x,
                            double max_y) {
  std::vector<Pt> poly = polygon;
  // Clip against the four half-planes in turn.
  auto clip = [&poly](auto inside, auto cut) {
    std::vector<Pt> out;
    for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
      const Pt a = poly[i], b = poly[(i + 1) % n];
      // Keeps the corners inside the half-plane and adds a point where a side crosses its border.
      // cut runs only for ends on different sides of that border, so its divisor is not zero. If
      // nothing remains, the later passes have nothing to do and the area is 0.
      const bool ia = inside(a), ib = inside(b);
      if (ia) out.push_back(a);
      if (ia != ib) out.push_back(cut(a, b));
    }
    poly = std::move(out);
  };
  auto at_x = [](double x) {
    return [x](Pt a, Pt b) { return Pt{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  };
  auto at_y = [](double y) {
    return [y](Pt a, Pt b) { return Pt{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  };
  clip([&](Pt p) { return p.x >= min_x; }, at_x(min_x));
  clip([&](Pt p) { return p.x <= max_x; }, at_x(max_x));
  clip([&](Pt p) { return p.y >= min_y; }, at_y(min_y));
  clip([&](Pt p) { return p.y <= max_y; }, at_y(max_y));
  return std::abs(signed_polygon_area(poly));
}

std::vector<DetectedRoom> detect_rooms(const std::vector<gebaeude::Item>& items) {
  return detect_rooms_with_work(items).rooms;
}

// On each early return complete stays unset and rooms empty, which tells a failed run from a
// drawing that simply encloses nothing. The work recorded up to that point is kept.
Detection detect_rooms_with_work(const std::vector<gebaeude::Item>& items) {
  Detection out;
  std::vector<AxisSegment> segs;
  if (!collect_axes(items, segs)) return out;
  Arrangement arr;
  if (!arrange(std::move(segs), arr, out.work)) return out;
  out.rooms = std::move(arr.rooms);
  sort_rooms(out.rooms);
  out.complete = true;
  return out;
}

namespace {

// The detection works to about 1e-6 m; a wall farther than this from a room cannot change it.
constexpr double reach = 0.01;
constexpr std::size_t max_changed_walls = 64;
constexpr int max_growth_rounds = 6;

// Starts inside out, with its minimum above its maximum, so the first point added sets all four
// limits and an empty box meets nothing.
struct Box {
  double min_x{inf}, min_y{inf}, max_x{-inf}, max_y{-inf};
  bool empty() const { return !(min_x <= max_x); }
  void add(Pt p) {
    min_x = std::min(min_x, p.x);
    min_y = std::min(min_y, p.y);
    max_x = std::max(max_x, p.x);
    max_y = std::max(max_y, p.y);
  }
  void add(const Box& b) {
    min_x = std::min(min_x, b.min_x);
    min_y = std::min(min_y, b.min_y);
    max_x = std::max(max_x, b.max_x);
    max_y = std::max(max_y, b.max_y);
  }
  Box grown(double d) const { return {min_x - d, min_y - d, max_x + d, max_y + d}; }
  bool meets(const Box& b) const {
    return min_x <= b.max_x && b.min_x <= max_x && min_y <= b.max_y && b.min_y <= max_y;
  }
  bool holds(const Box& b) const {
    return min_x <= b.min_x && b.max_x <= max_x && min_y <= b.min_y && b.max_y <= max_y;
  }
  // A point on the border is not held, in contrast to the box version, which accepts shared
  // borders.
  bool holds(Pt p) const { return min_x < p.x && p.x < max_x && min_y < p.y && p.y < max_y; }
};

Box box_of(const std::vector<Pt>& poly) {
  Box b;
  for (Pt p : poly) b.add(p);
  return b;
}
Box box_of(const gebaeude::Item& w) {
  Box b;
  b.add(w.a);
  b.add(w.b);
  return b;
}

bool same_wall(const gebaeude::Item& l, const gebaeude::Item& r) {
  // Compares what detection reads from a wall, and the id, because rooms list their walls by id.
  // Other changes to an item do not call for a new detection.
  return l.id == r.id && l.a == r.a && l.b == r.b && l.thick == r.thick;
}

std::vector<const gebaeude::Item*> walls_of(const std::vector<gebaeude::Item>& items) {
  std::vector<const gebaeude::Item*> out;
  for (const gebaeude::Item& it : items)
    if (it.kind == gebaeude::Kind::wall) out.push_back(&it);
  return out;
}

// The part of a-b inside the box, or none.
std::optional<std::array<Pt, 2>> clipped(Pt a, Pt b, const Box& box) {
  double t0 = 0, t1 = 1;
  const Pt d = sub(b, a);
  auto edge = [&](double p, double q) {
    // Narrows the range t0 to t1 of the segment against one border at a time; with p == 0 the
    // segment runs parallel to it and q alone decides. From (0, 0) to (10, 0) in a box with x from
    // 2 to 5, t0 becomes 0.2 and t1 0.5, which leaves (2, 0) to (5, 0).
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
    return t0 <= t1;
  };
  if (!edge(-d.x, a.x - box.min_x) || !edge(d.x, box.max_x - a.x) || !edge(-d.y, a.y - box.min_y) ||
      !edge(d.y, box.max_y - a.y))
    return std::nullopt;
  return std::array<Pt, 2>{add_scaled(a, d, t0), add_scaled(a, d, t1)};
}

double segments_dist2(Pt a, Pt b, Pt c, Pt d) {
  const double d1 = cross(sub(b, a), sub(c, a)), d2 = cross(sub(b, a), sub(d, a));
  const double d3 = cross(sub(d, c), sub(a, c)), d4 = cross(sub(d, c), sub(b, c));
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
  // Segments that do not cross are nearest at one of their four ends.
  return std::min(std::min(segment_dist2(c, a, b), segment_dist2(d, a, b)),
                  std::min(segment_dist2(a, c, d), segment_dist2(b, c, d)));
}

// The ray from p runs off to infinity without coming within `reach` of a wall other than `own`: the face
// there is the unbounded one.
bool free_ray(Pt p, Pt dir, const std::vector<const gebaeude::Item*>& walls,
              const std::vector<std::uint32_t>& own) {
  // Usable walls have coordinates up to 100,000 in either direction, so a ray of 400,000 ends
  // beyond them all.
  const Pt far = add_scaled(p, dir, 4 * max_coordinate);
  for (const gebaeude::Item* w : walls) {
    // The ray starts on its own walls and would otherwise be blocked at once.
    if (std::find(own.begin(), own.end(), w->id) != own.end()) continue;
    if (segments_dist2(p, far, w->a, w->b) < reach * reach) return false;
  }
  return true;
}

// The closed walks of the half-edges: each bounded face has one walk of positive area round its outside;
// the other walks go round a piece of the drawing from outside (negative area, or none for a loose tree).
struct Walks {
  std::vector<std::uint32_t> of;  // walk of each half-edge
  std::vector<std::vector<Pt>> polygon;
  std::vector<Box> box;
  std::vector<double> area;
  std::vector<char> outer;  // 1 positive, 0 not, 2 too close to zero to say
};

// Unlike trace_faces, this keeps spurs and outside walks, because each half-edge must be assigned
// to a walk before the faces beside it can be judged.
Walks walks_of(const Graph& g, const std::vector<std::size_t>& next) {
  const HalfEdges he{g};
  constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
  Walks w;
  w.of.assign(next.size(), none);
  for (std::size_t start = 0; start < next.size(); ++start) {
    if (w.of[start] != none) continue;
    const auto id = std::uint32_t(w.polygon.size());
    std::vector<Pt> poly;
    for (std::size_t h = start; w.of[h] == none; h = next[h]) {
      w.of[h] = id;
      poly.push_back(g.nodes[he.origin(h)]);
    }
    w.box.push_back(box_of(poly));
    w.area.push_back(signed_polygon_area(poly));
    w.polygon.push_back(std::move(poly));
  }
  std::vector<char> tree(w.polygon.size(), 1);
  // A walk that runs along both sides of all its edges goes round a loose tree. Its area is zero
  // by shape, so it is marked as not outer instead of doubtful.
  for (std::size_t h = 0; h < next.size(); ++h)
    if (w.of[h] != w.of[h ^ 1]) tree[w.of[h]] = 0;
  for (std::size_t k = 0; k < w.polygon.size(); ++k) {
    const Box& b = w.box[k];
    const double scale = std::max(1.0, (b.max_x - b.min_x) * (b.max_y - b.min_y));
    // The area is measured against the walk's own box, at least 1, since rounding grows with size.
    // In a box of 100 by 100, areas within 1e-5 of zero stay undecided.
    w.outer.push_back(tree[k] ? 0 : w.area[k] > 1e-9 * scale ? 1 : w.area[k] < -1e-9 * scale ? 0 : 2);
  }
  return w;
}

// The positive walk of least area round p, the outside of the face that holds p; none for the unbounded face.
std::optional<std::uint32_t> walk_round(const Walks& w, Pt p) {
  std::optional<std::uint32_t> best;
  for (std::uint32_t k = 0; k < w.polygon.size(); ++k)
    if (w.outer[k] == 1 && w.box[k].holds(p) && inside_even_odd(p, w.polygon[k]) &&
        (!best || w.area[k] < w.area[*best]))
      best = k;
  return best;
}

// Groups half-edges that go round the same face, so that proof for one of them serves the whole
// group.
struct UnionFind {
  std::vector<std::size_t> up;
  explicit UnionFind(std::size_t n) : up(n) { std::iota(up.begin(), up.end(), 0); }
  std::size_t find(std::size_t x) {
    while (up[x] != x) x = up[x] = up[up[x]];
    return x;
  }
  void join(std::size_t a, std::size_t b) { up[find(a)] = find(b); }
};

// settled lets the local result be used, grow asks for another round with a larger box, and
// undecided leads to a full detection.
enum class Verdict { settled, grow, undecided };

// Whether every face of the local drawing that reaches into `change` is either a bounded face inside
// `inner` (and so the same face in the whole drawing) or, shown by a free ray, the unbounded face. Faces
// that reach out of `inner`, and a wider box where a ray meets a wall, are added to `more`.
Verdict judge_faces(const Graph& g, const std::vector<std::size_t>& next, const Walks& w, const Box& change,
                    const Box& inner, const Box& outer, const std::vector<const gebaeude::Item*>& walls,
                    Box& more) {
  const HalfEdges he{g};
  constexpr double beside = 1e-4;
  bool grow = false, any_edge = false;
  std::vector<std::size_t> open;  // half-edges whose face is unbounded in the local drawing
  // The face is unbounded here but perhaps closed by walls farther out: look twice as far.
  auto widen = [&] {
    // Adds the longer side of the box on all four sides: 10 by 4 becomes 30 by 24.
    more.add(inner.grown(std::max(inner.max_x - inner.min_x, inner.max_y - inner.min_y)));
    grow = true;
  };
  auto settle_walk = [&](std::uint32_t k) {
    // A bounded walk within inner has all nearby walls in the local drawing, so no missing wall
    // can divide it. One that reaches out must be looked at again with its whole box included.
    if (inner.holds(w.box[k])) return;
    more.add(w.box[k]);
    grow = true;
  };
  for (std::size_t h = 0; h < next.size(); ++h) {
    const Pt a = g.nodes[he.origin(h)], b = g.nodes[he.dest(h)];
    Box eb;
    eb.add(a);
    eb.add(b);
    if (!eb.meets(change)) continue;
    // The boxes can meet although a slanting edge passes the corner of the change, so the edge
    // itself is clipped too.
    const auto part = clipped(a, b, change);
    if (!part) continue;
    any_edge = true;
    const std::uint32_t k = w.of[h];
    if (w.outer[k] == 2) return Verdict::undecided;
    if (w.outer[k] == 1) {
      settle_walk(k);
      continue;
    }
    const Pt d = sub(b, a);
    const double len = std::sqrt(dot(d, d));
    const Pt n = left_normal({d.x / len, d.y / len});
    const Pt mid{((*part)[0].x + (*part)[1].x) * 0.5, ((*part)[0].y + (*part)[1].y) * 0.5};
    // For a walk that is not an outer one, a point just left of the edge stands for the face
    // there. If another edge comes within 2e-4, the point might lie beyond it in a different face,
    // and the case is given up.
    const Pt p = add_scaled(mid, n, beside);
    for (std::size_t e = 0; e < g.edges.size(); ++e)
      if (e != (h >> 1) &&
          segment_dist2(p, g.nodes[g.edges[e].a], g.nodes[g.edges[e].b]) < 4 * beside * beside)
        return Verdict::undecided;
    if (const auto round = walk_round(w, p))
      settle_walk(*round);
    else
      open.push_back(h);
  }
  // No wall reaches into the change, for instance after a free-standing wall was deleted. The
  // changed box then lies within one face, and its centre stands for all of it.
  if (!any_edge) {
    const Pt c{(change.min_x + change.max_x) * 0.5, (change.min_y + change.max_y) * 0.5};
    if (const auto round = walk_round(w, c)) {
      settle_walk(*round);
    } else if (!free_ray(c, {1, 0}, walls, {})) {
      widen();
    }
  }
  if (grow) return Verdict::grow;
  if (open.empty()) return Verdict::settled;
  // Half-edges joined at nodes well inside the local drawing go round the same face of the whole drawing;
  // one free ray settles them all.
  auto within = [&](std::size_t h) {
    return outer.holds(g.nodes[he.origin(h)]) && outer.holds(g.nodes[he.dest(h)]);
  };
  UnionFind same(next.size());
  // Only nodes inside outer count: beyond it walls are missing from the local drawing, and the
  // next half-edge there may differ in the whole one.
  for (std::size_t h = 0; h < next.size(); ++h)
    if (within(h) && within(next[h])) same.join(h, next[h]);
  std::vector<std::size_t> proven;
  for (std::size_t h : open) {
    const std::size_t root = same.find(h);
    if (std::find(proven.begin(), proven.end(), root) != proven.end()) continue;
    bool shown = false;
    for (std::size_t m : open) {
      if (same.find(m) != root) continue;
      const Pt a = g.nodes[he.origin(m)], b = g.nodes[he.dest(m)];
      const auto part = clipped(a, b, change);
      const Pt d = sub(b, a);
      const double len = std::sqrt(dot(d, d));
      const Pt mid{((*part)[0].x + (*part)[1].x) * 0.5, ((*part)[0].y + (*part)[1].y) * 0.5};
      // The ray is tested against the walls of the whole drawing, not just the local ones. One
      // success proves the group; if no member succeeds, the box is widened.
      if (free_ray(mid, left_normal({d.x / len, d.y / len}), walls, g.edges[m >> 1].walls)) {
        shown = true;
        break;
      }
    }
    if (!shown) {
      widen();
      return Verdict::grow;
    }
    proven.push_back(root);
  }
  return Verdict::settled;
}

bool within_half(const DetectionWork& w) {
  // Each update adds its work to that of the earlier result, so a long chain of updates reaches
  // half of a budget at some point. A full detection then replaces it and counts from zero.
  return w.crossing_steps < crossing_steps / 2 && w.splits < std::uint64_t(crossing_splits / 2) &&
         w.edges < max_edges / 2 && w.face_steps < face_steps / 2 && w.face_work < face_work / 2;
}

DetectionWork& operator+=(DetectionWork& l, const DetectionWork& r) {
  l.crossing_steps += r.crossing_steps;
  l.splits += r.splits;
  l.edges += r.edges;
  l.face_steps += r.face_steps;
  l.face_work += r.face_work;
  return l;
}

}  // namespace

Detection update_room_detection(const std::vector<gebaeude::Item>& before, const Detection& was,
                                const std::vector<gebaeude::Item>& after) {
  const std::vector<const gebaeude::Item*> old_walls = walls_of(before), walls = walls_of(after);
  if (!usable_walls(after)) return {};
  if (!was.complete || !within_half(was.work)) return detect_rooms_with_work(after);
  // Finds the changed stretch by matching equal walls from the front and from the back. For 1 2 3
  // 4 becoming 1 2 9 3 4, head is 2 and tail is 2, which leaves wall 9 as new and none as removed.
  // The limits on tail keep the two matches from overlapping in the shorter list.
  std::size_t head = 0;
  while (head < old_walls.size() && head < walls.size() && same_wall(*old_walls[head], *walls[head])) ++head;
  std::size_t tail = 0;
  while (tail < old_walls.size() - head && tail < walls.size() - head &&
         same_wall(*old_walls[old_walls.size() - 1 - tail], *walls[walls.size() - 1 - tail]))
    ++tail;
  if (head + tail == old_walls.size() && head + tail == walls.size()) return was;
  if (old_walls.size() - head - tail > max_changed_walls || walls.size() - head - tail > max_changed_walls)
    return detect_rooms_with_work(after);

  // Every room of the whole drawing that comes near a changed wall must be found in the local one.
  Box change;
  // Both the old and the new place of a changed wall count: rooms may open up where it was and
  // close where it is now.
  for (std::size_t k = head; k + tail < old_walls.size(); ++k) change.add(box_of(*old_walls[k]));
  for (std::size_t k = head; k + tail < walls.size(); ++k) change.add(box_of(*walls[k]));
  change = change.grown(reach);
  std::vector<Box> old_boxes;
  old_boxes.reserve(was.rooms.size());
  Box inner = change;
  for (const DetectedRoom& r : was.rooms) {
    old_boxes.push_back(box_of(r.axis));
    // A room near the change may disappear or take a new shape, so its whole extent must be part
    // of the local drawing from the first round.
    if (old_boxes.back().meets(change)) inner.add(old_boxes.back());
  }
  // With 1,000 walls the local drawing may hold 512, with 4,000 walls 1,000. A larger one ends the
  // attempt, and everything is detected.
  const std::size_t most = std::max<std::size_t>(512, walls.size() / 4);
  for (int round = 0; round < max_growth_rounds; ++round) {
    const Box outer = inner.grown(reach);
    std::vector<gebaeude::Item> local;
    for (const gebaeude::Item* w : walls)
      if (box_of(*w).meets(outer)) local.push_back(*w);
    if (local.size() > most) break;
    std::vector<AxisSegment> segs;
    // The result needs no check: usable_walls has already accepted these walls and their number,
    // and a minimum of 0 admits a small or empty selection.
    collect_axes(local, segs, 0);
    Arrangement arr;
    DetectionWork spent;
    if (!arrange(std::move(segs), arr, spent)) break;
    const Walks w = walks_of(arr.g, arr.next);
    // Starts from the present box, so each further round covers at least what the last one did.
    Box more = inner;
    const Verdict v = judge_faces(arr.g, arr.next, w, change, inner, outer, walls, more);
    if (v == Verdict::undecided) break;
    if (v == Verdict::grow) {
      inner = more;
      continue;
    }
    Detection out;
    out.complete = true;
    out.work = was.work;
    out.work += spent;
    // Old rooms are kept if they do not meet the change, and local rooms are taken if they do.
    // Since both sides apply the same test to the same box, a room is neither lost nor entered
    // twice.
    for (std::size_t k = 0; k < was.rooms.size(); ++k)
      if (!old_boxes[k].meets(change)) out.rooms.push_back(was.rooms[k]);
    for (DetectedRoom& r : arr.rooms) {
      const Box b = box_of(r.axis);
      if (inner.holds(b) && b.meets(change)) out.rooms.push_back(std::move(r));
    }
    sort_rooms(out.rooms);
    return out;
  }
  return detect_rooms_with_work(after);
}

void run_room_detection_load(std::vector<gebaeude::Item> items, const std::atomic<bool>& stop,
                             std::atomic<std::uint64_t>& counter) {
  // Repeats detection on its own copy of the items until stopped. The flag is read once per round,
  // so stopping can take one detection and the 800 ms pause. A round without rooms, or with an
  // area that is negative or not finite, ends the loop uncounted, so the counter shows good rounds
  // only.
  while (!stop.load()) {
    const std::vector<DetectedRoom> rooms = detect_rooms(items);
    if (rooms.empty()) return;
    for (const DetectedRoom& r : rooms)
      if (!std::isfinite(r.area) || r.area < 0) return;
    counter.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
  }
}

}  // namespace ortval::raeume
