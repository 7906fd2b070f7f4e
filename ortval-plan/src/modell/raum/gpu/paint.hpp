#pragma once
// What the paint callback of the 3D scene works with, apart from the GUI: the frame statistics its paints
// leave behind, the pick requests and answers of the id pass, the callback record and the camera uniforms.
// The callback itself, painted inside the GUI's own frame, is in the window layer.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/jobs/channel.hpp"

#include "ortval-plan/src/modell/raum/gpu/scene_gpu.hpp"
#include "ortval-plan/src/modell/raum/view_fit.hpp"

namespace ortval::raum::gpu {

// The answer of one id pass: the object id in the pixel under the pointer (0: background, slab or free
// surface), the time the pass was handed to the GPU, when the answer was read, and the boxes it drew.
struct PickResult {
  bool found{};
  std::uint32_t id{};
  std::chrono::steady_clock::time_point submitted, completed;
  std::uint64_t drawn{};
};

// A pick waiting for the next paint of the interactive view; u, v fractions of the viewport from the top
// left.
struct PickRequest {
  grundlage::OneShot<PickResult>::Sender reply;
  std::uint64_t generation{};
  float u{}, v{}, width{}, height{};
};

// When the awaited id was first painted as marked; `off` once a run has taken it.
struct MarkedTiming {
  std::uint32_t awaited{};
  enum class State : std::uint8_t { waiting, seen, off } state{State::off};
  std::chrono::steady_clock::time_point seen_at;
};

// What the paint callbacks of one view leave behind.
struct GpuFrameStats {
  std::mutex pick_mutex;
  std::optional<PickRequest> pick;
  std::atomic<std::uint64_t> painted_frames{0};
  std::atomic<std::uint64_t> last_painted_generation{0};
  std::atomic<std::uint64_t> buffer_builds{0};
  std::atomic<std::uint64_t> patch_batches{0}, patch_bytes{0}, patch_writes{0};
  std::atomic<std::uint64_t> chosen{0}, visible{0}, draw_calls{0};
  std::atomic<std::uint64_t> scene_bytes{0};
  // Recorded when a scene's buffers are made: bytes without families, model bytes, families, family
  // instances, boxes drawn through families, their bytes as plain boxes, family bytes.
  std::mutex figures_mutex;
  std::array<std::uint64_t, 7> scene_figures{};
  // Written by every paint of slot 1: zoom × 1000, total, chosen, visible, panes, box level, symbol level,
  // family instances at levels 0 … 3, full detail requested, the scene has detail levels.
  std::mutex record_mutex;
  std::array<std::uint64_t, 13> frame_record{};
  std::mutex times_mutex;
  std::optional<std::vector<std::chrono::steady_clock::time_point>> frame_times;
  std::mutex marked_mutex;
  std::optional<MarkedTiming> marked;
  std::atomic<std::uint8_t> full_detail{0};  // the measuring runs ask every view for full detail
};

void record_scene_bytes(GpuFrameStats& stats, const PackedScene& packed);
// Starts a new list of paint times (room for 640), dropping one being recorded.
void start_frame_times(GpuFrameStats& stats);
void record_frame_time(GpuFrameStats& stats);
// Takes the list, which stops recording; empty when none was started.
std::vector<std::chrono::steady_clock::time_point> take_frame_times(GpuFrameStats& stats);
// The next paint of slot 1 that marks `id` notes its time once.
void await_marked_frame(GpuFrameStats& stats, std::uint32_t id);

// One frame's paint of one scene. slot 0 or 1: the camera uniform of the scene it writes; 1 is the
// interactive view.
struct SceneCallback {
  std::shared_ptr<SceneHandle> scene;
  std::shared_ptr<GpuFrameStats> stats;
  View view;
  std::uint64_t slot{};
  std::uint64_t generation{};
  std::array<float, 4> rect{};  // min x, min y, max x, max y in points
  bool item_by_item{};          // the benchmarks' reference draw: one call per box, no culling
};

// The budget where the graphics library names no largest buffer: a software adapter's 256 MiB.
inline constexpr std::uint64_t default_max_buffer_size = 268435456;

// The uniform of a fitted camera for a target of W × H pixels (0 counts as 1): right, up and depth rows from
// the camera axes, the origin's pixel position and the zoom.
View make_scene_view(const OrthoView& camera, std::uint64_t width, std::uint64_t height, float radius,
                     bool srgb, const std::array<float, 4>& lo, const std::array<float, 4>& hi,
                     const std::array<std::uint32_t, 4>& keys);

// Asks the next paint of generation `generation` for the id under (u, v); none for a point outside 0 … 1 or
// a viewport below one pixel. A request not yet served is replaced, and its requester sees a closed channel.
std::optional<grundlage::OneShot<PickResult>> request_pick(GpuFrameStats& stats, std::uint64_t generation,
                                                           float u, float v, float width, float height);
// Drops the pending request unanswered.
void withdraw_pick(GpuFrameStats& stats);

// The uniform of the id pass: the pixel under the pointer spread over the whole one-pixel target.
View id_pass_view(const View& view, float u, float v);

}  // namespace ortval::raum::gpu
