#pragma once
// Arc length, its inverse, and the area moments a curve piece sweeps from a reference point.
#include <cmath>
#include <optional>

#include "Geometriekern/src/kurve/kurve.hpp"

namespace geometriekern::integral {

// Region bounded by o->start, the piece, and end->o; area positive when it runs counter-clockwise about o.
struct AreaMoments {
  double moment_x{};  // integral of (x - o.x) dA
  double moment_y{};  // integral of (y - o.y) dA
  double area{};
  friend bool operator==(const AreaMoments&, const AreaMoments&) = default;
};

// Neumaier's compensated sum; the result is value() = sum + correction.
class CompensatedSum {
 public:
  void add(double x) {
    const double t = s_ + x;
    c_ += std::abs(s_) >= std::abs(x) ? (s_ - t) + x : (x - t) + s_;
    s_ = t;
  }
  double value() const { return s_ + c_; }

 private:
  double s_{}, c_{};
};

// Length from the start to P(t), t clamped into [0, 1]; cubics by adaptive Simpson, relative tolerance 1e-10.
double segment_length_to(const CurvePiece& piece, double t);
double segment_length(const CurvePiece& piece);
// Parameter at arc length s from the start; empty unless 0 <= s <= length.
std::optional<double> segment_param_at_length(const CurvePiece& piece, double s);
// Exact closed forms for all three kinds.
AreaMoments segment_area_moments(const CurvePiece& piece, Point o);

}  // namespace geometriekern::integral
