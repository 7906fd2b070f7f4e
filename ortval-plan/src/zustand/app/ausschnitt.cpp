/*
 * Turns operations made on a cut-out wall group into operations on the whole storey. They are
 * first played through on the cut-out alone, and the difference between before and after is then
 * written as deletes, sets and adds. Walls and other parts come first and openings second, since a
 * moved wall may already carry its openings along. The finished list is tried on the storey and
 * refused unless the outside stays equal and the inside comes out as intended.
 */
#include "ortval-plan/src/zustand/app/ausschnitt.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "ortval-plan/src/modell/agent/kontext/kontext.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/zustand/app/support.hpp"

namespace ortval::app {
namespace {

using gebaeude::Item;
using gebaeude::Kind;
using grundlage::fail;
using Items = std::vector<Item>;
using Index = std::unordered_map<std::uint32_t, const Item*>;

constexpr const char* not_unique = "Der Vorschlag lässt sich nicht eindeutig auf den Gesamtplan übertragen.";

bool is_opening(const Item& i) {
  return i.kind == Kind::door || i.kind == Kind::window;
}

// Holds pointers into the given list, which must outlive the index and must not grow while it is
// in use.
Index index_of(const Items& items) {
  Index out;
  out.reserve(items.size());
  for (const Item& i : items) out.emplace(i.id, &i);
  return out;
}

ItemMap map_of(const Items& items) {
  ItemMap out;
  for (const Item& i : items) out.emplace(i.id, i);
  return out;
}

grundlage::Result<Items> apply_ops(const Items& items, const std::vector<agent::Op>& ops) {
  return kern::apply_item_ops(items, agent::edit_ops(ops));
}

}  // namespace

// Only the ends get a tolerance, as positions recomputed along a wall can differ by rounding.
bool same_opening(const Item& a, const Item& b) {
  auto near = [](gebaeude::Pt p, gebaeude::Pt q) { return std::hypot(p.x - q.x, p.y - q.y) <= 1e-8; };
  return a.id == b.id && a.kind == b.kind && a.host == b.host && a.thick == b.thick && a.height == b.height &&
         a.sill == b.sill && near(a.a, b.a) && near(a.b, b.b);
}

grundlage::Result<std::vector<agent::Op>> transfer_cutout_ops(const Items& storey, const Items& cutout,
                                                              const std::vector<agent::Op>& ops) {
  if (cutout.empty()) return fail("Bitte zuerst ein Objekt auswählen.");
  const Index in_storey = index_of(storey), in_cutout = index_of(cutout);
  // The group is cut again from the present storey and compared by id, so list order does not
  // count.
  if (!same_item_maps(map_of(cutout), map_of(wall_group(storey, cutout.front().id))))
    return fail("Der Ausschnitt ist unvollständig oder veraltet. Bitte erneut auswählen.");

  auto changed = apply_ops(cutout, ops);
  if (!changed) return std::unexpected(changed.error());
  Items after = std::move(*changed);

  // Ids the model took from objects outside the cut-out get fresh ones; openings follow their wall's.
  std::unordered_set<std::uint32_t> used;
  std::uint32_t top = 0;
  for (const Item& i : storey) used.insert(i.id), top = std::max(top, i.id);
  for (const Item& i : after) used.insert(i.id), top = std::max(top, i.id);
  std::unordered_map<std::uint32_t, std::uint32_t> renamed;
  std::uint32_t next = top;
  for (Item& i : after) {
    // Only a new item that took an outside id is renumbered. With 40 as the largest id and 12 an
    // outside wall, a new item 12 becomes 41.
    if (in_cutout.contains(i.id) || !in_storey.contains(i.id)) continue;
    do {
      // Past the largest value the search goes on from 1, so 0 is not handed out.
      next = next == std::numeric_limits<std::uint32_t>::max() ? 1 : next + 1;
    } while (used.contains(next));
    used.insert(next);
    renamed.emplace(i.id, next);
    i.id = next;
  }
  // A second pass, so an opening listed before its wall still finds the wall's new id.
  for (Item& i : after)
    if (auto it = renamed.find(i.host); it != renamed.end()) i.host = it->second;

  const Index in_after = index_of(after);
  std::unordered_set<std::uint32_t> removed;
  for (const Item& i : cutout)
    if (!in_after.contains(i.id)) removed.insert(i.id);

  // A set for an item the cut-out held on a wall that stays, else an add.
  auto set_or_add = [&](const Item& i) -> agent::Op {
    auto it = in_cutout.find(i.id);
    if (it != in_cutout.end() && !removed.contains(it->second->host)) return agent::Set{i};
    return agent::Add{i};
  };
  std::vector<agent::Op> result;
  // An opening on a removed wall gets no delete of its own, as it is expected to go with the wall.
  // For the same reason set_or_add adds such an opening again if it lives on.
  for (const Item& i : cutout)
    if (removed.contains(i.id) && !removed.contains(i.host)) result.push_back(agent::Delete{i.id});
  for (const Item& i : after) {
    if (is_opening(i) || contains_unchanged_item(Member::any, cutout, i)) continue;
    result.push_back(set_or_add(i));
  }
  // This trial without openings shows where they end up on their own.
  auto first = apply_ops(storey, result);
  if (!first) return std::unexpected(first.error());
  const Index in_first = index_of(*first);
  for (const Item& i : after) {
    if (!is_opening(i)) continue;
    // An opening that only followed its moved wall needs no operation of its own.
    auto it = in_first.find(i.id);
    if (it != in_first.end() && same_opening(*it->second, i)) continue;
    result.push_back(set_or_add(i));
  }

  // Applied to the original storey again, because the list returned has to work from there in one
  // go.
  auto final_list = apply_ops(storey, result);
  if (!final_list) return std::unexpected(final_list.error());
  const Index in_final = index_of(*final_list);
  for (const Item& i : storey) {
    if (in_cutout.contains(i.id)) continue;
    auto it = in_final.find(i.id);
    if (it == in_final.end() || !(*it->second == i)) return fail(not_unique);
  }
  for (const Item& i : after) {
    // same_opening serves for walls here too; the outside items above must match exactly.
    auto it = in_final.find(i.id);
    if (it == in_final.end() || !same_opening(*it->second, i)) return fail(not_unique);
  }
  // Catches extra items neither loop sees: 10 in the storey, 3 cut out and 4 afterwards must give
  // 11.
  if (in_final.size() != in_storey.size() - in_cutout.size() + in_after.size()) return fail(not_unique);
  return result;
}

}  // namespace ortval::app
