#pragma once
// The measuring window's simplified scene, every wall as plain boxes split around its openings with a glass
// pane per opening, and the pick of the item under a screen point of its parallel view: the scene's faces and
// slabs hide what lies behind them; walls, their openings and ceiling symbols are picked from the model.
#include <cstdint>
#include <optional>

#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/raum/house_scene.hpp"
#include "ortval-plan/src/modell/raum/view_fit.hpp"

namespace ortval::raum {

// One storey's walls as boxes at storey height 0, relative to the origin; with `highlight`, the selected wall
// in the mark colour and the selected opening's pane marked.
void wall_box_items(SceneSource& part, const gebaeude::Items& items, bool highlight, std::uint32_t selected,
                    double origin_x, double origin_y);

// The house scene with wall_box_items as the storey builder.
SceneSource build_wall_box_scene(const gebaeude::Items& working, const projekt::Book& model, bool highlight,
                                 std::uint32_t selected, float gap, bool roof);

// The section box in scene coordinates (on above 0.5) and the item being edited, which is never picked.
struct ClipBox {
  Vec3 lo, hi;
  float on{};
  std::uint32_t excluded{};
};

struct PickResult {
  std::size_t storey{};
  std::uint32_t id{};
  friend bool operator==(const PickResult&, const PickResult&) = default;
};

// Whether screen point (x, y) falls in the projected triangle, and the depth there (larger is nearer).
struct TriangleDepth {
  bool inside{};
  double depth{};
};
TriangleDepth screen_triangle_depth(const std::array<Vec3, 3>& triangle, const OrthoView& camera, double x,
                                    double y);

// What the editor shows of its storeys: the list displayed for the active storey (or the bare list without a
// house), the storey gap, and whether only the active storey is shown.
struct PickStoreys {
  const gebaeude::Items& displayed;
  float gap{};
  bool active_only{};
};

std::optional<PickResult> pick_in_parallel_view(const projekt::Book& model, const PickStoreys& storeys,
                                                const SceneSource& scene, const OrthoView& camera, double x,
                                                double y, const ClipBox& clip);

}  // namespace ortval::raum
