#pragma once
// A door or window changed in place on its host wall: the wall re-meshed into a patch of the shown scene.
// Anything else, or a wall whose pieces change in number, is left to a full rebuild.
#include <cstdint>
#include <optional>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/raum/patch.hpp"

namespace ortval::raum {

// One edited door or window: its storey, its position in that storey's list, the item before and after the
// change (kind and swing included) and the id of its host wall.
struct PendingEdit {
  std::uint64_t storey{}, item{};
  gebaeude::Item before, after;
  std::uint32_t host{};
  friend bool operator==(const PendingEdit&, const PendingEdit&) = default;
};

// The host wall of the edit re-meshed with the same numbers of pieces, lifted to its storey; none when the
// edit is not on the active storey, there is no plate outline, the wall or its span is missing, its layers
// do not evaluate, or the pieces differ in number or in their openings' ranges.
// `model` gives the house and the wall build-ups.
std::optional<ScenePatch> apply_model_change_to_scene(const SceneSource& scene,
                                                      const gebaeude::Items& displayed,
                                                      const projekt::Book& model,
                                                      std::uint32_t selection_kind, std::uint32_t selected_id,
                                                      float spread, const PendingEdit& edit);

}  // namespace ortval::raum
