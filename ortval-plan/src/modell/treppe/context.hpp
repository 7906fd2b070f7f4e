#pragma once
// The snapshot of one storey that a stair design depends on, and the check whether the model still matches
// it. Only storeys with a storey above them have a context.
#include <cstddef>
#include <optional>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::treppe {

struct StoreyWall {
  std::size_t storey{};
  gebaeude::Item item;
  friend bool operator==(const StoreyWall&, const StoreyWall&) = default;
};

// Exact comparison throughout: a NaN never equals anything and so counts as a change.
struct StairContext {
  std::optional<stufen::Stair> stair;  // the first stair starting on the storey
  std::size_t storey{};
  double elevation{};
  double clear{};
  gebaeude::Plate plate;
  gebaeude::Plate upper;
  std::vector<StoreyWall> walls;  // the storey's walls, then those of the storey above, in list order
  friend bool operator==(const StairContext&, const StairContext&) = default;
};

// Requires storey s + 1 to exist.
StairContext capture_stair_context(const gebaeude::House& house, const gebaeude::Items& working,
                                   std::size_t s);

bool stair_context_unchanged(const StairContext& reference, const gebaeude::House& house,
                             const gebaeude::Items& working);

}  // namespace ortval::treppe
