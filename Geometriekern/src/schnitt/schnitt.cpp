/*
 * Cuts a checked body at a height and returns the cut as plan profiles, from which the area is
 * summed. An extrusion only shifts its profile. For a revolved or swept body the height is mapped
 * to a profile y, the profile is cut along that line, and one section is built per x-interval: a
 * ring or sector about the axis, or a band along the guide.
 */
#include "Geometriekern/src/schnitt/schnitt.hpp"

#include <algorithm>
#include <cmath>

#include "Geometriekern/src/integral/integral.hpp"
#include "Geometriekern/src/profil/bearbeiten.hpp"

namespace geometriekern::schnitt {
namespace {

using B = BodyErrorCode;

// The annular sector between radii r1 < r2 about `axis`, from angle s through s + w, as one ring.
Path sector_ring(Point axis, double r1, double r2, double s, double w) {
  // A sweep beyond pi is split into two arcs, so that one arc covers at most pi.
  const int n = std::abs(w) > kurve::kPi ? 2 : 1;
  const auto at = [&](double r, double phi) {
    return Point{axis.x + r * std::cos(phi), axis.y + r * std::sin(phi)};
  };
  // The last inner arc ends at s + w * 0 / n, which gives the same point as this start; the ring
  // closes without tolerance.
  Path ring{at(r1, s + w * 0), {}};
  ring.edges.push_back(Line{at(r2, s)});
  for (int k = 1; k <= n; ++k)
    ring.edges.push_back(Arc{at(r2, s + w * (k - 0.5) / n), at(r2, s + w * k / n)});
  ring.edges.push_back(Line{at(r1, s + w)});
  for (int k = n - 1; k >= 0; --k)
    ring.edges.push_back(Arc{at(r1, s + w * (k + 0.5) / n), at(r1, s + w * k / n)});
  return ring;
}

}  // namespace

BodyResult<std::vector<Interval>> cut_profile_at_y(const Profile& profile, double y) {
  auto props = profil::compute_profile_properties(profile);
  if (!props) return body_fail(B::Profile, props.error());
  if (!(std::abs(y) <= 1e6)) return body_fail(B::Ambiguous);
  std::vector<Interval> out;
  if (y < props->bounds.min_y || y > props->bounds.max_y) return out;
  const bool at_top = y == props->bounds.max_y;
  std::vector<double> xs;
  for (const Path& ring : profil::iterate_profile_rings(profile)) {
    Point start = ring.start;
    for (const Edge& e : ring.edges) {
      auto piece = kurve::make_segment(start, e);
      if (!piece) return body_fail(B::Profile, piece.error());
      kurve::segment_level_crossings(*piece, y, at_top, xs);
      start = edge_end(e);
    }
  }
  // Neighbouring crossings are paired as entry and exit, which an odd count does not allow.
  if (xs.size() % 2 != 0) return body_fail(B::Ambiguous);
  std::sort(xs.begin(), xs.end(), kurve::total_less);
  for (std::size_t i = 0; i < xs.size(); i += 2) {
    const double lo = xs[i], hi = xs[i + 1];
    if (hi - lo <= 1e-10) continue;
    // Touching intervals become one: crossings 0, 2, 2, 5 give [0, 2] and [2, 5], merged to [0,
    // 5].
    if (!out.empty() && std::abs(lo - out.back().to) <= 1e-10)
      out.back().to = hi;
    else
      out.push_back({lo, hi});
  }
  return out;
}

BodyResult<std::vector<Profile>> section_profiles_at(const koerper::CheckedForm& form, double z) {
  if (!(std::abs(z) <= 1e6)) return body_fail(B::Ambiguous);
  const Quantities& q = form.quantities;
  std::vector<Profile> out;
  if (z < q.z0 || z > q.z1) return out;
  const Profile& profile = *form.profile;
  if (const auto* e = std::get_if<Extrude>(&form.form.motion)) {
    // The factor is the share of the height reached: base 0, height 10 and z = 5 give 0.5 of the
    // offset.
    out.push_back(profil::translate_profile(profile, e->offset, (z - form.form.base) / e->height));
    return out;
  }
  const Bounds& box = form.properties.bounds;
  // The profile's y runs against z: with y from 0 to 3 and z0 = 10, z = 11 cuts at y = 2. Both end
  // heights take the bounds themselves, because a rounded difference could fall just outside them
  // and yield an empty cut.
  const double y = z == q.z0 ? box.max_y : (z == q.z1 ? box.min_y : box.max_y - (z - q.z0));
  auto intervals = cut_profile_at_y(profile, y);
  if (!intervals) return std::unexpected(intervals.error());
  if (intervals->size() > kMaxSectionProfiles) return body_fail(B::TooManyPieces);
  std::size_t edges_left = kMaxSectionEdges;
  for (const Interval& iv : *intervals) {
    if (!(iv.to - iv.from > 0.000001)) return body_fail(B::Ambiguous);
    Profile section;
    if (const auto* r = std::get_if<Revolve>(&form.form.motion)) {
      // The profile's min_x sits at the inner radius: inner 2, min_x 1 and interval [1, 4] give
      // radii 2 and 5.
      const double r1 = r->inner + (iv.from - box.min_x), r2 = r->inner + (iv.to - box.min_x);
      if (std::abs(r->angle) == kurve::kTwoPi) {
        auto outside = profil::make_circle_path(r->axis.x, r->axis.y, r2);
        if (!outside) return body_fail(B::Profile, outside.error());
        auto hole = profil::make_circle_path(r->axis.x, r->axis.y, r1);
        if (!hole) return body_fail(B::Profile, hole.error());
        section = {std::move(*outside), {std::move(*hole)}};
      } else {
        section = {sector_ring(r->axis, r1, r2, r->start, r->angle), {}};
      }
    } else {
      const auto& sweep = std::get<Sweep>(form.form.motion);
      if (!form.guide) return body_fail(B::GuideMissing);
      // Moves the profile's middle to sweep.offset: x from 0 to 4 with offset 1 gives c = 1, so
      // [0, 4] becomes [-1, 3].
      const double c = (box.min_x + box.max_x) / 2 - sweep.offset;
      section = koerper::guide_band(*form.guide, iv.from - c, iv.to - c);
    }
    const std::size_t edges = profil::profile_edge_count(section);
    // The limit covers all sections together; comparing first keeps the unsigned remainder from
    // wrapping.
    if (edges > edges_left) return body_fail(B::TooManyPieces);
    edges_left -= edges;
    if (auto ok = profil::compute_profile_properties(section); !ok) return body_fail(B::Profile, ok.error());
    out.push_back(std::move(section));
  }
  return out;
}

BodyResult<double> section_area_at(const koerper::CheckedForm& form, double z) {
  auto profiles = section_profiles_at(form, z);
  if (!profiles) return std::unexpected(profiles.error());
  integral::CompensatedSum area;
  for (const Profile& p : *profiles) {
    auto props = profil::compute_profile_properties(p);
    if (!props) return body_fail(B::Profile, props.error());
    area.add(props->area);
  }
  return area.value();
}

}  // namespace geometriekern::schnitt
