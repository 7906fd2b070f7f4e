#pragma once
// Profile bodies as the project document keeps them (section `solids`, a map from the body key): a sketch
// moved into a solid by the kernel's body form, and the dimension order that set the form.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "Geometriekern/src/koerper/form.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/profil/point.hpp"

template <>
inline constexpr auto grundlage::json::record<geometriekern::Extrude> =
    fields("Extrude", field("height", &geometriekern::Extrude::height),
           field("offset", &geometriekern::Extrude::offset));
template <>
inline constexpr auto grundlage::json::record<geometriekern::Revolve> = fields(
    "Revolve", field("axis", &geometriekern::Revolve::axis), field("inner", &geometriekern::Revolve::inner),
    field("start", &geometriekern::Revolve::start), field("angle", &geometriekern::Revolve::angle));
template <>
inline constexpr auto grundlage::json::record<geometriekern::Sweep> =
    fields("Sweep", field("offset", &geometriekern::Sweep::offset));

template <>
inline constexpr auto grundlage::json::enumeration<geometriekern::Motion> = internally_tagged(
    "Motion", "operation", struct_variant<geometriekern::Extrude>("extrude"),
    struct_variant<geometriekern::Revolve>("revolve"), struct_variant<geometriekern::Sweep>("sweep"));

template <>
inline constexpr auto grundlage::json::record<geometriekern::Form> =
    fields("Form", field("base", &geometriekern::Form::base), field("motion", &geometriekern::Form::motion));

// Written into the body export only.
template <>
inline constexpr auto grundlage::json::record<geometriekern::Quantities> =
    fields("Quantities", field("section_area", &geometriekern::Quantities::section_area),
           field("section_perimeter", &geometriekern::Quantities::section_perimeter),
           field("full_area", &geometriekern::Quantities::full_area),
           field("travel", &geometriekern::Quantities::travel),
           field("effective_length", &geometriekern::Quantities::effective_length),
           field("height", &geometriekern::Quantities::height), field("z0", &geometriekern::Quantities::z0),
           field("z1", &geometriekern::Quantities::z1), field("gross", &geometriekern::Quantities::gross),
           field("deduction", &geometriekern::Quantities::deduction),
           field("volume", &geometriekern::Quantities::volume));

namespace ortval::profil {

enum class Purpose : std::uint8_t {
  custom,  // "Freier Körper"
  floor,   // "Geschossdecke"
};
constexpr auto json_enumeration(const Purpose*) {
  return grundlage::json::names<Purpose>("Purpose", {{Purpose::custom, "custom"}, {Purpose::floor, "floor"}});
}
using BodyPurpose = Purpose;

namespace koerper {

// The dimension order that set a body's form. `numbers` holds, for unterkante, hoehe, x, y, innenradius,
// startwinkel, drehwinkel and versatz in this order, the position (from 1) of the order's dimension that sets
// the parameter, or 0 where it keeps its value from `original`.
struct Origin {
  std::string task;
  std::optional<std::string> model;  // the language model that assigned the dimensions, if one was asked
  geometriekern::Form original;      // before the order
  geometriekern::Form request;       // what the order asked for
  std::array<std::uint8_t, 8> numbers{};
  friend bool operator==(const Origin&, const Origin&) = default;
};
constexpr auto json_record(const Origin*) {
  namespace json = grundlage::json;
  return json::fields("Origin",
                      json::field("task", &Origin::task),
                      json::field("model", &Origin::model),
                      json::field("original", &Origin::original),
                      json::field("request", &Origin::request),
                      json::field("numbers", &Origin::numbers));
}

}  // namespace koerper

// One profile body. `sketch` and `guide` are sketch keys of the section `sketches`; only a sweep has a
// guide, whose outside contour it follows. The reader checks the form only: whether the sketches exist, lie
// on one storey and suit the motion is tested where the body is built.
struct Body {
  std::string name;
  Purpose purpose{};
  std::string sketch;
  std::optional<std::string> guide{};
  geometriekern::Form form;
  std::optional<koerper::Origin> origin{};
  friend bool operator==(const Body&, const Body&) = default;
};
constexpr auto json_record(const Body*) {
  namespace json = grundlage::json;
  return json::fields("Body",
                      json::field("name", &Body::name),
                      json::field("purpose", &Body::purpose, json::empty_default, json::omit_if_default),
                      json::field("sketch", &Body::sketch),
                      json::field("guide", &Body::guide, json::empty_default, json::omit_if_none),
                      json::field("form", &Body::form),
                      json::field("origin", &Body::origin, json::empty_default, json::omit_if_none));
}

}  // namespace ortval::profil
