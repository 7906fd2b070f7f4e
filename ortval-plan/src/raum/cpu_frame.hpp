#pragma once
// The CPU picture of the 3D scene: a frame of colour, depth and orientation-class planes, convex quad fills
// with a depth test (opaque and glass), thick lines, symbol markers, the edge pass and the 2 × 2 reduction.
// Screen coordinates are render pixels, x right and y down, pixel centres at +0.5; depth grows towards the
// viewer.
#include <cstdint>
#include <vector>

#include "ortval-plan/src/raum/view_fit.hpp"

namespace ortval::raum {

struct CpuFrame {
  std::vector<std::uint8_t> colour;  // 3 bytes per pixel
  std::vector<float> depth;
  std::vector<std::uint8_t> klass;
  std::uint64_t width{}, height{}, factor{1};
  float scale{};
  bool hide_below_tops{};
};

// An RGB image, 3 bytes per pixel, row-major.
struct RgbImage {
  std::uint64_t width{}, height{};
  std::vector<std::uint8_t> rgb;
};

struct ScreenPoint {
  float x{}, y{}, z{};
};
using ScreenQuad = std::array<ScreenPoint, 4>;

ScreenPoint project(const OrthoView& view, Vec3 p);

// The pixel index of a float bound: ceil(b − 0.5), negative as 0.
std::uint64_t pixel_index(float b);

// Calls row(i, x0, x1) for each covered row i with the half-open column range [x0, x1) clipped to the width.
template <class Row>
void for_each_span(const ScreenQuad& q, std::uint64_t width, std::uint64_t height, Row&& row);

void fill_quad(CpuFrame& frame, const ScreenQuad& quad, Rgb colour, std::uint8_t klass, bool glass);
void draw_line(CpuFrame& frame, const LineItem& line, const OrthoView& view);
void draw_symbol(CpuFrame& frame, Vec3 position, std::uint8_t kind, bool marked, const OrthoView& view, bool has_slabs);
void mark_edges(CpuFrame& frame);
RgbImage finish_frame(const CpuFrame& frame);

// The orientation class of a plan normal: trunc(clamp(atan2(ny, nx) × 39 + 128, 0, 255)).
std::uint8_t orientation_class(float nx, float ny);

template <class Row>
void for_each_span(const ScreenQuad& q, std::uint64_t width, std::uint64_t height, Row&& row) {
  float y0 = q[0].y, y1 = q[0].y;
  for (const auto& p : q) {
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  const std::uint64_t first = std::min(pixel_index(y0), height), end = std::min(pixel_index(y1), height);
  for (std::uint64_t i = first; i < end; ++i) {
    const float yc = float(i) + 0.5f;
    float lo = 0, hi = 0;
    bool any = false;
    for (std::size_t k = 0; k < 4; ++k) {
      const ScreenPoint& a = q[k];
      const ScreenPoint& b = q[(k + 1) % 4];
      if ((yc < a.y) == (yc < b.y)) continue;
      const float x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x != x) continue;
      if (!any) {
        lo = hi = x;
        any = true;
      } else {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
    if (!any) continue;
    const std::uint64_t x0 = std::min(pixel_index(lo), width), x1 = std::min(pixel_index(hi), width);
    if (x1 > x0) row(i, x0, x1);
  }
}

}  // namespace ortval::raum
