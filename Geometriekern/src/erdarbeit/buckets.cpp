#include <algorithm>
#include <cmath>

#include "Geometriekern/src/erdarbeit/surface_geometry.hpp"

namespace geometriekern::erdarbeit::detail {
namespace {

// Uniform cells over [lo, lo + count * size); values outside fall into the border cells.
struct Axis {
  double lo{}, size{1};
  std::size_t count{1};
  std::size_t cell(double v) const {
    const double f = std::floor((v - lo) / size);
    if (!(f > 0)) return 0;
    return f >= double(count - 1) ? count - 1 : std::size_t(f);
  }
};

Axis make_axis(double lo, double hi, std::size_t count) {
  const double extent = hi - lo;
  if (!(extent > 0) || !std::isfinite(extent)) return {lo, 1, 1};
  return {lo, extent / double(count), count};
}

using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// The sweep by min x alone: every later triangle up to a's max x is looked at.
MeetingPairs window_pairs(const std::vector<SurfaceTriangle>& a, const std::vector<SurfaceTriangle>& b,
                          double slack, std::uint64_t& budget) {
  const bool alone = b.empty();
  const std::vector<SurfaceTriangle>& other = alone ? a : b;
  MeetingPairs found;
  std::size_t start = 0;
  for (std::uint32_t i = 0; i < a.size(); ++i) {
    const Bounds& ba = a[i].bounds;
    if (!alone)
      while (start < other.size() && other[start].bounds.max_x < ba.min_x - slack) ++start;
    for (std::size_t j = alone ? i + 1 : start; j < other.size(); ++j) {
      const Bounds& bb = other[j].bounds;
      if (bb.min_x > ba.max_x + slack) break;
      if (budget == 0) {
        found.exhausted = true;
        return found;
      }
      --budget;
      if (bounds_overlap(ba, bb, slack)) found.pairs.emplace_back(i, std::uint32_t(j));
    }
  }
  return found;
}

std::optional<Pairs> bucket_pairs(const std::vector<SurfaceTriangle>& a,
                                  const std::vector<SurfaceTriangle>& b, double slack,
                                  std::uint64_t& budget) {
  const bool alone = b.empty();
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  if (a.empty()) return pairs;
  Bounds all = a.front().bounds;
  for (const auto* list : {&a, &b})
    for (const SurfaceTriangle& t : *list)
      all = {std::min(all.min_x, t.bounds.min_x),
             std::min(all.min_y, t.bounds.min_y),
             std::max(all.max_x, t.bounds.max_x),
             std::max(all.max_y, t.bounds.max_y)};
  // Square cells, about one triangle per cell; a strip gets a row of cells.
  const double n = double(a.size() + b.size()), wx = all.max_x - all.min_x, wy = all.max_y - all.min_y;
  double nx = 1, ny = 1;
  if (wx > 0 && wy > 0) {
    const double s = std::sqrt(wx * wy / n);
    nx = std::ceil(wx / s);
    ny = std::ceil(wy / s);
  } else if (wx > 0) {
    nx = n;
  } else if (wy > 0) {
    ny = n;
  }
  nx = std::clamp(nx, 1.0, 2 * n);
  ny = std::clamp(ny, 1.0, 2 * n);
  const Axis ax = make_axis(all.min_x, all.max_x, std::size_t(nx)),
             ay = make_axis(all.min_y, all.max_y, std::size_t(ny));
  std::vector<std::vector<std::uint32_t>> cells_a(ax.count * ay.count), cells_b(alone ? 0 : cells_a.size());
  const auto enter = [&](const std::vector<SurfaceTriangle>& list,
                         std::vector<std::vector<std::uint32_t>>& cells) {
    for (std::uint32_t i = 0; i < list.size(); ++i) {
      const Bounds& bb = list[i].bounds;
      const std::size_t x0 = ax.cell(bb.min_x - slack), x1 = ax.cell(bb.max_x + slack);
      const std::size_t y0 = ay.cell(bb.min_y - slack), y1 = ay.cell(bb.max_y + slack);
      for (std::size_t y = y0; y <= y1; ++y)
        for (std::size_t x = x0; x <= x1; ++x) {
          if (budget == 0) return false;
          --budget;
          cells[y * ax.count + x].push_back(i);
        }
    }
    return true;
  };
  if (!enter(a, cells_a) || (!alone && !enter(b, cells_b))) return std::nullopt;
  // Within a cell both lists run by min x (their index order), so each triangle meets only a window.
  const std::vector<SurfaceTriangle>& other = alone ? a : b;
  for (std::size_t c = 0; c < cells_a.size(); ++c) {
    const std::vector<std::uint32_t>& here = cells_a[c];
    const std::vector<std::uint32_t>& there = alone ? cells_a[c] : cells_b[c];
    std::size_t start = 0;
    for (std::size_t p = 0; p < here.size(); ++p) {
      const Bounds& ba = a[here[p]].bounds;
      if (!alone)
        while (start < there.size() && other[there[start]].bounds.max_x < ba.min_x - slack) ++start;
      for (std::size_t q = alone ? p + 1 : start; q < there.size(); ++q) {
        const Bounds& bb = other[there[q]].bounds;
        if (bb.min_x > ba.max_x + slack) break;
        if (budget == 0) return std::nullopt;
        --budget;
        if (!bounds_overlap(ba, bb, slack)) continue;
        // A pair that shares several cells is taken in the one holding the low corner of its common box.
        const std::size_t owner =
            ay.cell(std::max(ba.min_y, bb.min_y)) * ax.count + ax.cell(std::max(ba.min_x, bb.min_x));
        if (owner == c) pairs.emplace_back(here[p], there[q]);
      }
    }
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

}  // namespace

// Buckets suit surfaces of small triangles; long triangles that span many cells (a fan) suit the plain
// sweep, which gets its own budget when the buckets run out.
MeetingPairs meeting_pairs(const std::vector<SurfaceTriangle>& a, const std::vector<SurfaceTriangle>& b,
                           double slack, std::uint64_t& budget) {
  std::uint64_t bucket_budget = budget;
  if (auto pairs = bucket_pairs(a, b, slack, bucket_budget)) {
    budget = bucket_budget;
    return {std::move(*pairs), false};
  }
  return window_pairs(a, b, slack, budget);
}

}  // namespace geometriekern::erdarbeit::detail
