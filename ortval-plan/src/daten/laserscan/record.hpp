#pragma once
// The project's laser scans (document section "scans"): a reference scan, optionally a second scan
// registered onto it with the registration report, and the frame the scan is placed in. The list rules
// (count, pairs, digests, sources) are the point-cloud checks' work.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Duzurazoruz/src/passung/report.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/laserscan/frame.hpp"
#include "ortval-plan/src/daten/laserscan/scan.hpp"

namespace ortval::laserscan {

// A scan registered onto the reference (station B onto station A).
struct Pair {
  Scan source;
  duzurazoruz::passung::Report fit;
  std::string digest;  // report_fingerprint of fit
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

// The scan link's JSON form: "reference", "pair" (null when none), "frame", compact; refused (out unchanged)
// when a number would not read back.
inline grundlage::Result<void> write_scan_link_json(const Record& record, std::string& out) {
  return grundlage::json::write_into(out, record, false);
}

// The document section "scans".
using Records = std::vector<Record>;

inline constexpr std::size_t max_scan_records = 128;

}  // namespace ortval::laserscan
