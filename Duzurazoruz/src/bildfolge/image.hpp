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
grundlage::Result<GrayImage> make_gray_image(std::uint64_t width, std::uint64_t height,
                                             std::vector<std::uint8_t> samples);
// 1-2-1 binomial smoothing, first along the flat buffer, then across rows; the border keeps its samples.
GrayImage blur_gray_image(const GrayImage& image);
// Bilinear sample at a position in pixel-centre coordinates; nothing when its 2 × 2 cell leaves the image.
std::optional<double> sample_bilinear(const GrayImage& image, double x, double y);
// Robust translational alignment of a 15 × 15 window with a brightness offset; nothing on failure.
std::optional<Point2> track_patch_position(const GrayImage& source, const GrayImage& target, const Point2& s,
                                           const Point2& start);

}  // namespace duzurazoruz::bildfolge
