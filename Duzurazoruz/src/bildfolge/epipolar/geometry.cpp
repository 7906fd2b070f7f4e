#include "Duzurazoruz/src/bildfolge/epipolar/geometry.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>

namespace duzurazoruz::bildfolge {
namespace {

using Eigen::Matrix3d;

struct Normalization {
  Matrix3d T;
  bool ok{};
};

Normalization normalization(std::span<const Match> m, std::span<const std::uint32_t> idx, bool second) {
  double cx = 0, cy = 0;
  for (std::uint32_t i : idx) {
    const auto& p = second ? m[i].b : m[i].a;
    cx += p[0];
    cy += p[1];
  }
  const double n = static_cast<double>(idx.size());
  cx /= n;
  cy /= n;
  double d = 0;
  for (std::uint32_t i : idx) {
    const auto& p = second ? m[i].b : m[i].a;
    d += std::hypot(p[0] - cx, p[1] - cy);
  }
  d /= n;
  Normalization out;
  out.ok = d >= 1e-10 && std::isfinite(d);
  const double s = std::sqrt(2.0) / d;
  out.T << s, 0, -s * cx, 0, s, -s * cy, 0, 0, 1;
  return out;
}

Model to_model(const Matrix3d& M) {
  Model out;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = M(r, c);
  return out;
}

Matrix3d from_model(const Model& m) {
  Matrix3d M;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) M(r, c) = m[c * 3 + r];
  return M;
}

}  // namespace

std::optional<Model> estimate_two_view_geometry(std::span<const Match> m, std::span<const std::uint32_t> idx,
                                                bool planar) {
  if (idx.size() < (planar ? 4u : 8u)) return std::nullopt;
  const Normalization na = normalization(m, idx, false), nb = normalization(m, idx, true);
  if (!na.ok || !nb.ok) return std::nullopt;
  const Eigen::Index rows_used = static_cast<Eigen::Index>(idx.size()) * (planar ? 2 : 1);
  Eigen::MatrixXd A = Eigen::MatrixXd::Zero(std::max<Eigen::Index>(rows_used, 9), 9);
  Eigen::Index row = 0;
  for (std::uint32_t i : idx) {
    const Eigen::Vector3d a = na.T * Eigen::Vector3d(m[i].a[0], m[i].a[1], 1);
    const Eigen::Vector3d b = nb.T * Eigen::Vector3d(m[i].b[0], m[i].b[1], 1);
    if (planar) {
      // h row-major: b × (H·a) = 0, two independent rows
      A.row(row++) << 0, 0, 0, -a[0], -a[1], -1, b[1] * a[0], b[1] * a[1], b[1];
      A.row(row++) << a[0], a[1], 1, 0, 0, 0, -b[0] * a[0], -b[0] * a[1], -b[0];
    } else {
      A.row(row++) << b[0] * a[0], b[0] * a[1], b[0], b[1] * a[0], b[1] * a[1], b[1], a[0], a[1], 1;
    }
  }
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(A, Eigen::ComputeFullV);
  const auto& sv = svd.singularValues();
  if (!(sv[7] >= 1e-12 * sv[0])) return std::nullopt;
  const Eigen::VectorXd h = svd.matrixV().col(8);
  Matrix3d M;
  M << h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7], h[8];
  if (planar) {
    M = nb.T.inverse() * M * na.T;
  } else {
    Eigen::JacobiSVD<Matrix3d> f(M, Eigen::ComputeFullU | Eigen::ComputeFullV);
    Eigen::Vector3d s = f.singularValues();
    if (!(s[1] >= 1e-6 * s[0])) return std::nullopt;
    s[2] = 0;
    M = f.matrixU() * s.asDiagonal() * f.matrixV().transpose();
    M = nb.T.transpose() * M * na.T;
  }
  const double norm = M.norm();
  if (!std::isfinite(norm) || norm <= 1e-15) return std::nullopt;
  M /= norm;
  if (!M.allFinite()) return std::nullopt;
  if (planar && !(std::abs(M.determinant()) >= 1e-10)) return std::nullopt;
  return to_model(M);
}

double two_view_error(const Model& model, const Match& match, bool planar) {
  const Matrix3d M = from_model(model);
  const Eigen::Vector3d a(match.a[0], match.a[1], 1), b(match.b[0], match.b[1], 1);
  if (planar) {
    const Eigen::Vector3d p = M * a;
    if (std::abs(p[2]) < 1e-14) return std::numeric_limits<double>::infinity();
    return std::hypot(p[0] / p[2] - b[0], p[1] / p[2] - b[1]);
  }
  const Eigen::Vector3d fa = M * a, fb = M.transpose() * b;
  const double den = fa[0] * fa[0] + fa[1] * fa[1] + fb[0] * fb[0] + fb[1] * fb[1];
  if (!(den >= 1e-24)) return std::numeric_limits<double>::infinity();
  return std::abs(b.dot(fa)) / std::sqrt(den);
}

Hypothesis two_view_inliers(std::span<const Match> matches, const Model& model, bool planar) {
  const double limit = planar ? 1.8 : 1.2;
  Hypothesis h{model, {}, 0.0};
  for (std::size_t i = 0; i < matches.size(); ++i) {
    const double e = two_view_error(model, matches[i], planar);
    if (e <= limit) {
      h.inliers.push_back(static_cast<std::uint32_t>(i));
      h.cost += e * e;
    }
  }
  return h;
}

std::uint64_t ransac_iteration_limit(std::uint64_t current, std::size_t inliers, std::size_t n,
                                     std::size_t s) {
  const double w = static_cast<double>(inliers) / static_cast<double>(n);
  const double ws = std::pow(w, static_cast<double>(s));
  // ln(1 − wˢ) rounds to 0 for a tiny wˢ: the quotient is then beyond any count, not −∞.
  const double den = std::log(1.0 - ws);
  const double q = ws == 1.0 ? 0.0 : (den < 0 ? std::ceil(std::log(0.001) / den) : HUGE_VAL);
  std::uint64_t limit;
  if (!(q < 18446744073709551615.0))
    limit = std::numeric_limits<std::uint64_t>::max();
  else
    limit = q <= 0 ? 0 : static_cast<std::uint64_t>(q);
  return std::min(current, std::max<std::uint64_t>(12, limit));
}

grundlage::Result<std::optional<Hypothesis>> fit_two_view_ransac(std::span<const Match> matches, bool planar,
                                                                 const grundlage::CancelFlag& cancel) {
  const std::size_t n = matches.size(), s = planar ? 4 : 8;
  std::uint64_t N = planar ? 96 : 352;
  std::uint32_t state = 12734619u;
  std::optional<Hypothesis> best;
  std::vector<std::uint32_t> sample;
  for (std::uint64_t i = 0; i < N; ++i) {
    if (i % 8 == 0)
      if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
    sample.clear();
    while (sample.size() < s) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const std::uint32_t k = state % static_cast<std::uint32_t>(n);
      if (std::find(sample.begin(), sample.end(), k) == sample.end()) sample.push_back(k);
    }
    const auto model = estimate_two_view_geometry(matches, sample, planar);
    if (!model) continue;
    Hypothesis h = two_view_inliers(matches, *model, planar);
    const bool better = (!best && h.inliers.size() >= s) ||
                        (best && (h.inliers.size() > best->inliers.size() ||
                                  (h.inliers.size() == best->inliers.size() && h.cost < best->cost)));
    if (!better) continue;
    best = std::move(h);
    N = ransac_iteration_limit(N, best->inliers.size(), n, s);
  }
  if (!best) return std::optional<Hypothesis>{};
  for (int refit = 0; refit < 3; ++refit) {
    const auto model = estimate_two_view_geometry(matches, best->inliers, planar);
    if (!model) break;
    Hypothesis h = two_view_inliers(matches, *model, planar);
    if (h.inliers.size() < s || h.inliers.size() * 10 < best->inliers.size() * 9) break;
    const bool same = h.inliers == best->inliers;
    best = std::move(h);
    if (same) break;
  }
  return best;
}

std::vector<Match> attach_match_errors(std::span<const Match> matches, std::span<const std::uint32_t> indices,
                                       const Model& model, bool planar) {
  std::vector<Match> out;
  out.reserve(indices.size());
  for (std::uint32_t i : indices) {
    Match m = matches[i];
    m.error = two_view_error(model, m, planar);
    out.push_back(m);
  }
  return out;
}

grundlage::Result<TwoViewChoice> select_two_view_model(std::span<const Match> matches,
                                                       const grundlage::CancelFlag& cancel) {
  const std::size_t n = matches.size();
  if (n > 1200) return grundlage::fail("Zu viele Merkmalskandidaten.");
  TwoViewChoice out;
  if (n < 8) return out;
  auto H = fit_two_view_ransac(matches, true, cancel);
  if (!H) return std::unexpected(H.error());
  const bool all_h = *H && (*H)->inliers.size() == n;
  std::optional<Hypothesis> F;
  if (!all_h) {
    auto f = fit_two_view_ransac(matches, false, cancel);
    if (!f) return std::unexpected(f.error());
    F = std::move(*f);
  }
  bool planar;
  if (*H && (all_h || !F || (*H)->inliers.size() * 100 >= F->inliers.size() * 94))
    planar = true;
  else if (F)
    planar = false;
  else
    return out;
  const Hypothesis& chosen = planar ? **H : *F;
  out.planar = planar;
  out.inliers = attach_match_errors(matches, chosen.inliers, chosen.model, planar);
  if (!planar) {
    Matrix3 f{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) f[r][c] = chosen.model[c * 3 + r];
    out.fundamental = f;
  }
  return out;
}

}  // namespace duzurazoruz::bildfolge
