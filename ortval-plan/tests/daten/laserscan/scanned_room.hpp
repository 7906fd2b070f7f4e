/*
 * Turns the points of a synthetic room into PLY bytes, opens them from memory as a scan in metres
 * and derives a finding from the scan's preview points. A record without a pair in the station
 * frame links to the same hash and info. The whole chain runs once, on the first call, and later
 * callers share the constant result.
 */
#pragma once
// The synthetic room of the surface tests (4 × 3 × 2.5 m) as a binary PLY scan, opened, its finding searched
// and the scan link of a station frame.
#include <cstring>
#include <string>
#include <vector>

#include "Duzurazoruz/tests/flaechen/support/room.hpp"
#include "ortval-plan/src/daten/laserscan/befund/finding.hpp"
#include "ortval-plan/src/daten/laserscan/record.hpp"
#include "ortval-plan/src/dienste/laserscan/quelle/quelle.hpp"

namespace ortval::laserscan::raumprobe {

using duzurazoruz::wolke::CloudPoint;

inline std::string ply_bytes(const std::vector<CloudPoint>& points) {
  std::string out = "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string(points.size()) +
                    "\nproperty double x\nproperty double y\nproperty double z\nend_header\n";
  for (const CloudPoint& p : points)
    for (double v : {p.x, p.y, p.z}) {
      // Each point takes 24 bytes, three doubles copied as they lie in memory. The header promises
      // little-endian data, so the host must use that order.
      char b[8];
      std::memcpy(b, &v, 8);
      out.append(b, 8);
    }
  return out;
}

struct Scanned {
  std::string bytes;
  LoadedScan scan;
  ScanFinding finding;
  Record link;
};

inline const Scanned& scanned_room() {
  static const Scanned s = [] {
    Scanned r;
    r.bytes = ply_bytes(duzurazoruz::flaechen::testing::room().points);
    // A failed open or search throws here through value(), so callers never see a half-filled
    // result.
    r.scan = open_scan_source(
                 memory_scan_source("Raum.ply", r.bytes), duzurazoruz::wolke::PointUnit::metre, nullptr)
                 .value();
    std::vector<CloudPoint> points = *r.scan.preview;
    r.finding = derive_scan_finding(finding_source_from_info(r.scan.hash, r.scan.info),
                                    points,
                                    points.size(),
                                    false,
                                    0.01,
                                    FindingMode{},
                                    nullptr)
                    .value();
    r.link = Record{Scan{r.scan.hash, r.scan.info}, std::nullopt, Station{}};
    return r;
  }();
  return s;
}

}  // namespace ortval::laserscan::raumprobe
