/*
 * Tells the JSON codec how a profile is laid out: an outside path and its holes, each path a start
 * point and a chain of edges. An edge stores no beginning of its own; it begins where the edge
 * before it ends, or at the path's start, so the order of the edges is part of the geometry.
 */
#pragma once
// The stored form of the kernel's profile geometry: edges tagged by "kind", paths and profiles.
#include "Geometriekern/src/kurve/kurve.hpp"
#include "Geometriekern/src/profil/profil.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/profil/point.hpp"

template <>
inline constexpr auto grundlage::json::record<geometriekern::Line> =
    fields("Line", field("end", &geometriekern::Line::end));
template <>
inline constexpr auto grundlage::json::record<geometriekern::Arc> =
    fields("Arc", field("through", &geometriekern::Arc::through), field("end", &geometriekern::Arc::end));
// Both handles are plan positions, not offsets from the edge's ends.
template <>
inline constexpr auto grundlage::json::record<geometriekern::Cubic> =
    fields("Cubic", field("first", &geometriekern::Cubic::first), field("last", &geometriekern::Cubic::last),
           field("end", &geometriekern::Cubic::end));

// The tag sits beside the edge's own fields: a line to (6, 0) has kind "line" and an end with x 6
// and y 0.
template <>
inline constexpr auto grundlage::json::enumeration<geometriekern::Edge> = internally_tagged(
    "Edge", "kind", struct_variant<geometriekern::Line>("line"), struct_variant<geometriekern::Arc>("arc"),
    struct_variant<geometriekern::Cubic>("cubic"));

// Closure is the kernel's test, not the reader's: any chain of edges reads.
template <>
inline constexpr auto grundlage::json::record<geometriekern::Path> =
    fields("Path", field("start", &geometriekern::Path::start), field("edges", &geometriekern::Path::edges));

template <>
inline constexpr auto grundlage::json::record<geometriekern::Profile> =
    fields("Profile", field("outside", &geometriekern::Profile::outside),
           field("holes", &geometriekern::Profile::holes));
