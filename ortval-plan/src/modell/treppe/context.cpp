#include "ortval-plan/src/modell/treppe/context.hpp"

#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::treppe {

std::vector<StoreyWall> collect_storey_walls(const gebaeude::House& house, const gebaeude::Items& working,
                                             std::size_t n) {
  std::vector<StoreyWall> out;
  if (const gebaeude::Items* items = gebaeude::storey_items_of(house, working, n))
    for (const gebaeude::Item& it : *items)
      if (it.kind == gebaeude::Kind::wall) out.push_back({n, it});
  return out;
}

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
  c.walls = collect_storey_walls(house, working, s);
  auto above = collect_storey_walls(house, working, s + 1);
  c.walls.insert(c.walls.end(), above.begin(), above.end());
  return c;
}

bool stair_context_unchanged(const StairContext& reference, const gebaeude::House& house,
                             const gebaeude::Items& working) {
  if (!(reference.storey + 1 < house.levels.size())) return false;
  return capture_stair_context(house, working, reference.storey) == reference;
}

}  // namespace ortval::treppe
