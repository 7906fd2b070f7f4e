#pragma once
// A scene source packed into the arrays the GPU buffers receive, within a byte budget, and the shared handle
// around it.
#include <cstdint>
#include <memory>
#include <optional>

#include "ortval-plan/src/modell/raum/navigation_scene.hpp"

namespace ortval::raum {

// Above this many blocks a scene is packed as a large model: detail classes and spatial clusters.
inline constexpr std::size_t small_model_blocks = 12000;
// No scene takes more than this in all its layers together.
inline constexpr std::uint64_t total_scene_bytes = 335544320;

// The process-wide families switch: on unless the program was started with "--gpu-einzelteile".
void set_opening_families_enabled(bool on);
bool opening_families_enabled();

// None when a count or the budget is exceeded.
std::optional<PackedScene> pack_scene(const SceneSource& source, const NavigationScene& nav,
                                      std::uint64_t budget);

// sqrt(max(1, largest x² + y² + z² of the extreme points)); NaN points are ignored.
float scene_radius(const NavigationScene& nav);

// The packed scene in a new handle; none when packing fails.
std::shared_ptr<SceneHandle> compute_mesh_radius(const SceneSource& source, const NavigationScene& nav,
                                                 const SharedGpuState& gpu);

// The detail class of a block: 0 … 3 by the median of its dimensions for frame and line colours.
std::uint8_t detail_class(const BlockItem& block);

// The scene's slabs that are axis-aligned rectangles without an opening, as (min x, min y, z, max x, max y,
// z), by top ascending.
std::vector<std::array<float, 6>> rectangular_slabs(const SceneSource& source);

BoxInstance box_instance(const BlockItem& block);
PaneInstance pane_instance(const GlassPane& pane);
SymbolInstance line_instance(const LineItem& line);

}  // namespace ortval::raum
