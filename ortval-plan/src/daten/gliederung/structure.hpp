#pragma once
// The project structure as stored: areas (parcels, buildings, wings, zones) arranged as a tree, and the
// assignment of model objects to them. The readers check form only; keys, titles, the hierarchy and the
// sizes are checked by the structure rules of the model.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Grundlage/json/json.hpp"

namespace ortval::gliederung {

// Held as one byte; the order is the level in the hierarchy, parcel at the top.
enum class NodeKind : std::uint8_t { parcel, building, wing, zone };
constexpr auto json_enumeration(const NodeKind*) {
  return grundlage::json::names<NodeKind>("NodeKind",
                                          {{NodeKind::parcel, "parcel"},
                                           {NodeKind::building, "building"},
                                           {NodeKind::wing, "wing"},
                                           {NodeKind::zone, "zone"}});
}

// One area. parent: the key of the area one level above, none at the top; written as null when absent.
struct Node {
  NodeKind kind{NodeKind::parcel};
  std::optional<std::string> parent;
  std::string title;
  friend bool operator==(const Node&, const Node&) = default;
};
constexpr auto json_record(const Node*) {
  namespace json = grundlage::json;
  return json::fields("Node",
                      json::field("kind", &Node::kind),
                      json::field("parent", &Node::parent),
                      json::field("title", &Node::title));
}

// nodes: the areas by key. assignments: object reference ("level/…", "element/…", "body/…", "room/…") to
// the key of its area. A key met twice in one map keeps the later value.
struct Structure {
  std::map<std::string, Node> nodes;
  std::map<std::string, std::string> assignments;
  friend bool operator==(const Structure&, const Structure&) = default;
};
constexpr auto json_record(const Structure*) {
  namespace json = grundlage::json;
  return json::fields("Structure",
                      json::field("nodes", &Structure::nodes),
                      json::field("assignments", &Structure::assignments));
}

}  // namespace ortval::gliederung
