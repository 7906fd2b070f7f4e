/*
 * Compares what a journal step recorded for one side with the current model and reports the first
 * mismatch. The check goes from the state stamp and model uid through the project-wide data to the
 * storeys, each stage with its own message. The index s selects the same side in every recorded
 * pair, and nothing is modified.
 */
#include "ortval-plan/src/zustand/schritte/check.hpp"

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::journal {
namespace {

namespace json = grundlage::json;

template <class K, class V>
bool keys_match(const std::vector<KeyedChange<K, V>>& changes, const std::map<K, V>& map, std::size_t s) {
  for (const auto& c : changes) {
    auto f = map.find(c.key);
    // An empty value means the key was absent on this side, so the map must lack it too. Keys the
    // step does not name are not looked at.
    if (!c.values[s]) {
      if (f != map.end()) return false;
    } else if (f == map.end() || !json::equal(f->second, *c.values[s])) {
      return false;
    }
  }
  return true;
}

template <class T>
bool tail_matches(const TailChange<T>& change, const std::vector<T>& list, std::size_t s) {
  if (change.empty()) return true;
  const auto& tail = change.tails[s];
  // The size test comes first, since the unsigned subtraction would wrap on a shorter list. With a
  // prefix of 3 and a tail of 2 the list must hold exactly 5 elements, and only the last two are
  // compared.
  if (list.size() < change.prefix || list.size() - change.prefix != tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (!json::equal(list[change.prefix + i], tail[i])) return false;
  return true;
}

bool project_matches(const JournalStep& step, const projekt::Book& model, std::size_t s) {
  if (gebaeude::storey_count(model) != step.storey_counts[s]) return false;
  if (step.house && !frames_equal(model.house, (*step.house)[s])) return false;
  for (const SectionChange& c : step.section_changes)
    if (!section_matches(c.values[s], model)) return false;
  return keys_match(step.walls, model.walls, s) && keys_match(step.windows, model.windows, s) &&
         keys_match(step.identities, model.identities, s) && keys_match(step.sketches, model.sketches, s) &&
         keys_match(step.solids, model.solids, s) && keys_match(step.cuts, model.cuts, s) &&
         tail_matches(step.history, model.history, s) && tail_matches(step.profiles, model.profiles, s) &&
         tail_matches(step.releases, model.releases, s);
}

}  // namespace

bool check_storey_change(const StoreyChange& change, const Items& items, const projekt::Book& model,
                         std::size_t s) {
  static const Items none;
  const Items* list = side_storey_items(model, items, change.level);
  // A storey without a list counts as empty, so it matches a side that recorded zero items.
  if (!list) list = &none;
  if (list->size() != change.count[s]) return false;
  for (const ItemEntry& e : change.changes[s]) {
    if (e.row >= list->size()) return false;
    const Item& it = (*list)[e.row];
    if (!same_item(it, e.part)) return false;
    // An equal item is not enough: its identity token must match too, which tells apart a
    // replacement that carries the same id and values.
    if (identitaet::identity_token_u32(model.identities, "item", it.id) != e.token) return false;
  }
  return true;
}

std::optional<std::string> check_journal_step(const JournalStep& step, const Items& items,
                                              const projekt::Book& model, std::uint64_t state,
                                              std::size_t s) {
  if (state != step.states[s] || model.meta.uid != step.uid[s]) return std::string(stamp_moved_text);
  if (!project_matches(step, model, s)) return std::string(project_moved_text);
  for (const StoreyChange& c : step.storey_changes)
    if (!check_storey_change(c, items, model, s))
      return "Bauteile auf " + c.name[s] +
             " stimmen nicht mit dem Verlauf überein. Keine Änderung übernommen.";
  return std::nullopt;
}

}  // namespace ortval::journal
