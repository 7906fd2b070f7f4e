#pragma once
// The stored form of the geometry kernel's profile check result: {"why", "at", "other"}, each place
// {"ring", "edge"} or null. Reports and the assistant's context take it as a value tree.
#include "Geometriekern/src/kurve/kurve.hpp"
#include "Grundlage/json/json.hpp"

template <>
inline constexpr auto grundlage::json::enumeration<geometriekern::ProfileErrorCode> = [] {
  using C = geometriekern::ProfileErrorCode;
  return names<C>("ProfileErrorCode",
                  {{C::OutOfRange, "coordinate"},
                   {C::NoEdge, "empty"},
                   {C::Open, "open"},
                   {C::TooShort, "too_short"},
                   {C::BadArc, "arc"},
                   {C::Reversal, "cusp"},
                   {C::Crossing, "crossing"},
                   {C::TooClose, "touch"},
                   {C::Undecided, "unresolved"},
                   {C::NoArea, "degenerate"},
                   {C::HoleOutside, "outside"},
                   {C::NestedHole, "nested"},
                   {C::TooLarge, "budget"}});
}();

// Ring 0 is the outside, ring n the hole n; edges count from 0.
template <>
inline constexpr auto grundlage::json::record<geometriekern::EdgeRef> = fields(
    "EdgeRef", field("ring", &geometriekern::EdgeRef::ring), field("edge", &geometriekern::EdgeRef::edge));

template <>
inline constexpr auto grundlage::json::record<geometriekern::ProfileError> =
    fields("ProfileError", field("why", &geometriekern::ProfileError::code),
           field("at", &geometriekern::ProfileError::at), field("other", &geometriekern::ProfileError::also));
