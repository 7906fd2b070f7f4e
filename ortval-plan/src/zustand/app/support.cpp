/*
 * Compares items by number and value, and cuts a wall with its openings out of a list. The
 * validity test builds on that cut: it takes the wall group from the current items and compares it
 * with the one stored in the order's snapshot. Nothing here keeps state or changes its arguments.
 */
#include "ortval-plan/src/zustand/app/support.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <algorithm>

namespace ortval::app {

using gebaeude::Kind;

bool same_item_maps(const ItemMap& a, const ItemMap& b) {
  if (a.size() != b.size()) return false;
  // With equal sizes and unique keys, finding each entry of a in b is enough; b cannot hold an
  // extra one.
  for (const auto& [id, item] : a) {
    auto other = b.find(id);
    if (other == b.end() || !(other->second == item)) return false;
  }
  return true;
}

bool contains_unchanged_item(Member member, const Items& items, const Item& item) {
  auto kind_in = [&] {
    switch (member) {
      case Member::openings:
        return item.kind == Kind::door || item.kind == Kind::window;
      case Member::drawn_parts:
        return item.kind == Kind::wall || item.kind == Kind::line || item.kind == Kind::door ||
               item.kind == Kind::window || item.kind == Kind::dim;
      case Member::structure:
        return item.kind == Kind::wall || item.kind == Kind::door || item.kind == Kind::window;
      case Member::any:
        return true;
    }
    return false;
  };
  if (!kind_in()) return false;
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == item.id; });
  return it != items.end() && *it == item;
}

Items wall_group(const Items& items, std::uint32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
  if (it == items.end()) return {};
  // An opening leads to its host, where 0 means none. If wall 3 carries window 12 and door 15,
  // asking for 3, 12 or 15 gives the same three items.
  std::uint32_t wall = (it->kind == Kind::door || it->kind == Kind::window) ? it->host : it->id;
  if (wall == 0) return {};
  Items out;
  for (const Item& i : items)
    if (i.id == wall || ((i.kind == Kind::door || i.kind == Kind::window) && i.host == wall))
      out.push_back(i);
  return out;
}

std::optional<Items> wall_group(const Items& items, std::uint32_t id, bool wanted, bool allowed) {
  if (!wanted || !allowed) return std::nullopt;
  return wall_group(items, id);
}

bool context_still_valid(const ContextSnapshot& c, const Document& s) {
  std::size_t storey = projekt::active_storey(s.model);
  if (c.project_uid != s.model.meta.uid || c.storey != storey) return false;
  if (c.selection_kind == 1 && !c.cut_out.empty()) {
    // The wall the selected object stands for: a door or window stands for its host.
    auto sel = std::find_if(
        c.cut_out.begin(), c.cut_out.end(), [&](const Item& i) { return i.id == c.selection_id; });
    // If the selected item is not in the cut-out, its first item leads to the wall instead. An
    // anchor deleted since then gives an empty group, which cannot equal the non-empty cut-out, so
    // the context is refused.
    std::uint32_t anchor = sel == c.cut_out.end() ? c.cut_out.front().id : sel->id;
    Items now = wall_group(s.items, anchor);
    return gebaeude::same_items(now, c.cut_out);
  }
  return gebaeude::same_items(s.items, c.items);
}

}  // namespace ortval::app
