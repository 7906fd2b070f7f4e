#include "ortval-plan/src/dienste/referenzen/uebernahme/pruefung.hpp"

#include "ortval-plan/src/modell/kern/items.hpp"

namespace ortval::referenzen {

grundlage::Result<void> validate_references(const References& r) {
  // The items of each adopted wall as first made must still form a sound storey list of their own, checked
  // right after that wall's members.
  return check_references(
      r, [](const std::vector<gebaeude::Item>& items) { return kern::check_storey_items(items); });
}

}  // namespace ortval::referenzen
