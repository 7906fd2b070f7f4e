#pragma once
// The material library document: materials with their thermal, hygric and acoustic values, and wall
// build-ups of four layers that name them. The records check form only; the library's content (schema
// text, bands, wall count, identifiers, layer keys, ranges) is checked when a library is loaded.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"

namespace bibliothek {

// Values per octave band, in the order of the library's `hz`.
using Bands = std::array<double, 7>;

struct Material {
  std::string name;  // the built-in library gives German and Italian, separated by " / "
  std::string role;  // "EXTERIOR_RENDER", "MINERAL_WOOL", "WOOD_FIBRE", "MASONRY", ...
  double lambda{};   // W/(m·K)
  double rho{};      // kg/m³
  double cp{};       // J/(kg·K)
  double mu{};       // vapour diffusion resistance factor
  std::string source;
  std::optional<Bands> alpha;  // absorption coefficients; none when the library gives none
  friend bool operator==(const Material&, const Material&) = default;
};
constexpr auto json_record(const Material*) {
  namespace json = grundlage::json;
  return json::fields("Material",
                      json::field("name", &Material::name),
                      json::field("role", &Material::role),
                      json::field("lambda", &Material::lambda),
                      json::field("rho", &Material::rho),
                      json::field("cp", &Material::cp),
                      json::field("mu", &Material::mu),
                      json::field("source", &Material::source),
                      json::field("alpha", &Material::alpha));
}

// One wall build-up; the layers run from the outside inwards: render, insulation, core, plaster.
struct Wall {
  std::string id;
  std::string name;
  std::uint32_t revision{};
  std::string source;
  std::array<std::string, 4> layers;  // keys of the library's materials
  std::array<float, 4> mm{};          // layer thicknesses, in the order of `layers`
  std::optional<Bands> r_db;          // sound reduction index of the whole wall
  std::optional<std::string> r_source;
  friend bool operator==(const Wall&, const Wall&) = default;
};
constexpr auto json_record(const Wall*) {
  namespace json = grundlage::json;
  return json::fields("Wall",
                      json::field("id", &Wall::id),
                      json::field("name", &Wall::name),
                      json::field("revision", &Wall::revision),
                      json::field("source", &Wall::source),
                      json::field("layers", &Wall::layers),
                      json::field("mm", &Wall::mm),
                      json::field("r_db", &Wall::r_db),
                      json::field("r_source", &Wall::r_source));
}

struct Library {
  std::string schema;
  std::array<std::int32_t, 7> hz{};  // centre frequencies of the bands, Hz
  std::map<std::string, Material> materials;
  std::vector<Wall> walls;
  friend bool operator==(const Library&, const Library&) = default;
};
constexpr auto json_record(const Library*) {
  namespace json = grundlage::json;
  return json::fields("Library",
                      json::field("schema", &Library::schema),
                      json::field("hz", &Library::hz),
                      json::field("materials", &Library::materials),
                      json::field("walls", &Library::walls));
}

// A library wall with copies of the four materials its layers name, in layer order: a build-up that
// records it stays readable without the library.
struct Entry {
  Wall wall;
  std::array<Material, 4> materials;
  friend bool operator==(const Entry&, const Entry&) = default;
};
constexpr auto json_record(const Entry*) {
  namespace json = grundlage::json;
  return json::fields(
      "Entry", json::field("wall", &Entry::wall), json::field("materials", &Entry::materials));
}

}  // namespace bibliothek
