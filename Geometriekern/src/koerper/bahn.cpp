/*
 * Measures paths and prepares open ones as guides, storing pieces with running arc lengths plus
 * total length and turning. prepare_guide rejects unsuitable edges one by one, then builds the
 * band between the two side parallels and compares its area with the one expected from length and
 * turning. The other functions read the finished pieces and need at least one.
 */
#include "Geometriekern/src/koerper/bahn.hpp"

#include <algorithm>
#include <cmath>

#include "Geometriekern/src/integral/integral.hpp"
#include "Geometriekern/src/profil/bearbeiten.hpp"
#include "Geometriekern/src/profil/eigenschaften.hpp"

namespace geometriekern::koerper {
namespace {

using C = ProfileErrorCode;
using B = BodyErrorCode;

Point unit(Point v) {
  return v * (1.0 / norm(v));
}

Point normal_at(const CurvePiece& piece, double u) {
  const Point t = unit(kurve::segment_derivative_at(piece, u));
  return {t.y, -t.x};
}

}  // namespace

ProfileResult<Trace> measure_path_length(const Path& path) {
  if (path.edges.empty()) return profile_fail(C::NoEdge);
  if (path.edges.size() > kMaxEdges) return profile_fail(C::TooLarge);
  integral::CompensatedSum length;
  Bounds box{path.start.x, path.start.y, path.start.x, path.start.y};
  Point start = path.start;
  for (std::size_t i = 0; i < path.edges.size(); ++i) {
    auto piece = kurve::make_segment(start, path.edges[i]);
    if (!piece) {
      ProfileError e = piece.error();
      // An edge already named by the error is kept.
      if (!e.at) e.at = EdgeRef{0, std::uint32_t(i)};
      return std::unexpected(e);
    }
    length.add(integral::segment_length(*piece));
    const Bounds b = kurve::segment_bounds(*piece);
    box = {std::fmin(box.min_x, b.min_x),
           std::fmin(box.min_y, b.min_y),
           std::fmax(box.max_x, b.max_x),
           std::fmax(box.max_y, b.max_y)};
    start = edge_end(path.edges[i]);
  }
  return Trace{length.value(), box};
}

BodyResult<Guide> prepare_guide(const Path& path, double a, double b) {
  if (profil::path_is_closed(path)) return body_fail(B::GuideClosed);
  if (path.edges.size() > kMaxGuideEdges) return body_fail(B::TooManyPieces);
  if (auto trace = measure_path_length(path); !trace) return body_fail(B::Profile, trace.error());
  Guide guide;
  guide.pieces.reserve(path.edges.size());
  integral::CompensatedSum running, turning;
  Point start = path.start;
  for (std::size_t i = 0; i < path.edges.size(); ++i) {
    const auto index = std::uint32_t(i);
    auto piece = kurve::make_segment(start, path.edges[i]);
    if (!piece) return body_fail(B::Profile, piece.error());
    if (std::holds_alternative<Cubic>(piece->edge)) return body_fail_at_edge(B::GuideEdge, index);
    const double from = running.value();
    running.add(integral::segment_length(*piece));
    if (i > 0) {
      const Point before = unit(kurve::segment_derivative_at(guide.pieces.back().piece, 1));
      const Point after = unit(kurve::segment_derivative_at(*piece, 0));
      // For unit tangents the length of the difference is nearly the angle between them in
      // radians, so joints may bend by about 1e-9.
      if (!(norm(after - before) <= 1e-9)) return body_fail_at_edge(B::GuideKink, index);
    }
    if (piece->arc) {
      const double s = piece->arc->sweep, sigma = s > 0 ? 1.0 : -1.0;
      // The normal points right of travel, so a left turn has radius + d at lateral distance d and
      // a right turn radius - d. Radius 5, a right turn and [-2, 6] give 5 - 6 = -1: the section
      // would pass the centre.
      if (piece->arc->radius + std::min(a * sigma, b * sigma) <= 1e-6)
        return body_fail_at_edge(B::GuideArc, index);
      turning.add(s);
    }
    guide.pieces.push_back({std::move(*piece), from, running.value()});
    start = edge_end(path.edges[i]);
  }
  guide.length = running.value();
  guide.turning = turning.value();
  // Must precede guide_band, since offset_path takes the first piece without asking.
  if (guide.pieces.empty() || !(guide.length >= 1e-6)) return body_fail(B::GuideEmpty);
  auto band = profil::compute_profile_properties(guide_band(guide, a, b));
  if (!band) return body_fail(B::GuideOverlap, band.error());
  // The parallel at distance d has length L + d·T; integrating from a to b gives this area. A left
  // quarter circle of radius 10 with [0, 2] gives 2 · (15.708 + 1.571), about 34.56, the same as
  // π/4 · (144 - 100).
  const double expected = (b - a) * (guide.length + (a + b) / 2 * guide.turning);
  if (!(std::abs(band->area - expected) <= std::max(expected, 1.0) * 1e-8)) return body_fail(B::Ambiguous);
  return guide;
}

Path offset_path(const Guide& guide, double d) {
  const CurvePiece& first = guide.pieces.front().piece;
  Path out{first.start + d * normal_at(first, 0), {}};
  out.edges.reserve(guide.pieces.size());
  for (const GuidePiece& gp : guide.pieces) {
    const CurvePiece& p = gp.piece;
    // Tangents agree at the joints, so the end of one shifted piece also serves as the start of
    // the next.
    const Point end = kurve::segment_end(p) + d * normal_at(p, 1);
    if (p.arc)
      out.edges.push_back(Arc{kurve::segment_point_at(p, 0.5) + d * normal_at(p, 0.5), end});
    else
      out.edges.push_back(Line{end});
  }
  return out;
}

Profile guide_band(const Guide& guide, double a, double b) {
  Path ring = offset_path(guide, a);
  const Path back = profil::reverse_path(offset_path(guide, b));
  ring.edges.reserve(ring.edges.size() + back.edges.size() + 2);
  ring.edges.push_back(Line{back.start});
  ring.edges.insert(ring.edges.end(), back.edges.begin(), back.edges.end());
  ring.edges.push_back(Line{ring.start});
  return Profile{std::move(ring), {}};
}

GuidePoint guide_point_at(const Guide& guide, double t) {
  const double x = t * guide.length;
  // Finds the first piece whose end is not before x, hence the earlier one on a boundary. A t
  // beyond 1 runs off the list and is brought back to the last piece.
  auto it = std::lower_bound(
      guide.pieces.begin(), guide.pieces.end(), x, [](const GuidePiece& p, double v) { return p.end < v; });
  if (it == guide.pieces.end()) --it;
  const double span = it->end - it->start;
  // Lines and arcs have constant speed, so the share of arc length is the piece parameter.
  const double u = std::clamp(span > 0 ? (x - it->start) / span : 1.0, 0.0, 1.0);
  return {kurve::segment_point_at(it->piece, u), normal_at(it->piece, u)};
}

}  // namespace geometriekern::koerper
