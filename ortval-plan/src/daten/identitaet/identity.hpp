#pragma once
// Identity keys and tokens. Every nameable object has a slot that follows from its position or number in
// the model (storey/3, slab/3, floor/3, stair/2, item/17, roof, roof-slab). The identities map holds a token
// only for the objects whose identity differs from their slot, so that references keep naming the same
// object when storeys are inserted, removed or re-ordered.
//
// A token is the slot itself (never stored in the map), another canonical key of the same prefix
// (storey/5 for slot storey/3) or a generated "k" followed by 40 lowercase hexadecimal digits.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/identitaet/entry.hpp"

namespace ortval::identitaet {

// Slot text → token text, ordered byte by byte by slot.
using Identities = std::map<std::string, std::string>;
// Slot text → kind label of every nameable object of a model.
using ElementKeys = std::map<std::string, std::string>;

// Storey positions run from 0 to this value (a house has at most 512 storeys).
inline constexpr std::uint64_t max_storey_position = 511;

struct IdentityKey {
  std::string_view prefix;  // a part of the parsed text
  std::uint64_t number{};
};

// A canonical key: "slab", "stair", "floor" or "storey", one "/", and 0..511 in canonical decimal (no sign,
// no leading zeros). Item slots, "roof" and "roof-slab" are never canonical keys.
std::optional<IdentityKey> parse_identity_key(std::string_view text);

// True for "k" followed by exactly 40 characters of 0-9 and a-f.
bool is_generated_token(std::string_view text);

// A fresh generated token: 16 hex digits of the nanoseconds since 1970 (0 before that), 8 of the process
// id and 16 of a process-wide counter incremented atomically for every token, so that two tokens made in
// the same nanosecond still differ. Thread-safe.
std::string new_identity_token();

// The token text that references, labels and storey comparisons use: the number of an unmapped object, the
// number part of a same-prefix token (5 for storey/5), or the generated token.
std::string identity_token_u64(const Identities& identities, std::string_view prefix, std::uint64_t number);
std::string identity_token_u32(const Identities& identities, std::string_view prefix, std::uint32_t number);
std::string identity_token_u32_ref(const Identities& identities, std::string_view prefix,
                                   const std::uint32_t& number);
std::string identity_token_display(const Identities& identities, std::string_view prefix,
                                   const std::size_t& number);
// Negative numbers keep their "-" (such a slot never has an entry).
std::string identity_token_i32(const Identities& identities, std::string_view prefix, std::int32_t number);

// The stored form: the raw token, or the whole slot text when unmapped. The derived slots cut/<id>,
// rooms/<i> and flight/<n> resolve through item/<id>, storey/<i> and stair/<n>: rooms/3 becomes rooms/5
// when storey/3 has the token storey/5.
std::string lookup_identity_key(const Identities& identities, std::string_view text);

// "element/" and the token text of the item; "level/" and the token text of the storey position.
std::string item_element_ref(const Identities& identities, std::uint32_t item_id);
std::string storey_ref(const Identities& identities, std::uint64_t position);

// The first storey position 0 .. storey_count-1 whose token text equals the token. storey_count is 1 for a
// project without house and the number of storeys otherwise.
std::optional<std::size_t> storey_index_for_token(const std::optional<std::string>& token,
                                                  const Identities& identities, std::size_t storey_count);

// What the slots of a model follow from.
struct ItemKey {
  std::uint32_t id{};
  gebaeude::Kind kind{};
};
struct ModelOutline {
  bool house = false;                 // without house the project has one implicit storey
  std::vector<bool> floor_finish;     // per storey of the house, lowest first: finish thickness > 0
  std::vector<std::uint64_t> stairs;  // the lower storey of every stair
  std::vector<ItemKey> items;         // the working list and every stored storey plan
};

// "WALL", "LINE", "CIRCLE", "DOOR", "WINDOW", "DIM", "LIGHTFIXTURE", "AIRTERMINAL".
std::string_view item_kind_label(gebaeude::Kind kind);

// Every nameable object of the model with its kind label: storey/0 always; with a house roof, roof-slab and
// per storey storey/<i>, slab/<i> and floor/<i> (with a floor finish); stair/<lower storey> per stair;
// item/<id> per drawing item.
ElementKeys list_model_element_keys(const ModelOutline& model);

// Checks stored entries against the model's slots and builds the identities map from them: every slot
// exactly once with its own kind label, every token the slot, a same-prefix canonical key or a generated
// token, no token used twice. The first failing entry ends the check with its message.
grundlage::Result<Identities> build_identity_map(const std::vector<Entry>& entries, const ElementKeys& slots);
// The same against the slots of a model outline, without making them into text first (a project load checks
// every item once).
grundlage::Result<Identities> build_identity_map(const std::vector<Entry>& entries,
                                                 const ModelOutline& model);

// The map after a committed change: a slot the old model had with the same kind label keeps its entry (or
// stays unmapped), a new slot or one whose kind label changed gets a generated token, entries of vanished
// slots are dropped. Tokens follow slot positions; never fails.
Identities renew_identity_map(const Identities& old_map, const ElementKeys& old_slots,
                              const ElementKeys& new_slots);

// The map after re-stacking the storeys. storey_mapping[new position] is the old position of that storey
// (none for a new one): storey, slab, floor and stair slots take their old slot's stored-form token through
// it, so a storey moved from 5 to 3 keeps its identity; other slots keep their own. A slot without an old
// slot of the same kind label gets a generated token. The entries then pass build_identity_map.
grundlage::Result<Identities> restack_identity_entries(
    const Identities& old_map, const ElementKeys& old_slots, const ElementKeys& new_slots,
    const std::vector<std::optional<std::size_t>>& storey_mapping);

}  // namespace ortval::identitaet
