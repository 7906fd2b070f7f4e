#pragma once
// The profile bodies of the project as faces of the building scene: the result solids of the Boolean links
// first (in the two link colours below), then every body that no link uses, each on the storey of its
// sketch. A link or body that cannot be built or meshed is missing from the scene; the others remain.
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/raum/scene.hpp"

namespace ortval::raum {

// Link results carry two fixed colours, so that a check can count them in the built scene: the faces the
// tool leaves in a target in the shaft colour, the target's own remaining faces in the result colour.
inline constexpr Rgb kLinkResultColour{115, 173, 179};
inline constexpr Rgb kShaftColour{181, 122, 67};

// Corners in absolute plan metres and project heights, lifted by the storey index × gap.
struct SolidFace {
  std::array<std::array<double, 3>, 3> corners{};
  Rgb colour;
};

// With `only_storey`, the bodies and link results of that storey alone.
std::vector<SolidFace> mesh_profile_bodies(const projekt::Book& model, double gap,
                                           std::optional<std::size_t> only_storey = std::nullopt);

}  // namespace ortval::raum
