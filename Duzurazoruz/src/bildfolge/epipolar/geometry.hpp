#pragma once
// Two-view models from point correspondences: homography and fundamental matrix fits, the per-match
// residual and the inlier scoring, and the robust choice between the two models.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "Duzurazoruz/src/bildfolge/pair.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"

namespace duzurazoruz::bildfolge {

// A 3 × 3 model held column by column with unit Frobenius norm. Planar: H·ã ∝ b̃; else b̃ᵀ·F·ã = 0.
using Model = std::array<double, 9>;

// The small 3 × 3 helpers of the fits, matrices row by row.
std::optional<Matrix3> invert_3x3(const Matrix3& m);  // nothing when the determinant is exactly 0
Matrix3 multiply_3x3(const Matrix3& left, const Matrix3& right);
double frobenius_squared(const Matrix3& m);
Matrix3 normalize_frobenius(const Matrix3& m);
// Indices 0..8 ascending by the magnitude of the values they point to; stable.
std::array<std::uint8_t, 9> sort_indices_by_magnitude(const std::array<double, 9>& values);

// The similarity moving the indexed positions of image A (or B) to their centroid with mean distance √2;
// nothing when that distance is below 1e-10 or not finite.
std::optional<Matrix3> normalize_image_points(std::span<const Match> matches,
                                              std::span<const std::uint32_t> indices, bool second);

// Normalised DLT (≥ 4 indices) or normalised eight-point with rank 2 (≥ 8 indices); only `a` and `b` of
// the matches are read. Nothing for degenerate input.
std::optional<Model> estimate_two_view_geometry(std::span<const Match> matches,
                                                std::span<const std::uint32_t> indices, bool planar);
// Transfer distance (planar) or Sampson distance, pixels; infinite when undefined.
double two_view_residual(const Model& model, const Match& match, bool planar);

struct Hypothesis {
  Model model{};
  std::vector<std::uint32_t> inliers;  // ascending
  double cost{};                       // sum of the inliers' squared residuals
};
// Inlier limit 1.8 px (planar) or 1.2 px.
Hypothesis score_two_view_model(std::span<const Match> matches, const Model& model, bool planar);

// The iteration limit after a new best hypothesis with `inliers` of n and sample size s:
// min(current, max(12, ⌈ln 0.001 / ln(1 − wˢ)⌉)); never grows.
std::uint64_t ransac_iteration_limit(std::uint64_t current, std::size_t inliers, std::size_t n,
                                     std::size_t s);
// The best hypothesis of a seeded RANSAC with refits, none, or the cancel message.
grundlage::Result<std::optional<Hypothesis>> fit_two_view_ransac(std::span<const Match> matches, bool planar,
                                                                 const grundlage::CancelFlag& cancel);
// Whether a stored pair can come from matching the two frames with these quality records.
bool check_link_pair(const Pair& pair, const Quality& a, const Quality& b);

std::vector<Match> attach_match_errors(std::span<const Match> matches, std::span<const std::uint32_t> indices,
                                       const Model& model, bool planar);

struct TwoViewChoice {
  std::optional<Matrix3> fundamental;  // row by row; only when the epipolar model was chosen
  bool planar{};
  std::vector<Match> inliers;
};
grundlage::Result<TwoViewChoice> select_two_view_model(std::span<const Match> matches,
                                                       const grundlage::CancelFlag& cancel);

}  // namespace duzurazoruz::bildfolge
