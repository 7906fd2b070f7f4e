#pragma once
// The scene of a whole house or of one storey's drawing items: walls with their layers and openings, plan
// lines and circles, lights and air outlets, and the storey slabs.
#include <cstdint>
#include <functional>
#include <optional>

#include "ortval-plan/src/gebaeude_modell/model.hpp"
#include "ortval-plan/src/raum/wall_scene.hpp"

namespace ortval::raum {

struct SceneOptions {
  std::uint32_t selection_kind{};  // 1: one item, marked in the scene
  std::uint32_t selected_id{};
  float spread{};  // extra height per storey index
  bool roof{};
  bool active_only{};
  Marking marking() const { return {selection_kind == 1, std::int64_t(selected_id)}; }
};

// The wall's layer build-up as the scene reads it; none for an item that is not an evaluable wall.
std::optional<WallLayerBuildUp> compute_wall_layers(const gebaeude::Items& items, const gebaeude::Model& model,
                                                    const gebaeude::Item& wall,
                                                    const std::vector<const gebaeude::Item*>& hosted);

// One storey, heights relative to its floor and coordinates relative to the origin.
using StoreyBuilder = std::function<void(SceneSource&, const gebaeude::Items&, const SceneOptions&, double, double,
                                         const gebaeude::Model&)>;
void storey_scene_content(SceneSource& scene, const gebaeude::Items& items, const SceneOptions& options,
                               double origin_x, double origin_y, const gebaeude::Model& model);

// The whole-metre origin: the first point of the first non-empty storey outline, else the start of the first
// displayed item that is not a dimension, rounded half away from zero; (0, 0) without either.
std::array<double, 2> scene_origin(const gebaeude::Items& displayed, const std::optional<gebaeude::House>& house);

// A prism in a local frame: base corners origin + u·U + v·V over the u and v ranges, from za to zb. Ranges not
// longer than 0.1 mm give nothing.
void add_block(SceneSource& scene, gebaeude::Pt origin, gebaeude::Pt U, gebaeude::Pt V, double ua, double ub,
               double va, double vb, double za, double zb, Rgb colour);

// The faces of the building bodies (each lifted by its storey index × gap; roofs only with `roof`), of the
// site terrain and of the profile bodies (lifted like the building bodies), relative to the origin.
void add_model_solids(SceneSource& scene, const gebaeude::Model& model, double origin_x, double origin_y,
                      double gap, bool roof);

// The house scene, every storey through `builder` and lifted to its level, each storey's slab with the void
// of a stair arriving on it, the stairs of each storey, and the model's solids; the bare items without a
// house.
SceneSource build_building_scene(const gebaeude::Items& displayed, const gebaeude::Model& model,
                               const SceneOptions& options, const StoreyBuilder& builder);

}  // namespace ortval::raum
