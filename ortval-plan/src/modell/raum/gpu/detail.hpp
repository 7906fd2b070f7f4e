#pragma once
// The detail level of each frame, from the zoom with hysteresis: a level is entered at 0.56 pixels and kept
// down to 0.38 pixels; from 38 pixels per metre on, or on request, everything is drawn.
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "ortval-plan/src/modell/raum/gpu/scene_gpu.hpp"

namespace ortval::raum::gpu {

struct DetailLevels {
  std::array<std::uint8_t, 256> families{};
  std::uint64_t boxes{3}, symbols{2};
  float zoom{};
  friend bool operator==(const DetailLevels&, const DetailLevels&) = default;
};

// One part of class 1 to 3 of an opening family, turned to one instance axis: its edge vectors in metres
// and the slack its far corners leave beyond the parallelepiped they span.
struct PartBox {
  std::uint64_t detail_class{};
  std::array<float, 3> a{}, b{}, c{};
  float slack{};
};
static_assert(sizeof(PartBox) == 48);

// The parts that steer a family's level; an unusable entry (too many axes or over the budget) stays full.
struct FamilyLevelEntry {
  bool usable{};
  std::vector<PartBox> parts;
};

// The families' part boxes and the last levels of the two views that can show a scene at once (callback
// slots 0 and 1).
struct LevelTable {
  struct Slot {
    Slot() = default;
    Slot(Slot&& other) noexcept : last(other.last) {}  // a moved table starts with a fresh lock
    std::mutex mutex;
    DetailLevels last{{}, 0, 0, 0};
  };
  std::vector<FamilyLevelEntry> families;
  std::array<Slot, 2> slots;
};

// At most this many part boxes for the whole scene; families beyond it stay at full detail.
inline constexpr std::size_t part_box_budget = 8192;

LevelTable build_level_table(const PackedScene& packed);

// Levels for a view of width × height pixels; slot 0 or 1.
DetailLevels choose_detail_levels(LevelTable& table, const View& view, float width, float height,
                                  std::size_t slot, bool full_detail);

// The box-level rule: sizes a, b, c in pixels of the three detail classes against the previous level.
std::uint64_t box_level(float a, float b, float c, std::uint64_t previous);

}  // namespace ortval::raum::gpu
