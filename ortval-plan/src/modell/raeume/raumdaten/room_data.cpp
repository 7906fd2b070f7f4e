/*
 * Lists the rooms of the plan with their records or proposed data, and carries the room editor
 * from opening to applying. Opening takes a snapshot of the project and builds the entries;
 * selecting fills the input fields; applying compares the snapshot with the current project and
 * returns a changed copy. The indices held in RoomDataState refer to that snapshot, which is why
 * applying refuses once the project has changed.
 */
#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <queue>
#include <unordered_map>
#include <unordered_set>

#include "Grundlage/text/plain_text.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/raeume/info_check.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"

namespace ortval::raeume {
namespace {

// Pads to two digits but does not cut longer numbers: 7 gives "R 07" and 100 gives "R 100".
std::string proposed_number(std::size_t n) {
  std::string digits = std::to_string(n);
  if (digits.size() < 2) digits = "0" + digits;
  return "R " + digits;
}

bool same_info(const Info& a, const Info& b) {
  return a == b;
}

std::string trimmed(const std::string& s) {
  return std::string(grundlage::text::trim_white_space(s));
}

// The rooms in the order they came about, told by the ids of their bounding walls (ids only grow). The
// newest room is the one whose newest wall is newest, of two such the later one in detection order; it is set
// last. A room that shares walls with it no longer counts the shared walls newer than all of its other walls:
// those came with the newer room, as the wall a room drawn against an older one lays on the older one's wall.
// Then the next newest, and so on. So the rooms already shown keep their places and a new room, wherever it
// lies, comes after them.
std::vector<std::size_t> rooms_by_age(const std::vector<DetectedRoom>& rooms) {
  const std::size_t n = rooms.size();
  std::vector<std::vector<std::uint32_t>> walls(n);  // newest first
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> owners;
  for (std::size_t k = 0; k < n; ++k) {
    // A sorted copy without duplicates, because the lists are shortened below and binary_search
    // with std::greater needs descending order.
    walls[k] = rooms[k].walls;
    std::sort(walls[k].begin(), walls[k].end(), std::greater<>());
    walls[k].erase(std::unique(walls[k].begin(), walls[k].end()), walls[k].end());
    for (std::uint32_t w : walls[k]) owners[w].push_back(k);
  }
  // A room without walls gets 0 and so ranks as oldest.
  const auto newest = [&](std::size_t k) { return walls[k].empty() ? std::uint32_t{0} : walls[k].front(); };
  std::vector<bool> placed(n, false);
  std::vector<std::size_t> order(n);
  // The newest room first, of two equally new the later one; a room's key only falls, so an entry whose key
  // has fallen since it was pushed is stale and skipped (it paints with every frame's room stamps).
  std::priority_queue<std::pair<std::uint32_t, std::size_t>> next;
  for (std::size_t k = 0; k < n; ++k) next.emplace(newest(k), k);
  // Fills order from the back, newest room first. Each unplaced room has an entry with its current
  // key in the queue, so skipping stale entries cannot empty it.
  for (std::size_t place = n; place-- > 0;) {
    while (placed[next.top().second] || next.top().first != newest(next.top().second)) next.pop();
    const std::size_t p = next.top().second;
    next.pop();
    placed[p] = true;
    order[place] = p;
    std::unordered_set<std::size_t> neighbours;
    for (std::uint32_t w : walls[p])
      for (std::size_t q : owners[w])
        if (!placed[q]) neighbours.insert(q);
    for (std::size_t q : neighbours) {
      // The newest wall of q that p does not share; it stays 0 if all are shared. If q has walls
      // 7, 4, 2 and p has 9, 8, 7, own is 4, wall 7 is dropped and the key of q falls from 7 to 4.
      std::uint32_t own = 0;
      for (std::uint32_t w : walls[q])
        if (!std::binary_search(walls[p].begin(), walls[p].end(), w, std::greater<>())) {
          own = w;
          break;
        }
      std::erase_if(walls[q], [&](std::uint32_t w) {
        return w > own && std::binary_search(walls[p].begin(), walls[p].end(), w, std::greater<>());
      });
      // A priority queue cannot change an entry in place, so the lowered key is pushed as a new
      // one and the old entry becomes stale.
      next.emplace(newest(q), q);
    }
  }
  return order;
}

}  // namespace

// Takes rooms by value because they are moved into the entries. The keys and the age order must
// therefore be worked out before the loop that moves them.
std::vector<RoomEntry> room_entries_of_storey(std::vector<DetectedRoom> rooms, const projekt::Book& model,
                                              std::size_t storey) {
  const std::vector<std::string> keys = room_keys(model, storey, rooms);
  std::unordered_set<std::string> slots;
  std::unordered_map<std::string, std::size_t> linked;
  std::unordered_set<std::string> numbers;
  const auto& records = model.rooms.records;
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Slots are gathered from the whole book, whatever the storey or state, because
    // validate_room_book demands that they be unique there.
    slots.insert(records[i].slot);
    if (records[i].ix == storey && records[i].state == RecordState::linked) {
      linked.try_emplace(records[i].key, i);
      numbers.insert(grundlage::text::trimmed_lower(records[i].info.number));
    }
  }
  // Proposals go by the rooms' age, not their detection order, so that a new room takes the next number.
  const std::vector<std::size_t> order = rooms_by_age(rooms);
  std::vector<RoomEntry> out;
  out.reserve(rooms.size());
  for (std::size_t k = 0; k < rooms.size(); ++k) {
    RoomEntry e;
    e.key = keys[k];
    e.storey = storey;
    e.room = std::move(rooms[k]);
    if (auto it = linked.find(e.key); it != linked.end()) {
      e.linked = true;
      e.record = it->second;
      e.info = records[it->second].info;
      e.slot = records[it->second].slot;
    } else {
      e.slot = e.key;
      // If the key is already in use as a slot, perhaps by a record in review, the suffix counts
      // up from "~2" until the slot is free.
      for (std::size_t n = 2; slots.contains(e.slot); ++n) e.slot = e.key + "~" + std::to_string(n);
    }
    out.push_back(std::move(e));
  }
  // Starts beyond the number of rooms, so a substitute number does not take one that another room
  // would get by its place. With three rooms and "R 03" already used by a linked one, the room in
  // third place gets "R 04".
  std::size_t counter = out.size() + 1;
  for (std::size_t place = 0; place < order.size(); ++place) {
    RoomEntry& e = out[order[place]];
    // Linked rooms keep their recorded number but still use up their place, so the proposals for
    // the others do not shift.
    if (e.linked) continue;
    std::string number = proposed_number(place + 1);
    while (numbers.contains(grundlage::text::trimmed_lower(number))) number = proposed_number(counter++);
    numbers.insert(grundlage::text::trimmed_lower(number));
    e.info.number = number;
  }
  return out;
}

std::vector<RoomEntry> storey_room_list(const gebaeude::Items& items, const projekt::Book& model) {
  std::vector<RoomEntry> out;
  for (std::size_t n = 0; n < gebaeude::storey_count(model); ++n) {
    const gebaeude::Items* list = gebaeude::model_storey_items(model, items, n);
    // A storey without an item list adds no entries, and the others keep their own storey index.
    if (!list) continue;
    auto entries =
        room_entries_of_storey(storey_rooms(*list, model.house ? &*model.house : nullptr, n), model, n);
    for (RoomEntry& e : entries) out.push_back(std::move(e));
  }
  return out;
}

// A room chosen for an old record counts as input even when no field was edited.
bool has_unsaved_input(const RoomDataState& s) {
  return s.editor_open && (!same_info(s.edited, s.loaded) || s.chosen_room.has_value());
}

void select_room_entry(RoomDataState& s, SelectionKind kind, std::size_t index, const projekt::Book& model) {
  const RoomSelection next{kind, index};
  if (has_unsaved_input(s) && s.selection != next) {
    s.status = "Erst übernehmen oder die Eingaben zurücksetzen.";
    return;
  }
  // Selecting the current entry again keeps what has been typed.
  if (s.selection == next) return;
  s.selection = next;
  s.chosen_room.reset();
  s.status.clear();
  // An index out of range leaves this empty, so the fields are cleared instead of showing the data
  // of another room.
  Info info;
  if (kind == SelectionKind::record && index < model.rooms.records.size())
    info = model.rooms.records[index].info;
  else if (kind == SelectionKind::entry && index < s.entries.size())
    info = s.entries[index].info;
  // Setting both to the same value marks the fresh selection as having no unsaved input.
  s.edited = s.loaded = info;
}

void open_room_data(RoomDataState& s, const gebaeude::Items& items, const projekt::Book& model,
                    std::optional<RoomSelection> first) {
  s.editor_open = true;
  // The model is cloned so that later edits to the project cannot alter the state apply_room_data
  // compares against.
  s.base = RoomBase{items, gebaeude::clone_model(model)};
  s.entries = storey_room_list(items, model);
  s.free_rooms.clear();
  for (std::size_t i = 0; i < s.entries.size(); ++i)
    if (!s.entries[i].linked) s.free_rooms.push_back(i);
  // Selection, fields and chosen room are reset before select_room_entry is called, which would
  // otherwise refuse the first selection because of leftover input.
  s.selection.reset();
  s.edited = s.loaded = Info{};
  s.chosen_room.reset();
  // Without a given selection, a record in review comes first, then a room on the active storey,
  // then the first room of all.
  if (!first) {
    const auto& records = model.rooms.records;
    for (std::size_t i = 0; i < records.size() && !first; ++i)
      if (records[i].state == RecordState::review) first = RoomSelection{SelectionKind::record, i};
    const std::size_t active = projekt::active_storey(model);
    for (std::size_t i = 0; i < s.entries.size() && !first; ++i)
      if (s.entries[i].storey == active) first = RoomSelection{SelectionKind::entry, i};
    if (!first && !s.entries.empty()) first = RoomSelection{SelectionKind::entry, 0};
  }
  if (first) select_room_entry(s, first->kind, first->index, model);
}

grundlage::Result<projekt::Book> apply_room_data(const RoomDataState& s, const gebaeude::Items& items,
                                                 const projekt::Book& model, bool archive) {
  using grundlage::fail;
  const bool same_base = s.base && gebaeude::same_items(s.base->items, items) &&
                         projekt::active_storey(s.base->model) == projekt::active_storey(model) &&
                         gebaeude::models_equal(s.base->model, model);
  if (!same_base) return fail("Das Projekt wurde inzwischen geändert. Raumbuch neu öffnen.");
  // All changes go into this copy, so a failure at any later step leaves the project as it was.
  projekt::Book copy = gebaeude::clone_model(model);
  if (!s.selection) return fail("Bitte einen Raum wählen.");
  std::optional<std::size_t> replaced;
  std::size_t target = 0;
  if (s.selection->kind == SelectionKind::record) {
    if (s.selection->index >= copy.rooms.records.size()) return fail("Bitte einen Raum wählen.");
    // Archiving needs neither a room nor valid fields, so it returns before those are checked.
    if (archive) {
      copy.rooms.records[s.selection->index].state = RecordState::archived;
      return copy;
    }
    if (!s.chosen_room || *s.chosen_room >= s.entries.size())
      return fail("Einen Raum für die bisherigen Daten wählen.");
    target = *s.chosen_room;
    replaced = s.selection->index;
  } else {
    if (s.selection->index >= s.entries.size()) return fail("Bitte einen Raum wählen.");
    target = s.selection->index;
    if (s.entries[target].linked) replaced = s.entries[target].record;
  }
  const RoomEntry& entry = s.entries[target];
  // A linked room may be written only over its own record; otherwise two linked records would
  // share one contour.
  if (entry.linked && (!replaced || entry.record != *replaced))
    return fail("Für diesen Raum ist schon ein eigener Stempel vorhanden.");
  // Trimmed before the check, so the validated text is exactly the stored one.
  Info info = s.edited;
  info.number = trimmed(info.number);
  info.name = trimmed(info.name);
  info.usage = trimmed(info.usage);
  info.finish = trimmed(info.finish);
  if (auto ok = validate_room_info(info); !ok) return std::unexpected(ok.error());
  Record record{entry.key, entry.slot, entry.storey, info, RecordState::linked, entry.room.area};
  // Replacing in place keeps the positions of the other records; only a room without a record adds
  // one at the end.
  if (replaced)
    copy.rooms.records[*replaced] = std::move(record);
  else
    copy.rooms.records.push_back(std::move(record));
  // The single entry has passed its own check, but a duplicate number or contour shows only
  // against the whole book.
  if (auto ok = validate_room_book(copy.rooms.records, items, copy); !ok) return std::unexpected(ok.error());
  return copy;
}

TargetLine room_target_line(const projekt::Book& model, const RoomEntry& shown, const Info& edited) {
  const double height =
      (model.house ? bezug::storey_elevation(*model.house, shown.storey) : 0.0) + edited.offset;
  const double difference = shown.room.area - edited.target;
  // The negated test treats a target of zero, a negative one and NaN alike as no target. An area
  // of 14.5 against a target of 16 reads "1,50 m² unter Soll".
  std::string target = !(edited.target > 0) ? "Ohne Sollfläche"
                       : difference < 0     ? format_area(-difference) + " unter Soll"
                                            : format_area(difference) + " über Soll";
  // The small tolerance keeps a rounding error from marking a room that meets its target as too
  // small.
  return {target + "   ·   Bezug im Gebäude " + bezug::format_level_m(height), difference < -1e-7};
}

}  // namespace ortval::raeume
