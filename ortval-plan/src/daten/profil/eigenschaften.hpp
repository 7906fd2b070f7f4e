#pragma once
// The measured properties of a profile and the plan transforms of the editing tools, as the outputs of the
// profile checks and the transform check run carry them (value trees).
#include "Geometriekern/src/profil/aenderung.hpp"
#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/profil/form.hpp"
#include "ortval-plan/src/daten/profil/point.hpp"

namespace ortval::profil {

// The stored box: its lower and upper corner.
struct Box {
  geometriekern::Point lo, hi;
  friend bool operator==(const Box&, const Box&) = default;
};
constexpr auto json_record(const Box*) {
  namespace json = grundlage::json;
  return json::fields("Bounds", json::field("lo", &Box::lo), json::field("hi", &Box::hi));
}

inline Box box_of(const geometriekern::Bounds& b) {
  return {{b.min_x, b.min_y}, {b.max_x, b.max_y}};
}
inline geometriekern::Bounds bounds_of(const Box& box) {
  return {box.lo.x, box.lo.y, box.hi.x, box.hi.y};
}

}  // namespace ortval::profil

// The kernel keeps a box as its four limits; stored as its two corners.
template <>
struct grundlage::json::codec<geometriekern::Bounds>
    : ortval::profil::StoredAs<geometriekern::Bounds, ortval::profil::Box, &ortval::profil::box_of,
                               &ortval::profil::bounds_of> {};

template <>
inline constexpr auto grundlage::json::record<geometriekern::profil::RingStats> =
    fields("RingStats", field("signed_area", &geometriekern::profil::RingStats::signed_area),
           field("center", &geometriekern::profil::RingStats::center),
           field("length", &geometriekern::profil::RingStats::length),
           field("bounds", &geometriekern::profil::RingStats::bounds));

template <>
inline constexpr auto grundlage::json::record<geometriekern::profil::Properties> =
    fields("Properties", field("rings", &geometriekern::profil::Properties::rings),
           field("gross", &geometriekern::profil::Properties::gross),
           field("deductions", &geometriekern::profil::Properties::deductions),
           field("area", &geometriekern::profil::Properties::area),
           field("center", &geometriekern::profil::Properties::center),
           field("length", &geometriekern::profil::Properties::length),
           field("bounds", &geometriekern::profil::Properties::bounds));

template <>
inline constexpr auto grundlage::json::record<geometriekern::Rotate> = fields(
    "Rotate", field("center", &geometriekern::Rotate::center), field("angle", &geometriekern::Rotate::angle));
template <>
inline constexpr auto grundlage::json::record<geometriekern::Reflect> =
    fields("Reflect", field("through", &geometriekern::Reflect::through),
           field("bearing", &geometriekern::Reflect::bearing));
template <>
inline constexpr auto grundlage::json::record<geometriekern::Stretch> =
    fields("Stretch", field("a", &geometriekern::Stretch::a), field("b", &geometriekern::Stretch::b),
           field("delta", &geometriekern::Stretch::delta));

// Tagged by "art".
template <>
inline constexpr auto grundlage::json::enumeration<geometriekern::Change> = internally_tagged(
    "Change", "art", struct_variant<geometriekern::Rotate>("rotate"),
    struct_variant<geometriekern::Reflect>("reflect"), struct_variant<geometriekern::Stretch>("stretch"));

namespace ortval::profil {

// The transform as a value tree: "art" naming it beside its members, points as {"x", "y"}.
inline grundlage::json::Value change_to_value(const geometriekern::Change& change) {
  return grundlage::json::to_value(change);
}

}  // namespace ortval::profil
