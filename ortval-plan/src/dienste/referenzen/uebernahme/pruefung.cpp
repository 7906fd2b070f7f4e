#include "ortval-plan/src/dienste/referenzen/uebernahme/pruefung.hpp"

#include "ortval-plan/src/modell/kern/items.hpp"

namespace ortval::referenzen {

grundlage::Result<void> validate_references(const References& r) {
  if (auto ok = check_references(r); !ok) return ok;
  // The items of each adopted wall as first made must still form a sound storey list of their own; the
  // record layer cannot reach the storey item check.
  for (const Imported& link : r.links) {
    kern::Items items;
    items.reserve(link.members.size());
    for (const Assignment& member : link.members) items.push_back(member.initial);
    if (auto ok = kern::check_storey_items(items); !ok) return ok;
  }
  return {};
}

}  // namespace ortval::referenzen
