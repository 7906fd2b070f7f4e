/*
 * Tests whether a route segment with a rectangular cross-section, widened by a clearance, runs
 * into a building body, and returns where along the segment. Bounding boxes and side tests refuse
 * most bodies cheaply. For the rest, the body is cut along several lines parallel to the segment,
 * or through its footprint if it is a riser, and the heights of the pieces are compared with those
 * of the segment. The extent of a body is computed separately, so it can be reused for many
 * segments.
 */
#include "ortval-plan/src/modell/netze/trasse/body_clash.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::gebaeude {

namespace {

constexpr double eps = 1e-8;

// Insertion sort for the usual handful of offsets, a stable merge sort above; both keep equal values in
// order.
void sort_offsets(std::vector<double>& v) {
  if (v.size() <= 20) {
    for (std::size_t i = 1; i < v.size(); ++i)
      for (std::size_t j = i; j > 0 && v[j] < v[j - 1]; --j) std::swap(v[j], v[j - 1]);
  } else {
    std::stable_sort(v.begin(), v.end());
  }
}

// The middle of the stretch of t in 0 … 1 on which g0 + k·t lies strictly inside (lo, hi), when that stretch
// is longer than eps.
std::optional<double> band_holds(double g0, double k, double lo, double hi) {
  // With no noticeable slope the value is the same along the whole stretch, so it lies inside
  // throughout or not at all; dividing by k would be meaningless.
  if (std::abs(k) < eps) {
    if (lo + eps < g0 && g0 < hi - eps) return 0.5;
    return std::nullopt;
  }
  // Solves for the two places where the value meets the limits. With g0 = -1, k = 2 and limits of
  // -0.5 and 0.5 these are 0.75 and 0.25, so the middle returned is 0.5.
  double t1 = (hi - g0) / k, t2 = (lo - g0) / k;
  // The sign of k decides which limit is met first, hence the min and max before clamping to the
  // segment.
  double from = std::max(std::min(t1, t2), 0.0), to = std::min(std::max(t1, t2), 1.0);
  if (to - from > eps) return (from + to) / 2;
  return std::nullopt;
}

}  // namespace

RouteBodyReach route_body_reach(const baukoerper::Body& body, double top_elevation) {
  RouteBodyReach r;
  r.top = top_elevation;
  // Starting from reversed infinities, a body with an empty ring keeps a box that no finite
  // segment overlaps.
  r.lo = {INFINITY, INFINITY};
  r.hi = {-INFINITY, -INFINITY};
  for (Pt p : body.ring) {
    r.lo = {std::min(r.lo.x, p.x), std::min(r.lo.y, p.y)};
    r.hi = {std::max(r.hi.x, p.x), std::max(r.hi.y, p.y)};
  }
  // The highest top: a roof's ridge, a basement's wall crowns.
  const double rise = baukoerper::roof_plane(body).rise;
  const double clear = body.kind == baukoerper::BodyKind::basement ? body.clear : 0.0;
  r.z_hi = top_elevation + std::max({rise, clear, 0.0});
  r.z_lo = std::min(top_elevation - baukoerper::vertical_thickness(body), top_elevation);
  return r;
}

// Gives the segment's box widened by the caller's reach, in the same form as a body's limits. The
// reach has to cover half the cross-section and the clearance, or real contacts are missed when
// the boxes are compared.
RouteSegmentReach route_segment_reach(const RouteSegment& s, double plan_reach, double z_reach) {
  return {{std::min(s.a.x, s.b.x) - plan_reach, std::min(s.a.y, s.b.y) - plan_reach},
          {std::max(s.a.x, s.b.x) + plan_reach, std::max(s.a.y, s.b.y) + plan_reach},
          std::min(s.z_a, s.z_b) - z_reach,
          std::max(s.z_a, s.z_b) + z_reach};
}

// Keeps the address of the body, so the body must outlive the test object.
RouteBodyTest::RouteBodyTest(const RouteSegment& segment, double half_width, double half_height,
                             const baukoerper::Body& body, const RouteBodyReach& reach)
    : segment_(segment), half_width_(half_width), half_height_(half_height), body_(&body), reach_(reach) {}

RouteBodyTest::RouteBodyTest(const RouteSegment& segment, double half_width, double half_height,
                             const baukoerper::Body& body, double top_elevation)
    : RouteBodyTest(segment, half_width, half_height, body, route_body_reach(body, top_elevation)) {}

// `c` is the clearance added around the cross-section. The result is a fraction of the segment, 0
// at its start and 1 at its end.
std::optional<double> RouteBodyTest::hit(double c) const {
  const Pt p0 = segment_.a, p1 = segment_.b;
  const double z0 = segment_.z_a, z1 = segment_.z_b;
  // No sample line reaches farther from the centre line than the half width, the half height and twice the
  // clearance together: a body outside that box has no section piece.
  const double reach = std::abs(half_width_) + std::abs(half_height_) + 2 * std::abs(c);
  const Pt lo = reach_.lo, hi = reach_.hi;
  if (!(std::min(p0.x, p1.x) - reach <= hi.x && std::max(p0.x, p1.x) + reach >= lo.x &&
        std::min(p0.y, p1.y) - reach <= hi.y && std::max(p0.y, p1.y) + reach >= lo.y))
    return std::nullopt;
  const double L = std::hypot(p1.x - p0.x, p1.y - p0.y);
  // A segment without noticeable plan length has no direction of its own. It is cut along x, with
  // the half width along x and the half height along y.
  const bool riser = !(L >= eps);
  Pt d{1, 0}, n{0, 1};
  double v = half_height_ + c, extend = half_width_ + c;
  if (!riser) {
    d = {(p1.x - p0.x) / L, (p1.y - p0.y) / L};
    n = {-d.y, d.x};
    v = half_width_ + c;
    extend = 0;
  }
  // Cheap refusals that cannot change the answer: every sample line lies in the band |offset| ≤ v, within
  // `extend` of the segment's ends, and every piece between the body's lowest underside and highest top.
  const double r = half_height_ + c;
  if (!(std::min(z0, z1) - r < reach_.z_hi && std::max(z0, z1) + r > reach_.z_lo)) return std::nullopt;
  // If the whole ring lies beyond one side of the strip, the strip cannot touch the body. Corners
  // on different sides prove nothing, so such a body goes on to the exact test.
  bool left = true, right = true, before = true, after = true;
  const double end = riser ? 0.0 : L;
  for (Pt p : body_->ring) {
    const double across = (p.x - p0.x) * n.x + (p.y - p0.y) * n.y;
    const double along = (p.x - p0.x) * d.x + (p.y - p0.y) * d.y;
    left = left && across < -v;
    right = right && across > v;
    before = before && along < -extend;
    after = after && along > end + extend;
  }
  if (left || right || before || after) return std::nullopt;

  std::vector<double> offsets{-v, 0.0, v};
  auto add = [&](Pt p) {
    double s = (p.x - p0.x) * n.x + (p.y - p0.y) * n.y;
    if (std::abs(s) < v) offsets.push_back(s);
  };
  // Corners of the ring and of the cuts inside the strip divide it. Between two neighbouring
  // offsets no such corner lies, so one line in the middle represents that part.
  for (Pt p : body_->ring) add(p);
  for (const auto& cut : body_->cuts) {
    add(cut.lo);
    add({cut.hi.x, cut.lo.y});
    add(cut.hi);
    add({cut.lo.x, cut.hi.y});
  }
  sort_offsets(offsets);
  std::vector<double> kept;
  // Offsets closer than eps are merged, as the strip between them would be too thin to matter.
  for (double o : offsets)
    if (kept.empty() || !(std::abs(o - kept.back()) < eps)) kept.push_back(o);

  // The centre line is tried first, so a hit there is reported in preference to one at the edge.
  // The outermost lines lie eps inside the strip, which keeps mere touching from counting.
  std::vector<double> samples{0.0};
  for (std::size_t i = 0; i + 1 < kept.size(); ++i) samples.push_back((kept[i] + kept[i + 1]) / 2);
  samples.push_back(-v + eps);
  samples.push_back(v - eps);

  for (double s : samples) {
    Pt a{p0.x + s * n.x - extend * d.x, p0.y + s * n.y - extend * d.y};
    Pt b{p1.x + s * n.x + extend * d.x, p1.y + s * n.y + extend * d.y};
    for (const auto& piece : baukoerper::body_section(*body_, reach_.top, a, b)) {
      if (!riser) {
        const double f0 = piece.from / L, f1 = piece.to / L;
        // g0 is the height of the centre line above the piece's top at its start, and k is how
        // much this changes up to its end. The centre line collides between r above the top and r
        // below the underside.
        const double g0 = z0 + (z1 - z0) * f0 - piece.top_from;
        const double k = (z0 + (z1 - z0) * f1 - piece.top_to) - g0;
        // The place found within the piece is converted back to a fraction of the whole segment:
        // halfway through a piece from 0.2 to 0.6 gives 0.4.
        if (auto t = band_holds(g0, k, -r - piece.thickness, r)) return f0 + (f1 - f0) * *t;
      } else {
        // A riser is compared with the full height range of the piece, from its lowest underside
        // to its highest top.
        const double bottom = std::min(piece.top_from, piece.top_to) - piece.thickness;
        const double top = std::max(piece.top_from, piece.top_to);
        if (std::abs(z1 - z0) >= eps) {
          const double lo = std::max(std::min(z0, z1), bottom), hi = std::min(std::max(z0, z1), top);
          // The overlap in height must exceed eps as a share of the riser. A riser from 0 to 3
          // through a slab from 1 to 1.2 gives 1.1 / 3, about 0.37.
          if ((hi - lo) / std::abs(z1 - z0) > eps) return ((lo + hi) / 2 - z0) / (z1 - z0);
        } else if (bottom + eps < z0 && z0 < top - eps) {
          return 0.5;
        }
      }
    }
  }
  return std::nullopt;
}

// Returns the prepared test, not an answer; the clearance is given when hit is called. The top
// elevation is taken from the model here.
RouteBodyTest route_segment_hits_body(const RouteSegment& segment, double half_width, double half_height,
                                      const baukoerper::Body& body, const projekt::Book& model) {
  return RouteBodyTest(segment, half_width, half_height, body, body_top_elevation(body, model));
}

}  // namespace ortval::gebaeude
