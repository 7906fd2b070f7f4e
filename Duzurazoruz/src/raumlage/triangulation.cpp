/*
 * Finds the world point closest to all viewing rays of a track by solving a 3×3 least-squares
 * system, then projects it back into each camera to accept or reject it. The first failed check
 * decides the reason returned.
 */
#include "Duzurazoruz/src/raumlage/triangulation.hpp"

#include <algorithm>
#include <cmath>

#include "Duzurazoruz/src/raumlage/vec.hpp"

namespace duzurazoruz::raumlage {

std::expected<Track, Reason> triangulate_track(const std::vector<CameraTransform>& transforms,
                                               const std::vector<Frame>& frames, std::vector<Sight> sights) {
  double A[3][3] = {}, b[3] = {};
  // Smallest cosine between two rays, hence the widest angle. With fewer than two sights it stays
  // 1, the angle is 0 and the track is rejected.
  double smallest = 1.0;
  std::vector<Vec3> dirs;
  dirs.reserve(sights.size());
  for (const Sight& s : sights) {
    const CameraTransform& T = transforms.at(s.camera);
    const Vec3 w = vec::tmul(T.rotation, vec::ray_unit(s.image.ray));
    const Vec3 c = camera_center(T);
    for (const Vec3& e : dirs) {
      const double d = vec::dot(w, e);
      if (d < smallest) smallest = d;
    }
    dirs.push_back(w);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // I − w·wᵀ removes the part along the ray, so a ray along z gives diag(1, 1, 0) and says
        // nothing about depth.
        const double p = (i == j ? 1.0 : 0.0) - w[i] * w[j];
        A[i][j] += p;
        b[i] += p * c[j];
      }
  }
  const double angle = std::acos(std::min(1.0, std::max(-1.0, smallest))) * vec::kDegrees;
  if (!(angle >= 0.5) || !(A[0][0] > 0)) return std::unexpected(Reason::Angle);
  // Cholesky factorisation by hand; a pivot that is not positive, or is NaN, means the rays do not
  // fix a point.
  const double l00 = std::sqrt(A[0][0]);
  const double l10 = A[0][1] / l00;
  const double p1 = A[1][1] - l10 * l10;
  if (!(p1 > 0)) return std::unexpected(Reason::Angle);
  const double l11 = std::sqrt(p1);
  const double l20 = A[0][2] / l00;
  const double l21 = (A[1][2] - l20 * l10) / l11;
  const double p2 = A[2][2] - l20 * l20 - l21 * l21;
  if (!(p2 > 0)) return std::unexpected(Reason::Angle);
  const double l22 = std::sqrt(p2);
  const double y0 = b[0] / l00;
  const double y1 = (b[1] - l10 * y0) / l11;
  const double y2 = (b[2] - l20 * y0 - l21 * y1) / l22;
  Vec3 X;
  X[2] = y2 / l22;
  X[1] = (y1 - l21 * X[2]) / l11;
  X[0] = (y0 - l10 * X[1] - l20 * X[2]) / l00;
  for (double x : X)
    if (!std::isfinite(x) || std::abs(x) > 1e6) return std::unexpected(Reason::Angle);
  double peak = 0;
  for (Sight& s : sights) {
    const CameraTransform& T = transforms.at(s.camera);
    const Vec2& f = frames.at(s.camera).focal;
    const Vec3 q = vec::add(vec::mul(T.rotation, X), T.translation);
    if (!(q[2] > 1e-8)) return std::unexpected(Reason::Behind);
    // Compares undistorted positions scaled to pixels, so the principal point cancels out.
    const double e = std::hypot((q[0] / q[2] - s.image.ray[0]) * f[0], (q[1] / q[2] - s.image.ray[1]) * f[1]);
    s.error = e;
    if (!(e <= 2.2)) return std::unexpected(Reason::Projection);
    if (e > peak) peak = e;
  }
  // The values follow the member order of Track, which differs from its stored key order.
  return Track{std::move(sights), X, angle, peak};
}

}  // namespace duzurazoruz::raumlage
