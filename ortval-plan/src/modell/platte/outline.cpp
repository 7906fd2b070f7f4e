/*
 * Derives the outline of a floor slab from the wall axes. The walls are split where they touch or
 * cross, the pieces become edges of a planar graph, and walking around its faces yields the one
 * outer boundary. That boundary is accepted only if it is closed, single and free of repeated
 * nodes, and if no wall end lies outside it. The result runs counter-clockwise, without collinear
 * points, from its lowest corner.
 */
#include "ortval-plan/src/modell/platte/outline.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "ortval-plan/src/modell/platte/plate.hpp"

namespace ortval::platte {
namespace {

using gebaeude::Item;
using gebaeude::Pt;
using grundlage::fail;

// Points this close count as one. It is also the cell size in node_of, so both uses have to change
// together.
constexpr double contact = 1e-6;

double cross(Pt u, Pt v) {
  return u.x * v.y - u.y * v.x;
}
Pt sub(Pt a, Pt b) {
  return {a.x - b.x, a.y - b.y};
}

bool lies_on(Pt p, Pt a, Pt b, double tol) {
  return point_on_segment(p, a, b, tol);
}

// d is the unit direction, so positions along the axis are true lengths. splits starts with both
// ends and may hold duplicates and points out of order until the sorting step.
struct Axis {
  Pt a, b, d;
  double len;
  std::vector<Pt> splits;
};

struct CellHash {
  std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& c) const {
    // Coordinates are limited to 100000, so a cell index stays near 1e11 and the product near
    // 1e17, well within 64 bits.
    return std::hash<std::int64_t>()(c.first * 1000003) ^ std::hash<std::int64_t>()(c.second);
  }
};

}  // namespace

grundlage::Result<std::vector<Pt>> build_slab_outline(const std::vector<Item>& items) {
  std::vector<Axis> walls;
  for (const Item& it : items) {
    if (it.kind != gebaeude::Kind::wall) continue;
    if (walls.size() == 1024) return fail("Für die automatische Kontur höchstens 1024 Wände verwenden.");
    double len = std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
    bool inside = std::abs(it.a.x) <= 100000 && std::abs(it.a.y) <= 100000 && std::abs(it.b.x) <= 100000 &&
                  std::abs(it.b.y) <= 100000;
    // NaN coordinates fail the range test as well. Axes of no usable length must be stopped here
    // because the next step divides by len.
    if (!inside || !std::isfinite(len) || len <= contact)
      return fail("Wand " + std::to_string(static_cast<std::int32_t>(it.id)) + " hat eine ungültige Achse.");
    walls.push_back({it.a, it.b, {(it.b.x - it.a.x) / len, (it.b.y - it.a.y) / len}, len, {it.a, it.b}});
  }
  if (walls.size() < 3) return fail("Zeichne zuerst eine geschlossene Außenkontur aus Wänden.");
  std::size_t added = 0;
  auto add = [&](Axis& w, Pt p) {
    w.splits.push_back(p);
    // Counts added points over all walls, without the original ends; a crossing costs two.
    return ++added <= 65536;
  };
  const char* too_many = "Zu viele Wandüberschneidungen. Zeichne die Platte direkt.";
  for (std::size_t k = 1; k < walls.size(); ++k) {
    for (std::size_t j = 0; j < k; ++j) {
      Axis& wj = walls[j];
      Axis& wk = walls[k];
      if (std::max(wj.a.x, wj.b.x) < std::min(wk.a.x, wk.b.x) - contact ||
          std::max(wk.a.x, wk.b.x) < std::min(wj.a.x, wj.b.x) - contact ||
          std::max(wj.a.y, wj.b.y) < std::min(wk.a.y, wk.b.y) - contact ||
          std::max(wk.a.y, wk.b.y) < std::min(wj.a.y, wj.b.y) - contact)
        continue;
      // The four end tests cover T-joints and also overlapping parallel walls, which have no
      // single crossing point and are skipped below.
      if (lies_on(wj.a, wk.a, wk.b, contact) && !add(wk, wj.a)) return fail(too_many);
      if (lies_on(wj.b, wk.a, wk.b, contact) && !add(wk, wj.b)) return fail(too_many);
      if (lies_on(wk.a, wj.a, wj.b, contact) && !add(wj, wk.a)) return fail(too_many);
      if (lies_on(wk.b, wj.a, wj.b, contact) && !add(wj, wk.b)) return fail(too_many);
      double D = cross(wj.d, wk.d);
      if (std::abs(D) >= 1e-13) {
        Pt w = sub(wk.a, wj.a);
        // Distances from each start to the crossing. For (0,0)-(4,0) and (1,-1)-(1,1), D is 1 and
        // both distances are 1, giving the point (1,0). Crossings close to an end were already
        // handled by the end tests.
        double tj = cross(w, wk.d) / D, tk = cross(w, wj.d) / D;
        if (tj > contact && tj < wj.len - contact && tk > contact && tk < wk.len - contact) {
          Pt p{wj.a.x + tj * wj.d.x, wj.a.y + tj * wj.d.y};
          if (!add(wj, p) || !add(wk, p)) return fail(too_many);
        }
      }
    }
  }
  std::vector<Pt> nodes;
  std::unordered_map<std::pair<std::int64_t, std::int64_t>, std::vector<std::size_t>, CellHash> cells;
  auto cell_of = [](Pt p) {
    return std::pair{static_cast<std::int64_t>(std::floor(p.x / contact)),
                     static_cast<std::int64_t>(std::floor(p.y / contact))};
  };
  auto node_of = [&](Pt p) {
    auto [cx, cy] = cell_of(p);
    // Cells are as wide as the tolerance, so any node within reach lies in this cell or one of its
    // eight neighbours.
    for (std::int64_t x = cx - 1; x <= cx + 1; ++x)
      for (std::int64_t y = cy - 1; y <= cy + 1; ++y)
        if (auto it = cells.find({x, y}); it != cells.end())
          for (std::size_t n : it->second)
            if (std::hypot(nodes[n].x - p.x, nodes[n].y - p.y) <= contact) return n;
    nodes.push_back(p);
    cells[{cx, cy}].push_back(nodes.size() - 1);
    return nodes.size() - 1;
  };
  std::set<std::pair<std::size_t, std::size_t>> edges;
  for (Axis& w : walls) {
    std::stable_sort(w.splits.begin(), w.splits.end(), [&](Pt p, Pt q) {
      double sp = (p.x - w.a.x) * w.d.x + (p.y - w.a.y) * w.d.y;
      double sq = (q.x - w.a.x) * w.d.x + (q.y - w.a.y) * w.d.y;
      return std::strong_order(sp, sq) < 0;
    });
    std::size_t prev = node_of(w.splits[0]);
    for (std::size_t i = 1; i < w.splits.size(); ++i) {
      std::size_t n = node_of(w.splits[i]);
      // Pieces that collapse to one node are dropped. Ordering the pair makes overlapping walls
      // share a single edge.
      if (n != prev) edges.insert({std::min(n, prev), std::max(n, prev)});
      prev = n;
    }
  }
  // Half-edge 2e runs from the lower node to the higher, 2e + 1 back.
  std::vector<std::size_t> origin;
  std::vector<double> angle;
  std::vector<std::vector<std::size_t>> outgoing(nodes.size());
  for (auto [lo, hi] : edges) {
    for (auto [from, to] : {std::pair{lo, hi}, std::pair{hi, lo}}) {
      outgoing[from].push_back(origin.size());
      angle.push_back(std::atan2(nodes[to].y - nodes[from].y, nodes[to].x - nodes[from].x));
      origin.push_back(from);
    }
  }
  std::vector<std::size_t> next(origin.size());
  for (auto& out : outgoing) {
    std::stable_sort(out.begin(), out.end(), [&](std::size_t a, std::size_t b) {
      return std::strong_order(angle[a], angle[b]) < 0;
    });
    // Half-edge out[k] ^ 1 arrives at this node, and the walk leaves by the next edge clockwise.
    // Inner faces are thus walked counter-clockwise and the outer side of a connected group
    // clockwise. A dead end turns back on itself.
    for (std::size_t k = 0; k < out.size(); ++k) next[out[k] ^ 1] = out[k == 0 ? out.size() - 1 : k - 1];
  }
  const char* open = "Die Außenwand ist offen. Verbinde die Wandenden zu genau einer geschlossenen Kontur.";
  const char* many =
      "Mehrere Hüllen oder ein Berührpunkt zwischen Gebäuden. Zeichne pro Hülle eine eigene Platte.";
  std::vector<bool> visited(origin.size(), false);
  std::vector<std::size_t> boundary;
  bool found = false;
  for (std::size_t h = 0; h < origin.size(); ++h) {
    if (visited[h]) continue;
    std::vector<std::size_t> face;
    for (std::size_t e = h; !visited[e]; e = next[e]) {
      visited[e] = true;
      face.push_back(origin[e]);
    }
    std::vector<Pt> poly;
    for (std::size_t n : face) poly.push_back(nodes[n]);
    // Only an outer side has negative area. Inner faces and groups of walls that enclose nothing
    // are skipped.
    if (polygon_signed_area(poly) >= -1e-16) continue;
    for (std::size_t n : face)
      if (outgoing[n].size() < 2) return fail(open);
    if (found) return fail(many);
    std::set<std::size_t> seen(face.begin(), face.end());
    // A repeated node means that the boundary touches itself, as with two rings meeting in one
    // corner.
    if (seen.size() != face.size()) return fail(many);
    boundary = face;
    found = true;
  }
  if (!found) return fail(open);
  std::reverse(boundary.begin(), boundary.end());
  std::vector<Pt> corners;
  for (std::size_t i = 0; i < boundary.size(); ++i) {
    Pt p = nodes[boundary[(i + boundary.size() - 1) % boundary.size()]];
    Pt q = nodes[boundary[(i + 1) % boundary.size()]];
    Pt c = nodes[boundary[i]];
    // Drops nodes on a straight run, such as (2,0) between (0,0) and (4,0).
    if (!lies_on(c, p, q, 1e-8)) corners.push_back(c);
  }
  if (auto ok = check_polygon(corners); !ok) return std::unexpected(ok.error());
  // Catches detached walls outside the hull, which enclose no area and so passed the face test
  // unnoticed.
  for (Pt n : nodes) {
    bool on = false;
    for (std::size_t i = 0; i < corners.size() && !on; ++i)
      on = lies_on(n, corners[i], corners[(i + 1) % corners.size()], contact);
    if (!on && !inside_even_odd(n, corners))
      return fail("Mindestens eine Wand liegt außerhalb der geschlossenen Hülle. Prüfe offene Wandenden.");
  }
  // Starting at the lowest corner, leftmost on a tie, makes the result independent of where the
  // walk began.
  std::size_t first = 0;
  for (std::size_t i = 1; i < corners.size(); ++i)
    if (corners[i].y < corners[first].y ||
        (corners[i].y == corners[first].y && corners[i].x < corners[first].x))
      first = i;
  std::rotate(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(first), corners.end());
  return corners;
}

}  // namespace ortval::platte
