#pragma once
// The bundle adjustment's objective posed to Ceres as an outside reference: the same reprojection residuals
// in pixels and the same blended loss (15 % squared, 85 % Cauchy with scale 0.9 px), camera 0 held.
#include <ceres/ceres.h>
#include <ceres/rotation.h>

#include <array>
#include <cmath>
#include <vector>

#include "Duzurazoruz/src/raumlage/solution.hpp"

namespace duzurazoruz::testing {

// ρ(s) for the squared norm s of one sight's residual: 0.15·s + 0.85·0.81·ln(1 + s/0.81).
class BlendedLoss : public ceres::LossFunction {
 public:
  void Evaluate(double s, double rho[3]) const override {
    const double a = 1 + s / 0.81;
    rho[0] = 0.15 * s + 0.85 * 0.81 * std::log1p(s / 0.81);
    rho[1] = 0.15 + 0.85 / a;
    rho[2] = -0.85 / (0.81 * a * a);
  }
};

struct Reprojection {
  double x, y, fx, fy;
  template <class T>
  bool operator()(const T* camera, const T* point, T* r) const {
    T q[3];
    ceres::AngleAxisRotatePoint(camera, point, q);
    for (int i = 0; i < 3; ++i) q[i] += camera[3 + i];
    r[0] = T(fx) * (q[0] / q[2] - T(x));
    r[1] = T(fy) * (q[1] / q[2] - T(y));
    return true;
  }
};

inline ceres::Problem::Options keep_loss() {
  ceres::Problem::Options o;
  o.loss_function_ownership = ceres::DO_NOT_TAKE_OWNERSHIP;
  return o;
}

struct CeresBundle {
  std::vector<std::array<double, 6>> cameras;  // angle-axis of R, then t
  std::vector<std::array<double, 3>> points;
  BlendedLoss loss;  // one instance for all blocks, owned here
  ceres::Problem problem{keep_loss()};
};

inline void build_ceres_bundle(const raumlage::Solution& s, CeresBundle& b) {
  b.cameras.resize(s.poses.size());
  b.points.resize(s.points.size());
  for (std::size_t i = 0; i < s.poses.size(); ++i) {
    const raumlage::Pose& p = s.poses[i];
    double R[9];  // column-major for ceres
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) R[c * 3 + r] = p.rotation[r][c];
    ceres::RotationMatrixToAngleAxis(R, b.cameras[i].data());
    for (int r = 0; r < 3; ++r)
      b.cameras[i][3 + r] =
          -(p.rotation[r][0] * p.center[0] + p.rotation[r][1] * p.center[1] + p.rotation[r][2] * p.center[2]);
  }
  for (std::size_t j = 0; j < s.points.size(); ++j) {
    b.points[j] = {s.points[j].xyz[0], s.points[j].xyz[1], s.points[j].xyz[2]};
    for (const raumlage::Sight& v : s.points[j].views) {
      const raumlage::Vec2& f = s.poses[v.camera].frame.focal;
      auto* cost = new ceres::AutoDiffCostFunction<Reprojection, 2, 6, 3>(
          new Reprojection{v.image.ray[0], v.image.ray[1], f[0], f[1]});
      b.problem.AddResidualBlock(cost, &b.loss, b.cameras[v.camera].data(), b.points[j].data());
    }
  }
  b.problem.SetParameterBlockConstant(b.cameras[0].data());
}

}  // namespace duzurazoruz::testing
