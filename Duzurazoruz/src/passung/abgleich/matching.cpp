#include "Duzurazoruz/src/passung/abgleich/matching.hpp"

#include "Grundlage/numbers/total_order.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>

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
    // The two halves are independent: large ones are arranged side by side, with the same result.
    if (hi - lo > 1024) {
      tbb::parallel_invoke([&e, lo, mid, depth] { arrange(e, lo, mid, depth + 1); },
                           [&e, mid, hi, depth] { arrange(e, mid + 1, hi, depth + 1); });
      return;
    }
    arrange(e, lo, mid, depth + 1);
    lo = mid + 1;
    ++depth;
  }
}

double squared(const Point3& a, const Point3& b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

// The pruned descent both searches share. `off` holds, per axis, how far the slice's cell lies from the query
// (0 inside), `bound` the sum of their squares: no entry of the slice is nearer, so a slice whose bound
// exceeds what the visitor still takes (`limit`) is skipped whole; `done` ends the whole descent.
template <class Visitor>
void descend(const std::vector<PointEntry>& e, const Point3& q, Visitor& v, std::size_t lo, std::size_t hi,
             int depth, double bound, Point3& off) {
  if (v.done() || bound > v.limit()) return;
  // Small slices are scanned whole: cheaper than descending them, and the answer is the same.
  if (hi - lo <= 8) {
    for (std::size_t i = lo; i < hi; ++i) v.visit(i);
    return;
  }
  const std::size_t mid = lo + (hi - lo) / 2;
  v.visit(mid);
  if (v.done()) return;
  const int axis = depth % 3;
  const double diff = q[axis] - e[mid].xyz[axis];
  const double was = off[axis];
  const double far = bound - was * was + diff * diff;
  const bool above = diff >= 0;
  descend(e, q, v, above ? mid + 1 : lo, above ? hi : mid, depth + 1, bound, off);
  if (!v.done() && far <= v.limit()) {
    off[axis] = diff;
    descend(e, q, v, above ? lo : mid + 1, above ? mid : hi, depth + 1, far, off);
    off[axis] = was;
  }
}

// The nearest entry to q within 0.1 m, ties to the lower target position; an exact hit ends the search.
struct Search {
  const std::vector<PointEntry>& e;
  const Point3& q;
  double d2 = 0.1 * 0.1;
  std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
  std::size_t at = 0;  // the entry position of `best`

  double limit() const { return d2; }
  bool done() const { return d2 == 0; }
  void visit(std::size_t i) {
    const double d = squared(q, e[i].xyz);
    if (d < d2 || (d == d2 && e[i].index < best)) d2 = d, best = e[i].index, at = i;
  }
  void run() {
    Point3 off{};
    descend(e, q, *this, 0, e.size(), 0, 0.0, off);
  }
};

// The nearest entry as Search finds it, and the squared distance no other entry comes nearer than: the
// descent prunes by the second nearest distance, so that is known too (0.1 m when no second lies within).
struct SearchTwo {
  const std::vector<PointEntry>& e;
  const Point3& q;
  double d2 = 0.1 * 0.1;
  double second = 0.1 * 0.1;
  std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
  std::size_t at = 0;

  double limit() const { return second; }
  static bool done() { return false; }
  void visit(std::size_t i) {
    if (i == at && best != std::numeric_limits<std::uint64_t>::max()) return;
    const double d = squared(q, e[i].xyz);
    if (d < d2 || (d == d2 && e[i].index < best)) {
      if (best != std::numeric_limits<std::uint64_t>::max()) second = d2;
      d2 = d, best = e[i].index, at = i;
    } else if (d < second) {
      second = d;
    }
  }
  void run() {
    Point3 off{};
    descend(e, q, *this, 0, e.size(), 0, 0.0, off);
  }
};

// f(i) for i = 0 … n-1 on all threads, in blocks large enough to outweigh the hand-over.
template <class F>
void parallel_each(std::size_t n, const F& f) {
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 8192),
                    [&](const tbb::blocked_range<std::size_t>& r) {
                      for (std::size_t i = r.begin(); i != r.end(); ++i) f(i);
                    });
}

// The source points in the order of a Morton curve over a 1 cm grid: neighbouring queries then walk the
// same part of the tree.
std::vector<std::uint32_t> spatial_order(const std::vector<Point3>& pts) {
  Point3 low{std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::infinity()};
  for (const Point3& p : pts)
    for (int c = 0; c < 3; ++c) low[c] = std::min(low[c], p[c]);
  auto spread = [](std::uint64_t v) {  // 21 bits to every third of 63
    v &= 0x1fffff;
    v = (v | v << 32) & 0x1f00000000ffffULL;
    v = (v | v << 16) & 0x1f0000ff0000ffULL;
    v = (v | v << 8) & 0x100f00f00f00f00fULL;
    v = (v | v << 4) & 0x10c30c30c30c30c3ULL;
    v = (v | v << 2) & 0x1249249249249249ULL;
    return v;
  };
  std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed(pts.size());
  parallel_each(pts.size(), [&](std::size_t i) {
    std::uint64_t key = 0;
    for (int c = 0; c < 3; ++c) {
      const double cell = std::min((pts[i][c] - low[c]) * 100.0, 2097151.0);
      key |= spread(static_cast<std::uint64_t>(cell)) << c;
    }
    keyed[i] = {key, static_cast<std::uint32_t>(i)};
  });
  tbb::parallel_sort(keyed.begin(), keyed.end());
  std::vector<std::uint32_t> order(pts.size());
  parallel_each(pts.size(), [&](std::size_t i) { order[i] = keyed[i].second; });
  return order;
}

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
  index.entries.resize(target.size());
  tbb::parallel_invoke(
      [&] { index.points = target; },
      [&] { parallel_each(target.size(), [&](std::size_t i) {
              index.entries[i] = {target[i], i};
            }); });
  // By coordinates, equal ones by position: the order of a stable sort, so the first of equal points stays.
  tbb::parallel_sort(
      index.entries.begin(), index.entries.end(), [](const PointEntry& a, const PointEntry& b) {
        for (int axis = 0; axis < 3; ++axis) {
          const auto ka = total_order_key(a.xyz[axis]), kb = total_order_key(b.xyz[axis]);
          if (ka != kb) return ka < kb;
        }
        return a.index < b.index;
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

namespace {

// A hint (an entry position, or none) only narrows the search: what is skipped then is farther than the
// hint, and equal distances are still visited, so the answer is the same as without it.
template <class S>
S search(const PointIndex& index, const Point3& query, std::size_t hint) {
  S s{index.entries, query};
  if (hint < index.entries.size())
    if (const double d = squared(query, index.entries[hint].xyz); d <= s.d2)
      s.d2 = d, s.best = index.entries[hint].index, s.at = hint;
  s.run();
  return s;
}

}  // namespace

std::optional<Nearest> nearest_point(const PointIndex& index, const Point3& query) {
  const Search s = search<Search>(index, query, std::numeric_limits<std::size_t>::max());
  if (s.best == std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
  return Nearest{s.best, s.d2};
}

void order_source_points(const std::vector<Point3>& source, MatchMemory& m) {
  m.order = spatial_order(source);
  m.points.resize(source.size());
  parallel_each(source.size(), [&](std::size_t k) { m.points[k] = source[m.order[k]]; });
  m.at.clear();
}

grundlage::Result<std::vector<FitPair>> match_points(const PointIndex& index,
                                                     const std::vector<Point3>& source, const Rigid& pose,
                                                     const std::function<grundlage::Result<void>()>& progress,
                                                     MatchMemory* memory) {
  constexpr std::uint64_t none = std::numeric_limits<std::uint64_t>::max();
  constexpr std::size_t block = 1024;
  MatchMemory local;
  MatchMemory& m = memory ? *memory : local;
  if (m.order.size() != source.size()) order_source_points(source, m);
  if (m.at.size() != source.size() || m.entries != index.entries.data() || m.count != index.entries.size()) {
    m.at.assign(source.size(), std::numeric_limits<std::uint32_t>::max());
    m.searched.assign(source.size(), Point3{});
    m.clear.assign(source.size(), 0.0);
    m.entries = index.entries.data();
    m.count = index.entries.size();
  }
  constexpr std::uint32_t free = std::numeric_limits<std::uint32_t>::max();
  if (m.winner.size() != index.entries.size()) m.winner.assign(index.entries.size(), free);
  m.hits.resize(source.size());
  // Of the source points on one target point the nearest wins, of equal ones the first in the source list,
  // as one pass through it would keep: a point that finds its target held by a worse one takes it over.
  const auto better = [&](std::uint32_t k, std::uint32_t than) {
    return m.hits[k].d2 < m.hits[than].d2 || (m.hits[k].d2 == m.hits[than].d2 && m.order[k] < m.order[than]);
  };
  const auto claim = [&](std::uint32_t k) {
    std::atomic_ref<std::uint32_t> held(m.winner[m.hits[k].index]);
    std::uint32_t was = held.load(std::memory_order_acquire);
    while ((was == free || better(k, was)) &&
           !held.compare_exchange_weak(was, k, std::memory_order_acq_rel, std::memory_order_acquire)) {
    }
  };
  // The searches run in parallel blocks, in the spatial order; the callback runs once a block, one call at
  // a time.
  std::mutex calling;
  std::optional<grundlage::Message> stopped;
  std::atomic<bool> stop{false};
  tbb::parallel_for(std::size_t{0}, (source.size() + block - 1) / block, [&](std::size_t b) {
    if (stop.load(std::memory_order_relaxed)) return;
    if (progress) {
      std::lock_guard lock(calling);
      if (stop.load(std::memory_order_relaxed)) return;
      if (auto ok = progress(); !ok) {
        stopped = ok.error();
        stop.store(true, std::memory_order_relaxed);
        return;
      }
    }
    const std::size_t last = std::min(source.size(), (b + 1) * block);
    for (std::size_t k = b * block; k < last; ++k) {
      const Point3 moved = transform_point(pose, m.points[k]);
      std::size_t hint = m.at[k];
      Nearest& hit = m.hits[k];
      hit = Nearest{none, 0};
      if (hint < index.entries.size()) {
        // The point has moved by `shift` since its last search found the entry `hint`, every other entry
        // lying at least `clear` away then: while the entry is nearer than clear - shift, it is still the
        // nearest, and nothing ties with it. The margin covers the rounding of the distances.
        const double d = squared(moved, index.entries[hint].xyz);
        const double shift = std::sqrt(squared(moved, m.searched[k]));
        if (d <= 0.1 * 0.1 && (std::sqrt(d) + shift) * (1 + 1e-9) < m.clear[k]) {
          hit = Nearest{hint, d};
          claim(static_cast<std::uint32_t>(k));
          continue;
        }
      } else if (k > b * block) {
        // Without a hit of its own, the last query's hit lies near: any entry may hint.
        hint = m.at[k - 1];
      }
      const auto s = search<SearchTwo>(index, moved, hint);
      m.searched[k] = moved;
      m.clear[k] = std::sqrt(s.second);
      m.at[k] = s.best != none ? static_cast<std::uint32_t>(s.at) : free;
      if (s.best != none) {
        hit = Nearest{s.at, s.d2};
        claim(static_cast<std::uint32_t>(k));
      }
    }
  });
  if (stopped) {
    for (std::uint32_t& w : m.winner) w = free;
    return std::unexpected(*stopped);
  }
  // Nearest first, equal distances in target order. The winners are dealt into buckets by the leading bits
  // of their distance (a bucket holds one sixteenth of a binary order of magnitude, the nearest ones all in
  // the first), each bucket then sorted on its own: distance and target together are unique, so this is the
  // order of one stable sort, from parallel passes alone.
  constexpr int buckets = 512;
  const std::int64_t top = total_order_key(0.1 * 0.1) >> 48;
  const auto bucket_of = [&](std::int64_t key) {
    return static_cast<int>(std::clamp<std::int64_t>((key >> 48) - (top - (buckets - 1)), 0, buckets - 1));
  };
  const std::size_t chunks = std::clamp<std::size_t>((source.size() + block - 1) / block, 1, 64);
  const std::size_t per = (source.size() + chunks - 1) / chunks;
  std::vector<std::uint32_t> counts(chunks * buckets, 0);
  const auto wins = [&](std::size_t k) { return m.hits[k].index != none && m.winner[m.hits[k].index] == k; };
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t c) {
    std::uint32_t* count = &counts[c * buckets];
    for (std::size_t k = c * per; k < std::min(source.size(), (c + 1) * per); ++k)
      if (wins(k)) ++count[bucket_of(total_order_key(m.hits[k].d2))];
  });
  std::vector<std::uint32_t> starts(buckets + 1, 0);
  std::uint32_t total = 0;
  for (int bk = 0; bk < buckets; ++bk) {
    starts[bk] = total;
    for (std::size_t c = 0; c < chunks; ++c) {
      const std::uint32_t n = counts[c * buckets + bk];
      counts[c * buckets + bk] = total;
      total += n;
    }
  }
  starts[buckets] = total;
  m.ranked.resize(total);
  tbb::parallel_for(std::size_t{0}, chunks, [&](std::size_t c) {
    std::uint32_t* next = &counts[c * buckets];
    for (std::size_t k = c * per; k < std::min(source.size(), (c + 1) * per); ++k)
      if (wins(k)) {
        const std::int64_t key = total_order_key(m.hits[k].d2);
        m.ranked[next[bucket_of(key)]++] = {
            key, static_cast<std::uint32_t>(m.hits[k].index), static_cast<std::uint32_t>(k)};
      }
  });
  std::vector<FitPair> pairs = std::move(m.spare);
  pairs.resize(total);
  tbb::parallel_for(0, buckets, [&](int bk) {
    const auto first = m.ranked.begin() + starts[bk], end = m.ranked.begin() + starts[bk + 1];
    std::sort(first, end, [&](const MatchMemory::Ranked& a, const MatchMemory::Ranked& b) {
      return a.key != b.key ? a.key < b.key : index.entries[a.entry].index < index.entries[b.entry].index;
    });
    for (auto it = first; it != end; ++it) {
      pairs[static_cast<std::size_t>(it - m.ranked.begin())] = {
          m.points[it->at], index.entries[it->entry].xyz, m.hits[it->at].d2};
      m.winner[it->entry] = free;
    }
  });
  return pairs;
}

}  // namespace duzurazoruz::passung
