#include "Duzurazoruz/src/bildfolge/zuordnung/matching.hpp"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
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

// Never offered: above every distance, so Best::offer passes over it.
constexpr std::uint16_t kNoPartner = 0xFFFF;

// The distance of a corner to every corner of `to`, or kNoPartner where their scores lie too far apart;
// once with the population-count instruction where the processor has it. Both give the same row.
template <bool kFast>
void partner_distances(const Corner& a, const CornerSet& to, std::uint16_t* row) {
  for (std::size_t j = 0; j < to.corners.size(); ++j) {
    const Corner& b = to.corners[j];
    if (!(b.score <= 20 * a.score && a.score <= 20 * b.score)) {
      row[j] = kNoPartner;
      continue;
    }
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
    row[j] = static_cast<std::uint16_t>(std::min(du, ds + 4));
  }
}
[[gnu::target("popcnt")]] void partner_distances_popcnt(const Corner& a, const CornerSet& to,
                                                        std::uint16_t* row) {
  partner_distances<true>(a, to, row);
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

// Best and second-best partner of every corner of A among B (ta) and of B among A (tb), partners visited in
// order. The distance and the score test are the same both ways, so each pair is measured once: a row of
// distances per corner of A, then the columns read back for B.
bool best_partners(const CornerSet& A, const CornerSet& B, std::vector<Best>& ta, std::vector<Best>& tb,
                   const grundlage::CancelFlag& cancel) {
  static const bool fast = __builtin_cpu_supports("popcnt");
  const std::size_t na = A.corners.size(), nb = B.corners.size();
  ta.assign(na, Best{});
  tb.assign(nb, Best{});
  std::vector<std::uint16_t> dist(na * nb);
  if (!parallel_blocks(na, 64, cancel, [&](std::size_t i) {
        std::uint16_t* row = dist.data() + i * nb;
        if (fast)
          partner_distances_popcnt(A.corners[i], B, row);
        else
          partner_distances<false>(A.corners[i], B, row);
        for (std::size_t j = 0; j < nb; ++j) ta[i].offer(row[j], static_cast<std::int64_t>(j));
      }))
    return false;
  constexpr std::size_t columns = 64;
  return parallel_blocks((nb + columns - 1) / columns, 1, cancel, [&](std::size_t blk) {
    const std::size_t j0 = blk * columns, j1 = std::min(nb, j0 + columns);
    for (std::size_t i = 0; i < na; ++i) {
      const std::uint16_t* row = dist.data() + i * nb;
      for (std::size_t j = j0; j < j1; ++j) tb[j].offer(row[j], static_cast<std::int64_t>(i));
    }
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

// The matches' first points on a grid of square cells, each cell's matches in match order; a query visits
// the cells a square around a point touches. Points that are not finite put every match in one cell.
class MatchGrid {
 public:
  MatchGrid(const std::vector<Match>& m, double cell) {
    bool finite = std::isfinite(cell) && cell > 0;
    for (const Match& x : m) finite = finite && std::isfinite(x.a[0]) && std::isfinite(x.a[1]);
    if (finite && !m.empty()) {
      x0_ = y0_ = std::numeric_limits<double>::infinity();
      double x1 = -x0_, y1 = -y0_;
      for (const Match& x : m) {
        x0_ = std::min(x0_, x.a[0]);
        y0_ = std::min(y0_, x.a[1]);
        x1 = std::max(x1, x.a[0]);
        y1 = std::max(y1, x.a[1]);
      }
      cell_ = cell;
      nx_ = std::clamp<long>(static_cast<long>(std::min((x1 - x0_) / cell, 255.0)) + 1, 1, 256);
      ny_ = std::clamp<long>(static_cast<long>(std::min((y1 - y0_) / cell, 255.0)) + 1, 1, 256);
    }
    start_.assign(static_cast<std::size_t>(nx_ * ny_) + 1, 0);
    std::vector<std::size_t> at(m.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
      at[i] = cell_of(m[i].a[0], m[i].a[1]);
      ++start_[at[i] + 1];
    }
    for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    index_.resize(m.size());
    std::vector<std::size_t> fill(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < m.size(); ++i) index_[fill[at[i]]++] = i;
  }

  // Calls f(i) for every match whose cell the square of half side r around (x, y) touches.
  template <class F>
  void near(double x, double y, double r, F f) const {
    const long cx0 = column(x - r), cx1 = column(x + r), cy0 = row(y - r), cy1 = row(y + r);
    for (long cx = cx0; cx <= cx1; ++cx)
      for (long cy = cy0; cy <= cy1; ++cy) {
        const std::size_t c = static_cast<std::size_t>(cx * ny_ + cy);
        for (std::size_t k = start_[c]; k < start_[c + 1]; ++k) f(index_[k]);
      }
  }

 private:
  long clamp_cell(double v, long n) const {
    if (!(v > 0)) return 0;
    return v >= static_cast<double>(n - 1) ? n - 1 : static_cast<long>(v);
  }
  long column(double x) const { return nx_ == 1 ? 0 : clamp_cell(std::floor((x - x0_) / cell_), nx_); }
  long row(double y) const { return ny_ == 1 ? 0 : clamp_cell(std::floor((y - y0_) / cell_), ny_); }
  std::size_t cell_of(double x, double y) const { return static_cast<std::size_t>(column(x) * ny_ + row(y)); }

  double x0_{}, y0_{}, cell_{1};
  long nx_{1}, ny_{1};
  std::vector<std::size_t> start_, index_;
};

double cell_coverage(const std::vector<Match>& m, bool second, const std::array<std::uint32_t, 2>& size) {
  std::set<int> cells;
  for (const Match& x : m) {
    const auto& p = second ? x.b : x.a;
    // Refined positions may lie a little before the first pixel: they count in the first column or row.
    const int c = std::clamp(static_cast<int>(std::floor(8 * p[0] / size[0])), 0, 7);
    const int r = std::clamp(static_cast<int>(std::floor(6 * p[1] / size[1])), 0, 5);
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
        const auto sv = sample_grey_bilinear(S, s[0] + k, s[1] + j);
        const double u = t[0] + c * k - si * j, w = t[1] + si * k + c * j;
        const auto t00 = sample_grey_bilinear(T, u, w), tl = sample_grey_bilinear(T, u - 1, w),
                   tr = sample_grey_bilinear(T, u + 1, w), tu = sample_grey_bilinear(T, u, w - 1),
                   td = sample_grey_bilinear(T, u, w + 1);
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
      const auto a = sample_grey_bilinear(S, s[0] + k, s[1] + j);
      const auto b = sample_grey_bilinear(T, t[0] + c * k - si * j, t[1] + si * k + c * j);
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
  // b scaled as b·wA / wB, in that order: a factor wA / wB taken first rounds differently.
  const double wa = sa[0], ha = sa[1], wb = sb[0], hb = sb[1];
  for (const Match& m : matches) v.push_back({m.b[0] * wa / wb - m.a[0], m.b[1] * ha / hb - m.a[1]});
  return v;
}

double inlier_coverage(const std::vector<Match>& inliers, const std::array<std::uint32_t, 2>& size_a,
                       const std::array<std::uint32_t, 2>& size_b) {
  return std::min(cell_coverage(inliers, false, size_a), cell_coverage(inliers, true, size_b)) / 48;
}

grundlage::Result<Pair> match_features(const CornerSet& A, const CornerSet& B,
                                       const grundlage::CancelFlag& cancel) {
  const std::size_t na = A.corners.size();
  std::vector<Best> ta, tb;
  const auto cancelled = [] { return grundlage::fail(grundlage::kCancelledText); };
  if (!best_partners(A, B, ta, tb, cancel)) return cancelled();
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
    const double outer = 0.185 * D;
    // Only the neighbours within `outer` count, and which they are does not depend on the order they are
    // met in: the nearest are taken by (distance, index). The grid's square reaches a little beyond.
    const MatchGrid grid(matches, outer / 4);
    const double square = outer * (1 + 1e-9) + 1e-9;
    const double far2 = outer * outer * (1 + 1e-9);
    if (!parallel_blocks(matches.size(), 64, cancel, [&](std::size_t l) {
          if (std::hypot(v[l][0], v[l][1]) > 3 * m + 0.025 * D) return;
          // The 18 nearest so far by (distance, index), kept sorted; equal distances keep the match order.
          using Neighbour = std::tuple<double, std::size_t, double>;  // d, index, e
          std::array<Neighbour, 18> nb_de;
          std::size_t held = 0, total = 0;
          grid.near(matches[l].a[0], matches[l].a[1], square, [&](std::size_t i) {
            if (i == l) return;
            const double ex = matches[l].a[0] - matches[i].a[0], ey = matches[l].a[1] - matches[i].a[1];
            const double d2 = ex * ex + ey * ey;
            if (d2 > far2) return;  // the root cannot come below `outer`
            const double d = std::sqrt(d2);
            if (!(d > 4 && d < outer)) return;
            ++total;
            if (held == nb_de.size() &&
                !(std::pair{d, i} < std::pair{std::get<0>(nb_de.back()), std::get<1>(nb_de.back())}))
              return;
            const double vx = v[l][0] - v[i][0], vy = v[l][1] - v[i][1];
            std::size_t at = held < nb_de.size() ? held++ : held - 1;
            for (; at > 0 &&
                   std::pair{d, i} < std::pair{std::get<0>(nb_de[at - 1]), std::get<1>(nb_de[at - 1])};
                 --at)
              nb_de[at] = nb_de[at - 1];
            nb_de[at] = {d, i, std::sqrt(vx * vx + vy * vy)};
          });
          if (total < 2) return;
          const std::size_t k = held;
          std::size_t agree = 0;
          for (std::size_t n = 0; n < held; ++n)
            if (std::get<2>(nb_de[n]) < 0.044 * std::get<0>(nb_de[n]) + 1.7 + 0.015 * m) ++agree;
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
    out.coverage = inlier_coverage(out.inliers, A.size, B.size);
    out.motion = median_length(motion_vectors(out.inliers, A.size, B.size));
  }
  return out;
}

}  // namespace duzurazoruz::bildfolge
