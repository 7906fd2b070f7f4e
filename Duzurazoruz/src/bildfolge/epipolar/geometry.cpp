/*
 * Decides whether the point matches between two images fit a homography or a fundamental matrix,
 * and returns the matches that agree. select_two_view_model runs a RANSAC fit for each kind as
 * needed; every fit estimates models from small samples, scores them against all matches and
 * refits the best on its inliers. The eigenvector and singular value work is done in Eigen. Models
 * travel as nine numbers in column order, while Matrix3 is indexed by row, so the conversion
 * helpers must be used between them. A fixed random start makes results repeatable.
 */
#include "Duzurazoruz/src/bildfolge/epipolar/geometry.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>

namespace duzurazoruz::bildfolge {
namespace {

using Eigen::Matrix3d;

// Stores by column: entry (r, c) goes to c · 3 + r. from_model reads the same layout, and the two
// must change together.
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

Matrix3d to_eigen(const Matrix3& m) {
  Matrix3d M;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) M(r, c) = m[r][c];
  return M;
}

bool in_range(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}

}  // namespace

// The cyclic indices bring the cofactor signs with them, so no factor of −1 appears. Only a
// determinant of exactly 0 is refused; a nearly singular matrix still yields an inverse, with very
// large entries.
std::optional<Matrix3> invert_3x3(const Matrix3& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (det == 0) return std::nullopt;
  Matrix3 out{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // cofactor of (c, r), transposed in place
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      out[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
    }
  return out;
}

Matrix3 multiply_3x3(const Matrix3& l, const Matrix3& r) {
  Matrix3 out{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) out[i][j] += l[i][k] * r[k][j];
  return out;
}

double frobenius_squared(const Matrix3& m) {
  double s = 0;
  for (const auto& row : m)
    for (double v : row) s += v * v;
  return s;
}

// The matrix needs at least one non-zero entry, as the norm is the divisor.
Matrix3 normalize_frobenius(const Matrix3& m) {
  const double n = std::sqrt(frobenius_squared(m));
  Matrix3 out = m;
  for (auto& row : out)
    for (double& v : row) v /= n;
  return out;
}

// Insertion sort over indices, smallest magnitude first; equal magnitudes keep their order. The
// values −3, 1, 2 at the front would be ranked 1, 2, 0 among themselves.
std::array<std::uint8_t, 9> sort_indices_by_magnitude(const std::array<double, 9>& v) {
  std::array<std::uint8_t, 9> idx{};
  for (std::uint8_t i = 0; i < 9; ++i) {
    std::uint8_t j = i;
    while (j > 0 && std::abs(v[idx[j - 1]]) > std::abs(v[i])) {
      idx[j] = idx[j - 1];
      --j;
    }
    idx[j] = i;
  }
  return idx;
}

// Builds the shift and scale that bring the chosen points to centroid 0 and mean distance √2,
// without which the squared system in the estimate would be badly conditioned. For the square (0,
// 0), (20, 0), (0, 20), (20, 20) the centroid is (10, 10), the mean distance 14.14 and the scale
// 0.1. Points that all coincide have no scale and give none.
std::optional<Matrix3> normalize_image_points(std::span<const Match> m, std::span<const std::uint32_t> idx,
                                              bool second) {
  if (idx.empty()) return std::nullopt;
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
  if (!(d >= 1e-10) || !std::isfinite(d)) return std::nullopt;
  const double s = 1.4142135623730951 / d;
  return Matrix3{{{s, 0, -s * cx}, {0, s, -s * cy}, {0, 0, 1}}};
}

// Finds the nine model entries as the unit vector that comes closest to solving all linear
// equations at once: the eigenvector of AᵀA with the smallest eigenvalue. A homography takes two
// equations per match and so at least 4 matches; the fundamental matrix takes one and needs 8.
std::optional<Model> estimate_two_view_geometry(std::span<const Match> m, std::span<const std::uint32_t> idx,
                                                bool planar) {
  if (idx.size() < (planar ? 4u : 8u)) return std::nullopt;
  const auto ta = normalize_image_points(m, idx, false), tb = normalize_image_points(m, idx, true);
  if (!ta || !tb) return std::nullopt;
  const Matrix3d TA = to_eigen(*ta), TB = to_eigen(*tb);
  // AᵀA accumulated row by row; no design matrix is kept.
  Eigen::Matrix<double, 9, 9> AtA = Eigen::Matrix<double, 9, 9>::Zero();
  auto add = [&AtA](const Eigen::Matrix<double, 9, 1>& row) { AtA.noalias() += row * row.transpose(); };
  Eigen::Matrix<double, 9, 1> row;
  for (std::uint32_t i : idx) {
    const Eigen::Vector3d a = TA * Eigen::Vector3d(m[i].a[0], m[i].a[1], 1);
    const Eigen::Vector3d b = TB * Eigen::Vector3d(m[i].b[0], m[i].b[1], 1);
    const double x1 = a[0] / a[2], y1 = a[1] / a[2], x2 = b[0] / b[2], y2 = b[1] / b[2];
    if (planar) {
      row << x1, y1, 1, 0, 0, 0, -x2 * x1, -x2 * y1, -x2;
      add(row);
      row << 0, 0, 0, x1, y1, 1, -y2 * x1, -y2 * y1, -y2;
      add(row);
    } else {
      // The products of bᵀ F a = 0, in the row order of F.
      row << x2 * x1, x2 * y1, x2, y2 * x1, y2 * y1, y2, x1, y1, 1;
      add(row);
    }
  }
  Eigen::SelfAdjointEigenSolver<Eigen::Matrix<double, 9, 9>> eig(AtA);
  if (eig.info() != Eigen::Success) return std::nullopt;
  std::array<double, 9> values{};
  for (int k = 0; k < 9; ++k) values[k] = eig.eigenvalues()[k];
  // AᵀA has no negative eigenvalues in theory, but rounding can make the smallest slightly
  // negative, so they are ranked by magnitude.
  const auto order = sort_indices_by_magnitude(values);
  // A second near-zero eigenvalue: the null space is not one line, the model not unique.
  if (std::abs(values[order[8]]) * 1e-12 > std::abs(values[order[1]])) return std::nullopt;
  const auto h = eig.eigenvectors().col(order[0]);
  Matrix3d M;
  M << h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7], h[8];
  if (planar) {
    // A homography with a vanishing determinant would squash the plane onto a line.
    if (!(std::abs(M.determinant()) >= 1e-10)) return std::nullopt;
    const auto tb_inv = invert_3x3(*tb);
    if (!tb_inv) return std::nullopt;
    // The estimate maps normalised to normalised points, so the second normalisation is undone on
    // the left and the first applied on the right.
    M = to_eigen(*tb_inv) * M * TA;
  } else {
    Eigen::JacobiSVD<Matrix3d> f(M, Eigen::ComputeFullU | Eigen::ComputeFullV);
    Eigen::Vector3d s = f.singularValues();
    // A fundamental matrix has rank 2: the second singular value must be clearly present, and the
    // smallest is set to 0 so that all epipolar lines of an image pass through one point.
    if (!s.allFinite() || !(s[1] >= 1e-6 * s[0])) return std::nullopt;
    s[2] = 0;
    // Here the transpose of TB takes the place of an inverse, because F stands between bᵀ and a.
    M = TB.transpose() * (f.matrixU() * s.asDiagonal() * f.matrixV().transpose()) * TA;
  }
  const double norm = M.norm();
  if (!M.allFinite() || !(norm > 1e-15)) return std::nullopt;
  // The scale of either model is arbitrary; norm 1 fixes it except for the sign.
  M /= norm;
  return to_model(M);
}

// For a homography this is the distance in the second image between the mapped point and its
// match; the first image is not measured. For a fundamental matrix it is the Sampson distance, a
// first-order estimate of how far the match lies from fitting exactly. Degenerate cases return
// infinity and so never count as inliers.
double two_view_residual(const Model& model, const Match& match, bool planar) {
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

// Inlier indices come out ascending, which lets the refit loop compare two sets with ==. A NaN
// residual fails the comparison and is left out.
Hypothesis score_two_view_model(std::span<const Match> matches, const Model& model, bool planar) {
  const double limit = planar ? 1.8 : 1.2;
  Hypothesis h{model, {}, 0.0};
  for (std::size_t i = 0; i < matches.size(); ++i) {
    const double e = two_view_residual(model, matches[i], planar);
    if (e <= limit) {
      h.inliers.push_back(static_cast<std::uint32_t>(i));
      h.cost += e * e;
    }
  }
  return h;
}

// Number of samples after which at least one is free of outliers with 99.9 % probability. With 80
// % inliers and s = 8, wˢ ≈ 0.168 and the quotient rounds up to 38. The result never exceeds
// `current` and, unless that is smaller, never falls below 12.
std::uint64_t ransac_iteration_limit(std::uint64_t current, std::size_t inliers, std::size_t n,
                                     std::size_t s) {
  const double w = static_cast<double>(inliers) / static_cast<double>(n);
  const double ws = std::pow(w, static_cast<double>(s));
  // ln(1 − wˢ) rounds to 0 for a tiny wˢ: the quotient is then beyond any count, not −∞.
  const double den = std::log(1.0 - ws);
  const double q = ws == 1.0 ? 0.0 : (den < 0 ? std::ceil(std::log(0.001) / den) : HUGE_VAL);
  std::uint64_t limit;
  // Casting a double beyond the 64-bit range is undefined, so such values, infinity included, are
  // caught first.
  if (!(q < 18446744073709551615.0))
    limit = std::numeric_limits<std::uint64_t>::max();
  else
    limit = q <= 0 ? 0 : static_cast<std::uint64_t>(q);
  return std::min(current, std::max<std::uint64_t>(12, limit));
}

// Needs at least s matches, or the loop that collects distinct indices could not end;
// select_two_view_model ensures this by stopping below 8.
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
    Hypothesis h = score_two_view_model(matches, *model, planar);
    // The first model must at least cover a sample's worth of matches. After that more inliers
    // win, and on a tie the lower sum of squared errors.
    const bool better = (!best && h.inliers.size() >= s) ||
                        (best && (h.inliers.size() > best->inliers.size() ||
                                  (h.inliers.size() == best->inliers.size() && h.cost < best->cost)));
    if (!better) continue;
    best = std::move(h);
    // N is also the loop bound, so each better model can end the search early.
    N = ransac_iteration_limit(N, best->inliers.size(), n, s);
  }
  if (!best) return std::optional<Hypothesis>{};
  for (int refit = 0; refit < 3; ++refit) {
    const auto model = estimate_two_view_geometry(matches, best->inliers, planar);
    if (!model) break;
    Hypothesis h = score_two_view_model(matches, *model, planar);
    // A refit may lose a few inliers, since it averages over all of them: from 100, 90 are
    // accepted and 89 end the loop with the earlier model kept.
    if (h.inliers.size() < s || h.inliers.size() * 10 < best->inliers.size() * 9) break;
    const bool same = h.inliers == best->inliers;
    best = std::move(h);
    // The same inliers would give the same model again.
    if (same) break;
  }
  return best;
}

// Checks a pair against the quality records of its two images: finite numbers, indices below the
// feature counts, and points inside the images. NaN fails every comparison here. The limit of 256
// on the distance is the number of bits in a descriptor.
bool check_link_pair(const Pair& p, const Quality& qa, const Quality& qb) {
  if (p.candidates > std::min(qa.features, qb.features) || p.inliers.size() > p.candidates) return false;
  if (!in_range(p.coverage, 0, 1) || !in_range(p.motion, 0, 6000)) return false;
  if (p.fundamental)
    for (const auto& row : *p.fundamental)
      for (double v : row)
        if (!std::isfinite(v)) return false;
  // The feature counts come from a stored file: the repeats are found among the inliers, not in a table of
  // every feature.
  std::vector<std::uint32_t> used_a, used_b;
  used_a.reserve(p.inliers.size());
  used_b.reserve(p.inliers.size());
  for (const Match& m : p.inliers) {
    if (m.ia >= qa.features || m.ib >= qb.features) return false;
    used_a.push_back(m.ia);
    used_b.push_back(m.ib);
    if (!(m.a[0] >= 0 && m.a[0] < qa.size[0] && m.a[1] >= 0 && m.a[1] < qa.size[1])) return false;
    if (!(m.b[0] >= 0 && m.b[0] < qb.size[0] && m.b[1] >= 0 && m.b[1] < qb.size[1])) return false;
    if (m.distance > 256 || !in_range(m.error, 0, 20)) return false;
  }
  // Each feature may be matched once per image; after sorting, repeats stand side by side.
  for (auto* used : {&used_a, &used_b}) {
    std::sort(used->begin(), used->end());
    if (std::adjacent_find(used->begin(), used->end()) != used->end()) return false;
  }
  return true;
}

// Works on copies, so the input matches keep their own error values; the output follows the order
// of `indices`.
std::vector<Match> attach_match_errors(std::span<const Match> matches, std::span<const std::uint32_t> indices,
                                       const Model& model, bool planar) {
  std::vector<Match> out;
  out.reserve(indices.size());
  for (std::uint32_t i : indices) {
    Match m = matches[i];
    m.error = two_view_residual(model, m, planar);
    out.push_back(m);
  }
  return out;
}

grundlage::Result<TwoViewChoice> select_two_view_model(std::span<const Match> matches,
                                                       const grundlage::CancelFlag& cancel) {
  const std::size_t n = matches.size();
  if (n > 1200) return grundlage::fail("Zu viele Merkmalskandidaten.");
  TwoViewChoice out;
  // Too few matches is not an error: the caller gets a choice without inliers.
  if (n < 8) return out;
  auto H = fit_two_view_ransac(matches, true, cancel);
  if (!H) return std::unexpected(H.error());
  const bool all_h = *H && (*H)->inliers.size() == n;
  std::optional<Hypothesis> F;
  // If the homography already explains every match, a fundamental matrix could not gain any, and
  // the costlier fit is skipped.
  if (!all_h) {
    auto f = fit_two_view_ransac(matches, false, cancel);
    if (!f) return std::unexpected(f.error());
    F = std::move(*f);
  }
  bool planar;
  // The homography wins with 94 % of the other model's inliers: 94 against 100 is planar, 93 is
  // not. The handicap is needed because a fundamental matrix only ties a point to a line, and on a
  // flat scene it is not uniquely determined.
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
