/*
 * Matches two item lists by id and words each difference for the panel. diff_item_lists indexes
 * both lists; the other functions read a change by which of its two sides is present.
 */
#include "ortval-plan/src/modell/treppe/proposal_diff.hpp"

#include <unordered_map>

#include "ortval-plan/src/daten/gebaeude/names.hpp"

namespace ortval::treppe {

std::vector<ItemChange> diff_item_lists(const gebaeude::Items& current, const gebaeude::Items& proposed) {
  std::unordered_map<std::uint32_t, const gebaeude::Item*> now, next;
  for (const gebaeude::Item& it : current) now.try_emplace(it.id, &it);
  for (const gebaeude::Item& it : proposed) next.try_emplace(it.id, &it);
  std::vector<ItemChange> out;
  for (const gebaeude::Item& it : proposed) {
    auto found = now.find(it.id);
    // Matching goes by id, not position, so moving an item within the list is no change.
    if (found != now.end() && *found->second == it) continue;
    out.push_back({found == now.end() ? std::nullopt : std::optional(*found->second), it});
  }
  for (const gebaeude::Item& it : current)
    if (!next.contains(it.id)) out.push_back({it, std::nullopt});
  return out;
}

std::string_view change_status(const ItemChange& c) {
  if (!c.after) return "Gelöscht";
  return c.before ? "Geändert" : "Neu";
}

bool change_is_deletion(const ItemChange& c) {
  return !c.after;
}

std::string change_line(const ItemChange& c) {
  // Reading before is valid only because a change without after has one; a change with both sides
  // empty must not get here.
  const gebaeude::Item& it = c.after ? *c.after : *c.before;
  return std::string(gebaeude::kind_word(it.kind)) + " " + std::to_string(it.id) + "   ·   " +
         std::string(change_status(c));
}

}  // namespace ortval::treppe
