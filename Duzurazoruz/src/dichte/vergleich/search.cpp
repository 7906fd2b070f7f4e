/*
 * Finds a cell's depth by sweeping inverse depth and correlating a reference patch with up to five
 * partner images. search_cell_depth fills a State with the patch deviations and one Slot per
 * partner, which the scoring helpers then read. A coarse sweep picks the peak,
 * combined_depth_score refines it, and each partner is finally judged alone by partner_patch_score
 * and check_partner_consistency. Step widths and parallax limits are expressed in pixels through
 * each slot's rate, so they adapt to baseline and lens.
 */
#include "Duzurazoruz/src/dichte/vergleich/search.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "Duzurazoruz/src/optik/projection.hpp"
#include "Duzurazoruz/src/raumlage/vec.hpp"

namespace duzurazoruz::dichte {
namespace {

namespace vec = raumlage::vec;

struct Slot {
  std::array<Vec3, 3> rays{};  // centre, one pixel right, one pixel down, under the partner's rotation
  Vec3 t{};
  double rate{0};  // pixels per unit of inverse depth; 0 for a skipped partner
  const DepthPartner* partner{nullptr};
};

// Lives for one cell only; s and the partner pointers in the slots refer to the caller's data.
// Slots from count onwards are unused and score -1.
struct State {
  const CellSearch& s;
  double x, y;
  std::array<double, 25> d{};  // reference deviations
  // Sum of the squared deviations in d; at least 300 once scoring starts, so correlation can
  // divide by it.
  double ssd{};
  std::array<Slot, 5> slots{};
  std::size_t count{0};
};

// Projects the point at inverse depth rho. Dividing the transformed point by its depth gives ray +
// rho * t, which has the same pixel and stays finite as rho approaches 0. Points behind or almost
// level with the partner's camera give none.
std::optional<Vec2> project(const Lens& lens, const Vec3& ray, const Vec3& t, double rho) {
  const Vec3 g = {ray[0] + rho * t[0], ray[1] + rho * t[1], ray[2] + rho * t[2]};
  if (!(g[2] > 1e-8) || !std::isfinite(g[0]) || !std::isfinite(g[1]) || !std::isfinite(g[2]))
    return std::nullopt;
  const Vec2 p = optik::normalized_to_pixel(lens, {g[0] / g[2], g[1] / g[2]});
  if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return std::nullopt;
  return p;
}

// Normalized correlation in -1 to 1, unaffected by brightness offset and gain. The deviations in d
// sum to zero, so the mean of q need not be subtracted in dq. A partner patch whose squared
// deviations total less than 100, a spread of about 2 grey levels over 25 samples, counts as no
// match.
double correlation(const State& st, const std::array<double, 25>& q) {
  double sum = 0, sq = 0, dq = 0;
  for (int k = 0; k < 25; ++k) sum += q[k], sq += q[k] * q[k], dq += st.d[k] * q[k];
  const double var = sq - sum * sum / 25;
  if (var < 100) return -1;
  return std::clamp(dq / std::sqrt(var * st.ssd), -1.0, 1.0);
}

// Scores one partner with the patch warped to its view: the projected centre, right and lower
// neighbours give the two pixel steps, and the 25 samples lie at even multiples of them. Anything
// that cannot be measured, such as a sample outside the image or rho outside the range, yields -1.
double partner_patch_score(const State& st, std::size_t k, double rho) {
  const Slot& slot = st.slots[k];
  if (slot.rate * rho < 3 || rho < st.s.rho_min || rho > st.s.rho_max) return -1;
  std::array<Vec2, 3> p;
  for (int r = 0; r < 3; ++r) {
    auto q = project(st.s.lens, slot.rays[r], slot.t, rho);
    if (!q) return -1;
    p[r] = *q;
  }
  std::array<double, 25> q{};
  for (int i = -2, n = 0; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j, ++n) {
      const double u = p[0][0] + 2 * j * (p[1][0] - p[0][0]) + 2 * i * (p[2][0] - p[0][0]);
      const double v = p[0][1] + 2 * j * (p[1][1] - p[0][1]) + 2 * i * (p[2][1] - p[0][1]);
      auto sample = bildfolge::sample_grey_bilinear(slot.partner->image, u, v);
      if (!sample) return -1;
      q[n] = *sample;
    }
  return correlation(st, q);
}

// Rests mainly on the two best partners, so one good partner cannot carry a depth: 1.0 with four
// times -1 gives only 0.024. Scores of 0.9, 0.8, 0.7, -1, -1 give 0.765 + 0.07 + 0.036 = 0.871.
// Five perfect scores reach 1.12, so the result is not bounded by 1.
float combine(const std::array<double, 5>& s) {
  std::array<float, 5> b;
  for (int k = 0; k < 5; ++k) b[k] = static_cast<float>(s[k]);
  std::array<float, 5> sorted = b;
  std::sort(sorted.begin(), sorted.end(), std::greater<float>());
  float extra = 0;
  for (float v : b) extra += std::max(v - 0.6f, 0.0f);
  return 0.45f * (sorted[0] + sorted[1]) + 0.1f * std::max(sorted[2], 0.0f) + 0.06f * extra;
}

float combined_depth_score(const State& st, double rho) {
  std::array<double, 5> s;
  s.fill(-1);
  for (std::size_t k = 0; k < st.count; ++k) s[k] = partner_patch_score(st, k, rho);
  return combine(s);
}

// A second, stricter test on neighbouring pixels instead of every second one. Besides correlation
// it demands similar absolute brightness: a partner uniformly 8 levels brighter correlates
// perfectly, yet its median absolute difference of 8 fails the limit of 5.
bool check_partner_consistency(const State& st, std::size_t k, double rho) {
  const Slot& slot = st.slots[k];
  std::array<Vec2, 3> p;
  for (int r = 0; r < 3; ++r) {
    auto q = project(st.s.lens, slot.rays[r], slot.t, rho);
    if (!q) return false;
    p[r] = *q;
  }
  std::array<double, 25> rs{}, qs{};
  for (int i = -2, n = 0; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j, ++n) {
      auto r = bildfolge::sample_grey_bilinear(st.s.reference, st.x + j, st.y + i);
      auto q = bildfolge::sample_grey_bilinear(slot.partner->image,
                                               p[0][0] + j * (p[1][0] - p[0][0]) + i * (p[2][0] - p[0][0]),
                                               p[0][1] + j * (p[1][1] - p[0][1]) + i * (p[2][1] - p[0][1]));
      if (!r || !q) return false;
      rs[n] = *r, qs[n] = *q;
    }
  double sr = 0, sq = 0, rr = 0, qq = 0, rq = 0;
  for (int n = 0; n < 25; ++n)
    sr += rs[n], sq += qs[n], rr += rs[n] * rs[n], qq += qs[n] * qs[n], rq += rs[n] * qs[n];
  const double var_r = rr - sr * sr / 25, var_q = qq - sq * sq / 25;
  if (var_r < 100 || var_q < 100) return false;
  std::array<double, 25> diff, abs_diff;
  for (int n = 0; n < 25; ++n) diff[n] = rs[n] - qs[n], abs_diff[n] = std::abs(diff[n]);
  // Index 12 is the patch centre; it must be read before nth_element reorders diff and puts the
  // median there.
  const double centre = diff[12];
  std::nth_element(diff.begin(), diff.begin() + 12, diff.end());
  std::nth_element(abs_diff.begin(), abs_diff.begin() + 12, abs_diff.end());
  return rq - sr * sq / 25 > 0.905 * std::sqrt(var_r * var_q) && std::abs(centre - diff[12]) < 5.5 &&
         abs_diff[12] < 5;
}

DepthCell failed(DepthReason reason) {
  return DepthCell{reason};
}

}  // namespace

DepthCell search_cell_depth(const CellSearch& s, double x, double y) {
  State st{s, x, y};
  const GrayImage& ref = s.reference;
  const std::uint64_t c = x < 0 ? 0 : static_cast<std::uint64_t>(x),
                      r = y < 0 ? 0 : static_cast<std::uint64_t>(y);
  // The samples reach 4 pixels from the centre, so this keeps them inside with room to spare; at a
  // width of 640, columns 6 to 632 pass. Adding on the left avoids unsigned underflow for tiny
  // images.
  if (c < 6 || c + 7 >= ref.width || r < 6 || r + 7 >= ref.height) return failed(DepthReason::border);
  double mean = 0;
  std::array<double, 25> samples{};
  for (int i = -2, n = 0; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j, ++n) mean += samples[n] = ref.at(c + 2 * j, r + 2 * i);
  mean /= 25;
  for (int n = 0; n < 25; ++n) st.d[n] = samples[n] - mean, st.ssd += st.d[n] * st.d[n];
  if (st.ssd < 300) return failed(DepthReason::contrast);
  std::array<Vec3, 3> rays;
  const Vec2 pixels[3] = {{x, y}, {x + 1, y}, {x, y + 1}};
  for (int k = 0; k < 3; ++k) {
    auto n = optik::undistort_pixel(s.lens, pixels[k]);
    if (!n) return failed(DepthReason::border);
    rays[k] = {(*n)[0], (*n)[1], 1.0};
  }
  const double span = s.rho_max - s.rho_min;
  double lambda = 0;
  for (const DepthPartner& partner : s.partners) {
    if (st.count == 5) break;
    // A partner skipped below still occupies its slot; its rate stays 0, which makes every later
    // score for it -1.
    Slot& slot = st.slots[st.count++];
    slot.partner = &partner;
    slot.t = partner.translation;
    for (int k = 0; k < 3; ++k) slot.rays[k] = vec::mul(partner.rotation, rays[k]);
    const auto a = project(s.lens, slot.rays[0], slot.t, s.rho_min);
    const auto b = project(s.lens, slot.rays[0], slot.t, s.rho_max);
    if (!a || !b) continue;
    // Average image shift per unit of inverse depth, measured between the two ends of the range.
    const double rate = std::hypot((*b)[0] - (*a)[0], (*b)[1] - (*a)[1]) / span;
    if (!std::isfinite(rate) || rate * s.rho_max < 3) continue;
    slot.rate = rate;
    lambda = std::max(lambda, rate);
  }
  // Also catches the case that no partner was usable, so lambda is positive in the divisions
  // below.
  if (s.rho_max * lambda < 7) return failed(DepthReason::parallax);

  // About 1.25 steps per pixel of shift in the fastest partner: 80 pixels give 100 steps of 0.8
  // pixel. Beyond 192 steps the sweep gets coarser instead of longer.
  const std::size_t n = static_cast<std::size_t>(std::clamp(std::ceil(span * lambda * 1.25), 16.0, 192.0));
  const double delta = span / static_cast<double>(n);
  std::vector<float> sweep(n + 1);
  for (std::size_t j = 0; j <= n; ++j) {
    const double rho = s.rho_min + static_cast<double>(j) * delta;
    std::array<double, 5> scores;
    scores.fill(-1);
    for (std::size_t k = 0; k < st.count; ++k) {
      const Slot& slot = st.slots[k];
      if (slot.rate * rho < 3) continue;
      const auto p = project(s.lens, slot.rays[0], slot.t, rho);
      if (!p) continue;
      // Negative positions become 0 and are then dropped by the border test; together with the
      // upper limit this keeps the casts defined.
      const double u = std::max((*p)[0], 0.0), v = std::max((*p)[1], 0.0);
      if (u >= 1e18 || v >= 1e18) continue;
      const auto col = static_cast<std::uint64_t>(u), row = static_cast<std::uint64_t>(v);
      const GrayImage& img = slot.partner->image;
      if (col < 5 || col + 5 >= img.width || row < 5 || row + 5 >= img.height) continue;
      std::array<double, 25> q{};
      for (int i = -2, m = 0; i <= 2; ++i)
        for (int jj = -2; jj <= 2; ++jj, ++m) q[m] = img.at(col + 2 * jj, row + 2 * i);
      scores[k] = correlation(st, q);
    }
    sweep[j] = combine(scores);
  }
  std::size_t h = 0;
  for (std::size_t j = 1; j <= n; ++j)
    if (sweep[j] > sweep[h]) h = j;
  // A peak at either end may only be the slope of a better match outside the range.
  if (h == 0 || h == n || sweep[h] < 0.51f) return failed(DepthReason::match);
  // Scores within about 3.5 pixels belong to the same peak and are no rivals. At 0.8 pixel per
  // step, 3.5 / 0.8 = 4.375 excludes 5 steps on each side.
  const auto reach = static_cast<std::size_t>(std::max(std::ceil(3.5 / (lambda * delta)), 2.0));
  double second = -1;
  for (std::size_t j = 0; j <= n; ++j)
    if ((j > h ? j - h : h - j) > reach) second = std::max(second, static_cast<double>(sweep[j]));

  double best_rho = s.rho_min + static_cast<double>(h) * delta;
  const double half = delta / 2;
  double best = combined_depth_score(st, best_rho);
  const double start = best_rho;
  // Offsets count from the fixed start, not from the moving best, so the search stays within 1.5
  // coarse steps.
  for (double k : {-3.0, -2.0, -1.0, 1.0, 2.0, 3.0}) {
    const double rho = start + k * half;
    const double v = combined_depth_score(st, rho);
    if (v > best) best = v, best_rho = rho;
  }
  // Two refinements, with steps of 0.35 and 0.11 pixel in the fastest partner. A better neighbour
  // is tried directly; otherwise the vertex of the parabola through the three scores is. With
  // 0.80, 0.90 and 0.86, e is 0.14 and the move is 0.06 / 0.14 * 0.5 = 0.21 steps. It is kept only
  // if the score rises.
  for (double step : {0.35 / lambda, 0.11 / lambda}) {
    const double cm = combined_depth_score(st, best_rho - step),
                 cp = combined_depth_score(st, best_rho + step);
    double sstep;
    if (cm > cp && cm > best)
      sstep = -1;
    else if (cp > best)
      sstep = 1;
    else {
      const double e = 2 * best - cm - cp;
      sstep = e > 5e-5 ? std::clamp((cp - cm) / e * 0.5, -0.9, 0.9) : 0.0;
    }
    const double rho = best_rho + sstep * step;
    const double v = combined_depth_score(st, rho);
    if (v > best) best = v, best_rho = rho;
  }
  if (best < 0.73) return failed(DepthReason::match);
  if (best - second < 0.046) return failed(DepthReason::ambiguous);
  if (st.count == 0) return failed(DepthReason::views);

  std::uint64_t supporters = 0;
  std::size_t support = 0, contradicting = 0;
  double sum = 0, parallax = 0, offset = 0;
  for (std::size_t k = 0; k < st.count; ++k) {
    const double a = st.slots[k].rate;
    const double pi = best_rho * a;
    if (!(pi >= 4)) continue;
    const double t = partner_patch_score(st, k, best_rho);
    if (!(t >= 0.85)) continue;
    const double eps = 0.7 / a;
    const double tm = partner_patch_score(st, k, best_rho - eps),
                 tp = partner_patch_score(st, k, best_rho + eps);
    const double curve = 2 * t - tm - tp;
    // The partner needs a clear peak of its own at this depth. A neighbour below -0.8 is refused
    // because -1 may mean it could not be measured, which would pass for a steep peak.
    if (!(t > tm && t > tp && curve >= 0.014 && tm >= -0.8 && tp >= -0.8)) continue;
    const double sigma = curve > 5e-5 ? std::max((tp - tm) / curve * 0.5, -0.9) : 0.0;
    // How far this partner's own peak lies from the common depth, in its pixels; the largest such
    // value goes into the result.
    const double correction = std::min(std::abs(sigma), 0.9) * 0.7;
    const double eps2 = 2.5 / a;
    // A score 2.5 pixels away that is nearly as good means a broad or repeated pattern, which
    // confirms nothing.
    if (std::max(partner_patch_score(st, k, best_rho - eps2), partner_patch_score(st, k, best_rho + eps2)) >=
        t - 0.024)
      continue;
    if (check_partner_consistency(st, k, best_rho)) {
      supporters |= std::uint64_t{1} << (st.slots[k].partner->index % 64);
      ++support;
      sum += t;
      parallax = std::max(parallax, pi);
      offset = std::max(offset, correction);
    } else {
      ++contradicting;
    }
  }
  if (support >= 2) {
    if (parallax < 9) return failed(DepthReason::parallax);
    return DepthCell{MeasuredCell{1.0 / best_rho,
                                  supporters,
                                  static_cast<float>(sum / static_cast<double>(support)),
                                  static_cast<float>(offset),
                                  static_cast<float>(parallax)}};
  }
  // Two partners with clear peaks of which fewer than two are consistent, for example one for and
  // one against, indicate an edge; otherwise too few views could judge the cell.
  return failed(support + contradicting >= 2 ? DepthReason::edge : DepthReason::views);
}

}  // namespace duzurazoruz::dichte
