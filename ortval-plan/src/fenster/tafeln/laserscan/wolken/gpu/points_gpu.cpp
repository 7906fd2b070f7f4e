/*
 * Draws the window's point tiles as instanced discs from a callback inside ImGui's frame. The GUI
 * side computes a lens, wraps it with the tiles in a record and queues paint() on the draw list;
 * the GL work happens later, when the renderer runs that callback. paint() first makes or
 * refreshes the GL objects of the current window, then draws the tiles. Pending keeps the records
 * alive between the two moments.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/wolken/gpu/points_gpu.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gpu/gl.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"

namespace ortval::laserscan {
namespace {

namespace gl = plattform::gpu;

// The lens z equals the depth finally stored: the shader turns 0.0135 into NDC 0.5, and
// glDepthRange(0, 0.018) turns that into 0.75 · 0.018 = 0.0135. The 0.009 in the shader and in
// make_point_lens() is half this span, so the three change together.
constexpr float kDepthSpan = 0.018f;

// Compiled twice, with VERTEX or FRAGMENT defined. The block's four vectors must keep the order of
// Lens, which is copied into it byte for byte. The corners run in triangle-strip order, and uv
// doubles as the disc coordinate: a corner has dot(uv, uv) = 2 and is discarded. For a target that
// stores sRGB the tone is made linear first.
constexpr const char* kShader = R"(
// Instanced measuring points in the scan's local coordinate system.
// The depth span lies in front of the CAD picture behind the dialog.
layout(std140) uniform Lens {
  vec4 right;
  vec4 up;
  vec4 depth;
  vec4 marks;
} camera;
#ifdef VERTEX
layout(location = 0) in vec3 local;
layout(location = 1) in vec4 tone;
out vec3 color;
out vec2 uv;
void main() {
  const vec2 corners[4] = vec2[4](vec2(-1.0, 1.0), vec2(1.0, 1.0), vec2(-1.0, -1.0), vec2(1.0, -1.0));
  uv = corners[gl_VertexID];
  vec4 p = vec4(local, 1.0);
  vec2 xy = vec2(dot(camera.right, p), dot(camera.up, p)) + camera.marks.xy * uv;
  // Clip z 0 … 0.018 of the lens spread over the whole NDC range; glDepthRange maps it back into the span.
  float z = dot(camera.depth, p) / 0.009 - 1.0;
  gl_Position = vec4(xy, z, 1.0);
  vec3 c = tone.rgb;
  if (camera.marks.w > 0.5) c = mix(pow((c + 0.055) / 1.055, vec3(2.4)), c / 12.92, vec3(lessThanEqual(c, vec3(0.04045))));
  color = c;
}
#endif
#ifdef FRAGMENT
in vec3 color;
in vec2 uv;
out vec4 paint;
void main() {
  if (dot(uv, uv) > 1.05) discard;
  paint = vec4(color, 1.0);
}
#endif
)";

// GL objects of one window. `owner` is that window's serial, and `tried` stops a refused shader
// from being linked again in later frames.
struct PointCloudResources {
  std::uint64_t owner{};
  bool tried{};
  std::optional<std::string> failure;
  gl::Program program;
  gl::Buffer uniform;
  gl::VertexArray layout;
  // Tile buffers, freed on this thread once their tile is gone.
  std::vector<std::pair<std::weak_ptr<CloudTile>, gl::Buffer>> tiles;
};

PointCloudResources& resources() {
  static PointCloudResources r;
  return r;
}

std::mutex failure_mutex;
std::optional<std::string>& failure_text() {
  static std::optional<std::string> text;
  return text;
}

// The draw list holds a raw pointer to a record, so the shared pointers must last until the
// renderer has run. They are dropped when the first callback of a later frame or another window is
// added.
struct Pending {
  int frame = -1;
  std::uint64_t window{};
  std::vector<std::shared_ptr<PointCloudCallback>> records;
};
Pending& pending() {
  static Pending p;
  return p;
}

bool create_resources(PointCloudResources& res) {
  auto program = gl::link_program("#version 330 core\n#define VERTEX\n",
                                  "#version 330 core\n#define FRAGMENT\n",
                                  kShader,
                                  "ORTVAL · Messpunkte");
  if (!program) {
    std::lock_guard lock(failure_mutex);
    failure_text() = program.error().text;
    return false;
  }
  res.program = std::move(*program);
  // Binding point 0 is the one paint_point_cloud_gpu() attaches the uniform buffer to.
  const GLuint block = glGetUniformBlockIndex(res.program.id(), "Lens");
  glUniformBlockBinding(res.program.id(), block, 0);
  res.uniform =
      gl::make_buffer(GL_UNIFORM_BUFFER, nullptr, sizeof(Lens), GL_DYNAMIC_DRAW, "ORTVAL · Scanansicht");
  res.layout = gl::make_vertex_array("ORTVAL · Punktwolke");
  return true;
}

// The tile's instances into a vertex buffer, once; the CPU copy is freed right after.
GLuint upload_tile_buffer(PointCloudResources& res, const SharedTile& tile, DrawStats* stats) {
  // Runs once in a tile's life, however many frames show it. The tile keeps the plain buffer name;
  // the owning gl::Buffer goes into res.tiles beside a weak pointer, which does not prolong the
  // tile's life.
  std::call_once(tile->buffer_once, [&] {
    std::vector<PointInstance> instances;
    {
      std::lock_guard lock(tile->mutex);
      if (tile->pending) instances = std::move(*tile->pending);
      tile->pending.reset();
    }
    if (stats) ++stats->tile_uploads;
    gl::Buffer buffer = gl::make_buffer(GL_ARRAY_BUFFER,
                                        instances.data(),
                                        instances.size() * sizeof(PointInstance),
                                        GL_STATIC_DRAW,
                                        "ORTVAL · Kachel");
    tile->buffer = buffer.id();
    res.tiles.emplace_back(tile, std::move(buffer));
  });
  return tile->buffer;
}

// Before the draw: the program and buffers of this window's context (made once), the lens, and the
// buffers of tiles not uploaded yet. False when the GPU objects could not be made.
bool prepare_point_cloud_gpu(PointCloudCallback& callback, PointCloudResources& res) {
  PointCloudCallback* cb = &callback;
  if (res.owner != plattform::fenster::window_serial()) {
    // Names of an earlier window's context died with it.
    res.program.release();
    res.uniform.release();
    res.layout.release();
    for (auto& [tile, buffer] : res.tiles) buffer.release();
    res = PointCloudResources{};
    res.owner = plattform::fenster::window_serial();
  }
  if (!res.tried) {
    res.tried = true;
    if (!create_resources(res)) res.failure = "failed";
  }
  if (res.failure) return false;
  // Erasing an entry destroys its gl::Buffer, which has to happen here, where the context is
  // current.
  std::erase_if(res.tiles, [](const auto& entry) { return entry.first.expired(); });
  glBindBuffer(GL_UNIFORM_BUFFER, res.uniform.id());
  glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(Lens), &cb->lens);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  for (const SharedTile& tile : cb->tiles) upload_tile_buffer(res, tile, cb->stats.get());
  return true;
}

// One instanced draw per tile into the pane's viewport, depth in the thin front span.
void paint_point_cloud_gpu(PointCloudCallback& callback, PointCloudResources& res, const ImDrawCmd* cmd) {
  PointCloudCallback* cb = &callback;
  if (!gpu::enter_pane_viewport(cb->rect,
                                {cmd->ClipRect.x, cmd->ClipRect.y, cmd->ClipRect.z, cmd->ClipRect.w}))
    return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthRange(0.0, kDepthSpan);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(res.program.id());
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, res.uniform.id());
  glBindVertexArray(res.layout.id());
  std::uint64_t drawn = 0;
  for (const SharedTile& tile : cb->tiles) {
    if (!tile->buffer || tile->points.empty()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, tile->buffer);
    glEnableVertexAttribArray(0);
    // The pointer call records the buffer bound at that moment, so sharing one vertex array means
    // setting both attributes again after each bind. Offset 12 skips the three position floats;
    // the four colour bytes arrive as 0 … 1, with 255 as 1.0.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PointInstance), nullptr);
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(
        1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PointInstance), reinterpret_cast<const void*>(12));
    glVertexAttribDivisor(1, 1);
    // Four strip corners per instance; the divisors of 1 advance position and tone once per point.
    // The count comes from tile->points, so the buffer must hold as many instances.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(tile->points.size()));
    drawn += tile->points.size();
  }
  glVertexAttribDivisor(0, 0);
  glVertexAttribDivisor(1, 0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
  // Put back by hand, since ImGui's state reset does not set the depth range.
  glDepthRange(0.0, 1.0);
  glDisable(GL_DEPTH_TEST);
  if (DrawStats* s = cb->stats.get()) {
    s->points_drawn = drawn;
    ++s->painted_frames;
    std::lock_guard lock(s->instants_mutex);
    if (s->instants) s->instants->push_back(std::chrono::steady_clock::now());
  }
  cb->tiles.clear();  // the frame is painted; the record no longer keeps the tiles alive
  cb->stats.reset();
}

void paint(const ImDrawList*, const ImDrawCmd* cmd) {
  auto* cb = static_cast<PointCloudCallback*>(cmd->UserCallbackData);
  PointCloudResources& res = resources();
  if (prepare_point_cloud_gpu(*cb, res)) paint_point_cloud_gpu(*cb, res, cmd);
}

}  // namespace

// Example: 800 pixels wide at scale 100 with right = (1, 0, 0) gives right[0] = 2 · 100 / 800 =
// 0.25, so one unit moves a point by 0.25 in clip space, which is 100 pixels. The fourth
// components hold the shift from the rectangle's middle; y is negated there because screen y grows
// downwards.
Lens make_point_lens(const CloudProjection& p, float width, float height, float radius, bool srgb) {
  const float w = std::max(width, 1.0f), h = std::max(height, 1.0f);
  const double s = p.scale;
  const double mx = (p.rect.min_x + p.rect.max_x) / 2.0, my = (p.rect.min_y + p.rect.max_y) / 2.0;
  double largest = 0;
  for (int i = 0; i < 3; ++i) largest = std::max(largest, p.bounds.max[i] - p.bounds.min[i]);
  // Scaled by the longest side of the bounds: with 10 units, a point 5 units along p.depth gets
  // 0.009 − 0.0045 = 0.0045 and lies in front. The floor of 0.001 keeps a cloud of a single point
  // from dividing by zero.
  const double dz = -0.009 / std::max(largest, 0.001);
  Lens lens;
  for (int i = 0; i < 3; ++i) {
    lens.right[i] = float(p.right[i] * 2 * s / w);
    lens.up[i] = float(p.up[i] * 2 * s / h);
    lens.depth[i] = float(p.depth[i] * dz);
  }
  lens.right[3] = float((p.screen_x - mx) * 2 / w);
  lens.up[3] = float(-(p.screen_y - my) * 2 / h);
  lens.depth[3] = 0.009f;
  lens.marks = {radius * 2 / w, radius * 2 / h, 0, srgb ? 1.0f : 0.0f};
  return lens;
}

std::shared_ptr<PointCloudCallback> make_point_cloud_callback(bool srgb_target,
                                                              const CloudProjection& projection,
                                                              std::vector<SharedTile> tiles,
                                                              std::shared_ptr<DrawStats> stats, float width,
                                                              float height, float radius,
                                                              const std::array<float, 4>& rect) {
  return std::make_shared<PointCloudCallback>(
      PointCloudCallback{std::move(tiles),
                         std::move(stats),
                         make_point_lens(projection, width, height, radius, srgb_target),
                         rect});
}

void new_point_cloud_paint_callback(ImDrawList* list, std::shared_ptr<PointCloudCallback> callback) {
  Pending& p = pending();
  const int frame = ImGui::GetFrameCount();
  if (p.window != plattform::fenster::window_serial() || p.frame != frame) {
    p.records.clear();
    p.frame = frame;
    p.window = plattform::fenster::window_serial();
  }
  p.records.push_back(std::move(callback));
  // The address stays good when `records` grows, as the vector moves the shared pointers and not
  // the records.
  list->AddCallback(paint, p.records.back().get());
  list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

std::optional<std::string> point_gpu_failure() {
  std::lock_guard lock(failure_mutex);
  return failure_text();
}

}  // namespace ortval::laserscan
