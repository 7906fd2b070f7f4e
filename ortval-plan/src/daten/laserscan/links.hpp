#pragma once
// The rules every project save and model check runs over the scan links: the originals registered in the
// capture directory, usable frames, sound pairs and no connection twice; and where a placed scan's points
// lie in the plan.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"
#include "ortval-plan/src/daten/laserscan/record.hpp"

namespace ortval::laserscan {

// A scan's original as the capture directory registers it: the package and its capture record.
struct ScanOriginal {
  std::shared_ptr<const aufnahme::Study> study;
  const aufnahme::Capture* capture{};
};

// Packages from the newest to the oldest, records in their order: the first whose stored original has the
// hash.
std::optional<ScanOriginal> find_scan_original(const aufnahme::Media& directory, const std::string& hash);
// The summary is sound and the directory registers the original with the summary's size and the extension
// of its format.
grundlage::Result<void> check_scan_original_present(const Scan& scan, const aufnahme::Media& directory);

grundlage::Result<void> check_scan_frame(const Frame& frame);
// Both originals present, a usable frame, and per pair two different sources, marks with point names,
// sample counts within both scans and the digest of the report.
grundlage::Result<void> check_scan_link(const Record& link, const aufnahme::Media& directory);
// At most 128 links, each sound, no connection twice (same reference, and both without pair or with pairs
// of the same source).
grundlage::Result<void> validate_scan_links(const Records& links, const aufnahme::Media& directory);
// A first, then B when the link has a pair.
std::vector<const Scan*> scan_link_scans(const Record& link);

// place_in_project for a placed scan; a scan in its station frame has no plan point.
std::optional<std::array<double, 3>> frame_to_plan_point(const Frame& frame, const std::array<double, 3>& p);

}  // namespace ortval::laserscan
