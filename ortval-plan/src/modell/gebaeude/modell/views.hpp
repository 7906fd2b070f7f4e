#pragma once
// The views the plan-book editor can place on a sheet: a floor plan (and a section where the project has
// one) per storey, four elevations, and details at windows and at thick walls.
#include <cstdint>
#include <vector>

#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::gebaeude {

// type 0 floor plan, 1 section, 2 elevation, 3 detail; sub: side (0 south, 1 west, 2 north, 3 east) or
// detail kind (0 sill, 1 jamb, 2 head, 3 base, 4 slab edge); index: storey, or item id for details.
struct ViewCandidate {
  std::uint8_t type{}, sub{};
  std::uint32_t index{};
  friend bool operator==(const ViewCandidate&, const ViewCandidate&) = default;
};

std::vector<ViewCandidate> list_view_candidates(const projekt::Book& model, const Items& working);

}  // namespace ortval::gebaeude
