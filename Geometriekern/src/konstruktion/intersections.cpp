/*
 * Finds the points shared by a curve piece and an infinite line, or by two curve pieces. For two
 * pieces the four end points are tested first, then a solver is chosen by the kinds of edge. The
 * line, circle and arc-cubic solvers treat a line or arc as unbounded and yield raw candidates,
 * which on_both then trims to the real pieces; the cubic-cubic search writes its own verified
 * points. Points kept from either route pass through accept, so the earliest of several near-equal
 * points survives, and the pair result is sorted at the end.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

#include "Geometriekern/src/fang/fang.hpp"
#include "Geometriekern/src/konstruktion/konstruktion.hpp"

namespace geometriekern::konstruktion {
namespace {

// Serves both as the largest distance at which a point counts as lying on a curve and as the
// distance below which two points are merged.
constexpr double kSame = 1e-8;
constexpr std::size_t kMaxBoxes = 8'192;

bool is_line(const CurvePiece& p) {
  return std::holds_alternative<Line>(p.edge);
}
bool is_cubic(const CurvePiece& p) {
  return std::holds_alternative<Cubic>(p.edge);
}

// Appends p unless it is out of range or within 1e-8 of a point already there.
void accept(std::vector<Point>& out, Point p) {
  // Runs before the duplicate test, so a point outside the range can neither enter the list nor
  // suppress a later one.
  if (!in_range(p)) return;
  for (const Point& q : out) {
    if (norm(q - p) <= kSame) return;
  }
  out.push_back(p);
}

// The cross product equals the perpendicular distance because direction has unit length.
double line_distance(const ConstructionLine& line, Point p) {
  return std::abs(cross(p - line.origin, line.direction));
}

// Snaps a candidate onto the piece; kept when the snap is short and the snapped point is on the line.
void accept_on_line(std::vector<Point>& out, const CurvePiece& piece, const ConstructionLine& line, Point p) {
  // A candidate this far from the line cannot snap to within 1e-8 of it; skip the costly snap.
  if (line_distance(line, p) > 3 * kSame) return;
  const fang::SegmentHit hit = fang::closest_point_on_segment(piece, p);
  if (hit.distance <= kSame && line_distance(line, hit.point) < kSame) accept(out, hit.point);
}

// How far p lies outside the box; the curve lies inside its exact bounds, so this never exceeds the
// distance to the curve.
double outside(const Bounds& box, Point p) {
  const double dx = std::max({box.min_x - p.x, p.x - box.max_x, 0.0});
  const double dy = std::max({box.min_y - p.y, p.y - box.max_y, 0.0});
  return std::max(dx, dy);
}

bool on_both(const CurvePiece& a, const Bounds& box_a, const CurvePiece& b, const Bounds& box_b, Point p,
             double tolerance) {
  // Margin for the rounding of the bounds; a point clearly outside either box is no common point.
  const double reach = tolerance + 1e-9;
  if (outside(box_a, p) > reach || outside(box_b, p) > reach) return false;
  // The nearest-point searches come after the cheap box test and cover the real extent of each
  // piece, so a point on the full circle but beyond the arc's ends is dropped here.
  return fang::closest_point_on_segment(a, p).distance <= tolerance &&
         fang::closest_point_on_segment(b, p).distance <= tolerance;
}

// Power-form coefficients of a line or cubic: P(t) = p0 + p1·t + p2·t² + p3·t³.
std::array<Point, 4> power_form(const CurvePiece& piece) {
  const Point s = piece.start;
  const Point e = kurve::segment_end(piece);
  // Expands the Bézier form; a line leaves the t² and t³ terms zero, so callers can treat both
  // kinds alike.
  if (const auto* cu = std::get_if<Cubic>(&piece.edge)) {
    return {s,
            3.0 * (cu->first - s),
            3.0 * (cu->last - 2.0 * cu->first + s),
            e - 3.0 * cu->last + 3.0 * cu->first - s};
  }
  return {s, e - s, Point{}, Point{}};
}

void circle_circle(const ArcData& a1, const ArcData& a2, std::vector<Point>& candidates) {
  const Point c1 = a1.center;
  const double r1 = a1.radius;
  const double r2 = a2.radius;
  const double d = norm(a2.center - c1);
  // The 1e-10 margins let circles through that touch only up to rounding, from outside or inside;
  // concentric ones are turned away before the division by d.
  if (!(d > 1e-10 && d <= r1 + r2 + 1e-10 && d + 1e-10 >= std::abs(r1 - r2))) return;
  const Point w = (a2.center - c1) * (1.0 / d);
  // a is the distance from c1 along w to the common chord and h half that chord. Radii 5 and 5
  // with d = 6 give a = 3 and h = sqrt(8 * 2) = 4. The factored forms avoid subtracting large
  // squares, and the clamp gives h = 0 for touching circles.
  const double a = ((r1 - r2) * (r1 + r2) / d + d) / 2;
  const double h = std::sqrt((std::abs(a) + r1) * std::max(r1 - std::abs(a), 0.0));
  const Point n{-w.y, w.x};
  candidates.push_back(c1 + a * w + h * n);
  candidates.push_back(c1 + a * w - h * n);
}

void arc_cubic(const CurvePiece& arc, const CurvePiece& cubic, std::vector<Point>& candidates) {
  const ArcData& a = *arc.arc;
  auto c = power_form(cubic);
  // With the centre moved to the origin, |P(t)|² - r² = 0 describes the crossings with the full
  // circle. It has degree six, and k[i] gathers the products of coefficients whose indices add up
  // to i.
  c[0] = c[0] - a.center;
  const std::array<double, 7> k{dot(c[0], c[0]) - a.radius * a.radius,
                                2.0 * dot(c[0], c[1]),
                                dot(c[1], c[1]) + 2.0 * dot(c[0], c[2]),
                                2.0 * (dot(c[0], c[3]) + dot(c[1], c[2])),
                                dot(c[2], c[2]) + 2.0 * dot(c[1], c[3]),
                                2.0 * dot(c[2], c[3]),
                                dot(c[3], c[3])};
  for (double t : find_polynomial_roots(k)) candidates.push_back(kurve::segment_point_at(cubic, t));
}

double diagonal(const Bounds& b) {
  return std::hypot(b.max_x - b.min_x, b.max_y - b.min_y);
}

// Bounding box of the exact Bézier control points of the piece over [t0, t1].
Bounds hull_box(const CurvePiece& p, double t0, double t1) {
  // A third of the parameter length times the end derivative is the offset from an end to its
  // inner control point. The curve stays within the hull of the four points, so disjoint boxes
  // prove that there is no meeting.
  const double h = (t1 - t0) / 3;
  const Point q0 = kurve::segment_point_at(p, t0);
  const Point q3 = kurve::segment_point_at(p, t1);
  const Point q1 = q0 + kurve::segment_derivative_at(p, t0) * h;
  const Point q2 = q3 - kurve::segment_derivative_at(p, t1) * h;
  return {std::min({q0.x, q1.x, q2.x, q3.x}),
          std::min({q0.y, q1.y, q2.y, q3.y}),
          std::max({q0.x, q1.x, q2.x, q3.x}),
          std::max({q0.y, q1.y, q2.y, q3.y})};
}

// Recognizes the same cubic run in either direction; reversing it swaps the end points as well as
// the two inner control points.
bool same_or_reversed(const Cubic& a, Point sa, const Cubic& b, Point sb) {
  const bool same = sa == sb && a.first == b.first && a.last == b.last && a.end == b.end;
  const bool reversed = sb == a.end && b.first == a.last && b.last == a.first && b.end == sa;
  return same || reversed;
}

ProfileResult<void> cubic_cubic(const CurvePiece& a, const CurvePiece& b, std::vector<Point>& out) {
  // Coinciding cubics share infinitely many points and no pair of boxes would separate them.
  // Returning here leaves just the end points that the caller has already accepted.
  if (same_or_reversed(std::get<Cubic>(a.edge), a.start, std::get<Cubic>(b.edge), b.start)) return {};
  struct Params {
    double a0, a1, b0, b1;
  };
  // Each entry pairs a parameter range of a with one of b. Ranges whose boxes are apart are
  // discarded, small ones are refined, and the rest are halved.
  std::vector<Params> stack{{0, 1, 0, 1}};
  std::size_t taken = 0;
  while (!stack.empty()) {
    // Counts boxes taken from the stack: 8,192 are processed, and the search fails if work is
    // still left after that.
    if (taken == kMaxBoxes) return profile_fail(ProfileErrorCode::TooLarge);
    ++taken;
    const Params box = stack.back();
    stack.pop_back();
    const Bounds ha = hull_box(a, box.a0, box.a1);
    const Bounds hb = hull_box(b, box.b0, box.b1);
    constexpr double kSlack = 1e-11;
    if (ha.min_x > hb.max_x + kSlack || hb.min_x > ha.max_x + kSlack || ha.min_y > hb.max_y + kSlack ||
        hb.min_y > ha.max_y + kSlack) {
      continue;
    }
    const double da = diagonal(ha);
    const double db = diagonal(hb);
    if (da < 0.000001 && db < 0.000001) {
      double s = (box.a0 + box.a1) / 2;
      double u = (box.b0 + box.b1) / 2;
      // Newton steps on A(s) - B(u) = 0, started from the middle of both ranges.
      for (int step = 0; step < 15; ++step) {
        const Point dA = kurve::segment_derivative_at(a, s);
        const Point dB = kurve::segment_derivative_at(b, u);
        const Point r = kurve::segment_point_at(a, s) - kurve::segment_point_at(b, u);
        const double den = cross(dA, dB);
        // Nearly parallel tangents, or a zero derivative, make the division meaningless; the
        // current parameters are kept and judged by the distance test below.
        if (std::abs(den) < norm(dA) * norm(dB) * 1e-14) break;
        const double ns = s + cross(dB, r) / den;
        const double nu = u + cross(dA, r) / den;
        // Clamping keeps the iteration inside its own box, so it cannot wander off to a crossing
        // that belongs to another box.
        s = std::clamp(ns, box.a0, box.a1);
        u = std::clamp(nu, box.b0, box.b1);
      }
      const Point pa = kurve::segment_point_at(a, s);
      const Point pb = kurve::segment_point_at(b, u);
      // A crossing on the border between boxes may be found from several of them; accept merges
      // the repeats.
      if (norm(pa - pb) < 1e-9) accept(out, (pa + pb) * 0.5);
      continue;
    }
    // Halving the larger of the two makes both shrink together until each is below the size limit.
    if (da >= db) {
      const double m = (box.a0 + box.a1) / 2;
      stack.push_back({box.a0, m, box.b0, box.b1});
      stack.push_back({m, box.a1, box.b0, box.b1});
    } else {
      const double m = (box.b0 + box.b1) / 2;
      stack.push_back({box.a0, box.a1, box.b0, m});
      stack.push_back({box.a0, box.a1, m, box.b1});
    }
  }
  return {};
}

}  // namespace

std::vector<Point> intersect_segment_with_line(const CurvePiece& piece, const ConstructionLine& line) {
  std::vector<Point> out;
  const Point o = line.origin;
  const Point u = line.direction;
  if (piece.arc) {
    const ArcData& a = *piece.arc;
    // f is the foot of the perpendicular from the centre and s half the chord: radius 5 and h = 3
    // give s = sqrt(8 * 2) = 4. A line that touches within 1e-10 gives s = 0 or nearly so, and the
    // two hits merge.
    const Point f = o + dot(a.center - o, u) * u;
    const double h = norm(f - a.center);
    if (h <= a.radius + 1e-10) {
      const double s = std::sqrt((a.radius + h) * std::max(a.radius - h, 0.0));
      accept_on_line(out, piece, line, f - s * u);
      accept_on_line(out, piece, line, f + s * u);
    }
    return out;
  }
  // A piece whose box lies clearly on one side of the line has no point near it.
  const Bounds box = kurve::segment_bounds(piece);
  const Point corners[4] = {
      {box.min_x, box.min_y}, {box.max_x, box.min_y}, {box.max_x, box.max_y}, {box.min_x, box.max_y}};
  bool above = true;
  bool below = true;
  for (const Point& c : corners) {
    // Signed distance from the line. It is linear, so four corners on one side put the whole box
    // there; the limit matches the one in accept_on_line, so nothing skipped here could have been
    // accepted.
    const double side = cross(c - o, u);
    above = above && side > 3 * kSame;
    below = below && side < -3 * kSame;
  }
  if (above || below) return out;
  const auto p = power_form(piece);
  // The signed distance of P(t) from the line is itself a polynomial in t, whose zeros are the
  // crossings.
  const std::array<double, 4> k{cross(p[0] - o, u), cross(p[1], u), cross(p[2], u), cross(p[3], u)};
  // A piece lying along the line has no isolated common points.
  if (std::all_of(k.begin(), k.end(), [](double v) { return std::abs(v) <= 1e-11; })) return out;
  for (double t : find_polynomial_roots(k))
    accept_on_line(out, piece, line, kurve::segment_point_at(piece, t));
  // Rounding can push a root at an end just outside [0, 1], so the ends are tried directly; accept
  // removes the repeat.
  accept_on_line(out, piece, line, piece.start);
  accept_on_line(out, piece, line, kurve::segment_end(piece));
  return out;
}

ProfileResult<std::vector<Point>> intersect_segments(const CurvePiece& a, const CurvePiece& b) {
  std::vector<Point> out;
  const Bounds ba = kurve::segment_bounds(a);
  const Bounds bb = kurve::segment_bounds(b);
  if (ba.min_x > bb.max_x + kSame || bb.min_x > ba.max_x + kSame || ba.min_y > bb.max_y + kSame ||
      bb.min_y > ba.max_y + kSame) {
    return out;
  }
  // Tested before the solvers so that stored end points win over computed points close to them.
  // They are also what remains of overlapping collinear lines: 0 to 10 and 5 to 15 on one axis
  // give 5 and 10.
  for (const Point p : {a.start, kurve::segment_end(a), b.start, kurve::segment_end(b)}) {
    if (on_both(a, ba, b, bb, p, 1e-9)) accept(out, p);
  }

  std::vector<Point> candidates;
  if (is_line(a) || is_line(b)) {
    const CurvePiece& line_piece = is_line(a) ? a : b;
    const CurvePiece& other = is_line(a) ? b : a;
    const Point d = kurve::segment_end(line_piece) - line_piece.start;
    const auto line = make_line_from_point_direction(line_piece.start.x, line_piece.start.y, d.x, d.y);
    if (!line) return std::unexpected(line.error());
    candidates = intersect_segment_with_line(other, *line);
  } else if (a.arc && b.arc) {
    circle_circle(*a.arc, *b.arc, candidates);
  } else if (a.arc || b.arc) {
    arc_cubic(a.arc ? a : b, a.arc ? b : a, candidates);
  } else if (is_cubic(a) && is_cubic(b)) {
    if (auto r = cubic_cubic(a, b, out); !r) return std::unexpected(r.error());
  }
  for (const Point& p : candidates) {
    if (on_both(a, ba, b, bb, p, kSame)) accept(out, p);
  }
  std::sort(out.begin(), out.end(), [](Point l, Point r) {
    if (kurve::total_less(l.x, r.x)) return true;
    if (kurve::total_less(r.x, l.x)) return false;
    return kurve::total_less(l.y, r.y);
  });
  return out;
}

}  // namespace geometriekern::konstruktion
