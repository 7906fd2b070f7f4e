/*
 * Finds which stretches of a section line lie in a slab beside its opening or on the treads of
 * landing stairs, and where along a horizontal span a label fits. Stretches are distances along
 * the line, obtained by clipping it against polygons. Both label searches try evenly spread
 * centres and share one overlap test.
 */
#include "ortval-plan/src/modell/schnittbild/linie.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"

namespace ortval::schnittbild {
namespace {

// Slab remnants no longer than this, in metres, are dropped.
constexpr double kEps = 1e-8;

// The comparisons are strict, so a label may touch a range without overlapping it.
bool overlaps(double c, double half, const std::vector<Range>& ranges) {
  return std::ranges::any_of(ranges, [&](const Range& r) { return c + half > r.lo && c - half < r.hi; });
}

}  // namespace

// The outline is checked first and its error is passed on. The rectangle must come with ordered
// corners, as x1 <= x0 is refused.
grundlage::Result<void> check_outline_cut_out(const std::vector<Pt>& outline, double x0, double y0, double x1,
                                              double y1) {
  if (auto ok = platte::check_polygon(outline); !ok) return ok;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || !(x1 > x0) ||
      !(y1 > y0))
    return grundlage::fail(
        "Der Ausschnitt braucht eine positive Breite und Tiefe sowie endliche Koordinaten.");
  return {};
}

// The corners may come in any order; they are sorted for the check.
std::vector<Interval> clip_line_outside_rectangle(const std::vector<Pt>& outline, Pt a, Pt b, Pt start,
                                                  Pt end) {
  // A stair opening may reach the slab's edge; the slab stays drawn on both sides of it.
  if (!check_outline_cut_out(
          outline, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)))
    return {};
  const std::vector<Interval> inside = clip_line_to_outline(outline, start, end);
  const std::vector<Interval> hole =
      clip_line_to_outline({{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}}, start, end);
  if (hole.empty()) return inside;
  // A line crosses a rectangle in one stretch at most, so the first is enough.
  const double bs = hole.front().from, be = hole.front().to;
  std::vector<Interval> out;
  // A slab from 0 to 10 with a hole from 3 to 5 leaves 0 … 3 and 5 … 10; a hole from 8 to 12
  // leaves only 0 … 8.
  for (const Interval& s : inside) {
    if (std::min(s.to, bs) - s.from > kEps) out.push_back({s.from, std::min(s.to, bs)});
    if (s.to - std::max(s.from, be) > kEps) out.push_back({std::max(s.from, be), s.to});
  }
  return out;
}

std::vector<SlopedBand> stair_pieces_along_line(const projekt::Book& model, Pt start, Pt end) {
  std::vector<SlopedBand> out;
  for (const baukoerper::Turn& turn : model.volumes.turns) {
    auto stair = baukoerper::build_turn_body(turn, model.volumes.bodies, model);
    if (!stair) continue;
    for (const baukoerper::Tread& t : stair->treads) {
      const std::vector<Pt> box{{t.lo.x, t.lo.y}, {t.hi.x, t.lo.y}, {t.hi.x, t.hi.y}, {t.lo.x, t.hi.y}};
      // A tread's body reaches 35 mm below the top of the step beneath: a rise of 0.175 m gives
      // 0.21 m.
      const double thickness = t.landing ? 0.16 : stair->rise + 0.035;
      for (const Interval& iv : clip_line_to_outline(box, start, end))
        out.push_back({iv.from, iv.to, t.z, t.z, thickness, 0, 0});
    }
  }
  return out;
}

std::optional<double> find_label_slot(double left, double right, double width,
                                      const std::vector<Range>& occupied) {
  if (right - left < width) return std::nullopt;
  std::optional<double> best;
  double best_gap = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= 24; ++i) {
    // In a span of 0 … 100 a width of 40 gives centres from 20 to 80 in steps of 2.5.
    const double c = left + width / 2 + i * (right - left - width) / 24;
    if (overlaps(c, width / 2, occupied)) continue;
    // Twice the distance from the middle; of two equal candidates the left one stays.
    const double gap = std::abs(2 * c - left - right);
    if (gap < best_gap) best = c, best_gap = gap;
  }
  return best;
}

// Expects a span of at least `width` + 8, otherwise the 4-unit margins cannot be kept.
std::optional<double> find_wide_label_slot(double left, double right, double width, double height, double y,
                                           double preferred, const std::vector<Range>& occupied,
                                           const std::vector<Range>& soft,
                                           const std::vector<PlacedLabel>& placed) {
  std::vector<Range> widened;
  for (const Range& r : soft) widened.push_back({r.lo - 2, r.hi + 2});
  std::optional<double> best;
  std::pair<bool, std::int64_t> best_rank{true, std::numeric_limits<std::int64_t>::max()};
  for (int i = 0; i <= 32; ++i) {
    const double c = left + 4 + width / 2 + i * (right - left - width - 8) / 32;
    if (overlaps(c, width / 2, occupied)) continue;
    const bool crowded = std::ranges::any_of(placed, [&](const PlacedLabel& p) {
      return std::abs(p.x - c) < width / 2 + 18 && std::abs(p.y - y) < height + 17;
    });
    if (crowded) continue;
    // Pairs compare by their first part, and false sorts before true, so distance decides only
    // among candidates alike in soft overlap. It is rounded to hundredths, and on a tie the
    // earlier candidate stays.
    const std::pair<bool, std::int64_t> rank{overlaps(c, width / 2, widened),
                                             std::llround(std::abs(c - preferred) * 100)};
    if (!best || rank < best_rank) best = c, best_rank = rank;
  }
  return best;
}

}  // namespace ortval::schnittbild
