/*
 * Plans the byte writes that carry one wall's edit into an already packed scene. An index taken
 * from the packed scene gives the instance positions of blocks, lines and family openings; the
 * planner compares old and new records, writes those whose bytes differ, and returns none when an
 * edit does not fit the existing layout. Planning reads the old pieces, so it has to run before
 * write_scene_patch overwrites them. The bounds entries of a plan hold the arguments for
 * grow_cluster_bounds, with block ranges counted in the patch's own list.
 */
#include "ortval-plan/src/modell/raum/patch.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ortval-plan/src/modell/raum/packing.hpp"

namespace ortval::raum {

namespace {

template <class T>
std::vector<std::uint8_t> bytes_of(const T& record) {
  std::vector<std::uint8_t> out(sizeof(T));
  std::memcpy(out.data(), &record, sizeof(T));
  return out;
}

// Stricter than comparing floats: 0.0 and -0.0 count as different and cost a write, while two NaNs
// with the same bits count as equal.
template <class T>
bool same_bytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The instance records are packed with no padding, so their bytes are fully defined.
static_assert(sizeof(BoxInstance) == 56 && sizeof(PaneInstance) == 36 && sizeof(SymbolInstance) == 36);

// Both ranges are half-open. The last test rejects a reversed range, but an empty one passes, so
// the caller checks for at least one block itself.
bool inside(std::uint32_t first, std::uint32_t end, std::uint32_t lo, std::uint32_t hi) {
  return first >= lo && end <= hi && first <= end;
}

}  // namespace

PatchIndex make_patch_index(const PackedScene& packed) {
  PatchIndex index;
  index.block_index = packed.block_index;
  index.line_index = packed.line_index;
  // Without index maps plan_part_patch refuses at once, so the family data is not copied either.
  if (packed.families && !index.empty()) {
    const FamilySet& f = *packed.families;
    for (std::size_t i = 0; i < f.instances.size(); ++i)
      index.family_lookup.push_back({f.instances[i].number, std::uint32_t(i)});
    // Sorted by name, then position, for the binary search in plan_part_patch. Instances numbered
    // 7 and 3 give {3, 1}, {7, 0}.
    std::sort(index.family_lookup.begin(), index.family_lookup.end());
    for (const OpeningFamily& family : f.families) index.family_headers.push_back(family.header);
    index.family_vertices = f.vertices;
  }
  return index;
}

std::optional<PatchPlan> plan_part_patch(const PatchIndex& index, const SceneSource& before,
                                         const ScenePatch& patch) {
  if (index.empty()) return std::nullopt;
  const WallSpan& span = patch.span;
  // Writes in place cannot insert or remove a piece, so the patch must bring exactly as many of
  // each kind as its span replaces.
  if (span.end_block - span.first_block != patch.blocks.size() ||
      span.end_opening - span.first_opening != patch.openings.size() ||
      span.end_pane - span.first_pane != patch.panes.size() ||
      span.end_line - span.first_line != patch.lines.size())
    return std::nullopt;
  // The loops below index the scene and both maps without further checks; these bounds cover them.
  if (span.end_block > before.blocks.size() || span.end_opening > before.openings.size() ||
      span.end_pane > before.panes.size() || span.end_line > before.lines.size() ||
      span.end_block > index.block_index.size() || span.end_line > index.line_index.size())
    return std::nullopt;
  const bool large = before.blocks.size() > small_model_blocks;
  PatchPlan plan;
  // Counts the bytes before merging and returns false once the total passes the limit; reaching it
  // exactly is still accepted. Targets are 0 for boxes, 1 for family instances, 2 for panes and 3
  // for lines.
  auto add = [&](std::vector<std::uint8_t> bytes, std::uint64_t offset, std::uint8_t target) {
    plan.bytes += bytes.size();
    plan.writes.push_back({std::move(bytes), offset, target});
    return plan.bytes <= patch_byte_limit;
  };

  // Openings drawn through a family; without a family an opening is drawn as plain boxes.
  std::uint64_t family_boxes = 0;
  for (std::size_t n = 0; n < patch.openings.size(); ++n) {
    const OpeningRef& o = patch.openings[n];
    // Position 0 is the smallest possible second value, so the search lands on the first entry of
    // this name if there is one.
    const auto it = std::lower_bound(index.family_lookup.begin(),
                                     index.family_lookup.end(),
                                     std::pair<std::uint32_t, std::uint32_t>{o.name, 0});
    if (it == index.family_lookup.end() || it->first != o.name) continue;
    const std::uint32_t position = it->second;
    // The first family whose end lies past the position. With families of 5 and 3 instances,
    // position 6 skips the first (5 > 6 fails) and takes the second (8 > 6), as its instance 1.
    // The sum is 64-bit so that it cannot wrap.
    const auto family =
        std::find_if(index.family_headers.begin(), index.family_headers.end(), [&](const FamilyHeader& h) {
          return std::uint64_t(h.first_instance) + h.instances > position;
        });
    if (family == index.family_headers.end() || position < family->first_instance) return std::nullopt;
    const std::uint32_t count = o.end - o.first;
    if (!inside(o.first, o.end, span.first_block, span.end_block) ||
        o.end - span.first_block > patch.blocks.size() || o.end > before.blocks.size() || count < 1 ||
        count > 64 || count != family->parts)
      return std::nullopt;
    // The new opening's mesh, counted in the patch's block list, must still be the family's.
    OpeningRef local = o;
    // From scene numbering to the patch's list: with first_block 100, blocks 104 to 110 become 4
    // to 10.
    local.first -= span.first_block;
    local.end -= span.first_block;
    const FamilyMesh mesh = build_family_mesh(local, patch.blocks, large);
    if (mesh.ends != std::array<std::uint32_t, 3>{family->end0, family->end1, family->end2})
      return std::nullopt;
    // Keeps the freshly built mesh but swaps in the family's packed vertices, 8 for each part, so
    // the match below is made against what the other instances of the family are drawn with.
    FamilyMesh stored = mesh;
    if (std::uint64_t(family->first_vertex) + 8 * std::uint64_t(family->parts) > index.family_vertices.size())
      return std::nullopt;
    stored.vertices.assign(index.family_vertices.begin() + family->first_vertex,
                           index.family_vertices.begin() + family->first_vertex + 8 * family->parts);
    if (!opening_matches_family(stored, local, patch.blocks, large)) return std::nullopt;
    family_boxes += count;
    const Vec3 now = patch.blocks[local.first].corners[0];
    const Vec3 was = before.blocks[o.first].corners[0];
    // An instance record is written only if the opening's first corner moved. A NaN coordinate
    // compares unequal and therefore counts as moved.
    if (!(now.x == was.x && now.y == was.y && now.z == was.z)) {
      const FamilyInstance record{{now.x, now.y, now.z}, {o.axis_x, o.axis_y}, o.name};
      if (!add(bytes_of(record), std::uint64_t(position) * sizeof(FamilyInstance), 1)) return std::nullopt;
      plan.bounds.push_back({1,
                             std::uint32_t(family - index.family_headers.begin()),
                             position - family->first_instance,
                             local.first,
                             local.end});
    }
  }

  std::uint64_t mapped_to_family = 0;
  for (std::uint32_t k = span.first_block; k < span.end_block; ++k) {
    const std::uint32_t position = index.block_index[k];
    // This block has no box instance of its own. It is only counted here, to be compared with the
    // family openings' blocks after the loop.
    if (position == no_instance) {
      ++mapped_to_family;
      continue;
    }
    const BlockItem& old_block = before.blocks[k];
    const BlockItem& new_block = patch.blocks[k - span.first_block];
    // The box keeps its position in the buffer, so in a large scene it cannot change to another
    // detail class in place.
    if (large && detail_class(old_block) != detail_class(new_block)) return std::nullopt;
    const BoxInstance a = box_instance(old_block), b = box_instance(new_block);
    // Compares the packed records, not the source blocks, so a change that does not reach the
    // record needs no write.
    if (same_bytes(a, b)) continue;
    if (!add(bytes_of(b), std::uint64_t(position) * sizeof(BoxInstance), 0)) return std::nullopt;
    plan.bounds.push_back({0, 0, position, k - span.first_block, k - span.first_block + 1});
  }
  // Each block without its own box must belong to a family opening handled above. If the counts
  // differ, some block would change without a write, so the plan is refused.
  if (mapped_to_family != family_boxes) return std::nullopt;

  // Panes have no index map: a pane's number in the scene is also its position in the buffer.
  for (std::uint32_t p = span.first_pane; p < span.end_pane; ++p) {
    const PaneInstance a = pane_instance(before.panes[p]),
                       b = pane_instance(patch.panes[p - span.first_pane]);
    if (same_bytes(a, b)) continue;
    if (!add(bytes_of(b), std::uint64_t(p) * sizeof(PaneInstance), 2)) return std::nullopt;
  }

  for (std::uint32_t l = span.first_line; l < span.end_line; ++l) {
    const std::uint32_t position = index.line_index[l];
    if (position == no_instance) return std::nullopt;
    const LineItem& old_line = before.lines[l];
    const LineItem& new_line = patch.lines[l - span.first_line];
    // In a large scene a line must stay on its side of width 1: 0.8 to 1.2 is refused, 1.0 to 3.0
    // is not.
    if (large && (old_line.width >= 1.0f) != (new_line.width >= 1.0f)) return std::nullopt;
    const SymbolInstance a = line_instance(old_line), b = line_instance(new_line);
    if (same_bytes(a, b)) continue;
    if (!add(bytes_of(b), std::uint64_t(position) * sizeof(SymbolInstance), 3)) return std::nullopt;
  }

  // Merging looks only at the previous write, so writes of one target must be neighbours in offset
  // order.
  std::stable_sort(plan.writes.begin(), plan.writes.end(), [](const PatchWrite& a, const PatchWrite& b) {
    return a.target != b.target ? a.target < b.target : a.offset < b.offset;
  });
  std::vector<PatchWrite> merged;
  for (PatchWrite& w : plan.writes) {
    if (!merged.empty() && merged.back().target == w.target) {
      PatchWrite& last = merged.back();
      const std::uint64_t end = last.offset + last.bytes.size();
      // Two writes to the same bytes would make the result depend on their order, so an overlap
      // refuses the plan.
      if (w.offset < end) return std::nullopt;
      // Box writes at offsets 112 and 168 touch (112 + 56 = 168) and become one write of 112
      // bytes. The total in plan.bytes stays the same.
      if (w.offset == end) {
        last.bytes.insert(last.bytes.end(), w.bytes.begin(), w.bytes.end());
        continue;
      }
    }
    merged.push_back(std::move(w));
  }
  plan.writes = std::move(merged);
  return plan;
}

void grow_cluster_bounds(std::vector<ClusterBounds>& clusters, std::uint32_t position,
                         const std::vector<BlockItem>& blocks, std::uint32_t first, std::uint32_t end) {
  // Needs the clusters ordered by ascending end. Ends are exclusive: with ends 10 and 25, position
  // 10 belongs to the second cluster. A position past the last end changes nothing.
  const auto it = std::upper_bound(
      clusters.begin(), clusters.end(), position, [](std::uint32_t p, const ClusterBounds& c) {
        return p < c.end;
      });
  if (it == clusters.end()) return;
  auto& box = it->box;
  for (std::uint32_t k = first; k < end && k < blocks.size(); ++k) {
    const BlockItem& b = blocks[k];
    // Each corner counts at its own height, at the block's top and at the lowered top, so sloped
    // blocks are covered too. Points that are not finite are skipped, as they would spoil the box.
    // Bounds only grow; the space the old blocks took stays included.
    for (const Vec3& p : b.corners)
      for (float z : {p.z, b.top, b.top - b.drop}) {
        if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(z))) continue;
        box[0] = std::min(box[0], p.x), box[1] = std::min(box[1], p.y), box[2] = std::min(box[2], z);
        box[3] = std::max(box[3], p.x), box[4] = std::max(box[4], p.y), box[5] = std::max(box[5], z);
      }
  }
}

// Overwrites elements in place without resizing, so the span must lie within the scene and match
// the patch's counts, as plan_part_patch requires.
void write_scene_patch(const ScenePatch& patch, SceneSource& scene) {
  const WallSpan& s = patch.span;
  std::copy(patch.blocks.begin(), patch.blocks.end(), scene.blocks.begin() + s.first_block);
  std::copy(patch.openings.begin(), patch.openings.end(), scene.openings.begin() + s.first_opening);
  std::copy(patch.panes.begin(), patch.panes.end(), scene.panes.begin() + s.first_pane);
  std::copy(patch.lines.begin(), patch.lines.end(), scene.lines.begin() + s.first_line);
}

}  // namespace ortval::raum
