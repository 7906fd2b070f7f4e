#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/identitaet/umstapeln.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <functional>
#include <limits>
#include <set>
#include <unordered_set>
#include <vector>

namespace ortval::identitaet {
namespace {

constexpr std::string_view canonical_prefixes[] = {"slab", "stair", "floor", "storey"};

template <class N>
std::string decimal(N n) {
  return std::to_string(n);
}

// Both texts canonical keys with the same prefix.
bool same_prefix_keys(std::string_view slot, std::string_view token) {
  auto s = parse_identity_key(slot);
  auto t = parse_identity_key(token);
  return s && t && s->prefix == t->prefix;
}

std::string_view after_slash(std::string_view text) {
  return text.substr(text.find('/') + 1);
}

// The token text of a slot whose number has already been written as decimal text.
std::string token_text(const Identities& identities, std::string_view prefix, std::string number) {
  std::string slot;
  slot.reserve(prefix.size() + 1 + number.size());
  slot.append(prefix).append("/").append(number);
  auto it = identities.find(slot);
  if (it == identities.end()) return number;
  if (same_prefix_keys(slot, it->second)) return std::string(after_slash(it->second));
  return it->second;
}

void append_hex(std::string& out, std::uint64_t v, int digits) {
  static constexpr char hex[] = "0123456789abcdef";
  for (int i = digits - 1; i >= 0; --i) out.push_back(hex[(v >> (4 * i)) & 0xF]);
}

std::atomic<std::uint64_t> token_counter{0};

}  // namespace

std::optional<IdentityKey> parse_identity_key(std::string_view text) {
  std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::string_view prefix = text.substr(0, slash);
  bool known = false;
  for (std::string_view p : canonical_prefixes) known = known || p == prefix;
  if (!known) return std::nullopt;
  // Only canonical decimal passes: a sign, leading zeros or a value past the last storey never do, so
  // digits alone are read and the value stops growing once it is out of range.
  std::string_view rest = text.substr(slash + 1);
  if (rest.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > max_storey_position) return std::nullopt;
  }
  if (decimal(value) != rest) return std::nullopt;  // leading zeros
  return IdentityKey{prefix, value};
}

bool is_generated_token(std::string_view text) {
  if (text.size() != 41 || text.front() != 'k') return false;
  for (char c : text.substr(1))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string new_identity_token() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  std::uint64_t nanos = ns > 0 ? static_cast<std::uint64_t>(ns) : 0;
  const std::uint64_t count = token_counter.fetch_add(1, std::memory_order_relaxed);
  std::string out;
  out.reserve(41);
  out.push_back('k');
  append_hex(out, nanos, 16);
  append_hex(out, static_cast<std::uint32_t>(::getpid()), 8);
  append_hex(out, count, 16);
  return out;
}

std::string identity_token_u64(const Identities& identities, std::string_view prefix, std::uint64_t number) {
  return token_text(identities, prefix, decimal(number));
}
std::string identity_token_u32(const Identities& identities, std::string_view prefix, std::uint32_t number) {
  return token_text(identities, prefix, decimal(number));
}
std::string identity_token_u32_ref(const Identities& identities, std::string_view prefix,
                                   const std::uint32_t& number) {
  return token_text(identities, prefix, decimal(number));
}
std::string identity_token_display(const Identities& identities, std::string_view prefix,
                                   const std::size_t& number) {
  return token_text(identities, prefix, decimal(number));
}
std::string identity_token_i32(const Identities& identities, std::string_view prefix, std::int32_t number) {
  return token_text(identities, prefix, decimal(number));
}

std::string lookup_identity_key(const Identities& identities, std::string_view text) {
  if (auto it = identities.find(std::string(text)); it != identities.end()) return it->second;
  std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::string(text);
  std::string_view prefix = text.substr(0, slash);
  std::string_view base_prefix = prefix == "cut"      ? "item"
                                 : prefix == "rooms"  ? "storey"
                                 : prefix == "flight" ? "stair"
                                                      : "";
  if (base_prefix.empty()) return std::string(text);
  std::string_view rest = text.substr(slash + 1);
  std::string base = std::string(base_prefix) + "/" + std::string(rest);
  std::string value(rest);
  if (auto it = identities.find(base); it != identities.end())
    value = same_prefix_keys(base, it->second) ? std::string(after_slash(it->second)) : it->second;
  return std::string(prefix) + "/" + value;
}

std::string item_element_ref(const Identities& identities, std::uint32_t item_id) {
  return "element/" + identity_token_u32(identities, "item", item_id);
}

std::string storey_ref(const Identities& identities, std::uint64_t position) {
  return "level/" + identity_token_u64(identities, "storey", position);
}

std::optional<std::size_t> storey_index_for_token(const std::optional<std::string>& token,
                                                  const Identities& identities, std::size_t storey_count) {
  if (!token) return std::nullopt;
  for (std::size_t i = 0; i < storey_count; ++i)
    if (identity_token_display(identities, "storey", i) == *token) return i;
  return std::nullopt;
}

std::string_view item_kind_label(gebaeude::Kind kind) {
  switch (kind) {
    case gebaeude::Kind::wall:
      return "WALL";
    case gebaeude::Kind::line:
      return "LINE";
    case gebaeude::Kind::circle:
      return "CIRCLE";
    case gebaeude::Kind::door:
      return "DOOR";
    case gebaeude::Kind::window:
      return "WINDOW";
    case gebaeude::Kind::dim:
      return "DIM";
    case gebaeude::Kind::light:
      return "LIGHTFIXTURE";
    case gebaeude::Kind::air:
      return "AIRTERMINAL";
  }
  return "WALL";
}

ElementKeys list_model_element_keys(const ModelOutline& model) {
  ElementKeys keys;
  keys.emplace("storey/0", "BUILDINGSTOREY");
  if (model.house) {
    keys.emplace("roof", "ROOF");
    keys.emplace("roof-slab", "SLAB");
    for (std::size_t i = 0; i < model.floor_finish.size(); ++i) {
      keys.insert_or_assign("storey/" + decimal(i), "BUILDINGSTOREY");
      keys.insert_or_assign("slab/" + decimal(i), "SLAB");
      if (model.floor_finish[i]) keys.insert_or_assign("floor/" + decimal(i), "COVERING");
    }
  }
  for (std::uint64_t lower : model.stairs) keys.insert_or_assign("stair/" + decimal(lower), "STAIR");
  for (const ItemKey& item : model.items)
    keys.insert_or_assign("item/" + decimal(item.id), std::string(item_kind_label(item.kind)));
  return keys;
}

namespace {

// The tokens already used, as views of the entries: open addressing in one array sized for all entries up
// front, so a load of many items makes no node per token.
class UsedTokens {
 public:
  explicit UsedTokens(std::size_t n) : slots_(std::bit_ceil(std::max<std::size_t>(16, 2 * n))) {}
  // False when the token was used before.
  bool insert(std::string_view token) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::hash<std::string_view>{}(token)&mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.used) {
        s = {token, true};
        return true;
      }
      if (s.token == token) return false;
    }
  }

 private:
  struct Slot {
    std::string_view token;
    bool used = false;
  };
  std::vector<Slot> slots_;
};

// The entries checked against the slots: `take` finds a slot by its text and marks it taken (false when the
// slot is unknown, taken before or of another kind label), `first_left` names the first slot in byte order
// that no entry took.
template <class Take, class FirstLeft>
grundlage::Result<Identities> map_from_entries(const std::vector<Entry>& entries, Take take,
                                               FirstLeft first_left) {
  auto unknown = [](const std::string& slot) {
    return grundlage::fail("Objektverweis " + slot + " ist doppelt, unbekannt oder vom falschen Typ.");
  };
  auto invalid = [](const std::string& slot) {
    return grundlage::fail("Die Objektkennung für " + slot + " ist ungültig oder doppelt.");
  };
  UsedTokens used(entries.size());
  Identities map;
  for (const Entry& e : entries) {
    if (!take(e.slot, e.kind)) return unknown(e.slot);
    if (e.token == e.slot) {
      if (parse_identity_key(e.slot) && !used.insert(e.token)) return invalid(e.slot);
      continue;
    }
    if (!same_prefix_keys(e.slot, e.token) && !is_generated_token(e.token)) return invalid(e.slot);
    if (!used.insert(e.token)) return invalid(e.slot);
    map.emplace_hint(map.end(), e.slot, e.token);
  }
  if (std::optional<std::string> left = first_left())
    return grundlage::fail("Für " + *left + " fehlt die Objektkennung.");
  return map;
}

// The number of an item slot "item/<id>" in canonical decimal.
std::optional<std::uint32_t> item_slot_number(std::string_view slot) {
  constexpr std::string_view prefix = "item/";
  if (!slot.starts_with(prefix)) return std::nullopt;
  std::string_view digits = slot.substr(prefix.size());
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
  std::uint32_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

}  // namespace

grundlage::Result<Identities> build_identity_map(const std::vector<Entry>& entries,
                                                 const ElementKeys& slots) {
  std::unordered_set<std::string_view> taken;
  auto take = [&](const std::string& slot, const std::string& kind) {
    auto it = slots.find(slot);
    return it != slots.end() && it->second == kind && taken.insert(it->first).second;
  };
  auto first_left = [&]() -> std::optional<std::string> {
    if (taken.size() == slots.size()) return std::nullopt;
    for (const auto& [slot, kind] : slots)
      if (!taken.contains(slot)) return slot;
    return std::nullopt;
  };
  return map_from_entries(entries, take, first_left);
}

grundlage::Result<Identities> build_identity_map(const std::vector<Entry>& entries,
                                                 const ModelOutline& model) {
  // The few slots besides the items as text; the item slots by number, sorted, the later of two equal
  // numbers with its kind as in list_model_element_keys.
  ElementKeys others =
      list_model_element_keys(ModelOutline{model.house, model.floor_finish, model.stairs, {}});
  std::unordered_set<std::string_view> others_taken;
  struct ItemSlot {
    std::uint32_t id;
    gebaeude::Kind kind;
    bool taken;
  };
  std::vector<ItemSlot> items;
  items.reserve(model.items.size());
  for (const ItemKey& k : model.items) items.push_back({k.id, k.kind, false});
  auto by_id = [](const ItemSlot& a, const ItemSlot& b) { return a.id < b.id; };
  // A loaded model usually lists its items in ascending ids already; the sort would only move them.
  if (!std::is_sorted(items.begin(), items.end(), by_id)) std::stable_sort(items.begin(), items.end(), by_id);
  auto last = std::unique(
      items.rbegin(), items.rend(), [](const ItemSlot& a, const ItemSlot& b) { return a.id == b.id; });
  items.erase(items.begin(), last.base());
  // Where the ids are dense, as in a drawn model, an item slot is found by its number in a table instead of
  // a binary search, whose steps would each miss the cache.
  constexpr std::uint32_t absent = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> position;
  if (!items.empty() && items.back().id <= 4 * std::uint64_t(items.size()) + 64) {
    position.assign(std::size_t(items.back().id) + 1, absent);
    for (std::size_t i = 0; i < items.size(); ++i) position[items[i].id] = std::uint32_t(i);
  }
  auto find_item = [&](std::uint32_t id) -> ItemSlot* {
    if (!position.empty())
      return id < position.size() && position[id] != absent ? &items[position[id]] : nullptr;
    auto it = std::lower_bound(
        items.begin(), items.end(), id, [](const ItemSlot& s, std::uint32_t n) { return s.id < n; });
    return it != items.end() && it->id == id ? &*it : nullptr;
  };
  auto take = [&](const std::string& slot, const std::string& kind) {
    if (auto id = item_slot_number(slot)) {
      ItemSlot* it = find_item(*id);
      if (!it || it->taken || item_kind_label(it->kind) != kind) return false;
      it->taken = true;
      return true;
    }
    auto it = others.find(slot);
    return it != others.end() && it->second == kind && others_taken.insert(it->first).second;
  };
  auto first_left = [&]() -> std::optional<std::string> {
    std::optional<std::string> first;
    if (others_taken.size() < others.size())
      for (const auto& [slot, kind] : others)
        if (!others_taken.contains(slot)) {
          first = slot;
          break;
        }
    for (const ItemSlot& s : items)
      if (!s.taken) {
        std::string slot = "item/" + decimal(s.id);
        if (!first || slot < *first) first = std::move(slot);
      }
    return first;
  };
  return map_from_entries(entries, take, first_left);
}

Identities renew_identity_map(const Identities& old_map, const ElementKeys& old_slots,
                              const ElementKeys& new_slots) {
  Identities map;
  for (const auto& [slot, kind] : new_slots) {
    auto old = old_slots.find(slot);
    if (old != old_slots.end() && old->second == kind) {
      if (auto entry = old_map.find(slot); entry != old_map.end()) map.emplace(slot, entry->second);
    } else {
      map.emplace(slot, new_identity_token());
    }
  }
  return map;
}

namespace {

// The token a restacked slot carries: the old token of the slot its storey came from (a storey-indexed slot
// whose storey is new gets none), else a fresh one.
std::string restacked_token(const std::string& slot, const std::string& kind,
                            const std::optional<IdentityKey>& key, const Identities& old_map,
                            const ElementKeys& old_slots,
                            const std::vector<std::optional<std::size_t>>& storey_mapping) {
  std::optional<std::string> old_slot = slot;
  if (key) {
    old_slot.reset();
    if (key->number < storey_mapping.size() && storey_mapping[key->number])
      old_slot = std::string(key->prefix) + "/" + decimal(*storey_mapping[key->number]);
  }
  std::string token;
  if (old_slot) {
    auto old = old_slots.find(*old_slot);
    if (old != old_slots.end() && old->second == kind) token = lookup_identity_key(old_map, *old_slot);
  }
  if (token.empty()) token = new_identity_token();
  return token;
}

}  // namespace

grundlage::Result<Identities> restack_identity_entries(
    const Identities& old_map, const ElementKeys& old_slots, const ElementKeys& new_slots,
    const std::vector<std::optional<std::size_t>>& storey_mapping) {
  std::vector<Entry> entries;
  entries.reserve(new_slots.size());
  for (const auto& [slot, kind] : new_slots)
    entries.push_back(
        Entry{slot,
              kind,
              restacked_token(slot, kind, parse_identity_key(slot), old_map, old_slots, storey_mapping)});
  return build_identity_map(entries, new_slots);
}

namespace {

// The tokens of a re-stack, each once, in a flat table that needs no node per token (a large model has
// half a million of them).
class TokenSet {
 public:
  explicit TokenSet(std::size_t expected) : slots_(std::bit_ceil(std::max<std::size_t>(2 * expected, 64))) {}
  // False when the token is in the set already.
  bool insert(std::string_view token) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    return place(token);
  }

 private:
  bool place(std::string_view token) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::hash<std::string_view>{}(token)&mask;; i = (i + 1) & mask) {
      if (!slots_[i].data()) {
        slots_[i] = token;
        ++count_;
        return true;
      }
      if (slots_[i] == token) return false;
    }
  }
  void grow() {
    std::vector<std::string_view> old(2 * slots_.size());
    old.swap(slots_);
    count_ = 0;
    for (std::string_view token : old)
      if (token.data()) place(token);
  }
  std::vector<std::string_view> slots_;  // a null view marks a free slot
  std::size_t count_{};
};

struct ItemSlotKind {
  std::uint32_t id{};
  std::string_view label;
};

// The item slots of an outline by number with their kind labels; of two equal numbers the later counts, as
// in list_model_element_keys.
std::vector<ItemSlotKind> item_slot_kinds(const ModelOutline& model) {
  std::vector<ItemSlotKind> items;
  items.reserve(model.items.size());
  for (const ItemKey& k : model.items) items.push_back({k.id, item_kind_label(k.kind)});
  auto by_id = [](const ItemSlotKind& a, const ItemSlotKind& b) { return a.id < b.id; };
  if (!std::is_sorted(items.begin(), items.end(), by_id)) std::stable_sort(items.begin(), items.end(), by_id);
  auto last = std::unique(items.rbegin(), items.rend(), [](const ItemSlotKind& a, const ItemSlotKind& b) {
    return a.id == b.id;
  });
  items.erase(items.begin(), last.base());
  return items;
}

const ItemSlotKind* find_item_slot(const std::vector<ItemSlotKind>& items, std::uint32_t id) {
  auto it = std::lower_bound(
      items.begin(), items.end(), id, [](const ItemSlotKind& s, std::uint32_t n) { return s.id < n; });
  return it != items.end() && it->id == id ? &*it : nullptr;
}

}  // namespace

grundlage::Result<Identities> restack_identity_entries(
    const Identities& old_map, const ModelOutline& old_model, const ModelOutline& new_model,
    const std::vector<std::optional<std::size_t>>& storey_mapping) {
  // Any entry the map check would refuse sends the whole restack through the text form, which names the
  // first refused slot in slot order.
  auto by_text = [&] {
    return restack_identity_entries(
        old_map, list_model_element_keys(old_model), list_model_element_keys(new_model), storey_mapping);
  };
  const std::vector<ItemSlotKind> old_items = item_slot_kinds(old_model);
  const std::vector<ItemSlotKind> new_items = item_slot_kinds(new_model);
  Identities map;
  TokenSet used(old_map.size() + new_items.size() / 64 + 64);
  // The items both outlines hold with one kind label, by one merge of the two sorted lists; a dense set of
  // numbers is looked up in a bit per number.
  std::vector<std::uint32_t> kept_ids;
  kept_ids.reserve(std::min(old_items.size(), new_items.size()));
  for (std::size_t i = 0, j = 0; i < old_items.size() && j < new_items.size();) {
    if (old_items[i].id < new_items[j].id)
      ++i;
    else if (new_items[j].id < old_items[i].id)
      ++j;
    else {
      if (old_items[i].label == new_items[j].label) kept_ids.push_back(old_items[i].id);
      ++i, ++j;
    }
  }
  std::vector<bool> kept_bits;
  if (!kept_ids.empty() && kept_ids.back() < 8 * kept_ids.size() + 1024) {
    kept_bits.resize(std::size_t(kept_ids.back()) + 1);
    for (std::uint32_t id : kept_ids) kept_bits[id] = true;
  }
  auto kept = [&](std::uint32_t id) {
    if (!kept_bits.empty()) return id < kept_bits.size() && kept_bits[id];
    return std::binary_search(kept_ids.begin(), kept_ids.end(), id);
  };
  // Items that keep their slot and kind keep their stored token; one without an entry stays unmapped. The
  // item range of the old map is walked in order, so the new map grows at its end.
  for (auto it = old_map.lower_bound("item/"), end = old_map.lower_bound("item0"); it != end; ++it) {
    const auto id = item_slot_number(it->first);
    if (!id || !kept(*id) || it->second == it->first) continue;
    if (!is_generated_token(it->second)) return by_text();
    auto placed = map.emplace_hint(map.end(), it->first, it->second);
    if (!used.insert(placed->second)) return by_text();
  }
  // New items and items of another kind get a generated token.
  for (const ItemSlotKind& item : new_items) {
    const ItemSlotKind* before = find_item_slot(old_items, item.id);
    if (before && before->label == item.label) continue;
    auto placed = map.insert_or_assign("item/" + decimal(item.id), new_identity_token()).first;
    if (!used.insert(placed->second)) return by_text();
  }
  // The storey-indexed and fixed slots as in the text form.
  const ElementKeys old_slots =
      list_model_element_keys(ModelOutline{old_model.house, old_model.floor_finish, old_model.stairs, {}});
  const ElementKeys new_slots =
      list_model_element_keys(ModelOutline{new_model.house, new_model.floor_finish, new_model.stairs, {}});
  for (const auto& [slot, kind] : new_slots) {
    const auto key = parse_identity_key(slot);
    std::string token = restacked_token(slot, kind, key, old_map, old_slots, storey_mapping);
    if (token == slot) {
      if (key && !used.insert(slot)) return by_text();
      continue;
    }
    if (!same_prefix_keys(slot, token) && !is_generated_token(token)) return by_text();
    auto placed = map.insert_or_assign(slot, std::move(token)).first;
    if (!used.insert(placed->second)) return by_text();
  }
  return map;
}

}  // namespace ortval::identitaet
