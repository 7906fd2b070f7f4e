/*
 * Measures a body from its profile and the way it moves, and gives the frame that carries the
 * section to any station. check_form reduces each motion to a path length that is linear in the
 * section's x, so areas times centroid travel give the volumes without integration. place_section
 * reads the checked result and must use the same section origin as that law, otherwise meshes and
 * quantities would disagree.
 */
#include "Geometriekern/src/koerper/koerper.hpp"

#include <cmath>

#include "Geometriekern/src/integral/integral.hpp"
#include "Geometriekern/src/profil/aenderung.hpp"

namespace geometriekern::koerper {
namespace {

using B = BodyErrorCode;
constexpr double kTwoPi = kurve::kTwoPi;

// NaN compares false, so it is refused without a test of its own.
bool finite_in_range(double v) {
  return std::abs(v) <= kCoordinateLimit;
}

}  // namespace

BodyResult<CheckedForm> check_form(const Profile& profile, const Form& form, const Path* guide) {
  auto props = profil::compute_profile_properties(profile);
  if (!props) return body_fail(B::Profile, props.error());
  const Bounds& box = props->bounds;
  const double w = box.max_x - box.min_x;
  const double cx = props->center.x;
  if (!finite_in_range(form.base)) return body_fail(B::Dimensions);
  if (guide && !std::holds_alternative<Sweep>(form.motion)) return body_fail(B::GuideUnused);

  CheckedForm out{form, &profile, std::move(*props), std::nullopt, {}};
  Quantities& q = out.quantities;
  // Path length that a section point with x-coordinate px travels.
  double law_const = 0, law_slope = 0;  // travel(px) = law_const + (px - law_origin) * law_slope
  double law_origin = 0;

  if (const auto* r = std::get_if<Revolve>(&form.motion)) {
    const double ax = std::abs(r->axis.x), ay = std::abs(r->axis.y);
    // The negated comparisons also refuse NaN. Adding the section width to the inner radius bounds
    // the outermost reach around the axis.
    if (!(ax <= 1e6) || !(ay <= 1e6) || !(ay + (w + r->inner) <= 1e6) || !(r->inner >= 1e-6) ||
        !(std::abs(r->inner) <= 1e6) || !(ax + (w + r->inner) <= 1e6))
      return body_fail(B::Axis);
    const double turn = std::abs(r->angle);
    // A partial turn must leave a gap of at least 1e-6 at the inner radius; only exactly kTwoPi
    // counts as closed. With inner 1, a turn 1e-7 short of full is refused.
    if (!(turn <= kTwoPi) || !std::isfinite(r->start) || !(std::abs(r->start) <= profil::kMaxTurnAngle) ||
        !std::isfinite(r->angle) || !(r->inner * turn >= 1e-6) ||
        (turn < kTwoPi && !(r->inner * (kTwoPi - turn) >= 1e-6)))
      return body_fail(B::Dimensions);
    // With min_x 2, inner 3 and a half turn, px 2 travels 3 pi and px 4 travels 5 pi.
    law_origin = box.min_x - r->inner;
    law_slope = turn;
    q.travel = r->inner * turn;
    q.height = box.max_y - box.min_y;
  } else if (const auto* e = std::get_if<Extrude>(&form.motion)) {
    const Point o = e->offset;
    if (!(std::abs(o.x) <= 1e6) || !(std::abs(o.y) <= 1e6) || !std::isfinite(e->height) ||
        !(e->height >= 1e-6) || !(std::abs(box.min_x + o.x) <= 1e6) || !(std::abs(box.min_y + o.y) <= 1e6) ||
        !(std::abs(box.max_x + o.x) <= 1e6) || !(std::abs(box.max_y + o.y) <= 1e6))
      return body_fail(B::Dimensions);
    // A sheared prism keeps area times height as volume, so the offset lengthens only the travel:
    // height 4 with offset (3, 0) travels 5.
    law_const = e->height;
    q.travel = std::sqrt(e->height * e->height + o.x * o.x + o.y * o.y);
    q.height = e->height;
  } else {
    const auto& s = std::get<Sweep>(form.motion);
    if (!(std::abs(s.offset) <= 1e6)) return body_fail(B::Dimensions);
    if (!guide) return body_fail(B::GuideMissing);
    // The section x that falls on the guide itself. For x from 0 to 2 and offset 3 it is -2, so
    // the section spans lateral distances 2 to 4.
    const double centre = box.min_x + w / 2 - s.offset;
    auto prepared = prepare_guide(*guide, box.min_x - centre, box.max_x - centre);
    if (!prepared) return std::unexpected(prepared.error());
    out.guide = std::move(*prepared);
    law_const = out.guide->length;
    law_slope = out.guide->turning;
    law_origin = centre;
    q.travel = out.guide->length;
    q.height = box.max_y - box.min_y;
  }

  // Because the law is linear, its mean over a region is its value at that region's centroid.
  const auto travel = [&](double px) { return law_const + (px - law_origin) * law_slope; };
  const profil::Properties& p = out.properties;
  q.section_area = p.area;
  q.section_perimeter = p.length;
  q.full_area = p.gross;
  q.effective_length = travel(cx);
  q.volume = p.area * q.effective_length;
  q.gross = std::abs(p.rings[0].signed_area) * travel(p.rings[0].center.x);
  integral::CompensatedSum deduction;
  for (std::size_t n = 1; n < p.rings.size(); ++n)
    deduction.add(std::abs(p.rings[n].signed_area) * travel(p.rings[n].center.x));
  q.deduction = deduction.value();
  q.z0 = form.base;
  q.z1 = form.base + q.height;
  // Outside minus holes must reproduce the net volume, which was computed separately from the net
  // area and centroid.
  if (!(q.volume > 0) || !std::isfinite(q.volume) || !std::isfinite(q.deduction) ||
      !(std::abs(form.base + q.height) <= 1e6) || !std::isfinite(q.gross) ||
      !(std::abs(q.gross - q.volume - q.deduction) <= std::max(1.0, q.gross) * 1e-8))
    return body_fail(B::Dimensions);
  return out;
}

BodyResult<SectionPlacement> place_section(const CheckedForm& checked, double t) {
  if (!(t >= 0 && t <= 1)) return body_fail(B::Ambiguous);
  const Bounds& box = checked.properties.bounds;
  const double base = checked.form.base;
  SectionPlacement s;
  if (const auto* e = std::get_if<Extrude>(&checked.form.motion)) {
    s.ox = t * e->offset.x;
    s.oy = t * e->offset.y;
    s.oz = base + t * e->height;
    s.ux = 1;
    s.vy = 1;
    return s;
  }
  // Section y runs downwards: with y from 0 to 3 and base 10, y 3 lands at z 10 and y 0 at z 13.
  s.vz = -1;
  if (const auto* r = std::get_if<Revolve>(&checked.form.motion)) {
    // Reusing the start angle makes the end coordinates identical to the start; adding kTwoPi
    // would leave a rounding difference in sine and cosine.
    const bool closes = t == 1 && std::abs(r->angle) == kTwoPi;
    const double phi = closes ? r->start : r->start + t * r->angle;
    s.shift = {box.min_x - r->inner, box.max_y};
    s.ox = r->axis.x;
    s.oy = r->axis.y;
    s.oz = base;
    s.ux = std::cos(phi);
    s.uy = std::sin(phi);
    return s;
  }
  const auto& sweep = std::get<Sweep>(checked.form.motion);
  if (!checked.guide) return body_fail(B::GuideMissing);
  const GuidePoint g = guide_point_at(*checked.guide, t);
  s.shift = {box.min_x + (box.max_x - box.min_x) / 2 - sweep.offset, box.max_y};
  s.ox = g.point.x;
  s.oy = g.point.y;
  s.oz = base;
  s.ux = g.normal.x;
  s.uy = g.normal.y;
  return s;
}

}  // namespace geometriekern::koerper
