#pragma once
// The built-in two-station example: a 6 × 4 × 3 m room scanned from two stations, the eight point pairs
// that tie the stations together, and the binary PLY form in which its scans are opened like any file.
#include <string>
#include <string_view>
#include <vector>

#include "Duzurazoruz/src/passung/report.hpp"
#include "Duzurazoruz/src/wolke/cloud.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/laserscan/station/station.hpp"

namespace ortval::laserscan {

// Five pass points P1 … P5, then three control points K1 … K3; `target` in A, `source` in B.
std::vector<duzurazoruz::passung::Mark> example_station_marks();
// The station's points in metres: 0 for A, 1 for B.
std::vector<duzurazoruz::wolke::CloudPoint> example_station_points(int station);

enum class ByteOrder { little, big };
// Appends the binary PLY (z, red, x, green, y, blue per vertex) to `out`.
grundlage::Result<void> write_example_ply(std::string& out,
                                          const std::vector<duzurazoruz::wolke::CloudPoint>& points,
                                          ByteOrder order);

// The points' coordinates as a probe point file of `format` ("xyz", "ply", "e57", "las"; "laz" is refused)
// at `path`, whose extension must be the format's.
grundlage::Result<void> write_example_scan_file(const std::string& path, std::string_view format,
                                                const std::vector<duzurazoruz::wolke::CloudPoint>& points);

// Both stations opened from their PLY bytes, with the example marks whose pass points are moved by
// (+3 mm, 0, −2 mm) on the A side.
grundlage::Result<ScanWorkspace> build_example_scans(const grundlage::CancelFlag& flag);
// The points as the bytes of a binary little-endian PLY (x, y, z as doubles, then red, green, blue; an
// uncoloured point gets 124, 160, 169), opened in metres as scan A in the station frame.
grundlage::Result<ScanWorkspace> write_binary_ply(const std::string& name,
                                                  std::vector<duzurazoruz::wolke::CloudPoint> points,
                                                  const grundlage::CancelFlag& flag);
// The synthetic apartment as "Wohnung.ply".
grundlage::Result<ScanWorkspace> open_sample_apartment_scan(const grundlage::CancelFlag& flag);
// The synthetic corner room as "Eckraum.ply" and the apartment as "Wohnung.ply", each alone as scan A.
grundlage::Result<ScanWorkspace> build_corner_room_example(const grundlage::CancelFlag& flag);
grundlage::Result<ScanWorkspace> build_apartment_example(const grundlage::CancelFlag& flag);

}  // namespace ortval::laserscan
