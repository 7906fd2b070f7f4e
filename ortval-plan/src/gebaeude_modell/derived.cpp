#include "ortval-plan/src/gebaeude_modell/derived.hpp"

#include <set>

#include "ortval-plan/src/technik/upkeep.hpp"

namespace ortval::gebaeude {

namespace {

std::set<std::uint32_t> present_ids(const Model& model, const Items& items) {
  std::set<std::uint32_t> present;
  for (const Item& it : items) present.insert(it.id);
  if (model.house)
    for (std::size_t n = 0; n < model.house->levels.size(); ++n) {
      if (n == model.house->active) continue;
      for (const Item& it : model.house->levels[n].plan->items) present.insert(it.id);
    }
  return present;
}

}  // namespace

bool derived_parts_current(const Model& model, const Items& items) {
  if (!model.tech.nodes.empty()) {
    std::vector<technik::Node> kept = model.tech.nodes;
    technik::prune_technical_nodes(kept, items, model.house);
    if (kept.size() != model.tech.nodes.size()) return false;
  }
  if (model.walls.empty() && model.windows.empty()) return true;
  auto present = present_ids(model, items);
  for (const auto* map : {&model.walls, &model.windows})
    for (const auto& entry : *map)
      if (!present.contains(entry.first)) return false;
  return true;
}

void recompute_derived_parts(Model& model, const Items& items) {
  technik::prune_technical_nodes(model.tech.nodes, items, model.house);
  auto present = present_ids(model, items);
  for (auto* map : {&model.walls, &model.windows})
    std::erase_if(*map, [&](const auto& entry) { return !present.contains(entry.first); });
}

}  // namespace ortval::gebaeude
