#pragma once
// What the project store keeps beside each drawing item of an object row: a wall's axis frame, or a door's
// or window's placement along its hosting wall, so that an opening is found in its wall without recomputing
// the wall.
#include <variant>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"
#include "ortval-plan/src/daten/identitaet/entry.hpp"

namespace ortval::gebaeude {

// The axis of a wall from a to b: origin a, unit tangent towards b, normal = tangent turned a quarter
// (-tangent.y, tangent.x), length |b - a| in metres.
struct Frame {
  Pt origin, tangent, normal;
  double length{};
  friend bool operator==(const Frame&, const Frame&) = default;
};
constexpr auto json_record(const Frame*) {
  namespace json = grundlage::json;
  return json::fields("Frame",
                      json::field("origin", &Frame::origin),
                      json::field("tangent", &Frame::tangent),
                      json::field("normal", &Frame::normal),
                      json::field("length", &Frame::length));
}

// A door or window measured along its host's frame: with sa, sb the positions of its points along the
// tangent, center = (sa + sb) / 2, width = |sa - sb|, reversed = sa > sb; metres.
struct Opening {
  identitaet::ObjectRef host;
  double center{}, width{}, sill{}, height{};
  bool reversed{};
  bool back_swing{};
  friend bool operator==(const Opening&, const Opening&) = default;
};
constexpr auto json_record(const Opening*) {
  namespace json = grundlage::json;
  return json::fields(
      "Opening",
      json::field("host", &Opening::host),
      json::field("center", &Opening::center),
      json::field("width", &Opening::width),
      json::field("sill", &Opening::sill),
      json::field("height", &Opening::height),
      json::field("reversed", &Opening::reversed),
      json::field("back_swing", &Opening::back_swing, json::empty_default, json::omit_if_empty));
}

// The parameters of an item that is neither a wall nor an opening.
struct NoParameters {
  friend bool operator==(NoParameters, NoParameters) = default;
};

struct Parameters : std::variant<Frame, Opening, NoParameters> {
  using variant::variant;
};
constexpr auto json_enumeration(const Parameters*) {
  namespace json = grundlage::json;
  return json::externally_tagged("Parameters",
                                 json::newtype_variant<Frame>("wall"),
                                 json::newtype_variant<Opening>("opening"),
                                 json::unit_variant<NoParameters>("drawing"));
}

}  // namespace ortval::gebaeude
