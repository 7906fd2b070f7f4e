#pragma once
// What an open drawing proposal adds, changes and deletes against the storey's current items, as the
// proposal comparison panel lists it.
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::treppe {

// At least one side is present.
struct ItemChange {
  std::optional<gebaeude::Item> before;
  std::optional<gebaeude::Item> after;
};

// Added and changed items in the proposal's order (fields compared exactly), then deleted items in the
// storey's order. Of two items with one id in a list, the first counts.
std::vector<ItemChange> diff_item_lists(const gebaeude::Items& current, const gebaeude::Items& proposed);

// "Neu", "Geändert" or "Gelöscht".
std::string_view change_status(const ItemChange& change);
// "Wand 7   ·   Geändert": kind and id of the proposed item, of the current one for a deleted item.
std::string change_line(const ItemChange& change);
// The deleted items only are in red.
bool change_is_deletion(const ItemChange& change);

}  // namespace ortval::treppe
