/*
 * Queues a 3D scene as a draw callback in a Dear ImGui draw list and paints it with OpenGL when
 * the renderer reaches that command. The queueing call stores the callback record in a per-frame
 * list, and the paint function reads it back through the command's user pointer. Painting creates
 * the device objects and the scene's buffers on first need, uploads the camera, then draws the
 * layers inside the clipped rectangle. Apart from that, a mutex-guarded map keeps one shared state
 * per GUI context.
 */
#include "ortval-plan/src/raum/gpu/paint.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace ortval::raum::gpu {

namespace {

// The GUI context's value under the program's own key "ORTVAL.plan/3D-Geraet".
std::mutex shared_mutex;
// The map is built on first use; store and load both take shared_mutex before they touch it.
std::map<ImGuiContext*, SharedGpuState>& shared_states() {
  static std::map<ImGuiContext*, SharedGpuState> states;
  return states;
}

// Device-wide objects, made on the first paint with the context current; a new GUI context (a new window)
// makes its own, and the names of the old one, gone with its context, are forgotten.
struct Resources {
  ImGuiContext* owner = nullptr;
  // Set before creation is attempted, so a failure is kept and not retried on each frame until the
  // GUI context changes.
  bool tried = false;
  std::optional<SceneGpuResources> made;
  std::optional<std::string> failure;
};
Resources& resources() {
  static Resources r;
  return r;
}

// The callback records of the frames not yet rendered, released once a later frame adds its own.
struct Pending {
  int frame = -1;
  // Held by pointer, because ImGui keeps the raw address of a record while the vector may still
  // grow.
  std::vector<std::unique_ptr<SceneCallback>> records;
};
Pending& pending() {
  static Pending p;
  return p;
}

void paint(const ImDrawList*, const ImDrawCmd* cmd) {
  auto* cb = static_cast<SceneCallback*>(cmd->UserCallbackData);
  if (!cb || !cb->scene) return;
  Resources& res = resources();
  if (res.owner != ImGui::GetCurrentContext()) {
    // The names are given up before the reset: assigning fresh Resources destroys the old handles,
    // and an old name could denote a different object in the new context.
    if (res.made) {
      res.made->index.release();
      for (auto* set : {&res.made->colour, &res.made->id})
        for (Pipeline& p : *set) p.program.release();
      for (Pipeline* p : {&res.made->clipped_body, &res.made->clipped_family, &res.made->reference_body,
                          &res.made->reference_family})
        p->program.release();
    }
    res = Resources{};
    res.owner = ImGui::GetCurrentContext();
  }
  if (!res.tried) {
    res.tried = true;
    auto made = create_scene_resources();
    if (made)
      res.made = std::move(*made);
    else
      res.failure = made.error().text;
  }
  if (!res.made) return;
  SceneHandle& scene = *cb->scene;
  std::call_once(scene.buffers_once, [&] {
    std::optional<PackedScene> packed;
    {
      // The lock covers just the hand-over, not the slow buffer creation. The reset is needed
      // because a moved-from optional still counts as filled.
      std::lock_guard lock(scene.packed_mutex);
      packed = std::move(scene.packed);
      scene.packed.reset();
    }
    if (!packed) return;
    if (cb->stats)
      cb->stats->scene_bytes = packed->boxes.size() * sizeof(BoxInstance) + packed->vertices.size() * sizeof(TriangleVertex) +
                               packed->panes.size() * sizeof(PaneInstance) + packed->symbols.size() * sizeof(SymbolInstance);
    scene.buffers = std::make_unique<SceneGpuBuffers>(create_scene_buffers(*res.made, std::move(*packed)));
    if (cb->stats) ++cb->stats->buffer_builds;
  });
  auto* buffers = static_cast<SceneGpuBuffers*>(scene.buffers.get());
  if (!buffers) return;
  // Slots above 2 share the last camera buffer.
  const std::size_t slot = std::min<std::uint64_t>(cb->slot, 2);
  glBindBuffer(GL_UNIFORM_BUFFER, buffers->cameras[slot].id());
  glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(View), &cb->view);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);

  const ImDrawData* dd = ImGui::GetDrawData();
  // GUI units become framebuffer pixels: with a display position of 10 and a scale of 2, x = 110
  // gives 200.
  const ImVec2 scale = dd->FramebufferScale, origin = dd->DisplayPos;
  const float fb_height = dd->DisplaySize.y * scale.y;
  auto px = [&](float v, float o, float s) { return (v - o) * s; };
  const float x0 = px(cb->rect[0], origin.x, scale.x), x1 = px(cb->rect[2], origin.x, scale.x);
  const float y0 = px(cb->rect[1], origin.y, scale.y), y1 = px(cb->rect[3], origin.y, scale.y);
  const float cx0 = std::max(x0, px(cmd->ClipRect.x, origin.x, scale.x)),
              cy0 = std::max(y0, px(cmd->ClipRect.y, origin.y, scale.y)),
              cx1 = std::min(x1, px(cmd->ClipRect.z, origin.x, scale.x)),
              cy1 = std::min(y1, px(cmd->ClipRect.w, origin.y, scale.y));
  // Written as a negation so that NaN coordinates are turned away as well as empty rectangles.
  if (!(cx1 > cx0 && cy1 > cy0 && x1 > x0 && y1 > y0)) return;
  // The viewport takes the full rectangle and the scissor the clipped one, so a partly covered
  // view is cut off, not squeezed. GL counts y from the bottom: a lower edge at 700 of 1000 pixels
  // becomes 300.
  glViewport(GLint(std::lround(x0)), GLint(std::lround(fb_height - y1)), GLsizei(std::lround(x1 - x0)),
             GLsizei(std::lround(y1 - y0)));
  glEnable(GL_SCISSOR_TEST);
  glScissor(GLint(std::lround(cx0)), GLint(std::lround(fb_height - cy1)), GLsizei(std::lround(cx1 - cx0)),
            GLsizei(std::lround(cy1 - cy0)));
  // Depth writes must be on before the clear, which otherwise leaves the depth buffer untouched;
  // the scissor confines the clear to this view.
  glDepthMask(GL_TRUE);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  const DrawCounts counts = draw_scene_layers(*res.made, *buffers, slot, cb->view, Mode::colour);
  glFrontFace(GL_CCW);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
  if (GpuFrameStats* s = cb->stats.get()) {
    s->chosen = counts.chosen;
    s->visible = counts.visible;
    s->draw_calls = counts.draw_calls;
    ++s->painted_frames;
    s->last_painted_generation = cb->generation;
  }
}

}  // namespace

void store_shared_gpu_state(ImGuiContext* gui, const SharedGpuState& state) {
  std::lock_guard lock(shared_mutex);
  shared_states()[gui] = state;
}

std::optional<SharedGpuState> load_shared_gpu_state(ImGuiContext* gui) {
  std::lock_guard lock(shared_mutex);
  auto it = shared_states().find(gui);
  if (it == shared_states().end()) return std::nullopt;
  // Returned by copy, so the caller holds nothing inside the map once the lock is gone.
  return it->second;
}

void new_scene_paint_callback(ImDrawList* list, SceneCallback callback) {
  Pending& p = pending();
  const int frame = ImGui::GetFrameCount();
  // Clearing waits for a new frame number, since earlier callbacks of the same frame still point
  // at their records.
  if (p.frame != frame) {
    p.records.clear();
    p.frame = frame;
  }
  p.records.push_back(std::make_unique<SceneCallback>(std::move(callback)));
  list->AddCallback(paint, p.records.back().get());
  // Has the renderer backend set up its own state again after paint has changed viewport, scissor
  // and buffer bindings.
  list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

// Each row holds a direction and an offset. With W = 800, cx = 400 gives offset 0, the middle; up
// is negated because pixel y grows downwards. A size of 0 counts as 1 to avoid dividing by zero.
View make_scene_view(const OrthoView& c, std::uint64_t width, std::uint64_t height, float radius, bool srgb,
                     const std::array<float, 4>& lo, const std::array<float, 4>& hi,
                     const std::array<std::uint32_t, 4>& keys) {
  const float W = float(std::max<std::uint64_t>(width, 1)), H = float(std::max<std::uint64_t>(height, 1));
  const float s = c.scale;
  View v;
  v.right = {c.right.x * 2 * s / W, c.right.y * 2 * s / W, c.right.z * 2 * s / W, 2 * c.cx / W - 1};
  v.up = {c.down.x * -2 * s / H, c.down.y * -2 * s / H, c.down.z * -2 * s / H, 1 - 2 * c.cy / H};
  // Keeps depth within 0.02 to 0.98 for points up to the radius: at radius 10, a depth of +10
  // gives 0.02 and -10 gives 0.98.
  const float k = -0.48f / std::max(radius, 1.0f);
  v.depth = {c.depth.x * k, c.depth.y * k, c.depth.z * k, 0.5f};
  v.pixels = {2 / W, 2 / H, s, srgb ? 1.0f : 0.0f};
  v.lo = lo;
  v.hi = hi;
  v.keys = keys;
  return v;
}

// Also empty before the first paint, as creation has not been tried by then.
std::optional<std::string> scene_gpu_failure() { return resources().failure; }

}  // namespace ortval::raum::gpu
