/*
 * Keeps the node list in step with the drawn items and checks its content. Pruning first gathers
 * the lights and air outlets of all storeys, then erases the nodes that match none; validation
 * reads the list alone and stops at the first problem.
 */
#include "ortval-plan/src/daten/technik/upkeep.hpp"

#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace ortval::technik {

namespace {

// Each storey's items in storey order, the active storey's from the live list; without a house the live list.
template <class F>
void for_each_storey(const std::vector<gebaeude::Item>& working, const std::optional<gebaeude::House>& house,
                     F&& visit) {
  if (!house) return visit(working);
  for (std::size_t n = 0; n < house->levels.size(); ++n) {
    // The live list replaces the active storey's stored plan, which is not read here, so edits not
    // yet stored there still count.
    if (n == house->active)
      visit(working);
    else if (house->levels[n].plan)
      visit(house->levels[n].plan->items);
  }
}

}  // namespace

void prune_technical_nodes(std::vector<Node>& nodes, const std::vector<gebaeude::Item>& working,
                           const std::optional<gebaeude::House>& house) {
  if (nodes.empty()) return;
  // One kind per number: if two storeys share a number, the later storey's kind wins, so this
  // relies on numbers being unique across storeys.
  std::unordered_map<std::uint32_t, gebaeude::Kind> fixtures;
  for_each_storey(working, house, [&](const std::vector<gebaeude::Item>& items) {
    for (const gebaeude::Item& it : items)
      if (it.kind == gebaeude::Kind::light || it.kind == gebaeude::Kind::air) fixtures[it.id] = it.kind;
  });
  std::erase_if(nodes, [&](const Node& node) {
    auto f = fixtures.find(node.id);
    return f == fixtures.end() || f->second != (node.air ? gebaeude::Kind::air : gebaeude::Kind::light);
  });
}

grundlage::Result<void> validate_technical_nodes(const std::vector<Node>& nodes) {
  if (nodes.size() > 1000000) return grundlage::fail("Zu viele Technikpunkte.");
  std::unordered_set<std::uint32_t> seen;
  seen.reserve(nodes.size());
  for (const Node& node : nodes) {
    // The kind plays no part: a light node and an air node with the same number are refused as
    // well.
    if (node.id == 0 || !seen.insert(node.id).second)
      return grundlage::fail("Ein Technikpunkt fehlt oder gehört zu mehreren Gruppen.");
    // Written as a negated range so that a NaN, which fails both comparisons, is refused; the via
    // point below does likewise.
    if (node.group < 1 || node.group > 99 || !(node.value >= 0 && node.value <= 1000000))
      return grundlage::fail("Zuordnung oder Wert für Punkt " + std::to_string(node.id) + " ist ungültig.");
    if (node.via && !(std::fabs(node.via->x) <= 100000 && std::fabs(node.via->y) <= 100000))
      return grundlage::fail("Ein Zwischenpunkt liegt außerhalb der Zeichenfläche.");
  }
  return {};
}

}  // namespace ortval::technik
