#pragma once
// The inspector's "Duplizieren": a copy beside the item, or for a door or window a copy in the free gap of
// its wall nearest to it.
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::inspektor {

// The copy has id 0 (the add gives it the next free one). Other kinds move by (+0.5 m, +0.5 m), a light or
// air outlet keeping its second point on its first; an opening needs its host wall and a gap as wide as it.
grundlage::Result<gebaeude::Item> duplicate_item(const std::vector<gebaeude::Item>& items,
                                                 const gebaeude::Item& item);

}  // namespace ortval::inspektor
