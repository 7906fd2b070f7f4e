/*
 * Keeps construction details and fixture nodes in step with the items that exist. One function
 * prunes the model in place; the other answers beforehand whether that would change anything. Both
 * prune nodes through the same call and test wall and window details against the same set of ids,
 * so a change to one has to be made in the other.
 */
#include "ortval-plan/src/modell/gebaeude/modell/derived.hpp"

#include <algorithm>
#include <vector>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/technik/upkeep.hpp"

namespace ortval::gebaeude {

namespace {

// Sorted and unique: one allocation instead of a tree node per item on large storeys.
class PresentIds {
 public:
  // The passed items stand for the active storey, so its stored plan is skipped.
  PresentIds(const projekt::Book& model, const Items& items) {
    ids_.reserve(items.size());
    for (const Item& it : items) ids_.push_back(it.id);
    if (model.house)
      for (std::size_t n = 0; n < model.house->levels.size(); ++n) {
        if (n == model.house->active) continue;
        for (const Item& it : model.house->levels[n].plan->items) ids_.push_back(it.id);
      }
    // unique removes only neighbouring repeats, and contains searches by halves; both need the
    // sorted order.
    std::sort(ids_.begin(), ids_.end());
    ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
  }
  bool contains(std::uint32_t id) const { return std::binary_search(ids_.begin(), ids_.end(), id); }

 private:
  std::vector<std::uint32_t> ids_;
};

}  // namespace

bool derived_parts_current(const projekt::Book& model, const Items& items) {
  if (!model.tech.nodes.empty()) {
    // Only the nodes are copied for the trial pruning, and a smaller count shows that some would
    // go.
    std::vector<technik::Node> kept = model.tech.nodes;
    technik::prune_technical_nodes(kept, items, model.house);
    if (kept.size() != model.tech.nodes.size()) return false;
  }
  if (model.walls.empty() && model.windows.empty()) return true;
  const PresentIds present(model, items);
  for (const auto* map : {&model.walls, &model.windows})
    for (const auto& entry : *map)
      if (!present.contains(entry.first)) return false;
  return true;
}

void recompute_derived_parts(projekt::Book& model, const Items& items) {
  technik::prune_technical_nodes(model.tech.nodes, items, model.house);
  // Without details there is nothing to test, so collecting the ids is spared.
  if (model.walls.empty() && model.windows.empty()) return;
  const PresentIds present(model, items);
  for (auto* map : {&model.walls, &model.windows})
    std::erase_if(*map, [&](const auto& entry) { return !present.contains(entry.first); });
}

}  // namespace ortval::gebaeude
