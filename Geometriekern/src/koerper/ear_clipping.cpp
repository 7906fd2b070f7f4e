/*
 * Triangulates a polygon with holes by clipping ears. Rings become circular linked lists in one
 * node arena, holes are joined to the outer ring by bridges, and ears are then cut off one by one.
 * When a full turn finds no ear, the clipper drops degenerate vertices, then removes local
 * crossings, and last splits the ring along a diagonal and starts again on both halves.
 */
#include "Geometriekern/src/koerper/ear_clipping.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace geometriekern::koerper {
namespace {

using Triangles = std::vector<std::array<std::uint32_t, 3>>;

// Circular doubly linked vertex lists over one node arena; splitting a polygon duplicates two nodes.
struct Node {
  // Index of the input vertex. Copies made by split keep it, so equal i means the same input
  // vertex even for different nodes.
  std::uint32_t i;
  double x, y;
  int prev = -1, next = -1;
  // Set for one-point holes, so that filter does not drop them as collinear.
  bool steiner = false;
  bool reflex = false;  // while clipping: not a strict left turn with its current neighbours
};

// Nodes are linked by index because growing the arena may move them; a Node reference must not be
// held across insert or split. The order of calls is linked_list, eliminate_holes, track_reflex,
// earcut_linked, as the reflex flags are valid only for rings that are already joined.
class Clipper {
 public:
  // The nodes go into `arena`, emptied first.
  Clipper(std::vector<Node>& arena, std::size_t reserve) : nodes_(arena) {
    nodes_.clear();
    nodes_.reserve(reserve);
  }

  int linked_list(std::span<const double> c, std::size_t first, std::size_t end, bool ccw) {
    double sum = 0;
    for (std::size_t i = first, j = end - 1; i < end; j = i++)
      sum += (c[2 * j] - c[2 * i]) * (c[2 * i + 1] + c[2 * j + 1]);
    int last = -1;
    // The sum is twice the signed area, positive when the input runs counter-clockwise: the unit
    // square (0,0), (1,0), (1,1), (0,1) gives 2. Inserting backwards where needed makes the outer
    // ring counter-clockwise and holes clockwise.
    if (ccw == (sum > 0))
      for (std::size_t i = first; i < end; ++i) last = insert(std::uint32_t(i), c[2 * i], c[2 * i + 1], last);
    else
      for (std::size_t i = end; i-- > first;) last = insert(std::uint32_t(i), c[2 * i], c[2 * i + 1], last);
    // Drops a closing vertex that repeats the first one.
    if (last >= 0 && equals(last, N(last).next)) {
      const int nx = N(last).next;
      remove(last);
      last = nx;
    }
    return last;
  }

  bool eliminate_holes(std::span<const double> c, std::span<const std::uint32_t> starts, std::size_t count,
                       int& outer) {
    std::vector<int> queue;
    for (std::size_t h = 0; h < starts.size(); ++h) {
      const std::size_t first = starts[h], end = h + 1 < starts.size() ? starts[h + 1] : count;
      if (first >= end) continue;
      const int list = linked_list(c, first, end, false);
      if (list < 0) continue;
      if (list == N(list).next) N(list).steiner = true;
      queue.push_back(leftmost(list));
    }
    // Bridges run to the left, so working from left to right lets a hole connect to one that has
    // already been joined.
    std::stable_sort(queue.begin(), queue.end(), [&](int a, int b) { return N(a).x < N(b).x; });
    for (int hole : queue) {
      const int bridge = find_hole_bridge(hole, outer);
      if (bridge < 0) return false;
      const int reverse = split(bridge, hole);
      filter(reverse, N(reverse).next);
      const int filtered = filter(bridge, N(bridge).next);
      // filter may have unlinked the bridge node, so the entry into the outer ring moves to the
      // node it returned.
      if (outer == bridge) outer = filtered;
    }
    return true;
  }

  // From here on every node in a ring knows whether it is reflex, and the clipper how many are: an ear can
  // only be blocked by a reflex node, so without one (a convex ring) no ear needs the scan of the ring.
  void track_reflex(int start) {
    // refresh counts changes of the flag, so flags and count must start from zero together.
    for (Node& n : nodes_) n.reflex = false;
    reflex_count_ = 0;
    tracking_ = true;
    int p = start;
    do {
      refresh(p);
      p = N(p).next;
    } while (p != start);
  }

  void earcut_linked(int ear, Triangles& out, int pass) {
    if (ear < 0) return;
    int stop = ear;
    // Equal neighbours mean that two nodes or fewer remain and nothing is left to cut.
    while (N(ear).prev != N(ear).next) {
      const int prev = N(ear).prev, next = N(ear).next;
      if (is_ear(ear)) {
        out.push_back({N(prev).i, N(ear).i, N(next).i});
        remove(ear);
        // Moving on past the next vertex spreads the cuts round the ring instead of fanning from
        // one corner. Resetting stop demands a full turn without an ear before a fallback starts.
        ear = N(next).next;
        stop = N(next).next;
        continue;
      }
      ear = next;
      if (ear == stop) {
        // `pass` tells which remedies this ring has had; the halves made by split_earcut begin at
        // 0 again.
        if (pass == 0) {
          earcut_linked(filter(ear, -1), out, 1);
        } else if (pass == 1) {
          ear = cure_local_intersections(filter(ear, -1), out);
          earcut_linked(ear, out, 2);
        } else {
          split_earcut(ear, out);
        }
        break;
      }
    }
  }

  Node& N(int k) { return nodes_[std::size_t(k)]; }

 private:
  std::vector<Node>& nodes_;
  bool tracking_ = false;
  // Covers all rings split off so far, so zero means that no node anywhere can block an ear. Code
  // that changes links while tracking must refresh the nodes touched, or is_ear may skip a scan it
  // needs.
  std::size_t reflex_count_ = 0;

  void refresh(int q) {
    // A straight vertex counts as reflex too, since it can still block an ear.
    const bool reflex = area(N(q).prev, q, N(q).next) >= 0;
    if (reflex == N(q).reflex) return;
    N(q).reflex = reflex;
    if (reflex)
      ++reflex_count_;
    else
      --reflex_count_;
  }

  // Twice the negated signed area of p, q, r: negative for a counter-clockwise turn.
  double area(int p, int q, int r) {
    const Node &a = N(p), &b = N(q), &c = N(r);
    return (b.y - a.y) * (c.x - b.x) - (b.x - a.x) * (c.y - b.y);
  }
  bool equals(int p, int q) { return N(p).x == N(q).x && N(p).y == N(q).y; }

  int insert(std::uint32_t i, double x, double y, int last) {
    nodes_.push_back({i, x, y});
    const int p = int(nodes_.size() - 1);
    if (last < 0) {
      N(p).prev = N(p).next = p;
    } else {
      N(p).next = N(last).next;
      N(p).prev = last;
      N(N(last).next).prev = p;
      N(last).next = p;
    }
    return p;
  }
  // The removed node keeps its own links, which lets callers step on from it. While tracking, its
  // flag is taken out of the count before the neighbours, whose turns have changed, are judged
  // again.
  void remove(int p) {
    N(N(p).next).prev = N(p).prev;
    N(N(p).prev).next = N(p).next;
    if (!tracking_) return;
    if (N(p).reflex) {
      N(p).reflex = false;
      --reflex_count_;
    }
    refresh(N(p).prev);
    refresh(N(p).next);
  }

  // Drops repeated and collinear vertices between start and end.
  int filter(int start, int end) {
    if (start < 0) return start;
    if (end < 0) end = start;
    int p = start;
    bool again;
    do {
      again = false;
      if (!N(p).steiner && (equals(p, N(p).next) || area(N(p).prev, p, N(p).next) == 0)) {
        const int pv = N(p).prev;
        remove(p);
        // Steps back and moves the end there as well, because the removal may have made the
        // previous vertex degenerate.
        p = end = pv;
        if (p == N(p).next) break;
        again = true;
      } else {
        p = N(p).next;
      }
    } while (again || p != end);
    return end;
  }

  static bool point_in_triangle(double ax, double ay, double bx, double by, double cx, double cy, double px,
                                double py) {
    // Three side tests with edges counted as inside. They hold for counter-clockwise corners,
    // which is why find_hole_bridge swaps two corners depending on the side.
    return (cx - px) * (ay - py) >= (ax - px) * (cy - py) && (ax - px) * (by - py) >= (bx - px) * (ay - py) &&
           (bx - px) * (cy - py) >= (cx - px) * (by - py);
  }

  bool is_ear(int ear) {
    const int a = N(ear).prev, b = ear, c = N(ear).next;
    if (area(a, b, c) >= 0) return false;  // reflex
    if (tracking_ && reflex_count_ == 0) return true;
    const Node &A = N(a), &Bn = N(b), &Cn = N(c);
    const double x0 = std::min({A.x, Bn.x, Cn.x}), x1 = std::max({A.x, Bn.x, Cn.x});
    const double y0 = std::min({A.y, Bn.y, Cn.y}), y1 = std::max({A.y, Bn.y, Cn.y});
    // Looks at the rest of the ring from after c up to a. The box test cheaply rules out most
    // work, and convex vertices are passed over because only reflex ones block.
    for (int p = N(c).next; p != a; p = N(p).next) {
      const Node& P = N(p);
      if (P.x >= x0 && P.x <= x1 && P.y >= y0 && P.y <= y1 &&
          point_in_triangle(A.x, A.y, Bn.x, Bn.y, Cn.x, Cn.y, P.x, P.y) && area(P.prev, p, P.next) >= 0)
        return false;
    }
    return true;
  }

  static int sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
  bool on_segment(int p, int q, int r) {
    return N(q).x <= std::max(N(p).x, N(r).x) && N(q).x >= std::min(N(p).x, N(r).x) &&
           N(q).y <= std::max(N(p).y, N(r).y) && N(q).y >= std::min(N(p).y, N(r).y);
  }
  bool intersects(int p1, int q1, int p2, int q2) {
    const int o1 = sign(area(p1, q1, p2)), o2 = sign(area(p1, q1, q2));
    const int o3 = sign(area(p2, q2, p1)), o4 = sign(area(p2, q2, q1));
    // A plain crossing separates the ends of each segment by the other; the four tests below catch
    // touching and collinear cases.
    if (o1 != o2 && o3 != o4) return true;
    if (o1 == 0 && on_segment(p1, p2, q1)) return true;
    if (o2 == 0 && on_segment(p1, q2, q1)) return true;
    if (o3 == 0 && on_segment(p2, p1, q2)) return true;
    if (o4 == 0 && on_segment(p2, q1, q2)) return true;
    return false;
  }
  bool intersects_polygon(int a, int b) {
    int p = a;
    do {
      const int q = N(p).next;
      // Edges that end at a or b meet the diagonal there by nature. Comparing i rather than nodes
      // also exempts the copies made by split.
      if (N(p).i != N(a).i && N(q).i != N(a).i && N(p).i != N(b).i && N(q).i != N(b).i &&
          intersects(p, q, a, b))
        return true;
      p = q;
    } while (p != a);
    return false;
  }
  bool locally_inside(int a, int b) {
    // At a convex vertex b must lie between both neighbours; at a reflex one it is enough to be on
    // the inner side of either edge.
    return area(N(a).prev, a, N(a).next) < 0 ? area(a, b, N(a).next) >= 0 && area(a, N(a).prev, b) >= 0
                                             : area(a, b, N(a).prev) < 0 || area(a, N(a).next, b) < 0;
  }
  bool middle_inside(int a, int b) {
    int p = a;
    bool inside = false;
    const double px = (N(a).x + N(b).x) / 2, py = (N(a).y + N(b).y) / 2;
    do {
      const Node &P = N(p), &Q = N(P.next);
      // Even-odd count of edges crossed by a ray to the right of the midpoint. Horizontal edges
      // are left out, so the division has a non-zero divisor.
      if ((P.y > py) != (Q.y > py) && Q.y != P.y && px < (Q.x - P.x) * (py - P.y) / (Q.y - P.y) + P.x)
        inside = !inside;
      p = P.next;
    } while (p != a);
    return inside;
  }
  bool is_valid_diagonal(int a, int b) {
    // The second alternative accepts a diagonal of no length, where the ring touches itself at a
    // point and turns the reflex way at both nodes.
    return N(N(a).next).i != N(b).i && N(N(a).prev).i != N(b).i && !intersects_polygon(a, b) &&
           ((locally_inside(a, b) && locally_inside(b, a) && middle_inside(a, b) &&
             (area(N(a).prev, a, N(b).prev) != 0 || area(a, N(b).prev, b) != 0)) ||
            (equals(a, b) && area(N(a).prev, a, N(a).next) > 0 && area(N(b).prev, b, N(b).next) > 0));
  }

  // Links a to b by two bridges; returns the copy of b on the split-off side.
  int split(int a, int b) {
    // Within one ring this makes two, between two rings it makes one. Ring 0-1-2-3 split at 0 and
    // 2 leaves 0-2-3 and, with the copies, 0'-1-2'.
    nodes_.push_back({N(a).i, N(a).x, N(a).y});
    const int a2 = int(nodes_.size() - 1);
    nodes_.push_back({N(b).i, N(b).x, N(b).y});
    const int b2 = int(nodes_.size() - 1);
    const int an = N(a).next, bp = N(b).prev;
    N(a).next = b;
    N(b).prev = a;
    N(a2).next = an;
    N(an).prev = a2;
    N(b2).next = a2;
    N(a2).prev = b2;
    N(bp).next = b2;
    N(b2).prev = bp;
    if (tracking_)
      for (int q : {a, b, a2, b2, an, bp}) refresh(q);
    return b2;
  }

  int cure_local_intersections(int start, Triangles& out) {
    int p = start;
    do {
      const int a = N(p).prev, b = N(N(p).next).next;
      // The edges a-p and p.next-b cross. Cutting the triangle a, p, b and dropping both middle
      // nodes removes the crossing.
      if (!equals(a, b) && intersects(a, p, N(p).next, b) && locally_inside(a, b) && locally_inside(b, a)) {
        out.push_back({N(a).i, N(p).i, N(b).i});
        remove(N(p).next);
        remove(p);
        // The old start may be one of the removed nodes, so the turn begins anew at b.
        p = start = b;
      }
      p = N(p).next;
    } while (p != start);
    return filter(p, -1);
  }

  void split_earcut(int start, Triangles& out) {
    int a = start;
    do {
      for (int b = N(N(a).next).next; b != N(a).prev; b = N(b).next) {
        if (N(a).i != N(b).i && is_valid_diagonal(a, b)) {
          int c = split(a, b);
          a = filter(a, N(a).next);
          c = filter(c, N(c).next);
          earcut_linked(a, out, 0);
          earcut_linked(c, out, 0);
          return;
        }
      }
      a = N(a).next;
    } while (a != start);
  }

  int leftmost(int start) {
    int p = start, left = start;
    do {
      if (N(p).x < N(left).x || (N(p).x == N(left).x && N(p).y < N(left).y)) left = p;
      p = N(p).next;
    } while (p != start);
    return left;
  }

  bool sector_contains_sector(int m, int p) {
    return area(N(m).prev, m, N(p).prev) < 0 && area(N(p).next, m, N(m).next) < 0;
  }

  // A vertex of the outside that sees the hole's leftmost vertex.
  int find_hole_bridge(int hole, int outer) {
    int p = outer, m = -1;
    const double hx = N(hole).x, hy = N(hole).y;
    double qx = -std::numeric_limits<double>::infinity();
    do {
      const Node &P = N(p), &Q = N(P.next);
      // Casts a ray to the left from the hole point. Only descending edges count, as these have
      // the inside of a counter-clockwise ring on their right; the nearest crossing wins.
      if (hy <= P.y && hy >= Q.y && Q.y != P.y) {
        const double x = P.x + (hy - P.y) * (Q.x - P.x) / (Q.y - P.y);
        if (x <= hx && x > qx) {
          qx = x;
          m = P.x < Q.x ? p : P.next;
          // The hole point lies on the edge itself, so nothing can stand between.
          if (x == hx) return m;
        }
      }
      p = P.next;
    } while (p != outer);
    if (m < 0) return -1;
    const int stop = m;
    const double mx = N(m).x, my = N(m).y;
    double tan_min = std::numeric_limits<double>::infinity();
    p = m;
    do {
      const Node& P = N(p);
      // Vertices inside the triangle of hole point, crossing and m could block the view. Among
      // them the one with the smallest angle to the ray is taken, and on equal angles the one
      // nearer the hole.
      if (hx >= P.x && P.x >= mx && hx != P.x &&
          point_in_triangle(hy < my ? hx : qx, hy, mx, my, hy < my ? qx : hx, hy, P.x, P.y)) {
        const double tan = std::abs(hy - P.y) / (hx - P.x);
        if (locally_inside(p, hole) &&
            (tan < tan_min ||
             (tan == tan_min && (P.x > N(m).x || (P.x == N(m).x && sector_contains_sector(m, p)))))) {
          m = p;
          tan_min = tan;
        }
      }
      p = P.next;
    } while (p != stop);
    return m;
  }
};

}  // namespace

// Returns true with no triangles for an outer ring of fewer than three vertices or one that
// collapses; false means hole starts out of order or range, or a hole without a bridge.
bool ear_clip_into(std::span<const double> coords, std::span<const std::uint32_t> hole_starts,
                   Triangles& out) {
  out.clear();
  const std::size_t count = coords.size() / 2;
  const std::size_t outer_end = hole_starts.empty() ? count : std::min<std::size_t>(hole_starts[0], count);
  if (outer_end < 3) return true;
  for (std::size_t h = 0; h < hole_starts.size(); ++h)
    if (hole_starts[h] > count || (h > 0 && hole_starts[h] < hole_starts[h - 1])) return false;
  // The node arena is kept per thread: a cap is clipped for every prism of every Boolean.
  thread_local std::vector<Node> arena;
  Clipper clip(arena, count + 4 * hole_starts.size() + 16);
  int outer = clip.linked_list(coords, 0, outer_end, true);
  if (outer < 0 || clip.N(outer).next == clip.N(outer).prev) return true;
  if (!hole_starts.empty() && !clip.eliminate_holes(coords, hole_starts, count, outer)) return false;
  // With n vertices in all and h holes a full triangulation has n + 2h - 2 triangles: a square
  // with a square hole gives 8 + 2 - 2 = 8.
  out.reserve(count + 2 * hole_starts.size());
  clip.track_reflex(outer);
  clip.earcut_linked(outer, out, 0);
  return true;
}

std::optional<Triangles> ear_clip(std::span<const double> coords,
                                  std::span<const std::uint32_t> hole_starts) {
  Triangles out;
  if (!ear_clip_into(coords, hole_starts, out)) return std::nullopt;
  return out;
}

}  // namespace geometriekern::koerper
