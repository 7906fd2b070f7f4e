#pragma once
// Capture areas, each in its own coordinates, linked into the project's coordinates through marks seen in
// two or more of them; the records of a solved network and the small operations on it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Duzurazoruz/src/passung/report.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::uebergang {

using Point3 = std::array<double, 3>;
using passung::Role;

// One mark in an area; the same code (ignoring ASCII case) in two areas links them.
struct Tie {
  std::string code;
  Role role{};
  std::optional<std::uint32_t> at;  // number of the mark's point within the area's capture; never 0
  Point3 point{};                   // in the area's own coordinates, metres or relative units
  friend bool operator==(const Tie&, const Tie&) = default;
};
// Stored projects name the coordinates "at" and the point number "point", coordinates first.
constexpr auto json_record(const Tie*) {
  namespace json = grundlage::json;
  return json::fields("Tie",
                      json::field("code", &Tie::code),
                      json::field("role", &Tie::role),
                      json::field("at", &Tie::point),
                      json::field("point", &Tie::at, json::empty_default, json::omit_if_none));
}

// One capture area.
struct Station {
  std::string label;
  bool relative{};  // relative camera units of a reconstruction without known scale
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

enum class AreaState : std::uint8_t { reference, placed, open };

// Where an area lies in the project: p maps to rotation · (scale · p) + offset.
struct AreaTransform {
  AreaState state{AreaState::open};
  std::optional<std::uint64_t> via;  // the placed neighbour the transition was fitted against
  double scale{1};
  std::array<Point3, 3> rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};  // row by row
  Point3 offset{};
  std::uint64_t level{};  // transitions between the area and the reference
  double max_mm{};        // largest anchor residual of the fit that placed the area
  friend bool operator==(const AreaTransform&, const AreaTransform&) = default;
};

// One shared mark of a link: position through the second area minus position through the first.
struct MarkDeviation {
  std::string code;  // as written in the link's first area
  double dx_mm{};
  double dy_mm{};
  double dz_mm{};
  double distance_mm{};
  Role role{};
  friend bool operator==(const MarkDeviation&, const MarkDeviation&) = default;
};

// One pair of areas with at least one shared mark.
struct LinkCheck {
  std::vector<MarkDeviation> deviations;  // empty unless both areas are placed
  std::optional<std::string> message;     // why the link is not in order
  std::uint64_t from{};
  std::uint64_t to{};  // from < to
  std::uint64_t anchors{};
  std::uint64_t checks{};
  bool tree{};  // the transition by which one of the two areas was placed
  friend bool operator==(const LinkCheck&, const LinkCheck&) = default;
};

struct TransitionNetwork {
  std::vector<AreaTransform> transforms;  // one per area, in area order
  std::vector<LinkCheck> links;
  std::vector<std::uint64_t> open;  // ascending
  std::uint64_t placed{};           // areas not open, the reference included
  std::uint64_t checks{};           // shared Check marks compared over links between placed areas
  std::uint64_t checks_ok{};        // of these, the ones within 20 mm
  friend bool operator==(const TransitionNetwork&, const TransitionNetwork&) = default;
};

// Sizes, labels, codes, roles, point numbers and coordinates of the areas, first failure only.
grundlage::Result<void> check_transition_areas(const std::vector<Station>& areas);

// The point in project coordinates; nothing for an area beyond the list, an open area, or a result outside
// the coordinate limit.
std::optional<Point3> apply_transition(const std::vector<AreaTransform>& transforms, std::uint64_t area,
                                       const Point3& point);

// At least two areas, none open, and every link in order.
bool network_is_complete(const TransitionNetwork& network);

// A text that can stand in a CSV cell of the point list unchanged and never reads as a formula.
bool valid_cell_text(std::string_view text);

// A cell text of at most 40 bytes of ASCII letters, digits, '-', '.' and '_'.
bool valid_mark_code(std::string_view text);

}  // namespace duzurazoruz::uebergang
