#pragma once
// Boolean links between profile bodies as the project document keeps them (section `cuts`, a map from the
// link key): one tool body acting on its targets, the remembered cut edge and the order a link came from.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace ortval::profil {

enum class Operation : std::uint8_t { difference, union_, intersection };
constexpr auto json_enumeration(const Operation*) {
  return grundlage::json::names<Operation>("Operation",
                                           {{Operation::difference, "difference"},
                                            {Operation::union_, "union"},
                                            {Operation::intersection, "intersection"}});
}

// Which face of a body: its bottom, its top, or the side face of one profile edge (ring 0 is the outside
// contour, then the holes in their stored order). Keys beside the tag that a face does not use are passed
// over, so faces written with further keys stay readable.
struct Bottom {
  friend bool operator==(const Bottom&, const Bottom&) = default;
};
struct Top {
  friend bool operator==(const Top&, const Top&) = default;
};
struct EdgeFace {
  std::uint64_t ring{};
  std::uint64_t edge{};
  friend bool operator==(const EdgeFace&, const EdgeFace&) = default;
};
constexpr auto json_record(const Bottom*) {
  return grundlage::json::no_fields<Bottom>("Bottom", grundlage::json::skip_unknown);
}
constexpr auto json_record(const Top*) {
  return grundlage::json::no_fields<Top>("Top", grundlage::json::skip_unknown);
}
constexpr auto json_record(const EdgeFace*) {
  namespace json = grundlage::json;
  return json::fields(
      "Edge", json::skip_unknown, json::field("ring", &EdgeFace::ring), json::field("edge", &EdgeFace::edge));
}

struct Surface : std::variant<Bottom, Top, EdgeFace> {
  using variant::variant;
};
constexpr auto json_enumeration(const Surface*) {
  namespace json = grundlage::json;
  return json::internally_tagged("Surface",
                                 "kind",
                                 json::struct_variant<Bottom>("bottom"),
                                 json::struct_variant<Top>("top"),
                                 json::struct_variant<EdgeFace>("edge"));
}

// One face taking part in a link.
struct Source {
  bool tool{};  // a face of the tool body, else of a target body
  Surface surface;
  friend bool operator==(const Source&, const Source&) = default;
};
constexpr auto json_record(const Source*) {
  namespace json = grundlage::json;
  return json::fields("Source", json::field("tool", &Source::tool), json::field("surface", &Source::surface));
}

// One edge of a Boolean result: where two faces meet, and which piece of that meeting line.
struct EdgeKey {
  std::array<Source, 2> pair;
  std::uint32_t piece{};
  friend bool operator==(const EdgeKey&, const EdgeKey&) = default;
};
constexpr auto json_record(const EdgeKey*) {
  namespace json = grundlage::json;
  return json::fields("EdgeKey", json::field("pair", &EdgeKey::pair), json::field("piece", &EdgeKey::piece));
}

// The remembered cut edge. `profiles` and `layout` describe the target's and the tool's profiles (in this
// order) when the edge was remembered: their sketch keys and the edge count of every ring. A link whose
// bodies no longer match them has lost its reference.
struct Reference {
  std::string target;
  EdgeKey key;
  std::array<std::string, 2> profiles;
  std::array<std::vector<std::uint64_t>, 2> layout;
  friend bool operator==(const Reference&, const Reference&) = default;
};
constexpr auto json_record(const Reference*) {
  namespace json = grundlage::json;
  return json::fields("Reference",
                      json::field("target", &Reference::target),
                      json::field("key", &Reference::key),
                      json::field("profiles", &Reference::profiles),
                      json::field("layout", &Reference::layout));
}

// The language-model order a link was made from. `numbers` picks, for x, y and z, the numbered dimension
// statement (from 1, millimetres) of the order text that sets the axis; 0 keeps the axis from `initial`.
struct Order {
  std::string task;
  std::optional<std::string> model;
  Operation operation{};
  std::array<double, 3> initial{};  // tool offset before the order, metres
  std::array<double, 3> offset{};   // tool offset the order set
  std::array<std::uint8_t, 3> numbers{};
  friend bool operator==(const Order&, const Order&) = default;
};
constexpr auto json_record(const Order*) {
  namespace json = grundlage::json;
  return json::fields("Order",
                      json::field("task", &Order::task),
                      json::field("model", &Order::model),
                      json::field("operation", &Order::operation),
                      json::field("initial", &Order::initial),
                      json::field("offset", &Order::offset),
                      json::field("numbers", &Order::numbers));
}

// One Boolean link; `tool` and `targets` are body keys of the section `solids`. The reader takes any values:
// the link evaluation refuses a link that it cannot use.
struct Link {
  std::string name;
  std::string tool;
  std::vector<std::string> targets;
  Operation operation{};
  std::array<double, 3> offset{};  // of the tool, metres: x right, y down in the plan, z up
  std::optional<Reference> reference;
  std::optional<Order> origin;
  friend bool operator==(const Link&, const Link&) = default;
};
constexpr auto json_record(const Link*) {
  namespace json = grundlage::json;
  return json::fields("Link",
                      json::field("name", &Link::name),
                      json::field("tool", &Link::tool),
                      json::field("targets", &Link::targets),
                      json::field("operation", &Link::operation),
                      json::field("offset", &Link::offset),
                      json::field("reference", &Link::reference, json::empty_default, json::omit_if_none),
                      json::field("origin", &Link::origin, json::empty_default, json::omit_if_none));
}

}  // namespace ortval::profil
