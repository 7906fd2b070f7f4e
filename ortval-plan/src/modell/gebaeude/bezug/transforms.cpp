/*
 * Each function hands its points to map_points with a small callable that computes one new point,
 * so the order of the points carries over. The arithmetic runs in double, and results in Point2f
 * or Point3f are narrowed to float only at the end.
 */
#include "ortval-plan/src/modell/gebaeude/bezug/transforms.hpp"

#include <cstddef>

namespace ortval::bezug {

namespace {

// To is named by the caller, while N and F are deduced, so the triangle and quad versions share
// this loop.
template <class To, std::size_t N, class F>
std::array<To, N> map_points(const std::array<gebaeude::Pt, N>& points, F f) {
  std::array<To, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = f(points[i]);
  return out;
}

// x·f + offset, rounded once to single precision.
struct OnScreen {
  double f;
  gebaeude::Pt offset;
  Point2f operator()(gebaeude::Pt p) const {
    return {static_cast<float>(p.x * f + offset.x), static_cast<float>(p.y * f + offset.y)};
  }
};

gebaeude::Pt box_centre(const Box& b) {
  return {(b.min_x + b.max_x) / 2, (b.min_y + b.max_y) / 2};
}

}  // namespace

std::array<Point3, 3> lift_points(const Triangle& t, double h) {
  return map_points<Point3>(t, [h](gebaeude::Pt p) { return Point3{p.x, p.y, h}; });
}

std::array<Point3, 4> lift_points(const Quad& q, double h) {
  return map_points<Point3>(q, [h](gebaeude::Pt p) { return Point3{p.x, p.y, h}; });
}

// With n = 3, step = 0.175 and base = 2.8 the points lie at z = 3.325.
std::array<Point3, 4> lift_points_by_count(const Quad& q, int n, double step, double base) {
  return lift_points(q, n * step + base);
}

// Subtracting before narrowing keeps small distances that a float would lose on large plan
// coordinates.
std::array<Point3f, 3> points_relative_to(const Triangle& t, gebaeude::Pt origin) {
  return map_points<Point3f>(t, [origin](gebaeude::Pt p) {
    return Point3f{static_cast<float>(p.x - origin.x), static_cast<float>(p.y - origin.y), 0.0f};
  });
}

std::array<Point2f, 3> points_to_screen(const Triangle& t, double f, gebaeude::Pt offset) {
  return map_points<Point2f>(t, OnScreen{f, offset});
}

std::array<Point2f, 4> points_to_screen(const Quad& q, double f, gebaeude::Pt offset) {
  return map_points<Point2f>(q, OnScreen{f, offset});
}

std::array<Point2f, 4> points_to_screen_from_origin(const Quad& q, gebaeude::Pt origin, double f) {
  return map_points<Point2f>(q, [origin, f](gebaeude::Pt p) {
    return Point2f{static_cast<float>((p.x - origin.x) * f), static_cast<float>((p.y - origin.y) * f)};
  });
}

// The factor comes from the caller and is not derived from the boxes. With source x from 0 to 10,
// target x from 100 to 300 and f = 20, x = 5 lands on 200 and x = 10 on 300.
std::array<Point2f, 3> points_fitted_into(const Triangle& t, const Box& source, const Box& target, double f) {
  const gebaeude::Pt s = box_centre(source), c = box_centre(target);
  return map_points<Point2f>(t, [&](gebaeude::Pt p) {
    return Point2f{static_cast<float>((p.x - s.x) * f + c.x), static_cast<float>((p.y - s.y) * f + c.y)};
  });
}

Quad rotate_points(const Quad& q, gebaeude::Pt origin, const Matrix2& m) {
  return map_points<gebaeude::Pt>(q, [&](gebaeude::Pt p) {
    const double x = p.x - origin.x, y = p.y - origin.y;
    return gebaeude::Pt{m.a * x + m.b * y, m.c * x + m.d * y};
  });
}

}  // namespace ortval::bezug
