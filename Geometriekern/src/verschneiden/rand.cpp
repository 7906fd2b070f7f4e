#include "Geometriekern/src/verschneiden/rand.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "Geometriekern/src/integral/integral.hpp"

namespace geometriekern::verschneiden {
namespace {

using B = BodyErrorCode;

// A refusal, out of the way of the evaluation's own code: the loops stay small in the instruction cache
// and the branches to it count as not taken.
[[gnu::cold, gnu::noinline]] std::unexpected<BodyError> refuse(B code) {
  return body_fail(code);
}

using Cell = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

struct CellHash {
  std::size_t operator()(const Cell& c) const {
    const auto [i, j, k] = c;
    std::uint64_t h = std::uint64_t(i) * 0x9E3779B97F4A7C15ull;
    h ^= std::uint64_t(j) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= std::uint64_t(k) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return std::size_t(h);
  }
};

// floor(v / w) as a saturated 64-bit integer; NaN gives 0.
std::int64_t cell_of(double v, double w) {
  const double f = std::floor(v / w);
  if (std::isnan(f)) return 0;
  if (f >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (f <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return std::int64_t(f);
}

std::int64_t step(std::int64_t i, int d) {
  if (d > 0 && i == std::numeric_limits<std::int64_t>::max()) return i;
  if (d < 0 && i == std::numeric_limits<std::int64_t>::min()) return i;
  return i + d;
}

double axis(const Point3& p, int a) {
  return a == 0 ? p.x : (a == 1 ? p.y : p.z);
}

// A hash map with its entries in one array, probed linearly: the boundary evaluation makes one entry per
// corner, vertex or edge, and a node per entry would cost more than the lookups. Only found, never walked.
template <class Key, class Value, class Hash, class Equal = std::equal_to<Key>>
class ProbeMap {
 public:
  ProbeMap() = default;
  explicit ProbeMap(std::size_t expected) { reset(expected); }
  // Empty, with room for `expected` entries, in the storage it has.
  void reset(std::size_t expected) {
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(2 * expected, 64));
    entries_.resize(capacity);
    used_.assign(capacity, 0);
    mask_ = capacity - 1;
    shift_ = 64 - std::countr_zero(capacity);
    size_ = 0;
  }
  Value* find(const Key& key) {
    for (std::size_t i = home(key);; i = (i + 1) & mask_) {
      if (!used_[i]) return nullptr;
      if (Equal{}(entries_[i].first, key)) return &entries_[i].second;
    }
  }
  std::pair<Value*, bool> try_emplace(const Key& key, const Value& value) {
    if (2 * (size_ + 1) > entries_.size()) rehash(2 * entries_.size());
    std::size_t i = home(key);
    for (; used_[i]; i = (i + 1) & mask_)
      if (Equal{}(entries_[i].first, key)) return {&entries_[i].second, false};
    used_[i] = 1;
    entries_[i] = {key, value};
    ++size_;
    return {&entries_[i].second, true};
  }

 private:
  std::size_t home(const Key& key) const {
    return std::size_t((std::uint64_t(Hash{}(key)) * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  void rehash(std::size_t capacity) {
    std::vector<std::pair<Key, Value>> old = std::move(entries_);
    std::vector<std::uint8_t> old_used = std::move(used_);
    entries_.assign(capacity, {});
    used_.assign(capacity, 0);
    mask_ = capacity - 1;
    shift_ = 64 - std::countr_zero(capacity);
    size_ = 0;
    for (std::size_t i = 0; i < old.size(); ++i)
      if (old_used[i]) try_emplace(old[i].first, old[i].second);
  }
  std::vector<std::pair<Key, Value>> entries_;
  std::vector<std::uint8_t> used_;
  std::size_t mask_ = 0, size_ = 0;
  int shift_ = 64;
};

struct KeyHash {
  std::size_t operator()(std::uint64_t k) const { return std::size_t(k ^ (k >> 29)); }
};

// The rims' directed edges, each half-edge stitched to its twin: the node edges of a twin pair run opposite
// ways by construction, so the rims pair up exactly when no directed edge repeats and none is a loop.
bool rim_closed(const std::vector<std::uint64_t>& directed, ProbeMap<std::uint64_t, bool, KeyHash>& seen) {
  seen.reset(directed.size());
  for (std::uint64_t e : directed)
    if ((e >> 32) == (e & 0xFFFF'FFFF) || !seen.try_emplace(e, true).second) return false;
  return true;
}

using KeyedNumber = std::pair<std::int64_t, std::uint32_t>;

// Sorts by key, equal keys in the order they came: the order std::sort gives the pairs when their numbers
// ascend. Eight stable passes of a byte each, without the passes whose byte all keys share.
void sort_by_key(std::vector<KeyedNumber>& items, std::vector<KeyedNumber>& spare) {
  const std::size_t n = items.size();
  if (n < 64) {
    std::stable_sort(
        items.begin(), items.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
    return;
  }
  const auto digits = [](std::int64_t key) { return std::uint64_t(key) ^ (std::uint64_t{1} << 63); };
  std::array<std::array<std::uint32_t, 256>, 8> counts{};
  for (const auto& item : items) {
    const std::uint64_t u = digits(item.first);
    for (int b = 0; b < 8; ++b) ++counts[std::size_t(b)][(u >> (8 * b)) & 0xFF];
  }
  spare.resize(n);
  for (int b = 0; b < 8; ++b) {
    auto& c = counts[std::size_t(b)];
    if (c[(digits(items[0].first) >> (8 * b)) & 0xFF] == n) continue;
    std::uint32_t sum = 0;
    for (std::uint32_t& x : c) {
      const std::uint32_t k = x;
      x = sum;
      sum += k;
    }
    for (const auto& item : items) spare[c[(digits(item.first) >> (8 * b)) & 0xFF]++] = item;
    items.swap(spare);
  }
}

// The same order for the numbers of `values` keyed by their total-order keys, when the values are finite
// and not all equal: binned by value into about one bin per item (a bin's values are never below an
// earlier bin's), each bin then sorted by key, equal keys in the order they came. Otherwise by bytes.
void sort_by_value(std::span<const double> values, std::vector<KeyedNumber>& items,
                   std::vector<KeyedNumber>& spare, std::vector<std::uint32_t>& bins) {
  const std::size_t n = items.size();
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  bool finite = true;
  for (const double v : values) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    finite = finite && std::isfinite(v);
  }
  const double scale = double(n) / (hi - lo);
  if (n < 64 || !finite || !(hi > lo) || !std::isfinite(hi - lo) || !std::isfinite(scale)) {
    sort_by_key(items, spare);
    return;
  }
  const auto bin_of = [&](double v) { return std::min(n - 1, std::size_t((v - lo) * scale)); };
  bins.assign(n + 1, 0);
  for (const double v : values) ++bins[bin_of(v) + 1];
  for (std::size_t b = 1; b <= n; ++b) bins[b] += bins[b - 1];
  spare.resize(n);
  for (const KeyedNumber& item : items) spare[bins[bin_of(values[item.second])]++] = item;
  // bins[b] is now the end of bin b.
  std::size_t from = 0;
  for (std::size_t b = 0; b < n; from = bins[b++]) {
    const std::size_t to = bins[b];
    if (to - from < 2) continue;
    if (to - from > 32) {
      // A large bin is mostly one value (the levels of the caps and cuts), often in order already.
      const auto first = spare.begin() + std::ptrdiff_t(from), last = spare.begin() + std::ptrdiff_t(to);
      const auto by_key = [](const auto& p, const auto& q) { return p.first < q.first; };
      if (!std::is_sorted(first, last, by_key)) std::stable_sort(first, last, by_key);
      continue;
    }
    for (std::size_t i = from + 1; i < to; ++i) {
      const KeyedNumber item = spare[i];
      std::size_t j = i;
      for (; j > from && item.first < spare[j - 1].first; --j) spare[j] = spare[j - 1];
      spare[j] = item;
    }
  }
  items.swap(spare);
}

// Union-find with path halving; the smaller root wins, so a class's root is its smallest member.
class UnionFind {
 public:
  void reset(std::size_t n) {
    parent_.resize(n);
    for (std::size_t i = 0; i < n; ++i) parent_[i] = std::uint32_t(i);
  }
  std::uint32_t find(std::uint32_t x) {
    while (parent_[x] != x) {
      parent_[x] = parent_[parent_[x]];
      x = parent_[x];
    }
    return x;
  }
  void join(std::uint32_t a, std::uint32_t b) {
    a = find(a);
    b = find(b);
    if (a < b)
      parent_[b] = a;
    else if (b < a)
      parent_[a] = b;
  }

 private:
  std::vector<std::uint32_t> parent_;
};

// The corner after corner i of a ring of n, without a division.
std::size_t after(std::size_t i, std::size_t n) {
  return i + 1 == n ? 0 : i + 1;
}

struct HalfEdge {
  std::uint32_t polygon, from, to;  // slots
};

using SourcePair = std::pair<Source, Source>;

// A piece thinner than the weld radius has a corner within the radius of its opposite edge, and the
// T-junction repair folds it: u, v, u. The fold encloses no area, and the neighbours of the sliver meet each
// other along it, so it is cut off; a polygon that is nothing but folds vanishes.
void fold_back(std::vector<std::uint32_t>& ring, std::vector<std::uint32_t>& kept) {
  kept.clear();
  for (std::uint32_t v : ring) {
    if (kept.size() >= 2 && kept[kept.size() - 2] == v)
      kept.pop_back();
    else
      kept.push_back(v);
  }
  // Folds across the wrap from the last corner to the first.
  std::size_t first = 0;
  while (kept.size() - first >= 3) {
    if (kept[first + 1] == kept.back()) {
      first += 1;
      kept.pop_back();
    } else if (kept[kept.size() - 2] == kept[first]) {
      kept.resize(kept.size() - 2);
    } else {
      break;
    }
  }
  if (kept.size() - first < 3) first = kept.size();
  ring.assign(kept.begin() + std::ptrdiff_t(first), kept.end());
}

// Beyond this many vertices in an edge's narrowest slab, the grid finds the candidates instead. Up to it the
// slab's scan, two vertices a step and no branch per vertex, is quicker than walking the grid's cells.
constexpr std::uint64_t kGridFrom = 128;

// The vertices binned into cubic cells over their bounding box, about two cells per vertex.
class VertexGrid {
 public:
  // Bins `verts` anew, in the storage of the last binning; false when they span no finite box.
  bool build(const std::vector<Point3>& verts) {
    if (verts.empty()) return false;
    Point3 hi = verts[0];
    lo_ = verts[0];
    double largest = 0;
    // A NaN corner spoils the box and the grid is not built; the edge scan then finds the same vertices.
    bool finite = true;
    for (const Point3& p : verts) {
      lo_ = {std::min(lo_.x, p.x), std::min(lo_.y, p.y), std::min(lo_.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      largest = std::max(largest, std::max(std::abs(p.x), std::max(std::abs(p.y), std::abs(p.z))));
      finite = finite && std::isfinite(p.x + p.y + p.z);
    }
    if (!finite) return false;
    const double extent = std::fmax(hi.x - lo_.x, std::fmax(hi.y - lo_.y, hi.z - lo_.z));
    const double k = std::ceil(std::cbrt(2.0 * double(verts.size())));
    cell_ = extent / k;
    if (!std::isfinite(largest) || !(cell_ > 0) || !std::isfinite(cell_)) return false;
    // Far beyond the rounding of any coordinate, and still a sliver of a cell: binning and searching by
    // products with the inverses is as good as by quotients.
    slack_ = 1e-9 * (largest + cell_);
    inverse_cell_ = 1 / cell_;
    for (int a = 0; a < 3; ++a)
      dims_[a] = std::int64_t(std::fmin(k, std::floor((axis(hi, a) - axis(lo_, a)) / cell_))) + 1;
    cell_of_vertex_.resize(verts.size());
    start_.assign(std::size_t(dims_[0] * dims_[1] * dims_[2]) + 1, 0);
    for (std::size_t i = 0; i < verts.size(); ++i) {
      const Point3& p = verts[i];
      cell_of_vertex_[i] = std::uint32_t(index(at(p.x, 0), at(p.y, 1), at(p.z, 2)));
      ++start_[cell_of_vertex_[i] + 1];
    }
    for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    items_.resize(verts.size());
    fill_.assign(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < verts.size(); ++i)
      items_[fill_[cell_of_vertex_[i]]++] = {verts[i], std::uint32_t(i)};
    return true;
  }

  // Calls visit(point, vertex) for every vertex of the cells that hold a point within w of the segment
  // from a to a + d inside the box; `ax` is the axis along which d is longest. All of it is finite.
  template <class Visit>
  void visit(const Point3& a, const Point3& d, int ax, const Point3& box_lo, const Point3& box_hi, double w,
             Visit&& visit) const {
    const int o1 = (ax + 1) % 3, o2 = (ax + 2) % 3;
    const double inverse_da = 1 / axis(d, ax), reach = w + slack_;
    const std::int64_t first = at(axis(box_lo, ax), ax), last = at(axis(box_hi, ax), ax);
    for (std::int64_t i = first; i <= last; ++i) {
      // The part of the segment whose points lie within w of this slice of cells.
      const double s0 = axis(lo_, ax) + double(i) * cell_ - reach, s1 = s0 + cell_ + 2 * reach;
      double t0 = (s0 - axis(a, ax)) * inverse_da, t1 = (s1 - axis(a, ax)) * inverse_da;
      if (t0 > t1) std::swap(t0, t1);
      t0 = std::max(t0, 0.0);
      t1 = std::min(t1, 1.0);
      if (!(t0 <= t1)) continue;
      std::array<std::int64_t, 2> from{}, to{};
      for (int k = 0; k < 2; ++k) {
        const int o = k == 0 ? o1 : o2;
        const double u0 = axis(a, o) + axis(d, o) * t0, u1 = axis(a, o) + axis(d, o) * t1;
        const double lo = std::max(std::min(u0, u1) - reach, axis(box_lo, o));
        const double hi = std::min(std::max(u0, u1) + reach, axis(box_hi, o));
        from[k] = at(lo, o);
        to[k] = at(hi, o);
      }
      std::array<std::int64_t, 3> c{};
      c[ax] = i;
      for (c[o1] = from[0]; c[o1] <= to[0]; ++c[o1])
        for (c[o2] = from[1]; c[o2] <= to[1]; ++c[o2]) {
          const std::size_t cell = index(c[0], c[1], c[2]);
          for (std::uint32_t s = start_[cell]; s < start_[cell + 1]; ++s) visit(items_[s].p, items_[s].v);
        }
    }
  }

 private:
  struct Item {
    Point3 p;
    std::uint32_t v;
  };
  std::int64_t at(double v, int a) const {
    const double f = std::floor((v - axis(lo_, a)) * inverse_cell_);
    if (!(f > 0)) return 0;
    return std::int64_t(std::min(f, double(dims_[a] - 1)));
  }
  std::size_t index(std::int64_t i, std::int64_t j, std::int64_t k) const {
    return std::size_t((i * dims_[1] + j) * dims_[2] + k);
  }
  Point3 lo_;
  double cell_ = 0, inverse_cell_ = 0, slack_ = 0;
  std::array<std::int64_t, 3> dims_{};
  std::vector<std::uint32_t> start_, cell_of_vertex_, fill_;
  std::vector<Item> items_;
};

struct PointHash {
  std::size_t operator()(const Point3& p) const {
    std::uint64_t h = std::bit_cast<std::uint64_t>(p.x) * 0x9E3779B97F4A7C15ull;
    h ^= std::bit_cast<std::uint64_t>(p.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= std::bit_cast<std::uint64_t>(p.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return std::size_t(h);
  }
};
struct SameBits {
  bool operator()(const Point3& p, const Point3& q) const {
    return std::bit_cast<std::uint64_t>(p.x) == std::bit_cast<std::uint64_t>(q.x) &&
           std::bit_cast<std::uint64_t>(p.y) == std::bit_cast<std::uint64_t>(q.y) &&
           std::bit_cast<std::uint64_t>(p.z) == std::bit_cast<std::uint64_t>(q.z);
  }
};
// The faces along an undirected edge, and whether they are all pieces of one planar surface.
struct SeamUse {
  std::uint32_t first;  // the first face along the edge
  std::uint32_t faces;
  bool one_surface;
  // Filled by the edge's first T-junction search: the vertices in its widened box, the axis it searched
  // along and the candidate tests it was charged.
  bool searched = false;
  std::uint8_t narrow = 0;
  std::uint32_t near_first = 0, near_count = 0;
  std::uint64_t charged = 0;
};
// A welded polygon edge by its ends, and its polygon.
struct EdgeEnds {
  std::uint32_t smaller, larger, face;
};
// A half-edge under its undirected edge.
struct EdgeEntry {
  std::uint64_t key;
  HalfEdge half;
};
// A crease edge under the pair of sources it lies between.
struct CreaseEdge {
  SourcePair key;
  std::uint32_t from, to;
};

// A source as 32 bits that order as the source does (tool, kind, ring, edge), when its ring and edge are
// small enough to fit, as they are for every operand within the edge limit.
std::optional<std::uint32_t> source_bits(const Source& s) {
  if (s.surface.ring >= (1u << 14) || s.surface.edge >= (1u << 15)) return std::nullopt;
  return std::uint32_t(s.tool) << 31 | std::uint32_t(s.surface.kind) << 29 | s.surface.ring << 15 |
         s.surface.edge;
}

// The working lists of one boundary evaluation, kept per thread from call to call: a Boolean of large
// operands needs some hundred kilobytes of them, and handing them back after every call and faulting them
// in again on the next took a third of its time.
struct Scratch {
  std::vector<Point3> verts;
  ProbeMap<Point3, std::uint32_t, PointHash, SameBits> seen;
  ProbeMap<Cell, std::pair<std::uint32_t, std::uint32_t>, CellHash> grid;
  ProbeMap<Cell, bool, CellHash> blocks;
  std::vector<std::uint32_t> next_in_cell, welded, welded_start;
  std::array<std::vector<std::uint32_t>, 3> sorted;
  std::array<std::vector<std::int64_t>, 3> keys;
  std::vector<KeyedNumber> order, spare_order;
  std::vector<double> values;
  std::vector<std::uint32_t> bins;
  // Per axis the vertices' other two coordinates in that axis order.
  std::array<std::vector<std::array<double, 2>>, 3> sorted_points;
  std::vector<std::uint32_t> in_box;  // the places of a slab's vertices in an edge's box
  std::array<std::vector<std::uint32_t>, 3> slab_lo, slab_hi;
  VertexGrid vertex_grid;
  std::vector<EdgeEnds> ends;
  std::vector<std::uint32_t> by_end, by_edge;
  std::vector<SeamUse> uses;
  std::vector<std::uint32_t> use_of;
  std::vector<Point3> slots;
  std::vector<std::uint32_t> slot_vertex, kept, refined;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges, list, successor;
  std::vector<EdgeEntry> edge_map, spare_edges;
  std::vector<std::uint32_t> edge_start;
  std::vector<std::pair<double, std::uint32_t>> hits;
  std::vector<std::uint32_t> near;  // the edges' candidates
  UnionFind slot_sets, polygon_sets;
  std::vector<CreaseEdge> creases, spare_creases;
  std::vector<std::uint32_t> predecessor, node_of, root_of, visited, nodes;
  std::vector<std::pair<Point3, Point3>> chains;
  std::vector<Segment> segments;
  std::vector<Point3> shell_reference;
  std::vector<bool> has_reference;
  std::vector<std::uint64_t> rim;
  ProbeMap<std::uint64_t, bool, KeyHash> rim_seen;
};

// Unit normals at most 1e-12 apart; a component more than ten times that apart settles it without a root.
bool same_normal(const Point3& p, const Point3& q) {
  const Point3 d = p - q;
  if (d.x == 0 && d.y == 0 && d.z == 0) return true;
  if (std::abs(d.x) > 1e-11 || std::abs(d.y) > 1e-11 || std::abs(d.z) > 1e-11) return false;
  return norm(d) <= 1e-12;
}

}  // namespace

BodyResult<Solid> evaluate_boundary(std::span<const Face> faces, Point3 origin, double tolerance,
                                    SolidBudget& budget) {
  if (faces.empty()) return Solid{};
  std::size_t corners = 0;
  for (const Face& f : faces) corners += f.polygon.size();
  if (corners > kMaxBoundaryCorners) return refuse(B::TooComplex);
  const double w = 4 * tolerance;
  thread_local Scratch work;

  // Welding: the first vertex within w among the 27 cells around a corner; vertices never move. Which
  // vertex is first depends on the vertices made so far, so a corner seen again (the cut vertices give the
  // faces on both sides of a cut the same point) takes the vertex it took before: a corner halfway between
  // two vertices would otherwise weld to one in one face and to the other in its neighbour.
  std::vector<Point3>& verts = work.verts;
  verts.clear();
  auto& seen = work.seen;
  seen.reset(corners / 3);
  // Each cell keeps its vertices as a list in insertion order: first and last vertex, and per vertex the
  // next.
  auto& grid = work.grid;
  grid.reset(corners / 3);
  // The blocks of 4 x 4 x 4 cells that hold a vertex: a corner whose 27 cells lie in empty blocks (at most
  // eight) is a new vertex without looking at each cell.
  auto& blocks = work.blocks;
  blocks.reset(corners / 3);
  std::vector<std::uint32_t>& next_in_cell = work.next_in_cell;
  next_in_cell.clear();
  constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  // The welded polygons one after another; polygon f is welded[welded_start[f], welded_start[f + 1]).
  std::vector<std::uint32_t>&welded = work.welded, &welded_start = work.welded_start;
  welded.clear();
  welded_start.assign(faces.size() + 1, 0);
  welded.reserve(corners);
  const auto polygon = [&](std::size_t f) {
    return std::span<const std::uint32_t>(welded).subspan(welded_start[f],
                                                          welded_start[f + 1] - welded_start[f]);
  };
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const std::size_t begin = welded.size();
    for (const Point3& corner : faces[f].polygon) {
      const Point3 p{corner.x + 0.0, corner.y + 0.0, corner.z + 0.0};  // -0 as +0
      if (const std::uint32_t* known = seen.find(p)) {
        if (welded.size() == begin || welded.back() != *known) welded.push_back(*known);
        continue;
      }
      const std::int64_t ci = cell_of(p.x, w), cj = cell_of(p.y, w), ck = cell_of(p.z, w);
      std::optional<std::uint32_t> found;
      const std::array<std::int64_t, 3> is{step(ci, -1), ci, step(ci, 1)}, js{step(cj, -1), cj, step(cj, 1)},
          ks{step(ck, -1), ck, step(ck, 1)};
      bool near = false;
      for (std::int64_t bi = is[0] >> 2; bi <= is[2] >> 2 && !near; ++bi)
        for (std::int64_t bj = js[0] >> 2; bj <= js[2] >> 2 && !near; ++bj)
          for (std::int64_t bk = ks[0] >> 2; bk <= ks[2] >> 2 && !near; ++bk)
            near = blocks.find({bi, bj, bk}) != nullptr;
      for (int di = 0; di < 3 && near && !found; ++di)
        for (int dj = 0; dj < 3 && !found; ++dj)
          for (int dk = 0; dk < 3 && !found; ++dk) {
            const auto* cell = grid.find({is[di], js[dj], ks[dk]});
            if (!cell) continue;
            for (std::uint32_t v = cell->first; v != kNone; v = next_in_cell[v])
              if (norm(p - verts[v]) <= w) {
                found = v;
                break;
              }
          }
      if (!found) {
        found = std::uint32_t(verts.size());
        verts.push_back(p);
        next_in_cell.push_back(kNone);
        blocks.try_emplace({ci >> 2, cj >> 2, ck >> 2}, true);
        auto [cell, added] = grid.try_emplace({ci, cj, ck}, {*found, *found});
        if (!added) {
          next_in_cell[cell->second] = *found;
          cell->second = *found;
        }
      }
      seen.try_emplace(p, *found);
      if (welded.size() == begin || welded.back() != *found) welded.push_back(*found);
    }
    if (welded.size() - begin > 1 && welded.back() == welded[begin]) welded.pop_back();
    if (welded.size() - begin < 3) return refuse(B::Degenerate);
    welded_start[f + 1] = std::uint32_t(welded.size());
  }

  // Per axis the vertices in the total order of that coordinate: a slab is one contiguous run of their
  // numbers, whose points are read from the vertices, a list small enough to stay in the nearest cache.
  auto& sorted = work.sorted;
  auto& keys = work.keys;  // the sorted coordinates as total-order keys
  // By key, equal keys by vertex number: the order a stable sort by key alone gives.
  auto& order = work.order;
  // A slab's scan reads its points in order from a copy, not gathered from the vertices.
  auto& sorted_points = work.sorted_points;
  auto& values = work.values;
  values.resize(verts.size());
  for (int a = 0; a < 3; ++a) {
    order.resize(verts.size());
    for (std::uint32_t i = 0; i < verts.size(); ++i) {
      values[i] = axis(verts[i], a);
      order[i] = {kurve::total_order_key(values[i]), i};
    }
    sort_by_value(values, order, work.spare_order, work.bins);
    sorted[a].resize(verts.size());
    keys[a].resize(verts.size());
    sorted_points[a].resize(verts.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
      sorted[a][k] = order[k].second;
      keys[a][k] = order[k].first;
      const Point3& v = verts[order[k].second];
      sorted_points[a][k] = {axis(v, (a + 1) % 3), axis(v, (a + 2) % 3)};
    }
  }
  // Per axis and vertex the slab of a box that starts or ends at the vertex, widened by w: the first place
  // whose key is not below that of the coordinate less w, and the first beyond the coordinate plus w. The
  // bounds of an edge's slab are those of its lower and its upper end. One sweep per axis finds them all,
  // the bounds moving with the coordinates in sorted order.
  auto &slab_lo = work.slab_lo, &slab_hi = work.slab_hi;
  for (int a = 0; a < 3; ++a) {
    const std::size_t n = verts.size();
    const std::vector<std::int64_t>& key = keys[a];
    slab_lo[a].resize(n);
    slab_hi[a].resize(n);
    std::size_t lo = 0, hi = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double c = axis(verts[sorted[a][i]], a);
      const std::int64_t from = kurve::total_order_key(c - w), to = kurve::total_order_key(c + w);
      while (lo > 0 && key[lo - 1] >= from) --lo;
      while (lo < n && key[lo] < from) ++lo;
      while (hi > 0 && key[hi - 1] > to) --hi;
      while (hi < n && key[hi] <= to) ++hi;
      slab_lo[a][sorted[a][i]] = std::uint32_t(lo);
      slab_hi[a][sorted[a][i]] = std::uint32_t(hi);
    }
  }
  // A long edge across a cap has a slab of most of the cap's vertices on every axis; a uniform grid over
  // the vertices, built when the first such edge comes, gives it only the cells along the edge.
  VertexGrid& grid_index = work.vertex_grid;
  bool grid_tried = false, grid_ready = false;

  // An edge that only pieces of one planar surface share is a seam of that surface's own subdivision, not a
  // boundary of the result: the pieces on both sides are cut by the same planes, so a corner that belongs on
  // such an edge lies on it within the tolerance. Repairing it with the weld radius would fold the thin
  // pieces that the seam leaves beside a nearby corner of the other operand, on both sides of the seam at
  // once.
  // The edges' records by number, each welded polygon edge with the number of its record: the edges by
  // their ends in two stable counting passes (the larger end, then the smaller), so that the edges of one
  // record come together in polygon order.
  std::vector<SeamUse>& uses = work.uses;
  std::vector<std::uint32_t>& use_of = work.use_of;
  uses.clear();
  use_of.resize(welded.size());
  {
    auto& ends = work.ends;
    auto &by_end = work.by_end, &by_edge = work.by_edge, &start = work.edge_start;
    ends.resize(welded.size());
    for (std::size_t f = 0; f < faces.size(); ++f) {
      const auto poly = polygon(f);
      for (std::size_t i = 0; i < poly.size(); ++i) {
        const std::uint32_t u = poly[i], v = poly[after(i, poly.size())];
        ends[welded_start[f] + i] = {std::min(u, v), std::max(u, v), std::uint32_t(f)};
      }
    }
    const std::size_t m = ends.size();
    by_end.resize(m);
    by_edge.resize(m);
    start.assign(verts.size() + 1, 0);
    for (const EdgeEnds& e : ends) ++start[e.larger + 1];
    for (std::size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
    for (std::uint32_t j = 0; j < m; ++j) by_end[start[ends[j].larger]++] = j;
    start.assign(verts.size() + 1, 0);
    for (const EdgeEnds& e : ends) ++start[e.smaller + 1];
    for (std::size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
    for (const std::uint32_t j : by_end) by_edge[start[ends[j].smaller]++] = j;
    for (std::size_t k = 0; k < m; ++k) {
      const EdgeEnds& e = ends[by_edge[k]];
      if (k == 0 || e.smaller != ends[by_edge[k - 1]].smaller || e.larger != ends[by_edge[k - 1]].larger)
        uses.push_back(SeamUse{e.face, 0, true});
      SeamUse& use = uses.back();
      use_of[by_edge[k]] = std::uint32_t(uses.size() - 1);
      ++use.faces;
      const Face &first = faces[use.first], &face = faces[e.face];
      if (use.one_surface && !(first.source == face.source && same_normal(first.normal, face.normal)))
        use.one_surface = false;
    }
  }
  // T-junctions: vertices within w of an edge's inside (on a seam: within the tolerance) become corners of
  // it.
  std::vector<Point3>& slots = work.slots;
  std::vector<std::uint32_t>&slot_vertex = work.slot_vertex, &kept = work.kept;
  slots.clear();
  slot_vertex.clear();
  slots.reserve(corners + corners / 4);
  slot_vertex.reserve(corners + corners / 4);
  auto& ranges = work.ranges;
  ranges.assign(faces.size(), {0, 0});
  // The edge map as one list, ordered by undirected edge (stable: half-edges in the order they came).
  std::vector<EdgeEntry>& edge_map = work.edge_map;
  edge_map.clear();
  edge_map.reserve(corners + corners / 4);
  auto& hits = work.hits;
  auto& refined = work.refined;
  auto& near = work.near;
  near.clear();
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const auto poly = polygon(f);
    refined.clear();
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const std::uint32_t ia = poly[i], ib = poly[after(i, poly.size())];
      const Point3 a = verts[ia], b = verts[ib], d = b - a;
      const double len2 = dot(d, d);
      if (!(len2 > w * w)) return refuse(B::Degenerate);
      SeamUse& use = uses[use_of[welded_start[f] + i]];
      const double reach = use.faces >= 2 && use.one_surface ? tolerance : w;
      // The candidates are the vertices in the edge's box widened by w.
      const Point3 box_lo{std::min(a.x, b.x) - w, std::min(a.y, b.y) - w, std::min(a.z, b.z) - w};
      const Point3 box_hi{std::max(a.x, b.x) + w, std::max(a.y, b.y) + w, std::max(a.z, b.z) + w};
      hits.clear();
      // A component of the offset beyond `bound` puts the vertex out of reach whatever the rounding of the
      // root, so most candidates are refused without one.
      const double bound = reach * (1 + 1e-9);
      const auto test = [&](const Point3& vc, std::uint32_t c) {
        // Beside the edge's ends the quotient would be out of (0, 1) too: no division for those.
        const double along = dot(vc - a, d);
        if (!(along > 0 && along < len2)) return;
        const double t = along / len2;
        if (!(t > 0 && t < 1)) return;
        const Point3 off = vc - (a + d * t);
        if (std::abs(off.x) > bound || std::abs(off.y) > bound || std::abs(off.z) > bound) return;
        if (norm(off) <= reach) hits.emplace_back(t, c);
      };
      if (use.searched) {
        // The twin of a searched edge has the same box: its candidates are known, and it is charged as
        // the first search was.
        if (budget.remaining < use.charged) return refuse(B::TooComplex);
        budget.remaining -= use.charged;
        for (std::uint32_t k = use.near_first; k < use.near_first + use.near_count; ++k)
          test(verts[near[k]], near[k]);
      } else {
        int ax = std::abs(d.x) >= std::abs(d.y) ? 0 : 1;
        if (std::abs(axis(d, ax)) < std::abs(d.z)) ax = 2;
        std::array<std::pair<std::size_t, std::size_t>, 3> slabs;
        for (int k = 0; k < 3; ++k) {
          const bool a_first = axis(a, k) <= axis(b, k);
          slabs[k] = {slab_lo[k][a_first ? ia : ib], slab_hi[k][a_first ? ib : ia]};
        }
        // Every vertex within w of the edge lies in that box, so the search may run along the axis whose
        // slab holds the fewest vertices; the hits, sorted by t below, are the same. Only the vertices of
        // that slab are tested, and only they are charged.
        int narrow = ax;
        for (int k = 0; k < 3; ++k)
          if (slabs[k].second - slabs[k].first < slabs[narrow].second - slabs[narrow].first) narrow = k;
        const auto count = std::uint64_t(slabs[narrow].second - slabs[narrow].first);
        if (budget.remaining < count) return refuse(B::TooComplex);
        budget.remaining -= count;
        use.searched = true;
        use.narrow = std::uint8_t(narrow);
        use.charged = count;
        use.near_first = std::uint32_t(near.size());
        const auto in_box = [&](const Point3& vc, std::uint32_t c) {
          if (!(vc.x >= box_lo.x && vc.x <= box_hi.x && vc.y >= box_lo.y && vc.y <= box_hi.y &&
                vc.z >= box_lo.z && vc.z <= box_hi.z))
            return;
          if (c == ia || c == ib) return;
          near.push_back(c);
          test(vc, c);
        };
        if (count > kGridFrom && !grid_tried) {
          grid_tried = true;
          grid_ready = grid_index.build(verts);
        }
        if (count > kGridFrom && grid_ready) {
          grid_index.visit(a, d, ax, box_lo, box_hi, w, in_box);
        } else {
          // Without a branch per vertex: whether a vertex lies in the box follows no pattern that a branch
          // predictor keeps once other code has run. The few in it are tested after the scan.
          // The slab holds the vertices within the box along its own axis, so only the other two are
          // tested.
          const std::vector<std::array<double, 2>>& points = sorted_points[narrow];
          const std::vector<std::uint32_t>& numbers = sorted[narrow];
          const int o1 = (narrow + 1) % 3, o2 = (narrow + 2) % 3;
          const double lo1 = axis(box_lo, o1), hi1 = axis(box_hi, o1), lo2 = axis(box_lo, o2),
                       hi2 = axis(box_hi, o2);
          std::vector<std::uint32_t>& in = work.in_box;
          if (in.size() < count) in.resize(count);
          std::size_t found = 0;
          std::size_t k = slabs[narrow].first;
#ifdef __SSE2__
          // Both coordinates of a vertex at once: the box's low and high corner compared with one pair each.
          const __m128d box_low = _mm_set_pd(lo2, lo1), box_high = _mm_set_pd(hi2, hi1);
          const auto inside = [&](std::size_t at) {
            const __m128d p = _mm_loadu_pd(points[at].data());
            return _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(p, box_low), _mm_cmple_pd(p, box_high))) == 3;
          };
          for (; k + 1 < slabs[narrow].second; k += 2) {
            const bool first = inside(k), second = inside(k + 1);
            in[found] = std::uint32_t(k);
            found += first;
            in[found] = std::uint32_t(k + 1);
            found += second;
          }
#endif
          for (; k < slabs[narrow].second; ++k) {
            const auto [u, v] = points[k];
            const bool inside = (u >= lo1) & (u <= hi1) & (v >= lo2) & (v <= hi2);
            in[found] = std::uint32_t(k);
            found += inside;
          }
          for (std::size_t j = 0; j < found; ++j) {
            const std::uint32_t c = numbers[in[j]];
            if (c == ia || c == ib) continue;
            near.push_back(c);
            test(verts[c], c);
          }
        }
        use.near_count = std::uint32_t(near.size()) - use.near_first;
      }
      const int narrow = use.narrow;
      // Along the edge; equal parameters in the order of the narrow slab, as its scan met them.
      if (hits.size() > 1)
        std::sort(hits.begin(), hits.end(), [&](const auto& p, const auto& q) {
          if (kurve::total_less(p.first, q.first)) return true;
          if (kurve::total_less(q.first, p.first)) return false;
          const auto kp = kurve::total_order_key(axis(verts[p.second], narrow));
          const auto kq = kurve::total_order_key(axis(verts[q.second], narrow));
          return kp != kq ? kp < kq : p.second < q.second;
        });
      refined.push_back(ia);
      for (const auto& h : hits) refined.push_back(h.second);
    }
    if (slots.size() + refined.size() > kMaxBoundaryCorners) return refuse(B::TooComplex);
    for (std::size_t i = 0; i < refined.size(); ++i)
      if (refined[i] == refined[after(i, refined.size())]) return refuse(B::Degenerate);
    fold_back(refined, kept);
    const auto start = std::uint32_t(slots.size());
    for (std::uint32_t v : refined) {
      slots.push_back(verts[v]);
      slot_vertex.push_back(v);
    }
    ranges[f] = {start, std::uint32_t(slots.size())};
    for (std::size_t i = 0; i < refined.size(); ++i) {
      const std::uint32_t u = refined[i], v = refined[after(i, refined.size())];
      const auto su = std::uint32_t(start + i), sv = std::uint32_t(start + after(i, refined.size()));
      edge_map.push_back({std::uint64_t(std::min(u, v)) << 32 | std::max(u, v), {std::uint32_t(f), su, sv}});
    }
  }

  // Stitching, and the creases where faces of different sources meet at an angle.
  UnionFind &slot_sets = work.slot_sets, &polygon_sets = work.polygon_sets;
  slot_sets.reset(slots.size());
  polygon_sets.reset(faces.size());
  // The crease edges as they come, each under the pair of sources it lies between.
  std::vector<CreaseEdge>& creases = work.creases;
  creases.clear();
  auto pair_half_edges = [&](const HalfEdge& h1, const HalfEdge& h2) -> BodyResult<void> {
    if (!(slots[h1.from] == slots[h2.to]) || !(slots[h1.to] == slots[h2.from])) return refuse(B::NotJoined);
    slot_sets.join(h1.from, h2.to);
    slot_sets.join(h1.to, h2.from);
    polygon_sets.join(h1.polygon, h2.polygon);
    const Face &f1 = faces[h1.polygon], &f2 = faces[h2.polygon];
    if (f1.source == f2.source) return {};
    // A component of the cross product beyond the bound settles that the faces meet at an angle.
    const Point3 across = cross(f1.normal, f2.normal);
    const double bound = 1e-12 * (1 + 1e-9);
    if (!(std::abs(across.x) > bound || std::abs(across.y) > bound || std::abs(across.z) > bound) &&
        !(norm(across) > 1e-12))
      return {};
    const bool first_is_1 = f1.source < f2.source;
    const SourcePair key = first_is_1 ? SourcePair{f1.source, f2.source} : SourcePair{f2.source, f1.source};
    const Point3 direction = first_is_1 ? cross(f1.normal, f2.normal) : cross(f2.normal, f1.normal);
    if (dot(slots[h1.to] - slots[h1.from], direction) > 0)
      creases.push_back({key, h1.from, h1.to});
    else
      creases.push_back({key, h1.to, h1.from});
    return {};
  };
  // Four faces around one edge bound two wedges of material. Two operands that touch along the edge give one
  // wedge each; two slivers of one result that meet at a shared corner of the operands give wedges of a
  // target and a tool face each. Around the edge, a face pairs with its neighbour on the side of its
  // material. Nullopt when the faces do not alternate clearly; the operands then pair among themselves.
  const auto wedge_pairs = [&](const std::array<HalfEdge, 4>& four) -> std::optional<std::array<int, 4>> {
    const Point3 from = slots[four[0].from], along = slots[four[0].to] - from;
    const double len = norm(along);
    if (!(len > 0)) return std::nullopt;
    const Point3 e = along * (1 / len);
    const Point3 other = std::abs(e.x) <= std::abs(e.y) && std::abs(e.x) <= std::abs(e.z)
                             ? Point3{1, 0, 0}
                             : (std::abs(e.y) <= std::abs(e.z) ? Point3{0, 1, 0} : Point3{0, 0, 1});
    const Point3 u1 = cross(e, other) * (1 / norm(cross(e, other))), u2 = cross(e, u1);
    std::array<double, 4> angle{};
    std::array<bool, 4> forward{};
    for (int k = 0; k < 4; ++k) {
      const auto [first_slot, end_slot] = ranges[four[k].polygon];
      const Point3 inward =
          polygon_centroid(std::span(slots).subspan(first_slot, end_slot - first_slot)) - from;
      const Point3 d = inward - e * dot(inward, e);
      if (!(norm(d) > w)) return std::nullopt;
      angle[k] = std::atan2(dot(d, u2), dot(d, u1));
      forward[k] = dot(faces[four[k].polygon].normal, cross(e, d)) < 0;
    }
    std::array<int, 4> order{0, 1, 2, 3};
    std::sort(order.begin(), order.end(), [&](int a, int b) { return angle[a] < angle[b]; });
    const auto at = [&](int i) { return order[std::size_t(i % 4)]; };
    for (int shift = 0; shift < 2; ++shift)
      if (forward[at(shift)] && !forward[at(shift + 1)] && forward[at(shift + 2)] && !forward[at(shift + 3)])
        return std::array<int, 4>{at(shift), at(shift + 1), at(shift + 2), at(shift + 3)};
    return std::nullopt;
  };
  // By undirected edge, the half-edges of one edge in the order they came: two stable counting passes over
  // the vertex numbers, the larger end first.
  {
    std::vector<EdgeEntry>& spare = work.spare_edges;
    std::vector<std::uint32_t>& start = work.edge_start;
    spare.resize(edge_map.size());
    for (int pass = 0; pass < 2; ++pass) {
      const int shift = pass == 0 ? 0 : 32;
      start.assign(verts.size() + 1, 0);
      for (const EdgeEntry& e : edge_map) ++start[((e.key >> shift) & 0xFFFF'FFFF) + 1];
      for (std::size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
      for (const EdgeEntry& e : edge_map) spare[start[(e.key >> shift) & 0xFFFF'FFFF]++] = e;
      std::swap(edge_map, spare);
    }
  }
  for (std::size_t first = 0, last = 0; first < edge_map.size(); first = last) {
    while (last < edge_map.size() && edge_map[last].key == edge_map[first].key) ++last;
    const std::size_t n = last - first;
    if (n == 2) {
      if (auto ok = pair_half_edges(edge_map[first].half, edge_map[first + 1].half); !ok)
        return std::unexpected(ok.error());
    } else if (n == 4) {
      std::vector<HalfEdge> target, tool;
      for (std::size_t i = first; i < last; ++i)
        (faces[edge_map[i].half.polygon].source.tool ? tool : target).push_back(edge_map[i].half);
      if (target.size() != 2 || tool.size() != 2) return refuse(B::NotJoined);
      std::array<HalfEdge, 4> four{target[0], target[1], tool[0], tool[1]};
      if (const auto wedges = wedge_pairs(four); wedges) {
        target = {four[(*wedges)[0]], four[(*wedges)[1]]};
        tool = {four[(*wedges)[2]], four[(*wedges)[3]]};
      }
      if (auto ok = pair_half_edges(target[0], target[1]); !ok) return std::unexpected(ok.error());
      if (auto ok = pair_half_edges(tool[0], tool[1]); !ok) return std::unexpected(ok.error());
    } else {
      return refuse(B::NotJoined);
    }
  }

  Solid solid;
  // Crease chains: each key's edges joined end to end into straight pieces, ordered along the crease.
  // By pair of sources, each pair's edges in the order they came.
  {
    // Where every pair fits 64 bits, the numbers beside their places (equal pairs in the order they came)
    // sort quicker than the pairs.
    auto& by_key = work.order;
    by_key.clear();
    bool packed = true;
    for (std::uint32_t i = 0; i < creases.size() && packed; ++i) {
      const auto a = source_bits(creases[i].key.first), b = source_bits(creases[i].key.second);
      packed = a && b;
      if (packed)
        by_key.emplace_back(std::int64_t((std::uint64_t(*a) << 32 | *b) ^ (std::uint64_t{1} << 63)), i);
    }
    if (packed) {
      sort_by_key(by_key, work.spare_order);
      auto& spare = work.spare_creases;
      spare.clear();
      for (const auto& [key, i] : by_key) spare.push_back(creases[i]);
      std::swap(creases, spare);
    } else {
      std::stable_sort(creases.begin(), creases.end(), [](const CreaseEdge& p, const CreaseEdge& q) {
        return p.key < q.key;
      });
    }
  }
  // Per node its one successor, sorted by node, and the nodes that have a predecessor, sorted: no node may
  // begin or end two of the edges.
  auto &list = work.list, &successor = work.successor;
  auto& predecessor = work.predecessor;
  auto& chains = work.chains;
  auto& segments = work.segments;
  segments.clear();
  for (std::size_t first = 0, last = 0; first < creases.size(); first = last) {
    const SourcePair key = creases[first].key;
    for (last = first; last < creases.size() && creases[last].key == key; ++last) {
    }
    if (last - first == 1) {
      // A crease of one edge is that edge; one that stitching closed into a loop joins nothing.
      const std::uint32_t from = slot_sets.find(creases[first].from), to = slot_sets.find(creases[first].to);
      if (from == to) return refuse(B::NotJoined);
      const double len = norm(slots[to] - slots[from]);
      if (!std::isfinite(len) || !(len > 1e-22)) return refuse(B::Degenerate);
      segments.push_back({EdgeKey{{key.first, key.second}, 0}, slots[from] + origin, slots[to] + origin});
      continue;
    }
    list.clear();
    for (std::size_t i = first; i < last; ++i) list.emplace_back(creases[i].from, creases[i].to);
    const auto link = [&] {
      successor.clear();
      predecessor.clear();
      for (const auto& [from, to] : list) {
        successor.emplace_back(slot_sets.find(from), slot_sets.find(to));
        predecessor.push_back(successor.back().second);
      }
      std::sort(successor.begin(), successor.end());
      std::sort(predecessor.begin(), predecessor.end());
      for (std::size_t i = 1; i < successor.size(); ++i)
        if (successor[i].first == successor[i - 1].first || predecessor[i] == predecessor[i - 1])
          return false;
      return true;
    };
    const auto next_of = [&](std::uint32_t at) -> const std::pair<std::uint32_t, std::uint32_t>* {
      const auto it = std::lower_bound(
          successor.begin(), successor.end(), at, [](const auto& e, std::uint32_t v) { return e.first < v; });
      return it != successor.end() && it->first == at ? &*it : nullptr;
    };
    if (!link()) {
      // Two faces that only touch at a corner can still share a stitched edge there, no longer than a few
      // weld radii, when a sliver between the operands left a corner that close: such stubs branch off the
      // real crease and name nothing.
      std::erase_if(list, [&](const auto& e) { return norm(slots[e.second] - slots[e.first]) <= 2 * w; });
      if (!link()) return refuse(B::NotJoined);
      if (list.empty()) continue;
    }
    chains.clear();
    std::size_t steps = 0;
    for (const auto& [start, next] : successor) {
      if (std::binary_search(predecessor.begin(), predecessor.end(), start)) continue;
      std::uint32_t at = start;
      for (const auto* it = next_of(at); it; it = next_of(at)) {
        at = it->second;
        if (++steps > list.size()) return refuse(B::NotJoined);
      }
      chains.emplace_back(slots[start], slots[at]);
    }
    if (steps != list.size()) return refuse(B::NotJoined);
    const Point3 span = chains.front().second - chains.front().first;
    const double len = norm(span);
    if (!std::isfinite(len) || !(len > 1e-22)) return refuse(B::Degenerate);
    const Point3 dir = span * (1 / len);
    if (chains.size() > 1)
      std::stable_sort(chains.begin(), chains.end(), [&](const auto& p, const auto& q) {
        return kurve::total_less(dot(p.first, dir), dot(q.first, dir));
      });
    for (std::size_t i = 0; i < chains.size(); ++i)
      segments.push_back({EdgeKey{{key.first, key.second}, std::uint32_t(i)},
                          chains[i].first + origin,
                          chains[i].second + origin});
  }
  solid.edges.assign(segments.begin(), segments.end());

  // Fans around each polygon's vertex centroid (a single triangle for three corners).
  // Per shell (the class of stitched polygons, under its smallest polygon) the first corner of its first
  // polygon: the volume's reference point.
  std::vector<Point3>& shell_reference = work.shell_reference;
  shell_reference.resize(faces.size());
  std::vector<bool>& has_reference = work.has_reference;
  has_reference.assign(faces.size(), false);
  std::uint32_t shells = 0;
  std::vector<std::uint32_t>& node_of = work.node_of;
  std::vector<std::uint32_t>& root_of = work.root_of;  // per slot its stitched class
  node_of.assign(slots.size(), kNone);
  // The facets' directed edges along the polygons' boundaries; the fans' inner edges are closed when no
  // polygon visits a node twice.
  std::vector<std::uint64_t>& rim = work.rim;
  rim.clear();
  rim.reserve(slots.size());
  std::vector<std::uint32_t>& visited = work.visited;
  visited.assign(slots.size(), kNone);
  bool revisits = false;
  // Each polygon gives one facet for three corners, else one per corner around its centroid, which is a
  // point of its own beside the stitched nodes.
  {
    std::size_t facets = 0, points = 0;
    for (const auto& [first, end] : ranges)
      if (end - first == 3)
        facets += 1;
      else if (end > first) {
        facets += end - first;
        points += 1;
      }
    root_of.resize(slots.size());
    for (std::uint32_t s = 0; s < slots.size(); ++s) {
      root_of[s] = slot_sets.find(s);
      points += root_of[s] == s;
    }
    solid.faces.reserve(facets);
    solid.points.reserve(points);
  }
  integral::CompensatedSum area, volume;
  std::vector<std::uint32_t>& nodes = work.nodes;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const auto [first, end] = ranges[f];
    if (first == end) continue;
    const std::uint32_t shell = polygon_sets.find(std::uint32_t(f));
    if (!has_reference[shell]) {
      has_reference[shell] = true;
      shell_reference[shell] = slots[first];
      ++shells;
    }
    const Point3 r = shell_reference[shell];
    const auto local = std::span<const Point3>(slots).subspan(first, end - first);
    nodes.clear();
    for (std::uint32_t s = first; s < end; ++s) {
      const std::uint32_t root = root_of[s];
      revisits = revisits || visited[root] == f;
      visited[root] = std::uint32_t(f);
      if (node_of[root] == kNone) {
        node_of[root] = std::uint32_t(solid.points.size());
        solid.points.push_back(slots[s] + origin);
      }
      nodes.push_back(node_of[root]);
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const std::uint64_t u = nodes[i], v = nodes[after(i, nodes.size())];
      rim.push_back(u << 32 | v);
    }
    const Point3 normal = faces[f].normal;
    auto add = [&](std::uint32_t nq, Point3 q, std::uint32_t na, Point3 a, std::uint32_t nb, Point3 b)
        -> BodyResult<void> {
      const Point3 x = cross(a - q, b - q);
      // A needle of a thin face, no higher than the weld radius over its longest side, has no orientation
      // that rounding could not flip; it closes the fan and adds nothing a weld would not hide.
      if (!(dot(x, normal) > 0) &&
          !(norm(x) <= w * std::fmax(norm(a - q), std::fmax(norm(b - q), norm(b - a)))))
        return refuse(B::Degenerate);
      // Such a needle can also lie flat once its corners are moved back by the origin: a facet whose corners
      // as stored give no normal is refused, since nothing downstream could shade, orient or export it.
      const Point3 &sq = solid.points[nq], &sa = solid.points[na], &sb = solid.points[nb];
      const Point3 stored = cross(sa - sq, sb - sq);
      if (stored.x == 0 && stored.y == 0 && stored.z == 0) return refuse(B::Degenerate);
      area.add(norm(x) / 2);
      volume.add(dot(q - r, x) / 6);
      solid.faces.push_back({faces[f].source, {nq, na, nb}});
      return {};
    };
    const std::size_t n = nodes.size();
    if (n == 3) {
      if (auto ok = add(nodes[0], local[0], nodes[1], local[1], nodes[2], local[2]); !ok)
        return std::unexpected(ok.error());
      continue;
    }
    const Point3 c = polygon_centroid(local);
    const auto nc = std::uint32_t(solid.points.size());
    solid.points.push_back(c + origin);
    for (std::size_t i = 0; i < n; ++i)
      if (auto ok = add(nc, c, nodes[i], local[i], nodes[after(i, n)], local[after(i, n)]); !ok)
        return std::unexpected(ok.error());
  }
  solid.area = area.value();
  solid.volume = volume.value();
  solid.shells = shells;
  // As is_closed would find on all facets: the fans' inner edges pair up when no polygon repeats a node,
  // and the rims must pair among themselves.
  if (revisits || !rim_closed(rim, work.rim_seen)) return refuse(B::NotJoined);
  if (!std::isfinite(solid.volume) || !(solid.volume > 0) || !std::isfinite(solid.area))
    return refuse(B::Implausible);
  return solid;
}

bool is_closed(const Solid& solid) {
  // Below 2^31 points an edge and its direction fit one key, the undirected edge above the direction bit:
  // sorted once, the keys of a closed solid come in pairs of an edge's two directions, nothing repeated.
  if (solid.points.size() <= std::size_t{1} << 31) {
    std::vector<std::uint64_t> keys;
    keys.reserve(3 * solid.faces.size());
    for (const Facet& f : solid.faces)
      for (int e = 0; e < 3; ++e) {
        const std::uint32_t u = f.nodes[e], v = f.nodes[(e + 1) % 3];
        if (u == v || u >= solid.points.size() || v >= solid.points.size()) return false;
        const std::uint64_t lo = std::min(u, v), hi = std::max(u, v);
        keys.push_back(lo << 32 | hi << 1 | std::uint64_t(u > v));
      }
    if (keys.size() % 2) return false;
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < keys.size(); i += 2)
      if ((keys[i] & 1) || keys[i + 1] != (keys[i] | 1)) return false;
    return true;
  }
  std::vector<std::uint64_t> directed;
  directed.reserve(3 * solid.faces.size());
  for (const Facet& f : solid.faces)
    for (int e = 0; e < 3; ++e) {
      const std::uint32_t u = f.nodes[e], v = f.nodes[(e + 1) % 3];
      if (u == v || u >= solid.points.size()) return false;
      directed.push_back(std::uint64_t(u) << 32 | v);
    }
  std::sort(directed.begin(), directed.end());
  if (std::adjacent_find(directed.begin(), directed.end()) != directed.end()) return false;
  // Without repeated edges, every edge has its twin exactly when the reversed edges are the same set.
  std::vector<std::uint64_t> reversed;
  reversed.reserve(directed.size());
  for (std::uint64_t e : directed) reversed.push_back((e << 32) | (e >> 32));
  std::sort(reversed.begin(), reversed.end());
  return reversed == directed;
}

}  // namespace geometriekern::verschneiden
