#include "ortval-plan/src/daten/bildserie/beispiel.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <thread>

#include "Plattform/bild/png.hpp"

namespace ortval::bildserie {
namespace {

// The scene, in metres: x to the right, y down, z away from the cameras, which stand 1.5 m above the
// ground at z = 0 and look along z through the example lens (fx = fy = 700, centre 400, 270). The facade
// stands at z = 6; hedge (z = 3), slat screen (z = 2.6), intercom post (z = 4.6), canopy and balcony
// railings stand in front of it, so that they shift against the bricks from one view to the next.
using Rgb = std::array<double, 3>;

double hash01(std::int64_t a, std::int64_t b, std::int64_t c) {
  std::uint64_t h = static_cast<std::uint64_t>(a) * 0x9E3779B97F4A7C15ull ^
                    static_cast<std::uint64_t>(b) * 0xC2B2AE3D27D4EB4Full ^
                    static_cast<std::uint64_t>(c) * 0x165667B19E3779F9ull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<double>(h % 10007) / 10006.0;
}
std::int64_t cell(double v, double size) {
  return static_cast<std::int64_t>(std::floor(v / size));
}
// Blocky noise in −1..1 at one scale.
double grain(double s, double t, double size, int seed) {
  return 2 * hash01(cell(s, size), cell(t, size), seed) - 1;
}
Rgb tone(Rgb c, double f) {
  return {c[0] * f, c[1] * f, c[2] * f};
}
bool inside(double x, double y, double x0, double x1, double y0, double y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

Rgb glass(double x, double y) {
  // A dark pane with a soft diagonal reflection of the street.
  const double band = 0.5 + 0.5 * std::sin((x + y) * 5.0);
  return tone({70, 88, 104}, 0.75 + 0.35 * band + 0.06 * grain(x, y, 0.05, 41));
}

// A framed window: white frame 7 cm, cross mullion, glass.
std::optional<Rgb> window(double x, double y, double x0, double x1, double y0, double y1) {
  if (!inside(x, y, x0, x1, y0, y1)) return std::nullopt;
  const double f = 0.07, mx = 0.5 * (x0 + x1), my = y0 + 0.38 * (y1 - y0);
  if (x < x0 + f || x > x1 - f || y < y0 + f || y > y1 - f || std::abs(x - mx) < 0.03 ||
      std::abs(y - my) < 0.03)
    return tone({236, 236, 230}, 1 + 0.04 * grain(x, y, 0.03, 43));
  return glass(x, y);
}

Rgb facade(double x, double y) {
  // Ground-floor and upper windows with their sills.
  static constexpr std::array<std::array<double, 4>, 5> windows{{{-2.9, -1.7, -0.5, 0.7},
                                                                 {1.7, 2.9, -0.5, 0.7},
                                                                 {-3.1, -1.9, -2.9, -1.75},
                                                                 {-0.6, 0.6, -2.9, -1.75},
                                                                 {1.9, 3.1, -2.9, -1.75}}};
  for (const auto& w : windows) {
    if (auto c = window(x, y, w[0], w[1], w[2], w[3])) return *c;
    if (inside(x, y, w[0] - 0.05, w[1] + 0.05, w[3], w[3] + 0.06))
      return tone({190, 190, 185}, 1 + 0.05 * grain(x, y, 0.02, 47));
  }
  // Entrance: frame, door with its grain and handle, side lights with glazing bars.
  if (inside(x, y, -0.8, 0.8, -0.65, 1.5)) {
    if (!inside(x, y, -0.75, 0.75, -0.6, 1.5)) return {96, 96, 92};
    if (inside(x, y, -0.45, 0.45, -0.6, 1.5)) {
      if (inside(x, y, 0.3, 0.38, 0.3, 0.36)) return {200, 196, 180};
      const double board = hash01(cell(x, 0.15), 7, 51);
      const double streak = 0.12 * std::sin(x * 90 + 6 * grain(x, y, 0.2, 53)) + 0.08 * grain(x, y, 0.04, 55);
      return tone({150, 96, 54}, 0.8 + 0.3 * board + streak);
    }
    if (std::abs(x) < 0.5) return {96, 96, 92};
    const double bars = std::fmod(y + 0.6, 0.42);
    if (bars < 0.03) return {220, 220, 214};
    return glass(x, y);
  }
  // Light bricks 24 × 6.25 cm in a running bond, mortar joints of 1 cm.
  const double course = 0.075, length = 0.25;
  const std::int64_t row = cell(y, course);
  const double shifted = x + (row % 2 != 0 ? 0.5 * length : 0.0);
  const std::int64_t col = cell(shifted, length);
  const double in_row = y - row * course, in_col = shifted - col * length;
  if (in_row < 0.0125 || in_col < 0.01) return tone({176, 172, 160}, 1 + 0.05 * grain(x, y, 0.01, 61));
  const double b = hash01(col, row, 63), h = hash01(col, row, 65);
  const Rgb brick{214 - 30 * h, 186 - 18 * h, 142 + 10 * h};
  return tone(brick, 0.78 + 0.34 * b + 0.05 * grain(x, y, 0.015, 67));
}

Rgb ground(double x, double z) {
  const double s = hash01(cell(x, 0.3), cell(z, 0.3), 71);
  if (std::fmod(x + 30, 0.3) < 0.012 || std::fmod(z + 30, 0.3) < 0.012) return {88, 88, 86};
  return tone({150, 148, 142}, 0.75 + 0.4 * s + 0.08 * grain(x, z, 0.02, 73));
}

Rgb hedge(double x, double y) {
  const double big = grain(x, y, 0.09, 81), mid = grain(x + 0.013, y, 0.035, 83),
               fine = grain(x, y, 0.012, 85);
  return tone({62, 112, 48}, 0.75 + 0.22 * big + 0.2 * mid + 0.1 * fine);
}

Rgb slat(double x, double y) {
  const double s = hash01(cell(x - 0.95, 0.11), 3, 91);
  return tone({176, 118, 70}, 0.75 + 0.35 * s + 0.12 * grain(x, y, 0.06, 93) + 0.05 * grain(x, y, 0.015, 95));
}

Rgb concrete(double s, double t, double shade) {
  return tone({168, 166, 160},
              shade * (0.85 + 0.15 * grain(s, t, 0.05, 101) + 0.06 * grain(s, t, 0.012, 103)));
}

Rgb post(double x, double y) {
  // Anthracite post with a steel panel and four bell buttons.
  if (inside(x, y, 1.07, 1.18, 0.35, 0.75)) {
    for (int k = 0; k < 4; ++k)
      if (inside(x, y, 1.1, 1.15, 0.4 + 0.08 * k, 0.44 + 0.08 * k)) return {40, 40, 40};
    return tone({190, 192, 196}, 1 + 0.04 * grain(x, y, 0.01, 111));
  }
  return tone({58, 60, 64}, 1 + 0.08 * grain(x, y, 0.03, 113));
}

// One axis-aligned rectangle: its plane `axis` = `at`, the bounds of the other two axes in order (x, y, z
// without the plane's axis), and whether a ray may pass between its bars.
struct Rect {
  int axis;
  double at;
  std::array<double, 2> lo, hi;
  int kind;
};

enum Kind {
  kFacade,
  kGround,
  kHedge,
  kHedgeTop,
  kSlats,
  kCanopy,
  kCanopyEdge,
  kPost,
  kPostSide,
  kRailing,
  kBalcony
};

constexpr std::array<Rect, 13> scene{{
    {2, 6.0, {-7, -4}, {7, 1.5}, kFacade},
    {1, 1.5, {-8, 0}, {8, 6}, kGround},
    {2, 3.0, {-4.2, 0.45}, {-1.5, 1.5}, kHedge},
    {1, 0.45, {-4.2, 3.0}, {-1.5, 3.7}, kHedgeTop},
    {2, 2.6, {0.95, -0.5}, {3.4, 1.5}, kSlats},
    {1, -0.75, {-1.1, 5.0}, {1.1, 6.0}, kCanopy},
    {2, 5.0, {-1.1, -0.87}, {1.1, -0.75}, kCanopyEdge},
    {2, 4.6, {1.05, 0.1}, {1.2, 1.5}, kPost},
    {0, 1.05, {0.1, 4.6}, {1.5, 4.75}, kPostSide},
    {2, 5.5, {-3.3, -2.35}, {-1.7, -1.62}, kRailing},
    {2, 5.5, {1.7, -2.35}, {3.3, -1.62}, kRailing},
    {1, -1.62, {-3.3, 5.5}, {-1.7, 6.0}, kBalcony},
    {1, -1.62, {1.7, 5.5}, {3.3, 6.0}, kBalcony},
}};

// The colour of the surface at p, or none where the ray passes (between slats and railing bars).
std::optional<Rgb> surface(const Rect& r, const std::array<double, 3>& p) {
  const double x = p[0], y = p[1], z = p[2];
  switch (r.kind) {
    case kFacade:
      return facade(x, y);
    case kGround:
      return ground(x, z);
    case kHedge:
      return hedge(x, y);
    case kHedgeTop:
      return tone(hedge(x, z), 1.1);
    case kSlats:
      if (std::fmod(x - 0.95, 0.11) >= 0.07) return std::nullopt;
      return slat(x, y);
    case kCanopy:
      return concrete(x, z, 0.62);
    case kCanopyEdge:
      return concrete(x, y, 0.95);
    case kPost:
      return post(x, y);
    case kPostSide:
      return tone(post(1.12, y), 0.7);
    case kRailing: {
      const bool rail = y < -2.29 || (y > -1.9 && y < -1.87);
      if (!rail && std::fmod(x + 10, 0.1) >= 0.022) return std::nullopt;
      return tone({44, 46, 50}, 1 + 0.1 * grain(x, y, 0.02, 121));
    }
    case kBalcony:
      return concrete(x, z, 0.6);
  }
  return std::nullopt;
}

Rgb radiance(const std::array<double, 3>& o, const std::array<double, 3>& d) {
  double best = 1e30;
  Rgb colour{40, 40, 40};
  for (const Rect& r : scene) {
    if (std::abs(d[r.axis]) < 1e-12) continue;
    const double t = (r.at - o[r.axis]) / d[r.axis];
    if (!(t > 1e-6 && t < best)) continue;
    const std::array<double, 3> p{o[0] + t * d[0], o[1] + t * d[1], o[2] + t * d[2]};
    const int a = r.axis == 0 ? 1 : 0, b = r.axis == 2 ? 1 : 2;
    if (p[a] < r.lo[0] || p[a] > r.hi[0] || p[b] < r.lo[1] || p[b] > r.hi[1]) continue;
    if (auto c = surface(r, p)) best = t, colour = *c;
  }
  return colour;
}

// One view from (cx, 0, 0), each pixel the mean of 3 × 3 rays through its area.
std::vector<std::uint8_t> render_view(double cx) {
  const std::uint32_t W = kExampleWidth, H = kExampleHeight;
  std::vector<std::uint8_t> rgb(std::size_t{W} * H * 3);
  const std::array<double, 3> origin{cx, 0, 0};
  for (std::uint32_t v = 0; v < H; ++v)
    for (std::uint32_t u = 0; u < W; ++u) {
      Rgb sum{};
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          const std::array<double, 3> d{(u + (i + 0.5) / 3 - 400) / 700, (v + (j + 0.5) / 3 - 270) / 700, 1};
          const Rgb c = radiance(origin, d);
          for (int k = 0; k < 3; ++k) sum[k] += c[k];
        }
      for (int k = 0; k < 3; ++k)
        rgb[(std::size_t{v} * W + u) * 3 + static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(std::clamp(std::lround(sum[k] / 9), 0l, 255l));
    }
  return rgb;
}

// Three box passes of radius r along rows and columns: close to a Gaussian of about 0.8·r.
std::vector<std::uint8_t> blur(std::vector<std::uint8_t> rgb, int r) {
  const int W = static_cast<int>(kExampleWidth), H = static_cast<int>(kExampleHeight);
  std::vector<std::uint8_t> tmp(rgb.size());
  for (int pass = 0; pass < 3; ++pass)
    for (int horizontal = 1; horizontal >= 0; --horizontal) {
      const int n = horizontal ? W : H, lines = horizontal ? H : W;
      for (int line = 0; line < lines; ++line)
        for (int k = 0; k < 3; ++k)
          for (int i = 0; i < n; ++i) {
            int sum = 0;
            for (int s = i - r; s <= i + r; ++s) {
              const int c = std::clamp(s, 0, n - 1);
              const std::size_t at = horizontal ? std::size_t(line) * W + c : std::size_t(c) * W + line;
              sum += rgb[at * 3 + k];
            }
            const std::size_t to = horizontal ? std::size_t(line) * W + i : std::size_t(i) * W + line;
            tmp[to * 3 + k] = static_cast<std::uint8_t>((sum + r) / (2 * r + 1));
          }
      rgb.swap(tmp);
    }
  return rgb;
}

std::shared_ptr<const std::vector<std::uint8_t>> as_png(const std::vector<std::uint8_t>& rgb) {
  plattform::bild::Image image{static_cast<int>(kExampleWidth), static_cast<int>(kExampleHeight), {}};
  image.rgba.reserve(rgb.size() / 3 * 4);
  for (std::size_t i = 0; i < rgb.size(); i += 3)
    image.rgba.insert(image.rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  auto png = plattform::bild::encode_rgb_png(image);
  return std::make_shared<const std::vector<std::uint8_t>>(png ? std::move(*png)
                                                               : std::vector<std::uint8_t>{});
}

}  // namespace

const std::vector<ExamplePicture>& example_pictures() {
  static const std::vector<ExamplePicture> pictures = [] {
    // One thread per view; each view is drawn alone, so the pictures do not depend on the threads.
    std::vector<ExamplePicture> out(7);
    {
      std::vector<std::jthread> views;
      for (int k = 0; k < 7; ++k)
        views.emplace_back([&out, k] {
          out[k] = k < 6 ? ExamplePicture{"Fassade-" + std::to_string(k + 1) + ".png",
                                          as_png(render_view(-0.6 + 0.24 * k))}
                         : ExamplePicture{"Unscharf.png", as_png(blur(render_view(-0.24), 6))};
        });
    }
    return out;
  }();
  return pictures;
}

std::array<std::shared_ptr<const std::vector<std::uint8_t>>, 7> example_images(
    const std::array<std::uint32_t, 7>& numbers) {
  const auto& p = example_pictures();
  std::array<std::shared_ptr<const std::vector<std::uint8_t>>, 7> out;
  for (std::size_t i = 0; i < 7; ++i) out[i] = p[numbers[i] >= 1 && numbers[i] <= 6 ? numbers[i] - 1 : 6].png;
  return out;
}

std::vector<video::MediaSource> example_sources() {
  const auto& p = example_pictures();
  std::vector<video::MediaSource> out;
  for (std::size_t i : {0, 0, 1, 6, 2, 3, 3, 4, 5})
    out.push_back({video::InMemory{p[i].png}, p[i].name, "png"});
  return out;
}

}  // namespace ortval::bildserie
