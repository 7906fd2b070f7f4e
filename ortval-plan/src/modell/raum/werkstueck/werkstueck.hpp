#pragma once
// The 3D preview of one body mesh for the workpiece views: the mesh as shaded triangles with its feature
// edges, centred on its box, for the GPU scene callback when the preview holds an uploaded scene and
// otherwise for a CPU picture kept while size and camera stay. Its painters are in the window layer.
#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Geometriekern/src/koerper/mesh.hpp"
#include "ortval-plan/src/modell/raum/cpu_frame.hpp"
#include "ortval-plan/src/modell/raum/gpu/paint.hpp"
#include "ortval-plan/src/modell/raum/scene.hpp"

namespace ortval::raum::werkstueck {

// Pans are fractions of the picture's width and height.
struct PreviewCamera {
  float yaw{}, pitch{}, zoom{1}, pan_x{}, pan_y{};
  friend bool operator==(const PreviewCamera&, const PreviewCamera&) = default;
};

struct BodyPreview {
  SceneSource cpu_scene;     // triangles and feature lines only
  SceneSource preview_part;  // the extreme points the GPU view is fitted over
  std::array<double, 3> centre{};
  std::shared_ptr<SceneHandle> gpu_scene;
  std::shared_ptr<gpu::GpuFrameStats> stats;
  struct Cached {
    std::uint64_t width{}, height{};
    PreviewCamera camera;
    RgbImage image;
    // The window layer's uploaded picture ("Körper · Vorschau"); empty without a renderer. Held untyped so
    // that the model stays free of the GUI toolkit.
    std::any texture;
  };
  std::optional<Cached> cached;
  std::uint64_t cpu_renders{};
};

// None for a mesh without vertices. `gpu`: the shared GPU state, given only when the scene may go to the
// GPU (a hardware adapter and no "--cpu"); `accent` colours hole and added-body sides orange.
std::optional<BodyPreview> build_body_preview(const geometriekern::koerper::Mesh& mesh,
                                              const std::optional<SharedGpuState>& gpu, bool accent);

// The preview of a scene already in preview coordinates (`centre`: where their origin lies in the project):
// its fitting points, and its GPU scene when `gpu` is given and no software adapter.
BodyPreview finish_body_preview(SceneSource scene, const std::optional<SharedGpuState>& gpu,
                                const std::array<double, 3>& centre);
// The same preview of a finished scene (a wall with its layers and openings), in the scene's own coordinates;
// none for a scene without blocks or triangles.
std::optional<BodyPreview> build_scene_preview(SceneSource scene, const std::optional<SharedGpuState>& gpu);

// The fitted camera of the preview for a W × H picture, with zoom about the centre and the pans.
OrthoView body_preview_view(const BodyPreview& preview, const PreviewCamera& camera, std::uint64_t width,
                            std::uint64_t height);

// The paint callback of an uploaded preview scene for the rectangle (min x, min y, max x, max y).
gpu::SceneCallback make_body_scene_callback(std::shared_ptr<SceneHandle> scene,
                                            std::shared_ptr<gpu::GpuFrameStats> stats, const OrthoView& view,
                                            std::uint64_t width, std::uint64_t height,
                                            const std::array<float, 4>& rect);

}  // namespace ortval::raum::werkstueck
