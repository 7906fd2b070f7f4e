/*
 * Ties the room book's records to the rooms detected from the walls, by keys built from storey and
 * wall identities. After a change, sync_room_book goes storey by storey, skips those where nothing
 * relevant changed and lets sync_storey match the rest, first by key and then by shape. Keys,
 * areas and validation all rest on the same detection, which goes through a small cache per
 * thread. References into that cache are short-lived, so a caller has to finish with one before it
 * asks for other rooms.
 */
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/raeume/info_check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::raeume {
namespace {

// Declared ahead because sync_storey needs the old rooms, while the cache is defined further down.
const std::vector<DetectedRoom>& remembered_rooms(const Items& items);

std::string storey_token(const projekt::Book& m, std::uint64_t n) {
  return identitaet::identity_token_u64(m.identities, "storey", n);
}
std::string item_token(const projekt::Book& m, std::uint32_t id) {
  return identitaet::identity_token_u32(m.identities, "item", id);
}

// The pointers lead into book.records and hold only while that vector is not resized.
std::vector<const Record*> linked_of(const RoomBook& book, std::uint64_t n) {
  std::vector<const Record*> out;
  for (const Record& r : book.records)
    if (r.ix == n && r.state == RecordState::linked) out.push_back(&r);
  return out;
}

// Compares the linked records pairwise in book order, so a mere reordering also counts as a
// difference.
bool same_linked(const RoomBook& a, const RoomBook& b, std::uint64_t n) {
  const auto la = linked_of(a, n), lb = linked_of(b, n);
  if (la.size() != lb.size()) return false;
  for (std::size_t i = 0; i < la.size(); ++i)
    if (!(*la[i] == *lb[i])) return false;
  return true;
}

std::optional<bezug::Box> opening_of(const projekt::Book& m, std::uint64_t n) {
  if (!m.house) return std::nullopt;
  return storey_stair_opening(*m.house, n);
}

// True lets sync_room_book skip the storey, so each input of keys and areas is compared: items,
// stair opening, linked records and identity tokens. A storey with no old list counts as changed.
bool storey_unchanged(const Items* old_list, const Items& now, const projekt::Book& old_model,
                      const projekt::Book& model, std::uint64_t n) {
  if (!old_list || !gebaeude::same_items(*old_list, now)) return false;
  if (n >= 1 && opening_of(old_model, n) != opening_of(model, n)) return false;
  if (!same_linked(old_model.rooms, model.rooms, n)) return false;
  // Equal identity tables give equal tokens, which spares the walk over the walls below.
  if (old_model.identities == model.identities) return true;
  if (storey_token(old_model, n) != storey_token(model, n)) return false;
  for (const gebaeude::Item& it : now)
    if (it.kind == gebaeude::Kind::wall && item_token(old_model, it.id) != item_token(model, it.id))
      return false;
  return true;
}

// Measures the distance from p to each edge, with the last corner joined back to the first. The
// clamp keeps the foot point on the edge itself: for an edge from 0 to 2 and a point at 3, t is 1
// and the distance is 1.
bool on_outline(Pt p, const std::vector<Pt>& outline) {
  for (std::size_t i = 0, n = outline.size(); i < n; ++i) {
    const Pt a = outline[i], b = outline[(i + 1) % n];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // An edge of almost no length is treated as its starting point, which avoids dividing by zero.
    const double t = len2 <= 1e-14 ? 0.0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    if (std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) < 1e-6) return true;
  }
  return false;
}

// The new room has the old room's place and shape.
bool fits(const DetectedRoom& now, const DetectedRoom& old) {
  // Inner outlines must match exactly, while the outer one is compared with a tolerance below.
  if (now.inner != old.inner) return false;
  if (!(std::abs(std::abs(signed_polygon_area(now.outline)) - std::abs(signed_polygon_area(old.outline))) <
        1e-5))
    return false;
  // Corners are tested against edges, and in both directions, so an outline with an extra corner
  // in the middle of a straight side still fits, as does one that starts at another corner or runs
  // the other way round.
  for (Pt p : old.outline)
    if (!on_outline(p, now.outline)) return false;
  for (Pt p : now.outline)
    if (!on_outline(p, old.outline)) return false;
  return true;
}

// Works in two passes. The first settles each linked record whose key still exists and puts the
// others in review; the second tries to win those back through a shared wall and an equal shape.
// Records already in review or archived before the call are left alone.
void sync_storey(const Items* old_list, const projekt::Book& old_model, const Items& now,
                 projekt::Book& model, std::uint64_t n) {
  auto& records = model.rooms.records;
  const std::vector<DetectedRoom> rooms = storey_rooms(now, model.house ? &*model.house : nullptr, n);
  const std::vector<std::string> keys = room_keys(model, n, rooms);
  std::unordered_map<std::string, std::size_t> by_key;
  for (std::size_t k = 0; k < keys.size(); ++k) by_key.try_emplace(keys[k], k);
  // Indices of new rooms that already belong to a record; no room may be given to two records.
  std::unordered_set<std::size_t> taken;
  std::vector<std::size_t> unmatched;
  for (std::size_t i = 0; i < records.size(); ++i) {
    Record& r = records[i];
    if (r.ix != n || r.state != RecordState::linked) continue;
    if (auto it = by_key.find(r.key); it != by_key.end()) {
      r.last_area = rooms[it->second].area;
      taken.insert(it->second);
    } else {
      r.state = RecordState::review;
      unmatched.push_back(i);
    }
  }
  // Without an old list, or with another storey identity, the old rooms cannot be compared, so the
  // unmatched records stay in review.
  if (unmatched.empty() || !old_list || storey_token(old_model, n) != storey_token(model, n)) return;

  // This refers into the thread's cache, so nothing below may call for rooms again. The areas here
  // are not reduced by the stair opening, which does no harm because only walls and outlines are
  // used.
  const std::vector<DetectedRoom>& old_rooms = remembered_rooms(*old_list);
  const std::vector<std::string> old_keys = room_keys(old_model, n, old_rooms);
  std::unordered_map<std::string, std::size_t> old_by_key;
  for (std::size_t k = 0; k < old_keys.size(); ++k) old_by_key.try_emplace(old_keys[k], k);
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> by_wall;
  // Only rooms still free are indexed, so a search by wall cannot offer a room matched by key.
  for (std::size_t k = 0; k < rooms.size(); ++k)
    if (!taken.contains(k))
      for (std::uint32_t w : rooms[k].walls) by_wall[w].push_back(k);

  for (std::size_t i : unmatched) {
    Record& r = records[i];
    auto old = old_by_key.find(r.key);
    if (old == old_by_key.end()) continue;
    const DetectedRoom& was = old_rooms[old->second];
    std::vector<std::size_t> candidates;
    for (std::uint32_t w : was.walls) {
      auto it = by_wall.find(w);
      // A wall id counts as the same wall only if its identity token is also the same in both
      // models.
      if (it == by_wall.end() || item_token(old_model, w) != item_token(model, w)) continue;
      candidates.insert(candidates.end(), it->second.begin(), it->second.end());
    }
    // A room that shares three walls with the old one is listed three times. Without removing the
    // duplicates, its second appearance would look like a second match and make the result
    // ambiguous.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::optional<std::size_t> chosen;
    bool ambiguous = false;
    for (std::size_t k : candidates) {
      // An earlier record of this loop may have taken the room since by_wall was built.
      if (taken.contains(k) || !fits(rooms[k], was)) continue;
      if (chosen) {
        ambiguous = true;
        break;
      }
      chosen = k;
    }
    // With no match or more than one, the record keeps its old key and area and stays in review
    // for the user to decide.
    if (!chosen || ambiguous) continue;
    r.key = keys[*chosen];
    r.last_area = rooms[*chosen].area;
    r.state = RecordState::linked;
    taken.insert(*chosen);
  }
}

}  // namespace

// The count starts at 1 for each wall text and follows the order of rooms. Two rooms bounded by
// walls a and b on storey s get "room/s/a-b/1" and "room/s/a-b/2", so the same rooms in another
// order can swap keys.
std::vector<std::string> room_keys(const projekt::Book& model, std::uint64_t storey,
                                   const std::vector<DetectedRoom>& rooms) {
  const std::string prefix = "room/" + storey_token(model, storey) + "/";
  std::unordered_map<std::string, std::size_t> counts;
  std::vector<std::string> out;
  out.reserve(rooms.size());
  for (const DetectedRoom& r : rooms) {
    std::string walls;
    for (std::uint32_t w : r.walls) {
      if (!walls.empty()) walls += '-';
      walls += item_token(model, w);
    }
    const std::size_t count = ++counts[walls];
    out.push_back(prefix + walls + "/" + std::to_string(count));
  }
  return out;
}

std::optional<bezug::Box> storey_stair_opening(const gebaeude::House& house, std::uint64_t n) {
  return bezug::stair_opening_rect(house, std::size_t(n));
}

namespace {

// Only id, end points and thickness are compared, so a change to another field of a wall still
// finds the stored detection.
bool same_walls(const Items& l, const Items& r) {
  return std::equal(
      l.begin(), l.end(), r.begin(), r.end(), [](const gebaeude::Item& a, const gebaeude::Item& b) {
        return a.id == b.id && a.a == b.a && a.b == b.b && a.thick == b.thick;
      });
}

// The detections of the last wall lists on this thread. A commit finds the list from before its change
// here (its own previous commit or the plan's stamps detected it) and detects only around what changed.
const std::vector<DetectedRoom>& remembered_rooms(const Items& items) {
  struct Remembered {
    Items walls;
    Detection detection;
  };
  constexpr std::size_t kept = 4;
  thread_local std::vector<Remembered> ring;
  thread_local std::size_t latest = 0;
  // Only walls enter the comparison and the detection, so moving other items causes no new
  // detection.
  Items walls;
  walls.reserve(items.size());
  for (const gebaeude::Item& it : items)
    if (it.kind == gebaeude::Kind::wall) walls.push_back(it);
  for (std::size_t k = 0; k < ring.size(); ++k)
    if (same_walls(ring[k].walls, walls)) {
      latest = k;
      return ring[k].detection.rooms;
    }
  // The most recently used entry serves as the starting point for the update, as it is likely to
  // differ least. It is read here, before the ring is changed below.
  Detection found = ring.empty() ? detect_rooms_with_work(walls)
                                 : update_room_detection(ring[latest].walls, ring[latest].detection, walls);
  // The ring grows to four entries and then overwrites the one after the latest: with latest at 3,
  // slot 0 is replaced. A new entry may move or replace older ones, so a returned reference holds
  // only until the next call that finds no match.
  const std::size_t slot = ring.size() < kept ? ring.size() : (latest + 1) % kept;
  if (slot == ring.size()) ring.emplace_back();
  ring[slot] = {std::move(walls), std::move(found)};
  latest = slot;
  return ring[slot].detection.rooms;
}

// Returns copies, so reducing an area here does not touch the cached detection.
std::vector<DetectedRoom> rooms_with_opening(const Items& items, const std::optional<bezug::Box>& box) {
  if (!box) return remembered_rooms(items);
  std::vector<DetectedRoom> rooms;
  for (auto& [room, deduction] : bezug::room_cutout_deductions(remembered_rooms(items), box)) {
    room.area -= deduction;
    rooms.push_back(std::move(room));
  }
  return rooms;
}

}  // namespace

std::vector<DetectedRoom> storey_rooms(const Items& items, const gebaeude::House* house, std::uint64_t n) {
  return rooms_with_opening(items, house ? storey_stair_opening(*house, n) : std::nullopt);
}

const std::vector<DetectedRoom>& storey_rooms_remembered(const Items& items, const gebaeude::House* house,
                                                         std::uint64_t n) {
  struct Remembered {
    bool filled = false;
    Items items;
    std::optional<bezug::Box> opening;
    std::vector<DetectedRoom> rooms;
  };
  thread_local Remembered last;
  std::optional<bezug::Box> opening = house ? storey_stair_opening(*house, n) : std::nullopt;
  // All items are compared, not just walls. A changed door therefore rebuilds this result, yet the
  // wall cache underneath can still answer without detecting again.
  if (!last.filled || last.opening != opening || last.items != items) {
    last.rooms = rooms_with_opening(items, opening);
    last.items = items;
    last.opening = opening;
    last.filled = true;
  }
  return last.rooms;
}

std::string format_area(double value) {
  return grundlage::text::decimal_comma(value, 2) + " m²";
}

// The three slashes are those that room_keys writes; "~" is allowed because slots may carry a
// suffix such as "~2".
bool is_room_key(std::string_view text) {
  if (text.empty() || text.size() > 32768 || !text.starts_with("room/")) return false;
  std::size_t slashes = 0;
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '/' || c == '_' || c == '~';
    if (!ok) return false;
    slashes += c == '/';
  }
  return slashes == 3;
}

void sync_room_book(const Items& old_items, const projekt::Book& old_model, const Items& new_items,
                    projekt::Book& model) {
  if (model.rooms.records.empty()) return;
  std::vector<std::uint64_t> storeys;
  // Storeys are collected from records of every state; sync_storey itself picks out the linked
  // ones.
  for (const Record& r : model.rooms.records) storeys.push_back(r.ix);
  std::sort(storeys.begin(), storeys.end());
  storeys.erase(std::unique(storeys.begin(), storeys.end()), storeys.end());
  for (std::uint64_t n : storeys) {
    const Items* now = gebaeude::model_storey_items(model, new_items, n);
    const Items* before = gebaeude::model_storey_items(old_model, old_items, n);
    // The storey no longer exists in the new model, so its linked records have nothing to point
    // at.
    if (!now) {
      for (Record& r : model.rooms.records)
        if (r.ix == n && r.state == RecordState::linked) r.state = RecordState::review;
      continue;
    }
    if (storey_unchanged(before, *now, old_model, model, n)) continue;
    sync_storey(before, old_model, *now, model, n);
  }
}

grundlage::Result<void> validate_room_book(const std::vector<Record>& records, const Items& items,
                                           const projekt::Book& model) {
  using grundlage::fail;
  if (records.size() > max_room_book_records) return fail("Das Raumbuch enthält mehr als 20.000 Einträge.");
  // Each entry is checked whole before the next, so the first failing entry decides; the storeys and
  // contours of the bound entries are checked after all entries.
  std::unordered_set<std::string> slots;
  std::set<std::pair<std::uint64_t, std::string>> keys, numbers;
  std::map<std::uint64_t, std::vector<const Record*>> bound;
  for (const Record& r : records) {
    if (auto ok = validate_room_info(r.info); !ok) return ok;
    // The range test is written as a negation so that NaN is refused too. Slots must be unique
    // across the whole book, whatever the storey or state of the record.
    if (r.ix > identitaet::max_storey_position || !is_room_key(r.key) || !is_room_key(r.slot) ||
        !(r.last_area >= 0 && r.last_area <= 4.1e10) || !slots.insert(r.slot).second)
      return fail("Raum " + r.info.number + " hat einen ungültigen oder doppelten Bezug.");
    // Records in review or archived may share a key or number with others; only linked ones
    // compete for them.
    if (r.state != RecordState::linked) continue;
    if (!keys.insert({r.ix, r.key}).second) return fail("Eine Kontur ist mehrfach belegt.");
    // Numbers are compared trimmed and in lower case, so "R 01" and " r 01 " clash on one storey
    // but may both occur on different storeys.
    if (!numbers.insert({r.ix, grundlage::text::trimmed_lower(r.info.number)}).second)
      return fail(r.info.number + " ist im " + gebaeude::storey_label(model, r.ix) + " bereits vergeben.");
    bound[r.ix].push_back(&r);
  }
  std::vector<const Items*> storey_lists;
  // Each storey is looked up before any room is detected, so a missing one is reported ahead of a
  // missing contour.
  for (const auto& [ix, entries] : bound) {
    const Items* list = gebaeude::model_storey_items(model, items, ix);
    if (!list) return fail("Das Geschoss eines Raumstempels fehlt.");
    storey_lists.push_back(list);
  }
  std::size_t at = 0;
  // Walks the same ordered map as the loop above, which is why at picks the matching list.
  for (const auto& [ix, entries] : bound) {
    const auto rooms = storey_rooms(*storey_lists[at++], model.house ? &*model.house : nullptr, ix);
    std::unordered_set<std::string> found;
    for (std::string& k : room_keys(model, ix, rooms)) found.insert(std::move(k));
    for (const Record* r : entries)
      if (!found.contains(r->key)) return fail("Ein Raumstempel verweist auf eine nicht vorhandene Kontur.");
  }
  return {};
}

}  // namespace ortval::raeume
