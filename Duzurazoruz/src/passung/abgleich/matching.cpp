#include "Duzurazoruz/src/passung/abgleich/matching.hpp"

#include "Grundlage/numbers/total_order.hpp"

#include <algorithm>
#include <bit>
#include <limits>

namespace duzurazoruz::passung {
namespace {

using grundlage::numbers::total_order_key;

bool axis_less(const PointEntry& a, const PointEntry& b, int axis) {
  const auto ka = total_order_key(a.xyz[axis]), kb = total_order_key(b.xyz[axis]);
  return ka != kb ? ka < kb : a.index < b.index;
}

void arrange(std::vector<PointEntry>& e, std::size_t lo, std::size_t hi, int depth) {
  while (hi - lo >= 2) {
    const int axis = depth % 3;
    const std::size_t mid = lo + (hi - lo) / 2;
    std::nth_element(e.begin() + static_cast<std::ptrdiff_t>(lo),
                     e.begin() + static_cast<std::ptrdiff_t>(mid),
                     e.begin() + static_cast<std::ptrdiff_t>(hi),
                     [axis](const PointEntry& a, const PointEntry& b) { return axis_less(a, b, axis); });
    arrange(e, lo, mid, depth + 1);
    lo = mid + 1;
    ++depth;
  }
}

double squared(const Point3& a, const Point3& b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

struct Search {
  const std::vector<PointEntry>& e;
  const Point3& q;
  double d2 = 0.1 * 0.1;
  std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
  bool done = false;

  void run(std::size_t lo, std::size_t hi, int depth) {
    if (lo >= hi || done) return;
    const std::size_t mid = lo + (hi - lo) / 2;
    const PointEntry& node = e[mid];
    const double d = squared(q, node.xyz);
    if (d < d2 || (d == d2 && node.index < best)) d2 = d, best = node.index;
    if (d2 == 0) {
      done = true;
      return;
    }
    const int axis = depth % 3;
    const double diff = q[axis] - node.xyz[axis];
    if (diff >= 0) {
      run(mid + 1, hi, depth + 1);
      if (!done && diff * diff <= d2) run(lo, mid, depth + 1);
    } else {
      run(lo, mid, depth + 1);
      if (!done && diff * diff <= d2) run(mid + 1, hi, depth + 1);
    }
  }
};

}  // namespace

Point3 transform_point(const Rigid& pose, const Point3& p) {
  Point3 out;
  for (int r = 0; r < 3; ++r)
    out[r] =
        pose.rotation[r][0] * p[0] + pose.rotation[r][1] * p[1] + pose.rotation[r][2] * p[2] + pose.offset[r];
  return out;
}

PointIndex build_point_index(const std::vector<Point3>& target) {
  PointIndex index;
  index.points = target;
  index.entries.reserve(target.size());
  for (std::size_t i = 0; i < target.size(); ++i) index.entries.push_back({target[i], i});
  std::stable_sort(index.entries.begin(), index.entries.end(), [](const PointEntry& a, const PointEntry& b) {
    for (int axis = 0; axis < 3; ++axis) {
      const auto ka = total_order_key(a.xyz[axis]), kb = total_order_key(b.xyz[axis]);
      if (ka != kb) return ka < kb;
    }
    return false;
  });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < index.entries.size(); ++i) {
    if (kept > 0 && index.entries[i].xyz == index.entries[kept - 1].xyz) continue;
    index.entries[kept++] = index.entries[i];
  }
  index.entries.resize(kept);
  arrange(index.entries, 0, index.entries.size(), 0);
  return index;
}

std::optional<Nearest> nearest_point(const PointIndex& index, const Point3& query) {
  Search s{index.entries, query};
  s.run(0, index.entries.size(), 0);
  if (s.best == std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
  return Nearest{s.best, s.d2};
}

grundlage::Result<std::vector<FitPair>> match_points(
    const PointIndex& index, const std::vector<Point3>& source, const Rigid& pose,
    const std::function<grundlage::Result<void>()>& progress) {
  constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();
  std::vector<std::pair<std::uint64_t, double>> slot(index.points.size(),
                                                     {none, std::numeric_limits<double>::infinity()});
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (i % 1024 == 0 && progress)
      if (auto ok = progress(); !ok) return std::unexpected(ok.error());
    const auto hit = nearest_point(index, transform_point(pose, source[i]));
    if (hit && hit->d2 < slot[hit->index].second) slot[hit->index] = {i, hit->d2};
  }
  std::vector<FitPair> pairs;
  for (std::size_t j = 0; j < slot.size(); ++j)
    if (slot[j].first != none) pairs.push_back({source[slot[j].first], index.points[j], slot[j].second});
  std::stable_sort(pairs.begin(), pairs.end(), [](const FitPair& a, const FitPair& b) {
    return total_order_key(a.weight) < total_order_key(b.weight);
  });
  return pairs;
}

}  // namespace duzurazoruz::passung
