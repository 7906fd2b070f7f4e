#pragma once
// What the transition check of an atlas gives back (written only as value trees into its report), and the
// rules on an atlas's bindings that the transitions apply before they use it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Duzurazoruz/src/passung/report.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/uebergaenge/atlas.hpp"

namespace ortval::uebergaenge {

// Where a station was located; the first station: no via, scale 1, the identity, 0 steps, 0 mm.
struct Location {
  double scale{};
  duzurazoruz::passung::Rigid pose;
  std::optional<std::uint64_t> via;  // the located station whose link located this one
  std::uint64_t steps{};             // links along the via chain to the first station
  double fit_mm{};
  friend bool operator==(const Location&, const Location&) = default;
};
constexpr auto json_record(const Location*) {
  namespace json = grundlage::json;
  return json::fields("Location",
                      json::field("scale", &Location::scale),
                      json::field("pose", &Location::pose),
                      json::field("via", &Location::via),
                      json::field("steps", &Location::steps),
                      json::field("fit_mm", &Location::fit_mm));
}

// The difference at one mark shared by two linked areas.
struct MarkDelta {
  std::string code;
  TieRole role{};
  std::array<double, 3> delta_mm{};
  double mm{};
  friend bool operator==(const MarkDelta&, const MarkDelta&) = default;
};
constexpr auto json_record(const MarkDelta*) {
  namespace json = grundlage::json;
  return json::fields("MarkDelta",
                      json::field("code", &MarkDelta::code),
                      json::field("role", &MarkDelta::role),
                      json::field("delta_mm", &MarkDelta::delta_mm),
                      json::field("mm", &MarkDelta::mm));
}

// One pair of linked areas by their positions in the atlas's nodes.
struct Transition {
  std::uint64_t left{};
  std::uint64_t right{};
  std::uint64_t anchors{};
  std::uint64_t controls{};
  bool used{};
  std::vector<MarkDelta> deltas;
  std::optional<std::string> warning;
  friend bool operator==(const Transition&, const Transition&) = default;
};
constexpr auto json_record(const Transition*) {
  namespace json = grundlage::json;
  return json::fields("Transition",
                      json::field("left", &Transition::left),
                      json::field("right", &Transition::right),
                      json::field("anchors", &Transition::anchors),
                      json::field("controls", &Transition::controls),
                      json::field("used", &Transition::used),
                      json::field("deltas", &Transition::deltas),
                      json::field("warning", &Transition::warning));
}

// The network check as the report writes it: one location per area (none while open), the links, the open
// areas and the counts of check comparisons.
struct NetworkReport {
  std::vector<std::optional<Location>> locations;
  std::vector<Transition> links;
  std::vector<std::uint64_t> open;
  std::uint64_t located{};
  std::uint64_t controls{};
  std::uint64_t within{};
  friend bool operator==(const NetworkReport&, const NetworkReport&) = default;
};
constexpr auto json_record(const NetworkReport*) {
  namespace json = grundlage::json;
  return json::fields("NetworkReport",
                      json::field("locations", &NetworkReport::locations),
                      json::field("links", &NetworkReport::links),
                      json::field("open", &NetworkReport::open),
                      json::field("located", &NetworkReport::located),
                      json::field("controls", &NetworkReport::controls),
                      json::field("within", &NetworkReport::within));
}

// The survey core's network result in the report's records.
NetworkReport network_report(const duzurazoruz::uebergang::TransitionNetwork& network);

// One binding per area, the first the project's own; then per area: only the first is the project, notes
// are neither "Projekt" nor "Beispiel", photo and scan fingerprints are 64 hexadecimal digits, a scanned
// area is metric, no series or scan bound twice, and ties carry point numbers exactly for photos and scans.
grundlage::Result<void> check_atlas_bindings(const Atlas& atlas);

}  // namespace ortval::uebergaenge
