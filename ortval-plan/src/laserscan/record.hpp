#pragma once
// The project's laser scans (document section "scans"): a reference scan, optionally a second scan
// registered onto it with the registration report, and the frame the scan is placed in; and the rules every
// save and model check runs over the list.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Duzurazoruz/src/passung/report.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/aufnahme/manifest.hpp"
#include "ortval-plan/src/laserscan/frame.hpp"
#include "ortval-plan/src/laserscan/scan.hpp"

namespace ortval::laserscan {

// A scan registered onto the reference (station B onto station A).
struct Pair {
  Scan source;
  duzurazoruz::passung::Report fit;
  std::string digest;  // report_digest of fit
  friend bool operator==(const Pair&, const Pair&) = default;
};
constexpr auto json_record(const Pair*) {
  namespace json = grundlage::json;
  return json::fields("Pair",
                      json::field("source", &Pair::source),
                      json::field("fit", &Pair::fit),
                      json::field("digest", &Pair::digest));
}

struct Record {
  Scan reference;
  std::optional<Pair> pair;  // written as null when none
  Frame frame;
  friend bool operator==(const Record&, const Record&) = default;
};
constexpr auto json_record(const Record*) {
  namespace json = grundlage::json;
  return json::fields("Record",
                      json::field("reference", &Record::reference),
                      json::field("pair", &Record::pair),
                      json::field("frame", &Record::frame));
}

// The document section "scans".
using Records = std::vector<Record>;

inline constexpr std::size_t max_scan_records = 128;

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

}  // namespace ortval::laserscan
