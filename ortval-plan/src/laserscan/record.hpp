#pragma once
// The project's laser scans (document section "scans"): a reference scan, optionally a second scan
// registered onto it with the registration report, and the frame the scan is placed in. The list rules
// (count, pairs, digests, sources) are the point-cloud checks' work.
#include <optional>
#include <string>

#include "Duzurazoruz/src/passung/report.hpp"
#include "Grundlage/json/json.hpp"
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

}  // namespace ortval::laserscan
