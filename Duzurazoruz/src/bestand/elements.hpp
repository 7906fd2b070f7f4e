#pragma once
// The as-built elements derived from a laser scan: measuring faces, walls with their gaps, rooms, and the
// selected faces with their point rows. Every element stays tied to the scan through witness points (row and
// scan number with the coordinates read). Metres, in the scan's frame. Reading checks form only; the scan
// model checks the values against the scan when it accepts stored data.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace duzurazoruz::bestand {

using Vec2 = std::array<double, 2>;
using Vec3 = std::array<double, 3>;

// One point of the scan source; rows count from 1 in the order of its point records.
struct Witness {
  std::uint64_t row{};
  std::uint16_t scan{};
  Vec3 xyz{};
  friend bool operator==(const Witness&, const Witness&) = default;
};
constexpr auto json_record(const Witness*) {
  namespace json = grundlage::json;
  return json::fields("Witness",
                      json::field("row", &Witness::row),
                      json::field("scan", &Witness::scan),
                      json::field("xyz", &Witness::xyz));
}

// A plane fitted to the points of one face.
struct Surface {
  std::uint64_t face{};
  Vec3 normal{};
  Vec3 origin{};
  std::uint64_t support{};  // points assigned to the face
  double p95{};             // 95th-percentile distance of those points from the plane
  Witness reference;
  friend bool operator==(const Surface&, const Surface&) = default;
};
constexpr auto json_record(const Surface*) {
  namespace json = grundlage::json;
  return json::fields("Surface",
                      json::field("face", &Surface::face),
                      json::field("normal", &Surface::normal),
                      json::field("origin", &Surface::origin),
                      json::field("support", &Surface::support),
                      json::field("p95", &Surface::p95),
                      json::field("reference", &Surface::reference));
}

// A gap in a wall, along the wall axis and in height. Flanks in the order left, right, bottom, top; a gap
// without a bottom witness reaches down to the floor.
struct Opening {
  double start{};
  double end{};
  double sill{};
  double head{};
  double step{};  // the wall's point spacing the gap was traced with
  std::array<std::optional<Witness>, 4> evidence;
  std::array<std::uint32_t, 4> support{};
  friend bool operator==(const Opening&, const Opening&) = default;
};
constexpr auto json_record(const Opening*) {
  namespace json = grundlage::json;
  return json::fields("Opening",
                      json::field("start", &Opening::start),
                      json::field("end", &Opening::end),
                      json::field("sill", &Opening::sill),
                      json::field("head", &Opening::head),
                      json::field("step", &Opening::step),
                      json::field("evidence", &Opening::evidence, json::required),
                      json::field("support", &Opening::support));
}

struct Wall {
  Surface plane;
  Vec2 a{};  // axis ends in plan
  Vec2 b{};
  double height{};
  std::array<Witness, 2> ends;  // at a, at b
  Witness top;
  double spacing{};
  std::vector<Opening> gaps;
  double low{};  // height range the wall's points cover
  double high{};
  friend bool operator==(const Wall&, const Wall&) = default;
};
constexpr auto json_record(const Wall*) {
  namespace json = grundlage::json;
  return json::fields("Wall",
                      json::field("plane", &Wall::plane),
                      json::field("a", &Wall::a),
                      json::field("b", &Wall::b),
                      json::field("height", &Wall::height),
                      json::field("ends", &Wall::ends),
                      json::field("top", &Wall::top),
                      json::field("spacing", &Wall::spacing),
                      json::field("gaps", &Wall::gaps),
                      json::field("low", &Wall::low),
                      json::field("high", &Wall::high));
}

struct Room {
  std::vector<Wall> walls;
  bool closed{};  // the walls close into a ring
  double floor{};
  std::optional<Surface> base;
  std::optional<Surface> ceiling;
  double height{};
  friend bool operator==(const Room&, const Room&) = default;
};
constexpr auto json_record(const Room*) {
  namespace json = grundlage::json;
  return json::fields("Room",
                      json::field("walls", &Room::walls),
                      json::field("closed", &Room::closed),
                      json::field("floor", &Room::floor),
                      json::field("base", &Room::base),
                      json::field("ceiling", &Room::ceiling),
                      json::field("height", &Room::height));
}

// A selected measuring face with its point rows.
struct Support {
  std::uint64_t face{};                             // 1 to 24
  std::vector<std::array<std::uint64_t, 2>> spans;  // inclusive point rows [first, last]
  friend bool operator==(const Support&, const Support&) = default;
};
constexpr auto json_record(const Support*) {
  namespace json = grundlage::json;
  return json::fields("Support", json::field("face", &Support::face), json::field("spans", &Support::spans));
}

}  // namespace duzurazoruz::bestand
