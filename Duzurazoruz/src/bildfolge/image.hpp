#pragma once
// The survey core's 8-bit grey image and the sampling and patch tracking on it.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::bildfolge {

using Point2 = std::array<double, 2>;

// Row-major luminance samples, shared and read-only. Pixel (x, y) covers [x, x+1) × [y, y+1).
struct GrayImage {
  std::shared_ptr<const std::vector<std::uint8_t>> samples;
  std::uint64_t width{}, height{};
  std::uint8_t at(std::uint64_t x, std::uint64_t y) const { return (*samples)[y * width + x]; }
};

// Sides of 72 to 4096 pixels, at most 4,194,304 pixels, exactly width·height samples.
grundlage::Result<GrayImage> make_grey_image(std::uint64_t width, std::uint64_t height,
                                             std::vector<std::uint8_t> samples);
// 1-2-1 binomial smoothing, first along the flat buffer, then across rows; the border keeps its samples.
GrayImage smooth_grey_image(const GrayImage& image);
// Bilinear sample at a position in pixel-centre coordinates; nothing when its 2 × 2 cell leaves the image.
// Inline: the patch steps call it a few thousand times per match.
inline std::optional<double> sample_grey_bilinear(const GrayImage& g, double x, double y) {
  const double a = x - 0.5, b = y - 0.5;
  if (!(a >= 0 && a < static_cast<double>(g.width - 1) && b >= 0 && b < static_cast<double>(g.height - 1)))
    return std::nullopt;
  const auto i = static_cast<std::uint64_t>(a), j = static_cast<std::uint64_t>(b);
  const double fa = a - static_cast<double>(i), fb = b - static_cast<double>(j);
  const std::uint8_t* p = g.samples->data() + j * g.width + i;
  return (1 - fb) * ((1 - fa) * p[0] + fa * p[1]) + fb * ((1 - fa) * p[g.width] + fa * p[g.width + 1]);
}
// Robust translational alignment of a 15 × 15 window with a brightness offset; nothing on failure.
std::optional<Point2> refine_match_subpixel(const GrayImage& source, const GrayImage& target, const Point2& s,
                                            const Point2& start);

// p ↦ s·R·p + t, R row by row.
struct Similarity {
  double s{1};
  std::array<std::array<double, 3>, 3> r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  std::array<double, 3> t{};
};
std::array<double, 3> apply_similarity(const Similarity& transform, const std::array<double, 3>& p);
// Rᵀ·(p − t) / s.
std::array<double, 3> unapply_similarity(const Similarity& transform, const std::array<double, 3>& p);

}  // namespace duzurazoruz::bildfolge
