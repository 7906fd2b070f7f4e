/*
 * Finds which wall axes each wall end touches and turns that into how far a layer boundary runs
 * past the end or stops short of it. find_wall_junctions records partners by their index in the
 * build-up list, so layer_end_extent must be given that same list in the same order. For one
 * boundary depth it picks a single deciding partner, chooses between passing, butting and mitring,
 * and intersects two lines. layer_boundary_extents repeats this for the boundaries of one wall,
 * while joined_wall_outlines builds its own list from the plan items and uses just the two faces.
 */
#include "ortval-plan/src/modell/ebenen/schichten/junctions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace ortval::schichten {
namespace {

constexpr double parallel_tolerance = 1e-5;

double cross(Pt x, Pt y) {
  return x.x * y.y - x.y * y.x;
}
double dot(Pt x, Pt y) {
  return x.x * y.x + x.y * y.y;
}

// One wall end; key repeats p.x or p.y depending on the list, so one search serves both.
struct Event {
  double key{};
  std::size_t wall{};
  int end{};
  Pt p;
};

// Events with key in [lo, hi] of a list sorted by key.
std::pair<const Event*, const Event*> key_range(const std::vector<Event>& events, double lo, double hi) {
  // Both limits are included. The result points into the list, which must not change while it is
  // in use; the grid cells point into by_x in the same way.
  auto first =
      std::lower_bound(events.begin(), events.end(), lo, [](const Event& e, double v) { return e.key < v; });
  auto last = std::upper_bound(first, events.end(), hi, [](double v, const Event& e) { return v < e.key; });
  return {events.data() + (first - events.begin()), events.data() + (last - events.begin())};
}

}  // namespace

std::vector<WallJunctions> find_wall_junctions(const std::vector<WallBuildUp>& walls) {
  std::vector<WallJunctions> out(walls.size());
  std::vector<Event> by_x, by_y;
  by_x.reserve(2 * walls.size());
  by_y.reserve(2 * walls.size());
  double total_length = 0;
  bool finite = true;
  for (std::size_t i = 0; i < walls.size(); ++i) {
    total_length += walls[i].length;
    for (int e = 0; e < 2; ++e) {
      const Pt p = e == 0 ? walls[i].item->a : walls[i].item->b;
      finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
      by_x.push_back({p.x, i, e, p});
      by_y.push_back({p.y, i, e, p});
    }
  }
  auto by_key = [](const Event& l, const Event& r) { return l.key < r.key; };
  std::stable_sort(by_x.begin(), by_x.end(), by_key);
  std::stable_sort(by_y.begin(), by_y.end(), by_key);
  // A grid of cells about one mean wall long, sorted by column, then row: on a dense storey both coordinate
  // ranges of a wall hold the ends of a whole row or column of rooms, its few grid cells only its
  // neighbours. Each wall takes whichever of the three holds the fewest candidates, so the result is the
  // same whichever is used.
  const double cell = walls.empty() ? 1.0 : std::clamp(total_length / double(walls.size()), 0.05, 1e6);
  constexpr double index_limit = 1e15;
  auto column = [&](double v) { return static_cast<std::int64_t>(std::floor(v / cell)); };
  struct Cell {
    std::int64_t col{}, row{};
    const Event* event{};
  };
  std::vector<Cell> grid;
  // Cell numbers must fit the integer they are cast to, so huge or non-finite coordinates do
  // without the grid. The lists are sorted, so their first and last keys bound the rest.
  finite = finite && !by_x.empty() && std::abs(by_x.front().key) / cell < index_limit &&
           std::abs(by_x.back().key) / cell < index_limit &&
           std::abs(by_y.front().key) / cell < index_limit && std::abs(by_y.back().key) / cell < index_limit;
  if (finite) {
    grid.reserve(by_x.size());
    for (const Event& ev : by_x) grid.push_back({column(ev.p.x), column(ev.p.y), &ev});
    std::stable_sort(grid.begin(), grid.end(), [](const Cell& l, const Cell& r) {
      return l.col != r.col ? l.col < r.col : l.row < r.row;
    });
  }
  const double tol = length_tolerance;
  std::vector<const Event*> found;
  for (std::size_t i = 0; i < walls.size(); ++i) {
    const WallBuildUp& w = walls[i];
    const Pt a = w.item->a, b = w.item->b;
    auto visit = [&](const Event* ev) {
      if (ev->wall == i) return;
      // Wall i is the partner here, and the entry goes to the wall whose end was found. As i
      // rises, a full list holds the four partners with the lowest indexes.
      EndJunctions& list = out[ev->wall].ends[static_cast<std::size_t>(ev->end)];
      if (list.count == EndJunctions::capacity) return;
      const Pt d{ev->p.x - a.x, ev->p.y - a.y};
      const double t = dot(d, w.u), q = std::abs(dot(d, w.n));
      // The negated test also rejects NaN. On a 5 m wall an end at t = 5 gets -1, one at t = 2
      // gets 0.
      if (!(t >= -tol && t <= w.length + tol && q <= tol)) return;
      const std::int8_t pos = t < tol ? 1 : (t > w.length - tol ? -1 : 0);
      list.entries[list.count++] = {i, pos};
    };
    const double x0 = std::min(a.x, b.x) - tol, x1 = std::max(a.x, b.x) + tol;
    const double y0 = std::min(a.y, b.y) - tol, y1 = std::max(a.y, b.y) + tol;
    auto xr = key_range(by_x, x0, x1);
    auto yr = key_range(by_y, y0, y1);
    auto r = (xr.second - xr.first) < (yr.second - yr.first) ? xr : yr;
    if (finite) {
      // A wall along x from 0 to 10 with 4 m cells covers columns -1 to 2, as the tolerance
      // reaches just below 0; four columns times 24 make 96, so the grid is used from 97
      // candidates on.
      const std::int64_t c0 = column(x0), c1 = column(x1), r0 = column(y0), r1 = column(y1);
      // One binary search per column against the shorter range's length.
      if ((c1 - c0 + 1) * 24 < r.second - r.first) {
        found.clear();
        for (std::int64_t c = c0; c <= c1; ++c) {
          auto it = std::lower_bound(grid.begin(), grid.end(), std::pair{c, r0}, [](const Cell& g, auto key) {
            return g.col != key.first ? g.col < key.first : g.row < key.second;
          });
          for (; it != grid.end() && it->col == c && it->row <= r1; ++it) found.push_back(it->event);
        }
        // Each end gets at most one entry per wall, appended in wall order: the visiting order within one
        // wall does not change the lists.
        for (const Event* ev : found) visit(ev);
        continue;
      }
    }
    for (const Event* ev = r.first; ev != r.second; ++ev) visit(ev);
  }
  return out;
}

double layer_end_extent(const std::vector<WallBuildUp>& walls, std::size_t wall, int end,
                        const EndJunctions& entries, double depth, std::size_t boundary_type) {
  if (entries.empty()) return 0.0;
  const WallBuildUp& wn = walls[wall];
  // e * u points from the end into the wall, which lets both ends share the formulas below.
  const double e = end == 0 ? 1.0 : -1.0;
  const double tn = wn.item->thick;
  auto is_parallel = [&](const WallBuildUp& x, const WallBuildUp& y) {
    return std::abs(cross(x.u, y.u)) < parallel_tolerance;
  };
  bool continuation = false;
  std::optional<std::size_t> chosen;  // index into entries
  int f = 0;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const WallBuildUp& wc = walls[entries[k].partner];
    const int p = entries[k].position;
    if (is_parallel(wn, wc)) {
      // p * wc.u leads from the joint into the partner; if it opposes e * wn.u, the partner
      // carries this wall on in a straight line.
      if (p * dot(wc.u, wn.u) * e < -0.99999) continuation = true;
      continue;
    }
    // A crossing partner that runs through the joint settles it as a butt joint. Otherwise the
    // thickest crossing partner decides, and the earlier entry wins a tie.
    if (p == 0) {
      chosen = k;
      f = 0;
      break;
    }
    if (!chosen || wc.item->thick > walls[entries[*chosen].partner].item->thick) {
      chosen = k;
      f = p;
    }
  }
  if (!chosen) return 0.0;
  const WallBuildUp& wc = walls[entries[*chosen].partner];
  const double tc = wc.item->thick;
  bool butt = f == 0;
  if (entries.size() > 1 && f != 0) {
    if (continuation) {
      // A thicker crossing wall stops the straight run at its face. Otherwise the run passes with
      // square ends if a parallel partner is at least as thick as this wall; if none is, the end
      // is mitred.
      if (tc > tn + length_tolerance) {
        butt = true;
      } else {
        for (const JunctionEntry& j : entries) {
          const WallBuildUp& wp = walls[j.partner];
          if (is_parallel(wn, wp) && tn <= wp.item->thick + length_tolerance) return 0.0;
        }
      }
    } else if (entries.size() > 2) {
      return 0.0;
    } else {
      // Two parallel partners of equal thickness act as one through wall, so this one butts
      // against them.
      const WallBuildUp& other = walls[entries[1 - *chosen].partner];
      if (is_parallel(other, wc) && std::abs(tc - other.item->thick) < length_tolerance) butt = true;
    }
  }
  const double b = depth - tn / 2;
  double o;
  if (butt) {
    // Selects the partner's face on the side where this wall lies. A partner 0.3 m thick at right
    // angles makes the wall start 0.15 m from the crossing of the axes.
    const double side = e * dot(wn.u, wc.n);
    o = (side < 0 ? -1.0 : 1.0) * tc / 2;
  } else if (wn.layered() && wc.layered() && f * -e > 0) {
    // Drawn head to tail, both walls have their outer faces on the same side, so boundaries pair
    // up by type even if the layers differ in thickness. With 15 mm of render on a 0.3 m partner,
    // boundary 1 lies at -0.15 + 0.015 = -0.135.
    auto m = [](float mm) { return static_cast<double>(mm) / 1000; };
    const detail::Spec& s = wc.spec;
    switch (boundary_type) {
      case 0:
        o = -tc / 2;
        break;
      case 1:
        o = -tc / 2 + m(s.outside);
        break;
      case 2:
        o = -tc / 2 + m(s.outside) + m(s.insulation);
        break;
      case 3:
        o = tc / 2 - m(s.inside);
        break;
      default:
        o = tc / 2;
        break;
    }
  } else {
    // Scaling by tc / tn makes face meet face and axis meet axis; the sign flips when both walls
    // start, or both end, at the joint.
    o = f * -e * b * tc / tn;
  }
  // Intersects this boundary with the partner's line at offset o; parallel partners were sorted
  // out above, so the divisor is not zero. At end 1 of a 0.3 m wall turning left into an equal
  // one, b = -0.15 gives s = 0.15 for the outer face and b = 0.15 gives -0.15 for the inner.
  const double s = (o * cross(wc.n, wc.u) - b * cross(wn.n, wc.u)) / cross(wn.u, wc.u);
  // At a very sharp angle the crossing lies far off and the end stays square. The clamp then keeps
  // the two ends of a short wall from passing each other.
  if (std::abs(s) > 4 * (tc + tn)) return 0.0;
  return std::clamp(s, -0.49 * wn.length, 0.49 * wn.length);
}

std::vector<std::array<double, 2>> layer_boundary_extents(const std::vector<WallBuildUp>& walls,
                                                          const WallJunctions& junctions, std::size_t wall) {
  const auto depths = boundary_depths(walls[wall], wall_layers(walls[wall]));
  std::vector<std::array<double, 2>> out;
  out.reserve(depths.size());
  // The index k doubles as the boundary type, so the depths must run from the outer face inwards.
  for (std::size_t k = 0; k < depths.size(); ++k)
    out.push_back({layer_end_extent(walls, wall, 0, junctions.ends[0], depths[k], k),
                   layer_end_extent(walls, wall, 1, junctions.ends[1], depths[k], k)});
  return out;
}

std::vector<JoinedWallOutline> joined_wall_outlines(const Items& items) {
  std::vector<JoinedWallOutline> out;
  std::vector<WallBuildUp> walls;
  std::vector<std::size_t> outline_of;  // walls[k] gives out[outline_of[k]]
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (item.kind != gebaeude::Kind::wall) continue;
    const double dx = item.b.x - item.a.x, dy = item.b.y - item.a.y, len = std::hypot(dx, dy);
    const Pt u = len > 0 ? Pt{dx / len, dy / len} : Pt{0, 0};
    const Pt o{-u.y * item.thick / 2, u.x * item.thick / 2};
    // Every wall gets its plain band first; those skipped below keep it.
    out.push_back({{Pt{item.a.x + o.x, item.a.y + o.y},
                    Pt{item.b.x + o.x, item.b.y + o.y},
                    Pt{item.b.x - o.x, item.b.y - o.y},
                    Pt{item.a.x - o.x, item.a.y - o.y}},
                   i});
    // The plain build-up: only the two faces take part in the joints.
    if (!(len > length_tolerance && item.thick > length_tolerance) || !std::isfinite(len)) continue;
    WallBuildUp w;
    w.item = &item;
    w.u = u;
    w.n = {-u.y, u.x};
    w.length = len;
    walls.push_back(std::move(w));
    outline_of.push_back(out.size() - 1);
  }
  const std::vector<WallJunctions> junctions = find_wall_junctions(walls);
  constexpr std::size_t outer_face = 0, inner_face = 4;
  for (std::size_t k = 0; k < walls.size(); ++k) {
    const WallBuildUp& w = walls[k];
    const double t = w.item->thick, len = w.length;
    const auto extent = [&](int end, double depth, std::size_t face) {
      const double e =
          layer_end_extent(walls, k, end, junctions[k].ends[static_cast<std::size_t>(end)], depth, face);
      return std::isfinite(e) ? e : 0.0;
    };
    out[outline_of[k]].corners = {point_at(w, extent(0, t, inner_face), t),
                                  point_at(w, len + extent(1, t, inner_face), t),
                                  point_at(w, len + extent(1, 0, outer_face), 0),
                                  point_at(w, extent(0, 0, outer_face), 0)};
  }
  return out;
}

}  // namespace ortval::schichten
