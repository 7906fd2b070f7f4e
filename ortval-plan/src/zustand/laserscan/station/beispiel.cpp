/*
 * Produces example scans for the scan workspace and example files in several formats. Generated
 * points are encoded as a binary PLY in memory and then opened through open_scan_source, so
 * examples take the same reading path as a scan source handed in from elsewhere.
 * build_example_scans fills both stations and the marks; the single-room examples share
 * write_binary_ply and fill station a only. An error from opening a scan is passed on and the
 * partly filled workspace is dropped.
 */
#include "ortval-plan/src/zustand/laserscan/station/beispiel.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "Duzurazoruz/src/optik/beispiel/beispielscans.hpp"
#include "Duzurazoruz/src/passung/beispiel/beispiel.hpp"
#include "Duzurazoruz/src/wolke/probe/probe.hpp"

namespace ortval::laserscan {
namespace {

using duzurazoruz::passung::Mark;
using duzurazoruz::passung::Role;
using duzurazoruz::wolke::CloudPoint;

// Shifting the bit pattern makes the output independent of the host's own byte order. 1.0 has the
// bits 3FF0000000000000: big writes 3F F0 first, little writes them last as F0 3F.
void put_double(std::string& out, double v, ByteOrder order) {
  auto bits = std::bit_cast<std::uint64_t>(v);
  char bytes[8];
  for (int i = 0; i < 8; ++i) {
    const int shift = order == ByteOrder::little ? 8 * i : 8 * (7 - i);
    bytes[i] = static_cast<char>((bits >> shift) & 0xff);
  }
  out.append(bytes, 8);
}

}  // namespace

grundlage::Result<void> write_example_scan_file(const std::string& path, std::string_view format,
                                                const std::vector<CloudPoint>& points) {
  // The position in this list is the format number handed to the writer, so "e57" is passed as 2.
  // Reordering the entries would write a different format under the same name.
  static constexpr std::string_view formats[] = {"xyz", "ply", "e57", "las", "laz"};
  const auto* found = std::find(std::begin(formats), std::end(formats), format);
  if (found == std::end(formats)) return grundlage::fail("Prüfdatei und Zielformat weichen voneinander ab.");
  std::vector<duzurazoruz::wolke::ProbePoint> xyz;
  xyz.reserve(points.size());
  // Only the coordinates reach the file; record number and colour are dropped.
  for (const CloudPoint& p : points) xyz.push_back({p.x, p.y, p.z});
  return duzurazoruz::wolke::write_probe_cloud_file(path, unsigned(found - std::begin(formats)), xyz);
}

std::vector<Mark> example_station_marks() {
  return duzurazoruz::passung::example_control_marks();
}

std::vector<CloudPoint> example_station_points(int station) {
  // The survey core's probe room: station A clean in the room frame, station B moved, disturbed and
  // cluttered.
  const auto probe = duzurazoruz::wolke::make_room_probe_cloud(station == 1);
  std::vector<CloudPoint> out;
  out.reserve(probe.size());
  for (std::size_t i = 0; i < probe.size(); ++i) {
    CloudPoint p;
    p.x = probe[i][0], p.y = probe[i][1], p.z = probe[i][2];
    // Records count from 1.
    p.record = i + 1;
    // Bit 0 marks the point as coloured, the next three bytes hold red, green and blue. The
    // unsigned literals matter, since 172 shifted by 24 does not fit a signed 32-bit int.
    p.colour = 1u | (52u << 8) | (144u << 16) | (172u << 24);
    out.push_back(p);
  }
  return out;
}

// Coordinates and colours are deliberately interleaved as z, red, x, green, y, blue, so a reader
// has to follow the declared property order. The header and the loop must keep the same sequence.
// The colour is fixed and the points' own is not read. Text is appended to out without clearing
// it.
grundlage::Result<void> write_example_ply(std::string& out, const std::vector<CloudPoint>& points,
                                          ByteOrder order) {
  std::string buffer;
  buffer.reserve(8192);
  auto flush = [&] {
    out.append(buffer);
    buffer.clear();
  };
  buffer += "ply\nformat binary_";
  buffer += order == ByteOrder::little ? "little" : "big";
  buffer += "_endian 1.0\ncomment ORTVAL Plan · Raumprobe\nelement vertex " + std::to_string(points.size()) +
            "\nproperty double z\nproperty uchar red\nproperty double x\nproperty uchar green\n"
            "property double y\nproperty uchar blue\nend_header\n";
  for (const CloudPoint& p : points) {
    // A vertex takes 3·8 + 3 = 27 bytes. Flushing before it would pass 8192 keeps the buffer
    // within its reserved size, up to 303 vertices at a time.
    if (buffer.size() + 27 > 8192) flush();
    put_double(buffer, p.z, order);
    buffer += static_cast<char>(52);
    put_double(buffer, p.x, order);
    buffer += static_cast<char>(144);
    put_double(buffer, p.y, order);
    buffer += static_cast<char>(172);
  }
  // Writes the last partly filled buffer; without points this is just the header.
  flush();
  return {};
}

grundlage::Result<ScanWorkspace> build_example_scans(const grundlage::CancelFlag& flag) {
  ScanWorkspace ws;
  ws.marks = example_station_marks();
  // Only anchor targets are shifted, by 0.003 in the first and -0.002 in the third coordinate;
  // marks of other roles keep their values.
  for (Mark& m : ws.marks)
    if (m.role == Role::anchor) m.target[0] += 0.003, m.target[2] -= 0.002;
  for (int station = 0; station < 2; ++station) {
    std::string bytes;
    if (auto w = write_example_ply(bytes, example_station_points(station), ByteOrder::little); !w)
      return std::unexpected(w.error());
    auto scan = open_scan_source(
        memory_scan_source(station == 0 ? "Erdgeschoss-A.ply" : "Eingang-B.ply", std::move(bytes)),
        duzurazoruz::wolke::PointUnit::metre,
        flag);
    if (!scan) return std::unexpected(scan.error());
    (station == 0 ? ws.a : ws.b) = std::move(*scan);
  }
  ws.frame = Station{};
  ws.refine = true;
  return ws;
}

// Unlike write_example_ply this keeps each point's own colour and writes the plain x, y, z, red,
// green, blue order. The header must match the loop below, 27 bytes per vertex, which is also what
// the reservation counts on.
grundlage::Result<ScanWorkspace> write_binary_ply(const std::string& name, std::vector<CloudPoint> points,
                                                  const grundlage::CancelFlag& flag) {
  std::string bytes = "ply\nformat binary_little_endian 1.0\nelement vertex " +
                      std::to_string(points.size()) +
                      "\nproperty double x\nproperty double y\nproperty double z\nproperty uchar red\n"
                      "property uchar green\nproperty uchar blue\nend_header\n";
  bytes.reserve(bytes.size() + points.size() * 27);
  for (const CloudPoint& p : points) {
    put_double(bytes, p.x, ByteOrder::little);
    put_double(bytes, p.y, ByteOrder::little);
    put_double(bytes, p.z, ByteOrder::little);
    // Points without the colour bit get a fixed replacement colour, because the header promises
    // three colour bytes for each vertex.
    const bool coloured = p.colour & 1u;
    bytes += static_cast<char>(coloured ? (p.colour >> 8) & 0xff : 124);
    bytes += static_cast<char>(coloured ? (p.colour >> 16) & 0xff : 160);
    bytes += static_cast<char>(coloured ? (p.colour >> 24) & 0xff : 169);
  }
  points = {};
  auto scan = open_scan_source(
      memory_scan_source(name, std::move(bytes)), duzurazoruz::wolke::PointUnit::metre, flag);
  if (!scan) return std::unexpected(scan.error());
  ScanWorkspace ws;
  ws.a = std::move(*scan);
  ws.frame = Station{};
  ws.refine = true;
  return ws;
}

grundlage::Result<ScanWorkspace> open_sample_apartment_scan(const grundlage::CancelFlag& flag) {
  return write_binary_ply("Wohnung.ply", duzurazoruz::optik::make_apartment_scan(), flag);
}

grundlage::Result<ScanWorkspace> build_corner_room_example(const grundlage::CancelFlag& flag) {
  return write_binary_ply("Eckraum.ply", duzurazoruz::optik::make_corner_room_scan(), flag);
}

grundlage::Result<ScanWorkspace> build_apartment_example(const grundlage::CancelFlag& flag) {
  return open_sample_apartment_scan(flag);
}

}  // namespace ortval::laserscan
