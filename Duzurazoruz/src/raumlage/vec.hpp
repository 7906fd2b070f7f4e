/*
 * Does the 3×3 linear algebra behind the pose checks, the attachment and the adjustment, returning
 * every result by value and checking no input. A matrix is an array of rows, so mul takes dot
 * products with rows while tmul reads down the columns, which for a rotation undoes mul without
 * building a transpose.
 */
#pragma once
// Small fixed-size vector helpers on the records' plain arrays (matrices row by row).
#include <cmath>

#include "Duzurazoruz/src/raumlage/solution.hpp"

namespace duzurazoruz::raumlage::vec {

inline Vec3 add(const Vec3& a, const Vec3& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
inline Vec3 sub(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline Vec3 scale(const Vec3& a, double s) {
  return {a[0] * s, a[1] * s, a[2] * s};
}
inline double dot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm(const Vec3& a) {
  return std::sqrt(dot(a, a));
}
// Needs a nonzero vector: for zero length the factor is infinite and the components come out as
// NaN.
inline Vec3 normalized(const Vec3& a) {
  return scale(a, 1.0 / norm(a));
}
inline Vec3 mul(const Mat3& m, const Vec3& v) {
  return {dot(m[0], v), dot(m[1], v), dot(m[2], v)};
}
// mᵀ·v
inline Vec3 tmul(const Mat3& m, const Vec3& v) {
  return {m[0][0] * v[0] + m[1][0] * v[1] + m[2][0] * v[2],
          m[0][1] * v[0] + m[1][1] * v[1] + m[2][1] * v[2],
          m[0][2] * v[0] + m[1][2] * v[1] + m[2][2] * v[2]};
}
inline Mat3 mul(const Mat3& a, const Mat3& b) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return r;
}
inline Mat3 transpose(const Mat3& m) {
  return {{{m[0][0], m[1][0], m[2][0]}, {m[0][1], m[1][1], m[2][1]}, {m[0][2], m[1][2], m[2][2]}}};
}
inline Mat3 identity() {
  return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}
// skew(t)·v equals cross(t, v), which lets a cross product take part in a matrix product.
inline Mat3 skew(const Vec3& t) {
  return {{{0, -t[2], t[1]}, {t[2], 0, -t[0]}, {-t[1], t[0], 0}}};
}
// Triple product of the rows: +1 for a rotation, −1 for a reflection.
inline double det(const Mat3& m) {
  return dot(m[0], cross(m[1], m[2]));
}
// The unit viewing direction of a normalised ray.
inline Vec3 ray_unit(const Vec2& r) {
  // The third component is 1, so n is at least 1 and the divisions below cannot meet zero.
  const double n = std::sqrt(r[0] * r[0] + r[1] * r[1] + 1.0);
  return {r[0] / n, r[1] / n, 1.0 / n};
}
// Degrees per radian, 180/π, for angles that come from std::acos.
inline constexpr double kDegrees = 57.29577951308232;

}  // namespace duzurazoruz::raumlage::vec
