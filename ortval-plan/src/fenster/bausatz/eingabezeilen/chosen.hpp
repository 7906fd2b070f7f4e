#pragma once
// The list of chosen drawing items: one ticked check box per chosen item of the dialog's list; unticking
// drops the item from the choice. A door or window goes with its chosen wall and cannot be dropped alone.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::eingabezeilen {

struct ChosenEntry {
  std::string label;  // "Tür 12   ·   Wand 3" or "Linie 4"
  bool enabled{};
};
// `mode` is the dialog's mode; items other than doors and windows on a chosen wall are editable in mode 2
// only.
ChosenEntry chosen_entry(const gebaeude::Item& item, const std::set<std::uint32_t>& chosen,
                         std::uint8_t mode);

// True when an item was dropped from `chosen` in this frame.
bool chosen_items_list(const std::vector<gebaeude::Item>& items, std::set<std::uint32_t>& chosen,
                       std::uint8_t mode);

}  // namespace ortval::eingabezeilen
