#pragma once
// The building: height datum, stairs, storeys with their slabs and drawings, and the roof slab. The readers
// check forms only; counts, indexes and ranges are the building model's checks.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"
#include "ortval-plan/src/daten/stufen/stair.hpp"

namespace ortval::gebaeude {

// A slab: outline in plan coordinates and the thicknesses of the slab and of its floor build-up (metres);
// the impact-sound layer is the rest, finish - top - screed.
struct Plate {
  std::vector<Pt> outline;
  double slab{}, finish{}, top{}, screed{};
  friend bool operator==(const Plate&, const Plate&) = default;
};
constexpr auto json_record(const Plate*) {
  namespace json = grundlage::json;
  return json::fields("Plate",
                      json::field("outline", &Plate::outline),
                      json::field("slab", &Plate::slab),
                      json::field("finish", &Plate::finish),
                      json::field("top", &Plate::top),
                      json::field("screed", &Plate::screed));
}

// What a plane's offset is measured from: a storey's finished floor by its index, or project zero (none),
// stored as the index or null.
using PlaneAnchor = std::optional<grundlage::json::usize>;

// A named reference plane.
struct Plane {
  std::string label;
  PlaneAnchor anchor;
  double offset{};
  friend bool operator==(const Plane&, const Plane&) = default;
};
constexpr auto json_record(const Plane*) {
  namespace json = grundlage::json;
  return json::fields("Plane",
                      json::field("label", &Plane::label),
                      json::field("anchor", &Plane::anchor),
                      json::field("offset", &Plane::offset));
}

// The height reference: ground storey, its finished-floor level above project zero, the user's storey names
// by storey index and the reference planes.
struct Datum {
  grundlage::json::usize ground{};
  double offset{};
  std::map<grundlage::json::usize, std::string> names;
  std::vector<Plane> planes;
  friend bool operator==(const Datum&, const Datum&) = default;
};
constexpr auto json_record(const Datum*) {
  namespace json = grundlage::json;
  return json::fields("Datum",
                      json::field("ground", &Datum::ground),
                      json::field("offset", &Datum::offset),
                      json::field("names", &Datum::names, json::empty_default, json::omit_if_empty),
                      json::field("planes", &Datum::planes, json::empty_default, json::omit_if_empty));
}

// One storey. Its drawing is shared between copies of the model and copied by whoever changes it first;
// reading makes a fresh one per storey.
struct Floor {
  double clear{};
  Plate plate;
  std::shared_ptr<const Doc> plan = std::make_shared<const Doc>();
};
constexpr auto json_record(const Floor*) {
  namespace json = grundlage::json;
  return json::fields("Floor",
                      json::field("clear", &Floor::clear),
                      json::field("plate", &Floor::plate),
                      json::field("plan", &Floor::plan));
}

// levels: the lowest storey first; storey k + 1 stands on storey k. A default datum is not written.
struct House {
  Datum datum;
  std::vector<stufen::Stair> stairs;
  std::vector<stufen::Log> stair_log;
  grundlage::json::usize active{};
  std::vector<Floor> levels;
  Plate roof;
};
constexpr auto json_record(const House*) {
  namespace json = grundlage::json;
  return json::fields("House",
                      json::field("datum", &House::datum, json::empty_default, json::omit_if_default),
                      json::field("stairs", &House::stairs, json::empty_default),
                      json::field("stair_log", &House::stair_log, json::empty_default),
                      json::field("active", &House::active),
                      json::field("levels", &House::levels),
                      json::field("roof", &House::roof));
}

}  // namespace ortval::gebaeude
