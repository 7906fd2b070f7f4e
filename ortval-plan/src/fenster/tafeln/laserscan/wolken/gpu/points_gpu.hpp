#pragma once
// The point-cloud window's tiles drawn on the GPU inside the GUI's own frame: one instanced draw per tile,
// each point a square cut to a disc, placed by a 64-byte uniform and written into a thin depth span at the
// front so that the model painted behind the dialog never covers the points.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/dienste/laserscan/wolken/stream.hpp"

struct ImDrawList;

namespace ortval::laserscan {

// The shader's uniform as a std140 block: clip x, y and z as dot products with (local, 1), then the half size
// of a point in clip units and whether the target stores sRGB.
struct Lens {
  std::array<float, 4> right{}, up{}, depth{}, marks{};
};
static_assert(sizeof(Lens) == 64);

// The lens of a projection for a rectangle of width × height pixels and points of `radius` pixels; clip z
// stays within 0 … 0.018, smaller nearer the viewer.
Lens make_point_lens(const CloudProjection& projection, float width, float height, float radius, bool srgb);

struct DrawStats {
  std::atomic<std::uint64_t> painted_frames{0};
  std::atomic<std::uint64_t> tile_uploads{0};
  std::atomic<std::uint64_t> points_drawn{0};
  std::once_flag instants_once;
  std::mutex instants_mutex;
  std::optional<std::vector<std::chrono::steady_clock::time_point>> instants;
};

struct PointCloudCallback {
  std::vector<SharedTile> tiles;
  std::shared_ptr<DrawStats> stats;
  Lens lens;
  std::array<float, 4> rect{};  // min x, min y, max x, max y in points
};

// One frame's callback over `rect` (points): the draw list, the stats and the lens of `projection`, which
// works in framebuffer pixels of `width` × `height`, with points of `radius` pixels in the GPU state's
// target format. Shared: the painter holds it until the frame has been drawn.
std::shared_ptr<PointCloudCallback> make_point_cloud_callback(bool srgb_target,
                                                              const CloudProjection& projection,
                                                              std::vector<SharedTile> tiles,
                                                              std::shared_ptr<DrawStats> stats, float width,
                                                              float height, float radius,
                                                              const std::array<float, 4>& rect);

// Adds the paint callback for this frame to the draw list; the GUI renderer's state is restored after it.
void new_point_cloud_paint_callback(ImDrawList* list, std::shared_ptr<PointCloudCallback> callback);
// The driver's refusal of the point shader, once a paint has tried; none while it works.
std::optional<std::string> point_gpu_failure();

}  // namespace ortval::laserscan
