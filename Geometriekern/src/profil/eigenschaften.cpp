/*
 * Proves that a profile is a valid region and measures it, and answers whether a point lies
 * inside. The full check runs in stages that build on each other: the pieces of the rings, the
 * absence of crossings, the figures of each ring, the placing of the holes, and last the net
 * values. Crossing check and hole placement share one work budget, while the containment queries
 * skip the crossing check and take a new budget per ring.
 */
#include "Geometriekern/src/profil/eigenschaften.hpp"

#include "Geometriekern/src/integral/integral.hpp"

namespace geometriekern::profil {
namespace {

using C = ProfileErrorCode;
using integral::CompensatedSum;

// A NaN coordinate counts as not outside, since each comparison is false; the centroid checks
// therefore test for finite values first.
bool outside_of(Point p, const Bounds& b, double margin) {
  return p.x < b.min_x - margin || p.x > b.max_x + margin || p.y < b.min_y - margin || p.y > b.max_y + margin;
}

// A failure keeps its own place, otherwise it belongs to the hole being placed.
ProfileError placed(ProfileError e, EdgeRef hole) {
  if (!e.at) e.at = hole;
  return e;
}

}  // namespace

ProfileResult<RingStats> compute_ring_stats(std::span<const CurvePiece> pieces, std::uint32_t ring) {
  if (pieces.empty()) return profile_fail(C::NoEdge, {ring, 0});
  // Moments are taken about a point of the ring, so that a small ring far from the origin does not
  // lose its digits in differences of large products.
  const Point ref = pieces.front().start;
  CompensatedSum area, mx, my, length;
  Bounds b = kurve::segment_bounds(pieces.front());
  for (const CurvePiece& p : pieces) {
    const integral::AreaMoments m = integral::segment_area_moments(p, ref);
    area.add(m.area);
    mx.add(m.moment_x);
    my.add(m.moment_y);
    length.add(integral::segment_length(p));
    const Bounds pb = kurve::segment_bounds(p);
    b = {std::fmin(b.min_x, pb.min_x),
         std::fmin(b.min_y, pb.min_y),
         std::fmax(b.max_x, pb.max_x),
         std::fmax(b.max_y, pb.max_y)};
  }
  const double a = area.value(), l = length.value();
  if (!std::isfinite(a) || std::abs(a) < kMinArea) return profile_fail(C::NoArea, {ring, 0});
  if (!std::isfinite(l)) return profile_fail(C::NoArea, {ring, 0});
  const Point c = ref + Point{mx.value() / a, my.value() / a};
  // The centroid of a region cannot leave its bounds, so one that does shows that rounding has
  // spoiled the sums.
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || outside_of(c, b, 0.000001))
    return profile_fail(C::Undecided, {ring, 0});
  return RingStats{a, c, l, b};
}

ProfileResult<Properties> compute_profile_properties(const Profile& profile) {
  if (profile.holes.size() > kMaxHoles || profile_edge_count(profile) > kMaxEdges)
    return profile_fail(C::TooLarge);
  const std::size_t ring_count = 1 + profile.holes.size();
  std::vector<std::vector<CurvePiece>> rings;
  rings.reserve(ring_count);
  const ProfileRings all = iterate_profile_rings(profile);
  for (std::size_t r = 0; r < ring_count; ++r) {
    auto pieces = build_ring_pieces(all[r], std::uint32_t(r));
    if (!pieces) return std::unexpected(pieces.error());
    rings.push_back(std::move(*pieces));
  }
  WorkBudget budget;
  // Once no rings cross or touch, a hole lies wholly on one side of another ring, so below its
  // start point alone decides where it is.
  if (auto ok = check_crossings(rings, budget); !ok) return std::unexpected(ok.error());

  Properties props;
  props.rings.reserve(ring_count);
  for (std::size_t r = 0; r < ring_count; ++r) {
    auto stats = compute_ring_stats(rings[r], std::uint32_t(r));
    if (!stats) return std::unexpected(stats.error());
    props.rings.push_back(*stats);
  }

  const RingStats& out = props.rings[0];
  const double gross = std::abs(out.signed_area);
  CompensatedSum deductions, length, corr_x, corr_y;
  length.add(out.length);
  for (std::size_t n = 1; n < ring_count; ++n) {
    const EdgeRef here{std::uint32_t(n), 0};
    const Point p = profile.holes[n - 1].start;
    if (outside_of(p, out.bounds, 0)) return profile_fail(C::HoleOutside, here);
    auto inside = point_in_ring(rings[0], 0, p, budget);
    if (!inside) return std::unexpected(placed(inside.error(), here));
    if (!*inside) return profile_fail(C::HoleOutside, here);
    for (std::size_t m = 1; m < ring_count; ++m) {
      // Each hole is tested against the others in both directions: with hole 2 inside hole 1, the
      // start of hole 1 passes and that of hole 2 gives NestedHole.
      if (m == n || outside_of(p, props.rings[m].bounds, 0)) continue;
      auto in_other = point_in_ring(rings[m], std::uint32_t(m), p, budget);
      if (!in_other) return std::unexpected(placed(in_other.error(), here));
      if (*in_other) return profile_fail(C::NestedHole, here, {std::uint32_t(m), 0});
    }
    const RingStats& h = props.rings[n];
    const double a = std::abs(h.signed_area);
    deductions.add(a);
    length.add(h.length);
    // Removing a hole shifts the centroid away from it. A 4 x 4 square centred at (2, 2) with a
    // unit hole at (1, 2) gives corr_x = -1 * (1 - 2) = 1 and, divided by the net area 15, a
    // centre x of about 2.067.
    corr_x.add(-a * (h.center.x - out.center.x));
    corr_y.add(-a * (h.center.y - out.center.y));
  }
  props.gross = gross;
  props.deductions = deductions.value();
  props.area = gross - props.deductions;
  if (!std::isfinite(props.area) || props.area < kMinArea) return profile_fail(C::NoArea);
  props.center = out.center + Point{corr_x.value() / props.area, corr_y.value() / props.area};
  if (!std::isfinite(props.center.x) || !std::isfinite(props.center.y) ||
      outside_of(props.center, out.bounds, 0.000001))
    return profile_fail(C::Undecided);
  props.length = length.value();
  props.bounds = out.bounds;
  return props;
}

ProfileResult<bool> path_contains_point(const Path& path, std::uint32_t ring, Point point) {
  if (path.edges.size() > kMaxEdges) return profile_fail(C::TooLarge);
  auto pieces = build_ring_pieces(path, ring);  // NoEdge and Open as there
  if (!pieces) return std::unexpected(pieces.error());
  WorkBudget budget;
  return point_in_ring(*pieces, ring, point, budget);
}

ProfileResult<bool> profile_contains_point(const Profile& profile, Point point) {
  auto in_outside = path_contains_point(profile.outside, 0, point);
  // Passes on a failure as well as a plain false; the holes matter only for a point inside the
  // outside ring.
  if (!in_outside || !*in_outside) return in_outside;
  for (std::size_t n = 0; n < profile.holes.size(); ++n) {
    auto in_hole = path_contains_point(profile.holes[n], std::uint32_t(n + 1), point);
    if (!in_hole) return in_hole;
    if (*in_hole) return false;
  }
  return true;
}

}  // namespace geometriekern::profil
