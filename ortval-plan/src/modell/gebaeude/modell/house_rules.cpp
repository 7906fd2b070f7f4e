/*
 * Checks a house as a whole and changes its storeys without leaving a half-changed house behind on
 * failure. The active storey's drawing is held in the separate working list and its stored plan
 * must be empty, so functions that read or write items take both. Adding a storey works on the
 * house and takes it back on failure, changing a clear height works on a copied item list, and
 * removing a storey works on a cloned model. Full validation runs from the storey count and active
 * index through datum, size and plates to each storey, and ends with the stairs.
 */
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/datum.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"

namespace ortval::gebaeude {

using grundlage::fail;

namespace {

// Storey j's clear height, plate, items and wall heights; with `ids`, each item's id is also taken there
// and a repeat refused, in the same walk, so the first fault of the list decides.
grundlage::Result<void> check_storey_in_house(const House& house, const Items& working, std::size_t j,
                                              kern::IdIndex* ids) {
  const Floor& f = house.levels[j];
  // Written as a negated range so that NaN, for which both comparisons are false, is refused as
  // well.
  if (!(f.clear >= 0.5 && f.clear <= 100))
    return fail(prefix_storey_label(house, j, "Die lichte Höhe muss zwischen 0,50 und 100 m liegen."));
  if (auto ok = platte::check_plate(f.plate, false); !ok) return ok;
  const Items& items = *storey_items_of(house, working, j);
  if (auto ok = kern::check_storey_items(items); !ok)
    return fail(prefix_storey_label(house, j, ok.error().text));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    // The index is shared by all storeys in a full check, so an id repeated on another storey is
    // found too. A null index skips this test.
    if (ids && !ids->insert(it.id, i)) return fail("Doppelte Gebäudekennung " + std::to_string(it.id) + ".");
    // The small allowance lets a wall as high as the storey pass despite rounding: at a clear
    // height of 2.5, 2.5 passes and 2.501 does not.
    if (it.kind == Kind::wall && it.height > f.clear + 0.0000001) {
      // This message gives the height with a decimal point, as the storey file holds it.
      char clear[32];
      std::snprintf(clear, sizeof clear, "%.3f", f.clear);
      return fail(prefix_storey_label(house,
                                      j,
                                      "Wand " + std::to_string(it.id) + " ragt über die lichte Höhe von " +
                                          std::string(clear) + " m. Zuerst die Geschosshöhe ändern."));
    }
  }
  return {};
}

}  // namespace

grundlage::Result<void> validate_house(const House& house, const Items& working) {
  std::size_t count = house.levels.size();
  // This comes first because the lines below index the levels with active and count.
  if (count < 1 || count > max_storeys || house.active >= count)
    return fail("Die Gebäudedatei muss zwischen einem und " + std::to_string(max_storeys) +
                " Geschossen enthalten.");
  if (auto ok = bezug::check_datum(house.datum, count); !ok) return ok;
  std::size_t total = house_item_count(house, working);
  if (total > max_house_items) return fail("Die aktuelle Projektgröße liegt über einer Million Objekten.");
  // Items in both the stored plan and the working list would give the active storey two drawings,
  // so only the working list may hold any.
  const auto& active_plan = house.levels[house.active].plan;
  if (active_plan && !active_plan->items.empty()) return fail("Doppelte Zeichnung im aktiven Geschoss.");
  if (auto ok = platte::check_plate(house.roof, true); !ok) return ok;
  // check_storey_items refuses id 0, the index's empty slot, before any id of its storey is taken.
  kern::IdIndex ids(total);
  for (std::size_t j = 0; j < count; ++j)
    if (auto ok = check_storey_in_house(house, working, j, &ids); !ok) return ok;
  // Stairs come last because their checks build on storeys whose heights and plates have already
  // passed.
  return bezug::check_house_stairs(house, working);
}

// A narrower check for edits to the active storey: the other storeys and the uniqueness of ids
// across the house are not examined, but all stairs are.
grundlage::Result<void> validate_working_storey(const House& house, const Items& working) {
  // With an active index out of range validate_house fails at its first test and supplies the
  // message.
  if (house.active >= house.levels.size()) return validate_house(house, working);
  if (auto ok = check_storey_in_house(house, working, house.active, nullptr); !ok) return ok;
  return bezug::check_house_stairs(house, working);
}

grundlage::Result<void> add_storey(House& house, const Items& working, bool copy) {
  if (house.levels.size() >= max_storeys)
    return fail("Diese Fassung verarbeitet bis zu " + std::to_string(max_storeys) + " Geschosse.");
  // The new storey takes its measures from the one below, so at least one must exist.
  if (house.levels.empty()) return fail("Die Gebäudedatei muss zwischen einem und 512 Geschossen enthalten.");
  std::size_t t = house.levels.size() - 1;
  Items items;
  if (copy) items = *storey_items_of(house, working, t);
  std::unordered_set<std::uint32_t> used;
  std::uint32_t m = 0;
  auto note = [&](const Items& list) {
    for (const Item& it : list) {
      used.insert(it.id);
      m = std::max(m, it.id);
    }
  };
  // Ids are gathered from the working list and every stored plan, because a copy must not share an
  // id with any item of the house.
  note(working);
  for (const Floor& f : house.levels)
    if (f.plan) note(f.plan->items);
  std::unordered_map<std::uint32_t, std::uint32_t> renumbered;
  // Numbering goes on from the highest id: if that is 41, the copies get 42, 43 and so on. After
  // 4294967295 the search passes over 0 and takes the first free id from 1 upwards.
  std::uint32_t next = m;
  for (Item& it : items) {
    do {
      ++next;  // wraps after the largest value; 0 is never taken
    } while (next == 0 || used.contains(next));
    used.insert(next);
    renumbered[it.id] = next;
    it.id = next;
  }
  // Hosts are translated in a second pass, as a window may come before its wall and the new id is
  // known only once all items are renumbered. A host of 0 means none.
  for (Item& it : items) {
    if (it.host == 0) continue;
    auto to = renumbered.find(it.host);
    // The house has not been touched yet, so this failure needs no undoing.
    if (to == renumbered.end()) return fail("Bezugswand fehlt.");
    it.host = to->second;
  }
  Floor top;
  // The outline comes from the roof, which the new storey now sits beneath, while slab, finish,
  // top, screed and clear height follow the former top storey.
  top.plate = house.roof;
  top.plate.outline = house.roof.outline;
  top.plate.slab = house.levels[t].plate.slab;
  top.plate.finish = house.levels[t].plate.finish;
  top.plate.top = house.levels[t].plate.top;
  top.plate.screed = house.levels[t].plate.screed;
  top.clear = house.levels[t].clear;
  store_plan(top, std::move(items));
  house.levels.push_back(std::move(top));
  // A house that fails afterwards gets its storey back off: it stays exactly as it was.
  auto valid = validate_house(house, working);
  if (!valid) house.levels.pop_back();
  return valid;
}

grundlage::Result<std::size_t> set_storey_clear_height(House& house, Items& working, std::size_t n,
                                                       double h) {
  if (n >= house.levels.size()) return fail("Geschoss fehlt.");
  double old = house.levels[n].clear;
  // All changes go to a copy, so a refusal further down leaves the house and the working list as
  // they were.
  Items list = *storey_items_of(house, working, n);
  std::size_t changed = 0;
  for (Item& it : list) {
    if (it.kind != Kind::wall) continue;
    // Only walls that reached the old clear height follow the new one. Going from 2.5 to 2.7, a
    // wall of 2.5 becomes 2.7 and is counted, while one of 2.2 stays.
    if (std::abs(it.height - old) < 0.00001) {
      it.height = h;
      ++changed;
    }
    // Tested after the adjustment, so this catches walls with a height of their own, such as 2.6
    // when the storey is lowered to 2.4.
    if (it.height > h + 0.0000001)
      return fail("Wand " + std::to_string(it.id) + " ist höher als die neue lichte Höhe.");
  }
  if (!(h >= 0.5 && h <= 100)) return fail("Lichte Höhe im Zeichenbereich von 0,50 bis 100 m wählen.");
  if (auto ok = kern::check_storey_items(list); !ok) return std::unexpected(ok.error());
  // The list goes back to where this storey's items are held: the working list for the active
  // storey, the stored plan for the others.
  if (n == house.active)
    working = std::move(list);
  else
    store_plan(house.levels[n], std::move(list));
  house.levels[n].clear = h;
  return changed;
}

// The index top is the first storey to go. Both refusals come before the names are erased, so a
// failure changes nothing.
grundlage::Result<void> release_storey_references(House& house, std::size_t top) {
  if (house.datum.ground >= top)
    return fail("Das Erdgeschoss gibt den Höhenbezug vor. Erst eine verbleibende Ebene als EG festlegen.");
  for (const Plane& p : house.datum.planes)
    if (p.anchor && *p.anchor >= top)
      return fail("Die Bezugsebene „" + p.label +
                  "“ folgt diesem Geschoss. Vor dem Löschen den Bezug ändern.");
  std::erase_if(house.datum.names, [&](const auto& name) { return name.first >= top; });
  return {};
}

void drop_stairs_from_storey(std::vector<stufen::Stair>& stairs, std::size_t top) {
  // A stair also goes when it merely arrives on a removed storey. With top = 2, lower = 1 arrives
  // at 2 and is dropped, while lower = 0 arrives at 1 and stays.
  std::erase_if(stairs, [&](const stufen::Stair& s) { return std::size_t(s.lower) + 1 >= top; });
}

void drop_stair_log_from_storey(std::vector<stufen::Log>& log, std::size_t top) {
  std::erase_if(log, [&](const stufen::Log& entry) {
    // One affected stair among the three is enough to drop the whole entry; absent ones are
    // skipped.
    for (const auto* stair : {&entry.original, &entry.proposed, &entry.applied})
      if (*stair && std::size_t((*stair)->lower) + 1 >= top) return true;
    return false;
  });
}

grundlage::Result<StoreyRemoval> remove_top_storey(const Items& working, const projekt::Book& model) {
  if (!model.house) return fail("Das Gebäudemodell fehlt.");
  const House& before = *model.house;
  if (before.levels.size() < 2) return fail("Das Erdgeschoss bleibt erhalten.");
  // Checking the house beforehand reports a fault it already had before any removal is tried.
  if (auto ok = validate_house(before, working); !ok) return std::unexpected(ok.error());
  const std::size_t top = before.levels.size() - 1;
  const Items* removed_items = storey_items_of(before, working, top);
  std::unordered_set<std::uint32_t> removed;
  // The ids are noted now because the details and notes of these items are cleared after the
  // storey itself is gone.
  for (const Item& it : *removed_items) removed.insert(it.id);

  StoreyRemoval out{clone_model(model), {}};
  House& h = *out.model.house;
  if (auto ok = release_storey_references(h, top); !ok) return std::unexpected(ok.error());
  drop_stairs_from_storey(h.stairs, top);
  drop_stair_log_from_storey(h.stair_log, top);
  // When the top storey was active, the one below takes over: its stored items become the working
  // list and its plan is emptied, as validate_house refuses a filled plan on the active storey.
  // The old working list goes with the removed storey.
  if (h.active == top) {
    const std::size_t below = top - 1;
    if (const auto& plan = h.levels[below].plan) out.items = plan->items;
    store_plan(h.levels[below], {});
    h.active = below;
  } else {
    out.items = working;
  }
  h.levels.pop_back();
  for (auto* specs : {&out.model.walls, &out.model.windows})
    std::erase_if(*specs, [&](const auto& entry) { return removed.contains(entry.first); });
  std::erase_if(out.model.history,
                [&](const detail::Note& n) { return removed.contains(n.id) || removed.contains(n.wall); });
  // The result is checked with its new working list before it is handed out; on failure the clone
  // is discarded.
  if (auto ok = validate_house(h, out.items); !ok) return std::unexpected(ok.error());
  return out;
}

}  // namespace ortval::gebaeude
