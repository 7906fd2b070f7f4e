#include "ortval-plan/src/modell/raum/werkstueck/werkstueck.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/modell/greifen/zeichnen/zeichnen.hpp"
#include "ortval-plan/src/modell/raum/navigation_scene.hpp"
#include "ortval-plan/src/modell/raum/packing.hpp"
#include "ortval-plan/src/modell/raum/preview.hpp"
#include "ortval-plan/src/modell/raum/view_fit.hpp"

namespace ortval::raum::werkstueck {
namespace {

using geometriekern::koerper::MeshPartKind;

ImFont* semi_font() {
  ImFont* f = plattform::gui::fonts().semi;
  return f ? f : ImGui::GetFont();
}

constexpr ImU32 kInkU = IM_COL32(17, 32, 51, 255);

struct Normal {
  double x{}, y{}, z{};
};

double dot(const Normal& a, const Normal& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// 0 and 1 the caps, 2 the outside's sides, 3 and up the holes' (and added bodies') sides.
std::uint64_t face_tag(const geometriekern::koerper::MeshPart& part) {
  switch (part.kind) {
    case MeshPartKind::Start:
      return 0;
    case MeshPartKind::End:
      return 1;
    case MeshPartKind::Outside:
      return 2;
    case MeshPartKind::Hole:
      return 3;
  }
  return 3;
}

struct EdgeOwner {
  std::uint64_t tag{}, payload{};
  Normal normal;
};

Vec3 project_point(const OrthoView& v, double x, double y, double z) {
  return {float((v.right.x * x + v.right.y * y + v.right.z * z) * v.scale + v.cx),
          float((v.down.x * x + v.down.y * y + v.down.z * z) * v.scale + v.cy),
          0.0f};
}

bool has_renderer() {
  return ImGui::GetCurrentContext() && ImGui::GetIO().BackendRendererName != nullptr;
}

}  // namespace

std::optional<BodyPreview> build_body_preview(const geometriekern::koerper::Mesh& mesh,
                                              const std::optional<SharedGpuState>& gpu, bool accent) {
  if (mesh.vertices.empty()) return std::nullopt;
  constexpr double inf = std::numeric_limits<double>::infinity();
  std::array<double, 3> lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  for (const auto& p : mesh.vertices) {
    const double c[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k)
      if (!std::isnan(c[k])) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
  }
  BodyPreview out;
  for (int k = 0; k < 3; ++k) out.centre[k] = lo[k] <= hi[k] ? (lo[k] + hi[k]) / 2 : 0.0;
  std::vector<Vec3> v(mesh.vertices.size());
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = {float(mesh.vertices[i].x - out.centre[0]),
            float(mesh.vertices[i].y - out.centre[1]),
            float(mesh.vertices[i].z - out.centre[2])};

  std::map<std::pair<std::uint32_t, std::uint32_t>, EdgeOwner> edges;
  auto& triangles = out.cpu_scene.triangles;
  triangles.reserve(mesh.triangles.size());
  for (const auto& t : mesh.triangles) {
    const Vec3 a = v[t.a], b = v[t.b], c = v[t.c];
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, wx = c.x - a.x, wy = c.y - a.y,
                 wz = c.z - a.z;
    Normal n{uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx};
    const double len = std::max(std::sqrt(dot(n, n)), 1e-14);
    n = {n.x / len, n.y / len, n.z / len};
    const std::uint64_t tag = face_tag(t.part);
    const std::uint64_t payload = t.part.kind == MeshPartKind::Hole ? t.part.hole : 0;
    Rgb colour;
    if (tag <= 1)
      colour = std::abs(n.z) < 0.65 ? Rgb{219, 158, 92} : Rgb{168, 216, 220};
    else if (tag == 2)
      colour = {113, 188, 198};
    else
      colour = accent ? Rgb{217, 127, 59} : Rgb{79, 151, 160};
    triangles.push_back(TriangleItem{a, b, c, colour, 0});
    for (const auto& [p, q] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}}) {
      const auto key = std::minmax(p, q);
      const auto [it, fresh] = edges.try_emplace({key.first, key.second}, EdgeOwner{tag, payload, n});
      if (fresh) continue;
      const EdgeOwner& o = it->second;
      if (o.tag != tag || (o.tag >= 3 && tag >= 3 && o.payload != payload) || dot(n, o.normal) < 0.935)
        out.cpu_scene.lines.push_back(LineItem{0, v[p], v[q], 1.15f, Rgb{32, 85, 99}});
    }
  }
  return finish_body_preview(std::move(out.cpu_scene), gpu, out.centre);
}

BodyPreview finish_body_preview(SceneSource scene, const std::optional<SharedGpuState>& gpu,
                                const std::array<double, 3>& centre) {
  BodyPreview out;
  out.centre = centre;
  const NavigationScene nav = derive_navigation_scene(scene, false);
  out.preview_part = nav.preview;
  if (gpu && !gpu->software) out.gpu_scene = compute_mesh_radius(scene, nav, *gpu);
  out.cpu_scene = std::move(scene);
  out.stats = std::make_shared<gpu::GpuFrameStats>();
  return out;
}

std::optional<BodyPreview> build_scene_preview(SceneSource scene, const std::optional<SharedGpuState>& gpu) {
  if (scene.blocks.empty() && scene.triangles.empty()) return std::nullopt;
  return finish_body_preview(std::move(scene), gpu, {});
}

OrthoView body_preview_view(const BodyPreview& preview, const PreviewCamera& camera, std::uint64_t width,
                            std::uint64_t height) {
  OrthoView view = fit_view_bounds(
      preview.gpu_scene ? preview.preview_part : preview.cpu_scene, camera.yaw, camera.pitch, width, height);
  if (camera.zoom != 1 || camera.pan_x != 0 || camera.pan_y != 0) {
    const float w = float(width), h = float(height);
    view.cx = (view.cx - w / 2) * camera.zoom + w / 2 + camera.pan_x * w;
    view.cy = (view.cy - h / 2) * camera.zoom + h / 2 + camera.pan_y * h;
    view.scale *= camera.zoom;
  }
  return view;
}

gpu::SceneCallback make_body_scene_callback(std::shared_ptr<SceneHandle> scene,
                                            std::shared_ptr<gpu::GpuFrameStats> stats, const OrthoView& view,
                                            std::uint64_t width, std::uint64_t height,
                                            const std::array<float, 4>& rect) {
  gpu::SceneCallback cb;
  const float radius = std::max(scene->radius, 1.0f);
  cb.view = gpu::make_scene_view(
      view, width, height, radius, scene->gpu.srgb_target, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 3});
  cb.scene = std::move(scene);
  cb.stats = std::move(stats);
  cb.slot = 0;
  cb.generation = 1;
  cb.rect = rect;
  return cb;
}

float paint_body_preview(BodyPreview& p, ImDrawList* list, const std::array<float, 4>& rect,
                         const PreviewCamera& camera,
                         const std::vector<std::vector<geometriekern::Point3>>& outlines) {
  const auto size = [](float extent) { return std::uint64_t(std::max(1.0f, std::round(extent))); };
  const std::uint64_t W = size(rect[2] - rect[0]), H = size(rect[3] - rect[1]);
  const OrthoView view = body_preview_view(p, camera, W, H);
  if (p.gpu_scene) {
    if (list)
      gpu::new_scene_paint_callback(list, make_body_scene_callback(p.gpu_scene, p.stats, view, W, H, rect));
  } else {
    if (!p.cached || p.cached->width != W || p.cached->height != H || !(p.cached->camera == camera)) {
      BodyPreview::Cached c{
          W,
          H,
          camera,
          render_cpu_preview(
              p.cpu_scene, camera.yaw, camera.pitch, W, H, camera.zoom, camera.pan_x, camera.pan_y),
          std::nullopt};
      ++p.cpu_renders;
      if (has_renderer() && c.image.width > 0 && c.image.height > 0) {
        std::vector<std::uint8_t> rgba(std::size_t(c.image.width * c.image.height * 4), 255);
        for (std::size_t i = 0, n = std::size_t(c.image.width * c.image.height); i < n; ++i)
          std::copy_n(c.image.rgb.begin() + std::ptrdiff_t(3 * i), 3, rgba.begin() + std::ptrdiff_t(4 * i));
        c.texture = plattform::gui::upload_rgba_texture(int(c.image.width), int(c.image.height), rgba);
      }
      p.cached = std::move(c);
    }
    if (list && p.cached->texture)
      list->AddImage(ImTextureID(p.cached->texture->id),
                     ImVec2(rect[0], rect[1]),
                     ImVec2(rect[2], rect[3]),
                     ImVec2(0, 0),
                     ImVec2(1, 1),
                     IM_COL32_WHITE);
  }
  if (list)
    for (const auto& line : outlines) {
      std::vector<ImVec2> points;
      for (const auto& q : line) {
        const Vec3 s = project_point(view, q.x - p.centre[0], q.y - p.centre[1], q.z - p.centre[2]);
        points.emplace_back(rect[0] + s.x, rect[1] + s.y);
      }
      if (points.size() < 2) continue;
      list->AddPolyline(points.data(), int(points.size()), IM_COL32(255, 255, 255, 220), 0, 3.2f);
      list->AddPolyline(points.data(), int(points.size()), IM_COL32(183, 86, 22, 255), 0, 1.7f);
    }
  return view.scale;
}

void draw_empty_workpiece(ImDrawList* dl, ImVec2 a, ImVec2 b) {
  static const char* text = "Ein Profil zeichnen oder ein Beispiel wählen.";
  greifen::draw_background_grid(dl, a, b);
  if (b.y - a.y < 165) return greifen::draw_centred_hint(dl, a, b, text);
  const float u = (a.x + b.x) / 2, v = (a.y + b.y) / 2 - 25;
  const ImU32 stroke = IM_COL32(16, 27, 44, 255);
  const auto face = [&](std::array<ImVec2, 4> p, ImU32 fill) {
    dl->AddConvexPolyFilled(p.data(), 4, fill);
    dl->AddPolyline(p.data(), 4, stroke, ImDrawFlags_Closed, 1.3f);
  };
  face({ImVec2(u - 68, v - 7), ImVec2(u - 10, v + 22), ImVec2(u - 10, v + 51), ImVec2(u - 68, v + 22)},
       IM_COL32(0, 120, 140, 255));
  face({ImVec2(u - 10, v + 22), ImVec2(u + 67, v - 14), ImVec2(u + 67, v + 15), ImVec2(u - 10, v + 51)},
       IM_COL32(52, 151, 164, 255));
  face({ImVec2(u - 68, v - 7), ImVec2(u + 9, v - 43), ImVec2(u + 67, v - 14), ImVec2(u - 10, v + 22)},
       IM_COL32(177, 227, 232, 255));
  ImFont* font = semi_font();
  const ImVec2 size = font->CalcTextSizeA(14, 1e9f, 0, text);
  dl->AddText(font, 14, ImVec2(u - size.x / 2, v + 72 - size.y / 2), kInkU, text);
}

void draw_scale_bar(ImDrawList* dl, ImVec2 a, ImVec2 b, double pixels_per_metre) {
  const double metres = greifen::scale_bar_length(pixels_per_metre);
  if (!(metres > 0)) return;
  const float length = float(metres * pixels_per_metre), x = a.x + 14, y = b.y - 26;
  dl->AddLine(ImVec2(x, y), ImVec2(x + length, y), kInkU, 1.5f);
  dl->AddLine(ImVec2(x, y - 4), ImVec2(x, y + 4), kInkU, 1.2f);
  dl->AddLine(ImVec2(x + length, y - 4), ImVec2(x + length, y + 4), kInkU, 1.2f);
  const std::string label = metres < 1
                                ? ortval::profil::skizze::format_trimmed_decimal(metres * 1000, 3) + " mm"
                                : ortval::profil::skizze::format_trimmed_decimal(metres, 3) + " m";
  dl->AddText(semi_font(), 11.5f, ImVec2(x, y + 5), kInkU, label.c_str());
}

void draw_axis_cross(ImDrawList* dl, ImVec2, ImVec2 b, float yaw, float pitch) {
  SceneSource unit;
  unit.lines.push_back(LineItem{0, {-1, -1, -1}, {1, 1, 1}, 1, {}});
  const OrthoView v = fit_view_bounds(unit, yaw, pitch, 100, 100);
  const ImVec2 o(b.x - 46, b.y - 46);
  static constexpr const char* names[] = {"X", "Y", "Z"};
  const ImU32 colours[] = {IM_COL32(157, 72, 17, 255), IM_COL32(0, 120, 140, 255), IM_COL32(16, 27, 44, 255)};
  const Vec3 axes[] = {{v.right.x, v.down.x, 0}, {v.right.y, v.down.y, 0}, {v.right.z, v.down.z, 0}};
  for (int k = 0; k < 3; ++k) {
    const float len = std::hypot(axes[k].x, axes[k].y);
    const ImVec2 end(o.x + 28 * axes[k].x, o.y + 28 * axes[k].y);
    dl->AddLine(o, end, colours[k], 1.6f);
    const float ux = len > 1e-6f ? axes[k].x / len : 0, uy = len > 1e-6f ? axes[k].y / len : 0;
    dl->AddText(semi_font(), 11, ImVec2(end.x + 9 * ux - 3, end.y + 9 * uy - 6), colours[k], names[k]);
  }
}

}  // namespace ortval::raum::werkstueck
