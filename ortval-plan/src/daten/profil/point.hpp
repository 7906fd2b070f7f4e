#pragma once
// The stored form of the profile geometry's point: the geometry kernel's own point, {x, y} in plan metres.
#include "Geometriekern/src/kurve/kurve.hpp"
#include "Grundlage/json/json.hpp"

template <>
inline constexpr auto grundlage::json::record<geometriekern::Point> =
    fields("Point", field("x", &geometriekern::Point::x), field("y", &geometriekern::Point::y));

namespace ortval::profil {

// A point already parsed, held in memory after its enclosing object was taken apart.
inline grundlage::Result<geometriekern::Point> read_buffered_point(const grundlage::json::Value& v) {
  return grundlage::json::read_parsed<geometriekern::Point>(v);
}

}  // namespace ortval::profil
