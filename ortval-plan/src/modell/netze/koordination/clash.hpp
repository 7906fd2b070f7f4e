#pragma once
// Which building parts and network links one straight piece of a planned route touches (collisions) or
// only comes too close to within the reserves (near cases). Reads the model; changes nothing.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/netze/network.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/netze/trasse/body_clash.hpp"

namespace ortval::netze {

// Plan points and absolute heights of the two ends.
using RouteSegment = gebaeude::RouteSegment;

struct ReleaseZone {
  double x_min{}, y_min{}, x_max{}, y_max{};
  friend bool operator==(const ReleaseZone&, const ReleaseZone&) = default;
};

struct RouteSpec {
  bool replaces_link{};
  std::uint32_t link{};
  double width_mm{}, height_mm{};
  double clearance_mm{}, reserve_mm{};  // "Netz" and "Bau"; detection uses their sum
  ReleaseZone zone{};
  int priority{};
  std::uint32_t start{}, end{};
  friend bool operator==(const RouteSpec&, const RouteSpec&) = default;
};

// An upright box around an axis: a wall, an opening or a stair tread.
struct ElementBox {
  gebaeude::Pt a, b;
  double thickness{};
  double base{};
  double height{};
};

struct Clash {
  std::string key{};
  std::string label{};
  double x{}, y{}, z{};
  double value{};  // thickness of what was hit
  bool conflict{};
  bool crossing{};  // a right-angled pass where an opening request makes sense
  friend bool operator==(const Clash&, const Clash&) = default;
};

// Hit and the segment parameter of the middle of the overlap.
using ClashHit = std::optional<double>;

ClashHit segment_box_clash(const RouteSegment& s, double hw, double hh, const ElementBox& box,
                           double clearance);
// Two pieces that the bounds of segment_pair_clash leave near: the clip of their parameter square by the
// height reach, then the least plan distance along its edges.
ClashHit segment_pair_clash_near(const RouteSegment& s1, const RouteSegment& s2, double reach_plan,
                                 double reach_height);
// Most pairs a route meets lie apart in plan or in height by more than the reach: that is told here, where
// the caller inlines it, before the clip's large frame is set up.
inline ClashHit segment_pair_clash(const RouteSegment& s1, const RouteSegment& s2, double reach_plan,
                                   double reach_height) {
  // Apart in plan by more than the reach along one axis: neither a crossing nor a pass within the reach.
  const double apart = std::max(reach_plan, 0.0) + 1e-9;
  if (std::min(s1.a.x, s1.b.x) - std::max(s2.a.x, s2.b.x) > apart ||
      std::min(s2.a.x, s2.b.x) - std::max(s1.a.x, s1.b.x) > apart ||
      std::min(s1.a.y, s1.b.y) - std::max(s2.a.y, s2.b.y) > apart ||
      std::min(s2.a.y, s2.b.y) - std::max(s1.a.y, s1.b.y) > apart)
    return std::nullopt;
  // Apart in height by more than the reach, with a margin far above the rounding of the clip: the clip
  // would leave nothing.
  const double height_apart = reach_height + 1e-7;
  if (std::min(s1.z_a, s1.z_b) - std::max(s2.z_a, s2.z_b) > height_apart ||
      std::min(s2.z_a, s2.z_b) - std::max(s1.z_a, s1.z_b) > height_apart)
    return std::nullopt;
  return segment_pair_clash_near(s1, s2, reach_plan, reach_height);
}

// The slab solid is the outline between level − (slab + finish) and level; a piece within `free` does not
// count. a widens across the segment in plan, b the height band (for a vertical segment: the footprint).
struct FreeRect {
  double x_min{}, y_min{}, x_max{}, y_max{};
};
ClashHit route_segment_hits_plate(const RouteSegment& s, double a, double b, const gebaeude::Plate& plate,
                                  double level, const std::optional<FreeRect>& free);

// The questions the clash search asks of a storey slab and of the roof slab, once with no extra distance
// (collisions) and once with the clearance (near cases): d widens the half width and half height. They
// refer to their arguments, which must outlive them.
inline auto plate_clash_probe(const RouteSegment& s, double half_width, double half_height,
                              const gebaeude::Plate& plate, double level,
                              const std::optional<FreeRect>& free) {
  return [&s, half_width, half_height, &plate, level, &free](double d) {
    return route_segment_hits_plate(s, half_width + d, half_height + d, plate, level, free);
  };
}
inline auto roof_clash_probe(const RouteSegment& s, double half_width, double half_height,
                             const gebaeude::House& house, double roof_level) {
  return [&s, half_width, half_height, &house, roof_level](double d) {
    return route_segment_hits_plate(s, half_width + d, half_height + d, house.roof, roof_level, std::nullopt);
  };
}

// The clash test of many pieces against one plan, with what every piece reads prepared once: the walls of
// each storey with their boxes and height bands, storey names and elevations, slab bands, stair wells,
// landing stairs and the links' ends. Refers to the network, items and model, which must outlive it.
class ClashScene {
 public:
  // `indexed` prepares the walls' boxes and height bands, worth it for more than a few pieces; the walls of
  // the storeys that reach into [z_lo, z_hi], where the pieces will lie, also get a grid.
  ClashScene(const RouteSpec& spec, const Network& network, const gebaeude::Items& working,
             const projekt::Book& model, bool indexed = true,
             double z_lo = -std::numeric_limits<double>::infinity(),
             double z_hi = std::numeric_limits<double>::infinity());
  ~ClashScene();
  ClashScene(const ClashScene&) = delete;
  ClashScene& operator=(const ClashScene&) = delete;

  // The findings of detect_network_clashes for this piece.
  std::vector<Clash> detect(const RouteSegment& segment) const;
  // Whether detect would find anything, a collision or a near case; stops at the first. A hint, kept by
  // the caller from piece to piece, names the wall that was met last, which is tried first.
  struct Hint {
    std::size_t storey{}, wall{};
    bool set{};
  };
  bool touches(const RouteSegment& segment, Hint* hint = nullptr) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Collisions first, then by plan distance from the segment's start.
std::vector<Clash> detect_network_clashes(const RouteSegment& segment, const RouteSpec& spec,
                                          const Network& network, const gebaeude::Items& working,
                                          const projekt::Book& model);

}  // namespace ortval::netze
