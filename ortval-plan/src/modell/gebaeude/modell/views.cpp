/*
 * Collects the candidates in a fixed order: plans and sections by storey, the four elevations,
 * then details in list order. Two storeys without a section give 2 + 4 = 6 entries before the
 * first detail.
 */
#include "ortval-plan/src/modell/gebaeude/modell/views.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::gebaeude {

std::vector<ViewCandidate> list_view_candidates(const projekt::Book& model, const Items& working) {
  std::vector<ViewCandidate> out;
  const std::size_t storeys = storey_count(model);
  for (std::size_t j = 0; j < storeys; ++j) {
    out.push_back({0, 0, std::uint32_t(j)});
    if (model.section) out.push_back({1, 0, std::uint32_t(j)});
  }
  for (std::uint8_t side = 0; side < 4; ++side) out.push_back({2, side, 0});
  for (std::size_t j = 0; j < storeys; ++j) {
    const Items* items = model_storey_items(model, working, j);
    if (!items) continue;
    for (const Item& it : *items) {
      if (it.kind == Kind::window) {
        for (std::uint8_t kind = 0; kind < 3; ++kind) out.push_back({3, kind, it.id});
      } else if (it.kind == Kind::wall && it.thick >= 0.165) {
        // Walls under 0.165 m get no detail; thicker ones get the base on the lowest storey and
        // the slab edge above.
        out.push_back({3, std::uint8_t(j == 0 ? 3 : 4), it.id});
      }
    }
  }
  return out;
}

}  // namespace ortval::gebaeude
