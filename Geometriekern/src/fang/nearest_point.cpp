/*
 * Finds the point of a line, arc or cubic piece nearest to a query point. The nearer end is the
 * first candidate, and each kind then offers its interior candidates to one helper that keeps the
 * best, so a search without interior candidates still has an answer.
 */
#include <array>
#include <cmath>
#include <variant>

#include "Geometriekern/src/fang/fang.hpp"
#include "Geometriekern/src/konstruktion_wurzeln/polynomial_roots.hpp"

namespace geometriekern::fang {
namespace {

// Replaces the best hit when nearer, or equally near at a smaller parameter.
void consider(SegmentHit& best, const CurvePiece& piece, Point q, double t) {
  const Point p = kurve::segment_point_at(piece, t);
  const double d = norm(p - q);
  if (d < best.distance || (d == best.distance && t < best.param)) best = {p, t, d};
}

}  // namespace

SegmentHit closest_point_on_segment(const CurvePiece& piece, Point q) {
  const Point s = piece.start;
  const Point e = kurve::segment_end(piece);
  const double ds = norm(s - q);
  const double de = norm(e - q);
  SegmentHit best = ds > de ? SegmentHit{e, 1.0, de} : SegmentHit{s, 0.0, ds};

  if (std::holds_alternative<Line>(piece.edge)) {
    const Point d = e - s;
    double t = dot(q - s, d) / norm2(d);
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    consider(best, piece, q, t);
  } else if (piece.arc) {
    const ArcData& a = *piece.arc;
    // From the centre every arc point is equally far and no direction exists, so the end chosen
    // above stands.
    if (norm2(q - a.center) <= 0.0) return best;
    const double phi = std::atan2(q.y - a.center.y, q.x - a.center.x);
    const double t = kurve::arc_param_at_direction(a, phi);
    if (t >= 0.0 && t <= 1.0) consider(best, piece, q, t);
  } else {
    const auto& cu = std::get<Cubic>(piece.edge);
    // Power form of P(t) − q = c0 + c1·t + c2·t² + c3·t³, with the query as origin.
    const Point c0 = s - q;
    const Point c1 = 3.0 * (cu.first - s);
    const Point c2 = 3.0 * (cu.last - 2.0 * cu.first + s);
    const Point c3 = e - 3.0 * cu.last + 3.0 * cu.first - s;
    // Stationary points of |P(t) − q|²: (P(t) − q)·P′(t) = 0.
    const std::array<double, 6> coefficients{dot(c0, c1),
                                             dot(c1, c1) + 2.0 * dot(c0, c2),
                                             3.0 * dot(c0, c3) + 3.0 * dot(c1, c2),
                                             4.0 * dot(c1, c3) + 2.0 * dot(c2, c2),
                                             5.0 * dot(c2, c3),
                                             3.0 * dot(c3, c3)};
    for (double t : konstruktion::find_polynomial_roots(coefficients)) {
      // Roots may also be farthest points; comparing distances sorts them out.
      if (t >= 0.0 && t <= 1.0) consider(best, piece, q, t);
    }
  }
  return best;
}

}  // namespace geometriekern::fang
