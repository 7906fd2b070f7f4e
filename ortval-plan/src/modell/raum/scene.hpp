#pragma once
// The CPU-side 3D scene of the building and its GPU-ready packed form. Scene coordinates are single-precision
// metres relative to a whole-metre origin, X right, Y as in the floor plan, Z up. Every primitive carries a
// name: the local id of the drawing item it comes from, 0 for none.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace ortval::raum {

struct Rgb {
  std::uint8_t r{}, g{}, b{};
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
struct Vec3 {
  float x{}, y{}, z{};
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// a + (b − a) × t + 0.5 per channel, cut to 0 … 255 and truncated.
Rgb lerp_colour(Rgb a, Rgb b, double t);

namespace colours {
inline constexpr Rgb plaster{250, 249, 242};
inline constexpr Rgb plaster_spread{210, 223, 230};
inline constexpr Rgb mark{0, 159, 179};
inline constexpr Rgb plan_line{46, 67, 82};
inline constexpr Rgb window_frame{94, 114, 125};
inline constexpr Rgb door_frame{161, 115, 77};
inline constexpr Rgb sill_board{218, 222, 224};
inline constexpr Rgb door_leaf{212, 165, 114};
inline constexpr Rgb door_leaf_marked{87, 196, 202};
inline constexpr Rgb handle{46, 67, 82};
inline constexpr Rgb shade_target{46, 67, 82};
inline constexpr Rgb slab_top{232, 231, 222}, slab_top_accent{241, 232, 212}, slab_top_muted{164, 184, 194};
inline constexpr Rgb slab_structure{146, 166, 178}, slab_structure_accent{88, 155, 167},
    slab_structure_muted{104, 128, 144};
inline constexpr Rgb slab_finish{185, 193, 192}, slab_finish_accent{0, 159, 179},
    slab_finish_muted{71, 97, 114};
inline constexpr Rgb accent_outline{0, 125, 144};
inline constexpr Rgb light_fixture{165, 85, 11};
inline constexpr Rgb air_outlet{11, 100, 121};
}  // namespace colours

// The colour of a wall layer by its kind (0 … 7); alternate recolours kind 6.
Rgb layer_colour(std::uint8_t kind, bool alternate);

// A prism over a quadrilateral plan; corners 0 and 3 at the start end, 1 and 2 at the far end. A corner's z
// is its bottom; the top face runs from top − drop at the start end to top at the far end.
struct BlockItem {
  std::array<Vec3, 4> corners{};
  std::uint32_t name{};
  float top{}, drop{};
  Rgb colour;
  bool plain{};
  friend bool operator==(const BlockItem&, const BlockItem&) = default;
};

struct OpeningRef {
  float axis_x{}, axis_y{};
  std::uint64_t shape{};
  std::uint32_t first{}, end{};  // block range
  std::uint32_t name{};
  friend bool operator==(const OpeningRef&, const OpeningRef&) = default;
};

// The half-open ranges a wall with openings produced in the block, opening, pane and line lists.
struct WallSpan {
  std::uint32_t first_block{}, first_opening{}, first_pane{}, first_line{};
  std::uint32_t end_block{}, end_opening{}, end_pane{}, end_line{};
  std::uint32_t wall{};
  friend bool operator==(const WallSpan&, const WallSpan&) = default;
};

struct TriangleItem {
  Vec3 a, b, c;
  Rgb colour;
  std::uint8_t klass{};
  friend bool operator==(const TriangleItem&, const TriangleItem&) = default;
};

struct GroundArea {
  std::array<Vec3, 4> corners{};
  friend bool operator==(const GroundArea&, const GroundArea&) = default;
};

// Corners bottom-start, bottom-end, top-end, top-start.
struct GlassPane {
  std::uint32_t name{};
  std::array<Vec3, 4> corners{};
  bool marked{};
  friend bool operator==(const GlassPane&, const GlassPane&) = default;
};

struct LineItem {
  std::uint32_t name{};
  Vec3 start, end;
  float width{};  // pixels
  Rgb colour;
  friend bool operator==(const LineItem&, const LineItem&) = default;
};

// kind: the drawing item kind, 6 a light fixture, anything else an air outlet.
struct SymbolItem {
  Vec3 position;
  std::uint8_t kind{};
  bool marked{};
  friend bool operator==(const SymbolItem&, const SymbolItem&) = default;
};

struct SlabItem {
  std::vector<Vec3> outline;
  std::vector<std::array<Vec3, 3>> triangles;
  std::vector<std::array<Vec3, 4>> wall_bases;
  std::uint32_t opening_present{};
  std::array<Vec3, 4> opening{};
  float bottom{}, middle{}, top{};
  bool accent{}, muted{};
  friend bool operator==(const SlabItem&, const SlabItem&) = default;
};

struct SceneSource {
  std::vector<std::uint32_t> point_names;  // one per symbol
  std::vector<OpeningRef> openings;
  std::vector<WallSpan> wall_spans;
  std::vector<BlockItem> blocks;
  std::vector<TriangleItem> triangles;
  std::vector<GroundArea> ground_areas;
  std::vector<GlassPane> panes;
  std::vector<LineItem> lines;
  std::vector<SymbolItem> symbols;
  std::vector<SlabItem> slabs;
  // The whole-metre origin the coordinates are relative to.
  double origin_x{}, origin_y{};
  friend bool operator==(const SceneSource&, const SceneSource&) = default;
};

// The name of symbol i: its entry of the point-name list, 0 beyond it.
std::uint32_t symbol_name(const SceneSource& scene, std::size_t i);

// GPU records; their byte layouts are what the vertex buffers receive.
struct BoxInstance {
  std::array<float, 4> a{}, b{}, levels{};
  std::array<std::uint8_t, 4> rgb{};
  std::uint32_t name{};
};
static_assert(sizeof(BoxInstance) == 56);

struct TriangleVertex {
  std::array<float, 3> xyz{};
  std::array<std::uint8_t, 4> c{};
};
static_assert(sizeof(TriangleVertex) == 16);

struct PaneInstance {
  std::array<float, 4> a{}, b{};
  std::uint32_t id{};
};
static_assert(sizeof(PaneInstance) == 36);

struct SymbolInstance {
  std::array<float, 4> a{};
  std::array<float, 3> b{};
  std::array<std::uint8_t, 4> rgb{};
  std::uint32_t id{};
};
static_assert(sizeof(SymbolInstance) == 36);

struct ClusterBounds {
  std::array<float, 6> box{};  // min x, y, z, max x, y, z
  std::uint32_t end{};         // box-instance count at the end of the cluster
};

struct DetailLevel {
  float threshold{};
  std::uint32_t end{};
  friend bool operator==(const DetailLevel&, const DetailLevel&) = default;
};

inline constexpr std::uint32_t no_instance = 0xFFFFFFFFu;

struct FamilySet;

struct PackedScene {
  std::vector<std::uint32_t> block_index;  // only with wall spans
  std::vector<std::uint32_t> line_index;
  std::vector<std::array<float, 6>> rect_slabs;  // min x, min y, z, max x, max y, z; by z ascending
  std::vector<ClusterBounds> clusters;
  std::vector<BoxInstance> boxes;
  std::vector<DetailLevel> levels;
  std::vector<TriangleVertex> vertices;
  std::vector<PaneInstance> panes;
  std::vector<SymbolInstance> symbols;
  std::uint32_t s1{}, s2{};
  std::shared_ptr<const FamilySet> families;  // none or empty: every block is a box
  // Large models only: the boxes of the coarsest level with the layers of each wall piece merged into one
  // box, drawn in place of the first detail level while the scene is unedited; with their clusters.
  std::vector<BoxInstance> coarse_boxes;
  std::vector<ClusterBounds> coarse_clusters;
};

// What the GUI's GPU renderer offers the 3D views; stored once when the application is created.
struct SharedGpuState {
  std::uint64_t max_buffer_size{};
  bool srgb_target{};  // the colour target stores sRGB-encoded values
  bool software{};
  friend bool operator==(const SharedGpuState&, const SharedGpuState&) = default;
};

// The GPU objects made from a packed scene; defined by the painter.
struct SceneGpuSlot {
  virtual ~SceneGpuSlot() = default;
  // Forgets the GPU names without deleting them, once their context is gone.
  virtual void abandon() {}
};

// One byte-exact write into a scene buffer: 0 boxes "ORTVAL · Bauteile", 1 family instances "ORTVAL ·
// Einbauten", 2 glass "ORTVAL · Glas", 3 symbols "ORTVAL · Linien und Technik".
struct PatchWrite {
  std::vector<std::uint8_t> bytes;
  std::uint64_t offset{};
  std::uint8_t target{};
  friend bool operator==(const PatchWrite&, const PatchWrite&) = default;
};

// No more patch bytes wait for one frame's upload than this.
inline constexpr std::uint64_t patch_byte_limit = 65536;

// Shared by the pane, paint callbacks and jobs. The packed scene moves into GPU buffers on the first paint.
struct SceneHandle {
  SharedGpuState gpu;
  float radius{1};
  std::mutex packed_mutex;
  std::optional<PackedScene> packed;
  std::once_flag buffers_once;
  std::unique_ptr<SceneGpuSlot> buffers;
  // Writes queued by in-place edits, uploaded by the next prepare.
  std::mutex patch_mutex;
  std::vector<PatchWrite> pending_patches;
  std::uint64_t pending_patch_bytes{};
};

}  // namespace ortval::raum
