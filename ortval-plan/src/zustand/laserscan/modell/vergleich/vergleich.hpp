#pragma once
// How well the items and slabs of an as-built receipt fit the witness points of their scan, and whether the
// project still holds them as adopted; the result's CSV table and evidence file.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/laserscan/modell/zeugen.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::laserscan::modell {

struct ComparisonLine {
  std::uint32_t item{};
  std::uint64_t area{}, wall{};
  std::optional<std::uint64_t> cut;
  std::uint64_t face{};
  bool exists{}, modified{}, host_changed{}, joint_changed{};
  std::optional<std::array<double, 2>> span_m;
  gebaeude::Item installed;
  std::optional<gebaeude::Item> now;
  std::optional<double> floor;
  std::uint64_t points{};
  std::optional<double> p95_mm, max_mm;
  std::uint64_t blocking{};
  std::optional<std::array<double, 4>> delta_mm;  // left, right, bottom, top
  std::array<std::optional<std::uint64_t>, 4> edge_rows;
  friend bool operator==(const ComparisonLine&, const ComparisonLine&) = default;
};
constexpr auto json_record(const ComparisonLine*) {
  namespace json = grundlage::json;
  return json::fields("ComparisonLine",
                      json::field("item", &ComparisonLine::item),
                      json::field("area", &ComparisonLine::area),
                      json::field("wall", &ComparisonLine::wall),
                      json::field("cut", &ComparisonLine::cut),
                      json::field("face", &ComparisonLine::face),
                      json::field("exists", &ComparisonLine::exists),
                      json::field("modified", &ComparisonLine::modified),
                      json::field("host_changed", &ComparisonLine::host_changed),
                      json::field("joint_changed", &ComparisonLine::joint_changed),
                      json::field("span_m", &ComparisonLine::span_m),
                      json::field("installed", &ComparisonLine::installed),
                      json::field("now", &ComparisonLine::now),
                      json::field("floor", &ComparisonLine::floor),
                      json::field("points", &ComparisonLine::points),
                      json::field("p95_mm", &ComparisonLine::p95_mm),
                      json::field("max_mm", &ComparisonLine::max_mm),
                      json::field("blocking", &ComparisonLine::blocking),
                      json::field("delta_mm", &ComparisonLine::delta_mm),
                      json::field("edge_rows", &ComparisonLine::edge_rows));
}

struct ComparisonPlate {
  std::uint64_t area{};
  std::string id;
  bool top{}, modified{}, exists{};
  std::uint64_t points{}, outside{};
  std::optional<double> p95_mm, max_mm;
  friend bool operator==(const ComparisonPlate&, const ComparisonPlate&) = default;
};
constexpr auto json_record(const ComparisonPlate*) {
  namespace json = grundlage::json;
  return json::fields("ComparisonPlate",
                      json::field("area", &ComparisonPlate::area),
                      json::field("id", &ComparisonPlate::id),
                      json::field("top", &ComparisonPlate::top),
                      json::field("modified", &ComparisonPlate::modified),
                      json::field("exists", &ComparisonPlate::exists),
                      json::field("points", &ComparisonPlate::points),
                      json::field("outside", &ComparisonPlate::outside),
                      json::field("p95_mm", &ComparisonPlate::p95_mm),
                      json::field("max_mm", &ComparisonPlate::max_mm));
}

struct ScanComparison {
  std::string original;  // SHA-256 of the scan file
  std::string receipt;   // sum of the receipt compared
  std::uint64_t count{};
  std::vector<ComparisonLine> lines;
  std::vector<ComparisonPlate> plates;
  bool frame_current{};
  bool verified_original{};
  friend bool operator==(const ScanComparison&, const ScanComparison&) = default;
};
constexpr auto json_record(const ScanComparison*) {
  namespace json = grundlage::json;
  return json::fields("ScanComparison",
                      json::field("original", &ScanComparison::original),
                      json::field("receipt", &ScanComparison::receipt),
                      json::field("count", &ScanComparison::count),
                      json::field("lines", &ScanComparison::lines),
                      json::field("plates", &ScanComparison::plates),
                      json::field("frame_current", &ScanComparison::frame_current),
                      json::field("verified_original", &ScanComparison::verified_original));
}

// Nearest-rank 95th percentile and maximum; none without values.
std::optional<std::pair<double, double>> p95_and_max(std::vector<double> values);

struct CurrentItem {
  gebaeude::Item item;
  double elevation{};
};
// The item under the entry's identity token on the first storey that holds its id.
std::optional<CurrentItem> find_current_item(const Recorded& entry, const app::Document& state);

// Millimetres from each face point to the item's wall body face: across the face, beyond the span, above or
// below the height band.
std::optional<std::pair<double, double>> wall_deviation(
    const std::array<double, 2>& span, const gebaeude::Item& item, double elevation,
    const Transform& transform, const std::vector<duzurazoruz::wolke::CloudPoint>& points,
    const duzurazoruz::bestand::Wall& wall);

// Points whose plan position lies strictly inside the opening along its axis and in height.
std::uint64_t count_points_in_opening(const gebaeude::Item& opening, double elevation,
                                      const Transform& transform,
                                      const std::vector<duzurazoruz::wolke::CloudPoint>& points);

// Left, right, bottom and top edge of the item against the scan opening, millimetres.
std::array<double, 4> opening_edge_deviations(const duzurazoruz::bestand::Wall& wall,
                                              const duzurazoruz::bestand::Room& room,
                                              const Transform& transform,
                                              const duzurazoruz::bestand::Opening& opening,
                                              const gebaeude::Item& item, double elevation);

std::string line_status_text(const ComparisonLine& line);

// The Links_mm, Rechts_mm, Unten_mm and Oben_mm cells of a row: six decimals with a comma, empty without
// deltas.
std::array<std::string, 4> format_edge_distance_cells(const ComparisonLine& line);

// Preview: the receipt's own items and spans. Verified: the points come from the checked original and the
// items are looked up in the current project.
grundlage::Result<ScanComparison> compare_scan_with_model(const Receipt& receipt,
                                                          const app::EditorState& state,
                                                          const FaceMap& points, bool verified_original);

using ExportFile = std::pair<std::string, std::string>;
// "Scanvergleich.csv" and "Bestandsbeleg.json"; only for a verified comparison of this receipt.
grundlage::Result<std::vector<ExportFile>> write_scan_comparison_csv(const ScanComparison& comparison,
                                                                     const Receipt& receipt);

}  // namespace ortval::laserscan::modell
