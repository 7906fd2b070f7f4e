#include "Duzurazoruz/src/bildfolge/zuordnung/matching.hpp"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <set>
#include <tuple>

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

// Best and second-best partner of every corner of `from` among `to`, partners visited in order; once with
// the population-count instruction where the processor has it. Both give the same tables.
template <bool kFast>
void best_partner(const Corner& a, const CornerSet& to, Best& t) {
  for (std::size_t j = 0; j < to.corners.size(); ++j) {
    const Corner& b = to.corners[j];
    if (!(b.score <= 20 * a.score && a.score <= 20 * b.score)) continue;
    int du = 0, ds = 0;
    for (int k = 0; k < 4; ++k) {
      if constexpr (kFast) {
        du += __builtin_popcountll(a.upright[k] ^ b.upright[k]);
        ds += __builtin_popcountll(a.steered[k] ^ b.steered[k]);
      } else {
        du += std::popcount(a.upright[k] ^ b.upright[k]);
        ds += std::popcount(a.steered[k] ^ b.steered[k]);
      }
    }
    t.offer(static_cast<std::uint16_t>(std::min(du, ds + 4)), static_cast<std::int64_t>(j));
  }
}
[[gnu::target("popcnt")]] void best_partner_popcnt(const Corner& a, const CornerSet& to, Best& t) {
  best_partner<true>(a, to, t);
}

// Runs body(i) for i < n in parallel blocks of `stride`; each block first tests the cancel flag.
template <class F>
bool parallel_blocks(std::size_t n, std::size_t stride, const grundlage::CancelFlag& cancel, F body) {
  std::atomic<bool> stop{false};
  tbb::parallel_for(std::size_t{0}, (n + stride - 1) / stride, [&](std::size_t blk) {
    if (stop.load(std::memory_order_relaxed) || !grundlage::check_cancelled(cancel)) {
      stop = true;
      return;
    }
    for (std::size_t i = blk * stride; i < std::min(n, (blk + 1) * stride); ++i) body(i);
  });
  return !stop.load();
}

bool best_partners(const CornerSet& from, const CornerSet& to, std::vector<Best>& t,
                   const grundlage::CancelFlag& cancel) {
  static const bool fast = __builtin_cpu_supports("popcnt");
  t.assign(from.corners.size(), Best{});
  return parallel_blocks(from.corners.size(), 64, cancel, [&](std::size_t i) {
    if (fast)
      best_partner_popcnt(from.corners[i], to, t[i]);
    else
      best_partner<false>(from.corners[i], to, t[i]);
  });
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
  const std::size_t na = A.corners.size();
  std::vector<Best> ta, tb;
  const auto cancelled = [] { return grundlage::fail(grundlage::kCancelledText); };
  if (!best_partners(A, B, ta, cancel) || !best_partners(B, A, tb, cancel)) return cancelled();
  // Each mutual match is refined on its own; the results are collected in corner order.
  std::vector<std::optional<Match>> found(na);
  if (!parallel_blocks(na, 16, cancel, [&](std::size_t i) {
        if (!ta[i].distinct()) return;
        const auto j = static_cast<std::size_t>(ta[i].partner);
        if (!tb[j].distinct() || tb[j].partner != static_cast<std::int64_t>(i)) return;
        const Corner& a = A.corners[i];
        const Corner& b = B.corners[j];
        const double theta =
            popcount(a.steered, b.steered) + 4 < popcount(a.upright, b.upright) ? b.angle - a.angle : 0.0;
        const Point2 pa{a.x, a.y};
        const auto p = refine_patch_position(A.image, B.image, pa, {b.x, b.y}, theta);
        if (!p) return;
        const auto corr = patch_correlation(A.image, B.image, pa, *p, theta);
        if (!corr || !(*corr > 0.83)) return;
        const auto q = refine_patch_position(B.image, A.image, *p, pa, -theta);
        if (!q || !(std::hypot((*q)[0] - pa[0], (*q)[1] - pa[1]) <= 0.65)) return;
        found[i] =
            Match{pa, *p, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), ta[i].best, 0.0};
      }))
    return cancelled();
  std::vector<Match> matches;
  for (const auto& m : found)
    if (m) matches.push_back(*m);
  Pair out;
  out.candidates = static_cast<std::uint32_t>(matches.size());
  if (matches.size() > 14) {
    const std::vector<Point2> v = motion_vectors(matches, A.size, B.size);
    const double m = median_length(v);
    const double D = std::hypot(static_cast<double>(A.size[0]), static_cast<double>(A.size[1]));
    std::vector<char> keep(matches.size(), 0);
    if (!parallel_blocks(matches.size(), 64, cancel, [&](std::size_t l) {
          if (std::hypot(v[l][0], v[l][1]) > 3 * m + 0.025 * D) return;
          std::vector<std::tuple<double, std::size_t, double>> nb_de;  // d, index, e
          const double outer = 0.185 * D;
          for (std::size_t i = 0; i < matches.size(); ++i) {
            if (i == l) continue;
            const double ex = matches[l].a[0] - matches[i].a[0], ey = matches[l].a[1] - matches[i].a[1];
            const double d = std::sqrt(ex * ex + ey * ey);
            if (!(d > 4 && d < outer)) continue;
            const double vx = v[l][0] - v[i][0], vy = v[l][1] - v[i][1];
            nb_de.emplace_back(d, i, std::sqrt(vx * vx + vy * vy));
          }
          if (nb_de.size() < 2) return;
          if (nb_de.size() > 18) {
            // the 18 nearest; equal distances keep the match order
            std::partial_sort(nb_de.begin(), nb_de.begin() + 18, nb_de.end());
            nb_de.resize(18);
          }
          const std::size_t k = nb_de.size();
          std::size_t agree = 0;
          for (const auto& [d, index, e] : nb_de)
            if (e < 0.044 * d + 1.7 + 0.015 * m) ++agree;
          keep[l] = agree >= std::max<std::size_t>(2, (k + 3) / 4);
        }))
      return cancelled();
    std::vector<Match> kept;
    for (std::size_t l = 0; l < matches.size(); ++l)
      if (keep[l]) kept.push_back(matches[l]);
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
