#pragma once
// Corners of one grey image with two 256-bit binary descriptors each, and the image's quality figures.
#include <array>
#include <cstdint>
#include <vector>

#include "Duzurazoruz/src/bildfolge/image.hpp"
#include "Duzurazoruz/src/bildfolge/pair.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"

namespace duzurazoruz::bildfolge {

using Descriptor = std::array<std::uint64_t, 4>;  // bit i is bit i % 64 of word i / 64

struct Corner {
  Descriptor upright{};  // sampled without rotation
  Descriptor steered{};  // pattern turned by `angle`
  double x{}, y{};       // pixel centre
  double score{};
  double angle{};  // radians
};

struct CornerSet {
  std::vector<Corner> corners;  // strongest first, at most 1200
  GrayImage image;              // the smoothed image the corners were found on
  std::array<std::uint32_t, 2> size{};
  double focus{}, contrast{}, coverage{};
  std::uint64_t count{};
};

using PatternPair = std::array<std::int32_t, 4>;  // x1, y1, x2, y2 in −9..9

// The same image always gives the same corners in the same order; the only error is cancellation.
grundlage::Result<CornerSet> detect_corners(const GrayImage& image, const grundlage::CancelFlag& cancel);
// The corner must lie at least 13 pixels from every edge.
Corner describe_corner(const GrayImage& smoothed, std::uint64_t x, std::uint64_t y, double response);
std::array<PatternPair, 256> build_descriptor_pattern();
// Whether a stored quality record is in the range the detector can produce.
bool quality_is_plausible(const Quality& q);

}  // namespace duzurazoruz::bildfolge
