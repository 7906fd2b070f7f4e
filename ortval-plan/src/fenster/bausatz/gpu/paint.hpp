#pragma once
// The 3D scene painted inside the GUI's own frame: a draw-list callback that uploads the scene once, writes
// the camera and draws the layers into the pane's rectangle with the window's depth buffer, then hands the
// render state back to the GUI renderer.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ortval-plan/src/modell/raum/gpu/paint.hpp"

struct ImGuiContext;
struct ImDrawList;

namespace ortval::gpu {

// A pane painted by a draw-list callback: its rectangle (points, min x, min y, max x, max y) becomes the
// viewport, its part inside the command's clip rectangle the scissor, and its depth is cleared. The pane's
// size in framebuffer pixels, or nothing (and nothing set) when none of it shows.
struct PanePixels {
  float width{}, height{};
};
std::optional<PanePixels> enter_pane_viewport(const std::array<float, 4>& rect,
                                              const std::array<float, 4>& clip);

// Stored once when the application is created, read by every 3D view; none without a GPU render state.
void store_shared_gpu_state(ImGuiContext* gui, const raum::SharedGpuState& state);
std::optional<raum::SharedGpuState> load_shared_gpu_state(ImGuiContext* gui);
// The colour format of the user interface's render target, as the shared state records it.
enum class TargetFormat : std::uint8_t { rgba8_unorm, rgba8_unorm_srgb };
std::optional<TargetFormat> load_shared_target_format(ImGuiContext* gui);
// The format as the graphics API names it, for the adapter record of the measuring runs.
std::string_view target_format_name(TargetFormat format);
// Drops the state kept for a context: a later context at the same address must not find it.
void forget_shared_gpu_state(ImGuiContext* gui);

// The callback shape added to the draw list; the record lives until the frame is rendered.
void new_scene_paint_callback(ImDrawList* list, raum::gpu::SceneCallback callback);

// Answers the id read-backs whose GPU work has finished, without waiting; on the thread that holds the
// window's context. The pane calls it before it reads its pick, so an id pass of the last frame answers in
// this one instead of waiting for the next paint.
void poll_pick_read_backs();

// The driver's refusal of the architecture shader, once the first paint has tried; none while it works.
std::optional<std::string> scene_gpu_failure();

}  // namespace ortval::gpu