/*
 * Freezes what the model holds for one wall or window into a DetailOrder. The basis steers every
 * lookup: the detail values come from the whole model, and a reduced copy with the wall's records
 * is put beside them. The model is only read, and the basis is moved into the order last, because
 * the earlier steps still use it.
 */
#include "ortval-plan/src/modell/detail/belege/order.hpp"

#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"

namespace ortval::gebaeude {

projekt::Book extract_wall_model(const projekt::Book& model, const detail::Basis& basis) {
  projekt::Book out;
  if (auto w = model.walls.find(basis.wall); w != model.walls.end()) out.walls.insert(*w);
  // The extract names the wall and its members as the model does and keeps their stored records.
  auto keep = [&](std::uint32_t id) {
    const std::string slot = "item/" + std::to_string(id);
    if (auto t = model.identities.find(slot); t != model.identities.end()) out.identities.insert(*t);
    if (auto o = model.windows.find(id); o != model.windows.end()) out.windows.insert(*o);
  };
  keep(basis.wall);
  for (const Item& m : basis.members)
    if (m.id != basis.wall) keep(m.id);
  return out;
}

DetailOrder new_detail_order(const projekt::Book& model, detail::Basis basis) {
  DetailOrder order;
  // Set before the lookup, so that the order's values and its stored basis rest on the same ff.
  basis.ff = 0.0f;
  order.values = detail::lookup_detail_record(model, basis);
  order.start = order.values;
  order.floor = storey_context(model, basis.id);
  if (auto w = model.walls.find(basis.wall); w != model.walls.end()) order.detail = w->second;
  if (basis.id != basis.wall)
    if (auto o = model.windows.find(basis.id); o != model.windows.end()) order.further = o->second;
  order.extract = extract_wall_model(model, basis);
  order.basis = std::move(basis);
  return order;
}

}  // namespace ortval::gebaeude
