/*
 * Turns a SceneSource and its NavigationScene into the flat lists of a PackedScene and wraps them
 * in a SceneHandle. pack_scene first counts in 64 bits and gives up before filling a list if one
 * would exceed its limits. Then it writes boxes, vertices, panes and symbols in a fixed order,
 * since cluster ends, level ends, s1 and s2 are positions in those lists. Small models keep their
 * blocks in source order; large ones go through pack_large_blocks, which sorts them by detail
 * class and place and also builds the merged coarse walls.
 */
#include "ortval-plan/src/modell/raum/packing.hpp"

#include <atomic>

#include "ortval-plan/src/modell/raum/families.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace ortval::raum {

namespace {

// Positions in the lists are stored as std::uint32_t, so the counts must stay below 2^32.
constexpr std::uint64_t count_limit = std::uint64_t(1) << 32;

float dist(Vec3 a, Vec3 b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

std::array<std::uint8_t, 4> rgba(Rgb c, std::uint8_t a) {
  return {c.r, c.g, c.b, a};
}

// Serves as an upper bound for sizing: add_slab skips edges shorter than 0.00001.
std::uint64_t ring_edges(const SlabItem& s) {
  return s.outline.size() + (s.opening_present ? 4 : 0);
}

bool slab_drawn(const SlabItem& s) {
  return !s.triangles.empty() && s.outline.size() >= 3;
}

std::optional<std::array<float, 6>> axis_rectangle(const SlabItem& s) {
  if (s.opening_present || s.outline.size() != 4 || s.triangles.size() != 2) return std::nullopt;
  float x0 = s.outline[0].x, x1 = x0, y0 = s.outline[0].y, y1 = y0;
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec3 a = s.outline[i], b = s.outline[(i + 1) % 4];
    if (a.x != b.x && a.y != b.y) return std::nullopt;
    x0 = std::min(x0, a.x), x1 = std::max(x1, a.x), y0 = std::min(y0, a.y), y1 = std::max(y1, a.y);
  }
  // The path (0,0), (2,0), (2,1), (2,0) gets this far only if its edges are all straight, and they
  // are; it lacks the corner (0,1) and is rejected here.
  for (float x : {x0, x1})
    for (float y : {y0, y1})
      if (std::none_of(s.outline.begin(), s.outline.end(), [&](Vec3 p) { return p.x == x && p.y == y; }))
        return std::nullopt;
  return std::array<float, 6>{x0, y0, s.top, x1, y1, s.top};
}

void add_slab(PackedScene& out, const SlabItem& s) {
  // muted wins over accent in the colours where both are set, but the accent outline further down
  // is still added.
  const Rgb top = s.muted ? colours::slab_top_muted : s.accent ? colours::slab_top_accent : colours::slab_top;
  const Rgb structure = s.muted    ? colours::slab_structure_muted
                        : s.accent ? colours::slab_structure_accent
                                   : colours::slab_structure;
  const Rgb finish = s.muted    ? colours::slab_finish_muted
                     : s.accent ? colours::slab_finish_accent
                                : colours::slab_finish;
  auto vertex = [&](float x, float y, float z, Rgb c) { out.vertices.push_back({{x, y, z}, rgba(c, 255)}); };
  for (const auto& t : s.triangles)
    for (const auto& p : t) vertex(p.x, p.y, s.top, top);
  auto ring = [&](const Vec3* pts, std::size_t n, bool outline) {
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Vec3 a = pts[i], b = pts[(i + 1) % n];
      area += double(a.x) * double(b.y) - double(a.y) * double(b.x);
    }
    // The sign of the area cancels the winding: reversing the points flips both the sign and the
    // edge directions, leaving shade the same. The outline's sign is negated because its faces
    // look outwards and an opening's inwards: an edge along +x in a ring of positive area gets
    // 0.35 on the outline and 0.09 on the opening.
    double sign = area > 0 ? 1 : area < 0 ? -1 : 0;
    if (outline) sign = -sign;
    for (std::size_t i = 0; i < n; ++i) {
      const Vec3 a = pts[i], b = pts[(i + 1) % n];
      const float len = dist(a, b);
      // Skips repeated points before the division by len.
      if (!(len >= 0.00001f)) continue;
      const double shade =
          std::clamp(0.22 - 0.16 * sign * (0.81 * (b.x - a.x) + 0.49 * (b.y - a.y)) / len, 0.0, 1.0);
      auto band = [&](float z0, float z1, Rgb c) {
        // An empty band adds nothing. A full one gives six vertices, hence the 12 per edge that
        // pack_scene counts; change both together.
        if (!(z0 < z1)) return;
        const Rgb k = lerp_colour(c, colours::shade_target, shade);
        vertex(a.x, a.y, z0, k), vertex(b.x, b.y, z0, k), vertex(b.x, b.y, z1, k);
        vertex(a.x, a.y, z0, k), vertex(b.x, b.y, z1, k), vertex(a.x, a.y, z1, k);
      };
      band(s.bottom, s.middle, structure);
      band(s.middle, s.top, finish);
      if (s.accent) {
        SymbolInstance line;
        line.a = {a.x, a.y, s.top, 1.55f};
        line.b = {b.x, b.y, s.top};
        line.rgb = rgba(colours::accent_outline, 255);
        out.symbols.push_back(line);
      }
    }
  };
  ring(s.outline.data(), s.outline.size(), true);
  if (s.opening_present) ring(s.opening.data(), 4, false);
}

SymbolInstance symbol_instance(const SymbolItem& sym, std::uint32_t name) {
  SymbolInstance s;
  const bool light = sym.kind == 6;
  // Symbols share their list with lines, which hold their width in the fourth value; here it is -1
  // for kind 6 and -2 for the rest.
  s.a = {sym.position.x, sym.position.y, sym.position.z, light ? -1.0f : -2.0f};
  s.b = {sym.marked ? 1.0f : 0.0f, 0, 0};
  s.rgb = rgba(sym.marked ? colours::mark : light ? colours::light_fixture : colours::air_outlet, 255);
  s.id = name;
  return s;
}

// The median of a block's height, thickness and length.
float median_size(const BlockItem& b) {
  const auto& c = b.corners;
  const float height = b.top - c[0].z;
  const float thickness = std::max(dist(c[2], c[1]), dist(c[3], c[0]));
  const float length = std::max(dist(c[1], c[0]), dist(c[2], c[3]));
  // A bar 0.06 high, 0.05 thick and 1.2 long gives 0.06, a wall 2.6 high, 0.1 thick and 4 long
  // gives 2.6: only what is small in two directions counts as small.
  return std::max(std::min(height, thickness), std::min(std::max(height, thickness), length));
}

struct BlockKey {
  std::uint8_t klass{};
  MemberKey place;
  std::uint32_t index{};
  // index comes last and is unique, so the order is total and the unstable std::sort still gives
  // one fixed result.
  auto tie() const { return std::tie(klass, place.band, place.ring, place.position, index); }
};

std::atomic<bool> families_on{true};

// The wall pieces of the coarsest level. Seen at under 2.7 pixels per metre the layers of a wall piece are
// below a pixel each: the layer blocks of one wall with the same flat bottom, top and along-wall extent
// (to 5 cm) become one box over all their across extents, in the colour of the first. Blocks whose median
// size is under 15 cm, below half a pixel there whatever their colour (reveals, soffits), are left out;
// other blocks stay, and everything keeps the fine draw order.
class CoarseWalls {
 public:
  void add(const BlockItem& b, const MemberKey& place) {
    if (!(median_size(b) >= 0.15f)) return;
    const auto& c = b.corners;
    const double ux = double(c[1].x) - c[0].x, uy = double(c[1].y) - c[0].y, length = std::hypot(ux, uy);
    // Unnamed or sloped blocks, those with an uneven bottom and those without a usable length are
    // not matched; they go in unchanged as single entries.
    if (b.name == 0 || b.drop != 0 || c[0].z != c[1].z || c[0].z != c[2].z || c[0].z != c[3].z ||
        !(length > 0.0001) || !std::isfinite(length)) {
      Entry e;
      e.block = b;
      e.place = place;
      entries_.push_back(e);
      return;
    }
    const double dx = ux / length, dy = uy / length;
    // The wall's own axes: along runs from corner 0 to corner 1, across is that direction turned
    // by 90 degrees, (-dy, dx).
    auto along = [&](const Vec3& p) { return p.x * dx + p.y * dy; };
    auto across = [&](const Vec3& p) { return p.y * dx - p.x * dy; };
    const double t0 = along(c[0]), t1 = along(c[1]);
    double n0 = across(c[0]), n1 = n0;
    for (const Vec3& p : c) n0 = std::min(n0, across(p)), n1 = std::max(n1, across(p));
    // Rounds to the nearest step: 1.03 and 1.07 both fall in bin 21 of 0.05 while 1.02 falls in
    // 20, so close values can still part.
    auto q = [](double v, double step) { return std::int64_t(std::llround(v / step)); };
    const Key key{
        b.name, q(std::atan2(dy, dx), 0.001), q(t0, 0.05), q(t1, 0.05), q(c[0].z, 0.05), q(b.top, 0.05)};
    // pieces_ holds positions in entries_, not pointers, as the vector may move its elements while
    // it grows.
    auto [it, fresh] = pieces_.try_emplace(key, entries_.size());
    if (fresh) {
      Entry e;
      e.block = b;
      e.dx = dx, e.dy = dy, e.t0 = t0, e.t1 = t1, e.n0 = n0, e.n1 = n1;
      // Records on which side corner 3 lies, so that finish can rebuild the corners in the same
      // winding.
      e.flip = across(c[3]) < across(c[0]);
      e.place = place;
      entries_.push_back(e);
      return;
    }
    Entry& e = entries_[it->second];
    // Layers across 0 to 0.1 and 0.1 to 0.3 end as 0 to 0.3; a gap between two layers is filled as
    // well.
    e.t0 = std::min(e.t0, t0), e.t1 = std::max(e.t1, t1), e.n0 = std::min(e.n0, n0),
    e.n1 = std::max(e.n1, n1);
    e.merged = true;
  }

  void finish(PackedScene& out) {
    out.coarse_boxes.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      // entries_ keeps the order of the add calls, which arrive sorted by place, so a change of
      // place ends the cluster.
      if (i > 0 && e.place.tie() != entries_[i - 1].place.tie()) cut(out);
      BlockItem b = e.block;
      if (e.merged) {
        const double start = e.flip ? e.n1 : e.n0, end = e.flip ? e.n0 : e.n1;
        // Inverts along and across. Entries that were not merged skip this and keep their exact
        // corners.
        auto at = [&](double t, double n) {
          return Vec3{float(t * e.dx - n * e.dy), float(t * e.dy + n * e.dx), e.block.corners[0].z};
        };
        b.corners = {at(e.t0, start), at(e.t1, start), at(e.t1, end), at(e.t0, end)};
      }
      add_bounds(b);
      out.coarse_boxes.push_back(box_instance(b));
    }
    cut(out);
  }

 private:
  struct Key {
    std::uint32_t name;
    std::int64_t angle, t0, t1, bottom, top;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::uint64_t h = k.name;
      for (std::int64_t v : {k.angle, k.t0, k.t1, k.bottom, k.top})
        h = h * 0x9E3779B97F4A7C15ull ^ std::uint64_t(v);
      return std::size_t(h ^ (h >> 29));
    }
  };
  struct Entry {
    BlockItem block;
    double dx{}, dy{}, t0{}, t1{}, n0{}, n1{};
    bool flip{}, merged{};
    MemberKey place;
  };

  void add_bounds(const BlockItem& b) {
    for (const Vec3& p : b.corners)
      for (float z : {p.z, b.top, b.top - b.drop}) {
        bounds_.box[0] = std::min(bounds_.box[0], p.x), bounds_.box[1] = std::min(bounds_.box[1], p.y);
        bounds_.box[2] = std::min(bounds_.box[2], z), bounds_.box[3] = std::max(bounds_.box[3], p.x);
        bounds_.box[4] = std::max(bounds_.box[4], p.y), bounds_.box[5] = std::max(bounds_.box[5], z);
      }
  }
  void cut(PackedScene& out) {
    // No box since the last cut means no cluster, so an empty model gives none.
    if (out.coarse_boxes.size() == (out.coarse_clusters.empty() ? 0 : out.coarse_clusters.back().end)) return;
    bounds_.end = std::uint32_t(out.coarse_boxes.size());
    out.coarse_clusters.push_back(bounds_);
    bounds_ = empty_bounds();
  }
  static ClusterBounds empty_bounds() {
    // With inverted infinite bounds the first finite point replaces all six values.
    constexpr float inf = std::numeric_limits<float>::infinity();
    return {{inf, inf, inf, -inf, -inf, -inf}, 0};
  }

  std::unordered_map<Key, std::size_t, KeyHash> pieces_;
  std::vector<Entry> entries_;
  ClusterBounds bounds_ = empty_bounds();
};

void pack_large_blocks(PackedScene& out, const SceneSource& source, bool have_families,
                       const std::vector<std::uint8_t>& covered) {
  out.rect_slabs = rectangular_slabs(source);
  // Points into out.rect_slabs, which must not change until the keys are built. That list ascends
  // by top, so this is the lowest rectangle.
  const std::array<float, 6>* frame =
      have_families && !out.rect_slabs.empty() ? &out.rect_slabs.front() : nullptr;
  std::vector<BlockKey> keys;
  keys.reserve(source.blocks.size());
  for (std::size_t i = 0; i < source.blocks.size(); ++i) {
    if (!covered.empty() && covered[i]) continue;
    const BlockItem& b = source.blocks[i];
    BlockKey k;
    k.klass = detail_class(b);
    k.place = block_place(b.corners, frame);
    k.index = std::uint32_t(i);
    keys.push_back(k);
  }
  std::sort(keys.begin(), keys.end(), [](const BlockKey& a, const BlockKey& b) { return a.tie() < b.tie(); });
  // Boxes are appended below in this same order, so a block's rank is also its position in
  // out.boxes; covered blocks keep no_instance.
  if (!out.block_index.empty())
    for (std::size_t r = 0; r < keys.size(); ++r) out.block_index[keys[r].index] = std::uint32_t(r);
  CoarseWalls coarse;
  for (const BlockKey& key : keys) {
    if (key.klass != 0) break;
    coarse.add(source.blocks[key.index], key.place);
  }
  coarse.finish(out);
  constexpr std::array<float, 4> thresholds{0.0f, 4.0f, 8.0f, 16.0f};
  std::size_t k = 0;
  // Each class closes a level, even an empty one: 100, 20, 0 and 5 boxes give the ends 100, 120,
  // 120 and 125. The loop must reach every class detail_class can return, or the ranks stored
  // above would no longer match.
  for (std::uint8_t klass = 0; klass < 4; ++klass) {
    while (k < keys.size() && keys[k].klass == klass) {
      constexpr float inf = std::numeric_limits<float>::infinity();
      ClusterBounds cb{{inf, inf, inf, -inf, -inf, -inf}, 0};
      const BlockKey& head = keys[k];
      for (; k < keys.size() && keys[k].klass == head.klass && keys[k].place.tie() == head.place.tie(); ++k) {
        const BlockItem& b = source.blocks[keys[k].index];
        for (const Vec3& p : b.corners)
          for (float z : {p.z, b.top, b.top - b.drop}) {
            cb.box[0] = std::min(cb.box[0], p.x), cb.box[1] = std::min(cb.box[1], p.y),
            cb.box[2] = std::min(cb.box[2], z);
            cb.box[3] = std::max(cb.box[3], p.x), cb.box[4] = std::max(cb.box[4], p.y),
            cb.box[5] = std::max(cb.box[5], z);
          }
        out.boxes.push_back(box_instance(b));
      }
      cb.end = std::uint32_t(out.boxes.size());
      out.clusters.push_back(cb);
    }
    out.levels.push_back({thresholds[klass], std::uint32_t(out.boxes.size())});
  }
}

}  // namespace

SymbolInstance line_instance(const LineItem& l) {
  SymbolInstance s;
  s.a = {l.start.x, l.start.y, l.start.z, l.width};
  s.b = {l.end.x, l.end.y, l.end.z};
  s.rgb = rgba(l.colour, 255);
  s.id = l.name;
  return s;
}

PaneInstance pane_instance(const GlassPane& g) {
  PaneInstance p;
  p.a = {g.corners[0].x, g.corners[0].y, g.corners[0].z, g.marked ? 1.0f : 0.0f};
  p.b = {g.corners[2].x, g.corners[2].y, g.corners[2].z, 0.0f};
  p.id = g.name;
  return p;
}

std::vector<std::array<float, 6>> rectangular_slabs(const SceneSource& source) {
  std::vector<std::array<float, 6>> out;
  for (const SlabItem& s : source.slabs)
    if (auto r = axis_rectangle(s)) out.push_back(*r);
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a[2] < b[2]; });
  return out;
}

BoxInstance box_instance(const BlockItem& b) {
  BoxInstance i;
  i.a = {b.corners[0].x, b.corners[0].y, b.corners[1].x, b.corners[1].y};
  i.b = {b.corners[2].x, b.corners[2].y, b.corners[3].x, b.corners[3].y};
  // Bottom heights come from corners 0 and 1 alone; those of 2 and 3 are not stored. top - drop is
  // the upper height at corners 0 and 3, top that at 1 and 2.
  i.levels = {b.corners[0].z, b.corners[1].z, b.top - b.drop, b.top};
  // The alpha byte carries plain: 0 when it is set, otherwise 255.
  i.rgb = rgba(b.colour, b.plain ? 0 : 255);
  i.name = b.name;
  return i;
}

std::uint8_t detail_class(const BlockItem& b) {
  // Only these two colours can get a class above 0. The class rises as the size falls: a frame
  // with a median size of 0.05 is class 2.
  if (!(b.colour == colours::plan_line || b.colour == colours::window_frame)) return 0;
  const float m = median_size(b);
  if (m >= 0.15f) return 0;
  if (m >= 0.063f) return 1;
  if (m >= 0.032f) return 2;
  return 3;
}

std::optional<PackedScene> pack_scene(const SceneSource& source, const NavigationScene& nav,
                                      std::uint64_t budget) {
  const std::uint64_t B = source.blocks.size(), P = source.panes.size();
  std::uint64_t S = source.lines.size() + source.symbols.size(),
                V = 3 * std::uint64_t(source.triangles.size());
  for (const SlabItem& s : source.slabs) {
    S += ring_edges(s);
    // Each ring edge may add one accent line and 12 vertices: a four-cornered slab with an opening
    // has 8 edges and so up to 96 vertices besides its triangles.
    V += 3 * std::uint64_t(s.triangles.size()) + 12 * ring_edges(s);
  }
  for (std::uint64_t n : {B, P, S, V})
    if (n >= count_limit) return std::nullopt;
  if (B * 56 > budget || P * 36 > budget || V * 16 > budget || S * 36 > budget) return std::nullopt;
  if (B * 56 + P * 36 + V * 16 + S * 36 > total_scene_bytes) return std::nullopt;

  const bool large = B > small_model_blocks;
  auto families =
      std::make_shared<FamilySet>(build_opening_families(source, large, opening_families_enabled()));
  std::uint64_t family_blocks = 0;
  for (const OpeningFamily& f : families->families)
    family_blocks += std::uint64_t(f.header.parts) * f.header.instances;
  // Families may not stand for more blocks than the source has; if they do, the whole packing is
  // refused, not only the families.
  if (family_blocks > B || !check_opening_families(*families, budget)) return std::nullopt;
  const std::vector<std::uint8_t> covered =
      families->empty() ? std::vector<std::uint8_t>{} : families->covered;

  PackedScene out;
  // Without wall spans both index lists stay empty, and the empty() tests further on then skip the
  // bookkeeping.
  if (!source.wall_spans.empty()) {
    out.block_index.assign(source.blocks.size(), no_instance);
    out.line_index.assign(source.lines.size(), no_instance);
  }
  // The box list gets its exact final size: the blocks a family draws are left out of it.
  out.boxes.reserve(B - std::uint64_t(std::count(covered.begin(), covered.end(), std::uint8_t(1))));
  out.panes.reserve(P);
  out.vertices.reserve(V);
  out.symbols.reserve(S);
  if (!large) {
    for (std::size_t i = 0; i < source.blocks.size(); ++i) {
      if (!covered.empty() && covered[i]) continue;
      if (!out.block_index.empty()) out.block_index[i] = std::uint32_t(out.boxes.size());
      out.boxes.push_back(box_instance(source.blocks[i]));
    }
    out.levels.push_back({0.0f, std::uint32_t(out.boxes.size())});
  } else {
    pack_large_blocks(out, source, !families->empty(), covered);
  }

  // Runs before the lines are added, so accent outlines stand first in out.symbols.
  for (std::size_t i = source.slabs.size(); i-- > 0;)
    if (slab_drawn(source.slabs[i])) add_slab(out, source.slabs[i]);
  for (const TriangleItem& t : nav.triangles)
    for (const Vec3& p : {t.a, t.b, t.c}) out.vertices.push_back({{p.x, p.y, p.z}, rgba(t.colour, 255)});
  for (const GlassPane& g : source.panes) out.panes.push_back(pane_instance(g));
  auto add_lines = [&](bool wide) {
    for (std::size_t i = 0; i < source.lines.size(); ++i) {
      const LineItem& l = source.lines[i];
      // For a small model the filter is off and the single call with true adds all lines; a second
      // call would add them twice.
      if (large && (l.width >= 1.0f) != wide) continue;
      if (!out.line_index.empty()) out.line_index[i] = std::uint32_t(out.symbols.size());
      out.symbols.push_back(line_instance(l));
    }
  };
  // A large model's list reads accent outlines, wide lines and marked symbols up to s1, other
  // symbols up to s2, then narrow lines. A small model sets both ends to the full length.
  add_lines(true);
  for (std::size_t i = 0; i < source.symbols.size(); ++i)
    if (source.symbols[i].marked)
      out.symbols.push_back(symbol_instance(source.symbols[i], symbol_name(source, i)));
  out.s1 = std::uint32_t(out.symbols.size());
  for (std::size_t i = 0; i < source.symbols.size(); ++i)
    if (!source.symbols[i].marked)
      out.symbols.push_back(symbol_instance(source.symbols[i], symbol_name(source, i)));
  out.s2 = std::uint32_t(out.symbols.size());
  if (!large)
    out.s1 = out.s2 = std::uint32_t(out.symbols.size());
  else
    add_lines(false);
  if (!families->empty()) out.families = std::move(families);
  return out;
}

void set_opening_families_enabled(bool on) {
  // pack_scene reads the flag while packing, so a change reaches only scenes packed afterwards.
  families_on = on;
}
bool opening_families_enabled() {
  return families_on;
}

float scene_radius(const NavigationScene& nav) {
  // Starting at 1 keeps the radius at 1 or more, and NaN points are left out. The preview's
  // extreme points suffice because the point farthest from the origin is among them. A farthest
  // point (3, 4, 12) gives 13.
  double m = 1;
  for (const SymbolItem& s : nav.preview.symbols) {
    const Vec3 p = s.position;
    const double d = double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z;
    if (!std::isnan(d)) m = std::max(m, d);
  }
  return float(std::sqrt(m));
}

std::shared_ptr<SceneHandle> compute_mesh_radius(const SceneSource& source, const NavigationScene& nav,
                                                 const SharedGpuState& gpu) {
  // max_buffer_size is the byte budget for each list, and a refused packing gives a null handle.
  // nav must be derived from the same source, as pack_scene counts the source's triangles but
  // writes nav's.
  auto packed = pack_scene(source, nav, gpu.max_buffer_size);
  if (!packed) return nullptr;
  auto handle = std::make_shared<SceneHandle>();
  handle->gpu = gpu;
  handle->radius = scene_radius(nav);
  handle->packed = std::move(*packed);
  return handle;
}

}  // namespace ortval::raum
