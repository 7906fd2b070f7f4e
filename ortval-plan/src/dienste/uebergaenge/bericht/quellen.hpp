#pragma once
// The captures of a project that can carry marks of a transitions area (photo series with a camera path,
// laser scans with their original in the capture directory), whether the marks of a bound area still agree
// with their capture, the scan rows read back from the original, the dense points of a series' surface map,
// and the capture points a report samples.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Duzurazoruz/src/uebergang/areas.hpp"
#include "Duzurazoruz/src/wolke/cloud.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"
#include "ortval-plan/src/daten/laserscan/scan.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/daten/uebergaenge/atlas.hpp"
#include "ortval-plan/src/dienste/uebergaenge/bericht/bericht.hpp"

namespace ortval::uebergaenge {

enum class SourceKind : std::uint8_t { photo, scan };

struct PointSource {
  SourceKind kind{};
  Binding key;  // Photo {series id, state fingerprint} or Scan {hash, unit}
  bool relative{};
  std::string label;
  std::map<std::uint64_t, std::array<double, 3>> tracks;  // photo series: track number from 1 → point
  laserscan::Scan scan;                                   // scan: the project's record of it
};

inline constexpr std::size_t kScanSamplePoints = 49'152;
inline constexpr std::size_t kMaxDerivedPoints = 400'000;

// Photo series first (those with a camera path, in project order), then scans with a media entry, each key
// once.
grundlage::Result<std::vector<PointSource>> collect_point_sources(const projekt::Book& model);

// One flag per area: bound to no capture, or every mark found in its source at the same place.
std::vector<bool> verify_area_sources(const Atlas& atlas, const std::vector<PointSource>& sources);

// The checked draft's network with its per-area flags; and the flags alone.
grundlage::Result<duzurazoruz::uebergang::TransitionNetwork> check_transition_draft(
    const Atlas& atlas, const std::vector<PointSource>& sources);
std::vector<bool> verify_transition_areas(const Atlas& atlas, const std::vector<PointSource>& sources);

struct ScanRows {
  std::map<std::uint64_t, duzurazoruz::wolke::CloudPoint> rows;  // by record number from 1
  std::vector<duzurazoruz::wolke::CloudPoint> sample;            // at most 49,152, in record order
};

// Reads the scan's original from the capture folder once, proving it is still the recorded one; every
// asked row must be there.
grundlage::Result<ScanRows> read_scan_rows(const std::string& capture_folder, const aufnahme::Media& media,
                                           const laserscan::Scan& scan, const std::set<std::uint64_t>& rows,
                                           const grundlage::CancelFlag& cancel);

// A point of a photo series' surface map: its depth cell from 1, in the series' metric or relative units.
struct DenseImagePoint {
  std::uint64_t cell{};
  std::array<double, 3> point{};
  Rgb8 colour{};
};

// The surface map of the series with camera path whose id is `series_id`, read back from its originals in
// the capture folder and proven to be the stored one; empty when the series stores no surface map.
grundlage::Result<std::vector<DenseImagePoint>> collect_dense_image_points(
    const std::string& capture_folder, const projekt::Book& model, const std::string& series_id,
    const grundlage::CancelFlag& cancel);

// The capture points of the draft's photo and scan areas; empty unless `with_points`, the checks run
// either way.
grundlage::Result<std::vector<DerivedPoint>> collect_derived_points(
    const Atlas& draft, const projekt::Book& model, const std::optional<std::string>& capture_folder,
    const std::vector<PointSource>& sources, const grundlage::CancelFlag& cancel, bool with_points);

// The check before adoption: the draft against the snapshot's sources, and every bound area's marks against
// its capture, without deriving points.
grundlage::Result<void> verify_before_adoption(const Atlas& draft, const projekt::Book& model,
                                               const std::optional<std::string>& capture_folder,
                                               const grundlage::CancelFlag& cancel);

// The report package of a draft: sources, network and derived points of the snapshot, then the files. The
// model is never changed.
grundlage::Result<std::vector<ReportFile>> write_transition_report(
    const Atlas& draft, const projekt::Book& model, const std::optional<std::string>& capture_folder,
    const grundlage::CancelFlag& cancel);

}  // namespace ortval::uebergaenge
