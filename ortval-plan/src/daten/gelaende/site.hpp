#pragma once
// The site of the project (the document section "site"): existing terrain, building-mass variants, an
// optional free-form reference mesh and earthworks plan, and two display switches. Reading checks form
// only; `check_site` and the checks beside it judge the values.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/gelaende/target.hpp"
#include "ortval-plan/src/daten/gelaende/work.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"

namespace ortval::gelaende {

// A rectangular building mass from `p` to `p` + (width, depth); storey k lies k · height + base − datum
// above the project's ±0.00.
struct Variant {
  std::string name;
  gebaeude::Pt p;
  double width{};
  double depth{};
  grundlage::json::usize count{};  // storeys
  double height{};                 // storey height
  double base{};                   // lowest storey in the terrain's height system
  friend bool operator==(const Variant&, const Variant&) = default;
};
constexpr auto json_record(const Variant*) {
  namespace json = grundlage::json;
  return json::fields("Variant",
                      json::field("name", &Variant::name),
                      json::field("p", &Variant::p),
                      json::field("width", &Variant::width),
                      json::field("depth", &Variant::depth),
                      json::field("count", &Variant::count),
                      json::field("height", &Variant::height),
                      json::field("base", &Variant::base));
}

// The header of a free-form mesh; also the first line of its exchange OBJ file. A vertex is placed by the
// matrix rows, the linear part scaled by the unit, the fourth column in metres.
struct Meta {
  std::string source;  // the OBJ file it was first read from
  std::string unit;    // "m", "cm" or "mm"
  std::uint32_t version{};
  std::array<std::array<double, 4>, 4> matrix{};
  friend bool operator==(const Meta&, const Meta&) = default;
};
constexpr auto json_record(const Meta*) {
  namespace json = grundlage::json;
  return json::fields("Meta",
                      json::field("source", &Meta::source),
                      json::field("unit", &Meta::unit),
                      json::field("version", &Meta::version),
                      json::field("matrix", &Meta::matrix));
}

// A free-form reference mesh in its own coordinates and unit.
struct Free {
  Meta meta;
  std::vector<std::array<double, 3>> nodes;
  std::vector<std::array<grundlage::json::usize, 3>> triangles;
  friend bool operator==(const Free&, const Free&) = default;
};
constexpr auto json_record(const Free*) {
  namespace json = grundlage::json;
  return json::fields("Free",
                      json::field("meta", &Free::meta),
                      json::field("nodes", &Free::nodes),
                      json::field("triangles", &Free::triangles));
}

// The empty site (no terrain, plan, mesh or variants, datum 0, both switches off) is the section's default.
struct Site {
  std::optional<Terrain> land;
  std::optional<Work> work;  // left out of the written form when none
  std::vector<Variant> variants;
  grundlage::json::usize selected{};  // position in variants
  double datum{};                     // terrain height of the project's ±0.00
  std::optional<Variant> generated;   // the variant last generated into storeys
  std::optional<Free> free;
  bool show_land{};  // the terrain is part of the 3D model
  bool show_free{};  // the mesh is part of the 3D model
  friend bool operator==(const Site&, const Site&) = default;
};
constexpr auto json_record(const Site*) {
  namespace json = grundlage::json;
  return json::fields("Site",
                      json::field("land", &Site::land),
                      json::field("work", &Site::work, json::omit_if_none),
                      json::field("variants", &Site::variants),
                      json::field("selected", &Site::selected),
                      json::field("datum", &Site::datum),
                      json::field("generated", &Site::generated),
                      json::field("free", &Site::free),
                      json::field("show_land", &Site::show_land),
                      json::field("show_free", &Site::show_free));
}

// The stored-site check, first failing rule wins: datum and variant choice, terrain, earthworks plan,
// mesh, generated variant, variants with distinct names.
grundlage::Result<void> check_site(const Site& site);
grundlage::Result<void> check_variant(const Variant& variant);
// The terrain limits up to the break lines; the triangulation inside the boundary is not made here.
grundlage::Result<void> check_terrain(const Terrain& terrain);
grundlage::Result<void> check_free_meta(const Meta& meta);
grundlage::Result<void> validate_free(const Free& mesh);
// The earthworks rules that need no recomputation: version and terrain fingerprint, contour interval, an
// order only on a plane.
grundlage::Result<void> check_work(const Work& work, const Terrain& land);

// The header of an OBJ file without one: unit "m", version 1, Y mirrored.
Meta new_free_meta(std::string source);
// A mesh vertex in plan metres.
std::array<double, 3> free_world_point(const Meta& meta, const std::array<double, 3>& vertex);

// The terrain CSV text (CRLF lines: header, P, B, G) and its SHA-256; meant for a checked terrain.
std::string write_terrain_csv(const Terrain& terrain);
std::string terrain_fingerprint(const Terrain& terrain);

}  // namespace ortval::gelaende
