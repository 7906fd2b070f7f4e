/*
 * Finds corners in a smoothed grey image and describes each by 256 brightness comparisons, once
 * upright and once turned to the corner's own direction. One pass yields the focus and contrast
 * figures, the next a corner strength for each pixel that has a full window. Local maxima then go
 * through a heap, strongest first, and are thinned by spacing and by a quota per image cell. All
 * steps are deterministic, and the comparison pattern is shared by all corners, so that equal bit
 * positions can be compared.
 */
#include "Duzurazoruz/src/bildfolge/ecken/corners.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>

namespace duzurazoruz::bildfolge {
namespace {

const std::array<PatternPair, 256>& pattern() {
  static const std::array<PatternPair, 256> p = build_descriptor_pattern();  // thread-safe once-only
  return p;
}

// Nearest integer, halves away from zero.
int round_half_away(double v) {
  return static_cast<int>(std::round(v));
}

bool range(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}

struct Candidate {
  float r;
  std::uint32_t x, y;
};

}  // namespace

// A 32-bit xorshift generator with a fixed start value draws the pairs, so every run builds the
// same table. Changing the start value, the order of the draws or the limits changes the meaning
// of every bit, and descriptors from the two tables no longer match.
std::array<PatternPair, 256> build_descriptor_pattern() {
  std::array<PatternPair, 256> out{};
  std::uint32_t s = 1554099155u;
  const auto draw = [&s] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The remainder is taken unsigned, giving 0 … 18, and only then shifted to −9 … 9.
    return static_cast<std::int32_t>(s % 19) - 9;
  };
  for (auto& pp : out) {
    for (;;) {
      const std::int32_t x1 = draw(), y1 = draw(), x2 = draw(), y2 = draw();
      // Both ends lie within √90 ≈ 9.49 of the centre, so after any rotation they still round to
      // at most 9 pixels per axis. The two ends are at least 3 pixels apart.
      if (x1 * x1 + y1 * y1 <= 90 && x2 * x2 + y2 * y2 <= 90 &&
          (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) >= 9) {
        pp = {x1, y1, x2, y2};
        break;
      }
    }
  }
  return out;
}

// The direction runs from the pixel to the brightness centroid of a disc of radius 8. On a flat
// patch both moments are 0, the angle is 0 and the two descriptors agree.
Corner describe_corner(const GrayImage& B, std::uint64_t x, std::uint64_t y, double response) {
  const auto at = [&](std::int64_t dx, std::int64_t dy) {
    return static_cast<std::int32_t>(B.at(static_cast<std::uint64_t>(static_cast<std::int64_t>(x) + dx),
                                          static_cast<std::uint64_t>(static_cast<std::int64_t>(y) + dy)));
  };
  std::int32_t m10 = 0, m01 = 0;
  for (int dy = -8; dy <= 8; ++dy)
    for (int dx = -8; dx <= 8; ++dx)
      if (dx * dx + dy * dy <= 64) {
        const std::int32_t v = at(dx, dy);
        m10 += dx * v;
        m01 += dy * v;
      }
  Corner c;
  c.angle = std::atan2(static_cast<double>(m01), static_cast<double>(m10));
  const double co = std::cos(c.angle), si = std::sin(c.angle);
  const auto& pat = pattern();
  for (int i = 0; i < 256; ++i) {
    const auto [x1, y1, x2, y2] = pat[i];
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    // The bit is set only when the first sample is strictly darker; equal samples leave it 0.
    if (at(x1, y1) < at(x2, y2)) c.upright[i / 64] |= bit;
    const int u1 = round_half_away(co * x1 - si * y1), v1 = round_half_away(si * x1 + co * y1);
    const int u2 = round_half_away(co * x2 - si * y2), v2 = round_half_away(si * x2 + co * y2);
    if (at(u1, v1) < at(u2, v2)) c.steered[i / 64] |= bit;
  }
  c.x = static_cast<double>(x) + 0.5;
  c.y = static_cast<double>(y) + 0.5;
  c.score = response;
  return c;
}

grundlage::Result<CornerSet> detect_corners(const GrayImage& image, const grundlage::CancelFlag& cancel) {
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
  const GrayImage B = smooth_grey_image(image);
  const std::uint64_t W = B.width, H = B.height;
  const std::uint8_t* b = B.samples->data();
  CornerSet out;
  out.image = B;
  out.size = {static_cast<std::uint32_t>(W), static_cast<std::uint32_t>(H)};
  if (W >= 3 && H >= 3) {
    double sl2 = 0, sb = 0, sb2 = 0;
    for (std::uint64_t y = 1; y + 1 < H; ++y)
      for (std::uint64_t x = 1; x + 1 < W; ++x) {
        const std::uint64_t i = y * W + x;
        // Discrete Laplacian; its root mean square is the focus figure, which falls as the image
        // blurs.
        const int L = 4 * b[i] - b[i - W] - b[i + W] - b[i - 1] - b[i + 1];
        sl2 += static_cast<double>(L) * L;
        sb += b[i];
        sb2 += static_cast<double>(b[i]) * b[i];
      }
    const double N = static_cast<double>((W - 2) * (H - 2));
    out.focus = std::sqrt(sl2 / N);
    // Rounding can push the variance of an even image slightly below zero, which the square root
    // must not see.
    out.contrast = std::sqrt(std::max(0.0, sb2 / N - (sb / N) * (sb / N)));
  }
  // Pixels without a full 5 × 5 window keep strength 0.
  std::vector<float> R(W * H, 0.0f);
  if (W >= 7 && H >= 7) {
    // Ring of five gradient-product rows per column, column sums, then a running sum along the row.
    std::vector<std::int32_t> ring(5 * 3 * W, 0), col(3 * W, 0);
    for (std::uint64_t gy = 1; gy + 1 < H; ++gy) {
      if (gy % 64 == 0)
        if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
      // This slot still holds row gy − 5, which is leaving the window; below, its values are
      // subtracted from the column sums before being overwritten.
      std::int32_t* slot = &ring[(gy % 5) * 3 * W];
      for (std::uint64_t x = 1; x + 1 < W; ++x) {
        const std::uint64_t i = gy * W + x;
        const std::int32_t ix = b[i + 1] - b[i - 1], iy = b[i + W] - b[i - W];
        const std::int32_t p[3] = {ix * ix, ix * iy, iy * iy};
        for (int k = 0; k < 3; ++k) {
          col[3 * x + k] += p[k] - slot[3 * x + k];
          slot[3 * x + k] = p[k];
        }
      }
      if (gy < 5) continue;  // rows 1..5 make the first full window, centred on row 3
      const std::uint64_t cy = gy - 2;
      std::int32_t sxx = 0, sxy = 0, syy = 0;
      for (std::uint64_t x = 1; x + 1 < W; ++x) {
        sxx += col[3 * x];
        sxy += col[3 * x + 1];
        syy += col[3 * x + 2];
        // The sum covers columns x − 4 … x. At x = 6 column 1 drops out for the first time.
        if (x >= 6) {
          sxx -= col[3 * (x - 5)];
          sxy -= col[3 * (x - 5) + 1];
          syy -= col[3 * (x - 5) + 2];
        }
        if (x < 5) continue;
        const std::uint64_t cx = x - 2;
        const float fxx = static_cast<float>(sxx), fxy = static_cast<float>(sxy),
                    fyy = static_cast<float>(syy);
        const float d = fxx - fyy;
        // The smaller eigenvalue of the gradient matrix, large only if brightness changes in two
        // directions. A straight edge with sums 900, 300 and 100 gives 0.5 · (1000 − √(800² + 4 ·
        // 300²)) = 0.
        R[cy * W + cx] = 0.5f * (fxx + fyy - std::sqrt(d * d + 4.0f * fxy * fxy));
      }
    }
  }
  float M = 0;
  for (float r : R)
    if (r > M) M = r;
  // The threshold follows the strongest corner but never falls below 520: a maximum of 1,000,000
  // gives 1500, one of 200,000 gives 520.
  const float T = std::max(0.0015f * M, 520.0f);
  std::vector<Candidate> cand;
  // The size check also keeps the unsigned H − 14 and W − 14 from wrapping in the loop limits.
  if (W >= 27 && H >= 27)
    for (std::uint64_t y = 13; y <= H - 14; ++y) {
      for (std::uint64_t x = 13; x <= W - 14; ++x) {
        const std::uint64_t i = y * W + x;
        const float r = R[i];
        if (!(r >= T)) continue;
        // Strictly greater than the neighbours already scanned, but only at least equal to the
        // later ones: of two equal neighbours just the earlier can pass.
        if (!(r > R[i - W - 1] && r > R[i - W] && r > R[i - W + 1] && r > R[i - 1])) continue;
        if (!(r >= R[i + 1] && r >= R[i + W - 1] && r >= R[i + W] && r >= R[i + W + 1])) continue;
        cand.push_back({r, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)});
      }
    }
  // Strongest first, then by row and column: a total order, so taking candidates off a heap gives the
  // sorted walk without sorting the many that are never reached.
  const auto after = [](const Candidate& a, const Candidate& b) {
    if (a.r != b.r) return a.r < b.r;
    if (a.y != b.y) return a.y > b.y;
    return a.x > b.x;
  };
  std::make_heap(cand.begin(), cand.end(), after);
  std::vector<std::uint8_t> mask(W * H, 0);
  std::array<int, 16 * 12> cells{};
  for (auto end = cand.end(); end != cand.begin();) {
    std::pop_heap(cand.begin(), end, after);
    --end;
    const Candidate& c = *end;
    if (mask[c.y * W + c.x]) continue;
    // A 16 × 12 grid: in a 640 × 480 image the point (320, 100) falls in row 2, column 8, which is
    // cell 40. At most 13 corners per cell keep one busy area from using up the 1200.
    int& cell = cells[(12 * c.y / H) * 16 + 16 * c.x / W];
    if (cell >= 13) continue;
    ++cell;
    if (out.corners.size() % 64 == 0)
      if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
    out.corners.push_back(describe_corner(B, c.x, c.y, static_cast<double>(c.r)));
    if (out.corners.size() == 1200) break;
    // Blocks an 11 × 11 square around the accepted corner. The border of 13 pixels keeps the
    // unsigned c.y − 5 and c.x − 5 from wrapping.
    for (std::uint64_t y = c.y - 5; y <= c.y + 5; ++y)
      for (std::uint64_t x = c.x - 5; x <= c.x + 5; ++x) mask[y * W + x] = 1;
  }
  std::set<int> hit;
  for (const Corner& c : out.corners) {
    const int col = std::min(static_cast<int>(std::floor(8 * c.x / static_cast<double>(W))), 7);
    const int row = std::min(static_cast<int>(std::floor(6 * c.y / static_cast<double>(H))), 5);
    hit.insert(row * 8 + col);
  }
  // Share of the 8 × 6 fields that hold a corner: 12 fields give 0.25.
  out.coverage = out.corners.empty() ? 0.0 : static_cast<double>(hit.size()) / 48.0;
  out.count = out.corners.size();
  return out;
}

// NaN fails the range checks. The focus limit leaves room above the largest possible Laplacian, 4
// · 255 = 1020.
bool quality_is_plausible(const Quality& q) {
  return q.size[0] >= 72 && q.size[0] <= 4096 && q.size[1] >= 72 && q.size[1] <= 4096 &&
         range(q.focus, 0, 1200) && range(q.contrast, 0, 255) && q.features <= 1200 &&
         range(q.coverage, 0, 1);
}

}  // namespace duzurazoruz::bildfolge
