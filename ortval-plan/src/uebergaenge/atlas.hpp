#pragma once
// The station atlas: capture areas linked through marks seen in several of them, and where each area's
// points come from.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Duzurazoruz/src/passung/report.hpp"
#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/laserscan/einheit.hpp"

namespace ortval::uebergaenge {

// The role of a mark is the registration marks' role: one enumeration for both.
using TieRole = duzurazoruz::passung::Role;

// One mark seen in an area; the same code in two areas links them.
struct Tie {
  std::string code;
  TieRole role{};
  std::array<double, 3> at{};          // in the area's coordinates
  std::optional<std::uint32_t> point;  // the point of the area's point source the position was taken from
  friend bool operator==(const Tie&, const Tie&) = default;
};
constexpr auto json_record(const Tie*) {
  namespace json = grundlage::json;
  return json::fields("Tie",
                      json::field("code", &Tie::code),
                      json::field("role", &Tie::role),
                      json::field("at", &Tie::at),
                      json::field("point", &Tie::point, json::empty_default, json::omit_if_none));
}

// One capture area.
struct Station {
  std::string label;
  bool relative{};  // coordinates in relative camera units instead of metres
  std::vector<Tie> ties;
  friend bool operator==(const Station&, const Station&) = default;
};
constexpr auto json_record(const Station*) {
  namespace json = grundlage::json;
  return json::fields("Station",
                      json::field("label", &Station::label),
                      json::field("relative", &Station::relative),
                      json::field("ties", &Station::ties));
}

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
