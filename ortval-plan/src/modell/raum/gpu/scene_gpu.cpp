#include "ortval-plan/src/modell/raum/gpu/scene_gpu.hpp"
#include "ortval-plan/src/modell/raum/gpu/reference.hpp"

#include <cstdio>
#include <cstdlib>

#include "ortval-plan/src/modell/raum/gpu/detail.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

namespace ortval::raum::gpu {

namespace gl = plattform::gpu;

std::string_view architecture_shader() {
  static constexpr std::string_view source =
#include "ortval-plan/src/modell/raum/gpu/architektur.glsl.inc"
      ;
  return source;
}

std::vector<std::uint16_t> profile_indices() {
  // The top, then the side faces from corner k to corner k + 1. Both triangles of a face end on the same
  // corner, which no other face ends on (corner 4 for the top, corner k for side k): with the last corner
  // provoking, the box entry gives every face its own flat shade terms.
  static constexpr std::uint16_t pattern[30] = {5, 6, 4, 6, 7, 4, 1, 5, 0, 5, 4, 0, 2, 6, 1,
                                                6, 5, 1, 3, 7, 2, 7, 6, 2, 0, 4, 3, 4, 7, 3};
  std::vector<std::uint16_t> out;
  out.reserve(64 * 30);
  for (std::uint16_t k = 0; k < 64; ++k)
    for (std::uint16_t i : pattern) out.push_back(std::uint16_t(i + 8 * k));
  return out;
}

namespace {

constexpr std::string_view module_label = "ORTVAL · Architektur";

grundlage::Result<Pipeline> create_layer_pipeline(std::string_view vertex, std::string_view fragment,
                                                  bool srgb_target, bool cull, bool blend,
                                                  bool depth_write = true) {
  const std::string head = std::string("#version 330 core\n") + (srgb_target ? "#define TARGET_SRGB\n" : "");
  const std::string vs = head + "#define STAGE_VERTEX\n#define VERTEX_" + std::string(vertex) + "\n";
  const std::string fs = head + "#define STAGE_FRAGMENT\n#define FRAGMENT_" + std::string(fragment) + "\n";
  auto program = gl::link_program(vs, fs, architecture_shader(), module_label);
  if (!program) return std::unexpected(program.error());
  const GLuint block = glGetUniformBlockIndex(program->id(), "View");
  if (block != GL_INVALID_INDEX) glUniformBlockBinding(program->id(), block, 0);
  return Pipeline{std::move(*program), cull, blend, depth_write};
}

void use(const Pipeline& p) {
  glUseProgram(p.program.id());
  if (p.cull)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
  if (p.blend) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  glDepthMask(p.depth_write ? GL_TRUE : GL_FALSE);
}

void float_attribute(GLuint location, GLint size, GLsizei stride, std::size_t offset, bool instanced) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(location, instanced ? 1 : 0);
}
void colour_attribute(GLuint location, GLsizei stride, std::size_t offset, bool instanced) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(
      location, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(location, instanced ? 1 : 0);
}
void id_attribute(GLuint location, GLsizei stride, std::size_t offset, bool instanced) {
  glEnableVertexAttribArray(location);
  glVertexAttribIPointer(location, 1, GL_UNSIGNED_INT, stride, reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(location, instanced ? 1 : 0);
}

// OpenGL 3.3 has no base instance: a run of boxes starts by moving the instance attributes.
void box_attributes(std::size_t first) {
  const std::size_t base = first * sizeof(BoxInstance);
  float_attribute(0, 4, 56, base, true);
  float_attribute(1, 4, 56, base + 16, true);
  float_attribute(2, 4, 56, base + 32, true);
  colour_attribute(3, 56, base + 48, true);
  id_attribute(4, 56, base + 52, true);
}

// A family's mesh and instances start at its first vertex and first instance.
void family_attributes(const SceneGpuBuffers& b, const FamilyHeader& h, std::uint32_t instance_offset = 0) {
  glBindBuffer(GL_ARRAY_BUFFER, b.family_vertices.id());
  const std::size_t v = std::size_t(h.first_vertex) * sizeof(FamilyVertex);
  float_attribute(0, 3, 16, v, false);
  colour_attribute(1, 16, v + 12, false);
  glBindBuffer(GL_ARRAY_BUFFER, b.family_instances.id());
  const std::size_t i = (std::size_t(h.first_instance) + instance_offset) * sizeof(FamilyInstance);
  float_attribute(2, 3, 24, i, true);
  float_attribute(3, 2, 24, i + 12, true);
  id_attribute(4, 24, i + 20, true);
}

// The parts a family draws at a box detail level: its class ends, all parts from level 3 on.
std::uint32_t family_parts(const FamilyHeader& h, std::uint64_t level) {
  return level == 0 ? h.end0 : level == 1 ? h.end1 : level == 2 ? h.end2 : h.parts;
}

template <class T>
gl::Buffer data_buffer(const std::vector<T>& list, std::string_view text) {
  if (list.empty()) return {};
  return gl::make_buffer(GL_ARRAY_BUFFER, list.data(), list.size() * sizeof(T), GL_DYNAMIC_DRAW, text);
}

bool section_on(const View& v) {
  return v.lo[3] > 0.5f;
}

// The software adapter runs its whole vertex pipeline once per instance, so panes are not drawn instanced:
// each pane's record is repeated for its four corners and all panes go in one indexed draw, two triangles a
// pane over corners 0, 1, 2 and 0, 2, 3.
constexpr std::size_t pane_corners = 4;
std::vector<std::uint32_t> pane_indices(std::size_t count) {
  std::vector<std::uint32_t> out;
  out.reserve(count * 6);
  for (std::uint32_t k = 0; k < count; ++k)
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out.push_back(4 * k + i);
  return out;
}
std::vector<PaneInstance> pane_vertices(const PaneInstance* panes, std::size_t count) {
  std::vector<PaneInstance> out;
  out.reserve(count * pane_corners);
  for (std::size_t k = 0; k < count; ++k) out.insert(out.end(), pane_corners, panes[k]);
  return out;
}
// A patch's pane records placed at their corners.
std::vector<std::uint8_t> pane_vertex_bytes(const std::vector<std::uint8_t>& records) {
  std::vector<std::uint8_t> out;
  out.reserve(records.size() * pane_corners);
  for (std::size_t at = 0; at + sizeof(PaneInstance) <= records.size(); at += sizeof(PaneInstance))
    for (std::size_t c = 0; c < pane_corners; ++c)
      out.insert(out.end(),
                 records.begin() + std::ptrdiff_t(at),
                 records.begin() + std::ptrdiff_t(at + sizeof(PaneInstance)));
  return out;
}

float dot4(const std::array<float, 4>& r, float x, float y, float z) {
  return r[0] * x + r[1] * y + r[2] * z + r[3];
}

// The first `count` items in runs of the clusters the view does not cull, one call each; all of them when
// there are no clusters. Empty runs are the caller's to skip.
template <class Draw>
void draw_visible_runs(const std::vector<ClusterBounds>& clusters,
                       const std::vector<std::array<float, 6>>& slabs, std::uint32_t count, const View& v,
                       Draw&& draw) {
  if (clusters.empty()) {
    draw(0, count);
    return;
  }
  std::uint32_t start = 0, run = 0;
  bool open = false;
  for (const ClusterBounds& c : clusters) {
    if (start >= count) break;
    const std::uint32_t end = std::min(c.end, count);
    if (cluster_culled(c, slabs, v)) {
      if (open) draw(run, start);
      open = false;
    } else if (!open) {
      run = start;
      open = true;
    }
    start = end;
  }
  if (open) draw(run, start);
}

// The first `count` boxes in runs of the clusters the view does not cull, one instanced call per run;
// `moved` tells that the instance attributes no longer start at the first box.
void draw_visible_boxes(const SceneGpuBuffers& b, const View& v, std::uint32_t count, DrawCounts& counts,
                        bool& moved) {
  draw_visible_runs(b.clusters, b.rect_slabs, count, v, [&](std::uint32_t first, std::uint32_t end) {
    if (end <= first) return;
    box_attributes(first);
    moved = moved || first != 0;
    glDrawElementsInstanced(GL_TRIANGLES, 30, GL_UNSIGNED_SHORT, nullptr, GLsizei(end - first));
    counts.visible += end - first;
    ++counts.draw_calls;
  });
}

// Family f's instances in runs of its own clusters, `parts` parts each.
void draw_visible_family(const SceneGpuBuffers& b, std::size_t f, const View& v, std::uint32_t parts,
                         DrawCounts& counts) {
  const FamilyHeader& h = b.family_headers[f];
  draw_visible_runs(
      b.family_clusters[f], b.rect_slabs, h.instances, v, [&](std::uint32_t first, std::uint32_t end) {
        if (end <= first) return;
        family_attributes(b, h, first);
        glDrawElementsInstanced(
            GL_TRIANGLES, GLsizei(30 * parts), GL_UNSIGNED_SHORT, nullptr, GLsizei(end - first));
        counts.visible += std::uint64_t(parts) * (end - first);
        ++counts.draw_calls;
      });
}

// The see-through part as a tinted glaze over what lies behind it: only the boxes and family instances that
// carry its id, at the parts the frame draws, writing no depth.
void draw_reference_overlay(const SceneGpuResources& r, const SceneGpuBuffers& b, std::uint32_t id,
                            std::uint32_t chosen_boxes, std::uint64_t box_level,
                            const std::array<std::uint8_t, 256>* family_levels) {
  ReferenceCache& cache = *b.references;
  std::lock_guard lock(cache.mutex);
  cache_reference_id(cache, id, b.family_headers);
  if (b.box_count && !cache.box_runs.empty()) {
    use(r.reference_body);
    glBindVertexArray(b.box_array.id());
    glBindBuffer(GL_ARRAY_BUFFER, b.boxes.id());
    for (const auto& [first, end] : cache.box_runs) {
      if (first >= chosen_boxes) continue;
      box_attributes(first);
      glDrawElementsInstanced(
          GL_TRIANGLES, 30, GL_UNSIGNED_SHORT, nullptr, GLsizei(std::min(end, chosen_boxes) - first));
    }
    box_attributes(0);
  }
  if (!b.family_headers.empty() && !cache.family_hits.empty()) {
    use(r.reference_family);
    glBindVertexArray(b.family_array.id());
    for (const auto& [f, position] : cache.family_hits) {
      const FamilyHeader& h = b.family_headers[f];
      const std::uint64_t level = std::min<std::uint64_t>(
          family_levels && f < family_levels->size() ? (*family_levels)[f] : box_level, 3);
      const std::uint32_t parts = family_parts(h, level);
      if (parts == 0) continue;
      family_attributes(b, h, position - h.first_instance);
      glDrawElementsInstanced(GL_TRIANGLES, GLsizei(30 * parts), GL_UNSIGNED_SHORT, nullptr, 1);
    }
  }
}

}  // namespace

bool cluster_culled(const ClusterBounds& c, const std::vector<std::array<float, 6>>& slabs, const View& v) {
  const float cx = (c.box[0] + c.box[3]) / 2, cy = (c.box[1] + c.box[4]) / 2, cz = (c.box[2] + c.box[5]) / 2;
  const float ex = (c.box[3] - c.box[0]) / 2, ey = (c.box[4] - c.box[1]) / 2, ez = (c.box[5] - c.box[2]) / 2;
  auto beside = [&](const std::array<float, 4>& row, float pixel) {
    return std::abs(dot4(row, cx, cy, cz)) >
           std::abs(row[0]) * ex + std::abs(row[1]) * ey + std::abs(row[2]) * ez + 1 + 2 * pixel;
  };
  if (beside(v.right, v.pixels[0]) || beside(v.up, v.pixels[1])) return true;
  if (section_on(v)) {
    for (int k = 0; k < 3; ++k)
      if (c.box[3 + k] < v.lo[k] || c.box[k] > v.hi[k]) return true;
    return false;
  }
  if (!(v.depth[2] < -1e-10f) || slabs.empty()) return false;
  // Seen from above, a slab over the cluster hides it when the cluster's outline, shifted along the view to
  // the slab's height, lies inside the slab with a margin of about 1.6 pixels.
  const float tol = 1.6f / std::max(v.pixels[2], 0.01f) + 0.025f;
  const float kx = v.depth[0] / v.depth[2], ky = v.depth[1] / v.depth[2];
  const float top = c.box[5] + 0.002f;
  auto k = std::upper_bound(slabs.begin(), slabs.end(), top, [](float z, const auto& s) { return z < s[5]; });
  for (int n = 0; n < 2 && k != slabs.end(); ++n, ++k) {
    const auto& s = *k;
    const float dz1 = s[5] - c.box[5], dz2 = s[5] - c.box[2];
    if (!(dz1 > 0.002f)) continue;
    const float x1 = kx * dz1, x2 = kx * dz2, y1 = ky * dz1, y2 = ky * dz2;
    const float lo_x = c.box[0] + std::min(x1, x2), hi_x = c.box[3] + std::max(x1, x2);
    const float lo_y = c.box[1] + std::min(y1, y2), hi_y = c.box[4] + std::max(y1, y2);
    if (s[0] + tol < lo_x && hi_x < s[3] - tol && s[1] + tol < lo_y && hi_y < s[4] - tol) return true;
  }
  return false;
}

grundlage::Result<std::array<Pipeline, 6>> create_scene_pipelines(Mode mode, bool srgb_target) {
  struct Row {
    std::string_view vertex, colour, id;
    bool cull, blend;
  };
  // The two sets share vertex entries; the id set writes the object id unblended.
  static constexpr Row rows[] = {{"CUT_BODY", "SECTION", "SECTION_ID", true, false},
                                 {"BODY", "FACE", "OBJECT_ID", true, false},
                                 {"FAMILY", "SURFACE", "OBJECT_ID", true, false},
                                 {"TRIANGLE", "PLAIN", "BLOCK_ID", false, false},
                                 {"WINDOW", "GLAZING", "PANE_ID", false, true},
                                 {"SYMBOL", "INK", "SYMBOL_ID", false, true}};
  std::array<Pipeline, 6> set;
  for (std::size_t i = 0; i < 6; ++i) {
    const Row& row = rows[i];
    auto made = mode == Mode::colour
                    ? create_layer_pipeline(row.vertex, row.colour, srgb_target, row.cull, row.blend)
                    : create_layer_pipeline(row.vertex, row.id, srgb_target, row.cull, false);
    if (!made) return std::unexpected(made.error());
    set[i] = std::move(*made);
  }
  return set;
}

grundlage::Result<SceneGpuResources> create_scene_resources(bool srgb_target) {
  SceneGpuResources r;
  r.srgb_target = srgb_target;
  const auto indices = profile_indices();
  r.index = gl::make_buffer(
      GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size() * 2, GL_STATIC_DRAW, "ORTVAL · Profil");
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  auto colour = create_scene_pipelines(Mode::colour, srgb_target);
  if (!colour) return std::unexpected(colour.error());
  r.colour = std::move(*colour);
  auto id = create_scene_pipelines(Mode::id, srgb_target);
  if (!id) return std::unexpected(id.error());
  r.id = std::move(*id);
  auto clipped_body = create_layer_pipeline("BODY", "CLIPPED", srgb_target, true, false);
  auto clipped_family = create_layer_pipeline("FAMILY", "CLIPPED", srgb_target, true, false);
  auto reference_body = create_layer_pipeline("BODY", "REFERENCE", srgb_target, true, true, false);
  auto reference_family = create_layer_pipeline("FAMILY", "REFERENCE", srgb_target, true, true, false);
  for (auto* p : {&clipped_body, &clipped_family, &reference_body, &reference_family})
    if (!*p) return std::unexpected(p->error());
  r.clipped_body = std::move(*clipped_body);
  r.clipped_family = std::move(*clipped_family);
  r.reference_body = std::move(*reference_body);
  r.reference_family = std::move(*reference_family);
  auto merged = create_layer_pipeline("MERGED_BODY", "FACE", srgb_target, true, false);
  auto merged_matte = create_layer_pipeline("MERGED_BODY", "MATTE", srgb_target, true, false);
  auto uncut_triangle = create_layer_pipeline("TRIANGLE", "PLAIN_UNCUT", srgb_target, false, false);
  auto uncut_window = create_layer_pipeline("WINDOW", "GLAZING_UNCUT", srgb_target, false, true);
  if (!uncut_triangle) return std::unexpected(uncut_triangle.error());
  if (!uncut_window) return std::unexpected(uncut_window.error());
  r.uncut_triangle = std::move(*uncut_triangle);
  r.uncut_window = std::move(*uncut_window);
  auto merged_id = create_layer_pipeline("MERGED_BODY", "OBJECT_ID", srgb_target, true, false);
  if (!merged) return std::unexpected(merged.error());
  if (!merged_matte) return std::unexpected(merged_matte.error());
  if (!merged_id) return std::unexpected(merged_id.error());
  r.merged_body = std::move(*merged);
  r.merged_matte_body = std::move(*merged_matte);
  r.merged_body_id = std::move(*merged_id);
  return r;
}

namespace {

// An upright rectangular side face: its plan edge from a to b, its heights, the outward unit normal.
struct SideFace {
  double ax, ay, bx, by, z0, z1, nx, ny, length;
};

std::optional<SideFace> side_face(const std::array<float, 3>* c, int k) {
  const int j = (k + 1) & 3;
  const auto& a = c[k];
  const auto& b = c[j];
  const auto& at = c[k + 4];
  const auto& bt = c[j + 4];
  if (a[0] != at[0] || a[1] != at[1] || b[0] != bt[0] || b[1] != bt[1] || a[2] != b[2] || at[2] != bt[2])
    return {};
  SideFace f{a[0], a[1], b[0], b[1], a[2], at[2], 0, 0, 0};
  const double dx = f.bx - f.ax, dy = f.by - f.ay;
  f.length = std::hypot(dx, dy);
  if (!(f.z1 > f.z0) || !(f.length > 0.001) || !std::isfinite(f.length)) return {};
  f.nx = dy / f.length, f.ny = -dx / f.length;
  double mx = 0, my = 0;
  for (int i = 0; i < 4; ++i) mx += c[i][0] / 4.0, my += c[i][1] / 4.0;
  const double side = (mx - f.ax) * f.nx + (my - f.ay) * f.ny;
  if (std::abs(side) < 0.001) return {};
  if (side > 0) f.nx = -f.nx, f.ny = -f.ny;
  return f;
}

// f lies on g's plane, faces the other way and stays within g's rectangle.
bool within_face(const SideFace& f, const SideFace& g) {
  constexpr double tol = 0.001;
  if (f.nx * g.nx + f.ny * g.ny > -0.99999) return false;
  const double ux = (g.bx - g.ax) / g.length, uy = (g.by - g.ay) / g.length;
  for (const auto& [x, y] : {std::pair{f.ax, f.ay}, std::pair{f.bx, f.by}}) {
    if (std::abs((x - g.ax) * g.nx + (y - g.ay) * g.ny) > tol) return false;
    const double s = (x - g.ax) * ux + (y - g.ay) * uy;
    if (s < -tol || s > g.length + tol) return false;
  }
  return f.z0 >= g.z0 - tol && f.z1 <= g.z1 + tol;
}

}  // namespace

std::vector<std::uint8_t> touching_side_faces(const std::vector<std::array<float, 3>>& corners) {
  const std::size_t boxes = corners.size() / 8;
  std::vector<std::uint8_t> hidden(boxes, 0);
  std::vector<SideFace> faces;
  std::vector<std::uint32_t> owner;  // box * 4 + k
  // Every face in the 2 m cells of points along its edge at most 1 m apart: any point of the edge is then in
  // the cell of such a point or a neighbouring one.
  constexpr double cell = 2.0;
  auto key = [](std::int64_t i, std::int64_t j) {
    return std::uint64_t(i) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(j);
  };
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> grid;
  for (std::size_t box = 0; box < boxes; ++box)
    for (int k = 0; k < 4; ++k) {
      const auto f = side_face(&corners[8 * box], k);
      if (!f) continue;
      const std::uint32_t n = std::uint32_t(faces.size());
      faces.push_back(*f);
      owner.push_back(std::uint32_t(4 * box + std::size_t(k)));
      const int steps = int(std::min(std::ceil(f->length), 1.0e6));
      std::uint64_t last = 0;
      for (int s = 0; s <= steps; ++s) {
        const double t = double(s) / steps;
        const auto i = std::int64_t(std::floor((f->ax + t * (f->bx - f->ax)) / cell));
        const auto j = std::int64_t(std::floor((f->ay + t * (f->by - f->ay)) / cell));
        const std::uint64_t h = key(i, j);
        if (s > 0 && h == last) continue;
        grid[h].push_back(n);
        last = h;
      }
    }
  for (std::size_t n = 0; n < faces.size(); ++n) {
    const SideFace& f = faces[n];
    const auto i = std::int64_t(std::floor((f.ax + f.bx) / 2 / cell));
    const auto j = std::int64_t(std::floor((f.ay + f.by) / 2 / cell));
    bool found = false;
    for (std::int64_t di = -1; di <= 1 && !found; ++di)
      for (std::int64_t dj = -1; dj <= 1 && !found; ++dj) {
        const auto it = grid.find(key(i + di, j + dj));
        if (it == grid.end()) continue;
        for (std::uint32_t m : it->second)
          if (owner[m] / 4 != owner[n] / 4 && within_face(f, faces[m])) {
            found = true;
            break;
          }
      }
    if (found) hidden[owner[n] / 4] |= std::uint8_t(1u << (owner[n] % 4));
  }
  return hidden;
}

namespace {

// Beyond this many merged pieces the instanced fine boxes are drawn instead.
constexpr std::size_t coarse_limit = 1000000;

struct MergedVertex {
  std::array<float, 3> xyz;
  std::array<std::uint8_t, 4> uvw, rgb;
  std::uint32_t name;
  std::array<std::uint16_t, 2> face;  // the shade terms of the face this corner provokes, 0 … 1 in 16 bits
};
static_assert(sizeof(MergedVertex) == 28);

// The shade terms the fragment entries give a face from its unit normal n, taken from the face's winding:
// a front face's depth-slope normal is its winding normal whatever the view. Corner k < 4 provokes side k,
// corner 4 the top (see `profile_indices`); each normal is the cross of the face's diagonals in winding
// order, which holds for a face with two corners fallen together too.
void provoke_face_terms(MergedVertex* piece) {
  auto at = [&](int k) { return piece[k].xyz; };
  auto terms = [](const std::array<float, 3>& p,
                  const std::array<float, 3>& q,
                  const std::array<float, 3>& r,
                  const std::array<float, 3>& t) {
    const double ux = double(q[0]) - p[0], uy = double(q[1]) - p[1], uz = double(q[2]) - p[2];
    const double vx = double(t[0]) - r[0], vy = double(t[1]) - r[1], vz = double(t[2]) - r[2];
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(length > 0) || !std::isfinite(length)) return std::array<std::uint16_t, 2>{};
    const double side = 1 - std::abs(nz / length), sun = (nx * -0.49 + ny * 0.81) / length;
    auto unorm = [](double v) { return std::uint16_t(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); };
    return std::array<std::uint16_t, 2>{unorm(side), unorm(0.25 - 0.17 * sun)};
  };
  // Side k runs over corners k, k + 1, k + 5, k + 4; the top over 4, 5, 6, 7.
  for (int k = 0; k < 4; ++k) {
    const int j = (k + 1) & 3;
    piece[k].face = terms(at(k), at(j + 4), at(j), at(k + 4));
  }
  piece[4].face = terms(at(4), at(6), at(5), at(7));
}

float median_of(float a, float b, float c) {
  return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// The corners of every box as the body entry makes them from its instance, then those of the family parts of
// the first class that reach 15 cm, placed as the family entry places them, one opening's parts after
// another. Every family cluster adds a cluster, its end counting boxes.
std::vector<MergedVertex> merged_body_vertices(const std::vector<BoxInstance>& boxes,
                                               std::vector<ClusterBounds>& clusters,
                                               const FamilySet* families) {
  std::vector<MergedVertex> vertices;
  vertices.reserve(boxes.size() * 8);
  auto corner_uvw = [](int ix) {
    const int i = ix & 3;
    return std::array<std::uint8_t, 4>{std::uint8_t((i == 1 || i == 2) ? 255 : 0),
                                       std::uint8_t(i > 1 ? 255 : 0),
                                       std::uint8_t(ix >= 4 ? 255 : 0),
                                       0};
  };
  for (const BoxInstance& box : boxes) {
    for (int ix = 0; ix < 8; ++ix) {
      const int i = ix & 3;
      const bool far_end = i == 1 || i == 2;
      const float x = i == 0 ? box.a[0] : i == 1 ? box.a[2] : i == 2 ? box.b[0] : box.b[2];
      const float y = i == 0 ? box.a[1] : i == 1 ? box.a[3] : i == 2 ? box.b[1] : box.b[3];
      const float z =
          ix < 4 ? (far_end ? box.levels[1] : box.levels[0]) : (far_end ? box.levels[3] : box.levels[2]);
      vertices.push_back({{x, y, z}, corner_uvw(ix), box.rgb, box.name, {}});
    }
    provoke_face_terms(&vertices[vertices.size() - 8]);
  }
  if (!families) return vertices;
  for (const OpeningFamily& family : families->families) {
    const FamilyHeader& h = family.header;
    std::vector<const FamilyVertex*> parts;
    for (std::uint32_t k = 0; k < h.end0; ++k) {
      const FamilyVertex* q = &families->vertices[std::size_t(h.first_vertex) + 8 * std::size_t(k)];
      auto span = [&](int i) {
        const float dx = q[i].local[0] - q[0].local[0], dy = q[i].local[1] - q[0].local[1],
                    dz = q[i].local[2] - q[0].local[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
      };
      if (median_of(span(1), span(3), span(4)) >= 0.15f) parts.push_back(q);
    }
    if (parts.empty()) continue;
    std::size_t cluster = 0;
    for (std::uint32_t n = 0; n < h.instances; ++n) {
      const FamilyInstance& at = families->instances[std::size_t(h.first_instance) + n];
      for (const FamilyVertex* q : parts) {
        for (int ix = 0; ix < 8; ++ix) {
          const auto& l = q[ix].local;
          const float x = at.origin[0] + l[0] * at.axis[0] - l[1] * at.axis[1];
          const float y = at.origin[1] + l[0] * at.axis[1] + l[1] * at.axis[0];
          vertices.push_back({{x, y, at.origin[2] + l[2]}, corner_uvw(ix), q[ix].tint, at.number, {}});
        }
        provoke_face_terms(&vertices[vertices.size() - 8]);
      }
      // The family's clusters end at instance counts; the merged clusters end at box counts.
      while (cluster < family.clusters.size() && family.clusters[cluster].end == n + 1) {
        ClusterBounds c = family.clusters[cluster++];
        c.end = std::uint32_t(vertices.size() / 8);
        clusters.push_back(c);
      }
    }
    if (family.clusters.empty() || clusters.back().end != vertices.size() / 8) {
      constexpr float inf = std::numeric_limits<float>::infinity();
      ClusterBounds whole{{-inf, -inf, -inf, inf, inf, inf}, std::uint32_t(vertices.size() / 8)};
      clusters.push_back(whole);
    }
  }
  return vertices;
}

bool matte_piece(const MergedVertex* piece) {
  return piece[0].rgb[3] < 128;
}

// The near end edge of a piece's flat top (corners 4 and 7) or its far end edge (corners 5 and 6), with the
// height, kind and cluster the top must share with the one it continues.
struct TopEdge {
  std::array<float, 5> at{};  // x, y of both corners, height
  std::uint64_t kind{};
  std::uint32_t cluster{};
  bool operator==(const TopEdge&) const = default;
};
struct TopEdgeHash {
  std::size_t operator()(const TopEdge& e) const {
    std::uint64_t h = e.kind ^ (std::uint64_t(e.cluster) << 17);
    for (float f : e.at) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &f, 4);
      h = (h ^ bits) * 0x9E3779B97F4A7C15ull;
    }
    return std::size_t(h ^ (h >> 29));
  }
};

// Whether m lies on the segment from a to b, to a millionth of its length.
bool on_segment(const std::array<float, 3>& a, const std::array<float, 3>& m, const std::array<float, 3>& b) {
  const double ux = double(b[0]) - a[0], uy = double(b[1]) - a[1];
  const double vx = double(m[0]) - a[0], vy = double(m[1]) - a[1];
  const double length2 = ux * ux + uy * uy, along = ux * vx + uy * vy;
  return length2 > 0 && along > 0 && along < length2 && std::abs(ux * vy - uy * vx) <= 1e-6 * length2;
}

}  // namespace

std::vector<std::uint32_t> merged_tops(const std::vector<std::array<float, 3>>& corners,
                                       const std::vector<std::uint64_t>& kinds,
                                       const std::vector<ClusterBounds>& clusters) {
  const std::size_t pieces = std::min(corners.size() / 8, kinds.size());
  std::vector<std::uint32_t> cluster_of(pieces, 0), ends(pieces), next(pieces, no_top);
  std::vector<std::uint8_t> continued(pieces, 0);
  for (std::size_t piece = 0, c = 0; piece < pieces; ++piece) {
    while (c < clusters.size() && clusters[c].end <= piece) ++c;
    cluster_of[piece] = std::uint32_t(c);
    ends[piece] = std::uint32_t(piece);
  }
  auto at = [&](std::size_t piece, int k) -> const std::array<float, 3>& {
    return corners[8 * piece + std::size_t(k)];
  };
  auto mergeable = [&](std::size_t piece) {
    const float z = at(piece, 4)[2];
    return kinds[piece] != 0 && at(piece, 5)[2] == z && at(piece, 6)[2] == z && at(piece, 7)[2] == z;
  };
  auto edge = [&](std::size_t piece, int first, int second) {
    const auto& p = at(piece, first);
    const auto& q = at(piece, second);
    return TopEdge{{p[0], p[1], q[0], q[1], p[2]}, kinds[piece], cluster_of[piece]};
  };
  std::unordered_map<TopEdge, std::uint32_t, TopEdgeHash> starts;
  for (std::size_t piece = 0; piece < pieces; ++piece)
    if (mergeable(piece)) starts.try_emplace(edge(piece, 4, 7), std::uint32_t(piece));
  for (std::size_t piece = 0; piece < pieces; ++piece) {
    if (!mergeable(piece)) continue;
    const auto found = starts.find(edge(piece, 5, 6));
    if (found == starts.end() || found->second == piece || continued[found->second]) continue;
    next[piece] = found->second;
    continued[found->second] = 1;
  }
  for (std::size_t head = 0; head < pieces; ++head) {
    if (continued[head] || next[head] == no_top) continue;
    // Follow the run while every joint stays in line with the first piece's near corners and the next one's
    // far corners; every joint is checked against the run's ends, so a run is kept to 64 pieces.
    std::vector<std::uint32_t> run{std::uint32_t(head)};
    for (std::uint32_t n = next[head]; n != no_top; n = next[n]) {
      bool in_line = run.size() < 64;
      for (std::size_t k = 1; k <= run.size() && in_line; ++k) {
        const std::size_t joint = k < run.size() ? run[k] : n;
        in_line = on_segment(at(head, 4), at(joint, 4), at(n, 5)) &&
                  on_segment(at(head, 7), at(joint, 7), at(n, 6));
      }
      if (!in_line) {
        continued[n] = 0;  // the piece opens a run of its own
        break;
      }
      run.push_back(n);
    }
    ends[head] = run.back();
    for (std::size_t k = 1; k < run.size(); ++k) ends[run[k]] = no_top;
  }
  return ends;
}

namespace {

// The coarse level is drawn at under 2.7 pixels per metre: a side face under 2 cm high at both ends (the
// front of a sill board) is a band under 0.06 pixels wide in every view, which covers a pixel's centre only
// now and then, so it is left out like the blocks under 15 cm.
constexpr float thin_face_height = 0.02f;
bool thin_side(const MergedVertex* piece, int k) {
  const int j = (k + 1) & 3;
  return std::max(piece[k + 4].xyz[2] - piece[k].xyz[2], piece[j + 4].xyz[2] - piece[j].xyz[2]) <
         thin_face_height;
}

// The box pattern per piece without the side faces that touch another piece or are thin (`thin_side`), the
// tops of a run of pieces merged (`merged_tops`): first the list of the matte pieces, then that of the
// trimmed ones (tint alpha from 128 on, as the shader reads it). `matte` and `trim` get each piece's first
// index in its list and the end; a piece of the other kind adds nothing there. `reach` gets per piece one
// past the highest vertex that its indices or those of any piece before it use.
std::vector<std::uint32_t> merged_body_indices(const std::vector<MergedVertex>& vertices,
                                               const std::vector<ClusterBounds>& clusters,
                                               std::vector<std::uint32_t>& matte,
                                               std::vector<std::uint32_t>& trim,
                                               std::vector<std::uint32_t>& reach) {
  std::vector<std::array<float, 3>> corners;
  corners.reserve(vertices.size());
  for (const MergedVertex& v : vertices) corners.push_back(v.xyz);
  const std::vector<std::uint8_t> hidden = touching_side_faces(corners);
  std::vector<std::uint64_t> kinds(hidden.size(), 0);
  for (std::size_t box = 0; box < hidden.size(); ++box) {
    const MergedVertex& v = vertices[8 * box];
    std::uint32_t rgb = 0;
    std::memcpy(&rgb, v.rgb.data(), 4);
    // Only matte tops merge: a trimmed top draws its edge lines from its own corner coordinates. (A nameless
    // piece in transparent black has kind 0 and keeps its own top.)
    if (matte_piece(&v)) kinds[box] = std::uint64_t(v.name) << 32 | rgb;
  }
  const std::vector<std::uint32_t> top_ends = merged_tops(corners, kinds, clusters);
  const auto pattern = profile_indices();
  std::vector<std::uint32_t> lists[2];
  matte.assign(1, 0);
  trim.assign(1, 0);
  reach.clear();
  reach.reserve(hidden.size());
  std::uint32_t highest = 0;
  for (std::size_t box = 0; box < hidden.size(); ++box) {
    std::vector<std::uint32_t>& out = lists[matte_piece(&vertices[8 * box]) ? 0 : 1];
    for (std::size_t j = 0; j < 30; ++j) {
      // Triangles 0 and 1 are the top, then two per side face from corner k to corner k + 1.
      const std::size_t triangle = j / 3;
      if (triangle >= 2 && (hidden[box] >> ((triangle - 2) / 2) & 1u)) continue;
      if (triangle >= 2 && thin_side(&vertices[8 * box], int(triangle - 2) / 2)) continue;
      if (triangle < 2 && top_ends[box] == no_top) continue;
      const std::uint32_t corner = pattern[j];
      // The top's far corners are those of the run's last piece.
      const std::size_t owner = triangle < 2 && (corner == 5 || corner == 6) ? top_ends[box] : box;
      out.push_back(corner + std::uint32_t(8 * owner));
      highest = std::max(highest, out.back() + 1);
    }
    matte.push_back(std::uint32_t(lists[0].size()));
    trim.push_back(std::uint32_t(lists[1].size()));
    reach.push_back(std::max(highest, std::uint32_t(8 * box + 8)));
  }
  std::vector<std::uint32_t> indices = std::move(lists[0]);
  indices.insert(indices.end(), lists[1].begin(), lists[1].end());
  return indices;
}

}  // namespace

SceneGpuBuffers create_scene_buffers(const SceneGpuResources& resources, PackedScene packed) {
  SceneGpuBuffers b;
  b.level_table = std::make_shared<LevelTable>(build_level_table(packed));
  b.patch_index = make_patch_index(packed);
  for (auto& camera : b.cameras)
    camera = gl::make_buffer(GL_UNIFORM_BUFFER, nullptr, sizeof(View), GL_DYNAMIC_DRAW, "ORTVAL · Kamera");
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  b.references = std::make_shared<ReferenceCache>();
  build_id_lists(*b.references, packed);
  b.levels = std::move(packed.levels);
  b.clusters = std::move(packed.clusters);
  b.rect_slabs = std::move(packed.rect_slabs);
  b.s1 = packed.s1;
  b.s2 = packed.s2;

  if (!packed.boxes.empty()) {
    b.box_array = gl::make_vertex_array("ORTVAL · Bauteile");
    b.boxes = data_buffer(packed.boxes, "ORTVAL · Bauteile");
    b.box_count = std::uint32_t(packed.boxes.size());
    box_attributes(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, resources.index.id());
  }
  if (packed.families && !packed.families->empty()) {
    const FamilySet& f = *packed.families;
    b.family_array = gl::make_vertex_array("ORTVAL · Bauteilnetze");
    b.family_vertices = data_buffer(f.vertices, "ORTVAL · Bauteilnetze");
    b.family_instances = data_buffer(f.instances, "ORTVAL · Einbauten");
    b.family_instance_count = std::uint32_t(f.instances.size());
    for (const OpeningFamily& family : f.families) {
      b.family_headers.push_back(family.header);
      b.family_clusters.push_back(family.clusters);
    }
    family_attributes(b, b.family_headers.front());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, resources.index.id());
  }
  if (!packed.vertices.empty()) {
    b.triangle_array = gl::make_vertex_array("ORTVAL · Platten und Freiform");
    b.triangles = data_buffer(packed.vertices, "ORTVAL · Platten und Freiform");
    b.vertex_count = std::uint32_t(packed.vertices.size());
    float_attribute(0, 3, 16, 0, false);
    colour_attribute(1, 16, 12, false);
  }
  if (!packed.panes.empty()) {
    b.glass_array = gl::make_vertex_array("ORTVAL · Glas");
    b.glass = data_buffer(pane_vertices(packed.panes.data(), packed.panes.size()), "ORTVAL · Glas");
    b.pane_count = std::uint32_t(packed.panes.size());
    float_attribute(0, 4, 36, 0, false);
    float_attribute(1, 4, 36, 16, false);
    id_attribute(2, 36, 32, false);
    const auto indices = pane_indices(packed.panes.size());
    b.glass_indices = gl::make_buffer(
        GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size() * 4, GL_STATIC_DRAW, "ORTVAL · Glas");
  }
  if (!packed.symbols.empty()) {
    b.symbol_array = gl::make_vertex_array("ORTVAL · Linien und Technik");
    b.symbols = data_buffer(packed.symbols, "ORTVAL · Linien und Technik");
    b.symbol_count = std::uint32_t(packed.symbols.size());
    float_attribute(0, 4, 36, 0, true);
    float_attribute(1, 3, 36, 16, true);
    colour_attribute(2, 36, 28, true);
    id_attribute(3, 36, 32, true);
  }
  if (!packed.coarse_boxes.empty() && packed.coarse_boxes.size() <= coarse_limit) {
    const auto vertices =
        merged_body_vertices(packed.coarse_boxes, packed.coarse_clusters, packed.families.get());
    const auto indices = merged_body_indices(
        vertices, packed.coarse_clusters, b.coarse_matte_starts, b.coarse_trim_starts, b.coarse_reach);
    b.coarse_array = gl::make_vertex_array("ORTVAL · Grobe Bauteile");
    b.coarse_vertices = data_buffer(vertices, "ORTVAL · Grobe Bauteile");
    float_attribute(0, 3, 28, 0, false);
    colour_attribute(1, 28, 12, false);
    colour_attribute(2, 28, 16, false);
    id_attribute(3, 28, 20, false);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(
        4, 2, GL_UNSIGNED_SHORT, GL_TRUE, 28, reinterpret_cast<const void*>(std::size_t(24)));
    b.coarse_indices = gl::make_buffer(GL_ELEMENT_ARRAY_BUFFER,
                                       indices.data(),
                                       indices.size() * 4,
                                       GL_STATIC_DRAW,
                                       "ORTVAL · Grobe Bauteile");
    b.coarse_count = std::uint32_t(vertices.size() / 8);
    b.coarse_clusters = std::move(packed.coarse_clusters);
    glBindVertexArray(0);
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return b;
}

namespace {

const gl::Buffer* patch_target(const SceneGpuBuffers& b, std::uint8_t target, std::uint64_t& size) {
  switch (target) {
    case 0:
      size = std::uint64_t(b.box_count) * sizeof(BoxInstance);
      return b.box_count ? &b.boxes : nullptr;
    case 2:
      size = std::uint64_t(b.pane_count) * sizeof(PaneInstance);
      return b.pane_count ? &b.glass : nullptr;
    case 3:
      size = std::uint64_t(b.symbol_count) * sizeof(SymbolInstance);
      return b.symbol_count ? &b.symbols : nullptr;
    case 1:
      size = std::uint64_t(b.family_instance_count) * sizeof(FamilyInstance);
      return b.family_instance_count ? &b.family_instances : nullptr;
    default:
      size = 0;
      return nullptr;
  }
}

}  // namespace

bool queue_part_patch(SceneHandle& scene, const SceneSource& before, const ScenePatch& patch) {
  auto* buffers = dynamic_cast<SceneGpuBuffers*>(scene.buffers.get());
  if (!buffers) return false;
  auto plan = plan_part_patch(buffers->patch_index, before, patch);
  if (!plan) return false;
  std::lock_guard lock(scene.patch_mutex);
  if (scene.pending_patch_bytes + plan->bytes > patch_byte_limit) return false;
  for (const PatchWrite& w : plan->writes) {
    std::uint64_t size = 0;
    if (!patch_target(*buffers, w.target, size) || w.offset + w.bytes.size() > size) return false;
  }
  for (const BoundsPatch& bp : plan->bounds) {
    if (bp.layer == 0)
      grow_cluster_bounds(buffers->clusters, bp.position, patch.blocks, bp.first, bp.end);
    else if (bp.family < buffers->family_clusters.size())
      grow_cluster_bounds(buffers->family_clusters[bp.family], bp.position, patch.blocks, bp.first, bp.end);
  }
  scene.pending_patch_bytes += plan->bytes;
  for (PatchWrite& w : plan->writes) scene.pending_patches.push_back(std::move(w));
  return true;
}

PatchCounts upload_part_patches(SceneHandle& scene, SceneGpuBuffers& buffers) {
  std::vector<PatchWrite> writes;
  {
    std::lock_guard lock(scene.patch_mutex);
    writes.swap(scene.pending_patches);
    scene.pending_patch_bytes = 0;
  }
  PatchCounts counts;
  for (const PatchWrite& w : writes) {
    std::uint64_t size = 0;
    const gl::Buffer* target = patch_target(buffers, w.target, size);
    if (!target) {
      // Queueing checked every target: a missing one is a broken invariant.
      std::fputs("Geprüfter Zielpuffer\n", stderr);
      std::abort();
    }
    glBindBuffer(GL_ARRAY_BUFFER, target->id());
    if (w.target == 2) {
      const std::vector<std::uint8_t> corners = pane_vertex_bytes(w.bytes);
      glBufferSubData(
          GL_ARRAY_BUFFER, GLintptr(w.offset * pane_corners), GLsizeiptr(corners.size()), corners.data());
    } else {
      glBufferSubData(GL_ARRAY_BUFFER, GLintptr(w.offset), GLsizeiptr(w.bytes.size()), w.bytes.data());
    }
    ++counts.writes;
    counts.bytes += w.bytes.size();
  }
  if (!writes.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    buffers.coarse_stale = true;
  }
  return counts;
}

void SceneGpuBuffers::abandon() {
  for (auto& c : cameras) c.release();
  for (auto* b : {&boxes,
                  &triangles,
                  &glass,
                  &glass_indices,
                  &symbols,
                  &family_vertices,
                  &family_instances,
                  &coarse_vertices,
                  &coarse_indices})
    b->release();
  for (auto* a : {&box_array, &triangle_array, &glass_array, &symbol_array, &family_array, &coarse_array})
    a->release();
}

DrawCounts draw_scene_layers(const SceneGpuResources& r, const SceneGpuBuffers& b, std::size_t slot,
                             const View& v, Mode mode, std::uint64_t box_level, std::uint64_t symbol_level,
                             const std::array<std::uint8_t, 256>* family_levels) {
  const auto& set = mode == Mode::colour ? r.colour : r.id;
  // Draw calls count the bodies only: boxes and opening families.
  DrawCounts counts;
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, b.cameras[std::min<std::size_t>(slot, 2)].id());
  if (b.vertex_count) {
    // Without a section box the slabs take the entry that leaves out its cut line.
    use(mode == Mode::colour && !section_on(v) ? r.uncut_triangle : set[std::size_t(Layer::triangle)]);
    glBindVertexArray(b.triangle_array.id());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(b.vertex_count));
  }
  bool coarse = false;
  std::uint32_t chosen_boxes = 0;
  const std::size_t levels_used = b.levels.size() < 5
                                      ? std::min<std::size_t>(b.levels.size(), std::size_t(box_level) + 1)
                                      : b.levels.size();
  if (b.box_count && levels_used > 0) {
    const std::uint32_t count = std::min(b.levels[levels_used - 1].end, b.box_count);
    chosen_boxes = count;
    const Pipeline& p = section_on(v)                              ? set[std::size_t(Layer::cut_body)]
                        : (mode == Mode::colour && v.keys[1] != 0) ? r.clipped_body
                                                                   : set[std::size_t(Layer::body)];
    use(p);
    glBindVertexArray(b.box_array.id());
    glBindBuffer(GL_ARRAY_BUFFER, b.boxes.id());
    counts.chosen += count;
    bool moved = false;
    // The plain body entry only: a cut or a treated part needs the instance's prism, so takes the fine boxes.
    // The id pass too while a part is ignored: the merged mesh leaves out faces that only its neighbours
    // hide.
    coarse = box_level == 0 && levels_used == 1 && b.coarse_count && !b.coarse_stale &&
             &p == &set[std::size_t(Layer::body)] && v.keys[1] == 0;
    if (coarse) {
      counts.chosen += std::uint64_t(b.coarse_count) - count;
      glBindVertexArray(b.coarse_array.id());
      // The matte pieces first, by the entry that draws no edge lines and so carries no corner coordinates,
      // then the trimmed ones; the id pass takes both lists by its one entry.
      const std::uint32_t trim_base = b.coarse_matte_starts.back();
      bool counted = false;
      for (int list = 0; list < 2; ++list) {
        const std::vector<std::uint32_t>& starts = list == 0 ? b.coarse_matte_starts : b.coarse_trim_starts;
        const std::uint32_t base = list == 0 ? 0 : trim_base;
        if (starts.back() == 0) continue;
        use(mode == Mode::id ? r.merged_body_id : list == 0 ? r.merged_matte_body : r.merged_body);
        draw_visible_runs(
            b.coarse_clusters, b.rect_slabs, b.coarse_count, v, [&](std::uint32_t first, std::uint32_t end) {
              // Runs of at most 2,048 pieces keep each call's vertex range within what the driver shades at
              // once.
              for (std::uint32_t from = first; from < end; from += 2048) {
                const std::uint32_t to = std::min(end, from + 2048);
                const std::uint32_t i0 = starts[from], i1 = starts[to];
                if (i1 <= i0) continue;
                glDrawRangeElements(GL_TRIANGLES,
                                    8 * from,
                                    b.coarse_reach[to - 1] - 1,
                                    GLsizei(i1 - i0),
                                    GL_UNSIGNED_INT,
                                    reinterpret_cast<const void*>(std::size_t(base + i0) * 4));
                ++counts.draw_calls;
              }
              if (!counted) counts.visible += end - first;
            });
        counted = true;
      }
      glBindVertexArray(b.box_array.id());
    } else {
      draw_visible_boxes(b, v, count, counts, moved);
    }
    if (moved) box_attributes(0);
  }
  if (!b.family_headers.empty()) {
    const bool treated = mode == Mode::colour && v.keys[1] != 0;
    // The plain surface entry knows no box: a cut or a treated part takes the clipped entry.
    use(mode == Mode::colour && (treated || section_on(v)) ? r.clipped_family
                                                           : set[std::size_t(Layer::family)]);
    glBindVertexArray(b.family_array.id());
    for (std::size_t f = 0; f < b.family_headers.size(); ++f) {
      const FamilyHeader& h = b.family_headers[f];
      const std::uint64_t level = std::min<std::uint64_t>(
          family_levels && f < family_levels->size() ? (*family_levels)[f] : box_level, 3);
      const std::uint32_t parts = family_parts(h, level);
      // Every instance counts at its family's level, drawn or culled.
      counts.family_instances[level] += h.instances;
      // The coarse mesh holds the first class of every family.
      if (parts == 0 || coarse) continue;
      counts.chosen += std::uint64_t(parts) * h.instances;
      draw_visible_family(b, f, v, parts, counts);
    }
  }
  if (b.pane_count) {
    use(mode == Mode::colour && !section_on(v) ? r.uncut_window : set[std::size_t(Layer::window)]);
    glBindVertexArray(b.glass_array.id());
    glDrawElements(GL_TRIANGLES, GLsizei(6 * b.pane_count), GL_UNSIGNED_INT, nullptr);
  }
  const std::uint32_t symbols = symbol_level == 0 ? b.s1 : symbol_level == 1 ? b.s2 : b.symbol_count;
  if (b.symbol_count && symbols > 0) {
    use(set[std::size_t(Layer::symbol)]);
    glBindVertexArray(b.symbol_array.id());
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(symbols));
  }
  if (mode == Mode::colour && v.keys[1] != 0 && v.keys[2] == 2 && b.references)
    draw_reference_overlay(r, b, v.keys[1], chosen_boxes, box_level, family_levels);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  return counts;
}

DrawCounts draw_scene_item_by_item(const SceneGpuResources& r, const SceneGpuBuffers& b, std::size_t slot,
                                   const View& v) {
  const auto& set = r.colour;
  DrawCounts counts;
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, b.cameras[std::min<std::size_t>(slot, 2)].id());
  if (b.vertex_count) {
    use(set[std::size_t(Layer::triangle)]);
    glBindVertexArray(b.triangle_array.id());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(b.vertex_count));
    ++counts.draw_calls;
  }
  if (b.box_count) {
    use(set[std::size_t(section_on(v) ? Layer::cut_body : Layer::body)]);
    glBindVertexArray(b.box_array.id());
    glBindBuffer(GL_ARRAY_BUFFER, b.boxes.id());
    for (std::uint32_t k = 0; k < b.box_count; ++k) {
      box_attributes(k);
      glDrawElementsInstanced(GL_TRIANGLES, 30, GL_UNSIGNED_SHORT, nullptr, 1);
      ++counts.draw_calls;
    }
    box_attributes(0);
    counts.chosen = counts.visible = b.box_count;
  }
  if (!b.family_headers.empty()) {
    use(set[std::size_t(Layer::family)]);
    glBindVertexArray(b.family_array.id());
    for (const FamilyHeader& h : b.family_headers)
      for (std::uint32_t k = 0; k < h.instances; ++k) {
        family_attributes(b, h, k);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(30 * h.parts), GL_UNSIGNED_SHORT, nullptr, 1);
        ++counts.draw_calls;
      }
  }
  if (b.pane_count) {
    use(set[std::size_t(Layer::window)]);
    glBindVertexArray(b.glass_array.id());
    glDrawElements(GL_TRIANGLES, GLsizei(6 * b.pane_count), GL_UNSIGNED_INT, nullptr);
    ++counts.draw_calls;
  }
  if (b.symbol_count) {
    use(set[std::size_t(Layer::symbol)]);
    glBindVertexArray(b.symbol_array.id());
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(b.symbol_count));
    ++counts.draw_calls;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  return counts;
}

}  // namespace ortval::raum::gpu
