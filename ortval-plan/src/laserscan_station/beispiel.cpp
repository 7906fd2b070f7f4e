/*
 * Generates example scans as PLY bytes in memory and opens them through the scan reader into a
 * ScanWorkspace. build_example_scans makes two overlapping stations of one box-shaped room, the
 * second in its own coordinate system, together with control marks. The sample apartment and the
 * corner room come from ready-made point clouds and fill only the first scan. put_double and the
 * 27-byte point record are common to both PLY writers.
 */
#include "ortval-plan/src/laserscan_station/beispiel.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "Duzurazoruz/src/wolke/probe/probe.hpp"
#include "Duzurazoruz/src/optik/beispiel/beispielscans.hpp"
#include "Duzurazoruz/src/passung/beispiel/beispiel.hpp"

namespace ortval::laserscan {
namespace {

using duzurazoruz::passung::Mark;
using duzurazoruz::passung::Role;
using duzurazoruz::wolke::CloudPoint;

// B's coordinates of a point of A: a turn of −36.87° about Z about (2.4, −1.8) and 0.65 m lower.
std::array<double, 3> a_to_b(double x, double y, double z) {
  // 0.8 and 0.6 are the cosine and sine of 36.87°. The turning centre goes to the origin, so (2.4,
  // −1.8, 0.65) becomes (0, 0, 0) and (5, 0, 0) becomes (3.16, −0.12, −0.65).
  return {0.8 * (x - 2.4) + 0.6 * (y + 1.8), 0.8 * (y + 1.8) - 0.6 * (x - 2.4), z - 0.65};
}

// Shifts the bytes out of the bit pattern, so the result does not depend on the host's byte order.
// For 1.0, big-endian output starts with 3F F0 and little-endian output ends with F0 3F.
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
  // The position in this table is the number handed to the cloud writer, "ply" being 1, so
  // reordering the entries changes which format is requested.
  static constexpr std::string_view formats[] = {"xyz", "ply", "e57", "las", "laz"};
  const auto* found = std::find(std::begin(formats), std::end(formats), format);
  if (found == std::end(formats)) return grundlage::fail("Prüfdatei und Zielformat weichen voneinander ab.");
  std::vector<duzurazoruz::wolke::ProbePoint> xyz;
  xyz.reserve(points.size());
  // Only the coordinates go on; colour and record number are dropped here.
  for (const CloudPoint& p : points) xyz.push_back({p.x, p.y, p.z});
  return duzurazoruz::wolke::write_probe_cloud_file(path, unsigned(found - std::begin(formats)), xyz);
}

std::vector<Mark> example_station_marks() { return duzurazoruz::passung::example_control_marks(); }

std::vector<CloudPoint> example_station_points(int station) {
  // The room's floor, ceiling and four walls on a 0.1 m grid. Station B stands at the entrance and sees
  // the room without its far end beyond x = 5 m, so its sample is a true part of A's.
  constexpr double step = 0.1;
  std::vector<CloudPoint> out;
  std::uint64_t record = 0;
  auto add = [&](double x, double y, double z) {
    // Counted before the cut at 5 m, so a point seen from both stations carries the same record
    // number in each, and B's numbers have gaps.
    ++record;
    // The 1e-9 keeps the grid column at x = 5 in the sample whatever the rounding of i * step.
    if (station == 1 && x > 5.0 + 1e-9) return;
    CloudPoint p;
    if (station == 1) {
      const auto b = a_to_b(x, y, z);
      p.x = b[0], p.y = b[1], p.z = b[2];
    } else {
      p.x = x, p.y = y, p.z = z;
    }
    p.record = record;
    // Bit 0 marks the colour as present; red, green and blue follow in the next three bytes, the
    // layout write_binary_ply reads back.
    p.colour = 1u | (52u << 8) | (144u << 16) | (172u << 24);
    out.push_back(p);
  };
  for (int i = 0; i <= 60; ++i)
    for (int j = 0; j <= 40; ++j) {
      add(i * step, j * step, 0);
      add(i * step, j * step, 3);
    }
  // The walls leave out the heights 0 and 3, which floor and ceiling already cover, and the second
  // pair leaves out its corner columns, so no grid point occurs twice. Station A gets 5002 + 29 *
  // 200 = 10802 points.
  for (int k = 1; k < 30; ++k) {
    for (int i = 0; i <= 60; ++i) add(i * step, 0, k * step), add(i * step, 4, k * step);
    for (int j = 1; j < 40; ++j) add(0, j * step, k * step), add(6, j * step, k * step);
  }
  return out;
}

// Appends to out and leaves what is already there. Coordinates and colour bytes are deliberately
// interleaved as z, red, x, green, y, blue, so a reader has to follow the header's property order.
// The colour is fixed; the points' own colour is not consulted.
grundlage::Result<void> write_example_ply(std::string& out, const std::vector<CloudPoint>& points, ByteOrder order) {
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
    // A record is three doubles and three bytes, 27 in all. Flushing before it would pass 8192
    // keeps the buffer within its reserved size: 303 records fill 8181 bytes, and the next one
    // triggers the flush.
    if (buffer.size() + 27 > 8192) flush();
    put_double(buffer, p.z, order);
    buffer += static_cast<char>(52);
    put_double(buffer, p.x, order);
    buffer += static_cast<char>(144);
    put_double(buffer, p.y, order);
    buffer += static_cast<char>(172);
  }
  // Hands over the last partly filled buffer, or just the header when there are no points.
  flush();
  return {};
}

grundlage::Result<ScanWorkspace> build_example_scans(const grundlage::CancelFlag& flag) {
  ScanWorkspace ws;
  ws.marks = example_station_marks();
  // Moves the target of each anchor mark by +0.003 in x and −0.002 in z; marks in other roles keep
  // theirs.
  for (Mark& m : ws.marks)
    if (m.role == Role::anchor) m.target[0] += 0.003, m.target[2] -= 0.002;
  for (int station = 0; station < 2; ++station) {
    // Declared inside the loop because the bytes are moved into the scan source; each station
    // starts with an empty string.
    std::string bytes;
    if (auto w = write_example_ply(bytes, example_station_points(station), ByteOrder::little); !w)
      return std::unexpected(w.error());
    auto scan = open_scan_source(memory_scan_source(station == 0 ? "Erdgeschoss-A.ply" : "Eingang-B.ply", std::move(bytes)),
                                 duzurazoruz::wolke::Unit::metre, flag);
    if (!scan) return std::unexpected(scan.error());
    (station == 0 ? ws.a : ws.b) = std::move(*scan);
  }
  ws.frame = Station{};
  ws.refine = true;
  return ws;
}

// Writes to memory, not to disk, and returns the opened scan as a workspace. Scan b and the marks
// keep their defaults, and name is the label given to the memory source.
grundlage::Result<ScanWorkspace> write_binary_ply(const std::string& name, std::vector<CloudPoint> points,
                                                  const grundlage::CancelFlag& flag) {
  std::string bytes = "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string(points.size()) +
                      "\nproperty double x\nproperty double y\nproperty double z\nproperty uchar red\n"
                      "property uchar green\nproperty uchar blue\nend_header\n";
  bytes.reserve(bytes.size() + points.size() * 27);
  for (const CloudPoint& p : points) {
    put_double(bytes, p.x, ByteOrder::little);
    put_double(bytes, p.y, ByteOrder::little);
    put_double(bytes, p.z, ByteOrder::little);
    // Points without the colour flag get the fixed tone 124, 160, 169, since the header promises
    // three colour bytes for each vertex.
    const bool coloured = p.colour & 1u;
    bytes += static_cast<char>(coloured ? (p.colour >> 8) & 0xff : 124);
    bytes += static_cast<char>(coloured ? (p.colour >> 16) & 0xff : 160);
    bytes += static_cast<char>(coloured ? (p.colour >> 24) & 0xff : 169);
  }
  points = {};
  auto scan = open_scan_source(memory_scan_source(name, std::move(bytes)), duzurazoruz::wolke::Unit::metre, flag);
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
