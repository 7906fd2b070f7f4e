#include "ortval-plan/src/dienste/referenzen/uebernahme/pruefung.hpp"

#include "ortval-plan/src/daten/referenzen/pruefung.hpp"
#include "ortval-plan/src/daten/referenzen/topics.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"

namespace ortval::referenzen {

grundlage::Result<void> validate_references(const References& r) {
  if (auto ok = validate_issues(r.issues); !ok) return ok;
  if (auto ok = check_requirements(r.requirements); !ok) return ok;
  if (auto ok = check_links(r.links); !ok) return ok;
  for (const Imported& link : r.links) {
    kern::Items items;
    items.reserve(link.members.size());
    for (const Assignment& member : link.members) items.push_back(member.initial);
    if (auto ok = kern::check_storey_items(items); !ok) return ok;
  }
  return check_reference_settings(r);
}

}  // namespace ortval::referenzen
