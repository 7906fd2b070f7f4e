#pragma once
// The clash of a straight route piece with one building body: the route's rectangular cross-section, widened
// by a clearance, against the body's solid (outline less cut-outs, from its top surface down by its vertical
// thickness). Set up once per segment and body, then asked once per clearance (0 for a clash, a positive
// reserve for a near case).
#include <optional>
#include <vector>

#include "ortval-plan/src/daten/baukoerper/volumes.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::gebaeude {

// One straight piece of a services route: plan end points and absolute heights of its centre line.
struct RouteSegment {
  Pt a, b;
  double z_a{}, z_b{};
  friend bool operator==(const RouteSegment&, const RouteSegment&) = default;
};

// What the test needs of a body besides its outline, worked out once per body: its top elevation, the lowest
// underside and highest top of any section piece, and its plan bounds.
struct RouteBodyReach {
  double top{}, z_lo{}, z_hi{};
  Pt lo, hi;
};
RouteBodyReach route_body_reach(const baukoerper::Body& body, double top_elevation);

// The room a segment's tubes can take: its plan bounds widened by `plan_reach` and its height range widened
// by `z_reach`. A body outside it has no section piece for any clearance within those reaches.
struct RouteSegmentReach {
  Pt lo, hi;
  double z_lo{}, z_hi{};
};
RouteSegmentReach route_segment_reach(const RouteSegment& segment, double plan_reach, double z_reach);
inline bool may_meet(const RouteSegmentReach& s, const RouteBodyReach& b) {
  return s.lo.x <= b.hi.x && s.hi.x >= b.lo.x && s.lo.y <= b.hi.y && s.hi.y >= b.lo.y && s.z_lo < b.z_hi &&
         s.z_hi > b.z_lo;
}

// Refers to the body, which must outlive it (it is asked right away, for each body of the model in turn).
class RouteBodyTest {
 public:
  RouteBodyTest(const RouteSegment& segment, double half_width, double half_height,
                const baukoerper::Body& body, double top_elevation);
  RouteBodyTest(const RouteSegment& segment, double half_width, double half_height,
                const baukoerper::Body& body, const RouteBodyReach& reach);
  // True when the tube widened by `clearance` (metres) passes through the body; touching is no clash.
  bool operator()(double clearance) const { return hit(clearance).has_value(); }
  // The same test, with the segment parameter of the middle of the first clashing stretch.
  std::optional<double> hit(double clearance) const;

 private:
  RouteSegment segment_;
  double half_width_, half_height_;
  const baukoerper::Body* body_;
  RouteBodyReach reach_;
};

RouteBodyTest route_segment_hits_body(const RouteSegment& segment, double half_width, double half_height,
                                      const baukoerper::Body& body, const projekt::Book& model);
RouteBodyTest route_segment_hits_body(const RouteSegment&, double, double, baukoerper::Body&&,
                                      const projekt::Book&) = delete;

}  // namespace ortval::gebaeude
