/*
 * Builds the journal step for one change and keeps the undo and redo lists. record_step first
 * diffs the items of all storeys, then, for two distinct Books, the house frame, the sections, the
 * keyed maps and the ordered lists, and finally numbers the new state through the stamp. Maps are
 * recorded key by key and lists as a common start with two tails. Recording a step does not store
 * it: push_undo and clear_redo are separate calls.
 */
#include "ortval-plan/src/zustand/schritte/step.hpp"

#include <algorithm>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::journal {
namespace {

namespace json = grundlage::json;

// Lists changed and removed keys first, then added ones, each group in key order. From {1:a, 2:b}
// to {2:c, 3:d} it gives 1 with (a, none), 2 with (b, c) and 3 with (none, d).
template <class K, class V>
std::vector<KeyedChange<K, V>> record_map(const std::map<K, V>& before, const std::map<K, V>& after) {
  std::vector<KeyedChange<K, V>> out;
  if (json::equal(before, after)) return out;
  for (const auto& [key, value] : before) {
    auto f = after.find(key);
    if (f != after.end() && json::equal(f->second, value)) continue;
    KeyedChange<K, V> c{{value, std::nullopt}, key};
    if (f != after.end()) c.values[1] = f->second;
    out.push_back(std::move(c));
  }
  for (const auto& [key, value] : after)
    if (!before.contains(key)) out.push_back(KeyedChange<K, V>{{std::nullopt, value}, key});
  return out;
}

// A side is rebuilt from the first `prefix` entries plus its own tail. From [a, b] to [a, c, d]
// the prefix is 1 and the tails are [b] and [c, d]; a pure append leaves the first tail empty.
template <class T>
TailChange<T> record_list(const std::vector<T>& before, const std::vector<T>& after) {
  std::size_t p = 0;
  while (p < before.size() && p < after.size() && json::equal(before[p], after[p])) ++p;
  TailChange<T> out;
  out.prefix = p;
  out.tails[0].assign(before.begin() + std::ptrdiff_t(p), before.end());
  out.tails[1].assign(after.begin() + std::ptrdiff_t(p), after.end());
  return out;
}

}  // namespace

std::optional<House> house_frame(const std::optional<House>& house) {
  if (!house) return std::nullopt;
  House frame;
  frame.datum = house->datum;
  frame.stairs = house->stairs;
  frame.stair_log = house->stair_log;
  frame.roof = house->roof;
  frame.active = 0;
  frame.levels.reserve(house->levels.size());
  for (const gebaeude::Floor& f : house->levels) {
    // Only the two frame fields are copied. The storey's items are left to the storey changes, so
    // they are not stored twice.
    gebaeude::Floor copy;
    copy.clear = f.clear;
    copy.plate = f.plate;
    frame.levels.push_back(std::move(copy));  // with a new empty list
  }
  return frame;
}

bool frames_equal(const std::optional<House>& a, const std::optional<House>& b) {
  // Two absent houses are equal, one absent house is not. Past this line both can be read.
  if (!a || !b) return !a && !b;
  if (!json::equal(a->datum, b->datum) || !json::equal(a->stairs, b->stairs) ||
      !json::equal(a->stair_log, b->stair_log) || a->levels.size() != b->levels.size() ||
      !json::equal(a->roof, b->roof))
    return false;
  for (std::size_t i = 0; i < a->levels.size(); ++i)
    if (!json::equal(a->levels[i].clear, b->levels[i].clear) ||
        !json::equal(a->levels[i].plate, b->levels[i].plate))
      return false;
  return true;
}

JournalStep record_step(const Items& before_items, const projekt::Book& before, const Items& after_items,
                        const projekt::Book& after, const std::string& title, ModelStamp& stamp) {
  JournalStep step;
  step.storey_changes = diff_all_storeys(before_items, before, after_items, after);
  // One and the same Book cannot differ from itself, so these comparisons are skipped; the item
  // lists come in separately and may still differ.
  if (&before != &after) {
    if (!frames_equal(before.house, after.house))
      step.house = Sides<std::optional<House>>{house_frame(before.house), house_frame(after.house)};
    step.section_changes = record_section_changes(before, after);
    step.walls = record_map(before.walls, after.walls);
    step.windows = record_map(before.windows, after.windows);
    step.identities = record_map(before.identities, after.identities);
    step.sketches = record_map(before.sketches, after.sketches);
    step.solids = record_map(before.solids, after.solids);
    step.cuts = record_map(before.cuts, after.cuts);
    step.history = record_list(before.history, after.history);
    step.profiles = record_list(before.profiles, after.profiles);
    step.releases = record_list(before.releases, after.releases);
  }
  step.title = title;
  step.uid = {before.meta.uid, after.meta.uid};
  // The old state must be read before it is overwritten below. The new number comes from `issued`
  // and not from `state`, so it is fresh even when `state` lies behind: state 5 and issued 7 give
  // states {5, 8}, and both then stand at 8.
  step.states[0] = stamp.state;
  ++stamp.issued;
  step.states[1] = stamp.issued;
  ++stamp.changes;
  stamp.state = stamp.issued;
  step.active = {projekt::active_storey(before), projekt::active_storey(after)};
  step.storey_counts = {gebaeude::storey_count(before), gebaeude::storey_count(after)};
  return step;
}

void push_undo(JournalHistory& history, JournalStep step) {
  history.undo.push_back(std::move(step));
  if (history.undo.size() > max_undo_steps) history.undo.pop_front();
}

void clear_redo(JournalHistory& history) {
  history.redo.clear();
}

std::uint64_t changed_item_count(const JournalStep& step) {
  std::uint64_t n = 0;
  // An altered item has an entry on both sides and counts once through the larger size. An item
  // moved to another storey counts once in each of the two.
  for (const StoreyChange& c : step.storey_changes) n += std::max(c.changes[0].size(), c.changes[1].size());
  return n;
}

}  // namespace ortval::journal
