#pragma once
// Boolean links between profile bodies as the project document keeps them (section `cuts`, a map from the
// link key): one tool body acting on its targets, the remembered cut edge and the order a link came from.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Geometriekern/src/verschneiden/solid.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/profil/form.hpp"

namespace ortval::profil {

enum class Operation : std::uint8_t { difference, union_, intersection };
constexpr auto json_enumeration(const Operation*) {
  return grundlage::json::names<Operation>("Operation",
                                           {{Operation::difference, "difference"},
                                            {Operation::union_, "union"},
                                            {Operation::intersection, "intersection"}});
}

// The stored form of the kernel's face name: its bottom, its top, or the side face of one profile edge (ring
// 0 is the outside contour, then the holes in their stored order), tagged by "kind". Keys beside the tag that
// a face does not use are passed over, so faces written with further keys stay readable.
struct Bottom {
  friend bool operator==(const Bottom&, const Bottom&) = default;
};
struct Top {
  friend bool operator==(const Top&, const Top&) = default;
};
struct EdgeFace {
  std::uint32_t ring{};  // the kernel's width
  std::uint32_t edge{};
  friend bool operator==(const EdgeFace&, const EdgeFace&) = default;
};
constexpr auto json_record(const Bottom*) {
  return grundlage::json::no_fields<Bottom>("Bottom", grundlage::json::skip_unknown);
}
constexpr auto json_record(const Top*) {
  return grundlage::json::no_fields<Top>("Top", grundlage::json::skip_unknown);
}
constexpr auto json_record(const EdgeFace*) {
  namespace json = grundlage::json;
  return json::fields(
      "Edge", json::skip_unknown, json::field("ring", &EdgeFace::ring), json::field("edge", &EdgeFace::edge));
}

struct SurfaceForm : std::variant<Bottom, Top, EdgeFace> {
  using variant::variant;
};
constexpr auto json_enumeration(const SurfaceForm*) {
  namespace json = grundlage::json;
  return json::internally_tagged("Surface",
                                 "kind",
                                 json::struct_variant<Bottom>("bottom"),
                                 json::struct_variant<Top>("top"),
                                 json::struct_variant<EdgeFace>("edge"));
}

SurfaceForm surface_form(const geometriekern::Surface& s);
geometriekern::Surface surface_of(const SurfaceForm& f);

}  // namespace ortval::profil

template <>
struct grundlage::json::codec<geometriekern::Surface>
    : ortval::profil::StoredAs<geometriekern::Surface, ortval::profil::SurfaceForm,
                               &ortval::profil::surface_form, &ortval::profil::surface_of> {};

// `tool`: a face of the tool body, else of a target body.
template <>
inline constexpr auto grundlage::json::record<geometriekern::Source> = fields(
    "Source", field("tool", &geometriekern::Source::tool), field("surface", &geometriekern::Source::surface));

// One edge of a Boolean result: where two faces meet, and which piece of that meeting line.
template <>
inline constexpr auto grundlage::json::record<geometriekern::EdgeKey> = fields(
    "EdgeKey", field("pair", &geometriekern::EdgeKey::pair), field("piece", &geometriekern::EdgeKey::piece));

namespace ortval::profil {
// A space point of a Boolean result, [x, y, z] in metres.
using Xyz = std::array<double, 3>;
inline Xyz xyz_of(const geometriekern::Point3& p) {
  return {p.x, p.y, p.z};
}
inline geometriekern::Point3 point3_of(const Xyz& v) {
  return {v[0], v[1], v[2]};
}
}  // namespace ortval::profil

template <>
struct grundlage::json::codec<geometriekern::Point3>
    : ortval::profil::StoredAs<geometriekern::Point3, ortval::profil::Xyz, &ortval::profil::xyz_of,
                               &ortval::profil::point3_of> {};

// The export's result mesh: one triangle with the face it comes from, the named crease edges, the totals.
template <>
inline constexpr auto grundlage::json::record<geometriekern::Facet> =
    fields("ResultFace", field("source", &geometriekern::Facet::source),
           field("nodes", &geometriekern::Facet::nodes));
template <>
inline constexpr auto grundlage::json::record<geometriekern::Segment> =
    fields("Segment", field("key", &geometriekern::Segment::key),
           field("start", &geometriekern::Segment::start), field("end", &geometriekern::Segment::end));
template <>
inline constexpr auto grundlage::json::record<geometriekern::Solid> = fields(
    "Solid", field("points", &geometriekern::Solid::points), field("faces", &geometriekern::Solid::faces),
    field("edges", &geometriekern::Solid::edges), field("volume", &geometriekern::Solid::volume),
    field("area", &geometriekern::Solid::area), field("shells", &geometriekern::Solid::shells));

namespace ortval::profil {

// The export's result mesh under the names of the link records; only written, never read.
using ResultSolid = geometriekern::Solid;
using ResultFace = geometriekern::Facet;
using SolidFace = geometriekern::Facet;
using SolidEdge = geometriekern::Segment;
using TrackedEdge = geometriekern::Segment;

// One target of the Boolean export, written as a value tree: the body, its storey and level, the volumes
// before and after and their overlap (m³), and the result mesh.
struct TargetReport {
  std::string id;
  std::string name;
  std::string floor;
  std::uint64_t level{};
  double original{};
  double material{};
  double overlap{};
  geometriekern::Solid result;
  friend bool operator==(const TargetReport&, const TargetReport&) = default;
};
constexpr auto json_record(const TargetReport*) {
  namespace json = grundlage::json;
  return json::fields("TargetReport",
                      json::field("id", &TargetReport::id),
                      json::field("name", &TargetReport::name),
                      json::field("floor", &TargetReport::floor),
                      json::field("level", &TargetReport::level),
                      json::field("original", &TargetReport::original),
                      json::field("material", &TargetReport::material),
                      json::field("overlap", &TargetReport::overlap),
                      json::field("result", &TargetReport::result));
}

// The remembered cut edge. `profiles` and `layout` describe the target's and the tool's profiles (in this
// order) when the edge was remembered: their sketch keys and the edge count of every ring. A link whose
// bodies no longer match them has lost its reference.
struct Reference {
  std::string target;
  geometriekern::EdgeKey key;
  std::array<std::string, 2> profiles;
  std::array<std::vector<std::uint64_t>, 2> layout;
  friend bool operator==(const Reference&, const Reference&) = default;
};
constexpr auto json_record(const Reference*) {
  namespace json = grundlage::json;
  return json::fields("Reference",
                      json::field("target", &Reference::target),
                      json::field("key", &Reference::key),
                      json::field("profiles", &Reference::profiles),
                      json::field("layout", &Reference::layout));
}

// The language-model order a link was made from. `numbers` picks, for x, y and z, the numbered dimension
// statement (from 1, millimetres) of the order text that sets the axis; 0 keeps the axis from `initial`.
struct Order {
  std::string task;
  std::optional<std::string> model;
  Operation operation{};
  std::array<double, 3> initial{};  // tool offset before the order, metres
  std::array<double, 3> offset{};   // tool offset the order set
  std::array<std::uint8_t, 3> numbers{};
  friend bool operator==(const Order&, const Order&) = default;
};
constexpr auto json_record(const Order*) {
  namespace json = grundlage::json;
  return json::fields("Order",
                      json::field("task", &Order::task),
                      json::field("model", &Order::model),
                      json::field("operation", &Order::operation),
                      json::field("initial", &Order::initial),
                      json::field("offset", &Order::offset),
                      json::field("numbers", &Order::numbers));
}

// One Boolean link; `tool` and `targets` are body keys of the section `solids`. The reader takes any values:
// the link evaluation refuses a link that it cannot use.
struct Link {
  std::string name{};
  std::string tool;
  std::vector<std::string> targets{};
  Operation operation{};
  std::array<double, 3> offset{};  // of the tool, metres: x right, y down in the plan, z up
  std::optional<Reference> reference{};
  std::optional<Order> origin{};
  friend bool operator==(const Link&, const Link&) = default;
};
constexpr auto json_record(const Link*) {
  namespace json = grundlage::json;
  return json::fields("Link",
                      json::field("name", &Link::name),
                      json::field("tool", &Link::tool),
                      json::field("targets", &Link::targets),
                      json::field("operation", &Link::operation),
                      json::field("offset", &Link::offset),
                      json::field("reference", &Link::reference, json::empty_default, json::omit_if_none),
                      json::field("origin", &Link::origin, json::empty_default, json::omit_if_none));
}

}  // namespace ortval::profil
