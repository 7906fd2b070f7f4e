/*
 * Reduces a SceneSource to what fitting, packing and the CPU view need. derive_navigation_scene
 * collects the points that carry the scene's extent, merges wall layers, shades the remaining
 * blocks and cuts them into runs with a bounding box and, where one is found, a covering slab;
 * then it shades the triangles. Runs refer to blocks by index, so nav.blocks must keep the order
 * in which the groups were formed. Without navigation mode there is no merging and no cover, and
 * lines, symbols and panes stay empty.
 */
#include "ortval-plan/src/modell/raum/navigation_scene.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace ortval::raum {

namespace {

// For every key of two exact coordinates the smallest and largest value of the third.
class ExtentMap {
 public:
  // axis: the coordinate kept (0 = x keyed by y, z; 1 = y keyed by x, z).
  explicit ExtentMap(int axis) : axis_(axis) {}

  void add(Vec3 p, std::vector<Vec3>& out) {
    const float k1 = axis_ == 0 ? p.y : p.x, v = axis_ == 0 ? p.x : p.y;
    // Bits are compared, not values, so 0.0 and -0.0 open separate entries; that only costs an
    // extra point.
    const std::uint64_t key =
        (std::uint64_t(std::bit_cast<std::uint32_t>(k1)) << 32) | std::bit_cast<std::uint32_t>(p.z);
    auto it = map_.find(key);
    if (it == map_.end()) {
      // Bounds the memory. A key met again after the flush starts afresh, so the list may hold
      // points that are not extreme but still lacks none that is.
      if (map_.size() >= 65536) flush_extreme_points(*this, out);
      map_.emplace(key, Entry{p, v, v});
      return;
    }
    Entry& e = it->second;
    // A NaN value fails the comparison and a stored NaN gives way to any number, so NaN survives
    // only where every value was NaN.
    if (v < e.lo || std::isnan(e.lo)) e.lo = v;
    if (v > e.hi || std::isnan(e.hi)) e.hi = v;
  }

  // Every entry's point at its minimum, and at its maximum where that differs; the map is emptied and keeps
  // its buckets.
  friend void flush_extreme_points(ExtentMap& map, std::vector<Vec3>& out) {
    for (const auto& [key, e] : map.map_) {
      out.push_back(map.with(e.p, e.lo));
      if (!(e.hi == e.lo) && !(std::isnan(e.hi) && std::isnan(e.lo))) out.push_back(map.with(e.p, e.hi));
    }
    map.map_.clear();
  }

 private:
  struct Entry {
    Vec3 p;
    float lo, hi;
  };
  Vec3 with(Vec3 p, float v) const {
    if (axis_ == 0)
      p.x = v;
    else
      p.y = v;
    return p;
  }
  int axis_;
  std::unordered_map<std::uint64_t, Entry> map_;
};

// Thins the points along x, then the survivors along y. A dropped point lies between two kept
// ones, so the extent in any direction is unchanged: a level 3 by 3 grid goes to 6 points, then to
// its 4 corners.
std::vector<Vec3> extreme_points(const SceneSource& s) {
  std::vector<Vec3> first, second;
  ExtentMap one(0);
  auto add = [&](Vec3 p) { one.add(p, first); };
  for (const auto& b : s.blocks) {
    for (const auto& c : b.corners) add(c);
    for (std::size_t i = 0; i < 4; ++i)
      add(Vec3{b.corners[i].x, b.corners[i].y, (i == 1 || i == 2) ? b.top : b.top - b.drop});
  }
  for (const auto& sl : s.slabs)
    for (const auto& p : sl.outline) {
      add(Vec3{p.x, p.y, sl.bottom});
      add(Vec3{p.x, p.y, sl.top});
    }
  for (const auto& t : s.triangles) {
    add(t.a);
    add(t.b);
    add(t.c);
  }
  for (const auto& l : s.lines) {
    add(l.start);
    add(l.end);
  }
  for (const auto& sym : s.symbols) add(sym.position);
  // Entries still in the map must reach first before the second pass reads it.
  flush_extreme_points(one, first);
  ExtentMap two(1);
  for (const Vec3& p : first) two.add(p, second);
  flush_extreme_points(two, second);
  return second;
}

bool is_layer_colour(Rgb c) {
  return c == Rgb{164, 180, 189} || c == Rgb{230, 199, 139} || c == Rgb{247, 248, 244};
}

float plan_cross(Vec3 a, Vec3 b) {
  return a.x * b.y - a.y * b.x;
}
Vec3 minus(Vec3 a, Vec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float len3(Vec3 v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

bool continues(Vec3 earlier, Vec3 now) {
  float dot = earlier.x * now.x + earlier.y * now.y + earlier.z * now.z;
  // A zero vector gives dot 0 and fails. The cross tolerance grows with length: 4 m and 1 m allow
  // 0.00005.
  return dot > 0 && std::abs(plan_cross(earlier, now)) <= 0.00001f * (len3(earlier) + len3(now));
}

// Whether the slab is an axis-aligned rectangle without opening; its (min x, min y, top, max x, max y, top).
std::optional<std::array<float, 6>> rectangle_of(const SlabItem& s) {
  if (s.opening_present != 0 || s.outline.size() != 4 || s.triangles.size() != 2) return std::nullopt;
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec3 a = s.outline[i], b = s.outline[(i + 1) % 4];
    // Exactly one coordinate may change along an edge, which rejects slanted edges and repeated
    // points alike.
    if ((a.x != b.x) == (a.y != b.y)) return std::nullopt;
  }
  float x0 = s.outline[0].x, x1 = x0, y0 = s.outline[0].y, y1 = y0;
  for (const auto& p : s.outline) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  const double area = double(x1 - x0) * double(y1 - y0);
  double tri = 0;
  for (const auto& t : s.triangles)
    tri += std::abs(double(t[1].x - t[0].x) * double(t[2].y - t[0].y) -
                    double(t[1].y - t[0].y) * double(t[2].x - t[0].x)) /
           2;
  // Both tests are negated so that NaN is rejected too. A 4 by 3 slab may miss its area by less
  // than 0.00012.
  if (!(area > 0) || !(std::abs(area - tri) < 0.00001 * area)) return std::nullopt;
  return std::array<float, 6>{x0, y0, s.top, x1, y1, s.top};
}

float median3(float a, float b, float c) {
  return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

NavBlock shade_block(const BlockItem& b) {
  NavBlock nb;
  nb.block = b;
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec3 p = b.corners[i], q = b.corners[(i + 1) % 4];
    float dx = q.x - p.x, dy = q.y - p.y, l = std::max(std::hypot(dx, dy), 0.00001f);
    dx /= l;
    dy /= l;
    // For a unit direction t runs from about 0.09 to 0.42: a side towards +x gets 0.398, its
    // opposite 0.112.
    const double t = std::clamp(0.255 + 0.176 * (0.81 * dx + 0.49 * dy), 0.0, 1.0);
    const Rgb c = lerp_colour(b.colour, Rgb{58, 82, 106}, t);
    nb.sides[i] = {c.r, c.g, c.b, orientation_code(dy, -dx)};
  }
  const Rgb c = b.colour;
  if (b.drop != 0 || (int(c.g) - int(c.r) >= 36 && c.b > c.r)) return nb;
  const auto& k = b.corners;
  const float A = std::max(len3(minus(k[1], k[0])), len3(minus(k[3], k[2])));
  const float B = std::max(len3(minus(k[3], k[0])), len3(minus(k[2], k[1])));
  const float H = std::max(std::abs(b.top - k[0].z), std::abs(b.top - k[1].z));
  const float m = median3(A, B, H);
  // A median size of 0.05 gives 13.6 pixels per metre. From 0.15 up min_scale stays 0, so no scale
  // drops the block.
  if (m < 0.15f) nb.min_scale = 0.68f / std::max(m, 0.000001f);
  return nb;
}

void widen(std::array<float, 6>& box, Vec3 p) {
  box[0] = std::min(box[0], p.x);
  box[1] = std::min(box[1], p.y);
  box[2] = std::min(box[2], p.z);
  box[3] = std::max(box[3], p.x);
  box[4] = std::max(box[4], p.y);
  box[5] = std::max(box[5], p.z);
}

void widen_block(std::array<float, 6>& box, const BlockItem& b) {
  for (std::size_t i = 0; i < 4; ++i) {
    widen(box, b.corners[i]);
    widen(box, Vec3{b.corners[i].x, b.corners[i].y, (i == 1 || i == 2) ? b.top : b.top - b.drop});
  }
}

}  // namespace

std::uint8_t orientation_code(float nx, float ny) {
  // atan2 spans -pi to pi, so the codes run from 5 to 250 (+x gives 128, +y 189). Values outside
  // that stay free for other classes, such as 254 for flat triangles and 255 for block tops.
  double v = std::atan2(double(ny), double(nx)) * 39.0 + 128.0;
  if (std::isnan(v)) return 0;  // a degenerate face
  return std::uint8_t(std::clamp(v, 0.0, 255.0));
}

NavigationScene derive_navigation_scene(const SceneSource& source, bool navigation_mode) {
  NavigationScene nav;
  for (const Vec3& p : extreme_points(source)) nav.preview.symbols.push_back({p, 6, false});

  std::vector<BlockItem> kept;
  kept.reserve(source.blocks.size());
  for (const BlockItem& b : source.blocks) {
    bool merged = false;
    if (navigation_mode && b.drop == 0 && is_layer_colour(b.colour)) {
      // Looks back over at most the last 24 kept blocks, newest first; a layer whose plaster block
      // lies further back or comes later stays separate.
      const std::size_t stop = kept.size() > 24 ? kept.size() - 24 : 0;
      for (std::size_t i = kept.size(); i-- > stop;) {
        BlockItem& e = kept[i];
        if (e.drop != 0 || e.top != b.top ||
            !(e.colour == colours::plaster_spread || e.colour == colours::plaster))
          continue;
        if (!(e.corners[3] == b.corners[0] && e.corners[2] == b.corners[1])) continue;
        const Vec3 now = minus(b.corners[3], b.corners[0]);
        if (!continues(minus(e.corners[3], e.corners[0]), now) ||
            !continues(minus(e.corners[2], e.corners[1]), minus(b.corners[2], b.corners[1])))
          continue;
        // The plaster block grows to the layer's far side and keeps its colour, so the next layer
        // can join on: 0.02, 0.10 and 0.05 become one block of 0.17.
        e.corners[2] = b.corners[2];
        e.corners[3] = b.corners[3];
        merged = true;
        break;
      }
    }
    if (!merged) kept.push_back(b);
  }

  std::vector<std::array<float, 6>> rects;
  if (navigation_mode)
    for (const SlabItem& s : source.slabs)
      if (auto r = rectangle_of(s)) rects.push_back(*r);
  // Ascending tops let the group loop below stop at the first slab above a group, which is the
  // lowest. strong_order also ranks NaN, so the sort's ordering rule holds.
  std::stable_sort(rects.begin(), rects.end(), [](const auto& a, const auto& b) {
    return std::strong_order(a[2], b[2]) < 0;
  });
  for (const SlabItem& s : source.slabs) {
    SlabItem copy = s;
    copy.wall_bases.clear();
    nav.slabs.push_back(std::move(copy));
  }

  nav.blocks.reserve(kept.size());
  for (std::size_t first = 0; first < kept.size();) {
    NavGroup g;
    const Vec3 c0 = kept[first].corners[0];
    g.box = {c0.x, c0.y, c0.z, c0.x, c0.y, c0.z};
    std::size_t end = first;
    while (end < kept.size() && end - first < 32) {
      const Vec3 p = kept[end].corners[0];
      // The first block is taken untested, so each turn advances even on NaN coordinates. The box,
      // and with it the reach, grows with each block until 32 are in: 70 close blocks give 32, 32
      // and 6.
      if (end > first && !(p.x >= g.box[0] - 4 && p.x <= g.box[3] + 4 && p.y >= g.box[1] - 8 &&
                           p.y <= g.box[4] + 8 && p.z >= g.box[2] - 0.2f && p.z <= g.box[5] + 0.2f))
        break;
      widen_block(g.box, kept[end]);
      nav.blocks.push_back(shade_block(kept[end]));
      ++end;
    }
    g.first = first;
    g.end = end;
    for (const auto& r : rects)
      if (r[2] > g.box[5] + 0.001f) {
        g.covered = true;
        g.cover = r;
        break;
      }
    nav.groups.push_back(g);
    first = end;
  }

  for (const TriangleItem& t : source.triangles) {
    const Vec3 u = minus(t.b, t.a), v = minus(t.c, t.a);
    Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float l = std::max(len3(n), 0.00000001f);
    n = {n.x / l, n.y / l, n.z / l};
    // An upward face gets 0.032, a downward one 0.308. A degenerate triangle has n near zero and
    // ends at about 0.17.
    const double s = std::clamp((0.69 * n.z + 0.53 * n.y - 0.49 * n.x) * -0.2 + 0.17, 0.0, 0.4);
    TriangleItem out = t;
    out.colour = lerp_colour(t.colour, colours::shade_target, s);
    out.klass = std::abs(n.z) > 0.995f ? 254 : orientation_code(n.x, n.y);
    nav.triangles.push_back(out);
  }
  if (navigation_mode) {
    for (const LineItem& l : source.lines)
      if (l.width >= 1.0f) nav.lines.push_back(l);
    nav.symbols = source.symbols;
    nav.panes = source.panes;
  }
  return nav;
}

}  // namespace ortval::raum
