#pragma once
// The user's choices of one scan-to-plan derivation: where the scan lies in the project, which rooms are
// taken over with which clear height and slabs, and per wall whether it is drawn, its corner correction,
// thickness and gaps. Metres and degrees; the readers take any number, the scan model checks the ranges.
#include <string>
#include <vector>

#include "Duzurazoruz/src/bestand/elements.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"
#include "ortval-plan/src/daten/laserscan/modell/gap.hpp"

namespace ortval::laserscan::modell {

using gebaeude::Pt;

struct Transform {
  double scale{};                  // applied to scan distances
  std::array<double, 2> origin{};  // scan x, y that lands on `at`
  Pt at;                           // project plan position
  double angle{};                  // degrees, counter-clockwise in the scan's frame
  double z{};                      // added to scan heights
  bool aligned{};                  // follows the verified scan reference
  friend bool operator==(const Transform&, const Transform&) = default;
};
constexpr auto json_record(const Transform*) {
  namespace json = grundlage::json;
  return json::fields("Transform",
                      json::field("scale", &Transform::scale),
                      json::field("origin", &Transform::origin),
                      json::field("at", &Transform::at),
                      json::field("angle", &Transform::angle),
                      json::field("z", &Transform::z),
                      json::field("aligned", &Transform::aligned));
}

// The choices for one wall.
struct Shape {
  bool create{};
  Pt offset;  // start corner correction
  double thick{};
  std::vector<Cut> cuts;
  friend bool operator==(const Shape&, const Shape&) = default;
};
constexpr auto json_record(const Shape*) {
  namespace json = grundlage::json;
  return json::fields("Shape",
                      json::field("create", &Shape::create),
                      json::field("offset", &Shape::offset),
                      json::field("thick", &Shape::thick),
                      json::field("cuts", &Shape::cuts));
}

// The choices for one room; walls in the order of the bundle room's walls.
struct Choice {
  bool keep{};
  std::string name;
  double height{};  // clear height
  bool slab{};      // a floor slab is added
  bool ceiling{};   // a ceiling slab is added
  double lower{};   // floor slab thickness
  double upper{};   // ceiling slab thickness
  std::vector<Shape> walls;
  Pt end;  // end correction of an open wall chain
  friend bool operator==(const Choice&, const Choice&) = default;
};
constexpr auto json_record(const Choice*) {
  namespace json = grundlage::json;
  return json::fields("Choice",
                      json::field("keep", &Choice::keep),
                      json::field("name", &Choice::name),
                      json::field("height", &Choice::height),
                      json::field("slab", &Choice::slab),
                      json::field("ceiling", &Choice::ceiling),
                      json::field("lower", &Choice::lower),
                      json::field("upper", &Choice::upper),
                      json::field("walls", &Choice::walls),
                      json::field("end", &Choice::end));
}

struct Recipe {
  Transform transform;
  std::vector<Choice> rooms;  // one per room of the bundle, in its order
  friend bool operator==(const Recipe&, const Recipe&) = default;
};
constexpr auto json_record(const Recipe*) {
  namespace json = grundlage::json;
  return json::fields(
      "Recipe", json::field("transform", &Recipe::transform), json::field("rooms", &Recipe::rooms));
}

// A scan point's plan position: turned about `origin`, scaled, mirrored in Y (the scan's y points up, the
// plan's Y down) and moved to `at`.
Pt place_scan_point(const Transform& transform, double x, double y);

// The tests on a kept room before its items are derived, in this order: the floor plus `z` within 20 mm of
// the active storey, the wall count and the name and clear height, slabs only on a closed room with every
// wall drawn, and at least one wall drawn. The tests on each wall's corrected length and its openings need
// the derived walls and run with the derivation.
grundlage::Result<void> check_room_choice(const Choice& choice, const duzurazoruz::bestand::Room& room,
                                          double z, double storey_elevation);

// Scale 0.9 to 1.12, `at` within ±100,000, origin and z within ±1e9, angle within ±360, all numbers.
grundlage::Result<void> check_transform_limits(const Transform& transform);

}  // namespace ortval::laserscan::modell
