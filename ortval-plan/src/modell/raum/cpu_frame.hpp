#pragma once
// The CPU picture of the 3D scene: a frame of colour, depth and orientation-class planes, convex quad fills
// with a depth test (opaque and glass), thick lines, symbol markers, the edge pass and the 2 × 2 reduction.
// Screen coordinates are render pixels, x right and y down, pixel centres at +0.5; depth grows towards the
// viewer.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "ortval-plan/src/modell/raum/view_fit.hpp"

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

// The rows [begin, end) of a frame that one worker draws, so several workers can share one frame; the whole
// frame by default.
struct RowBand {
  std::uint64_t begin{0}, end{std::numeric_limits<std::uint64_t>::max()};
};

inline ScreenPoint project(const OrthoView& v, Vec3 p) {
  return {(v.right.x * p.x + v.right.y * p.y + v.right.z * p.z) * v.scale + v.cx,
          (v.down.x * p.x + v.down.y * p.y + v.down.z * p.z) * v.scale + v.cy,
          v.depth.x * p.x + v.depth.y * p.y + v.depth.z * p.z};
}

// The pixel index of a float bound: ceil(b − 0.5), negative as 0.
inline std::uint64_t pixel_index(float b) {
  const double v = std::ceil(double(b) - 0.5);
  if (!(v > 0)) return 0;
  if (v >= 1.8e19) return std::numeric_limits<std::uint64_t>::max();
  return std::uint64_t(v);
}

// The rows [begin, end) of a frame `height` rows high that a quad fill covers; empty when it draws nothing.
inline RowBand quad_rows(const ScreenQuad& q, std::uint64_t height) {
  float y0 = q[0].y, y1 = q[0].y;
  for (const auto& p : q) {
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {std::min(pixel_index(y0), height), std::min(pixel_index(y1), height)};
}

// Calls row(i, x0, x1) for each covered row i (within the band) with the half-open column range [x0, x1)
// clipped to the width.
template <class Row>
void for_each_span(const ScreenQuad& q, std::uint64_t width, std::uint64_t height, Row&& row,
                   RowBand band = {});

void fill_quad(CpuFrame& frame, const ScreenQuad& quad, Rgb colour, std::uint8_t klass, bool glass,
               RowBand band = {});
void draw_line(CpuFrame& frame, const LineItem& line, const OrthoView& view, RowBand band = {});
void draw_symbol(CpuFrame& frame, Vec3 position, std::uint8_t kind, bool marked, const OrthoView& view,
                 bool has_slabs, RowBand band = {});
// Reads the depth and class of the rows next to the band, so no worker may still draw faces there.
void mark_edges(CpuFrame& frame, RowBand band = {});
RgbImage finish_frame(const CpuFrame& frame);

// The orientation class of a plan normal: trunc(clamp(atan2(ny, nx) × 39 + 128, 0, 255)).
std::uint8_t orientation_class(float nx, float ny);

template <class Row>
void for_each_span(const ScreenQuad& q, std::uint64_t width, std::uint64_t height, Row&& row, RowBand band) {
  const RowBand rows = quad_rows(q, height);
  const std::uint64_t first = std::max(rows.begin, band.begin), end = std::min(rows.end, band.end);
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
