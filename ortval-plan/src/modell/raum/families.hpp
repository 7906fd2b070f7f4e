#pragma once
// Opening families: doors and windows of one shape share one mesh, drawn once per opening from an origin
// and a plan direction. The families of a scene, their spatial order, their check and their binary form.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ortval-plan/src/modell/raum/scene.hpp"

namespace ortval::raum {

// A mesh corner relative to the opening's origin in its axis frame: x along the axis, y across, z up.
struct FamilyVertex {
  std::array<float, 3> local{};
  std::array<std::uint8_t, 4> tint{};
  friend bool operator==(const FamilyVertex&, const FamilyVertex&) = default;
};
static_assert(sizeof(FamilyVertex) == 16);

struct FamilyInstance {
  std::array<float, 3> origin{};
  std::array<float, 2> axis{};
  std::uint32_t number{};
  friend bool operator==(const FamilyInstance&, const FamilyInstance&) = default;
};
static_assert(sizeof(FamilyInstance) == 24);

// Class ends 0, ≤ 1, ≤ 2 (part positions), part count, first vertex, first instance, instance count.
struct FamilyHeader {
  std::uint32_t end0{}, end1{}, end2{}, parts{}, first_vertex{}, first_instance{}, instances{};
  friend bool operator==(const FamilyHeader&, const FamilyHeader&) = default;
};
static_assert(sizeof(FamilyHeader) == 28);

struct OpeningFamily {
  FamilyHeader header;
  std::vector<std::array<float, 6>> rect_slabs;  // the scene's rectangular slabs, by top
  std::vector<ClusterBounds> clusters;           // ends count this family's instances
};

struct FamilySet {
  std::vector<FamilyVertex> vertices;
  std::vector<FamilyInstance> instances;
  std::vector<OpeningFamily> families;
  std::vector<std::uint8_t> covered;  // one per source block, 1 where a family draws it
  bool empty() const { return families.empty(); }
};

struct FamilyMesh {
  std::vector<std::pair<std::uint8_t, std::uint32_t>> parts;  // (class, part index) by class
  std::vector<FamilyVertex> vertices;                         // 8 per part
  std::array<std::uint32_t, 3> ends{};
};

// `large`: more than 12,000 blocks, where parts carry detail classes. Empty unless enabled and the source
// has more than seven openings.
FamilySet build_opening_families(const SceneSource& source, bool large, bool enabled);

FamilyMesh build_family_mesh(const OpeningRef& opening, const std::vector<BlockItem>& blocks, bool large);
bool opening_matches_family(const FamilyMesh& mesh, const OpeningRef& opening,
                            const std::vector<BlockItem>& blocks, bool large);

// Moves the members that match the mesh out of the group, in group order; the rest stay in order.
std::vector<const OpeningRef*> split_family_members(std::vector<const OpeningRef*>& group,
                                                    const FamilyMesh& mesh,
                                                    const std::vector<BlockItem>& blocks, bool large);

struct MemberKey {
  std::int64_t band{}, ring{}, position{};
  auto tie() const { return std::tie(band, ring, position); }
};
// The draw-order place of a block from its corners: its 3 m height band, then, framed by a rectangular slab's
// outline, its ring inwards from the nearest side (with that side) and its place along it; without a frame
// its 14 m row and column.
MemberKey block_place(const std::array<Vec3, 4>& corners, const std::array<float, 6>* frame);
// One key per opening from its first block, rings around the lowest rectangular slab when there is one.
std::vector<MemberKey> order_family_members(const std::vector<const OpeningRef*>& members,
                                            const std::vector<BlockItem>& blocks,
                                            const std::vector<std::array<float, 6>>& rect_slabs);

bool check_opening_families(const FamilySet& set, std::uint64_t budget);
// A family's cluster context as read back: rectangular slabs ordered by top, boxes with min ≤ max and finite
// values of at most 20,000,000 in magnitude, cluster ends rising strictly to the instance count.
bool check_cluster_context(const std::vector<std::array<float, 6>>& rect_slabs,
                           const std::vector<ClusterBounds>& clusters, std::uint32_t instances);

// The binary form kept with a saved view; writing appends and gives false beyond 96 MiB, reading takes the
// form from the front of `bytes` and gives none for a form that is short, over a limit or fails the check.
inline constexpr std::uint64_t family_form_limit = 100663296;
bool write_opening_families(const FamilySet& set, std::vector<std::uint8_t>& out);
std::optional<FamilySet> read_opening_families(std::string_view& bytes);

}  // namespace ortval::raum
