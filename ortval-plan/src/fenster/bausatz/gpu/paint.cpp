#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"

#include <imgui.h>

#include "ortval-plan/src/modell/raum/gpu/detail.hpp"

#include "Plattform/fenster/window.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace ortval::gpu {

std::optional<PanePixels> enter_pane_viewport(const std::array<float, 4>& rect,
                                              const std::array<float, 4>& clip) {
  const ImDrawData* dd = ImGui::GetDrawData();
  const ImVec2 scale = dd->FramebufferScale, origin = dd->DisplayPos;
  const float fb_height = dd->DisplaySize.y * scale.y;
  auto px = [&](float v, float o, float s) { return (v - o) * s; };
  const float x0 = px(rect[0], origin.x, scale.x), x1 = px(rect[2], origin.x, scale.x);
  const float y0 = px(rect[1], origin.y, scale.y), y1 = px(rect[3], origin.y, scale.y);
  const float cx0 = std::max(x0, px(clip[0], origin.x, scale.x)),
              cy0 = std::max(y0, px(clip[1], origin.y, scale.y)),
              cx1 = std::min(x1, px(clip[2], origin.x, scale.x)),
              cy1 = std::min(y1, px(clip[3], origin.y, scale.y));
  if (!(cx1 > cx0 && cy1 > cy0 && x1 > x0 && y1 > y0)) return std::nullopt;
  glViewport(GLint(std::lround(x0)),
             GLint(std::lround(fb_height - y1)),
             GLsizei(std::lround(x1 - x0)),
             GLsizei(std::lround(y1 - y0)));
  glEnable(GL_SCISSOR_TEST);
  glScissor(GLint(std::lround(cx0)),
            GLint(std::lround(fb_height - cy1)),
            GLsizei(std::lround(cx1 - cx0)),
            GLsizei(std::lround(cy1 - cy0)));
  // The window keeps no depth between frames for this rectangle: what an earlier frame left would hide.
  glDepthMask(GL_TRUE);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  return PanePixels{x1 - x0, y1 - y0};
}

namespace {

// The GUI context's value under the program's own key "ORTVAL.plan/3D-Geraet".
std::mutex shared_mutex;
std::map<ImGuiContext*, raum::SharedGpuState>& shared_states() {
  static std::map<ImGuiContext*, raum::SharedGpuState> states;
  return states;
}

// Device-wide objects, made on the first paint with the context current; a new window makes its own, and the
// names of the old one, gone with its context, are forgotten. A read-back on its way: the id pixel copied
// into a pixel buffer, a fence behind it.
struct ReadBack {
  plattform::gpu::Buffer buffer;  // "ORTVAL · Treffer"
  GLsync fence{};
  grundlage::OneShot<raum::gpu::PickResult>::Sender reply;
  std::chrono::steady_clock::time_point submitted;
  std::uint64_t drawn{};
};

// The two one-pixel targets of the id pass, made on the first pick and kept for every later one. GL has no
// texture views: the framebuffer that binds both is the pass's view of the id target, and the depth texture
// is reachable only as its attachment.
struct PickTargets {
  plattform::gpu::Framebuffer id_view;
  plattform::gpu::Texture depth_view;
  plattform::gpu::Texture id_texture;  // R32UI, the source of the one-texel read-back
};

struct Resources {
  std::uint64_t owner = 0;  // the window whose context made them
  bool tried = false;
  std::optional<raum::gpu::SceneGpuResources> made;
  std::optional<std::string> failure;
  std::optional<PickTargets> pick_targets;
  std::vector<ReadBack> in_flight;
};

PickTargets create_pick_targets() {
  PickTargets t;
  GLuint names[2] = {};
  glGenTextures(2, names);
  t.id_texture = plattform::gpu::Texture(names[0]);
  t.depth_view = plattform::gpu::Texture(names[1]);
  glBindTexture(GL_TEXTURE_2D, names[0]);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, 1, 1, 0, GL_RED_INTEGER, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  plattform::gpu::label(GL_TEXTURE, names[0], "ORTVAL · Ein Bildpunkt");
  glBindTexture(GL_TEXTURE_2D, names[1]);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  plattform::gpu::label(GL_TEXTURE, names[1], "ORTVAL · Ein Bildpunkt");
  glBindTexture(GL_TEXTURE_2D, 0);
  GLuint fb = 0;
  glGenFramebuffers(1, &fb);
  t.id_view = plattform::gpu::Framebuffer(fb);
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, names[0], 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, names[1], 0);
  plattform::gpu::label(GL_FRAMEBUFFER, fb, "ORTVAL · Kennung mit Tiefe");
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  return t;
}

// The scene resources' pick targets: made by the first request, the same record for every later one.
PickTargets& pick_targets(Resources& res) {
  if (!res.pick_targets) res.pick_targets = create_pick_targets();
  return *res.pick_targets;
}

// A finished read-back: the id pixel from its buffer (found only when it maps), the answer sent to a
// requester that may have gone, and a repaint.
void on_hit_mapped(ReadBack& r) {
  raum::gpu::PickResult result;
  result.submitted = r.submitted;
  result.drawn = r.drawn;
  glBindBuffer(GL_PIXEL_PACK_BUFFER, r.buffer.id());
  if (const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, 4, GL_MAP_READ_BIT)) {
    std::memcpy(&result.id, mapped, 4);
    result.found = true;
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glDeleteSync(r.fence);
  result.completed = std::chrono::steady_clock::now();
  r.reply.send(result);
  plattform::fenster::request_repaint_after(std::chrono::seconds(0));
}

// Answers every read-back whose fence has passed; never waits.
void poll_read_backs(Resources& res) {
  for (std::size_t i = 0; i < res.in_flight.size();) {
    ReadBack& r = res.in_flight[i];
    if (glClientWaitSync(r.fence, 0, 0) == GL_TIMEOUT_EXPIRED) {
      ++i;
      continue;
    }
    on_hit_mapped(r);
    res.in_flight.erase(res.in_flight.begin() + std::ptrdiff_t(i));
  }
}

// The id pass of a pending pick, before the picture is drawn.
void serve_pick(Resources& res, raum::gpu::SceneGpuBuffers& buffers, const raum::gpu::SceneCallback& cb) {
  if (!cb.stats) return;
  std::optional<raum::gpu::PickRequest> request;
  {
    std::lock_guard lock(cb.stats->pick_mutex);
    request = std::move(cb.stats->pick);
    cb.stats->pick.reset();
  }
  if (!request) return;
  if (request->generation != cb.generation || res.in_flight.size() >= 3) {
    plattform::fenster::request_repaint_after(std::chrono::seconds(0));
    return;  // dropped: the requester sees its channel closed
  }
  const PickTargets& targets = pick_targets(res);
  const plattform::gpu::CommandGroup group("ORTVAL · Bauteil unter dem Zeiger");
  const raum::gpu::View view = raum::gpu::id_pass_view(cb.view, request->u, request->v);
  glBindBuffer(GL_UNIFORM_BUFFER, buffers.cameras[2].id());
  glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(raum::gpu::View), &view);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, targets.id_view.id());
  glViewport(0, 0, 1, 1);
  glDisable(GL_SCISSOR_TEST);
  const GLuint zero[4] = {0, 0, 0, 0};
  glClearBufferuiv(GL_COLOR, 0, zero);
  glDepthMask(GL_TRUE);
  const GLfloat far_depth = 1.0f;
  glClearBufferfv(GL_DEPTH, 0, &far_depth);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  // The picture's own levels, full detail included, so the pass answers for what the pointer shows.
  const raum::gpu::DetailLevels levels = raum::gpu::choose_detail_levels(
      *buffers.level_table, cb.view, request->width, request->height, 1, cb.stats->full_detail.load() != 0);
  const raum::gpu::DrawCounts counts = raum::gpu::draw_scene_layers(
      *res.made, buffers, 2, view, raum::gpu::Mode::id, levels.boxes, levels.symbols, &levels.families);
  ReadBack r{
      plattform::gpu::make_buffer(GL_PIXEL_PACK_BUFFER, nullptr, 4, GL_STREAM_READ, "ORTVAL · Treffer"),
      {},
      std::move(request->reply),
      std::chrono::steady_clock::now(),
      counts.visible};
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, 1, 1, GL_RED_INTEGER, GL_UNSIGNED_INT, nullptr);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  r.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  res.in_flight.push_back(std::move(r));
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  glReadBuffer(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_DEPTH_TEST);
  plattform::fenster::request_repaint_after(std::chrono::seconds(0));
}
Resources& resources() {
  static Resources r;
  return r;
}

// The callback records of the frames not yet rendered, released once a later frame adds its own.
struct Pending {
  std::uint64_t window = 0;
  int frame = -1;
  std::vector<std::unique_ptr<raum::gpu::SceneCallback>> records;
};
Pending& pending() {
  static Pending p;
  return p;
}

// The device objects of a window whose context is gone: their names are forgotten, not deleted.
void forget_resources(Resources& res) {
  if (res.made) {
    res.made->index.release();
    for (auto* set : {&res.made->colour, &res.made->id})
      for (raum::gpu::Pipeline& p : *set) p.program.release();
    for (raum::gpu::Pipeline* p : {&res.made->clipped_body,
                                   &res.made->clipped_family,
                                   &res.made->reference_body,
                                   &res.made->reference_family,
                                   &res.made->merged_body,
                                   &res.made->merged_matte_body,
                                   &res.made->merged_body_id,
                                   &res.made->uncut_triangle,
                                   &res.made->uncut_window})
      p->program.release();
  }
  if (res.pick_targets) {
    res.pick_targets->id_view.release();
    res.pick_targets->depth_view.release();
    res.pick_targets->id_texture.release();
  }
  for (ReadBack& r : res.in_flight) r.buffer.release();
  res = Resources{};
}

// Before the picture: the device objects on first use, the scene's buffers once, its pending patches, the
// id pass of a pick and the camera of the slot. The buffers to draw from, or none.
raum::gpu::SceneGpuBuffers* prepare_scene_gpu(Resources& res, const raum::gpu::SceneCallback& cb) {
  // Slot 2 is the id pass's own camera; a view writing it, or past it, is a fault of the caller.
  if (cb.slot > 1) {
    std::fputs("3D-Ansicht: Kameraplatz außerhalb 0 … 1\n", stderr);
    std::abort();
  }
  if (res.owner != plattform::fenster::window_serial()) {
    forget_resources(res);
    res.owner = plattform::fenster::window_serial();
  }
  // The programs are made for the target encoding the view names; a view for the other one remakes them and
  // keeps the index buffer the scenes' vertex arrays hold.
  const bool srgb = cb.view.pixels[3] > 0.5f;
  if (!res.tried || (res.made && res.made->srgb_target != srgb)) {
    res.tried = true;
    auto made = raum::gpu::create_scene_resources(srgb);
    if (made) {
      if (res.made) made->index = std::move(res.made->index);
      res.made = std::move(*made);
    } else {
      res.made.reset();
      res.failure = made.error().text;
    }
  }
  if (!res.made) return nullptr;
  raum::SceneHandle& scene = *cb.scene;
  std::call_once(scene.buffers_once, [&] {
    std::optional<raum::PackedScene> packed;
    {
      std::lock_guard lock(scene.packed_mutex);
      packed = std::move(scene.packed);
      scene.packed.reset();
    }
    if (!packed) return;
    if (cb.stats) raum::gpu::record_scene_bytes(*cb.stats, *packed);
    scene.buffers = std::make_unique<raum::gpu::SceneGpuBuffers>(
        raum::gpu::create_scene_buffers(*res.made, std::move(*packed)));
    if (cb.stats) ++cb.stats->buffer_builds;
  });
  auto* buffers = static_cast<raum::gpu::SceneGpuBuffers*>(scene.buffers.get());
  if (!buffers) return nullptr;
  const std::size_t slot = cb.slot;
  // Patches reach the buffers before this frame's id pass and draws.
  const raum::gpu::PatchCounts patched = raum::gpu::upload_part_patches(scene, *buffers);
  if (patched.writes && cb.stats) {
    cb.stats->patch_writes += patched.writes;
    cb.stats->patch_bytes += patched.bytes;
    ++cb.stats->patch_batches;
  }
  if (!res.in_flight.empty()) poll_read_backs(res);
  if (slot == 1) serve_pick(res, *buffers, cb);
  glBindBuffer(GL_UNIFORM_BUFFER, buffers->cameras[slot].id());
  glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(raum::gpu::View), &cb.view);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  return buffers;
}

// The slot's frame record: zoom, totals, what was drawn and the levels, for the measuring runs.
void write_frame_record(raum::gpu::GpuFrameStats& s, const raum::gpu::SceneGpuBuffers& buffers,
                        const raum::gpu::DetailLevels& levels, const raum::gpu::DrawCounts& counts,
                        bool full) {
  const double zoom = double(levels.zoom) * 1000;
  const std::uint64_t z = !(zoom > 0)                     ? 0
                          : zoom >= 1.8446744073709552e19 ? ~std::uint64_t(0)
                                                          : std::uint64_t(std::round(zoom));
  bool has_levels = buffers.levels.size() > 1;
  for (const raum::FamilyHeader& h : buffers.family_headers) has_levels = has_levels || h.end0 != h.parts;
  std::lock_guard lock(s.record_mutex);
  std::uint64_t total = buffers.box_count;
  for (const raum::FamilyHeader& h : buffers.family_headers) total += std::uint64_t(h.parts) * h.instances;
  s.frame_record = {z,
                    total,
                    counts.chosen,
                    counts.visible,
                    buffers.pane_count,
                    levels.boxes,
                    levels.symbols,
                    0,
                    0,
                    0,
                    0,
                    full ? 1u : 0u,
                    has_levels ? 1u : 0u};
  for (std::size_t l = 0; l < 4; ++l) s.frame_record[7 + l] = counts.family_instances[l];
}

// Inside the GUI's pass: the scene into the pane's rectangle at the frame's detail levels, then the counts.
void paint_scene_gpu(const Resources& res, const raum::gpu::SceneGpuBuffers& buffers,
                     const raum::gpu::SceneCallback& cb, const ImDrawCmd* cmd) {
  const std::size_t slot = cb.slot;
  const auto pane =
      enter_pane_viewport(cb.rect, {cmd->ClipRect.x, cmd->ClipRect.y, cmd->ClipRect.z, cmd->ClipRect.w});
  if (!pane) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  // The box entry's face terms come from each triangle's last corner (GL's default, stated here).
  glProvokingVertex(GL_LAST_VERTEX_CONVENTION);
  const bool full = cb.stats && cb.stats->full_detail.load() != 0;
  const raum::gpu::DetailLevels levels =
      raum::gpu::choose_detail_levels(*buffers.level_table, cb.view, pane->width, pane->height, slot, full);
  const raum::gpu::DrawCounts counts =
      cb.item_by_item ? raum::gpu::draw_scene_item_by_item(*res.made, buffers, slot, cb.view)
                      : raum::gpu::draw_scene_layers(*res.made,
                                                     buffers,
                                                     slot,
                                                     cb.view,
                                                     raum::gpu::Mode::colour,
                                                     levels.boxes,
                                                     levels.symbols,
                                                     &levels.families);
  glFrontFace(GL_CCW);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
  raum::gpu::GpuFrameStats* s = cb.stats.get();
  if (!s) return;
  if (slot == 1) {
    std::lock_guard lock(s->marked_mutex);
    if (s->marked && s->marked->state == raum::gpu::MarkedTiming::State::waiting &&
        s->marked->awaited == cb.view.keys[0]) {
      s->marked->state = raum::gpu::MarkedTiming::State::seen;
      s->marked->seen_at = std::chrono::steady_clock::now();
    }
  }
  s->chosen = counts.chosen;
  s->visible = counts.visible;
  s->draw_calls = counts.draw_calls;
  // The frame record stands before the painted-frame count moves: a run that waits for the count reads this
  // frame's record, not the one before.
  if (slot == 1) write_frame_record(*s, buffers, levels, counts, full);
  ++s->painted_frames;
  raum::gpu::record_frame_time(*s);
  s->last_painted_generation = cb.generation;
}

void paint(const ImDrawList*, const ImDrawCmd* cmd) {
  auto* cb = static_cast<raum::gpu::SceneCallback*>(cmd->UserCallbackData);
  if (!cb || !cb->scene) return;
  Resources& res = resources();
  if (raum::gpu::SceneGpuBuffers* buffers = prepare_scene_gpu(res, *cb))
    paint_scene_gpu(res, *buffers, *cb, cmd);
  // The frame is painted: the record no longer keeps the scene alive.
  cb->scene.reset();
  cb->stats.reset();
}

}  // namespace

void store_shared_gpu_state(ImGuiContext* gui, const raum::SharedGpuState& state) {
  std::lock_guard lock(shared_mutex);
  shared_states()[gui] = state;
}

void forget_shared_gpu_state(ImGuiContext* gui) {
  std::lock_guard lock(shared_mutex);
  shared_states().erase(gui);
}

std::optional<raum::SharedGpuState> load_shared_gpu_state(ImGuiContext* gui) {
  std::lock_guard lock(shared_mutex);
  auto it = shared_states().find(gui);
  if (it == shared_states().end()) return std::nullopt;
  return it->second;
}

std::optional<TargetFormat> load_shared_target_format(ImGuiContext* gui) {
  const auto state = load_shared_gpu_state(gui);
  if (!state) return std::nullopt;
  return state->srgb_target ? TargetFormat::rgba8_unorm_srgb : TargetFormat::rgba8_unorm;
}

std::string_view target_format_name(TargetFormat format) {
  return format == TargetFormat::rgba8_unorm_srgb ? "Rgba8UnormSrgb" : "Rgba8Unorm";
}

void new_scene_paint_callback(ImDrawList* list, raum::gpu::SceneCallback callback) {
  Pending& p = pending();
  const int frame = ImGui::GetFrameCount();
  if (p.window != plattform::fenster::window_serial()) {
    // Records left by an earlier window: their scenes' GPU names died with its context.
    for (auto& r : p.records)
      if (r->scene && r->scene->buffers) r->scene->buffers->abandon();
    p.records.clear();
    p.window = plattform::fenster::window_serial();
  }
  if (p.frame != frame) {
    p.records.clear();
    p.frame = frame;
  }
  p.records.push_back(std::make_unique<raum::gpu::SceneCallback>(std::move(callback)));
  list->AddCallback(paint, p.records.back().get());
  list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

void poll_pick_read_backs() {
  Resources& res = resources();
  if (res.owner != plattform::fenster::window_serial() || res.in_flight.empty()) return;
  poll_read_backs(res);
}

std::optional<std::string> scene_gpu_failure() {
  return resources().failure;
}

}  // namespace ortval::gpu