#pragma once
// The station atlas: capture areas linked through marks seen in several of them, and where each area's
// points come from.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Duzurazoruz/src/passung/report.hpp"
#include "Duzurazoruz/src/uebergang/areas.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/laserscan/einheit.hpp"

namespace ortval::uebergaenge {

// Areas and marks are the survey core's transition records; the role is the registration marks' role.
using Tie = duzurazoruz::uebergang::Tie;
using Station = duzurazoruz::uebergang::Station;
using TieRole = duzurazoruz::passung::Role;

// Where an area's points come from.
struct Project {  // the project's own metric coordinates
  friend bool operator==(const Project&, const Project&) = default;
};
struct Example {  // the built-in example data
  friend bool operator==(const Example&, const Example&) = default;
};
struct Photo {  // a saved photo series and the state of it that was used
  std::string id;
  std::string state;
  friend bool operator==(const Photo&, const Photo&) = default;
};
constexpr auto json_record(const Photo*) {
  namespace json = grundlage::json;
  return json::fields("Photo", json::field("id", &Photo::id), json::field("state", &Photo::state));
}
struct Scan {  // a laser scan by the fingerprint of its source file
  std::string hash;
  laserscan::Unit unit{};
  friend bool operator==(const Scan&, const Scan&) = default;
};
constexpr auto json_record(const Scan*) {
  namespace json = grundlage::json;
  return json::fields("Scan", json::field("hash", &Scan::hash), json::field("unit", &Scan::unit));
}
// Note: manually measured points, the text naming their source.
struct Binding : std::variant<Project, std::string, Example, Photo, Scan> {
  using variant::variant;
};
constexpr auto json_enumeration(const Binding*) {
  namespace json = grundlage::json;
  return json::externally_tagged("Binding",
                                 json::unit_variant<Project>("Project"),
                                 json::newtype_variant<std::string>("Note"),
                                 json::unit_variant<Example>("Example"),
                                 json::struct_variant<Photo>("Photo"),
                                 json::struct_variant<Scan>("Scan"));
}

// The document section "bridges"; the document leaves it out when both lists are empty.
struct Atlas {
  std::vector<Station> nodes;
  std::vector<Binding> bindings;  // one per area, in the order of nodes
  friend bool operator==(const Atlas&, const Atlas&) = default;
};
constexpr auto json_record(const Atlas*) {
  namespace json = grundlage::json;
  return json::fields(
      "Atlas", json::field("nodes", &Atlas::nodes), json::field("bindings", &Atlas::bindings));
}

}  // namespace ortval::uebergaenge
