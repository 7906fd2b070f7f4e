/*
 * Plain structs, enumerations and variant wrappers stand here, each with a constexpr overload of
 * json_record or json_enumeration that gives the JSON library its name, keys and rules. The
 * parameter of these overloads is an unnamed pointer: it only selects the type, so no object is
 * needed to ask for a description. The order of the fields in a description counts, because the
 * array form fills them by position and the messages list them in that order. Reading goes through
 * outcome, which runs the library's reader for a type and reduces the result to one string that a
 * table can compare.
 */
#pragma once
// Small records and enumerations for the JSON tests, one per rule they show.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace jt {
namespace json = grundlage::json;

// Three required fields.
struct Cut {
  double at{};
  std::uint32_t count{};
  std::string label;
};
constexpr auto json_record(const Cut*) {
  // The order at, count, label gives [1,2,"x"] its meaning in the array form. It also decides
  // which absent field is named first: {"count":1} lacks both at and label, and the message names
  // at.
  return json::fields("Cut",
                      json::field("at", &Cut::at),
                      json::field("count", &Cut::count),
                      json::field("label", &Cut::label));
}

// One field of each missing rule.
struct Opts {
  std::string name;             // required
  // A value-initialised Opts holds 0 here, while an absent key gives 0.5. The two differ, so a
  // comparison shows whether the named default was applied.
  double ratio{};               // named default 0.5
  std::vector<int> list;        // empty default
  // In an object the key may be left out and the field is then empty. In an array its place must
  // be filled, if only with null: ["n"] takes the defaults for ratio and list and then fails here
  // with length 3.
  std::optional<double> extra;  // optional
  std::uint8_t level{};         // named default 3
  friend bool operator==(const Opts&, const Opts&) = default;
};
constexpr auto json_record(const Opts*) {
  return json::fields("Opts",
                      json::field("name", &Opts::name),
                      json::field("ratio", &Opts::ratio, json::default_to([] { return 0.5; })),
                      json::field("list", &Opts::list, json::empty_default),
                      json::field("extra", &Opts::extra),
                      json::field("level", &Opts::level, json::default_to(3)));
}

// All fields defaulted: {} and [] give the same value.
struct Loose {
  double a{};
  std::string b;
  friend bool operator==(const Loose&, const Loose&) = default;
};
constexpr auto json_record(const Loose*) {
  return json::fields("Loose",
                      json::field("a", &Loose::a, json::empty_default),
                      json::field("b", &Loose::b, json::empty_default));
}

// A record default: absent fields take their values from Shade{}.
struct Shade {
  // These initialisers are the defaults that record_default hands out. None of them is the zero or
  // empty value of its type, so a field that was merely cleared differs from one that took its
  // default.
  double opacity{0.75};
  std::string colour{"grey"};
  std::optional<int> layer{4};
  friend bool operator==(const Shade&, const Shade&) = default;
};
constexpr auto json_record(const Shade*) {
  // With record_default the fields need no default of their own: [0.5] sets opacity and leaves
  // "grey" and 4. A null for layer counts as a given value and empties it.
  return json::fields("Shade",
                      json::record_default,
                      json::field("opacity", &Shade::opacity),
                      json::field("colour", &Shade::colour),
                      json::field("layer", &Shade::layer));
}

// Undeclared keys skipped.
struct Lax {
  int a{};
  int b{};
};
constexpr auto json_record(const Lax*) {
  // Skipping concerns undeclared keys only; a declared key given twice is still an error. Both
  // fields have defaults, so a text made up of undeclared keys alone still reads.
  return json::fields("Lax",
                      json::skip_unknown,
                      json::field("a", &Lax::a, json::empty_default),
                      json::field("b", &Lax::b, json::empty_default));
}

// A single optional field brings out the singular wordings "expected `value`" and "with 1
// element". A null counts as having given the field, so a second value after it is a duplicate.
struct Root {
  std::optional<double> value;
};
constexpr auto json_record(const Root*) {
  return json::fields("Root", json::field("value", &Root::value));
}

struct Two {
  int a{};
  int b{};
};
constexpr auto json_record(const Two*) {
  return json::fields("Two", json::field("a", &Two::a), json::field("b", &Two::b));
}

struct Nothing {};
constexpr auto json_record(const Nothing*) {
  // The type is passed explicitly, as there is no member pointer here that could supply it.
  return json::no_fields<Nothing>("Nothing");
}

struct Counts {
  // Each member has its own range to test: -129 is below tilt, 1e39 is beyond f, and small and big
  // reach the two ends of 64 bits. All have defaults, so a test names just the key it needs.
  json::usize rises{};
  std::int8_t tilt{};
  std::uint64_t big{};
  std::int64_t small{};
  float f{};
};
constexpr auto json_record(const Counts*) {
  return json::fields("Counts",
                      json::field("rises", &Counts::rises, json::empty_default),
                      json::field("tilt", &Counts::tilt, json::empty_default),
                      json::field("big", &Counts::big, json::empty_default),
                      json::field("small", &Counts::small, json::empty_default),
                      json::field("f", &Counts::f, json::empty_default));
}

enum class Kind { wall, door, window };
constexpr auto json_enumeration(const Kind*) {
  return json::names<Kind>("Kind", {{Kind::wall, "wall"}, {Kind::door, "door"}, {Kind::window, "window"}});
}
enum class Unit { metre };
constexpr auto json_enumeration(const Unit*) {
  // The JSON name differs from the enumerator in its first letter. "Metre" reads, "metre" is an
  // unknown variant.
  return json::names<Unit>("Unit", {{Unit::metre, "Metre"}});
}
enum class Side { left, right };
constexpr auto json_enumeration(const Side*) {
  return json::names<Side>("Side", {{Side::left, "left"}, {Side::right, "right"}});
}

// Externally tagged, one variant of each form.
struct Distance {
  std::string how;
  double um{};
  double sigma{};
  friend bool operator==(const Distance&, const Distance&) = default;
};
constexpr auto json_record(const Distance*) {
  return json::fields("Distance",
                      json::field("how", &Distance::how),
                      json::field("um", &Distance::um),
                      json::field("sigma", &Distance::sigma));
}
// There is no data to compare, so two of these are equal whenever a variant holds them both. It
// needs no json_record, because a unit variant is read from its name or from a null.
struct Confirm {
  friend bool operator==(const Confirm&, const Confirm&) = default;
};
struct Detail {
  double a{};
  std::string b;
  friend bool operator==(const Detail&, const Detail&) = default;
};
constexpr auto json_record(const Detail*) {
  return json::fields("Detail", json::field("a", &Detail::a), json::field("b", &Detail::b));
}
// Deriving makes this a type of its own in this namespace, so the overload below can be chosen for
// it; std::get and index() still work through the base. The alternatives stand in the same order
// as the tags below, and "agent" is expected at index 2.
struct Evidence : std::variant<Distance, Confirm, std::string, Detail> {
  using variant::variant;
};
constexpr auto json_enumeration(const Evidence*) {
  // The form decides what may follow a tag: distance takes an object or an array, confirm a bare
  // name or null, agent a plain string, and detail only an array, although Detail is described as
  // a record.
  return json::externally_tagged("Evidence",
                                 json::struct_variant<Distance>("distance"),
                                 json::unit_variant<Confirm>("confirm"),
                                 json::newtype_variant<std::string>("agent"),
                                 json::tuple_variant<Detail>("detail"));
}

// Internally tagged by "op".
struct Add {
  Kind item{};
  friend bool operator==(const Add&, const Add&) = default;
};
constexpr auto json_record(const Add*) {
  return json::fields("Add", json::field("item", &Add::item));
}
struct Move {
  std::uint32_t id{};
  double dx{}, dy{};
  friend bool operator==(const Move&, const Move&) = default;
};
constexpr auto json_record(const Move*) {
  // Only dy may be left out, so ["move",1,2] reads as id 1, dx 2, dy 0, and ["move",1] is too
  // short.
  return json::fields("Move",
                      json::field("id", &Move::id),
                      json::field("dx", &Move::dx),
                      json::field("dy", &Move::dy, json::empty_default));
}
struct Clear {
  friend bool operator==(const Clear&, const Clear&) = default;
};
struct Op : std::variant<Add, Move, Clear> {
  using variant::variant;
};
constexpr auto json_enumeration(const Op*) {
  // The second argument is the key that holds the tag. In an object it may stand among the
  // variant's fields in any place; in an array the tag is the first element.
  return json::internally_tagged("Op",
                                 "op",
                                 json::struct_variant<Add>("add"),
                                 json::struct_variant<Move>("move"),
                                 json::unit_variant<Clear>("clear"));
}

// Untagged: a point, else a text.
struct Pt {
  double x{}, y{};
  friend bool operator==(const Pt&, const Pt&) = default;
};
constexpr auto json_record(const Pt*) {
  return json::fields("Pt", json::field("x", &Pt::x), json::field("y", &Pt::y));
}
struct Place : std::variant<Pt, std::string> {
  using variant::variant;
};
constexpr auto json_enumeration(const Place*) {
  // There are no tags here, so the shape of the value decides between the alternatives. When none
  // fits, a single message replaces the reasons of the separate attempts.
  return json::untagged<Place>("Place");
}

enum class Never {};
constexpr auto json_enumeration(const Never*) {
  // With no names listed, any text is an unknown variant, reported as "there are no variants".
  return json::names<Never>("Never");
}

using KeyMap = std::map<std::uint32_t, std::string>;
using SignedKeyMap = std::map<std::int16_t, int>;
using IndexKeyMap = std::map<json::usize, std::string>;
using Triple = std::array<double, 3>;
using Pair = std::tuple<double, std::string>;

// Every kind once, for round trips and the value tree.
struct Everything {
  bool flag{};
  std::uint8_t u8{};
  std::uint16_t u16{};
  std::uint32_t u32{};
  std::uint64_t u64{};
  std::int8_t i8{};
  std::int16_t i16{};
  std::int32_t i32{};
  std::int64_t i64{};
  json::usize size{};
  float f32{};
  double f64{};
  std::string text;
  std::vector<Pt> points;
  std::map<std::string, double> by_name;
  KeyMap by_number;
  std::optional<std::string> maybe;
  // The braces matter: without them the three doubles of a default-initialised record would be
  // indeterminate.
  Triple triple{};
  Pair pair{};
  // Null until set. A defaulted comparison of this record would compare the pointer, not the Pt
  // behind it.
  std::shared_ptr<const Pt> shared;
  Kind kind{};
  // The default state of a variant is its first alternative, so evidence starts as a Distance, op
  // as an Add and place as a Pt.
  Evidence evidence;
  Op op;
  Place place;
};
constexpr auto json_record(const Everything*) {
  using E = Everything;
  return json::fields("Everything",
                      json::field("flag", &E::flag),
                      json::field("u8", &E::u8),
                      json::field("u16", &E::u16),
                      json::field("u32", &E::u32),
                      json::field("u64", &E::u64),
                      json::field("i8", &E::i8),
                      json::field("i16", &E::i16),
                      json::field("i32", &E::i32),
                      json::field("i64", &E::i64),
                      json::field("size", &E::size),
                      json::field("f32", &E::f32),
                      json::field("f64", &E::f64),
                      json::field("text", &E::text),
                      json::field("points", &E::points),
                      json::field("by_name", &E::by_name),
                      json::field("by_number", &E::by_number),
                      json::field("maybe", &E::maybe),
                      json::field("triple", &E::triple),
                      json::field("pair", &E::pair),
                      json::field("shared", &E::shared),
                      json::field("kind", &E::kind),
                      json::field("evidence", &E::evidence),
                      json::field("op", &E::op),
                      json::field("place", &E::place));
}

// Reads T from text: "ok" or the full error text.
template <class T>
std::string outcome(std::string_view text) {
  // The value read is dropped, and the error text already contains its line and column. Each
  // instance has the plain signature string(string_view), so it can stand in a table or be passed
  // as a function pointer.
  auto r = json::read<T>(text);
  return r ? std::string("ok") : r.error().text;
}

}  // namespace jt
