#include "Duzurazoruz/src/bildfolge/zuordnung/matching.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>

#include "Duzurazoruz/src/bildfolge/epipolar/geometry.hpp"

namespace duzurazoruz::bildfolge {
namespace {

struct Best {
  std::uint16_t best = 257, second = 257;
  std::int64_t partner = -1;
  void offer(std::uint16_t d, std::int64_t who) {
    if (d < best) {
      second = best;
      best = d;
      partner = who;
    } else if (d < second) {
      second = d;
    }
  }
  bool distinct() const { return best <= 77 && second < 257 && (best + 1) * 100 < second * 80; }
};

int popcount(const Descriptor& a, const Descriptor& b) {
  int n = 0;
  for (int i = 0; i < 4; ++i) n += std::popcount(a[i] ^ b[i]);
  return n;
}

double median_length(const std::vector<Point2>& v) {
  if (v.empty()) return 0;
  std::vector<double> len;
  len.reserve(v.size());
  for (const Point2& p : v) len.push_back(std::hypot(p[0], p[1]));
  std::sort(len.begin(), len.end());
  return len[len.size() / 2];
}

double cell_coverage(const std::vector<Match>& m, bool second, const std::array<std::uint32_t, 2>& size) {
  std::set<int> cells;
  for (const Match& x : m) {
    const auto& p = second ? x.b : x.a;
    const int c = std::min(static_cast<int>(std::floor(8 * p[0] / size[0])), 7);
    const int r = std::min(static_cast<int>(std::floor(6 * p[1] / size[1])), 5);
    cells.insert(r * 8 + c);
  }
  return static_cast<double>(cells.size());
}

}  // namespace

std::optional<Point2> refine_patch_position(const GrayImage& S, const GrayImage& T, const Point2& s,
                                            const Point2& t0, double angle) {
  const double c = std::cos(angle), si = std::sin(angle);
  Point2 t = t0;
  for (int pass = 1; pass <= 7; ++pass) {
    double sgx = 0, sgy = 0, sr = 0, sxx = 0, syy = 0, sxy = 0, srx = 0, sry = 0;
    for (int j = -4; j <= 4; ++j)
      for (int k = -4; k <= 4; ++k) {
        const auto sv = sample_bilinear(S, s[0] + k, s[1] + j);
        const double u = t[0] + c * k - si * j, w = t[1] + si * k + c * j;
        const auto t00 = sample_bilinear(T, u, w), tl = sample_bilinear(T, u - 1, w),
                   tr = sample_bilinear(T, u + 1, w), tu = sample_bilinear(T, u, w - 1),
                   td = sample_bilinear(T, u, w + 1);
        if (!sv || !t00 || !tl || !tr || !tu || !td) return std::nullopt;
        const double gx = (*tr - *tl) / 2, gy = (*td - *tu) / 2, r = *sv - *t00;
        sgx += gx;
        sgy += gy;
        sr += r;
        sxx += gx * gx;
        syy += gy * gy;
        sxy += gx * gy;
        srx += r * gx;
        sry += r * gy;
      }
    const double Gxx = sxx - sgx * sgx / 81, Gyy = syy - sgy * sgy / 81, Gxy = sxy - sgx * sgy / 81;
    const double bx = srx - sgx * sr / 81, by = sry - sgy * sr / 81;
    const double det = Gxx * Gyy - Gxy * Gxy;
    if (!(det >= 1000)) return std::nullopt;
    const double dx = (Gyy * bx - Gxy * by) / det, dy = (Gxx * by - Gxy * bx) / det;
    t = {t[0] + dx, t[1] + dy};
    if (!(std::hypot(t[0] - t0[0], t[1] - t0[1]) <= 3.1)) return std::nullopt;
    if (std::hypot(dx, dy) < 0.015 || pass == 7) return t;
  }
  return std::nullopt;
}

std::optional<double> patch_correlation(const GrayImage& S, const GrayImage& T, const Point2& s,
                                        const Point2& t, double angle) {
  const double c = std::cos(angle), si = std::sin(angle);
  double ss = 0, st = 0, sss = 0, stt = 0, sst = 0;
  for (int j = -5; j <= 5; ++j)
    for (int k = -5; k <= 5; ++k) {
      const auto a = sample_bilinear(S, s[0] + k, s[1] + j);
      const auto b = sample_bilinear(T, t[0] + c * k - si * j, t[1] + si * k + c * j);
      if (!a || !b) return std::nullopt;
      ss += *a;
      st += *b;
      sss += *a * *a;
      stt += *b * *b;
      sst += *a * *b;
    }
  const double n = 121;
  const double vs = sss - ss * ss / n, vt = stt - st * st / n;
  if (!(vs >= 1000) || !(vt >= 1000)) return std::nullopt;
  return (sst - ss * st / n) / std::sqrt(vs * vt);
}

std::vector<Point2> motion_vectors(const std::vector<Match>& matches, const std::array<std::uint32_t, 2>& sa,
                                   const std::array<std::uint32_t, 2>& sb) {
  std::vector<Point2> v;
  v.reserve(matches.size());
  const double fx = static_cast<double>(sa[0]) / sb[0], fy = static_cast<double>(sa[1]) / sb[1];
  for (const Match& m : matches) v.push_back({m.b[0] * fx - m.a[0], m.b[1] * fy - m.a[1]});
  return v;
}

grundlage::Result<Pair> match_features(const CornerSet& A, const CornerSet& B,
                                       const grundlage::CancelFlag& cancel) {
  const std::size_t na = A.corners.size(), nb = B.corners.size();
  std::vector<Best> ta(na), tb(nb);
  for (std::size_t i = 0; i < na; ++i) {
    if (i % 64 == 0)
      if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
    const Corner& a = A.corners[i];
    for (std::size_t j = 0; j < nb; ++j) {
      const Corner& b = B.corners[j];
      if (!(b.score <= 20 * a.score && a.score <= 20 * b.score)) continue;
      const int d = std::min(popcount(a.upright, b.upright), popcount(a.steered, b.steered) + 4);
      ta[i].offer(static_cast<std::uint16_t>(d), static_cast<std::int64_t>(j));
      tb[j].offer(static_cast<std::uint16_t>(d), static_cast<std::int64_t>(i));
    }
  }
  std::vector<Match> matches;
  for (std::size_t i = 0; i < na; ++i) {
    if (!ta[i].distinct()) continue;
    const auto j = static_cast<std::size_t>(ta[i].partner);
    if (!tb[j].distinct() || tb[j].partner != static_cast<std::int64_t>(i)) continue;
    if (i % 16 == 0)
      if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
    const Corner& a = A.corners[i];
    const Corner& b = B.corners[j];
    const double theta =
        popcount(a.steered, b.steered) + 4 < popcount(a.upright, b.upright) ? b.angle - a.angle : 0.0;
    const Point2 pa{a.x, a.y};
    const auto p = refine_patch_position(A.image, B.image, pa, {b.x, b.y}, theta);
    if (!p) continue;
    const auto corr = patch_correlation(A.image, B.image, pa, *p, theta);
    if (!corr || !(*corr > 0.83)) continue;
    const auto q = refine_patch_position(B.image, A.image, *p, pa, -theta);
    if (!q || !(std::hypot((*q)[0] - pa[0], (*q)[1] - pa[1]) <= 0.65)) continue;
    matches.push_back(
        Match{pa, *p, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), ta[i].best, 0.0});
  }
  Pair out;
  out.candidates = static_cast<std::uint32_t>(matches.size());
  if (matches.size() > 14) {
    const std::vector<Point2> v = motion_vectors(matches, A.size, B.size);
    const double m = median_length(v);
    const double D = std::hypot(static_cast<double>(A.size[0]), static_cast<double>(A.size[1]));
    std::vector<Match> kept;
    std::vector<std::pair<double, double>> nb_de;
    for (std::size_t l = 0; l < matches.size(); ++l) {
      if (l % 64 == 0)
        if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
      if (std::hypot(v[l][0], v[l][1]) > 3 * m + 0.025 * D) continue;
      nb_de.clear();
      for (std::size_t i = 0; i < matches.size(); ++i) {
        if (i == l) continue;
        const double d = std::hypot(matches[l].a[0] - matches[i].a[0], matches[l].a[1] - matches[i].a[1]);
        if (d > 4 && d < 0.185 * D) nb_de.push_back({d, std::hypot(v[l][0] - v[i][0], v[l][1] - v[i][1])});
      }
      if (nb_de.size() < 2) continue;
      if (nb_de.size() > 18) {
        std::stable_sort(
            nb_de.begin(), nb_de.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        nb_de.resize(18);
      }
      const std::size_t k = nb_de.size();
      std::size_t agree = 0;
      for (const auto& [d, e] : nb_de)
        if (e < 0.044 * d + 1.7 + 0.015 * m) ++agree;
      if (agree >= std::max<std::size_t>(2, (k + 3) / 4)) kept.push_back(matches[l]);
    }
    matches = std::move(kept);
  }
  auto choice = select_two_view_model(matches, cancel);
  if (!choice) return std::unexpected(choice.error());
  out.inliers = std::move(choice->inliers);
  out.planar = choice->planar;
  out.fundamental = choice->fundamental;
  if (!out.inliers.empty()) {
    out.coverage =
        std::min(cell_coverage(out.inliers, false, A.size), cell_coverage(out.inliers, true, B.size)) / 48;
    out.motion = median_length(motion_vectors(out.inliers, A.size, B.size));
  }
  return out;
}

}  // namespace duzurazoruz::bildfolge
