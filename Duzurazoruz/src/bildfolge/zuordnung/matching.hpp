#pragma once
// Matching the corners of two images: mutual descriptor matches, sub-pixel refinement checked by patch
// correlation and by refining back, a motion consistency test, and the two-view model of the pair.
#include <optional>
#include <vector>

#include "Duzurazoruz/src/bildfolge/ecken/corners.hpp"
#include "Duzurazoruz/src/bildfolge/pair.hpp"

namespace duzurazoruz::bildfolge {

grundlage::Result<Pair> match_features(const CornerSet& a, const CornerSet& b,
                                       const grundlage::CancelFlag& cancel);
// Lucas–Kanade on a 9 × 9 patch turned by `angle`; fails on weak texture or a move beyond 3.1 px.
std::optional<Point2> refine_patch_position(const GrayImage& source, const GrayImage& target, const Point2& s,
                                            const Point2& start, double angle);
// Normalised cross-correlation of 11 × 11 samples; fails on low variance or a sample outside.
std::optional<double> patch_correlation(const GrayImage& source, const GrayImage& target, const Point2& s,
                                        const Point2& t, double angle);
// Displacements with the second image's positions scaled to the first image's size.
std::vector<Point2> motion_vectors(const std::vector<Match>& matches,
                                   const std::array<std::uint32_t, 2>& size_a,
                                   const std::array<std::uint32_t, 2>& size_b);
// The smaller of the two images' shares of 8 × 6 raster cells that hold an inlier position.
double inlier_coverage(const std::vector<Match>& inliers, const std::array<std::uint32_t, 2>& size_a,
                       const std::array<std::uint32_t, 2>& size_b);

}  // namespace duzurazoruz::bildfolge
