/*
 * Edits paths and profiles by rewriting the points that define their edges. An edge stores no
 * start, so the operations read it from the edge before or from the path's start, and must keep
 * that chain intact when they insert, trim or reverse edges. Point changes run through one chain
 * of mappings, from profile to path to edge to a function on a single point. Rounding and
 * transforming a whole profile end in `compute_profile_properties`, except for an open outline
 * without holes, which encloses no region to prove.
 */
#include "Geometriekern/src/profil/bearbeiten.hpp"

#include <algorithm>

#include "Geometriekern/src/profil/eigenschaften.hpp"

namespace geometriekern::profil {
namespace {

using C = ProfileErrorCode;

// `f` acts on the defining points, not on the curve, and the kind of edge stays. An arc becomes
// the arc through its mapped points, which under a stretch can have another radius.
template <class F>
Edge map_edge(const Edge& e, F&& f) {
  return std::visit(
      [&](const auto& k) -> Edge {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, Line>)
          return Line{f(k.end)};
        else if constexpr (std::is_same_v<K, Arc>)
          return Arc{f(k.through), f(k.end)};
        else
          return Cubic{f(k.first), f(k.last), f(k.end)};
      },
      e);
}

template <class F>
Path map_path(const Path& p, F&& f) {
  Path out{f(p.start), {}};
  out.edges.reserve(p.edges.size());
  for (const Edge& e : p.edges) out.edges.push_back(map_edge(e, f));
  return out;
}

template <class F>
Profile map_profile(const Profile& p, F&& f) {
  Profile out{map_path(p.outside, f), {}};
  out.holes.reserve(p.holes.size());
  for (const Path& h : p.holes) out.holes.push_back(map_path(h, f));
  return out;
}

}  // namespace

ProfileResult<void> validate_change(const Change& change) {
  if (const auto* r = std::get_if<Rotate>(&change)) {
    // The negated `<=` also refuses a NaN angle, for which a plain `>` would be false.
    if (!(std::abs(r->angle) <= kMaxTurnAngle) || !in_range(r->center)) return profile_fail(C::OutOfRange);
  } else if (const auto* m = std::get_if<Reflect>(&change)) {
    if (!(std::abs(m->bearing) <= kMaxTurnAngle) || !in_range(m->through)) return profile_fail(C::OutOfRange);
  } else {
    const auto& s = std::get<Stretch>(change);
    if (!in_range(s.a) || !in_range(s.b) || !in_range(s.delta)) return profile_fail(C::OutOfRange);
    if (std::abs(s.b.x - s.a.x) < 0.000001) return profile_fail(C::TooShort);
    if (std::abs(s.b.y - s.a.y) < 0.000001) return profile_fail(C::TooShort);
    if (norm(s.delta) < 0.000001) return profile_fail(C::TooShort);
  }
  return {};
}

Point apply_change_to_point(const Change& change, Point p) {
  if (const auto* r = std::get_if<Rotate>(&change)) {
    const double c = std::cos(r->angle), s = std::sin(r->angle);
    const double dx = p.x - r->center.x, dy = p.y - r->center.y;
    return {r->center.x + c * dx - s * dy, r->center.y + s * dx + c * dy};
  }
  if (const auto* m = std::get_if<Reflect>(&change)) {
    const double c = std::cos(m->bearing), s = std::sin(m->bearing);
    // `e` is the signed distance from the mirror line, positive to the left of its direction; the
    // point moves back across by twice that. With bearing 0 through the origin, (3, 2) has e = 2
    // and goes to (3, -2).
    const double e = (p.y - m->through.y) * c - (p.x - m->through.x) * s;
    return {p.x + 2 * e * s, p.y - 2 * e * c};
  }
  const auto& st = std::get<Stretch>(change);
  // `a` and `b` may be any two opposite corners, hence min and max on each axis.
  const bool inside = std::min(st.a.x, st.b.x) - 1e-10 <= p.x && p.x <= std::max(st.a.x, st.b.x) + 1e-10 &&
                      std::min(st.a.y, st.b.y) - 1e-10 <= p.y && p.y <= std::max(st.a.y, st.b.y) + 1e-10;
  return inside ? p + st.delta : p;
}

ProfileResult<void> split_path_edge_at(Path& path, std::size_t i, double x) {
  if (path.edges.size() >= kMaxEdges) return profile_fail(C::TooLarge);
  if (i >= path.edges.size()) return profile_fail(C::NoEdge);
  auto piece = path_segment_at(path, i);
  if (!piece) return std::unexpected(piece.error());
  if (!(x > 0 && x < 1)) return profile_fail(C::TooShort);
  auto parts = kurve::split_segment_at(*piece, x);
  if (!parts) return std::unexpected(parts.error());
  // Both parts exist before the path is touched. The first ends at the split point, which thereby
  // starts the second, and the second keeps the old end, so the following edge is unaffected.
  path.edges[i] = parts->first.edge;
  path.edges.insert(path.edges.begin() + std::ptrdiff_t(i) + 1, parts->second.edge);
  return {};
}

// For (0, 0), (10, 0), (10, 10) and r = 2 the turn is pi/2 and q = 2 * tan(pi/4) = 2, so the arc
// runs from (8, 0) to (10, 2) about (8, 2), with its middle near (9.414, 0.586).
ProfileResult<Fillet> compute_fillet(Point p0, Point p1, Point p2, double r) {
  if (!in_range(p0) || !in_range(p1) || !in_range(p2) || !std::isfinite(r))
    return profile_fail(C::OutOfRange);
  if (r < 0.000001 || r > 1'000'000) return profile_fail(C::BadArc);
  const Point d1 = p1 - p0, d2 = p2 - p1;
  const double l1 = norm(d1), l2 = norm(d2);
  if (!(std::isfinite(l1) && l1 > 1e-14) || !(std::isfinite(l2) && l2 > 1e-14))
    return profile_fail(C::TooShort);
  const Point u1 = d1 * (1 / l1), u2 = d2 * (1 / l2);
  const double phi = std::atan2(cross(u1, u2), dot(u1, u2));
  // A straight corner has nothing to round, and near a full reversal tan(|phi| / 2) grows without
  // bound.
  if (std::abs(phi) < 1e-9 || kurve::kPi - std::abs(phi) < 1e-9) return profile_fail(C::NoArea);
  const double q = r * std::tan(std::abs(phi) / 2);
  if (q < 0.000001) return profile_fail(C::TooShort);
  // Each line must keep more than the minimum edge length after losing `q`.
  if (q + 0.000001 >= std::min(l1, l2)) return profile_fail(C::TooShort);
  const Point t1 = p1 - u1 * q, t2 = p1 + u2 * q;
  const double s = phi >= 0 ? 1 : -1;
  // `s` puts the centre to the left of the incoming edge for a left turn and to the right for a
  // right turn.
  const Point c = t1 + Point{-u1.y, u1.x} * (s * r);
  const Point v = t1 - c;
  const double ch = std::cos(phi / 2), sh = std::sin(phi / 2);
  // The arc sweeps the same angle as the corner turns, so turning the radius to t1 by half of phi
  // lands on its middle.
  const Point m = c + Point{ch * v.x - sh * v.y, sh * v.x + ch * v.y};
  auto piece = kurve::make_segment(t1, Arc{m, t2});
  if (!piece) return std::unexpected(piece.error());
  if (!piece->arc) return profile_fail(C::BadArc);
  // An arc is stored by points, so centre and sweep are derived again from them and must match the
  // intended ones. The centre tolerance grows with radii above 1, to 1e-5 for r = 100.
  if (!(norm(piece->arc->center - c) <= std::max(r, 1.0) * 1e-7) ||
      !(std::abs(piece->arc->sweep - phi) <= 1e-7))
    return profile_fail(C::Undecided);
  return Fillet{Arc{m, t2}, t1, t2, c, r, phi, q};
}

ProfileResult<Fillet> round_path_corner(Path& path, std::size_t a, double r) {
  const std::size_t n = path.edges.size();
  if (n >= kMaxEdges) return profile_fail(C::TooLarge);
  if (n < 2 || a >= n) return profile_fail(C::Open);
  if (a == n - 1 && !path_is_closed(path)) return profile_fail(C::Open);
  const std::size_t b = (a + 1) % n;
  if (!std::holds_alternative<Line>(path.edges[a]) || !std::holds_alternative<Line>(path.edges[b]))
    return profile_fail(C::BadArc);
  const Point from = a == 0 ? path.start : edge_end(path.edges[a - 1]);
  auto fillet = compute_fillet(from, edge_end(path.edges[a]), edge_end(path.edges[b]), r);
  if (!fillet) return fillet;
  // The path is written only from here on. Edge b keeps its end and needs no change, since it
  // starts wherever the inserted arc ends.
  path.edges[a] = Line{fillet->t1};
  path.edges.insert(path.edges.begin() + std::ptrdiff_t(a) + 1, fillet->arc);
  // The rounded corner was the path's start. The arc, now the last edge, ends at t2, so the path
  // stays closed only if it also starts there.
  if (b == 0) path.start = fillet->t2;
  return fillet;
}

ProfileResult<std::pair<Profile, Fillet>> round_profile_corner(const Profile& profile, std::uint32_t ring,
                                                               std::uint32_t edge, double r) {
  if (ring > profile.holes.size()) return profile_fail(C::NoEdge, {ring, edge});
  Profile copy = profile;
  Path& target = ring == 0 ? copy.outside : copy.holes[ring - 1];
  auto fillet = round_path_corner(target, edge, r);
  if (!fillet) {
    ProfileError e = fillet.error();
    if (!e.at) e.at = EdgeRef{ring, edge};
    return std::unexpected(e);
  }
  if (path_is_closed(profile.outside) || !profile.holes.empty()) {
    auto props = compute_profile_properties(copy);
    if (!props) return std::unexpected(props.error());
  }
  return std::pair{std::move(copy), *fillet};
}

Path reverse_path(const Path& path) {
  const std::size_t n = path.edges.size();
  Path out{n == 0 ? path.start : edge_end(path.edges.back()), {}};
  out.edges.reserve(n);
  // Each new edge ends where the old one began: start A with lines to B and C becomes start C with
  // lines to B and A.
  for (std::size_t k = n; k-- > 0;) {
    const Point old_start = k == 0 ? path.start : edge_end(path.edges[k - 1]);
    out.edges.push_back(std::visit(
        [&](const auto& e) -> Edge {
          using K = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<K, Line>)
            return Line{old_start};
          else if constexpr (std::is_same_v<K, Arc>)
            return Arc{e.through, old_start};
          else
            return Cubic{e.last, e.first, old_start};
        },
        path.edges[k]));
  }
  return out;
}

Edge transform_edge(const Edge& edge, const Change& change) {
  return map_edge(edge, [&](Point p) { return apply_change_to_point(change, p); });
}

Profile map_profile_points(const Profile& profile, const Change& change) {
  return map_profile(profile, [&](Point p) { return apply_change_to_point(change, p); });
}

Path translate_path(const Path& path, Point d, double t) {
  return map_path(path, [&](Point p) { return Point{p.x + d.x * t, p.y + d.y * t}; });
}

Profile translate_profile(const Profile& profile, Point d, double t) {
  return map_profile(profile, [&](Point p) { return Point{p.x + d.x * t, p.y + d.y * t}; });
}

ProfileResult<Profile> transform_profile(const Change& change, const Profile& profile) {
  if (auto ok = validate_change(change); !ok) return std::unexpected(ok.error());
  if (profile_edge_count(profile) > kMaxEdges) return profile_fail(C::TooLarge);
  Profile out = map_profile_points(profile, change);
  // An open outline without holes gets each edge validated from its mapped start, but no crossing
  // or area check.
  if (!path_is_closed(profile.outside) && profile.holes.empty()) {
    Point start = out.outside.start;
    for (const Edge& e : out.outside.edges) {
      if (auto piece = kurve::make_segment(start, e); !piece) return std::unexpected(piece.error());
      start = edge_end(e);
    }
    return out;
  }
  if (auto props = compute_profile_properties(out); !props) return std::unexpected(props.error());
  return out;
}

ProfileResult<std::vector<Point>> piece_points(const CurvePiece& piece, double tolerance,
                                               std::size_t max_count) {
  // `flatten_segment` appends only what follows the start, so the start goes in first; it counts
  // towards `max_count`.
  std::vector<Point> pts{piece.start};
  if (auto ok = kurve::flatten_segment(piece, tolerance, max_count, pts); !ok)
    return std::unexpected(ok.error());
  return pts;
}

}  // namespace geometriekern::profil
