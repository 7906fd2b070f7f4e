/*
 * Copies what a stair design depends on into one value; a later check captures the same storey
 * again and compares the two copies, so a field added to the context joins both the snapshot and
 * the check.
 */
#include "ortval-plan/src/modell/treppe/context.hpp"

#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/helpers.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::treppe {

StairContext capture_stair_context(const gebaeude::House& house, const gebaeude::Items& working,
                                   std::size_t s) {
  StairContext c;
  for (const stufen::Stair& st : house.stairs)
    if (st.lower == s) {
      c.stair = st;
      break;
    }
  c.storey = s;
  c.elevation = bezug::storey_elevation(house, s);
  c.clear = house.levels[s].clear;
  c.plate = house.levels[s].plate;
  c.upper = house.levels[s + 1].plate;
  for (auto& [n, wall] : bezug::walls_of_storeys(house, working, s, s + 1))
    c.walls.push_back({n, std::move(wall)});
  return c;
}

bool stair_context_unchanged(const StairContext& reference, const gebaeude::House& house,
                             const gebaeude::Items& working) {
  // Tested first because the capture reads level storey + 1. A house that has lost the storey
  // above counts as changed.
  if (!(reference.storey + 1 < house.levels.size())) return false;
  return capture_stair_context(house, working, reference.storey) == reference;
}

}  // namespace ortval::treppe
