/*
 * Recovers the rotation and baseline direction between two images from matched rays.
 * orient_image_pair drives it: pairs explained by rotation alone are turned away, then one fit to
 * all ties and up to 128 fits to small samples are split into poses and scored. The eight lowest
 * scores go through refine_relative_pose, are scored and sorted again, and
 * choose_pose_by_cheirality settles which of four equivalent poses puts the points in front of
 * both cameras. The baseline length cannot be observed from rays, so translations are unit
 * directions.
 */
#include "Duzurazoruz/src/raumlage/paar/paar.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

#include "Duzurazoruz/src/bildfolge/epipolar/geometry.hpp"
#include "Duzurazoruz/src/raumlage/vec.hpp"

namespace duzurazoruz::raumlage {
namespace {

Vec3 homogeneous(const Vec2& r) {
  return {r[0], r[1], 1.0};
}

Mat3 essential(const Mat3& R, const Vec3& t) {
  return vec::mul(vec::skew(t), R);
}

// Numerator x_bᵀ·E·x_a and the Sampson denominator l₁² + l₂² + m₁² + m₂².
std::pair<double, double> sampson_parts(const Mat3& E, const RayPair& p) {
  const Vec3 xa = homogeneous(p.a), xb = homogeneous(p.b);
  const Vec3 l = vec::mul(E, xa), m = vec::tmul(E, xb);
  return {vec::dot(xb, l), l[0] * l[0] + l[1] * l[1] + m[0] * m[0] + m[1] * m[1]};
}

// Sums ln(1 + (r/σ)²), the same expression refine_relative_pose gathers in C0; the two must stay
// identical or its step test compares unlike costs. An error of 10σ costs ln 101 ≈ 4.6 against ln
// 2 ≈ 0.69 at 1σ, so outliers pull weakly.
double robust_cost(const Mat3& R, const Vec3& t, const std::vector<RayPair>& rays, double f, double sigma) {
  const Mat3 E = essential(R, t);
  double c = 0;
  for (const RayPair& p : rays) {
    const auto [num, den] = sampson_parts(E, p);
    const double r = f * num / std::sqrt(std::max(den, 1e-18));
    c += std::log1p((r / sigma) * (r / sigma));
  }
  return c;
}

Eigen::Matrix3d to_eigen(const Mat3& m) {
  Eigen::Matrix3d e;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) e(i, j) = m[i][j];
  return e;
}

Mat3 from_eigen(const Eigen::Matrix3d& e) {
  Mat3 m;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = e(i, j);
  return m;
}

struct Candidate {
  double score;
  Mat3 R;
  Vec3 t;
};

bool total_less(double a, double b) {
  // total order of floats: −NaN < −inf < … < +inf < +NaN
  const auto key = [](double v) {
    std::int64_t i;
    std::memcpy(&i, &v, sizeof i);
    // Flipping the lower 63 bits of a negative value reverses the order among negatives, where a
    // larger magnitude must sort lower. A NaN score thus has a fixed place and the sorts keep a
    // valid ordering.
    return i < 0 ? i ^ std::numeric_limits<std::int64_t>::max() : i;
  };
  return key(a) < key(b);
}

}  // namespace

Mat3 rotation_from_vector(const Vec3& w) {
  const double th2 = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
  // A zero vector has no axis, and the division by th below would give NaN.
  if (th2 == 0) return vec::identity();
  const double th = std::sqrt(th2);
  const Vec3 k = vec::scale(w, 1 / th);
  const double c = std::cos(th), s = std::sin(th);
  const Mat3 K = vec::skew(k);
  Mat3 R;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) R[i][j] = (i == j ? c : 0.0) + (1 - c) * k[i] * k[j] + s * K[i][j];
  return R;
}

// Levenberg-Marquardt over three rotation parameters and two shifts in the plane perpendicular to
// t, with the ties reweighted in each round. t must come in with unit length, because b2 is not
// normalised.
std::pair<Mat3, Vec3> refine_relative_pose(const Mat3& R0, const Vec3& t0, const std::vector<RayPair>& rays,
                                           double f) {
  Mat3 R = R0;
  Vec3 t = t0;
  double lambda = 1e-5;
  for (int i = 0; i <= 21; ++i) {
    // The helper axis must not be parallel to t or the cross product vanishes: with |t_z| ≥ 0.8 a
    // unit t has |t_x| ≤ 0.6, so the x axis is usable.
    const Vec3 h = std::abs(t[2]) < 0.8 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    const Vec3 b1 = vec::normalized(vec::cross(t, h));
    const Vec3 b2 = vec::cross(t, b1);
    // The scale shrinks in three stages, so ties far off at the start still steer the early rounds
    // and lose weight later.
    const double sigma = i <= 4 ? 2.8 : (i <= 10 ? 1.1 : 0.48);
    const Mat3 tx = vec::skew(t), E = vec::mul(tx, R);
    const Mat3 b1x = vec::skew(b1), b2x = vec::skew(b2);
    Eigen::Matrix<double, 5, 5> A = Eigen::Matrix<double, 5, 5>::Zero();
    Eigen::Matrix<double, 5, 1> g = Eigen::Matrix<double, 5, 1>::Zero();
    double C0 = 0;
    for (const RayPair& p : rays) {
      const Vec3 xa = homogeneous(p.a), xb = homogeneous(p.b);
      const auto [num, den] = sampson_parts(E, p);
      const double factor = f / std::sqrt(std::max(den, 1e-18));
      const double r = factor * num;
      // d/dω of x_bᵀ·[t]×·(I + [ω]×)·R·x_a = x_bᵀ·[t]×·[ω]×·y with y = R·x_a: −(([t]×ᵀ·x_b) × y)·ω
      const Vec3 y = vec::mul(R, xa);
      const Vec3 u = vec::tmul(tx, xb);
      const Vec3 dw = vec::scale(vec::cross(y, u), 1.0);  // u·(ω × y) = ω·(y × u)
      Eigen::Matrix<double, 5, 1> J;
      J << dw[0], dw[1], dw[2], vec::dot(xb, vec::mul(b1x, y)), vec::dot(xb, vec::mul(b2x, y));
      // The Sampson denominator is held constant in the derivative; only the numerator is
      // differentiated.
      J *= factor;
      // Cauchy weight: a residual of 2σ counts 1/5.
      const double w = 1 / (1 + (r / sigma) * (r / sigma));
      A += w * J * J.transpose();
      g += w * J * r;
      C0 += std::log1p((r / sigma) * (r / sigma));
    }
    bool accepted = false;
    for (int attempt = 0; attempt < 6; ++attempt) {
      Eigen::Matrix<double, 5, 5> Ad = A;
      for (int k = 0; k < 5; ++k) Ad(k, k) = A(k, k) + lambda * std::max(A(k, k), 1.0);
      Eigen::LLT<Eigen::Matrix<double, 5, 5>> llt(Ad);
      if (llt.info() != Eigen::Success) break;
      const Eigen::Matrix<double, 5, 1> d = llt.solve(-g);
      const double wn = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      const double tn = std::hypot(d[3], d[4]);
      // One common factor limits both parts and keeps the step's direction: a turn of 0.2 rad
      // gives s = 0.5. A zero norm divides to infinity and leaves the limit at 1.
      const double s = std::min({1.0, 0.1 / wn, 0.35 / tn});
      // Multiplying from the left matches the perturbation (I + [ω]×)·R behind J.
      const Mat3 Rc = vec::mul(rotation_from_vector({s * d[0], s * d[1], s * d[2]}), R);
      const Vec3 tc =
          vec::normalized(vec::add(t, vec::add(vec::scale(b1, s * d[3]), vec::scale(b2, s * d[4]))));
      const double Cc = robust_cost(Rc, tc, rays, f, sigma);
      if (Cc < C0) {
        R = Rc;
        t = tc;
        lambda = std::max(lambda / 4, 1e-9);
        accepted = true;
        break;
      }
      lambda *= 8;
    }
    // Up to round 10 a failed round only resets the damping, as a tighter σ is still to come. From
    // round 11 on σ stays fixed, so a failure ends the fit.
    if (!accepted) {
      if (i > 10) break;
      lambda = 1e-5;
    }
  }
  return {R, t};
}

// Fits the best rotation between the two sets of unit rays through an SVD and reports true when at
// least 90 % of the ties land within 1.6 px of it. Empty or non-finite input also gives true, so
// orient_image_pair stops there.
bool is_pure_rotation(const std::vector<RayPair>& rays, double f) {
  if (rays.empty()) return true;
  Eigen::Matrix3d M = Eigen::Matrix3d::Zero();
  std::vector<std::pair<Eigen::Vector3d, Eigen::Vector3d>> dirs;
  dirs.reserve(rays.size());
  for (const RayPair& p : rays) {
    const Vec3 a = vec::ray_unit(p.a), b = vec::ray_unit(p.b);
    const Eigen::Vector3d ea(a[0], a[1], a[2]), eb(b[0], b[1], b[2]);
    M += eb * ea.transpose();
    dirs.push_back({ea, eb});
  }
  Eigen::JacobiSVD<Eigen::Matrix3d> svd(M, Eigen::ComputeFullU | Eigen::ComputeFullV);
  svd.setThreshold(1e-12);
  if (!svd.singularValues().allFinite()) return true;
  const Eigen::Matrix3d U = svd.matrixU(), V = svd.matrixV();
  // Without this sign the product could be a reflection with determinant −1.
  const double s = (U * V.transpose()).determinant() >= 0 ? 1.0 : -1.0;
  const Eigen::Matrix3d R = U * Eigen::Vector3d(1, 1, s).asDiagonal() * V.transpose();
  std::size_t count = 0;
  for (const auto& [a, b] : dirs)
    if (f * (b - R * a).norm() < 1.6) ++count;
  return 10 * count >= 9 * rays.size();
}

std::optional<Mat3> fit_pair_matrix(const std::vector<RayPair>& rays) {
  if (rays.size() < 8) return std::nullopt;
  std::vector<bildfolge::Match> m(rays.size());
  for (std::size_t i = 0; i < rays.size(); ++i) {
    m[i].a = rays[i].a;
    m[i].b = rays[i].b;
  }
  std::vector<std::uint32_t> idx(rays.size());
  std::iota(idx.begin(), idx.end(), 0u);
  const auto model = bildfolge::estimate_two_view_geometry(m, idx, false);
  if (!model) return std::nullopt;
  Mat3 E;
  // The model is read column by column while Mat3 is stored by rows: element 1 goes to E[1][0].
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) E[r][c] = (*model)[c * 3 + r];
  return E;
}

std::optional<std::pair<Mat3, Vec3>> decompose_essential(const Mat3& E) {
  Eigen::JacobiSVD<Eigen::Matrix3d> svd(to_eigen(E), Eigen::ComputeFullU | Eigen::ComputeFullV);
  svd.setThreshold(1e-13);
  const Eigen::Vector3d sv = svd.singularValues();
  if (!sv.allFinite()) return std::nullopt;
  // An essential matrix has two equal singular values; a second one below a tenth of the first is
  // too far from that.
  if (0.1 * sv[0] > sv[1]) return std::nullopt;
  Eigen::Matrix3d U = svd.matrixU(), Vt = svd.matrixV().transpose();
  // E is known only up to sign, so a factor may be negated; this makes both products below proper
  // rotations.
  if (U.determinant() < 0) U = -U;
  if (Vt.determinant() < 0) Vt = -Vt;
  Eigen::Matrix3d W;
  W << 0, -1, 0, 1, 0, 0, 0, 0, 1;
  const Eigen::Matrix3d R1 = U * W * Vt, R2 = U * W.transpose() * Vt;
  // The trace is 1 + 2·cos θ, so this takes the smaller turn. The other rotation and the sign of t
  // are left to choose_pose_by_cheirality.
  const Eigen::Matrix3d R = R1.trace() >= R2.trace() ? R1 : R2;
  const Eigen::Vector3d t = U.col(2);
  return std::pair{from_eigen(R), Vec3{t[0], t[1], t[2]}};
}

// Sum of squared Sampson distances, each capped at 2.89 = 1.7² px²: a tie 1 px off adds 1, one 5
// px off adds 2.89. Lower is better.
double score_relative_pose(const Mat3& E, const std::vector<RayPair>& rays, double f) {
  double s = 0;
  for (const RayPair& p : rays) {
    const auto [num, den] = sampson_parts(E, p);
    if (!(den >= 1e-24)) {
      s += 2.89;
      continue;
    }
    const double d = f * num / std::sqrt(den);
    s += std::min(d * d, 2.89);
  }
  return s;
}

PoseChoice choose_pose_by_cheirality(const Mat3& R, const Vec3& t, const std::vector<RayPair>& rays,
                                     double f) {
  Mat3 twist;
  // Half turn about t; applied to R it gives the second rotation that fits the same essential
  // matrix up to sign.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) twist[i][j] = 2 * t[i] * t[j] - (i == j ? 1.0 : 0.0);
  const Mat3 Rt = vec::mul(twist, R);
  const std::pair<Mat3, Vec3> combos[4] = {
      {R, t}, {R, vec::scale(t, -1.0)}, {Rt, t}, {Rt, vec::scale(t, -1.0)}};
  PoseChoice best;
  std::vector<double> best_angles, angles;
  for (const auto& [Rc, tc] : combos) {
    const Mat3 E = essential(Rc, tc);
    const Vec3 o = vec::scale(vec::tmul(Rc, tc), -1.0);
    angles.clear();
    for (const RayPair& p : rays) {
      const auto [num, den] = sampson_parts(E, p);
      if (!(f * std::abs(num) / std::sqrt(std::max(den, 1e-18)) <= 1.5)) continue;
      const Vec3 a = vec::ray_unit(p.a), bp = vec::tmul(Rc, vec::ray_unit(p.b));
      const double q = std::clamp(vec::dot(a, bp), -1.0, 1.0);
      const double den2 = 1 - q * q;
      // Rays within about 0.006° of parallel have no usable intersection and would blow up the
      // divisions below.
      if (den2 < 1e-8) continue;
      const double ao = vec::dot(a, o), bo = vec::dot(bp, o);
      // Distances along both rays to their closest points. With a = (0.6, 0, 0.8), bp = (0, 0, 1)
      // and o = (1, 0, 0): q = 0.8, den2 = 0.36, lam ≈ 1.67, mu ≈ 1.33, and both rays reach (1, 0,
      // 1.33).
      const double lam = (ao - q * bo) / den2, mu = (q * ao - bo) / den2;
      if (!(lam > 0 && mu > 0)) continue;
      angles.push_back(std::acos(q) * vec::kDegrees);
    }
    // Strictly more ties are required, so on equal counts the earlier combination stays.
    if (angles.size() >= 12 && angles.size() > best_angles.size()) {
      best_angles = angles;
      best.found = true;
      best.rotation = Rc;
      best.translation = tc;
    }
  }
  if (!best.found) return best;
  std::sort(best_angles.begin(), best_angles.end());
  best.median_angle = best_angles[best_angles.size() / 2];
  best.positive = best_angles.size();
  return best;
}

grundlage::Result<RelativePose> orient_image_pair(const InputPair& pair,
                                                  const grundlage::CancelFlag& cancel) {
  std::vector<RayPair> rays;
  rays.reserve(pair.ties.size());
  for (const Tie& t : pair.ties) rays.push_back({t.a.ray, t.b.ray});
  const double f = (pair.a.focal[0] + pair.a.focal[1] + pair.b.focal[0] + pair.b.focal[1]) / 4;
  const std::size_t n = rays.size();
  // This also rules out n = 0, which x % n below relies on.
  if (is_pure_rotation(rays, f)) return grundlage::fail(kRotationText);
  // The fixed start makes the draws repeatable. It must not be zero, since the shifts and xors
  // would then stay at zero.
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  std::vector<Candidate> cands;
  std::vector<RayPair> sample;
  std::vector<std::size_t> picked;
  const auto by_score = [](const Candidate& a, const Candidate& b) { return total_less(a.score, b.score); };
  for (int r = 0; r <= 128; ++r) {
    if (r % 12 == 0)
      if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
    std::optional<Mat3> M;
    if (r == 0) {
      M = fit_pair_matrix(rays);
    } else {
      picked.clear();
      // The draw limit ends the loop when fewer than 12 distinct ties exist; fit_pair_matrix then
      // declines a sample under 8.
      for (int draws = 0; draws < 120 && picked.size() < 12; ++draws) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const std::size_t i = x % n;
        if (std::find(picked.begin(), picked.end(), i) == picked.end()) picked.push_back(i);
      }
      sample.clear();
      for (std::size_t i : picked) sample.push_back(rays[i]);
      M = fit_pair_matrix(sample);
    }
    if (!M) continue;
    const auto Rt = decompose_essential(*M);
    if (!Rt) continue;
    const double s = score_relative_pose(essential(Rt->first, Rt->second), rays, f);
    if (!std::isfinite(s)) continue;
    cands.push_back({s, Rt->first, Rt->second});
    if (cands.size() > 8) {
      // The ninth entry triggers a sort that drops the worst; being stable, it keeps the earlier
      // candidate on equal scores.
      std::stable_sort(cands.begin(), cands.end(), by_score);
      cands.resize(8);
    }
  }
  for (Candidate& c : cands) {
    if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
    std::tie(c.R, c.t) = refine_relative_pose(c.R, c.t, rays, f);
    c.score = score_relative_pose(essential(c.R, c.t), rays, f);
  }
  std::stable_sort(cands.begin(), cands.end(), by_score);
  std::optional<PoseChoice> choice;
  for (const Candidate& c : cands) {
    const PoseChoice h = choose_pose_by_cheirality(c.R, c.t, rays, f);
    // Needs a median ray angle of 0.65° and two thirds of the ties in front: of 100 ties, 67 pass
    // (201 ≥ 200) and 66 do not.
    if (!h.found || !(h.median_angle >= 0.65) || 3 * h.positive < 2 * n) continue;
    if (!choice || h.positive > choice->positive) choice = h;
    if (10 * choice->positive >= 9 * n) break;
  }
  if (!choice) return grundlage::fail(kRotationText);
  return RelativePose{choice->rotation, choice->translation, choice->median_angle, choice->positive};
}

}  // namespace duzurazoruz::raumlage
