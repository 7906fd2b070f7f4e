/*
 * Computes arc lengths, the parameter at a given length, and the area and first moments a piece
 * sweeps from a reference point. Lines and arcs use closed formulas; a cubic's length is
 * integrated from its speed, and its inverse bisects on that length, which repeats the integration
 * at each step.
 */
#include "Geometriekern/src/integral/integral.hpp"

#include <algorithm>

namespace geometriekern::integral {
namespace {

using kurve::segment_derivative_at;
using kurve::segment_end;
using kurve::segment_point_at;

double speed(const CurvePiece& p, double u) {
  return norm(segment_derivative_at(p, u));
}

// Adaptive Simpson on [a, b]: the speeds at both ends and the middle come from the caller, so a
// level evaluates just two new ones. `whole` is the estimate over the undivided interval.
double refine(const CurvePiece& p, double a, double b, double va, double vm, double vb, double whole,
              double eps, int depth) {
  const double m = (a + b) / 2;
  const double vl = speed(p, (a + m) / 2), vr = speed(p, (m + b) / 2);
  const double left = (va + 4 * vl + vm) * (m - a) / 6;
  const double right = (vm + 4 * vr + vb) * (b - m) / 6;
  const double d = left + right - whole;
  // Halving the step cuts Simpson's error about sixteenfold, so d / 15 estimates what remains and
  // is added back. The depth limit ends the recursion where the tolerance cannot be met.
  if (depth > 22 || std::abs(d) <= 15 * eps) return left + right + d / 15;
  return refine(p, a, m, va, vl, vm, left, eps / 2, depth + 1) +
         refine(p, m, b, vm, vr, vb, right, eps / 2, depth + 1);
}

// The first moment of the triangle (o, S, E) of signed area `area`: area·(S′ + E′)/3, divided, not
// multiplied by a rounded third.
Point triangle_moment(double area, Point s, Point e) {
  const Point m = area * (s + e);
  return {m.x / 3, m.y / 3};
}

// theta - sin(theta) without cancellation for flat arcs.
double theta_minus_sin(double th) {
  // For small angles the subtraction loses digits: at 0.01 the result is about 1.7e-7, five orders
  // below its operands. The Taylor series below avoids that.
  if (std::abs(th) > 0.125) return th - std::sin(th);
  const double t2 = th * th;
  const double inner =
      1.0 / 6 -
      t2 * (1.0 / 120 - t2 * (1.0 / 5040 - t2 * (1.0 / 362880 - t2 * (1.0 / 39916800 - t2 / 6227020800.0))));
  return th * t2 * inner;
}

}  // namespace

double segment_length_to(const CurvePiece& piece, double t) {
  t = std::clamp(t, 0.0, 1.0);
  if (t == 0) return 0;
  switch (piece.edge.index()) {
    case 0:
      return t * norm(piece.start - segment_end(piece));
    case 1:
      return t * std::abs(piece.arc->sweep) * piece.arc->radius;
    default: {
      const double va = speed(piece, 0), vm = speed(piece, t / 2), vb = speed(piece, t);
      const double whole = (va + 4 * vm + vb) * t / 6;
      const double eps = std::max(whole, 1.0) * 1e-10;
      return refine(piece, 0, t, va, vm, vb, whole, eps, 0);
    }
  }
}

double segment_length(const CurvePiece& piece) {
  return segment_length_to(piece, 1);
}

std::optional<double> segment_param_at_length(const CurvePiece& piece, double s) {
  const double total = segment_length(piece);
  // The negated range test also rejects a NaN, and a piece of no length has no parameter to
  // return.
  if (total == 0 || !(s >= 0 && s <= total)) return std::nullopt;
  if (s == 0) return 0.0;
  if (s == total) return 1.0;
  // Lines and arcs run at constant speed, so length is proportional to the parameter.
  if (piece.edge.index() != 2) return s / total;
  double lo = 0, hi = 1;
  for (int i = 0; i < 52; ++i) {
    const double m = (lo + hi) / 2;
    if (s > segment_length_to(piece, m))
      lo = m;
    else
      hi = m;
  }
  return (lo + hi) / 2;
}

AreaMoments segment_area_moments(const CurvePiece& piece, Point o) {
  const Point s = piece.start - o, e = segment_end(piece) - o;
  switch (piece.edge.index()) {
    case 0: {
      const double a = cross(s, e) / 2;
      const Point m = triangle_moment(a, s, e);
      return {m.x, m.y, a};
    }
    case 1: {
      const ArcData& arc = *piece.arc;
      const double a1 = cross(s, e) / 2;
      const Point m1 = triangle_moment(a1, s, e);
      const double th = arc.sweep;
      const double k = theta_minus_sin(th);
      // The circular segment between chord and arc, signed like the sweep; with the chord triangle
      // it makes up the whole region.
      const double a2 = arc.radius * arc.radius * k / 2;
      const double h = std::sin(th / 2);
      // Centroid distance from the arc centre as a fraction of the radius. A half circle has h = 1
      // and k = π, giving 4 / (3π), about 0.424; for a negative sweep both signs flip and f stays
      // positive.
      const double f = 4 * h * h * h / (3 * k);
      const Point g = arc.center + (segment_point_at(piece, 0.5) - arc.center) * f;
      const Point m2 = a2 * (g - o);
      return {m1.x + m2.x, m1.y + m2.y, a1 + a2};
    }
    default: {
      const auto& cu = std::get<Cubic>(piece.edge);
      // Power-form coefficients from differences to the start: formed from absolute coordinates they
      // would cancel away the digits of a small piece far from the origin.
      const Point f = cu.first - piece.start, l = cu.last - piece.start,
                  en = segment_end(piece) - piece.start;
      const double x[4] = {s.x, 3 * f.x, 3 * (l.x - 2 * f.x), en.x - 3 * l.x + 3 * f.x};
      const double y[4] = {s.y, 3 * f.y, 3 * (l.y - 2 * f.y), en.y - 3 * l.y + 3 * f.y};
      // X*Y' - Y*X' = sum over i, j of x_i y_j (j - i) u^(i+j-1); each product is divided by the exponent
      // sum plus one when integrated over [0, 1].
      double area = 0, mx = 0, my = 0;
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          // These terms carry the factor zero, and i = j = 0 would divide by zero.
          if (i == j) continue;
          const double w = x[i] * y[j] * (j - i);
          area += w / (i + j);
          for (int k = 0; k < 4; ++k) {
            mx += x[k] * w / (k + i + j);
            my += y[k] * w / (k + i + j);
          }
        }
      return {mx / 3, my / 3, area / 2};
    }
  }
}

}  // namespace geometriekern::integral
