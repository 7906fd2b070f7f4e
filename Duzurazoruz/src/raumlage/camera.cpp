/*
 * Converts between the solver's world-to-camera transforms and stored poses, which hold the camera
 * centre instead of a translation, and condenses a solution's sight errors into figures per
 * camera. The functions keep no state. The transform helpers expect pure rotations, because the
 * transpose stands in for the inverse.
 */
#include "Duzurazoruz/src/raumlage/camera.hpp"

#include <algorithm>
#include <cmath>

#include "Duzurazoruz/src/raumlage/vec.hpp"

namespace duzurazoruz::raumlage {

Pose make_pose(const CameraTransform& transform, const Frame& frame) {
  return Pose{frame, camera_center(transform), transform.rotation};
}

Vec3 camera_center(const CameraTransform& transform) {
  // The centre C maps to the camera origin, so R·C + t = 0 and C = -Rᵀ·t.
  return vec::scale(vec::tmul(transform.rotation, transform.translation), -1.0);
}

CameraTransform identity_transform() {
  return CameraTransform{vec::identity(), {0, 0, 0}};
}

CameraTransform compose_scaled(const CameraTransform& relative, const CameraTransform& absolute, double s) {
  return CameraTransform{
      vec::mul(relative.rotation, absolute.rotation),
      vec::add(vec::mul(relative.rotation, absolute.translation), vec::scale(relative.translation, s))};
}

std::vector<CameraResidual> summarize_camera_errors(const Solution& solution) {
  std::vector<std::vector<double>> errors(solution.poses.size());
  for (const Track& track : solution.points)
    for (const Sight& sight : track.views)
      if (sight.camera < errors.size())
        errors[sight.camera].push_back(sight.error);  // a stored file may be broken
  std::vector<CameraResidual> out;
  out.reserve(errors.size());
  for (std::size_t i = 0; i < errors.size(); ++i) {
    std::vector<double>& e = errors[i];
    std::sort(e.begin(), e.end());
    // Errors and poses share an index, which ties each result to its frame number.
    CameraResidual r{e.size(), 0.0, solution.poses[i].frame.number, 0.0};
    if (!e.empty()) {
      double squares = 0;
      for (double x : e) squares += x * x;
      r.rms = std::sqrt(squares / static_cast<double>(e.size()));
      // Nearest rank in whole numbers: 10 errors give index 9, while 20 divide evenly and step
      // back from 19 to 18.
      std::size_t k = 95 * e.size() / 100;
      if ((95 * e.size()) % 100 == 0) --k;
      r.p95 = e[k];
    }
    out.push_back(r);
  }
  return out;
}

std::uint64_t count_multi_view_tracks(const Solution& solution) {
  return static_cast<std::uint64_t>(std::count_if(
      solution.points.begin(), solution.points.end(), [](const Track& t) { return t.views.size() > 2; }));
}

Vec3 camera_point(const Pose& pose, const Vec3& world) {
  return vec::mul(pose.rotation, vec::sub(world, pose.center));
}

std::array<double, 9> relative_rotation(const std::array<double, 9>& a, const std::array<double, 9>& b) {
  std::array<double, 9> out{};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r)
      out[c * 3 + r] =
          a[0 * 3 + r] * b[c * 3 + 0] + a[1 * 3 + r] * b[c * 3 + 1] + a[2 * 3 + r] * b[c * 3 + 2];
  return out;
}

double ray_gap_px(const Vec2& p, const Vec2& q, const Vec2& focal) {
  // A difference of 0.001 at a focal length of 1000 pixels counts as 1 pixel.
  return std::hypot((p[0] - q[0]) * focal[0], (p[1] - q[1]) * focal[1]);
}

}  // namespace duzurazoruz::raumlage
