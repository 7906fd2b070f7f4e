#pragma once
// The free building bodies of the project (slabs, basements, roofs on a plan outline with rectangular
// cut-outs) and the landing stairs between them: the document section `volumes`. The readers check forms
// only; limits and relations are the body checks' work.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/baukoerper/turn.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"

namespace ortval::baukoerper {

// Held as one byte in this order; apart from the drawing item's Kind.
enum class BodyKind : std::uint8_t { slab, basement, roof };
constexpr auto json_enumeration(const BodyKind*) {
  return grundlage::json::names<BodyKind>(
      "BodyKind", {{BodyKind::slab, "slab"}, {BodyKind::basement, "basement"}, {BodyKind::roof, "roof"}});
}

// The plan rectangle between lo (smaller coordinates) and hi, sides parallel to the axes.
struct Cut {
  std::string id;
  Pt lo, hi;
  friend bool operator==(const Cut&, const Cut&) = default;
};
constexpr auto json_record(const Cut*) {
  namespace json = grundlage::json;
  return json::fields(
      "Cut", json::field("id", &Cut::id), json::field("lo", &Cut::lo), json::field("hi", &Cut::hi));
}

// Metres and degrees. Every body keeps the roof and basement values whatever its kind.
struct Body {
  std::string id;
  std::string label;
  BodyKind kind{};
  std::optional<std::string> level;  // storey token of the height reference; none: the project zero
  double z{};                        // top edge of a slab or basement, eaves of a roof, above the reference
  double depth{};
  std::vector<Pt> ring;  // the outline, not closed by a repeated point
  std::vector<Cut> cuts;
  double pitch{};
  double angle{};  // plan direction of the ridge
  double ridge{};  // fraction of the width across the ridge; 0.5 is the middle
  double clear{};  // clear height of a basement
  double wall{};   // outer wall thickness of a basement
  friend bool operator==(const Body&, const Body&) = default;
};
constexpr auto json_record(const Body*) {
  namespace json = grundlage::json;
  return json::fields("Body",
                      json::field("id", &Body::id),
                      json::field("label", &Body::label),
                      json::field("kind", &Body::kind),
                      json::field("level", &Body::level),
                      json::field("z", &Body::z),
                      json::field("depth", &Body::depth),
                      json::field("ring", &Body::ring),
                      json::field("cuts", &Body::cuts),
                      json::field("pitch", &Body::pitch),
                      json::field("angle", &Body::angle),
                      json::field("ridge", &Body::ridge),
                      json::field("clear", &Body::clear),
                      json::field("wall", &Body::wall));
}

struct Volumes {
  std::vector<Body> bodies;
  std::vector<Turn> turns;
  friend bool operator==(const Volumes&, const Volumes&) = default;
};
constexpr auto json_record(const Volumes*) {
  namespace json = grundlage::json;
  return json::fields("Volumes",
                      json::field("bodies", &Volumes::bodies),
                      json::field("turns", &Volumes::turns, json::empty_default, json::omit_if_empty));
}

}  // namespace ortval::baukoerper
