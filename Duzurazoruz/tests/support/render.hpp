#pragma once
// Grey images of a textured box room seen through known cameras and a known lens, for tests that run the
// whole chain from pixels to poses.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Duzurazoruz/src/bildfolge/image.hpp"
#include "Duzurazoruz/src/optik/projection.hpp"
#include "Duzurazoruz/src/raumlage/camera.hpp"

namespace duzurazoruz::testing {

// Room x in −3..3, y (down) in −1.8..1.8, z in −1..7; each wall carries blocks of 0.14 m with a hashed
// grey value and a finer pattern, so that corners are many and distinct.
inline double room_texture(const raumlage::Vec3& p, int face) {
  double s, t;
  if (face < 2)
    s = p[1], t = p[2];
  else if (face < 4)
    s = p[0], t = p[2];
  else
    s = p[0], t = p[1];
  const auto hash = [](std::int64_t a, std::int64_t b, std::int64_t c) {
    std::uint64_t h = static_cast<std::uint64_t>(a) * 0x9E3779B97F4A7C15ull ^
                      static_cast<std::uint64_t>(b) * 0xC2B2AE3D27D4EB4Full ^
                      static_cast<std::uint64_t>(c) * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<double>(h % 1000) / 999.0;
  };
  const auto cs = static_cast<std::int64_t>(std::floor(s / 0.14)),
             ct = static_cast<std::int64_t>(std::floor(t / 0.14));
  const auto fs = static_cast<std::int64_t>(std::floor(s / 0.047)),
             ft = static_cast<std::int64_t>(std::floor(t / 0.047));
  return 30 + 150 * hash(cs, ct, face) + 60 * hash(fs, ft, face + 11);
}

inline double room_radiance(const raumlage::Vec3& o, const raumlage::Vec3& d) {
  const double lo[3] = {-3, -1.8, -1}, hi[3] = {3, 1.8, 7};
  double best = 1e30;
  int face = 0;
  for (int k = 0; k < 3; ++k) {
    if (d[k] > 1e-12) {
      const double t = (hi[k] - o[k]) / d[k];
      if (t < best) best = t, face = 2 * k + 1;
    } else if (d[k] < -1e-12) {
      const double t = (lo[k] - o[k]) / d[k];
      if (t < best) best = t, face = 2 * k;
    }
  }
  const raumlage::Vec3 p{o[0] + best * d[0], o[1] + best * d[1], o[2] + best * d[2]};
  return room_texture(p, face);
}

// The undistorted ray of every sub-sample of a lens, computed once per lens and reused for every camera.
inline const std::vector<std::array<float, 2>>& lens_rays(const raumlage::Lens& lens) {
  static raumlage::Lens cached{};
  static std::vector<std::array<float, 2>> rays;
  if (!(cached == lens) || rays.empty()) {
    cached = lens;
    rays.clear();
    for (std::uint32_t y = 0; y < lens.size[1]; ++y)
      for (std::uint32_t x = 0; x < lens.size[0]; ++x)
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i) {
            const auto n = optik::undistort_pixel(lens, {x + (i + 0.5) / 3, y + (j + 0.5) / 3});
            rays.push_back({static_cast<float>(n ? (*n)[0] : 0), static_cast<float>(n ? (*n)[1] : 0)});
          }
  }
  return rays;
}

// Pixel (x, y) averages 3 × 3 rays through its area; the camera sits inside the room.
inline bildfolge::GrayImage render_room(const raumlage::CameraTransform& T, const raumlage::Lens& lens) {
  const std::uint32_t w = lens.size[0], h = lens.size[1];
  const auto& rays = lens_rays(lens);
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h);
  const raumlage::Vec3 c = raumlage::camera_center(T);
  for (std::size_t p = 0; p < px.size(); ++p) {
    double sum = 0;
    for (int k = 0; k < 9; ++k) {
      const auto& r = rays[p * 9 + static_cast<std::size_t>(k)];
      raumlage::Vec3 dw{};
      for (int a = 0; a < 3; ++a)
        dw[a] = T.rotation[0][a] * r[0] + T.rotation[1][a] * r[1] + T.rotation[2][a];
      sum += room_radiance(c, dw);
    }
    px[p] = static_cast<std::uint8_t>(std::clamp(std::lround(sum / 9), 0l, 255l));
  }
  return bildfolge::make_grey_image(w, h, std::move(px)).value();
}

}  // namespace duzurazoruz::testing
