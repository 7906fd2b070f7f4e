/*
 * Gives each light and air outlet of the model a node with a sample value, in two passes over
 * every storey's list so that a storey's lights come before its outlets.
 */
#include "ortval-plan/src/modell/gebaeude/modell/services.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::gebaeude {

std::vector<technik::Node> default_service_nodes(const projekt::Book& model, const Items& working) {
  static constexpr double light_values[] = {24, 18, 18, 36};
  static constexpr double air_values[] = {25, 45};
  std::vector<technik::Node> nodes;
  for (std::size_t n = 0; n < storey_count(model); ++n) {
    const Items& list = *model_storey_items(model, working, n);
    std::size_t k = 0;
    for (const Item& it : list)
      if (it.kind == Kind::light)
        nodes.push_back({it.id, false, 1, light_values[k++ % 4], technik::Bend::across, std::nullopt});
    // Outlets start their own turn: after three lights the first outlet still gets 25, not 45.
    k = 0;
    for (const Item& it : list)
      if (it.kind == Kind::air)
        nodes.push_back({it.id, true, 1, air_values[k++ % 2], technik::Bend::down, std::nullopt});
  }
  return nodes;
}

}  // namespace ortval::gebaeude
