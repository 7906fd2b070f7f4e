/*
 * Groups openings of equal form into families that share one mesh, orders the members in space,
 * and checks, writes and reads the result. build_opening_families collects usable openings by
 * shape key, takes the front one of a group as pattern and lets split_family_members pull out
 * those whose blocks match it corner by corner. Matches are sorted by their block_place keys, and
 * each run of equal keys becomes a cluster with its own box. Headers find a family's data through
 * running offsets into the shared vertex and instance lists, so both lists must grow in family
 * order. A form read back must pass check_cluster_context and check_opening_families.
 */
#include "ortval-plan/src/modell/raum/families.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "ortval-plan/src/modell/gebaeude/bezug/helpers.hpp"
#include "ortval-plan/src/modell/raum/packing.hpp"

namespace ortval::raum {

namespace {

// Smallest member count of a family. The check on reading uses it too, so raising it makes saved
// forms with smaller families unreadable.
constexpr std::size_t min_members = 8;

// Floor to a grid cell, defined for every double: a cast beyond the int64 range is undefined, so
// such values saturate, and NaN goes to cell 0. Flooring keeps cells even across zero: −0.5 gives
// −1, not 0.
std::int64_t cell(double v) {
  if (std::isnan(v)) return 0;
  v = std::floor(v);
  if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return std::int64_t(v);
}

// The eight corners of a block: bottom 0 … 3, then top 0 … 3 (0 and 3 at top − drop).
std::array<Vec3, 8> corners_of(const BlockItem& b) {
  // With top 3 and drop 0.5, corners 4 and 7 lie at 2.5 and corners 5 and 6 at 3. Corner 4 + i
  // stands above corner i; the part boxes of the detail levels rely on this order.
  std::array<Vec3, 8> c{};
  for (std::size_t i = 0; i < 4; ++i) {
    c[i] = b.corners[i];
    c[4 + i] = {b.corners[i].x, b.corners[i].y, (i == 1 || i == 2) ? b.top : b.top - b.drop};
  }
  return c;
}

// The caller has already refused end < first, so the unsigned difference cannot wrap. The limits
// mirror check_opening_families: 1 to 64 parts, a nonzero name and an axis of unit length; a NaN
// axis fails the comparison.
bool candidate(const OpeningRef& o) {
  const std::uint32_t n = o.end - o.first;
  return n >= 1 && n <= 64 && o.name != 0 &&
         std::abs(std::hypot(double(o.axis_x), double(o.axis_y)) - 1) <= 0.0001;
}

bool finite_below(float v) {
  return std::isfinite(v) && std::abs(v) < 2e7f;
}

// Appends the bytes as they lie in memory, so the form carries the machine's byte order and the
// struct layout; reordering fields changes the form.
template <class T>
void put(std::vector<std::uint8_t>& out, const T& v) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}

template <class T>
bool put_list(std::vector<std::uint8_t>& out, const std::vector<T>& list) {
  if (list.size() >= (std::uint64_t(1) << 32)) return false;
  // Tested before this list is appended, counting what `out` already holds. An empty list still
  // takes 4 bytes; three vertices take 4 + 3 × 16 = 52.
  if (out.size() + 4 + list.size() * sizeof(T) > family_form_limit) return false;
  put(out, std::uint32_t(list.size()));
  const auto* p = reinterpret_cast<const std::uint8_t*>(list.data());
  out.insert(out.end(), p, p + list.size() * sizeof(T));
  return true;
}

// Cursor over borrowed bytes. `at` moves only after a length test, so size − at cannot wrap.
// Values are copied with memcpy because they may lie at any alignment.
struct Reader {
  std::string_view bytes;
  std::size_t at = 0;
  template <class T>
  bool get(T& v) {
    if (bytes.size() - at < sizeof(T)) return false;
    std::memcpy(&v, bytes.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
  }
  template <class T>
  bool read_counted_records(std::vector<T>& list, std::uint64_t limit) {
    std::uint32_t n = 0;
    // The count is tested against the limit and the bytes left before the resize, so a damaged
    // count cannot ask for a huge allocation. Dividing avoids an overflowing product: 50 bytes
    // left allow two records of 24 bytes.
    if (!get(n) || n > limit || (bytes.size() - at) / sizeof(T) < n) return false;
    list.resize(n);
    if (n) std::memcpy(list.data(), bytes.data() + at, std::size_t(n) * sizeof(T));
    at += std::size_t(n) * sizeof(T);
    return true;
  }
};

bool within_range(float v) {
  return !bezug::out_of_range_value(v);
}

bool box_in_order(const std::array<float, 6>& b) {
  for (float v : b)
    if (!within_range(v)) return false;
  return b[0] <= b[3] && b[1] <= b[4] && b[2] <= b[5];
}

}  // namespace

bool check_cluster_context(const std::vector<std::array<float, 6>>& rect_slabs,
                           const std::vector<ClusterBounds>& clusters, std::uint32_t instances) {
  for (std::size_t k = 0; k < rect_slabs.size(); ++k) {
    if (!box_in_order(rect_slabs[k])) return false;
    if (k > 0 && rect_slabs[k][2] < rect_slabs[k - 1][2]) return false;  // by top ascending
  }
  // Ends are cumulative instance counts, and starting from 0 rules out an empty cluster: for 8
  // instances, 3, 5, 8 passes and 3, 3, 8 fails.
  std::uint32_t last = 0;
  for (const ClusterBounds& c : clusters) {
    if (c.end <= last || c.end > instances || !box_in_order(c.box)) return false;
    last = c.end;
  }
  // Culling walks the clusters to the family's end; a shorter list would hide its last members.
  return clusters.empty() || last == instances;
}

// Takes one opening, which must have at least one block, as the pattern. Parts are sorted by class
// but keep their offset from o.first, so vertices 8k to 8k + 7 belong to parts[k], not to the
// opening's block k.
FamilyMesh build_family_mesh(const OpeningRef& o, const std::vector<BlockItem>& blocks, bool large) {
  FamilyMesh mesh;
  for (std::uint32_t k = o.first; k < o.end; ++k)
    mesh.parts.push_back({large ? detail_class(blocks[k]) : std::uint8_t(0), k - o.first});
  std::stable_sort(
      mesh.parts.begin(), mesh.parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Each end is the number of parts of class c or lower: classes 0, 0, 1, 3 give ends 2, 3, 3.
  // When not `large`, every part has class 0 and the three ends equal the part count.
  for (std::uint8_t c = 0; c < 3; ++c)
    mesh.ends[c] = std::uint32_t(std::upper_bound(mesh.parts.begin(),
                                                  mesh.parts.end(),
                                                  c,
                                                  [](std::uint8_t v, const auto& p) { return v < p.first; }) -
                                 mesh.parts.begin());
  // The first block in source order gives the origin, even if sorting moved its part. The match
  // and the instances use the same corner, so all three must change together.
  const Vec3 origin = blocks[o.first].corners[0];
  const float ax = o.axis_x, ay = o.axis_y;
  for (const auto& [klass, index] : mesh.parts) {
    const BlockItem& b = blocks[o.first + index];
    for (const Vec3& p : corners_of(b)) {
      const float dx = p.x - origin.x, dy = p.y - origin.y;
      // Turns the plan offset into the axis frame: with axis (0, 1), an offset of (0, 2) becomes
      // (2, 0).
      mesh.vertices.push_back({{ax * dx + ay * dy, ax * dy - ay * dx, p.z - origin.z},
                               {b.colour.r, b.colour.g, b.colour.b, 255}});
    }
  }
  return mesh;
}

// Rebuilds each corner from the mesh at this opening's origin and axis and compares it with the
// source. Blocks are paired by their offset in the opening, so the same blocks listed in another
// order can fail to match.
bool opening_matches_family(const FamilyMesh& mesh, const OpeningRef& o, const std::vector<BlockItem>& blocks,
                            bool large) {
  if (o.end - o.first != mesh.parts.size()) return false;
  const Vec3 origin = blocks[o.first].corners[0];
  const float ax = o.axis_x, ay = o.axis_y;
  for (std::size_t k = 0; k < mesh.parts.size(); ++k) {
    const auto [klass, index] = mesh.parts[k];
    const BlockItem& b = blocks[o.first + index];
    const FamilyVertex& first = mesh.vertices[8 * k];
    // One vertex speaks for the part, since build_family_mesh gives its eight corners the same
    // tint.
    if (!(Rgb{first.tint[0], first.tint[1], first.tint[2]} == b.colour)) return false;
    if (large && detail_class(b) != klass) return false;
    const auto corners = corners_of(b);
    for (std::size_t i = 0; i < 8; ++i) {
      const auto& l = mesh.vertices[8 * k + i].local;
      const float x = origin.x + l[0] * ax - l[1] * ay, y = origin.y + l[0] * ay + l[1] * ax,
                  z = origin.z + l[2];
      // Written as a negated ≤ so that a NaN coordinate counts as a mismatch.
      if (!(std::abs(corners[i].x - x) <= 0.000125f && std::abs(corners[i].y - y) <= 0.000125f &&
            std::abs(corners[i].z - z) <= 0.000125f))
        return false;
    }
  }
  return true;
}

MemberKey block_place(const std::array<Vec3, 4>& c, const std::array<float, 6>* frame) {
  MemberKey k;
  // The midpoint of the opposite corners 0 and 2 stands for the block; a mean height of 7.5 falls
  // in band 2.
  k.band = cell(((double(c[0].z) + c[2].z) / 2) / 3);
  const std::int64_t row = cell(((double(c[0].y) + c[2].y) / 2) / 14),
                     col = cell(((double(c[0].x) + c[2].x) / 2) / 14);
  if (!frame) {
    k.ring = row;
    k.position = col;
    return k;
  }
  const auto& f = *frame;
  const std::int64_t fx0 = cell(f[0] / 14.0), fy0 = cell(f[1] / 14.0), fx1 = cell(f[3] / 14.0),
                     fy1 = cell(f[4] / 14.0);
  // Distances in whole cells to the four sides of the frame; they are negative for a block outside
  // it, which then sorts before the rings inside.
  const std::int64_t dyp = fy1 - row, dym = row - fy0, dxp = fx1 - col, dxm = col - fx0;
  int side = 0;
  if (dyp < dym && dyp < dxp && dyp < dxm)
    side = 3;
  else if (dym < dxp && dym < dxm)
    side = 2;
  else if (dxp < dxm)
    side = 1;
  // Factor 4 leaves room for the side, and ties go to the lower side number. With a frame from (0,
  // 0) to (140, 70) and a block centred at (133, 35), column 9 and row 2 give distances 3, 2, 1
  // and 9, so side 1, ring 1 × 4 + 1 = 5 and position 2.
  k.ring = std::min({dyp, dym, dxp, dxm}) * 4 + side;
  k.position = side < 2 ? row : col;
  return k;
}

std::vector<const OpeningRef*> split_family_members(std::vector<const OpeningRef*>& group,
                                                    const FamilyMesh& mesh,
                                                    const std::vector<BlockItem>& blocks, bool large) {
  // Both lists keep group order, and the front of the remainder becomes the next round's pattern.
  std::vector<const OpeningRef*> matched, rest;
  for (const OpeningRef* o : group)
    (opening_matches_family(mesh, *o, blocks, large) ? matched : rest).push_back(o);
  group = std::move(rest);
  return matched;
}

std::vector<MemberKey> order_family_members(const std::vector<const OpeningRef*>& members,
                                            const std::vector<BlockItem>& blocks,
                                            const std::vector<std::array<float, 6>>& rect_slabs) {
  // Keys stay parallel to `members`; nothing is sorted here, the caller orders an index list by
  // them.
  std::vector<MemberKey> keys;
  keys.reserve(members.size());
  const std::array<float, 6>* frame = rect_slabs.empty() ? nullptr : &rect_slabs.front();
  for (const OpeningRef* o : members) keys.push_back(block_place(blocks[o->first].corners, frame));
  return keys;
}

FamilySet build_opening_families(const SceneSource& source, bool large, bool enabled) {
  FamilySet set;
  set.covered.assign(source.blocks.size(), 0);
  if (!enabled || source.openings.size() <= 7) return set;
  std::map<std::uint64_t, std::vector<const OpeningRef*>> by_shape;
  std::uint32_t previous_end = 0;
  for (const OpeningRef& o : source.openings) {
    // Block ranges must ascend without overlap and stay inside the block list. One bad range gives
    // up families for the whole scene, with `covered` all 0.
    if (o.first < previous_end || o.first > o.end || o.end > source.blocks.size()) {
      set.covered.assign(source.blocks.size(), 0);
      return set;
    }
    previous_end = o.end;
    // The shape key only preselects; the corner comparison decides who shares a mesh.
    if (candidate(o)) by_shape[o.shape].push_back(&o);
  }
  std::vector<std::vector<const OpeningRef*>> groups;
  for (auto& [key, members] : by_shape) groups.push_back(std::move(members));
  // Largest groups first, so the limit of 256 drops the smallest. The stable sort keeps equal
  // sizes in shape key order, which makes the result repeatable.
  std::stable_sort(
      groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  if (groups.size() > 256) groups.resize(256);
  const auto rect_slabs = rectangular_slabs(source);

  for (auto& group : groups) {
    // One shape key can yield several families. Of 20 members, 5 may match the first pattern and
    // leave the group without a family; if 12 of the other 15 match the next, they form one, and
    // the last 3 are too few for another round.
    for (int round = 0; round < 4 && group.size() >= min_members && set.families.size() < 256; ++round) {
      const FamilyMesh mesh = build_family_mesh(*group.front(), source.blocks, large);
      const std::vector<const OpeningRef*> matched = split_family_members(group, mesh, source.blocks, large);
      // The front opening failed against its own mesh, so another round would repeat the same
      // result.
      if (matched.empty()) break;
      if (matched.size() < min_members) continue;

      const auto keys = order_family_members(matched, source.blocks, rect_slabs);
      std::vector<std::size_t> order(matched.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tuple(keys[a].tie(), matched[a]->name) < std::tuple(keys[b].tie(), matched[b]->name);
      });
      OpeningFamily family;
      // The offsets are the list sizes before this family is appended; the instance count starts
      // at 0 and grows in the loop below.
      family.header = {mesh.ends[0],
                       mesh.ends[1],
                       mesh.ends[2],
                       std::uint32_t(mesh.parts.size()),
                       std::uint32_t(set.vertices.size()),
                       std::uint32_t(set.instances.size()),
                       0};
      family.rect_slabs = rect_slabs;
      for (std::size_t r = 0; r < order.size();) {
        constexpr float inf = std::numeric_limits<float>::infinity();
        // The inverted infinite box takes its first values from the first corner.
        ClusterBounds cb{{inf, inf, inf, -inf, -inf, -inf}, 0};
        const MemberKey& head = keys[order[r]];
        // The inner loop advances r past the run of equal keys, so the outer one needs no step of
        // its own.
        for (; r < order.size() && keys[order[r]].tie() == head.tie(); ++r) {
          const OpeningRef& o = *matched[order[r]];
          const Vec3 origin = source.blocks[o.first].corners[0];
          set.instances.push_back({{origin.x, origin.y, origin.z}, {o.axis_x, o.axis_y}, o.name});
          ++family.header.instances;
          for (std::uint32_t k = o.first; k < o.end; ++k) {
            set.covered[k] = 1;
            for (const Vec3& p : corners_of(source.blocks[k])) {
              cb.box[0] = std::min(cb.box[0], p.x), cb.box[1] = std::min(cb.box[1], p.y),
              cb.box[2] = std::min(cb.box[2], p.z);
              cb.box[3] = std::max(cb.box[3], p.x), cb.box[4] = std::max(cb.box[4], p.y),
              cb.box[5] = std::max(cb.box[5], p.z);
            }
          }
        }
        cb.end = family.header.instances;
        family.clusters.push_back(cb);
      }
      set.vertices.insert(set.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
      set.families.push_back(std::move(family));
    }
  }
  return set;
}

bool check_opening_families(const FamilySet& s, std::uint64_t budget) {
  if (s.families.size() > 256 || s.instances.size() > 1000000 || s.instances.size() * 24 > budget ||
      s.vertices.size() * 16 > budget)
    return false;
  // Families must lie back to back in both lists and use them up exactly. The 64-bit sums keep
  // large header values from wrapping.
  std::uint64_t instances = 0, vertices = 0, drawn = 0;
  for (const OpeningFamily& f : s.families) {
    const FamilyHeader& h = f.header;
    if (h.instances < min_members || h.first_instance != instances || h.first_vertex != vertices)
      return false;
    if (h.parts < 1 || h.parts > 64 || !(h.end0 <= h.end1 && h.end1 <= h.end2 && h.end2 <= h.parts))
      return false;
    instances += h.instances;
    vertices += 8 * std::uint64_t(h.parts);
    if (instances > s.instances.size() || vertices > s.vertices.size()) return false;
    // Bounds the parts drawn over all instances: 64 parts times 93,750 instances reach exactly
    // 6,000,000 and still pass.
    drawn += std::uint64_t(h.parts) * h.instances;
  }
  if (instances != s.instances.size() || vertices != s.vertices.size() || drawn > 6000000) return false;
  for (const FamilyInstance& i : s.instances) {
    if (i.number == 0) return false;
    for (float v : {i.origin[0], i.origin[1], i.origin[2], i.axis[0], i.axis[1]})
      if (!finite_below(v)) return false;
    if (!(std::abs(std::hypot(double(i.axis[0]), double(i.axis[1])) - 1) <= 0.0001)) return false;
  }
  for (const FamilyVertex& v : s.vertices)
    for (float c : v.local)
      if (!finite_below(c)) return false;
  return true;
}

bool write_opening_families(const FamilySet& s, std::vector<std::uint8_t>& out) {
  std::vector<FamilyHeader> headers;
  for (const OpeningFamily& f : s.families) headers.push_back(f.header);
  // The order is vertices, instances, headers, then slabs and clusters per family; the reader
  // depends on it. On false, `out` may keep the lists already appended. `covered` is not written,
  // so a set read back has it empty.
  if (!put_list(out, s.vertices) || !put_list(out, s.instances) || !put_list(out, headers)) return false;
  for (const OpeningFamily& f : s.families)
    if (!put_list(out, f.rect_slabs) || !put_list(out, f.clusters)) return false;
  return true;
}

std::optional<FamilySet> read_opening_families(std::string_view& bytes) {
  Reader r{bytes};
  FamilySet s;
  std::vector<FamilyHeader> headers;
  // The vertex limit is 256 families × 64 parts × 8 corners = 131,072.
  if (!r.read_counted_records(s.vertices, 131072) || !r.read_counted_records(s.instances, 1000000) ||
      !r.read_counted_records(headers, 256))
    return std::nullopt;
  for (const FamilyHeader& h : headers) {
    if (std::uint64_t(h.first_instance) + h.instances > s.instances.size()) return std::nullopt;
    OpeningFamily f;
    f.header = h;
    // No cluster is empty, so a family cannot have more clusters than instances.
    if (!r.read_counted_records(f.rect_slabs, 1024) || !r.read_counted_records(f.clusters, h.instances) ||
        !check_cluster_context(f.rect_slabs, f.clusters, h.instances))
      return std::nullopt;
    s.families.push_back(std::move(f));
  }
  if (!check_opening_families(s, family_form_limit)) return std::nullopt;
  // `bytes` moves only here; after a failure the caller still holds the whole view.
  bytes.remove_prefix(r.at);
  return s;
}

}  // namespace ortval::raum
