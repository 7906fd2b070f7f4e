/*
 * Finds which walls meet at each wall end and works out how far each layer boundary is lengthened
 * or cut back there. find_wall_junctions comes first; its lists hold indices into the wall vector,
 * so the same vector in the same order has to go into layer_boundary_extents, which calls
 * layer_end_extent for both ends of each boundary. Extents are signed distances along the wall's
 * own direction: a positive value shortens at end 0 and lengthens at end 1.
 */
#include "ortval-plan/src/ebenen/schichten/junctions.hpp"

#include <algorithm>
#include <cmath>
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

struct Event {
  double key{};
  std::size_t wall{};
  int end{};
  Pt p;
};

// Events with key in [lo, hi] of a list sorted by key.
std::pair<const Event*, const Event*> key_range(const std::vector<Event>& events, double lo, double hi) {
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
  for (std::size_t i = 0; i < walls.size(); ++i)
    for (int e = 0; e < 2; ++e) {
      const Pt p = e == 0 ? walls[i].item->a : walls[i].item->b;
      by_x.push_back({p.x, i, e, p});
      by_y.push_back({p.y, i, e, p});
    }
  auto by_key = [](const Event& l, const Event& r) { return l.key < r.key; };
  std::stable_sort(by_x.begin(), by_x.end(), by_key);
  std::stable_sort(by_y.begin(), by_y.end(), by_key);
  const double tol = length_tolerance;
  for (std::size_t i = 0; i < walls.size(); ++i) {
    const WallBuildUp& w = walls[i];
    const Pt a = w.item->a, b = w.item->b;
    // Each range contains all ends that can touch this wall, so scanning the shorter one is
    // enough; the exact test follows below.
    auto xr = key_range(by_x, std::min(a.x, b.x) - tol, std::max(a.x, b.x) + tol);
    auto yr = key_range(by_y, std::min(a.y, b.y) - tol, std::max(a.y, b.y) + tol);
    auto r = (xr.second - xr.first) < (yr.second - yr.first) ? xr : yr;
    for (const Event* ev = r.first; ev != r.second; ++ev) {
      if (ev->wall == i) continue;
      EndJunctions& list = out[ev->wall].ends[static_cast<std::size_t>(ev->end)];
      // Walls are visited in index order, so a full list keeps the partners with the lowest
      // indices.
      if (list.count == EndJunctions::capacity) continue;
      const Pt d{ev->p.x - a.x, ev->p.y - a.y};
      const double t = dot(d, w.u), q = std::abs(dot(d, w.n));
      if (!(t >= -tol && t <= w.length + tol && q <= tol)) continue;
      // On a wall of length 4, an end touching at t = 0 gives 1, at t = 4 gives -1, and at t = 2
      // gives 0.
      const std::int8_t pos = t < tol ? 1 : (t > w.length - tol ? -1 : 0);
      list.entries[list.count++] = {i, pos};
    }
  }
  return out;
}

double layer_end_extent(const std::vector<WallBuildUp>& walls, std::size_t wall, int end,
                        const EndJunctions& entries, double depth, std::size_t boundary_type) {
  if (entries.empty()) return 0.0;
  const WallBuildUp& wn = walls[wall];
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
      // With both directions turned to point away from the joint, -1 means the partner carries
      // this wall straight on.
      if (p * dot(wc.u, wn.u) * e < -0.99999) continuation = true;
      continue;
    }
    // A partner that passes through wins at once; among corner partners the thickest wins, the
    // earlier one on a tie.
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
      // A thicker cross wall stops this wall despite its continuation; otherwise a parallel
      // partner at least as thick lets it run through with extent 0.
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
      // Two partners in one line and of equal thickness act as a single through wall.
      const WallBuildUp& other = walls[entries[1 - *chosen].partner];
      if (is_parallel(other, wc) && std::abs(tc - other.item->thick) < length_tolerance) butt = true;
    }
  }
  const double b = depth - tn / 2;
  double o;
  if (butt) {
    // Picks the partner's face on this wall's side for every layer. A partner 0.3 thick at a right
    // angle gives 0.15 at end 0 and -0.15 at end 1.
    const double side = e * dot(wn.u, wc.n);
    o = (side < 0 ? -1.0 : 1.0) * tc / 2;
  } else if (wn.layered() && wc.layered() && f * -e > 0) {
    auto m = [](float mm) { return static_cast<double>(mm) / 1000; };
    const detail::Spec& s = wc.spec;
    // One wall's start meets the other's end here, so boundary k runs to the partner's boundary k,
    // with offsets counted from the partner's axis.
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
    // Scaling by thickness makes a mitre: offset 0.1 in a 0.2 wall meets 0.2 in a 0.4 wall,
    // negated when two starts or two ends meet.
    o = f * -e * b * tc / tn;
  }
  // Intersects this boundary with the partner's line at offset o; the divisor is not zero because
  // parallel partners are never chosen.
  const double s = (o * cross(wc.n, wc.u) - b * cross(wn.n, wc.u)) / cross(wn.u, wc.u);
  if (std::abs(s) > 4 * (tc + tn)) return 0.0;
  // At most 0.49 of the length goes at each end, so at least 2 percent of the boundary remains.
  return std::clamp(s, -0.49 * wn.length, 0.49 * wn.length);
}

std::vector<std::array<double, 2>> layer_boundary_extents(const std::vector<WallBuildUp>& walls,
                                                          const WallJunctions& junctions, std::size_t wall) {
  const auto depths = boundary_depths(walls[wall], wall_layers(walls[wall]));
  std::vector<std::array<double, 2>> out;
  out.reserve(depths.size());
  // The index k doubles as the boundary type, so the order of the depths has to match the cases in
  // layer_end_extent.
  for (std::size_t k = 0; k < depths.size(); ++k)
    out.push_back({layer_end_extent(walls, wall, 0, junctions.ends[0], depths[k], k),
                   layer_end_extent(walls, wall, 1, junctions.ends[1], depths[k], k)});
  return out;
}

}  // namespace ortval::schichten
