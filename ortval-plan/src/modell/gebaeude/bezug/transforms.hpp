#pragma once
// Point-wise transforms of a plan triangle (three points) or quad (four): lifted into space, moved to an
// origin, brought onto the screen, fitted from one box into another, or turned by a 2×2 matrix. Each keeps
// the order of the points.
#include <array>

#include "ortval-plan/src/daten/grund/point.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"

namespace ortval::bezug {

using Triangle = std::array<gebaeude::Pt, 3>;
using Quad = std::array<gebaeude::Pt, 4>;

struct Point3f {
  float x{}, y{}, z{};
  friend bool operator==(const Point3f&, const Point3f&) = default;
};
struct Point2f {
  float x{}, y{};
  friend bool operator==(const Point2f&, const Point2f&) = default;
};

// (a, b; c, d): x' = a·x + b·y, y' = c·x + d·y.
struct Matrix2 {
  double a{1}, b{}, c{}, d{1};
};

// z = h at every point.
std::array<Point3, 3> lift_points(const Triangle& t, double h);
std::array<Point3, 4> lift_points(const Quad& q, double h);
// z = n × step + base, the height of the n-th of equal steps.
std::array<Point3, 4> lift_points_by_count(const Quad& q, int n, double step, double base);
// (x − o.x, y − o.y, 0).
std::array<Point3f, 3> points_relative_to(const Triangle& t, gebaeude::Pt origin);
// (x·f + ox, y·f + oy).
std::array<Point2f, 3> points_to_screen(const Triangle& t, double f, gebaeude::Pt offset);
std::array<Point2f, 4> points_to_screen(const Quad& q, double f, gebaeude::Pt offset);
// ((x − o.x)·f, (y − o.y)·f).
std::array<Point2f, 4> points_to_screen_from_origin(const Quad& q, gebaeude::Pt origin, double f);
// (p − centre of source) × f + centre of target.
std::array<Point2f, 3> points_fitted_into(const Triangle& t, const Box& source, const Box& target, double f);
// m · (p − o).
Quad rotate_points(const Quad& q, gebaeude::Pt origin, const Matrix2& m);

}  // namespace ortval::bezug
