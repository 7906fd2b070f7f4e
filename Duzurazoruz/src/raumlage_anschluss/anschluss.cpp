/*
 * Places the later camera of a pair on the existing path. Each tie whose earlier feature already
 * belongs to a track gives a known point seen by the new camera, and usually an estimate of how
 * long the two-view translation must be. The median of these scales starts the pose, which refine
 * fits and drop_outliers trims, twice over. Any doubt along the way, from too few points to a
 * direction that contradicts the two-view estimate, ends in an empty result.
 */
#include "Duzurazoruz/src/raumlage_anschluss/anschluss.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "Duzurazoruz/src/raumlage/vec.hpp"
#include "Duzurazoruz/src/raumlage_ausgleich/ausgleich.hpp"

namespace duzurazoruz::raumlage {
namespace {

struct Correspondence {
  Vec3 xyz;
  Vec2 ray, pixel;
  std::uint32_t feature;
};

// A point at or behind the camera costs a flat 1e8 instead of failing, so a pose that puts points
// there loses the comparison in refine. zc is written before that return, so callers can tell the
// two cases apart.
double squared_error(const CameraTransform& T, const Correspondence& c, const Vec2& f, double* zc = nullptr) {
  const Vec3 q = vec::add(vec::mul(T.rotation, c.xyz), T.translation);
  if (zc) *zc = q[2];
  if (!(q[2] > 1e-8)) return 100'000'000.0;
  const double ex = (q[0] / q[2] - c.ray[0]) * f[0], ey = (q[1] / q[2] - c.ray[1]) * f[1];
  return ex * ex + ey * ey;
}

// The logarithm dampens large errors: a residual of c adds ln 2, about 0.69, and one of 10·c only
// about 4.6.
double cost(const CameraTransform& T, const std::vector<Correspondence>& cs, const Vec2& f, double c) {
  double E = 0;
  for (const Correspondence& x : cs) E += std::log1p(squared_error(T, x, f) / (c * c));
  return E;
}

// One pass of 28 damped iterations with the shrinking kernel; false when a factorisation fails.
bool refine(CameraTransform& T, const std::vector<Correspondence>& cs, const Vec2& f) {
  double lambda = 1e-4;
  for (int i = 0; i <= 27; ++i) {
    // Seven iterations with a wide kernel let distant points still pull the pose, eight with a
    // medium one follow, and the rest settle on the close points.
    const double c = i <= 6 ? 6.0 : (i <= 14 ? 2.6 : 0.95);
    const double E = cost(T, cs, f, c);
    Eigen::Matrix<double, 6, 6> H = Eigen::Matrix<double, 6, 6>::Zero();
    Eigen::Matrix<double, 6, 1> g = Eigen::Matrix<double, 6, 1>::Zero();
    for (const Correspondence& x : cs) {
      double zc;
      const double r2 = squared_error(T, x, f, &zc);
      if (!(zc > 1e-7)) continue;
      const auto L = linearize_sight(T, x.xyz, f, x.ray);
      if (!L) continue;
      // Weight that belongs to the logarithmic cost: 1 for a perfect fit, 0.5 at a residual of c,
      // and near 0 for outliers.
      const double w = 1 / (1 + r2 / (c * c));
      for (const auto& row : L->rows) {
        // the residual here is predicted − observed, the opposite sign of the linearisation's
        const Eigen::Matrix<double, 6, 1> J(row.data());
        const double r = -row[9];
        H += w * J * J.transpose();
        g += w * J * r;
      }
    }
    bool improved = false;
    for (int attempt = 0; attempt < 6; ++attempt) {
      Eigen::Matrix<double, 6, 6> A = H;
      // The floor of 1 keeps the damping effective where the points barely constrain a parameter.
      for (int k = 0; k < 6; ++k) A(k, k) = H(k, k) + lambda * std::max(H(k, k), 1.0);
      Eigen::LLT<Eigen::Matrix<double, 6, 6>> llt(A);
      if (llt.info() != Eigen::Success) return false;
      const Eigen::Matrix<double, 6, 1> d = llt.solve(-g);
      const CameraTransform Tn = apply_pose_update(T, {d[0], d[1], d[2], d[3], d[4], d[5]});
      // Only a step that lowers the cost is taken. Otherwise the same H and g are solved again
      // with eight times the damping, which shortens the step.
      if (cost(Tn, cs, f, c) < E) {
        T = Tn;
        lambda = std::max(lambda / 4, 1e-10);
        improved = true;
        break;
      }
      lambda *= 8;
    }
    // Before iteration 15 a standstill may end once the kernel shrinks, so the loop goes on with
    // fresh damping. From then on the kernel no longer changes and further iterations would repeat
    // the same failure.
    if (!improved) {
      lambda = 1e-4;
      if (i >= 15) break;
    }
  }
  return true;
}

bool drop_outliers(const CameraTransform& T, std::vector<Correspondence>& cs, const Vec2& f) {
  const double limit = cs.size() > 24 ? 2.7 : 3.5;
  std::vector<Correspondence> kept;
  for (const Correspondence& x : cs) {
    double zc;
    const double r2 = squared_error(T, x, f, &zc);
    if (zc > 1e-8 && std::sqrt(r2) <= limit) kept.push_back(x);
  }
  // At least 8 points and a third of the input must survive: of 30 points, 10 are enough and 9 are
  // not. On failure cs stays untouched.
  if (kept.size() < 8 || 3 * kept.size() < cs.size()) return false;
  cs = std::move(kept);
  return true;
}

}  // namespace

std::optional<Attachment> attach_images_to_path(const InputPair& pair, const std::vector<Track>& tracks,
                                                const std::map<std::uint32_t, std::size_t>& earlier,
                                                const CameraTransform& prev, const CameraTransform& rel) {
  std::vector<Correspondence> cs;
  std::vector<double> scales;
  for (const Tie& tie : pair.ties) {
    const auto it = earlier.find(tie.a.feature);
    if (it == earlier.end()) continue;
    const Track& track = tracks.at(it->second);
    if (track.views.empty()) return std::nullopt;
    // The track's last sight and this tie name the same feature, but their rays must also agree
    // within 2.6 pixels.
    if (ray_gap_px(track.views.back().image.ray, tie.a.ray, pair.a.focal) > 2.6) continue;
    const Vec3 d = vec::ray_unit(tie.b.ray);
    // Part of the translation across the viewing ray d. With s·translation added, the point must
    // land on d, so its part across d has to vanish; projecting on p gives s = −p·(R·x)/|p|².
    const Vec3 p = vec::sub(rel.translation, vec::scale(d, vec::dot(rel.translation, d)));
    const double pn = vec::norm(p);
    // A translation almost along the ray says nothing about the scale, and dividing by pn² would
    // blow up the noise.
    if (pn < 0.02) continue;
    cs.push_back({track.xyz, tie.b.ray, tie.b.pixel, tie.b.feature});
    const Vec3 in_prev = vec::add(vec::mul(prev.rotation, track.xyz), prev.translation);
    const double s = -vec::dot(p, vec::mul(rel.rotation, in_prev)) / (pn * pn);
    if (std::isfinite(s) && s >= 0.004 && s < 200) scales.push_back(s);
  }
  const std::size_t n = scales.size();
  // The correspondences without a usable scale stay in cs, but they may not be more than half of
  // it.
  if (n < 8 || 2 * n < cs.size()) return std::nullopt;
  std::sort(scales.begin(), scales.end());
  const double I = scales[n / 2];
  const std::size_t agree = static_cast<std::size_t>(
      std::count_if(scales.begin(), scales.end(), [I](double s) { return std::abs(s / I - 1) < 0.24; }));
  // At least 7 scales and a third of them must lie within 24 percent of the median.
  if (agree < 7 || 3 * agree < n) return std::nullopt;
  CameraTransform T = compose_scaled(rel, prev, I);
  // The second pass fits again without the outliers of the first, then trims once more with the
  // better pose.
  for (int pass = 0; pass < 2; ++pass) {
    if (!refine(T, cs, pair.b.focal)) return std::nullopt;
    if (!drop_outliers(T, cs, pair.b.focal)) return std::nullopt;
  }
  const Vec3 c_prev = camera_center(prev), c_new = camera_center(T);
  const double d = vec::norm(vec::sub(c_new, c_prev));
  // The fit may move the camera, but the distance must stay between 0.6 and 1.8 times the median
  // scale.
  if (!(d / I >= 0.6 && d / I <= 1.8)) return std::nullopt;
  const Vec3 dir = vec::scale(vec::sub(c_new, c_prev), 1 / d);
  // The two-view centre is given in the earlier camera's axes and has to be turned into world axes
  // before it can be compared with dir.
  const Vec3 two_view = vec::tmul(prev.rotation, camera_center(rel));
  if (!(vec::dot(dir, two_view) >= 0.8)) return std::nullopt;
  return Attachment{T, cs.size()};
}

}  // namespace duzurazoruz::raumlage
