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

// Refers to the body, which must outlive it (it is asked right away, for each body of the model in turn).
class RouteBodyTest {
 public:
  RouteBodyTest(const RouteSegment& segment, double half_width, double half_height,
                const baukoerper::Body& body, double top_elevation);
  // True when the tube widened by `clearance` (metres) passes through the body; touching is no clash.
  bool operator()(double clearance) const { return hit(clearance).has_value(); }
  // The same test, with the segment parameter of the middle of the first clashing stretch.
  std::optional<double> hit(double clearance) const;

 private:
  RouteSegment segment_;
  double half_width_, half_height_;
  const baukoerper::Body* body_;
  double top_;
  double z_lo_, z_hi_;  // lowest underside and highest top of any section piece
  Pt lo_, hi_;          // the body's plan bounds
};

RouteBodyTest route_segment_hits_body(const RouteSegment& segment, double half_width, double half_height,
                                      const baukoerper::Body& body, const projekt::Book& model);
RouteBodyTest route_segment_hits_body(const RouteSegment&, double, double, baukoerper::Body&&,
                                      const projekt::Book&) = delete;

}  // namespace ortval::gebaeude
