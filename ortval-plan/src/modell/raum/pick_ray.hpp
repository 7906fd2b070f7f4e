#pragma once
// The CPU check of a click in the 3D view: the view ray through an image point against the component blocks
// and glass panes of the scene, cut to the section box, nearest hit first.
#include <array>
#include <cstdint>
#include <optional>

#include "ortval-plan/src/modell/raum/scene.hpp"
#include "ortval-plan/src/modell/raum/view_fit.hpp"

namespace ortval::raum {

struct RayCut {
  std::array<float, 4> lo{}, hi{};  // the section box in scene coordinates, lo[3] > 0.5 while on
  std::uint32_t ignored{};          // a hidden or see-through part the click passes through
};

// The name of the nearest named block or pane under image point (u, v) of the view; none for the
// background, slabs and unnamed pieces.
std::optional<std::uint32_t> pick_scene_ray(const SceneSource& scene, const OrthoView& view, float u, float v,
                                            const RayCut& cut = {});

}  // namespace ortval::raum
