#pragma once
// The GPU side of the 3D scene on OpenGL 3.3: the architecture shader's programs with the shared index buffer
// (once per context), the buffers of one packed scene, and the drawing of its layers.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "Plattform/gpu/gl.hpp"
#include "ortval-plan/src/modell/raum/families.hpp"
#include "ortval-plan/src/modell/raum/patch.hpp"
#include "ortval-plan/src/modell/raum/scene.hpp"

namespace ortval::raum::gpu {

// The shader's uniform: clip x, y, z of a point p are right · (p, 1), up · (p, 1), depth · (p, 1), the three
// rows orthogonal; pixels = (2 / W, 2 / H, pixels per metre, sRGB target: chooses the program set); lo, hi
// the section box (lo.w > 0.5: on); keys = (marked id, ignored id, treatment, style bits).
struct View {
  std::array<float, 4> right{}, up{}, depth{}, pixels{}, lo{}, hi{};
  std::array<std::uint32_t, 4> keys{};
  friend bool operator==(const View&, const View&) = default;
};
static_assert(sizeof(View) == 112);

// The shader module's text: one source, every entry chosen by the preamble's defines.
std::string_view architecture_shader();

enum class Layer : std::uint8_t { cut_body, body, family, triangle, window, symbol };
enum class Mode : std::uint8_t { colour, id };

struct Pipeline {
  plattform::gpu::Program program;
  bool cull{}, blend{}, depth_write{true};
};

struct SceneGpuResources {
  plattform::gpu::Buffer index;  // "ORTVAL · Profil": 64 sub-bodies of 30 indices
  std::array<Pipeline, 6> colour, id;
  Pipeline clipped_body, clipped_family, reference_body, reference_family;
  // The coarse wall pieces: colour, colour without edge lines for the matte ones, and id.
  Pipeline merged_body, merged_matte_body, merged_body_id;
  Pipeline uncut_triangle, uncut_window;  // slabs and free triangles, panes, while no section box is on
  bool srgb_target{};                     // the colour programs encode sRGB
};

// Every program of the module for a target that stores sRGB-encoded values or not; a driver that refuses one
// gives its log.
grundlage::Result<SceneGpuResources> create_scene_resources(bool srgb_target);
// The six layer programs of one set, in the order of `Layer`.
grundlage::Result<std::array<Pipeline, 6>> create_scene_pipelines(Mode mode, bool srgb_target);

// The 1,920 indices of the shared index buffer.
std::vector<std::uint16_t> profile_indices();

// Per box of eight corners (bottom 0 … 3, top 4 … 7 above them), bit k set when its vertical side face from
// corner k to corner k + 1 lies within 1 mm on a side face of another box facing the other way and within
// that face: it touches the other box's solid all over, so no view of the two boxes drawn together shows it.
// Faces that are not upright rectangles are kept.
std::vector<std::uint8_t> touching_side_faces(const std::vector<std::array<float, 3>>& corners);

// Pieces of eight corners as above whose tops continue one another become one top: flat tops of the same
// nonzero kind in one cluster (ends count pieces), the far end edge (corners 5, 6) of one the near end edge
// (corners 4, 7) of the next, in line on both long edges. The run's top is drawn as the first piece's near
// corners and the last one's far corners. Per piece: the piece whose far corners its top ends on, or `no_top`
// when an earlier piece's top covers it. Seen from far, the tops of one wall become two triangles.
inline constexpr std::uint32_t no_top = 0xFFFFFFFFu;
std::vector<std::uint32_t> merged_tops(const std::vector<std::array<float, 3>>& corners,
                                       const std::vector<std::uint64_t>& kinds,
                                       const std::vector<ClusterBounds>& clusters);

struct LevelTable;
struct ReferenceCache;

struct SceneGpuBuffers : SceneGpuSlot {
  std::shared_ptr<LevelTable> level_table;        // the hysteresis of the detail levels
  std::shared_ptr<ReferenceCache> references;     // what the see-through overlay draws
  std::array<plattform::gpu::Buffer, 3> cameras;  // "ORTVAL · Kamera", slots 0 … 2
  plattform::gpu::Buffer boxes, triangles, glass, symbols;
  plattform::gpu::Buffer glass_indices;  // six per pane over its four corner records
  plattform::gpu::VertexArray box_array, triangle_array, glass_array, symbol_array;
  // Opening families: "ORTVAL · Bauteilnetze" (mesh vertices) and "ORTVAL · Einbauten" (instances).
  plattform::gpu::Buffer family_vertices, family_instances;
  plattform::gpu::VertexArray family_array;
  std::vector<FamilyHeader> family_headers;
  std::vector<std::vector<ClusterBounds>> family_clusters;  // per family, ends count its instances
  std::uint32_t family_instance_count{};
  std::uint32_t box_count{}, vertex_count{}, pane_count{}, symbol_count{}, s1{}, s2{};
  std::vector<DetailLevel> levels;
  std::vector<ClusterBounds> clusters;
  // The merged wall pieces drawn at the first box level, "ORTVAL · Grobe Bauteile": eight vertices and 30
  // indices each; unused once an in-place patch changed the fine boxes they were merged from.
  plattform::gpu::Buffer coarse_vertices, coarse_indices;
  plattform::gpu::VertexArray coarse_array;
  std::uint32_t coarse_count{};
  // Per piece and one past the last: its first index in the list of the matte pieces, which opens the index
  // buffer, and in that of the trimmed pieces, which follows it.
  std::vector<std::uint32_t> coarse_matte_starts, coarse_trim_starts;
  // Per piece: one past the highest vertex the indices of the pieces up to it use (a merged top reaches into
  // a later piece of its cluster).
  std::vector<std::uint32_t> coarse_reach;
  std::vector<ClusterBounds> coarse_clusters;
  bool coarse_stale{};
  // Per family: every part of its first class is under 15 cm, so the coarse level leaves it out too.
  std::vector<std::uint8_t> family_below_coarse;
  std::vector<std::array<float, 6>> rect_slabs;
  PatchIndex patch_index;
  void abandon() override;
};

// Consumes the packed scene; the six data buffers are made filled, an empty list makes none.
SceneGpuBuffers create_scene_buffers(const SceneGpuResources& resources, PackedScene packed);

// Queues the writes of an in-place edit for the next prepare; false when the buffers are not made yet, the
// plan is refused, a write misses its buffer or the pending bytes would pass 64 KiB. The caller rebuilds.
bool queue_part_patch(SceneHandle& scene, const SceneSource& before, const ScenePatch& patch);

struct PatchCounts {
  std::uint64_t writes{}, bytes{};
};
// Writes the pending patches into the buffers; called by every prepare before the id pass.
PatchCounts upload_part_patches(SceneHandle& scene, SceneGpuBuffers& buffers);

struct DrawCounts {
  std::uint64_t chosen{}, visible{}, draw_calls{};
  std::array<std::uint64_t, 4> family_instances{};  // every instance, by the detail level of its family
};

// Whether a cluster is skipped: wholly beside the target, outside the section box when it is on, or else,
// in a view from above, hidden under one of the rectangular slabs (by height ascending).
bool cluster_culled(const ClusterBounds& cluster, const std::vector<std::array<float, 6>>& slabs,
                    const View& view);

// Draws into the bound framebuffer with the camera of the slot (0 … 2); viewport, scissor and depth are the
// caller's.
// box_level 0 … 3 draws the first box detail levels up to it; symbol_level 0, 1, 2 draws up to s1, s2, all;
// family_levels, when given, holds each family's own level in place of box_level.
DrawCounts draw_scene_layers(const SceneGpuResources& resources, const SceneGpuBuffers& buffers,
                             std::size_t slot, const View& view, Mode mode, std::uint64_t box_level = 3,
                             std::uint64_t symbol_level = 2,
                             const std::array<std::uint8_t, 256>* family_levels = nullptr);

// The same layers with every component box drawn by a call of its own and no culling or detail levels: the
// reference the benchmarks measure the instanced draw against.
DrawCounts draw_scene_item_by_item(const SceneGpuResources& resources, const SceneGpuBuffers& buffers,
                                   std::size_t slot, const View& view);

}  // namespace ortval::raum::gpu
