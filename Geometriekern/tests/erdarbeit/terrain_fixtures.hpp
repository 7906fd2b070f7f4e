#pragma once
// Small terrain builders for the erdarbeit tests.
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "Geometriekern/src/erdarbeit/erdarbeit.hpp"

namespace geometriekern::erdarbeit::testing {

inline InputTriangle tri(double x0, double y0, double z0, double x1, double y1, double z1, double x2,
                         double y2, double z2) {
  return InputTriangle{{TerrainCorner{x0, y0, z0}, TerrainCorner{x1, y1, z1}, TerrainCorner{x2, y2, z2}}};
}

using HeightFn = std::function<double(double, double)>;

// A grid of nx × ny cells of size (w, h) from (x0, y0), each cell split along its rising diagonal.
inline std::vector<InputTriangle> grid(double x0, double y0, int nx, int ny, double w, double h,
                                       const HeightFn& z) {
  std::vector<InputTriangle> out;
  out.reserve(static_cast<std::size_t>(nx) * ny * 2);
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const double xa = x0 + i * w, xb = x0 + (i + 1) * w;
      const double ya = y0 + j * h, yb = y0 + (j + 1) * h;
      out.push_back(tri(xa, ya, z(xa, ya), xb, ya, z(xb, ya), xb, yb, z(xb, yb)));
      out.push_back(tri(xa, ya, z(xa, ya), xb, yb, z(xb, yb), xa, yb, z(xa, yb)));
    }
  }
  return out;
}

// n thin triangles around the origin, all meeting there: every pair's boxes meet.
inline std::vector<InputTriangle> fan(int n) {
  std::vector<InputTriangle> out;
  for (int i = 0; i < n; ++i) {
    const double a = 6.283185307179586 * i / n, b = 6.283185307179586 * (i + 1) / n;
    out.push_back(
        tri(0, 0, 0, 100 * std::cos(a), 100 * std::sin(a), 0, 100 * std::cos(b), 100 * std::sin(b), 0));
  }
  return out;
}

inline TerrainSurface surface_of(const std::vector<InputTriangle>& tris) {
  auto s = build_surface(tris);
  if (!s) throw std::runtime_error("fixture surface refused");
  return *std::move(s);
}

// Uniform in [0, 1) from the raw generator output, the same on every platform.
inline double unit(std::mt19937_64& rng) {
  return static_cast<double>(rng() >> 11) * 0x1.0p-53;
}

}  // namespace geometriekern::erdarbeit::testing
