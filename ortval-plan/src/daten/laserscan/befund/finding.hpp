#pragma once
// A scan finding ("Scanbefund"): the measured points examined, the measuring planes found in them and their
// corner points, with the source scan's fingerprint and the search parameters; and its five files.
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Duzurazoruz/src/flaechen/stuetzung/planes.hpp"
#include "Duzurazoruz/src/wolke/info.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"

namespace ortval::laserscan {

struct FindingSource {
  std::string hash;
  std::array<double, 3> min{}, max{};
  std::uint64_t points{}, records{};
  duzurazoruz::wolke::PointUnit unit{};
  friend bool operator==(const FindingSource&, const FindingSource&) = default;
};
FindingSource finding_source_from_info(const std::string& hash, const duzurazoruz::wolke::Info& info);

// Automatic search, or one plane grown from three picked points (their row numbers).
struct FindingMode {
  std::optional<std::array<std::uint64_t, 3>> three_points;
};

struct ScanFinding {
  FindingMode mode;
  FindingSource source;
  std::vector<duzurazoruz::wolke::CloudPoint> points;
  std::vector<duzurazoruz::flaechen::MeasuringPlane> planes;  // plane k has the number k + 1
  std::vector<duzurazoruz::flaechen::SurfaceCorner> corners;
  std::uint64_t check_count{};
  double tolerance{};
  bool cutout{};
};

grundlage::Result<ScanFinding> derive_scan_finding(FindingSource source,
                                                   std::vector<duzurazoruz::wolke::CloudPoint> points,
                                                   std::uint64_t check_count, bool cutout, double tolerance,
                                                   FindingMode mode, const grundlage::CancelFlag& flag);

// The document of "Flaechen.json" around the kept planes (number and measuring-plane value), their cut edges
// and their corner points.
grundlage::json::Value scan_findings_value(const ScanFinding& finding, const std::set<std::size_t>& excluded,
                                           grundlage::json::Array planes, grundlage::json::Array edges,
                                           grundlage::json::Array corners);

using FindingFile = std::pair<std::string, std::string>;
// "Flaechen.json", "Messwerte.csv", "Flaechen.csv", "Schnittkanten.csv", "Eckpunkte.csv"; the excluded
// planes (0-based) are left out.
grundlage::Result<std::vector<FindingFile>> write_scan_finding_files(const ScanFinding& finding,
                                                                     const std::set<std::size_t>& excluded);

std::string plane_orientation_label(const duzurazoruz::flaechen::MeasuringPlane& plane);
// The excluded plane indices as 1-based plane numbers, ascending.
grundlage::json::Value excluded_plane_numbers(const std::set<std::size_t>& excluded);
grundlage::json::Value corner_point_to_json(const duzurazoruz::flaechen::SurfaceCorner& corner);
grundlage::json::Value finding_source_to_json(const FindingSource& source);
grundlage::json::Value number_triple_to_json(const std::array<std::uint64_t, 3>& numbers);

}  // namespace ortval::laserscan
