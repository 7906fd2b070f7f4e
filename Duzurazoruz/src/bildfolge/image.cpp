/*
 * Builds grey images within fixed size limits, smooths them, aligns a small window of one image to
 * another, and maps 3D points through a similarity and back. Smoothing writes to a new buffer, so
 * holders of the shared input samples see no change. The alignment repeats a weighted
 * least-squares step, reading both images through the bilinear sampler, until the shift settles or
 * a check gives up.
 */
#include "Duzurazoruz/src/bildfolge/image.hpp"

#include <cmath>

namespace duzurazoruz::bildfolge {

grundlage::Result<GrayImage> make_grey_image(std::uint64_t width, std::uint64_t height,
                                             std::vector<std::uint8_t> samples) {
  // The side limits come first, so the product cannot wrap when it is evaluated: 4096 × 1024 just
  // passes, 4096 × 1025 fails.
  if (width < 72 || width > 4096 || height < 72 || height > 4096 || width * height > 4'194'304 ||
      samples.size() != width * height)
    return grundlage::fail("Ungültige Bildgröße für den lokalen Abgleich.");
  return GrayImage{std::make_shared<const std::vector<std::uint8_t>>(std::move(samples)), width, height};
}

GrayImage smooth_grey_image(const GrayImage& g) {
  const std::vector<std::uint8_t>& in = *g.samples;
  const std::size_t n = in.size(), w = g.width;
  std::vector<std::uint16_t> h(n, 0);
  // Sums stay unscaled, at most 4 · 255 = 1020, so rounding happens only once, in the second pass.
  for (std::size_t i = 1; i + 1 < n; ++i)
    h[i] = static_cast<std::uint16_t>(in[i - 1] + 2 * in[i] + in[i + 1]);
  std::vector<std::uint8_t> out(in);
  // These bounds keep i − w and i + w within 1..n − 2, the entries filled above. The largest value
  // is (4 · 1020 + 8) >> 4 = 255, which still fits a byte.
  for (std::size_t i = w + 1; i + w + 2 <= n; ++i)
    out[i] = static_cast<std::uint8_t>((h[i - w] + 2 * h[i] + h[i + w] + 8) >> 4);
  return GrayImage{std::make_shared<const std::vector<std::uint8_t>>(std::move(out)), g.width, g.height};
}

std::optional<Point2> refine_match_subpixel(const GrayImage& S, const GrayImage& T, const Point2& s,
                                            const Point2& t0) {
  double dx = 0, dy = 0, o = 0;
  for (int iter = 1; iter <= 10; ++iter) {
    double A[3][3] = {}, r[3] = {};
    for (int j = -7; j <= 7; ++j)
      for (int k = -7; k <= 7; ++k) {
        const double sx = s[0] + k, sy = s[1] + j, tx = t0[0] + dx + k, ty = t0[1] + dy + j;
        const auto s0 = sample_grey_bilinear(S, sx, sy), sl = sample_grey_bilinear(S, sx - 1, sy),
                   sr = sample_grey_bilinear(S, sx + 1, sy), su = sample_grey_bilinear(S, sx, sy - 1),
                   sd = sample_grey_bilinear(S, sx, sy + 1);
        const auto q0 = sample_grey_bilinear(T, tx, ty), ql = sample_grey_bilinear(T, tx - 1, ty),
                   qr = sample_grey_bilinear(T, tx + 1, ty), qu = sample_grey_bilinear(T, tx, ty - 1),
                   qd = sample_grey_bilinear(T, tx, ty + 1);
        // The window and its gradients reach 8 pixels out, so a source x below 8.5 already fails.
        if (!s0 || !sl || !sr || !su || !sd || !q0 || !ql || !qr || !qu || !qd) return std::nullopt;
        const double gx = ((*sr - *sl) + (*qr - *ql)) * 0.25;
        const double gy = ((*sd - *su) + (*qd - *qu)) * 0.25;
        const double e = *s0 - *q0 - o;
        // Outliers count less: a residual of 14 gets weight 0.5, one of 28 gets 0.2.
        const double w = 1.0 / (1.0 + (e / 14) * (e / 14));
        // residual e after a shift (dx, dy) and offset o: e − gx·δx − gy·δy − δo
        const double J[3] = {gx, gy, 1.0};
        for (int a = 0; a < 3; ++a) {
          for (int b = 0; b < 3; ++b) A[a][b] += w * J[a] * J[b];
          r[a] += w * J[a] * e;
        }
      }
    const double det = A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) -
                       A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
                       A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]);
    // A window without gradients gives 0 here; the negated test also rejects NaN.
    if (!(det >= 100'000)) return std::nullopt;
    // Cramer's rule on the 3 × 3 system
    double d[3];
    for (int c = 0; c < 3; ++c) {
      double M[3][3];
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) M[a][b] = b == c ? r[a] : A[a][b];
      d[c] = (M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
              M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
              M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0])) /
             det;
    }
    dx += d[0];
    dy += d[1];
    o += d[2];
    // The limit applies to the total shift from t0, not to a single step.
    if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(o) || std::hypot(dx, dy) > 3.1)
      return std::nullopt;
    // The tenth pass returns its position even if the step is still large.
    if (std::hypot(d[0], d[1]) < 0.003 || iter == 10) return Point2{t0[0] + dx, t0[1] + dy};
  }
  return std::nullopt;
}

std::array<double, 3> apply_similarity(const Similarity& T, const std::array<double, 3>& p) {
  std::array<double, 3> out{};
  for (int k = 0; k < 3; ++k)
    out[k] = T.s * (T.r[k][0] * p[0] + T.r[k][1] * p[1] + T.r[k][2] * p[2]) + T.t[k];
  return out;
}

// The transpose undoes the rotation only while r is orthonormal, and s must not be 0.
std::array<double, 3> unapply_similarity(const Similarity& T, const std::array<double, 3>& p) {
  const std::array<double, 3> d{p[0] - T.t[0], p[1] - T.t[1], p[2] - T.t[2]};
  std::array<double, 3> out{};
  for (int k = 0; k < 3; ++k) out[k] = (T.r[0][k] * d[0] + T.r[1][k] * d[1] + T.r[2][k] * d[2]) / T.s;
  return out;
}

}  // namespace duzurazoruz::bildfolge
