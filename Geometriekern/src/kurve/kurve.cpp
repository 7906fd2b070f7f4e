/*
 * Builds, evaluates, splits and flattens curve pieces, each a start point with a line, arc or
 * cubic edge. make_segment validates the input and derives the centre, radius and sweep of an arc;
 * the evaluating functions dereference that data, so an arc piece must carry it. Bounds, extreme
 * parameters and level crossings share one search for interior axis extremes. Splitting and
 * flattening rest on the point and derivative functions.
 */
#include "Geometriekern/src/kurve/kurve.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace geometriekern::kurve {
namespace {

using C = ProfileErrorCode;

// Floating remainder into [0, 2pi): 2pi added when the remainder is negative.
double reduce_turn(double a) {
  double r = std::fmod(a, kTwoPi);
  if (r < 0) r += kTwoPi;
  return r;
}

Point lerp(Point a, Point b, double t) {
  return {(b.x - a.x) * t + a.x, (b.y - a.y) * t + a.y};
}

void widen(Bounds& b, Point p) {
  // fmin and fmax ignore a NaN operand, so an undefined coordinate leaves the box as it was.
  b.min_x = std::fmin(b.min_x, p.x);
  b.min_y = std::fmin(b.min_y, p.y);
  b.max_x = std::fmax(b.max_x, p.x);
  b.max_y = std::fmax(b.max_y, p.y);
}

// Roots of the derivative of a cubic Bezier coordinate, in the order q/a, c/q.
template <class F>
void cubic_axis_roots(double p0, double p1, double p2, double p3, F&& take) {
  // Coefficients of a third of the derivative, at² + bt + c. Control values 0, 1, 1, 0 give a = 0,
  // b = -2, c = 1 and so the single root 0.5.
  const double a = -p0 + 3 * p1 - 3 * p2 + p3;
  const double b = 2 * (p0 - 2 * p1 + p2);
  const double c = p1 - p0;
  if (a != 0) {
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return;
    // Giving the root the sign of b avoids cancellation between nearly equal numbers; the second
    // solution then follows from the product of the roots, c / a.
    const double q = -(b + std::copysign(std::sqrt(disc), b)) / 2;
    if (q != 0) {
      take(q / a);
      take(c / q);
    } else {
      take(-b / (2 * a));
    }
  } else if (b != 0) {
    take(-c / b);
  }
}

template <class F>
void for_each_extreme(const CurvePiece& piece, F&& take) {
  if (const auto* cu = std::get_if<Cubic>(&piece.edge)) {
    const Point s = piece.start;
    auto inner = [&](double t) {
      // The ends are left out because the callers handle t = 0 and t = 1 themselves.
      if (t > 0 && t < 1) take(t);
    };
    cubic_axis_roots(s.x, cu->first.x, cu->last.x, cu->end.x, inner);
    cubic_axis_roots(s.y, cu->first.y, cu->last.y, cu->end.y, inner);
  } else if (piece.arc) {
    for (double phi : {0.0, kHalfPi, kPi, kThreeHalfPi}) {
      const double t = arc_param_at_direction(*piece.arc, phi);
      if (t > 0 && t < 1) take(t);
    }
  }
}

}  // namespace

double arc_param_at_direction(const ArcData& arc, double phi) {
  const double s = std::signbit(arc.sweep) ? -1.0 : 1.0;
  // Measures the turn from the start in the direction of travel, as a share of the sweep. From
  // angle 0 with sweep pi, direction pi/2 gives 0.5 and 3pi/2 gives 1.5, which lies beyond the
  // end.
  return reduce_turn(s * (phi - arc.start_angle)) / std::abs(arc.sweep);
}

ProfileResult<CurvePiece> make_segment(Point start, const Edge& edge) {
  const Point end = edge_end(edge);
  if (!in_range(start) || !in_range(end)) return profile_fail(C::OutOfRange);
  // The negated comparison also rejects NaN, which a plain less-than would let pass; the checks
  // below use the same form.
  if (!(norm(end - start) >= kMinEdgeLength)) return profile_fail(C::TooShort);
  CurvePiece piece{std::nullopt, edge, start};
  if (const auto* arc = std::get_if<Arc>(&edge)) {
    const Point m = arc->through;
    if (!in_range(m)) return profile_fail(C::OutOfRange);
    if (!(norm(m - start) >= kMinEdgeLength) || !(norm(m - end) >= kMinEdgeLength))
      return profile_fail(C::BadArc);
    // Working relative to start keeps the products small and accurate for pieces far from the
    // origin.
    const Point u = m - start, v = end - start;
    const double w = cross(u, v);
    const double lu = norm(u), lv = norm(v);
    // Compares the sine of the angle between the chords with 1e-13; three nearly collinear points
    // determine no usable circle.
    if (!(std::abs(w) >= 1e-13 * lu * lv)) return profile_fail(C::BadArc);
    const double u2 = norm2(u), v2 = norm2(v);
    // Centre relative to start. For (0, 0) through (1, 1) to (2, 0), w = -2 and c = (1, 0).
    const Point c{(u2 * v.y - v2 * u.y) / (2 * w), (v2 * u.x - u2 * v.x) / (2 * w)};
    const double r = norm(c);
    if (!(r >= 0.000001 && r <= 10'000'000.0)) return profile_fail(C::BadArc);
    const Point sv = -c, ev = v - c;
    const double theta = std::atan2(cross(sv, ev), dot(sv, ev));
    // The sign of w tells the turning direction, positive for counter-clockwise; the example above
    // gets sweep -pi.
    const double sweep = w > 0 ? reduce_turn(theta) : -reduce_turn(-theta);
    // A tiny negative angle can round up to a full turn in reduce_turn, hence the strict upper
    // limit.
    if (!std::isfinite(sweep) || !(std::abs(sweep) < kTwoPi) || !(std::abs(sweep) >= 1e-11))
      return profile_fail(C::BadArc);
    const Point centre = start + c;
    // Confirms that the rounded centre and radius still fit the given points, which matters most
    // for flat arcs with a large radius.
    if (!(std::abs(norm(centre - m) - r) <= 1e-7) || !(std::abs(norm(centre - end) - r) <= 1e-7))
      return profile_fail(C::BadArc);
    piece.arc = ArcData{centre, r, std::atan2(start.y - centre.y, start.x - centre.x), sweep};
  } else if (const auto* cu = std::get_if<Cubic>(&edge)) {
    if (!in_range(cu->first) || !in_range(cu->last)) return profile_fail(C::OutOfRange);
    // The end tangents are three times these differences, so an inner control point on its end
    // would leave no direction there.
    if (!(norm(cu->first - start) >= 1e-9) || !(norm(cu->last - end) >= 1e-9))
      return profile_fail(C::Reversal);
  }
  // A curve can bulge out of range although its defining points are inside, so the whole extent is
  // checked last.
  const Bounds b = segment_bounds(piece);
  if (!in_range(b.min_x) || !in_range(b.min_y) || !in_range(b.max_x) || !in_range(b.max_y))
    return profile_fail(C::OutOfRange);
  return piece;
}

Point segment_point_at(const CurvePiece& piece, double t) {
  // Ends are returned as stored rather than computed, so adjoining pieces meet without a rounding
  // gap.
  if (t <= 0) return piece.start;
  const Point e = segment_end(piece);
  if (t >= 1) return e;
  const Point s = piece.start;
  switch (piece.edge.index()) {
    case 0:
      return lerp(s, e, t);
    case 1: {
      const ArcData& a = *piece.arc;
      const double phi = t * a.sweep;
      // Rotates the start offset by phi and adds just the change; cos(phi) - 1 is written as -2
      // sin²(phi / 2), which stays accurate for small angles.
      const double h = std::sin(phi / 2);
      const double k = -2 * h * h;
      const double sn = std::sin(phi);
      const double dx = s.x - a.center.x, dy = s.y - a.center.y;
      return {s.x + k * dx - sn * dy, s.y + k * dy + sn * dx};
    }
    default: {
      const auto& cu = std::get<Cubic>(piece.edge);
      const Point a = lerp(s, cu.first, t), b = lerp(cu.first, cu.last, t), c = lerp(cu.last, e, t);
      return lerp(lerp(a, b, t), lerp(b, c, t), t);
    }
  }
}

Point segment_derivative_at(const CurvePiece& piece, double t) {
  const Point s = piece.start, e = segment_end(piece);
  if (piece.edge.index() == 0) return e - s;
  t = std::clamp(t, 0.0, 1.0);
  if (piece.arc) {
    const ArcData& a = *piece.arc;
    const double phi = t * a.sweep;
    const double sn = std::sin(phi), cs = std::cos(phi);
    const double dx = s.x - a.center.x, dy = s.y - a.center.y;
    // Derivative by t rather than by angle, hence the factor sweep, whose sign also gives the
    // direction of travel.
    return {a.sweep * (-dx * sn - dy * cs), a.sweep * (dx * cs - dy * sn)};
  }
  const auto& cu = std::get<Cubic>(piece.edge);
  const double u = 1 - t;
  return 3 * u * u * (cu.first - s) + 6 * u * t * (cu.last - cu.first) + 3 * t * t * (e - cu.last);
}

Bounds segment_bounds(const CurvePiece& piece) {
  const Point s = piece.start, e = segment_end(piece);
  Bounds b{std::fmin(s.x, e.x), std::fmin(s.y, e.y), std::fmax(s.x, e.x), std::fmax(s.y, e.y)};
  for_each_extreme(piece, [&](double t) { widen(b, segment_point_at(piece, t)); });
  return b;
}

double segment_deviation(const CurvePiece& piece, double t0, double t1) {
  if (piece.edge.index() == 0) return 0;
  if (piece.arc) {
    // Height of the arc above its chord, r(1 - cos(phi / 2)) in a form without cancellation. A
    // half circle of radius 10 gives 2 * 10 * 0.5 = 10.
    const double h = std::sin(piece.arc->sweep * (t1 - t0) / 4);
    return 2 * piece.arc->radius * h * h;
  }
  const double h = (t1 - t0) / 3;
  const Point q0 = segment_point_at(piece, t0), q3 = segment_point_at(piece, t1);
  const Point q1 = q0 + segment_derivative_at(piece, t0) * h;
  const Point q2 = q3 - segment_derivative_at(piece, t1) * h;
  // With a chord this short there is no line to measure against, so distances from q0 are used. In
  // both cases the control points bound the curve, so the result may overestimate but errs towards
  // more subdivision.
  if (norm2(q3 - q0) <= 1e-28) return std::max(norm(q1 - q0), norm(q2 - q0));
  return std::max(point_segment_distance(q1, q0, q3), point_segment_distance(q2, q0, q3));
}

Edge sub_segment_edge(const CurvePiece& piece, double t0, double t1) {
  const Point end = segment_point_at(piece, t1);
  switch (piece.edge.index()) {
    case 0:
      return Line{end};
    case 1:
      // The middle of the range serves as the through point, which keeps the sub-arc on the same
      // side as the original.
      return Arc{segment_point_at(piece, (t0 + t1) / 2), end};
    default: {
      const double h = (t1 - t0) / 3;
      return Cubic{segment_point_at(piece, t0) + segment_derivative_at(piece, t0) * h,
                   end - segment_derivative_at(piece, t1) * h,
                   end};
    }
  }
}

ProfileResult<std::pair<CurvePiece, CurvePiece>> split_segment_at(const CurvePiece& piece, double t) {
  if (!(t > 0 && t < 1)) return profile_fail(C::TooShort);
  auto first = make_segment(piece.start, sub_segment_edge(piece, 0, t));
  if (!first) return std::unexpected(first.error());
  // Starts at the stored end of the first half, so the two halves join exactly. Either half fails
  // if it falls below the limits of make_segment.
  auto second = make_segment(segment_end(*first), sub_segment_edge(piece, t, 1));
  if (!second) return std::unexpected(second.error());
  return std::pair{std::move(*first), std::move(*second)};
}

// Appends the end of each chord but not the start point, which the caller must supply. The cap
// counts points already in out, and a failure leaves the points appended so far.
ProfileResult<void> flatten_segment(const CurvePiece& piece, double tolerance, std::size_t limit,
                                    std::vector<Point>& out) {
  if (!std::isfinite(tolerance) || !(tolerance >= 1e-10)) return profile_fail(C::TooLarge);
  const std::size_t cap = std::min<std::size_t>(limit, 1'000'000);
  struct Span {
    double a, b;
    int depth;
  };
  std::vector<Span> stack{{0.0, 1.0, 0}};
  while (!stack.empty()) {
    Span& top = stack.back();
    if (top.depth > 39) return profile_fail(C::TooLarge);
    if (out.size() >= cap) return profile_fail(C::TooLarge);
    if (segment_deviation(piece, top.a, top.b) <= tolerance) {
      // Copied before pop_back, which invalidates the reference top.
      const double b = top.b;
      stack.pop_back();
      out.push_back(segment_point_at(piece, b));
    } else {
      const double m = (top.a + top.b) / 2;
      // The right half replaces the current entry and the left goes on top, so points come out in
      // order of t. top has to be overwritten before push_back, which may move the stack's
      // storage.
      const Span left{top.a, m, top.depth + 1};
      top = {m, top.b, top.depth + 1};
      stack.push_back(left);
    }
  }
  return {};
}

void segment_extreme_params(const CurvePiece& piece, std::vector<double>& out) {
  for_each_extreme(piece, [&](double t) { out.push_back(t); });
}

// Appends the x of each change of side at the given y level; inclusive decides whether the level
// itself counts as above. The extremes cut the piece into stretches monotonic in y, so each holds
// at most one change.
void segment_level_crossings(const CurvePiece& piece, double level, bool inclusive,
                             std::vector<double>& out) {
  double breaks[2 + 4];  // ends plus at most four extremes (two per axis, or four axis directions)
  std::size_t n = 0;
  breaks[n++] = 0.0;
  breaks[n++] = 1.0;
  for_each_extreme(piece, [&](double t) {
    if (n < std::size(breaks)) breaks[n++] = t;
  });
  for (std::size_t i = 1; i < n; ++i)  // insertion sort: at most six values
    for (std::size_t j = i; j > 0 && total_less(breaks[j], breaks[j - 1]); --j)
      std::swap(breaks[j], breaks[j - 1]);
  n = std::size_t(std::unique(breaks,
                              breaks + n,
                              [](double a, double b) {
                                return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
                              }) -
                  breaks);
  const double snap_eps = 7.105427357601002e-15;
  // Heights within rounding of the level are treated as equal to it, so that a near miss at a
  // break is classed the same way as an exact hit.
  auto snap = [&](double y) {
    return std::abs(y - level) <= snap_eps * std::max({1.0, std::abs(y), std::abs(level)}) ? level : y;
  };
  auto above = [&](double y) { return inclusive ? y >= level : y > level; };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double ta = breaks[i], tb = breaks[i + 1];
    const Point pa = segment_point_at(piece, ta), pb = segment_point_at(piece, tb);
    const double ya = snap(pa.y), yb = snap(pb.y);
    const bool side_a = above(ya);
    // For heights 1, 0, 1 at level 0, the exclusive test reports the touching point twice, once
    // per stretch, and the inclusive test not at all; the number of crossings stays even.
    if (side_a == above(yb)) continue;
    if (ya == level) {
      out.push_back(pa.x);
    } else if (yb == level) {
      out.push_back(pb.x);
    } else if (piece.edge.index() == 0) {
      out.push_back(pa.x + (level - ya) / (yb - ya) * (pb.x - pa.x));
    } else {
      double lo = ta, hi = tb;
      for (int k = 0; k < 60; ++k) {
        const double m = (lo + hi) / 2;
        if (m == lo || m == hi) break;
        // Uses the same snapped side test as the ends, so lo stays on the side of ta. The loop
        // stops early once no number lies between lo and hi.
        if (above(snap(segment_point_at(piece, m).y)) == side_a)
          lo = m;
        else
          hi = m;
      }
      out.push_back(segment_point_at(piece, (lo + hi) / 2).x);
    }
  }
}

}  // namespace geometriekern::kurve
