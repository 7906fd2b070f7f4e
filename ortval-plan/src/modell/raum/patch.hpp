#pragma once
// In-place edits of a packed scene: the re-meshed host wall of a changed door or window, the byte writes it
// needs in the existing GPU buffers, and the cluster bounds they grow. Anything that cannot be written in
// place is refused, and the caller builds the scene anew.
#include <cstdint>
#include <optional>
#include <vector>

#include "ortval-plan/src/modell/raum/families.hpp"
#include "ortval-plan/src/modell/raum/scene.hpp"

namespace ortval::raum {

// The re-meshed wall: its pieces counted from 0 and the span they replace in the scene.
struct ScenePatch {
  std::vector<BlockItem> blocks;
  std::vector<OpeningRef> openings;
  std::vector<GlassPane> panes;
  std::vector<LineItem> lines;
  WallSpan span;
};

// Made with the scene buffers; empty (no index maps) for a scene that cannot be patched.
struct PatchIndex {
  std::vector<std::uint32_t> block_index, line_index;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> family_lookup;  // (name, instance position) by name
  std::vector<FamilyHeader> family_headers;
  std::vector<FamilyVertex> family_vertices;
  bool empty() const { return block_index.empty() && line_index.empty(); }
};

// layer 0: the box clusters, 1: a family's own clusters; the new boxes first … end of the patch grow them.
struct BoundsPatch {
  std::uint8_t layer{};
  std::uint32_t family{};
  std::uint32_t position{};
  std::uint32_t first{}, end{};
};

struct PatchPlan {
  std::vector<PatchWrite> writes;  // by (target, offset), adjacent writes merged
  std::vector<BoundsPatch> bounds;
  std::uint64_t bytes{};
};

PatchIndex make_patch_index(const PackedScene& packed);

// The writes that turn the scene's pieces in the patch's span into the patch's pieces; none when refused.
std::optional<PatchPlan> plan_part_patch(const PatchIndex& index, const SceneSource& before,
                                         const ScenePatch& patch);

// Grows the bounds of the cluster that holds instance `position` by the blocks' corners.
void grow_cluster_bounds(std::vector<ClusterBounds>& clusters, std::uint32_t position,
                         const std::vector<BlockItem>& blocks, std::uint32_t first, std::uint32_t end);

// Copies the patch's pieces over their ranges in the scene.
void write_scene_patch(const ScenePatch& patch, SceneSource& scene);

}  // namespace ortval::raum
