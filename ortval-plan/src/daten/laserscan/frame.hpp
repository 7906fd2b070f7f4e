#pragma once
// Where a scan's own coordinates sit in the project: nowhere (its station), at a local position and angle,
// or in a grid coordinate system tied to the project by a placement.
#include <array>
#include <string>
#include <variant>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/vermessung/system.hpp"

namespace ortval::laserscan {

struct Station {
  friend bool operator==(const Station&, const Station&) = default;
};
struct Local {
  std::array<double, 3> at{};  // project position of the scan origin, metres
  double angle{};              // degrees
  friend bool operator==(const Local&, const Local&) = default;
};
constexpr auto json_record(const Local*) {
  namespace json = grundlage::json;
  return json::fields("Local", json::field("at", &Local::at), json::field("angle", &Local::angle));
}
// The scan's coordinates are grid coordinates (east, north, height).
struct Grid {
  std::string code;    // grid coordinate system
  std::string height;  // height reference
  vermessung::Placement placement;
  friend bool operator==(const Grid&, const Grid&) = default;
};
constexpr auto json_record(const Grid*) {
  namespace json = grundlage::json;
  return json::fields("Grid",
                      json::field("code", &Grid::code),
                      json::field("height", &Grid::height),
                      json::field("placement", &Grid::placement));
}

struct Frame : std::variant<Station, Local, Grid> {
  using variant::variant;
};
constexpr auto json_enumeration(const Frame*) {
  namespace json = grundlage::json;
  return json::externally_tagged("Frame",
                                 json::unit_variant<Station>("Station"),
                                 json::struct_variant<Local>("Local"),
                                 json::struct_variant<Grid>("Grid"));
}

// A scan point (x, y, z) in project coordinates (plan X right, plan Y down, Z up); the station frame leaves
// it as the scan gives it.
std::array<double, 3> place_in_project(const Frame& frame, const std::array<double, 3>& p_in_scan);

}  // namespace ortval::laserscan
