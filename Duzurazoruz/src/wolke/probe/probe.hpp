#pragma once
// The probe room: a synthetic laser scan of one known 6 × 4 × 3 m room with a door, a window and the door's
// reveals, from a clean station A and a disturbed, moved station B with clutter; and the probe point files in
// the point formats the readers take.
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::wolke {

using ProbePoint = std::array<double, 3>;

// Station A (31,416 points) in the room frame, or station B (28,378, the last 330 clutter) in its own.
std::vector<ProbePoint> make_room_probe_cloud(bool station_b);

// Format index: 0 "xyz", 1 "ply", 2 "e57", 3 "las", 4 "laz". The path's extension must be the format's name
// exactly; an existing file is replaced. LAZ holds the LAS records compressed in chunks of 50,000.
grundlage::Result<void> write_probe_cloud_file(const std::string& path, unsigned format,
                                               const std::vector<ProbePoint>& points);
// The file's bytes in memory (xyz, ply, e57, las, laz).
grundlage::Result<std::string> probe_cloud_bytes(unsigned format, const std::vector<ProbePoint>& points);

// Nine decimals per coordinate, one line per point.
grundlage::Result<void> write_probe_xyz(std::ostream& out, const std::vector<ProbePoint>& points);
// Binary little-endian PLY, z, x and y each followed by one byte of the fixed colour (52, 144, 172).
grundlage::Result<void> write_probe_ply(std::ostream& out, const std::vector<ProbePoint>& points);

}  // namespace duzurazoruz::wolke
