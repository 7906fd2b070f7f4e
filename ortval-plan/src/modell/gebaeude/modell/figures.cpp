/*
 * Derives figures from item lists and compares the surroundings of items between two models.
 * Lookups by id take the first match in list order. A storey context gathers the plate, heights
 * and stairs around an item, and the change tests compare two such contexts field by field. Type
 * links are checked separately, by measuring the items against their definitions in millimetres.
 */
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"

#include <cmath>
#include <set>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::gebaeude {
namespace {

double length(const Item& it) {
  return std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
}

// The comparison is exact, without a tolerance, so even a tiny difference in a height or an
// outline point counts as a change. The order of the stairs matters too.
bool same_context(const StoreyContext& a, const StoreyContext& b) {
  return a.elevation == b.elevation && a.clear == b.clear && a.stairs == b.stairs && a.index == b.index &&
         a.slab == b.slab && a.finish == b.finish && a.top == b.top && a.screed == b.screed &&
         a.outline == b.outline;
}

}  // namespace

std::optional<detail::Basis> wall_figures(const Items& items, std::uint32_t id) {
  const Item* asked = nullptr;
  for (const Item& it : items)
    if (it.id == id) {
      asked = &it;
      break;
    }
  if (!asked) return std::nullopt;
  const Item* wall = nullptr;
  if (asked->kind == Kind::wall) {
    wall = asked;
  } else if (asked->kind == Kind::window) {
    // A window needs its host for the wall's height, thickness and area, so a second search looks
    // for it; without a hit there is no result.
    for (const Item& it : items)
      if (it.id == asked->host) {
        wall = &it;
        break;
      }
  }
  if (!wall) return std::nullopt;
  detail::Basis b;
  // The area stays in square metres while the lengths below become millimetres. A wall of 5 m by
  // 2.5 m with a door of 1 m by 2 m gives 12.5 − 2 = 10.5.
  double area = length(*wall) * wall->height;
  for (const Item& it : items) {
    // Members are the wall itself and whatever names it as host, in list order. Hosted items other
    // than doors and windows are listed without reducing the area.
    if (it.id != wall->id && it.host != wall->id) continue;
    b.members.push_back(it);
    if (it.kind == Kind::door || it.kind == Kind::window) area -= length(it) * it.height;
  }
  b.id = asked->id;
  b.wall = wall->id;
  // Width, height and sill belong to the element asked for, the remaining measures to its wall.
  b.width = static_cast<float>(length(*asked) * 1000);
  b.height = static_cast<float>(asked->height * 1000);
  b.sill = static_cast<float>(asked->sill * 1000);
  b.wall_height = static_cast<float>(wall->height * 1000);
  b.thickness = static_cast<float>(wall->thick * 1000);
  b.length = static_cast<float>(length(*wall) * 1000);
  b.area = static_cast<float>(area);
  return b;
}

std::vector<WallJunction> list_wall_junctions(const Items& items) {
  // The elements `wall_figures` finds, in one pass: the first item of an id, a window only with its host.
  std::set<std::uint32_t> ids, seen;
  // All ids are collected first because a window may stand before its host in the list.
  for (const Item& item : items) ids.insert(item.id);
  std::vector<WallJunction> out;
  for (const Item& item : items) {
    // The id is marked before the kind is tested, so a later item with the same id is passed over
    // even if the first one gave no junction.
    if (!seen.insert(item.id).second) continue;
    if (item.kind == Kind::wall || (item.kind == Kind::window && ids.contains(item.host)))
      out.push_back({item.id, {(item.a.x + item.b.x) / 2, (item.a.y + item.b.y) / 2}});
  }
  return out;
}

std::array<double, 3> item_size_mm(const Item& it) {
  if (it.kind == Kind::wall) return {it.thick * 1000, it.height * 1000, 0.0};
  return {length(it) * 1000, it.height * 1000, it.sill * 1000};
}

std::size_t storey_of(const House& house, std::uint32_t id) {
  for (std::size_t n = 0; n < house.levels.size(); ++n)
    if (house.levels[n].plan)
      for (const Item& it : house.levels[n].plan->items)
        if (it.id == id) return n;
  // The active storey's items live in the working list, not in the stored plan, so an id found
  // nowhere is taken to be there. An unknown id gets the same answer.
  return house.active;
}

std::optional<StoreyContext> storey_context(const projekt::Book& model, std::uint32_t id) {
  if (!model.house || model.house->levels.empty()) return std::nullopt;
  const House& h = *model.house;
  std::size_t n = storey_of(h, id);
  // The fallback index is the active one, which may lie outside the levels.
  if (n >= h.levels.size()) return std::nullopt;
  StoreyContext c;
  for (const stufen::Stair& s : h.stairs)
    if (s.lower == n || s.lower + 1 == n) c.stairs.push_back(s);
  const Plate& p = h.levels[n].plate;
  c.outline = p.outline;
  c.slab = p.slab;
  c.finish = p.finish;
  c.top = p.top;
  c.screed = p.screed;
  c.index = n;
  c.elevation = bezug::storey_elevation(h, n);
  c.clear = h.levels[n].clear;
  return c;
}

bool storey_context_changed(const projekt::Book& current, const projekt::Book& other, std::size_t s,
                            std::uint32_t id) {
  std::size_t n = current.house ? storey_of(*current.house, id) : 0;
  // An item on storey s counts as changed without any comparison.
  if (n == s) return true;
  auto a = storey_context(current, id);
  auto b = storey_context(other, id);
  // Two missing contexts are equal; a context on one side only is a change.
  if (!a && !b) return false;
  if (!a || !b) return true;
  return !same_context(*a, *b);
}

std::optional<std::uint32_t> first_context_change(const projekt::Book& current, const projekt::Book& other,
                                                  std::size_t s, const std::vector<std::uint32_t>& ids) {
  for (std::uint32_t id : ids)
    if (storey_context_changed(current, other, s, id)) return id;
  return std::nullopt;
}

std::optional<std::uint32_t> first_context_change(const projekt::Book& current, const projekt::Book& other,
                                                  std::size_t s, const std::vector<std::uint32_t>& first,
                                                  const std::vector<std::uint32_t>& second) {
  // The second list is consulted only when the first has no hit.
  if (auto id = first_context_change(current, other, s, first)) return id;
  return first_context_change(current, other, s, second);
}

std::optional<std::uint32_t> first_context_change(const projekt::Book& current, const projekt::Book& other,
                                                  std::size_t s, std::optional<std::uint32_t> entry) {
  if (entry && storey_context_changed(current, other, s, *entry)) return entry;
  return std::nullopt;
}

void mark_type_deviations(typen::TypeBook& types, const Items& working, const std::optional<House>& house) {
  if (types.links.empty()) return;
  std::set<std::uint32_t> seen;
  auto visit = [&](const Items& list) {
    for (const Item& it : list) {
      auto link = types.links.find(it.id);
      if (link == types.links.end()) continue;
      auto def = types.definitions.find(link->second.source);
      // Skipping here also leaves the id out of seen, so the link is dropped at the end.
      if (def == types.definitions.end() || def->second.kind != it.kind) continue;
      auto size = item_size_mm(it);
      // Each measure has its own bit: 1, 2 and 4 for k = 0, 1 and 2. A window 900 mm long against
      // a defined 885 mm sets bit 1. Bits are only added, so an earlier mark stays even when the
      // measure matches again.
      for (int k = 0; k < 3; ++k)
        if (std::abs(size[k] - def->second.mm[k]) > 1e-5)
          link->second.local |= static_cast<std::uint8_t>(1 << k);
      seen.insert(it.id);
    }
  };
  if (house) {
    for (std::size_t n = 0; n < house->levels.size(); ++n) visit(*storey_items_of(*house, working, n));
  } else {
    visit(working);
  }
  // Links go only after every storey has been walked, since an item on any of them keeps its link.
  std::erase_if(types.links, [&](const auto& entry) { return !seen.contains(entry.first); });
}

}  // namespace ortval::gebaeude
