#pragma once
// The designed surface of an earthworks plan: a plane, or a set of designed terrain points. Metres; X to
// the right, Y downwards in the plan, Z up.
#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"

namespace ortval::gelaende {

// A plane through (x, y, z) with slopes in percent: height at (X, Y) = z + (X - x) sx / 100 + (Y - y) sy /
// 100.
struct Grade {
  double x{}, y{}, z{}, sx{}, sy{};
  friend bool operator==(const Grade&, const Grade&) = default;
};
constexpr auto json_record(const Grade*) {
  namespace json = grundlage::json;
  return json::fields("Grade",
                      json::field("x", &Grade::x),
                      json::field("y", &Grade::y),
                      json::field("z", &Grade::z),
                      json::field("sx", &Grade::sx),
                      json::field("sy", &Grade::sy));
}

// A measured terrain point.
struct Node {
  std::string code;  // unique within the terrain
  gebaeude::Pt p;
  double z{};
  friend bool operator==(const Node&, const Node&) = default;
};
constexpr auto json_record(const Node*) {
  namespace json = grundlage::json;
  return json::fields(
      "Node", json::field("code", &Node::code), json::field("p", &Node::p), json::field("z", &Node::z));
}

struct Terrain {
  std::vector<Node> points;
  std::vector<grundlage::json::usize> limits;                 // the plot boundary as positions in points
  std::vector<std::array<grundlage::json::usize, 2>> breaks;  // break lines joining two points
  std::string source;                                         // where the points came from
  friend bool operator==(const Terrain&, const Terrain&) = default;
};
constexpr auto json_record(const Terrain*) {
  namespace json = grundlage::json;
  return json::fields("Terrain",
                      json::field("points", &Terrain::points),
                      json::field("limits", &Terrain::limits),
                      json::field("breaks", &Terrain::breaks),
                      json::field("source", &Terrain::source));
}

// Written {"plane": Grade} or {"points": Terrain}.
struct Target : std::variant<Grade, Terrain> {
  using variant::variant;
};
constexpr auto json_enumeration(const Target*) {
  namespace json = grundlage::json;
  return json::externally_tagged(
      "Target", json::newtype_variant<Grade>("plane"), json::newtype_variant<Terrain>("points"));
}

}  // namespace ortval::gelaende
