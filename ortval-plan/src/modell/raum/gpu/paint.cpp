/*
 * Computes the camera uniforms of the scene and of its id pass, and keeps the figures, paint times
 * and pick requests that callers and paints exchange through one GpuFrameStats. Its functions lock
 * just the mutex of the fields they touch. id_pass_view works from a finished scene view, whose
 * pixel sizes it reads back.
 */
#include "ortval-plan/src/modell/raum/gpu/paint.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "Plattform/fenster/window.hpp"

namespace ortval::raum::gpu {

void record_scene_bytes(GpuFrameStats& stats, const PackedScene& p) {
  const std::uint64_t plain = p.vertices.size() * sizeof(TriangleVertex) +
                              (p.panes.size() + p.symbols.size()) * sizeof(PaneInstance) +
                              p.boxes.size() * sizeof(BoxInstance);
  std::uint64_t families = 0, instances = 0, covered = 0, family_bytes = 0;
  if (p.families) {
    families = p.families->families.size();
    instances = p.families->instances.size();
    // Widened first so that the product cannot overflow 32 bits. Ten parts with 100 instances
    // stand for 1,000 boxes, 56,000 bytes; as a family they take 80 vertices of 16 bytes and 100
    // instances of 24, or 3,680.
    for (const OpeningFamily& f : p.families->families)
      covered += std::uint64_t(f.header.parts) * f.header.instances;
    family_bytes = p.families->vertices.size() * sizeof(FamilyVertex) + instances * sizeof(FamilyInstance);
  }
  stats.scene_bytes = plain + family_bytes;
  std::lock_guard lock(stats.figures_mutex);
  stats.scene_figures = {plain + covered * sizeof(BoxInstance),
                         plain + family_bytes,
                         families,
                         instances,
                         covered,
                         covered * sizeof(BoxInstance),
                         family_bytes};
}

void start_frame_times(GpuFrameStats& stats) {
  std::lock_guard lock(stats.times_mutex);
  stats.frame_times.emplace();
  stats.frame_times->reserve(640);
}

void record_frame_time(GpuFrameStats& stats) {
  std::lock_guard lock(stats.times_mutex);
  if (stats.frame_times) stats.frame_times->push_back(std::chrono::steady_clock::now());
}

std::vector<std::chrono::steady_clock::time_point> take_frame_times(GpuFrameStats& stats) {
  std::lock_guard lock(stats.times_mutex);
  std::vector<std::chrono::steady_clock::time_point> out;
  if (stats.frame_times) out = std::move(*stats.frame_times);
  // Moving the list out leaves the optional engaged, so this reset is what stops recording.
  stats.frame_times.reset();
  return out;
}

void await_marked_frame(GpuFrameStats& stats, std::uint32_t id) {
  std::lock_guard lock(stats.marked_mutex);
  stats.marked = MarkedTiming{id, MarkedTiming::State::waiting, {}};
}

View make_scene_view(const OrthoView& c, std::uint64_t width, std::uint64_t height, float radius, bool srgb,
                     const std::array<float, 4>& lo, const std::array<float, 4>& hi,
                     const std::array<std::uint32_t, 4>& keys) {
  const float W = float(std::max<std::uint64_t>(width, 1)), H = float(std::max<std::uint64_t>(height, 1));
  const float s = c.scale;
  View v;
  // Goes from world to clip space by way of pixels: at scale 50 and width 800, one unit along
  // right adds 2 * 50 / 800 = 0.125, which is 50 pixels. The up row is negated because pixel rows
  // count downwards.
  v.right = {c.right.x * 2 * s / W, c.right.y * 2 * s / W, c.right.z * 2 * s / W, 2 * c.cx / W - 1};
  v.up = {c.down.x * -2 * s / H, c.down.y * -2 * s / H, c.down.z * -2 * s / H, 1 - 2 * c.cy / H};
  // Depths from -radius to radius land between 0.98 and 0.02, so a larger depth gives a smaller
  // value.
  const float k = -0.48f / std::max(radius, 1.0f);
  v.depth = {c.depth.x * k, c.depth.y * k, c.depth.z * k, 0.5f};
  v.pixels = {2 / W, 2 / H, s, srgb ? 1.0f : 0.0f};
  v.lo = lo;
  v.hi = hi;
  v.keys = keys;
  return v;
}

std::optional<grundlage::OneShot<PickResult>> request_pick(GpuFrameStats& stats, std::uint64_t generation,
                                                           float u, float v, float width, float height) {
  // The ranges are negated so that NaN fails too; infinity passes the size test and needs its own
  // check.
  if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1) || !(width >= 1 && height >= 1) || !std::isfinite(width) ||
      !std::isfinite(height))
    return std::nullopt;
  grundlage::OneShot<PickResult> channel;
  {
    std::lock_guard lock(stats.pick_mutex);
    stats.pick.reset();
    stats.pick.emplace(PickRequest{channel.sender(), generation, u, v, width, height});
  }
  plattform::fenster::request_repaint_after(std::chrono::seconds(0));
  return channel;
}

void withdraw_pick(GpuFrameStats& stats) {
  std::lock_guard lock(stats.pick_mutex);
  stats.pick.reset();
}

View id_pass_view(const View& view, float u, float v) {
  const float W = 2 / view.pixels[0], H = 2 / view.pixels[1];
  View out = view;
  for (std::size_t k = 0; k < 3; ++k) {
    out.right[k] = view.right[k] * W;
    out.up[k] = view.up[k] * H;
  }
  // Moves the pointer to the centre, then stretches: at width 800 and u 0.75, clip x 0.5 becomes
  // 0, and 0.50125, half a pixel further, becomes 1.
  out.right[3] = (view.right[3] - (2 * u - 1)) * W;
  out.up[3] = (view.up[3] - (1 - 2 * v)) * H;
  out.pixels = {2, 2, view.pixels[2], view.pixels[3]};
  return out;
}

}  // namespace ortval::raum::gpu
