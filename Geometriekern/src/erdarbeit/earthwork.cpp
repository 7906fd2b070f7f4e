/*
 * Intersects two triangulated surfaces in plan and turns every large enough overlap into cut, fill
 * or same pieces with area and volume. Candidate pairs come from the bucket sweep; each is clipped
 * to a polygon, given both heights at its corners and split along the zero line where the rise has
 * both signs. The accumulator writes the pieces straight into the result and sums per kind, and
 * the totals are read and cross-checked only after the last pair.
 */
#include <algorithm>
#include <cmath>

#include "Geometriekern/src/erdarbeit/erdarbeit.hpp"
#include "Geometriekern/src/erdarbeit/surface_geometry.hpp"

namespace geometriekern::erdarbeit {
namespace {

using detail::CompensatedSum;

constexpr double kSamePoint = 1e-10;
constexpr double kMinArea = 1e-12;

// Compacts in place, comparing with the last kept point rather than the last seen one. With x at
// 0, 0.6e-10 and 1.2e-10 the second point goes, but the third stays because it is 1.2e-10 from the
// first.
void drop_near_duplicates(std::vector<RimPoint>& rim) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < rim.size(); ++i) {
    if (kept > 0 && std::hypot(rim[i].x - rim[kept - 1].x, rim[i].y - rim[kept - 1].y) <= kSamePoint)
      continue;
    rim[kept++] = rim[i];
  }
  rim.resize(kept);
  // The rim is closed implicitly, so its end must not repeat its start; the size test keeps a lone
  // point from being dropped against itself.
  if (rim.size() > 1 && std::hypot(rim.back().x - rim[0].x, rim.back().y - rim[0].y) <= kSamePoint) {
    rim.pop_back();
  }
}

double rise(const RimPoint& p) {
  return p.after - p.before;
}

// One side of the zero line of the rise: keeps points with rise ≤ 0 (cut) or ≥ 0 (fill).
std::vector<RimPoint> split_side(const std::vector<RimPoint>& poly, bool cut_side) {
  std::vector<RimPoint> out;
  out.reserve(poly.size() + 2);
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const RimPoint& p = poly[i == 0 ? poly.size() - 1 : i - 1];
    const RimPoint& c = poly[i];
    const double dp = rise(p);
    const double dc = rise(c);
    // Strict signs on both ends: a corner with rise 0 makes no crossing, since the test below puts
    // it on both sides itself. For rises -1 and 3, s is -1 / -4 = 0.25, and -1 + 0.25 · 4 = 0.
    // Storing h as both heights makes the rise there exactly zero.
    if ((dp < 0.0 && dc > 0.0) || (dp > 0.0 && dc < 0.0)) {
      const double s = dp / (dp - dc);
      const double h = p.before + (c.before - p.before) * s;
      out.push_back({p.x + (c.x - p.x) * s, p.y + (c.y - p.y) * s, h, h});
    }
    if (cut_side ? dc <= 0.0 : dc >= 0.0) out.push_back(c);
  }
  return out;
}

// The caller sets origin and target before each add, and pieces before the first one; the list is
// borrowed, not owned.
struct Accumulator {
  std::uint32_t origin{};
  std::uint32_t target{};
  std::vector<Piece>* pieces{};
  CompensatedSum cut_area, fill_area, same_area, cut, fill;

  void add(std::vector<RimPoint> rim, Kind kind) {
    drop_near_duplicates(rim);
    CompensatedSum area;
    CompensatedSum volume;
    // Fan from the first corner with signed areas. The rise is linear over a piece, so area times
    // the mean of three corner rises is the exact prism volume: area 2 with rises 0, -3, -3 gives
    // -4, stored as 4.
    for (std::size_t i = 1; i + 1 < rim.size(); ++i) {
      const RimPoint& p0 = rim[0];
      const RimPoint& p1 = rim[i];
      const RimPoint& p2 = rim[i + 1];
      const double a = detail::cross(p1.x - p0.x, p1.y - p0.y, p2.x - p0.x, p2.y - p0.y) / 2.0;
      area.add(a);
      volume.add(a * ((rise(p0) + rise(p1) + rise(p2)) / 3.0));
    }
    const double piece_area = std::abs(area.value());
    if (piece_area <= kMinArea) return;
    const double piece_volume = std::abs(volume.value());
    switch (kind) {
      case Kind::cut:
        cut_area.add(piece_area);
        cut.add(piece_volume);
        break;
      case Kind::fill:
        fill_area.add(piece_area);
        fill.add(piece_volume);
        break;
      case Kind::same:
        same_area.add(piece_area);
        break;
    }
    pieces->push_back(Piece{std::move(rim), origin, target, kind, piece_area, piece_volume});
  }
};

}  // namespace

std::expected<Earthwork, EarthworkError> compute_earthwork(const TerrainSurface& before,
                                                           const TerrainSurface& after) {
  Earthwork result;
  Accumulator acc;
  acc.pieces = &result.pieces;
  CompensatedSum common;
  double min_rise = INFINITY;
  double max_rise = -INFINITY;
  std::uint64_t budget = kWorkBudget;

  const auto& as = before.triangles;
  const auto& bs = after.triangles;
  std::vector<RimPoint> rim;
  // The sweep stops at the first triangle starting too far right, so both lists must be sorted by
  // min x.
  const auto found = detail::meeting_pairs(as, bs, 1e-10, budget);
  if (found.exhausted) return std::unexpected(EarthworkError{EarthworkErrorCode::TooMany});
  for (const auto& [ia, ib] : found.pairs) {
    {
      const SurfaceTriangle& a = as[ia];
      const SurfaceTriangle& b = bs[ib];
      const std::vector<Point> overlap = detail::clip_triangle(a, b);
      if (overlap.size() < 3 || std::abs(detail::doubled_signed_area(overlap)) / 2.0 < kMinArea) continue;

      rim.clear();
      for (const Point& p : overlap) {
        const double za = detail::height_on(a, p.x, p.y);
        double zb = detail::height_on(b, p.x, p.y);
        // Setting the heights equal makes the rise exactly 0, so rounding noise cannot flip a
        // corner to cut or fill.
        if (std::abs(zb - za) < 1e-8) zb = za;
        rim.push_back({p.x, p.y, za, zb});
      }
      drop_near_duplicates(rim);
      const double w = std::abs(detail::doubled_signed_area(rim)) / 2.0;
      if (!(w > kMinArea)) continue;

      bool any_cut = false;
      bool any_fill = false;
      for (const RimPoint& p : rim) {
        const double d = rise(p);
        min_rise = std::min(min_rise, d);
        max_rise = std::max(max_rise, d);
        any_cut = any_cut || d < 0.0;
        any_fill = any_fill || d > 0.0;
      }
      acc.origin = a.id;
      acc.target = b.id;
      // Only a true sign change is split; rises -2, -1, 0 stay one cut piece.
      if (any_cut && any_fill) {
        acc.add(split_side(rim, true), Kind::cut);
        acc.add(split_side(rim, false), Kind::fill);
      } else if (any_cut) {
        acc.add(rim, Kind::cut);
      } else if (any_fill) {
        acc.add(rim, Kind::fill);
      } else {
        acc.add(rim, Kind::same);
      }
      common.add(w);
      if (result.pieces.size() > kMaxEarthworkPieces) {
        return std::unexpected(EarthworkError{EarthworkErrorCode::TooMany});
      }
    }
  }

  Totals& t = result.totals;
  t.common = common.value();
  t.cut_area = acc.cut_area.value();
  t.fill_area = acc.fill_area.value();
  t.same_area = acc.same_area.value();
  t.cut = acc.cut.value();
  t.fill = acc.fill.value();
  const double s = std::max(t.common, 1.0);
  // The tolerance is absolute up to a common area of 1 and relative above it. The negated test
  // also catches NaN, and an empty overlap ends here, before the infinite start values of the
  // rises could reach the totals.
  if (!(t.common >= 1e-10) || t.common > std::min(before.area, after.area) + s * 1e-8 ||
      std::abs(t.cut_area + t.fill_area + t.same_area - t.common) > s * 1e-8) {
    return std::unexpected(EarthworkError{EarthworkErrorCode::NoCommonArea});
  }
  // The check above lets the common area exceed a surface's area slightly, hence the clamp at
  // zero.
  t.outside_before = std::max(before.area - t.common, 0.0);
  t.outside_after = std::max(after.area - t.common, 0.0);
  t.surplus = t.cut - t.fill;
  t.min_rise = min_rise;
  t.max_rise = max_rise;
  return result;
}

}  // namespace geometriekern::erdarbeit
