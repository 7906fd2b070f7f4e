#pragma once
// The luminaires and air outlets of the building-services view with their circuit or air system (the
// document section "tech").
#include <cstdint>
#include <optional>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"

namespace ortval::technik {

// How each leg of a route turns: across first along X then Y, down first along Y then X, direct straight.
enum class Bend : std::uint8_t { across, down, direct };
constexpr auto json_enumeration(const Bend*) {
  return grundlage::json::names<Bend>(
      "Bend", {{Bend::across, "across"}, {Bend::down, "down"}, {Bend::direct, "direct"}});
}

struct Node {
  std::uint32_t id{};  // the drawing item: an air outlet or a luminaire
  bool air{};          // an air outlet in an air system, else a luminaire in a circuit
  std::uint8_t group{};
  double value{};  // m³/h for an air outlet, W for a luminaire
  Bend bend{Bend::across};
  std::optional<gebaeude::Pt> via{};  // where the route to this node passes first
  friend bool operator==(const Node&, const Node&) = default;
};
constexpr auto json_record(const Node*) {
  namespace json = grundlage::json;
  return json::fields("Node",
                      json::field("id", &Node::id),
                      json::field("air", &Node::air),
                      json::field("group", &Node::group),
                      json::field("value", &Node::value),
                      json::field("bend", &Node::bend, json::empty_default),
                      json::field("via", &Node::via, json::empty_default, json::omit_if_none));
}

// Always written, also when empty.
struct Systems {
  std::vector<Node> nodes;
  friend bool operator==(const Systems&, const Systems&) = default;
};
constexpr auto json_record(const Systems*) {
  namespace json = grundlage::json;
  return json::fields("Systems", json::field("nodes", &Systems::nodes, json::empty_default));
}

// The route from `from` to the node's position, through `via` when set, each leg drawn by the bend; points
// closer than 1e-8 m to the one before are dropped.
std::vector<gebaeude::Pt> route_points(gebaeude::Pt from, gebaeude::Pt to, const Node& node);

// Length of a polyline.
double route_length(const std::vector<gebaeude::Pt>& points);

}  // namespace ortval::technik
