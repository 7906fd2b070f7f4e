#pragma once
// The drawing assistant's edit operations on the items of the active storey, tagged by "op", and the reader
// of the model's answer: a list of 1 to 128 operations, or a question back.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::agent {

// Creates the item; id 0 lets the plan choose a free number.
struct Add {
  gebaeude::Item item;
  friend bool operator==(const Add&, const Add&) = default;
};
// Replaces the whole item of that id.
struct Set {
  gebaeude::Item item;
  friend bool operator==(const Set&, const Set&) = default;
};
// Shifts the item by (dx, dy) metres; a wall's openings follow.
struct Move {
  std::uint32_t id{};
  double dx{};
  double dy{};
  friend bool operator==(const Move&, const Move&) = default;
};
// Removes the item; removing a wall removes its openings.
struct Delete {
  std::uint32_t id{};
  friend bool operator==(const Delete&, const Delete&) = default;
};
constexpr auto json_record(const Add*) {
  return grundlage::json::fields("Add", grundlage::json::field("item", &Add::item));
}
constexpr auto json_record(const Set*) {
  return grundlage::json::fields("Set", grundlage::json::field("item", &Set::item));
}
constexpr auto json_record(const Move*) {
  namespace json = grundlage::json;
  return json::fields(
      "Move", json::field("id", &Move::id), json::field("dx", &Move::dx), json::field("dy", &Move::dy));
}
constexpr auto json_record(const Delete*) {
  return grundlage::json::fields("Delete", grundlage::json::field("id", &Delete::id));
}

struct Op : std::variant<Add, Set, Move, Delete> {
  using variant::variant;
};
constexpr auto json_enumeration(const Op*) {
  namespace json = grundlage::json;
  return json::internally_tagged("Op",
                                 "op",
                                 json::struct_variant<Add>("add"),
                                 json::struct_variant<Set>("set"),
                                 json::struct_variant<Move>("move"),
                                 json::struct_variant<Delete>("delete"));
}

// One operation from an already parsed value; the reader's texts without a place, which a parsed value no
// longer has.
grundlage::Result<Op> op_from_value(const grundlage::json::Value& v);

// Appends the operation with "op" first and its fields in declaration order; a non-finite move is written
// as null, which the reader then refuses. The indented form (and the list of a proposal) is what the editor
// keeps; the compact one is the self-test's.
void write_op_compact(const Op& op, std::string& out);
void write_op_indented(const Op& op, std::string& out);

// The model asked back instead of proposing; `message` is what the order shows.
struct Question {
  std::string message;
  friend bool operator==(const Question&, const Question&) = default;
};
using OpsReply = std::variant<std::vector<Op>, Question>;

// The model's answer text: {"ops": [...]}, a bare list, or {"frage": "..."}. Every failure is a German
// message; one about a single operation names its position ("Schritt 2 – ...").
grundlage::Result<OpsReply> parse_ops_reply(std::string_view text);

}  // namespace ortval::agent
