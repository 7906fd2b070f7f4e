#pragma once
// A synthetic survey scene with known truth: points on the walls of a box room and cameras walking along
// it, observed through a pinhole lens with optional pixel noise, chained into calibrated image pairs.
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "Duzurazoruz/src/raumlage/camera.hpp"

namespace duzurazoruz::testing {

using raumlage::CameraTransform;
using raumlage::InputPair;
using raumlage::Mat3;
using raumlage::Vec3;

inline Mat3 rotation_xyz(double ax, double ay, double az) {
  const double cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay), cz = std::cos(az),
               sz = std::sin(az);
  const Mat3 X{{{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}}};
  const Mat3 Y{{{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}}};
  const Mat3 Z{{{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}}};
  Mat3 r{};
  const auto mul = [](const Mat3& a, const Mat3& b) {
    Mat3 o{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) o[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return o;
  };
  r = mul(Z, mul(Y, X));
  return r;
}

struct Scene {
  std::vector<Vec3> points;
  std::vector<CameraTransform> cameras;  // camera 0 is the identity
  double focal = 800, cx = 640, cy = 480, width = 1280, height = 960;
  std::vector<InputPair> pairs;
};

inline Vec3 in_camera(const CameraTransform& T, const Vec3& X) {
  Vec3 q{};
  for (int i = 0; i < 3; ++i)
    q[i] = T.rotation[i][0] * X[0] + T.rotation[i][1] * X[1] + T.rotation[i][2] * X[2] + T.translation[i];
  return q;
}

// `cameras` cameras stepping `step` along x with a slight turn, points on the far and side walls.
inline Scene make_scene(int cameras, int points, double noise_px, std::uint64_t seed = 7,
                        double step = 0.35) {
  Scene s;
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> uni(0, 1);
  for (int i = 0; i < points; ++i) {
    const int wall = i % 4;
    const double a = uni(rng), b = uni(rng);
    if (wall == 0 || wall == 1)
      s.points.push_back({-2.5 + 5.5 * a, -1.5 + 3 * b, 5.0 + 0.6 * (wall == 1 ? a : 0)});
    else if (wall == 2)
      s.points.push_back({-2.5, -1.5 + 3 * b, 1.5 + 3.5 * a});
    else
      s.points.push_back({-2.5 + 5.5 * a, 1.5, 1.5 + 3.5 * b});
  }
  for (int c = 0; c < cameras; ++c) {
    CameraTransform T;
    T.rotation = c == 0 ? rotation_xyz(0, 0, 0) : rotation_xyz(0.01 * c, -0.04 * c, 0.005 * c);
    const Vec3 centre{step * c, 0.03 * c * (c % 2 ? 1 : -1), 0.05 * c};
    const Vec3 rc = in_camera(CameraTransform{T.rotation, {0, 0, 0}}, centre);
    T.translation = {-rc[0], -rc[1], -rc[2]};
    s.cameras.push_back(T);
  }
  std::normal_distribution<double> gauss(0, noise_px > 0 ? noise_px : 1);
  // Observations per camera and point, drawn once so a track's sights agree across its pairs.
  std::vector<std::vector<std::optional<raumlage::Observation>>> seen(cameras);
  for (int c = 0; c < cameras; ++c) {
    seen[c].resize(s.points.size());
    for (std::size_t p = 0; p < s.points.size(); ++p) {
      const Vec3 q = in_camera(s.cameras[c], s.points[p]);
      double u = s.focal * q[0] / q[2] + s.cx, v = s.focal * q[1] / q[2] + s.cy;
      if (noise_px > 0) {
        u += gauss(rng);
        v += gauss(rng);
      }
      if (q[2] < 0.5 || u < 2 || v < 2 || u > s.width - 2 || v > s.height - 2) continue;
      seen[c][p] = raumlage::Observation{
          static_cast<std::uint32_t>(p), {(u - s.cx) / s.focal, (v - s.cy) / s.focal}, {u, v}};
    }
  }
  for (int c = 0; c + 1 < cameras; ++c) {
    InputPair pair;
    pair.a = raumlage::Frame{{s.focal, s.focal}, static_cast<std::uint32_t>(c + 1)};
    pair.b = raumlage::Frame{{s.focal, s.focal}, static_cast<std::uint32_t>(c + 2)};
    std::uint32_t index = 0;
    for (std::size_t p = 0; p < s.points.size(); ++p)
      if (seen[c][p] && seen[c + 1][p]) pair.ties.push_back({*seen[c][p], *seen[c + 1][p], index++});
    s.pairs.push_back(std::move(pair));
  }
  return s;
}

}  // namespace duzurazoruz::testing
