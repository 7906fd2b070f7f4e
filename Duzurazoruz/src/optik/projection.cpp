/*
 * Maps normalised camera coordinates to pixels by distorting them and then applying focal lengths
 * and principal point; the inverse undoes the linear part first and solves the distortion
 * iteratively. Lens acceptance runs both directions over a grid, so it depends on them agreeing.
 * Failure is reported through empty optionals or an error result, and comparisons are written so
 * that NaN lands on the failing side. The pose and polygon helpers are independent of the lens.
 */
#include "Duzurazoruz/src/optik/projection.hpp"

#include "Duzurazoruz/src/bildfolge/epipolar/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace duzurazoruz::optik {
namespace {

Point2 distort(const Lens& l, double x, double y) {
  const double r2 = x * x + y * y;
  const double radial = 1 + l.k1 * r2 + l.k2 * r2 * r2;
  return {x * radial + 2 * l.p1 * x * y + l.p2 * (r2 + 2 * x * x),
          y * radial + l.p1 * (r2 + 2 * y * y) + 2 * l.p2 * x * y};
}

// False for NaN, so an undefined ratio fails the lens check.
bool within(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}

}  // namespace

Point2 normalized_to_pixel(const Lens& lens, const Point2& n) {
  const Point2 d = distort(lens, n[0], n[1]);
  return {lens.fx * d[0] + lens.cx, lens.fy * d[1] + lens.cy};
}

std::optional<Point2> project_to_pixel(const Lens& lens, const std::array<double, 3>& q) {
  // The negated comparison also catches a NaN depth, which `q[2] <= 1e-8` would let through.
  if (!(q[2] > 1e-8) || !std::isfinite(q[2])) return std::nullopt;
  const Point2 p = normalized_to_pixel(lens, {q[0] / q[2], q[1] / q[2]});
  if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return std::nullopt;
  return p;
}

Lens lens_from_parameters(std::uint32_t width, std::uint32_t height, const std::array<double, 8>& p) {
  // The principal point's y is scaled by the longer side too, not by the height: at 4000 × 3000
  // the vertical centre 1500 is p[3] = 0.375.
  const double L = static_cast<double>(std::max(width, height));
  return Lens{{width, height}, L * p[0], L * p[1], L * p[2], L * p[3], p[4], p[5], p[6], p[7]};
}

std::optional<Point2> undistort_pixel(const Lens& l, const Point2& pixel) {
  // The distorted position serves as the first guess; without distortion it is already the answer
  // and the first round returns it.
  const double sx = (pixel[0] - l.cx) / l.fx, sy = (pixel[1] - l.cy) / l.fy;
  double x = sx, y = sy;
  // Newton's method on the exact Jacobian; a round whose Jacobian is not positive refuses the pixel even
  // where it already fits, so that a folding lens is refused at every such point alike.
  for (int round = 0; round < 24; ++round) {
    const double r2 = x * x + y * y;
    const double radial = 1 + l.k1 * r2 + l.k2 * r2 * r2;
    // Derivative of the radial factor by x, divided by x, and likewise for y. The two mixed
    // derivatives are equal, so one jxy serves both off-diagonal places.
    const double q = 2 * l.k1 + 4 * l.k2 * r2;
    const double jxx = radial + q * x * x + 2 * l.p1 * y + 6 * l.p2 * x;
    const double jyy = radial + q * y * y + 6 * l.p1 * y + 2 * l.p2 * x;
    const double jxy = q * x * y + 2 * l.p1 * x + 2 * l.p2 * y;
    const double det = jxx * jyy - jxy * jxy;
    // Together these demand a positive definite Jacobian, where the mapping is locally one-to-one,
    // and keep the divisions by det below away from zero.
    if (!(jyy > 0) || !(jxx > 0) || !(det > 1e-10) || !std::isfinite(det)) return std::nullopt;
    const Point2 d = distort(l, x, y);
    const double ex = d[0] - sx, ey = d[1] - sy;
    if (std::hypot(ex, ey) < 1e-12) return Point2{x, y};
    // Solves the 2 × 2 system by Cramer's rule; ex and ey were computed beforehand, so changing x
    // first does not disturb y.
    x -= (jyy * ex - jxy * ey) / det;
    y -= (jxx * ey - jxy * ex) / det;
  }
  return std::nullopt;
}

grundlage::Result<void> check_image_size(const Lens& l) {
  // As doubles, the product w * h cannot overflow an integer. The limit itself is accepted: 8000 ×
  // 6000 passes.
  const double w = l.size[0], h = l.size[1];
  const double shorter = std::min(w, h), L = std::max(w, h);
  if (shorter < 64 || L > 16384 || w * h > 48'000'000)
    return grundlage::fail("Bildgröße außerhalb des unterstützten Bereichs von 64 Pixeln bis 48 Megapixeln.");
  // Must precede the grid: it ensures nonzero focal lengths before undistort_pixel divides by
  // them.
  const bool ok = within(l.fx / L, 0.18, 12) && within(l.fy / L, 0.18, 12) &&
                  within(l.fx / l.fy, 0.65, 1.5) && within(l.cx / w, 0.1, 0.9) &&
                  within(l.cy / h, 0.1, 0.9) && std::abs(l.k1) <= 2 && std::abs(l.k2) <= 4 &&
                  std::abs(l.p1) <= 0.15 && std::abs(l.p2) <= 0.15;
  if (!ok) return grundlage::fail("Brennweite, Hauptpunkt und Verzeichnung für diese Bildgröße prüfen.");
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      // Runs from 0 to the full width and height, so the image corners, where distortion tends to
      // be strongest, are tested.
      const Point2 px{j * w / 8, i * h / 8};
      const auto n = undistort_pixel(l, px);
      if (!n)
        return grundlage::fail("Die Verzeichnung am Bildrand lässt sich nicht eindeutig zurückrechnen.");
      const Point2 back = normalized_to_pixel(l, *n);
      // With fx and fy at most 12 · 16384, a residual of 1e-12 is about 2e-7 px, which leaves room
      // below this limit.
      if (!(std::hypot(back[0] - px[0], back[1] - px[1]) <= 1e-6))
        return grundlage::fail("Rückprojektion der Kamera instabil.");
    }
  return {};
}

raumlage::Vec3 world_to_camera(const raumlage::Pose& pose, const raumlage::Vec3& X) {
  raumlage::Vec3 out{};
  for (int k = 0; k < 3; ++k) {
    const auto& r = pose.rotation[k];
    out[k] = (r[0] * X[0] + r[1] * X[1] + r[2] * X[2]) -
             (r[0] * pose.center[0] + r[1] * pose.center[1] + r[2] * pose.center[2]);
  }
  return out;
}

raumlage::Mat3 mat3_mul(const raumlage::Mat3& l, const raumlage::Mat3& r) {
  return bildfolge::multiply_3x3(l, r);
}

bool point_in_polygon(std::span<const Point2> poly, const Point2& p) {
  bool inside = false;
  for (std::size_t k = 0; k < poly.size(); ++k) {
    const Point2& a = poly[k];
    const Point2& b = poly[(k + 1) % poly.size()];
    // Counts edges crossed by a ray towards larger x. The strict comparisons on both ends count a
    // vertex at the ray's height for one of two edges passing through it, and skip horizontal
    // edges, which would divide by zero. In the unit square, (0, 0.5) is inside and (1, 0.5)
    // outside.
    if ((p[1] < b[1]) != (p[1] < a[1]) && p[0] < (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]) + a[0])
      inside = !inside;
  }
  return inside;
}

}  // namespace duzurazoruz::optik
