/*
 * Describes a wall and its heat-bridge detail as plain value records that compare by content and
 * travel as JSON. Each record has a `json_record` function beside it that lists its fields for the
 * JSON library. Fabric gathers the layers and the parallel path, Detail gathers the inserts, and
 * neither refers to the other. The values are held as given; nothing here derives one from
 * another. A new member joins the defaulted comparison at once, but reaches the JSON text only
 * when it is also listed in `json_record`.
 */
#pragma once
// The wall build-up of a case (layers from the outside inwards, an optional parallel path, surface finishes)
// and the heat-bridge detail with its inserts. Thicknesses in mm, λ in W/(m·K), ρ in kg/m³, c in J/(kg·K).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace studie::records {

namespace json = grundlage::json;

// Values per octave band, 63 to 4000 Hz.
using Bands = std::array<double, 7>;

// Equality compares the doubles exactly: finishes that differ in the last digit are unequal, and
// one holding a NaN is unequal even to itself.
struct Finish {
  double reflectance{};
  // Octave steps double the frequency, so the entries stand for 63, 125, 250, 500, 1000, 2000 and
  // 4000 Hz, and `alpha[3]` is the 500 Hz value.
  Bands alpha{};
  std::string source;
  friend bool operator==(const Finish&, const Finish&) = default;
};
// The pointer has no name and is not read; its type alone selects the record. The other
// `json_record` functions work the same way.
constexpr auto json_record(const Finish*) {
  return json::fields("Finish",
                      json::skip_unknown,
                      json::field("reflectance", &Finish::reflectance),
                      json::field("alpha", &Finish::alpha),
                      json::field("source", &Finish::source));
}

struct Layer {
  std::optional<std::string> origin;  // "<material key> · <source>" for a layer built from a wall type
  std::optional<Finish> finish;       // acts only on the innermost layer
  std::string name;
  // Has to become metres before it meets the conductivity: 200 mm at 0.04 W/(m·K) gives 0.2 / 0.04
  // = 5 m²·K/W.
  double mm{};
  double conductivity{};
  double density{};
  double capacity{};
  double mu{};
  std::optional<std::uint64_t> material;  // built-in moisture material 0, 1 or 2
  friend bool operator==(const Layer&, const Layer&) = default;
};
// `origin` and `finish` leave no key in the text when they are none; `material` lacks that option.
// The order of the list matters, because in the array form a value is known by its place alone.
constexpr auto json_record(const Layer*) {
  return json::fields("Layer",
                      json::skip_unknown,
                      json::field("origin", &Layer::origin, json::empty_default, json::omit_if_none),
                      json::field("finish", &Layer::finish, json::empty_default, json::omit_if_none),
                      json::field("name", &Layer::name),
                      json::field("mm", &Layer::mm),
                      json::field("conductivity", &Layer::conductivity),
                      json::field("density", &Layer::density),
                      json::field("capacity", &Layer::capacity),
                      json::field("mu", &Layer::mu),
                      // Missing in an object reads as none, but the array form must hold it.
                      json::field("material", &Layer::material));
}

// A parallel heat path through one layer (studs, ribs).
struct Strip {
  // Refers to the layer by number, so inserting, removing or reordering layers means adjusting
  // this value too.
  std::uint64_t layer{};
  double fraction{};
  double conductivity{};
  double density{};
  double capacity{};
  friend bool operator==(const Strip&, const Strip&) = default;
};
constexpr auto json_record(const Strip*) {
  return json::fields("Strip",
                      json::skip_unknown,
                      json::field("layer", &Strip::layer),
                      json::field("fraction", &Strip::fraction),
                      json::field("conductivity", &Strip::conductivity),
                      json::field("density", &Strip::density),
                      json::field("capacity", &Strip::capacity));
}

struct Fabric {
  std::optional<Strip> strip;
  bool edge_auto{};
  // The last entry is the room side: with three layers, `layers[2]` is the one whose finish
  // counts, and a layer appended after it takes over that role.
  std::vector<Layer> layers;  // outside first
  double rsi{};
  double rse{};
  double uw{};
  double ug{};
  double roof_u{};
  double floor_u{};
  double door_u{};
  double inside{};
  double outside{};
  double psi_length{};
  double psi{};
  double chi{};
  friend bool operator==(const Fabric&, const Fabric&) = default;
};
constexpr auto json_record(const Fabric*) {
  return json::fields("Fabric",
                      json::skip_unknown,
                      json::field("strip", &Fabric::strip, json::empty_default),
                      json::field("edge_auto", &Fabric::edge_auto, json::empty_default),
                      json::field("layers", &Fabric::layers),
                      json::field("rsi", &Fabric::rsi),
                      json::field("rse", &Fabric::rse),
                      json::field("uw", &Fabric::uw),
                      json::field("ug", &Fabric::ug),
                      json::field("roof_u", &Fabric::roof_u),
                      json::field("floor_u", &Fabric::floor_u),
                      json::field("door_u", &Fabric::door_u),
                      json::field("inside", &Fabric::inside),
                      json::field("outside", &Fabric::outside),
                      json::field("psi_length", &Fabric::psi_length),
                      json::field("psi", &Fabric::psi),
                      json::field("chi", &Fabric::chi));
}

// A box of another material in the heat-bridge model; corners in mm (x through the wall, y across, z up).
struct Insert {
  std::string label;
  // Read together with `to_mm`, axis by axis: from (0, 100, 0) to (200, 150, 60) is a box 200 mm
  // through the wall, 50 mm across and 60 mm high.
  std::array<double, 3> from_mm{};
  std::array<double, 3> to_mm{};
  double conductivity{};
  bool local_3d{};
  friend bool operator==(const Insert&, const Insert&) = default;
};
constexpr auto json_record(const Insert*) {
  return json::fields("Insert",
                      json::skip_unknown,
                      json::field("label", &Insert::label),
                      json::field("from_mm", &Insert::from_mm),
                      json::field("to_mm", &Insert::to_mm),
                      json::field("conductivity", &Insert::conductivity),
                      json::field("local_3d", &Insert::local_3d));
}

// Mixes units: the outer size is in metres, while members ending in `_mm` and the corners of the
// inserts are in millimetres. A width of 1.2 has to become 1200 before it is compared with an
// insert's corner.
struct Detail {
  bool refine{};
  std::vector<Insert> inserts;
  double width{};   // m
  double height{};  // m
  double strip_mm{};
  double anchor_mm{};
  double strip_k{};
  double anchor_k{};
  std::uint64_t resolution{};
  bool three_d{};
  double end_insulation_mm{};
  friend bool operator==(const Detail&, const Detail&) = default;
};
constexpr auto json_record(const Detail*) {
  return json::fields("Detail",
                      json::skip_unknown,
                      json::field("refine", &Detail::refine, json::empty_default),
                      json::field("inserts", &Detail::inserts, json::empty_default),
                      json::field("width", &Detail::width),
                      json::field("height", &Detail::height),
                      json::field("strip_mm", &Detail::strip_mm),
                      json::field("anchor_mm", &Detail::anchor_mm),
                      json::field("strip_k", &Detail::strip_k),
                      json::field("anchor_k", &Detail::anchor_k),
                      json::field("resolution", &Detail::resolution),
                      json::field("three_d", &Detail::three_d),
                      json::field("end_insulation_mm", &Detail::end_insulation_mm));
}

}  // namespace studie::records
