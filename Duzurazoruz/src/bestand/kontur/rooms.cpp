/*
 * Turns wall and horizontal candidates into rooms with a floor, a ceiling, corners and wall gaps.
 * Each wall candidate becomes a trimmed wall segment, the segments are strung into chains, and
 * each chain is matched with level surfaces near the median bottom and top of its walls. The wall
 * planes are then intersected at floor height to fix the corners, and gaps are sought only after
 * that. A chain that fails a check is dropped without marking its faces as used, so they can still
 * appear in the leftover list.
 */
#include "Duzurazoruz/src/bestand/kontur/rooms.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Duzurazoruz/src/bestand/kontur/spans.hpp"
#include "Duzurazoruz/src/bestand/luecken/gaps.hpp"

namespace duzurazoruz::bestand {
namespace {

constexpr const char* kNoRoomText =
    "Mindestens zwei benachbarte, ausreichend hohe Wandflächen und den Boden erfassen. Überlappungen und "
    "Messlücken prüfen.";

Witness witness_of(const wolke::CloudPoint& p) {
  return Witness{p.record, p.station, {p.x, p.y, p.z}};
}

// The point moved horizontally onto the plane at the given height.
Vec2 foot_on_plane(const Surface& s, const Vec3& p, double height) {
  const Vec3 &o = s.origin, &n = s.normal;
  // Needs a normal with a horizontal part, since q is the divisor. With normal (0.8, 0, 0.6), the
  // origin at zero and height 0, the point x = 1 gives q = 0.64 and t = 1.25 and moves to x = 0.
  // The point's own z plays no part.
  const double q = n[0] * n[0] + n[1] * n[1];
  const double t = ((p[0] - o[0]) * n[0] + (p[1] - o[1]) * n[1] + (height - o[2]) * n[2]) / q;
  return {p[0] - t * n[0], p[1] - t * n[1]};
}

// Solves the plane equation for z, so the normal's z must not be 0; it is called only for
// horizontal candidates.
double plane_height(const Surface& s, const Vec2& at) {
  const Vec3 &o = s.origin, &n = s.normal;
  return o[2] - ((at[0] - o[0]) * n[0] + (at[1] - o[1]) * n[1]) / n[2];
}

double length2(const Vec2& v) {
  return std::hypot(v[0], v[1]);
}

}  // namespace

// Returns an actual element by nearest rank, without interpolation: for four values and q = 0.5,
// rank 1.5 rounds to 2 and the third smallest is returned. The input must not be empty, or size()
// - 1 wraps round.
double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(std::llround(q * static_cast<double>(values.size() - 1)));
  return values[std::min(index, values.size() - 1)];
}

std::optional<Wall> wall_from_plane(const WallCandidate& entry) {
  const auto& pts = entry.points;
  if (pts.empty()) return std::nullopt;
  const Surface& s = entry.surface;
  std::vector<double> z;
  for (const auto* p : pts) z.push_back(p->z);
  // Trims stray points at the top and bottom: with 1000 points, these are the third lowest and
  // third highest z.
  const double low = quantile(z, 0.002), high = quantile(z, 0.998);
  const double dl = std::hypot(s.normal[0], s.normal[1]);
  if (!(dl > 0)) return std::nullopt;
  // The horizontal part of the normal turned by 90 degrees, which is the wall's direction in plan.
  const Vec2 d{-s.normal[1] / dl, s.normal[0] / dl};
  struct Along {
    double t;
    Vec2 foot;
    const wolke::CloudPoint* point;
  };
  std::vector<Along> along;
  for (const auto* p : pts) {
    // All feet are taken at one height, so a leaning wall does not smear its axis sideways.
    const Vec2 f = foot_on_plane(s, {p->x, p->y, p->z}, low);
    along.push_back({(f[0] - s.origin[0]) * d[0] + (f[1] - s.origin[1]) * d[1], f, p});
  }
  std::stable_sort(along.begin(), along.end(), [](const Along& a, const Along& b) { return a.t < b.t; });
  // Skips one point at each end per full 800 points, at most 12: 4000 points skip 5, fewer than
  // 800 skip none.
  const std::size_t n = along.size(), k = std::min<std::size_t>(n / 800, 12);
  Wall w;
  w.plane = s;
  w.a = along[k].foot;
  w.b = along[n - 1 - k].foot;
  w.ends = {witness_of(*along[k].point), witness_of(*along[n - 1 - k].point)};
  const double length = along[n - 1 - k].t - along[k].t;
  // The negated ranges also reject NaN.
  if (!(length >= 0.2 && length <= 300) || !(high - low >= 0.7 && high - low <= 50)) return std::nullopt;
  // The root of the area per point: 4 m by 2.5 m with 10,000 points gives about 0.032 m.
  w.spacing = std::clamp(std::sqrt(length * (high - low) / static_cast<double>(n)), 0.003, 0.2);
  const wolke::CloudPoint* top = pts[0];
  for (const auto* p : pts)
    if (std::fabs(p->z - high) < std::fabs(top->z - high)) top = p;
  w.top = witness_of(*top);
  w.height = high - low;
  w.low = low;
  w.high = high;
  return w;
}

std::optional<double> room_area(const Room& room) {
  if (!room.closed) return std::nullopt;
  return std::fabs(shoelace_area(room_corner_points(room)));
}

std::vector<Vec2> room_corner_points(const Room& room) {
  std::vector<Vec2> out;
  for (const Wall& w : room.walls) out.push_back(w.a);
  return out;
}

std::vector<BaseLine> wall_base_lines(const std::vector<Wall>& walls, double z) {
  std::vector<BaseLine> out;
  // Starts from the witness rather than from w.a, which chaining may have moved to a junction.
  for (const Wall& w : walls) out.push_back({foot_on_plane(w.plane, w.ends[0].xyz, z), span_direction(w)});
  return out;
}

std::vector<std::uint64_t> unused_plane_numbers(std::size_t count, const std::set<std::uint64_t>& used,
                                                const std::set<std::size_t>& excluded) {
  std::vector<std::uint64_t> out;
  for (std::uint64_t face = 1; face <= count; ++face)
    if (!used.count(face) && !excluded.count(face - 1)) out.push_back(face);
  return out;
}

// Among the surfaces near the level at two thirds or more of the wall starts, keeps the one with
// the most points in the room, or along the walls of an open run. On a tie the earlier one stays;
// fewer than 20 points do not count.
std::optional<Surface> pick_level_surface(const std::vector<WallCandidate>& horizontal,
                                          const std::vector<Wall>& walls, bool closed, double level) {
  double widest = 0;
  for (const Wall& w : walls) widest = std::max(widest, w.spacing);
  const double g = std::clamp(3 * widest, 0.1, 0.42);
  std::vector<Vec2> polygon;
  for (const Wall& w : walls) polygon.push_back(w.a);
  std::optional<Surface> kept;
  std::size_t kept_count = 0;
  for (const WallCandidate& e : horizontal) {
    std::size_t near = 0;
    for (const Wall& w : walls) near += std::fabs(plane_height(e.surface, w.a) - level) < g;
    // Whole numbers avoid a rounded fraction: of five walls, four must be near, since 3 * 3 is
    // less than 2 * 5.
    if (3 * near < 2 * walls.size()) continue;
    std::size_t count = 0;
    for (const auto* p : e.points) {
      const Vec2 xy{p->x, p->y};
      if (closed) {
        count += point_in_polygon(polygon, xy);
        continue;
      }
      for (const Wall& w : walls) {
        const Vec2 ab{w.b[0] - w.a[0], w.b[1] - w.a[1]};
        const double l = length2(ab);
        if (!(l > 0)) continue;
        const Vec2 d{ab[0] / l, ab[1] / l};
        const Vec2 ap{xy[0] - w.a[0], xy[1] - w.a[1]};
        const double t = ap[0] * d[0] + ap[1] * d[1];
        if (t >= 0 && t <= l && std::fabs(ap[0] * d[1] - ap[1] * d[0]) < 2 * g) {
          ++count;
          // A point near two walls counts once.
          break;
        }
      }
    }
    if (count < 20) continue;
    if (!kept || count > kept_count) {
      kept = e.surface;
      kept_count = count;
    }
  }
  return kept;
}

grundlage::Result<RoomContours> derive_room_contours(const std::vector<WallCandidate>& wall_entries,
                                                     const std::vector<WallCandidate>& horizontal,
                                                     std::size_t surface_count,
                                                     const std::set<std::size_t>& excluded) {
  if (wall_entries.size() < 2) return grundlage::fail(kNoRoomText);
  std::vector<Wall> walls;
  std::map<std::uint64_t, const WallCandidate*> entry_of_face;
  for (const WallCandidate& e : wall_entries) {
    entry_of_face[e.surface.face] = &e;
    if (auto w = wall_from_plane(e)) walls.push_back(std::move(*w));
  }
  std::set<std::uint64_t> used;
  RoomContours out;
  for (WallChain& chain : build_wall_chains(walls)) {
    auto& ws = chain.walls;
    std::vector<double> lows, highs;
    for (const Wall& w : ws) lows.push_back(w.low), highs.push_back(w.high);
    // The median keeps one wall that was only partly scanned from shifting the level. It also
    // stands in for the floor or ceiling when no surface is found.
    const double low = quantile(lows, 0.5), high = quantile(highs, 0.5);
    const auto floor = pick_level_surface(horizontal, ws, chain.closed, low);
    const auto ceiling = pick_level_surface(horizontal, ws, chain.closed, high);
    auto mean_level = [&ws](const Surface& s) {
      double sum = 0;
      for (const Wall& w : ws) sum += plane_height(s, w.a);
      return sum / static_cast<double>(ws.size());
    };
    const double base = floor ? mean_level(*floor) : low;
    const double top = ceiling ? mean_level(*ceiling) : high;
    const double H = top - base;
    if (!(H >= 0.7 && H <= 50)) continue;
    // All lines are taken before the loop moves any corner, so each intersection uses the chain's
    // original directions.
    const std::vector<BaseLine> lines = wall_base_lines(ws, base);
    const std::size_t n = ws.size();
    // An open run has n - 1 corners; a ring has n, the last one between the last wall and wall 0.
    for (std::size_t i = 0; i + 1 < n || (chain.closed && i < n); ++i) {
      const std::size_t j = (i + 1) % n;
      const auto& [p, d] = lines[i];
      const auto& [q, e] = lines[j];
      const double c = d[0] * e[1] - d[1] * e[0];
      // For nearly parallel neighbours the junction set during chaining stays.
      if (!(std::fabs(c) > 0.05)) continue;
      const double t = (e[1] * (q[0] - p[0]) - e[0] * (q[1] - p[1])) / c;
      const Vec2 corner{p[0] + t * d[0], p[1] + t * d[1]};
      ws[i].b = corner;
      ws[j].a = corner;
    }
    // The free ends of an open run have no neighbour to meet, so their witnesses are projected
    // onto the wall planes at floor height.
    if (!chain.closed) {
      ws.front().a = lines.front().point;
      ws.back().b = foot_on_plane(ws.back().plane, ws.back().ends[1].xyz, base);
    }
    // The corners have moved since chaining, so lengths and contour are tested again.
    bool sound = true;
    for (const Wall& w : ws) sound = sound && span_length_2d(w) >= 0.15;
    if (sound && chain.closed) {
      std::vector<Vec2> polygon;
      for (const Wall& w : ws) polygon.push_back(w.a);
      sound = is_simple_contour(polygon);
    }
    if (!sound) continue;
    for (Wall& w : ws) {
      // Tops within 0.18 m of the room height are evened out to it: with base 0 and H 2.5, a top
      // at 2.4 becomes 2.5 while one at 2.1 stays.
      w.height = std::fabs((w.high - base) - H) < 0.18 ? H : w.high - base;
      auto it = entry_of_face.find(w.plane.face);
      // Runs last because the wall passed in must already have its final ends and height.
      w.gaps =
          it == entry_of_face.end() ? std::vector<Opening>{} : find_wall_gaps(w, it->second->points, base);
      used.insert(w.plane.face);
    }
    if (floor) used.insert(floor->face);
    if (ceiling) used.insert(ceiling->face);
    Room room;
    room.walls = std::move(ws);
    room.closed = chain.closed;
    room.floor = base;
    room.base = floor;
    room.ceiling = ceiling;
    room.height = H;
    out.rooms.push_back(std::move(room));
  }
  if (out.rooms.empty()) return grundlage::fail(kNoRoomText);
  // Largest closed room first; open runs count as area 0 and keep their order at the end.
  std::stable_sort(out.rooms.begin(), out.rooms.end(), [](const Room& a, const Room& b) {
    return room_area(a).value_or(0) > room_area(b).value_or(0);
  });
  out.leftover = unused_plane_numbers(surface_count, used, excluded);
  return out;
}

}  // namespace duzurazoruz::bestand
