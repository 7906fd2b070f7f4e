/*
 * Turns a body mesh or a ready scene into a preview, and sets up the view and callback that draw
 * it. The mesh is moved to its own centre, coloured by face kind and given outline edges where
 * faces meet. Both sources then pass through finish_body_preview, which keeps the scene for CPU
 * drawing and adds a GPU scene when a hardware device is present. The view is fitted to whichever
 * of the two is drawn.
 */
#include "ortval-plan/src/modell/raum/werkstueck/werkstueck.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "ortval-plan/src/modell/raum/navigation_scene.hpp"
#include "ortval-plan/src/modell/raum/packing.hpp"
#include "ortval-plan/src/modell/raum/preview.hpp"
#include "ortval-plan/src/modell/raum/view_fit.hpp"

namespace ortval::raum::werkstueck {
namespace {

using geometriekern::koerper::MeshPartKind;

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

// What the first triangle to use an edge left behind, for comparison when a neighbour reaches the
// same edge.
struct EdgeOwner {
  std::uint64_t tag{}, payload{};
  Normal normal;
};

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
  // NaN coordinates do not count; an axis with no usable value is centred on 0.
  for (int k = 0; k < 3; ++k) out.centre[k] = lo[k] <= hi[k] ? (lo[k] + hi[k]) / 2 : 0.0;
  std::vector<Vec3> v(mesh.vertices.size());
  // Centring in double before narrowing keeps the float vertices precise for bodies far from the
  // origin.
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
    // The lower bound avoids dividing by zero; a triangle without area keeps a zero normal.
    const double len = std::max(std::sqrt(dot(n, n)), 1e-14);
    n = {n.x / len, n.y / len, n.z / len};
    const std::uint64_t tag = face_tag(t.part);
    const std::uint64_t payload = t.part.kind == MeshPartKind::Hole ? t.part.hole : 0;
    Rgb colour;
    // Caps facing more sideways than up or down get the warm colour, lying caps the pale one.
    if (tag <= 1)
      colour = std::abs(n.z) < 0.65 ? Rgb{219, 158, 92} : Rgb{168, 216, 220};
    else if (tag == 2)
      colour = {113, 188, 198};
    else
      colour = accent ? Rgb{217, 127, 59} : Rgb{79, 151, 160};
    triangles.push_back(TriangleItem{a, b, c, colour, 0});
    for (const auto& [p, q] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}}) {
      // Neighbours may run along a shared edge in opposite directions; ordering the indices gives
      // both the same key.
      const auto key = std::minmax(p, q);
      const auto [it, fresh] = edges.try_emplace({key.first, key.second}, EdgeOwner{tag, payload, n});
      if (fresh) continue;
      const EdgeOwner& o = it->second;
      // An edge line is drawn between different faces, between different holes, or at a fold of
      // more than about 21 degrees. A round side in 15 degree steps stays smooth, while 30 degree
      // steps show lines. An edge used by one triangle alone gets none.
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
  // Both the navigation scene and the GPU scene read the scene, so they must be made before it is
  // moved out below.
  if (gpu && !gpu->software) out.gpu_scene = compute_mesh_radius(scene, nav, *gpu);
  out.cpu_scene = std::move(scene);
  out.stats = std::make_shared<gpu::GpuFrameStats>();
  return out;
}

std::optional<BodyPreview> build_scene_preview(SceneSource scene, const std::optional<SharedGpuState>& gpu) {
  // Lines or slabs alone do not make a preview. The scene's coordinates are kept, so the centre is
  // zero.
  if (scene.blocks.empty() && scene.triangles.empty()) return std::nullopt;
  return finish_body_preview(std::move(scene), gpu, {});
}

OrthoView body_preview_view(const BodyPreview& preview, const PreviewCamera& camera, std::uint64_t width,
                            std::uint64_t height) {
  OrthoView view = fit_view_bounds(
      preview.gpu_scene ? preview.preview_part : preview.cpu_scene, camera.yaw, camera.pitch, width, height);
  if (camera.zoom != 1 || camera.pan_x != 0 || camera.pan_y != 0) {
    const float w = float(width), h = float(height);
    // Zooms about the middle of the area, then pans by a fraction of its size: width 800, cx 500,
    // zoom 2 and pan 0.1 give 680.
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
  // A thin depth slab near the viewer: the lines' fixed pull towards the viewer then counts for more of
  // the body's depth.
  for (std::size_t k = 0; k < 3; ++k) cb.view.depth[k] *= 0.014f;
  cb.view.depth[3] = 0.007f;
  // The handle is moved only after its radius and target format have been read; moving it earlier
  // would leave scene null.
  cb.scene = std::move(scene);
  cb.stats = std::move(stats);
  cb.slot = 0;
  cb.generation = 1;
  cb.rect = rect;
  return cb;
}

}  // namespace ortval::raum::werkstueck
