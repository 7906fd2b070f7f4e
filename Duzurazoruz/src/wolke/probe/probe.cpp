/*
 * Generates a synthetic room scan from two stations and serialises point lists into five file
 * formats. Each format is assembled completely in memory, with sizes and offsets patched in once
 * they are known, and then written in one go. The bytes come out the same for the same points,
 * since the scan uses formulas and no random source.
 */
#include "Duzurazoruz/src/wolke/probe/probe.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Duzurazoruz/src/wolke/e57_pages.hpp"
#include "Duzurazoruz/src/wolke/laz_table.hpp"
#include "Grundlage/messages/system_error.hpp"

namespace duzurazoruz::wolke {
namespace {

using grundlage::fail;

// The position is the format number: it has to agree with the switch in probe_cloud_bytes, and the
// text doubles as the file extension.
constexpr const char* kFormats[] = {"xyz", "ply", "e57", "las", "laz"};
constexpr const char* kMismatch = "Prüfdatei und Zielformat weichen voneinander ab.";

std::unexpected<grundlage::Message> point_file_error(const std::string& text) {
  return fail("Punktdatei · " + text);
}

template <class T>
void put_le(std::string& out, T v) {
  char bytes[sizeof v];
  std::memcpy(bytes, &v, sizeof v);  // the build targets little-endian machines only
  out.append(bytes, sizeof v);
}

// Overwrites bytes in place and does not grow the string, so s must already reach at + sizeof v.
template <class T>
void put_at(std::string& s, std::size_t at, T v) {
  std::memcpy(s.data() + at, &v, sizeof v);
}

std::string xyz_bytes(const std::vector<ProbePoint>& points) {
  std::string out;
  char line[128];
  for (const ProbePoint& p : points) {
    std::snprintf(line, sizeof line, "%.9f %.9f %.9f\n", p[0], p[1], p[2]);
    out += line;
  }
  return out;
}

std::string ply_bytes(const std::vector<ProbePoint>& points) {
  // Coordinates and colours are interleaved and z comes first. The loop below has to write the
  // values in exactly this property order.
  std::string out = "ply\nformat binary_little_endian 1.0\ncomment ORTVAL Plan · Raumprobe\nelement vertex " +
                    std::to_string(points.size()) +
                    "\nproperty double z\nproperty uchar red\nproperty double x\nproperty uchar green\n"
                    "property double y\nproperty uchar blue\nend_header\n";
  // 27 bytes a point: three 8-byte doubles and three colour bytes.
  out.reserve(out.size() + points.size() * 27);
  for (const ProbePoint& p : points) {
    put_le<double>(out, p[2]);
    out += static_cast<char>(52);
    put_le<double>(out, p[0]);
    out += static_cast<char>(144);
    put_le<double>(out, p[1]);
    out += static_cast<char>(172);
  }
  return out;
}

// LAS 1.2, point format 0, millimetre grid without offset: the 227-byte header (its point format byte,
// point offset and record count given) and the 20-byte records.
struct LasParts {
  std::string header, records;
};
grundlage::Result<LasParts> las_parts(const std::vector<ProbePoint>& points, std::uint8_t format_byte,
                                      std::uint32_t vlrs, std::uint32_t point_offset) {
  constexpr double scale = 0.001;
  // Zeros stay in the header as bounds when there are no points.
  ProbePoint lo{0, 0, 0}, hi{0, 0, 0};
  for (std::size_t i = 0; i < points.size(); ++i)
    for (int a = 0; a < 3; ++a) {
      const double v = points[i][a];
      // At a scale of 0.001 this limit gives at most 2,000,000,000, which fits a signed 32-bit
      // integer. Written as a negated comparison, it refuses NaN too.
      if (!(std::abs(v) < 2'000'000)) return point_file_error("Koordinate außerhalb des LAS-Zahlenbereichs.");
      lo[a] = i == 0 ? v : std::min(lo[a], v), hi[a] = i == 0 ? v : std::max(hi[a], v);
    }
  LasParts out;
  std::string& head = out.header;
  head.assign(227, '\0');
  std::memcpy(head.data(), "LASF", 4);
  head[24] = 1, head[25] = 2;
  const char software[] = "ORTVAL Plan";
  std::memcpy(head.data() + 58, software, sizeof software - 1);
  put_at<std::uint16_t>(head, 94, 227);
  put_at<std::uint32_t>(head, 96, point_offset);
  put_at<std::uint32_t>(head, 100, vlrs);
  head[104] = static_cast<char>(format_byte);
  put_at<std::uint16_t>(head, 105, 20);
  put_at<std::uint32_t>(head, 107, static_cast<std::uint32_t>(points.size()));
  // Number of first returns, equal to the total because each record is return 1 of 1.
  put_at<std::uint32_t>(head, 111, static_cast<std::uint32_t>(points.size()));
  for (int a = 0; a < 3; ++a) {
    put_at<double>(head, 131 + 8 * a, scale);
    put_at<double>(head, 155 + 8 * a, 0.0);
    // Per axis the maximum stands before the minimum: 179 and 187 for x, 195 and 203 for y.
    put_at<double>(head, 179 + 16 * a, hi[a]);
    put_at<double>(head, 187 + 16 * a, lo[a]);
  }
  out.records.reserve(points.size() * 20);
  for (const ProbePoint& p : points) {
    // Rounded to the nearest grid step: 2.4006 becomes 2401.
    for (double v : p) put_le<std::int32_t>(out.records, static_cast<std::int32_t>(std::llround(v / scale)));
    put_le<std::uint16_t>(out.records, 0);   // intensity
    out.records += static_cast<char>(0x09);  // return 1 of 1
    out.records.append(3, '\0');             // class, scan angle, user data
    put_le<std::uint16_t>(out.records, 0);   // point source
  }
  return out;
}

grundlage::Result<std::string> las_bytes(const std::vector<ProbePoint>& points) {
  auto parts = las_parts(points, 0, 0, 227);
  if (!parts) return std::unexpected(parts.error());
  return parts->header + parts->records;
}

// The same records compressed: point format 0 with the compression flag, the compression record of
// pointwise chunks of 50,000 points, the chunk table's position, the chunks and the table.
grundlage::Result<std::string> laz_bytes(const std::vector<ProbePoint>& points) {
  // The point offset is 227 + 54 + 40 = 321. The 40 must equal the sum of the payload fields
  // appended below, or the header would point to the wrong byte.
  constexpr std::uint32_t chunk_points = 50'000, vlr_payload = 40, point_offset = 227 + 54 + vlr_payload;
  auto parts = las_parts(points, 0x80, 1, point_offset);
  if (!parts) return std::unexpected(parts.error());
  std::string out = std::move(parts->header);
  std::string vlr(54, '\0');
  std::memcpy(vlr.data() + 2, "laszip encoded", 14);
  put_at<std::uint16_t>(vlr, 18, 22204);
  put_at<std::uint16_t>(vlr, 20, vlr_payload);
  put_le<std::uint16_t>(vlr, 2);  // pointwise chunked
  put_le<std::uint16_t>(vlr, 0);  // arithmetic coder
  vlr += static_cast<char>(2);    // compressor version 2.2.0
  vlr += static_cast<char>(2);
  put_le<std::uint16_t>(vlr, 0);
  put_le<std::uint32_t>(vlr, 0);  // options
  // Stands at byte 12 of the payload, where LazFeed reads and replaces it.
  put_le<std::uint32_t>(vlr, chunk_points);
  put_le<std::int64_t>(vlr, -1);  // no special records
  put_le<std::int64_t>(vlr, -1);
  put_le<std::uint16_t>(vlr, 1);  // one item: the 20-byte point, version 2
  put_le<std::uint16_t>(vlr, 6);
  put_le<std::uint16_t>(vlr, 20);
  put_le<std::uint16_t>(vlr, 2);
  out += vlr;
  // Holds the place of the table's position, known only after the chunks are written.
  const std::size_t table_position_at = out.size();
  put_le<std::uint64_t>(out, 0);
  std::vector<LazChunkEntry> chunks;
  const auto* records = reinterpret_cast<const std::uint8_t*>(parts->records.data());
  // 120,000 points give chunks of 50,000, 50,000 and 20,000; an empty list gives none and a table
  // with count 0.
  for (std::size_t first = 0; first < points.size(); first += chunk_points) {
    const std::size_t n = std::min<std::size_t>(chunk_points, points.size() - first);
    auto chunk = encode_laz_point10_chunk(std::span(records + 20 * first, 20 * n));
    if (!chunk) return point_file_error(chunk.error().text);
    chunks.push_back({chunk->size(), n});
    out.append(reinterpret_cast<const char*>(chunk->data()), chunk->size());
  }
  put_at<std::uint64_t>(out, table_position_at, out.size());
  put_le<std::uint32_t>(out, 0);  // table version
  put_le<std::uint32_t>(out, static_cast<std::uint32_t>(chunks.size()));
  // The point counts are not coded: a reader derives them from the fixed chunk size and the
  // header's total.
  const std::vector<std::uint8_t> table = encode_laz_chunk_table(chunks, false);
  out.append(reinterpret_cast<const char*>(table.data()), table.size());
  return out;
}

// E57 with one scan of double coordinates: the 48-byte head, 1024-byte pages that end in their CRC-32C, one
// compressed-vector section of byte streams in packets below 64 KiB, and the XML tree last.
std::string e57_bytes(const std::vector<ProbePoint>& points) {
  // Maps an offset in the plain content to one in the file, where 4 checksum bytes follow every
  // 1020: logical 2050 lies in the third page, at 2048 + 10 = 2058.
  auto physical_of = [](std::uint64_t logical) { return logical / 1020 * 1024 + logical % 1020; };
  std::string logical(48, '\0');
  const std::size_t section_at = logical.size();
  std::string section(32, '\0');
  section[0] = 1;
  put_at<std::uint64_t>(section, 16, physical_of(section_at + 32));
  // A full packet is 12 + 48,000 = 48,012 bytes, within the 16-bit length field. Raising this
  // number can overflow that field.
  constexpr std::size_t per_packet = 2000;  // 24 bytes a record
  // The test for first == 0 gives an empty cloud one packet with three empty streams.
  for (std::size_t first = 0; first == 0 || first < points.size(); first += per_packet) {
    const std::size_t end = std::min(points.size(), first + per_packet);
    // Coordinates are stored by axis, not by point: the packet holds all its x values, then y,
    // then z.
    std::array<std::string, 3> streams;
    for (std::size_t i = first; i < end; ++i)
      for (int a = 0; a < 3; ++a) put_le<double>(streams[a], points[i][a]);
    std::string packet(6 + 2 * streams.size(), '\0');
    packet[0] = 1;
    put_at<std::uint16_t>(packet, 4, static_cast<std::uint16_t>(streams.size()));
    for (std::size_t k = 0; k < streams.size(); ++k) {
      put_at<std::uint16_t>(packet, 6 + 2 * k, static_cast<std::uint16_t>(streams[k].size()));
      packet += streams[k];
    }
    while (packet.size() % 4) packet.push_back('\0');
    // Stored as length minus one, and taken after the padding to a multiple of 4.
    put_at<std::uint16_t>(packet, 2, static_cast<std::uint16_t>(packet.size() - 1));
    section += packet;
    if (points.empty()) break;
  }
  // The section's length counts its own 32-byte head as well as the packets.
  put_at<std::uint64_t>(section, 8, section.size());
  logical += section;
  const std::string xml =
      "<?xml version=\"1.0\"?><e57Root type=\"Structure\"><data3D type=\"Vector\"><vectorChild "
      "type=\"Structure\">"
      "<points type=\"CompressedVector\" fileOffset=\"" +
      std::to_string(physical_of(section_at)) + "\" recordCount=\"" + std::to_string(points.size()) +
      "\"><prototype type=\"Structure\"><cartesianX type=\"Float\" precision=\"double\"/>"
      "<cartesianY type=\"Float\" precision=\"double\"/><cartesianZ type=\"Float\" "
      "precision=\"double\"/></prototype>"
      "<codecs type=\"Vector\"/></points></vectorChild></data3D><images2D type=\"Vector\"/></e57Root>";
  const std::size_t xml_at = logical.size();
  logical += xml;
  // Rounds up: 2050 bytes of content need 3 pages.
  const std::size_t pages = (logical.size() + 1019) / 1020;
  std::memcpy(logical.data(), "ASTM-E57", 8);
  put_at<std::uint32_t>(logical, 8, 1);
  put_at<std::uint64_t>(logical, 16, pages * 1024);
  // The offset is physical, while the length in the next field counts the XML without page
  // checksums.
  put_at<std::uint64_t>(logical, 24, physical_of(xml_at));
  put_at<std::uint64_t>(logical, 32, xml.size());
  put_at<std::uint64_t>(logical, 40, 1024);
  // Fills the last page, so its checksum also covers a full 1020 bytes.
  logical.resize(pages * 1020, '\0');
  std::string file;
  file.reserve(pages * 1024);
  for (std::size_t p = 0; p < pages; ++p) {
    file.append(logical, p * 1020, 1020);
    const std::uint32_t crc = crc32c(reinterpret_cast<const std::uint8_t*>(logical.data() + p * 1020), 1020);
    // The checksum goes out with its high byte first, unlike the little-endian numbers elsewhere
    // in the file.
    for (int k = 3; k >= 0; --k) file.push_back(static_cast<char>(crc >> (8 * k)));
  }
  return file;
}

grundlage::Result<void> flushed(std::ostream& out, const std::string& bytes) {
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Flushed before the test, so that a write error held back by the stream's buffer is noticed
  // here.
  out.flush();
  if (!out) return point_file_error(grundlage::system_error_text(errno, "Schreiben fehlgeschlagen."));
  return {};
}

}  // namespace

// Samples a room of 6 by 4 by 3 units on a 0.05 grid. b selects the station: each one misses
// different areas, and station B sees the room turned and shifted. Surfaces skip shared edges, so
// a corner or floor line is not sampled twice.
std::vector<ProbePoint> make_room_probe_cloud(bool b) {
  std::vector<ProbePoint> out;
  // Station B: the rigid move, and on room surfaces a disturbance of at most 1.2 mm per axis.
  auto add = [&](double x, double y, double z, double phase) {
    if (!b) return out.push_back({x, y, z});
    // Turns by a 0.8/0.6 rotation and then shifts: (1, 2, 0) lands at (1.16, 3.88, -0.65) before
    // the disturbance. The phase depends on the position alone, which keeps the result repeatable.
    out.push_back({0.8 * x + 0.6 * y - 0.84 + 0.0012 * std::sin(phase),
                   -0.6 * x + 0.8 * y + 2.88 + 0.0012 * std::sin(2 * phase),
                   z - 0.65 + 0.0012 * std::sin(3 * phase)});
  };
  for (int i = 0; i <= 120; ++i) {
    const double x = i / 20.0;
    for (int j = 0; j <= 80; ++j) {
      const double y = j / 20.0;
      if (!(b && y > 1.5 && x < 0.7)) add(x, y, 0, 13.3 * x + 42.42 * y + 0.01);
    }
    for (int m = 1; m <= 60; ++m) {
      const double z = m / 20.0;
      // Openings in the wall at y = 0: the door spans x 1.25 to 2.35 up to z 2.15, the window x
      // 3.45 to 4.90 and z 0.85 to 2.30.
      const bool door = i >= 25 && i <= 47 && m <= 43, window = i >= 69 && i <= 98 && m >= 17 && m <= 46;
      if (!door && !window && !(!b && x > 4.5 && z > 1.0)) add(x, 0, z, 13.3 * x + 0.01 - 59.23 * z);
      // Leaves out both ends, because the side walls below already include y = 4.
      if (i != 0 && i != 120 && !(b && x < 0.7)) add(x, 4, z, 13.3 * x + 0.01 + 169.68 - 59.23 * z);
    }
  }
  for (int i = 1; i <= 80; ++i) {
    const double y = i / 20.0;
    for (int m = 1; m <= 60; ++m) {
      const double z = m / 20.0;
      if (!(b && y > 1.5)) add(0, y, z, 42.42 * y + 0.01 - 59.23 * z);
      if (!(!b && y < 0.2 && z > 1.0)) add(6, y, z, 42.42 * y + 79.81 - 59.23 * z);
      // Two short surfaces outside the room, one on either side of the door opening, reaching to y
      // = -0.35 and z = 2.20.
      if (i <= 7 && m <= 44) {
        add(1.2, -y, z, 42.42 * -y + 15.97 - 59.23 * z);
        add(2.4, -y, z, 42.42 * -y + 31.93 - 59.23 * z);
      }
    }
  }
  // 330 points inside the room that exist for station B alone. They get the same rigid move but no
  // disturbance.
  if (b)
    for (int k = 0; k < 330; ++k) {
      const double x = 3.0 + 1.8 * std::sin(3.28 * k), y = 1.5 + std::cos(4.32 * k),
                   z = 1.0 + std::sin(73.9 * k);
      out.push_back({0.8 * x + 0.6 * y - 0.84, -0.6 * x + 0.8 * y + 2.88, z - 0.65});
    }
  return out;
}

grundlage::Result<void> write_probe_xyz(std::ostream& out, const std::vector<ProbePoint>& points) {
  return flushed(out, xyz_bytes(points));
}

grundlage::Result<void> write_probe_ply(std::ostream& out, const std::vector<ProbePoint>& points) {
  return flushed(out, ply_bytes(points));
}

grundlage::Result<std::string> probe_cloud_bytes(unsigned format, const std::vector<ProbePoint>& points) {
  switch (format) {
    case 0:
      return xyz_bytes(points);
    case 1:
      return ply_bytes(points);
    case 2:
      return e57_bytes(points);
    case 3:
      return las_bytes(points);
    case 4:
      return laz_bytes(points);
    default:
      return fail(kMismatch);
  }
}

grundlage::Result<void> write_probe_cloud_file(const std::string& path, unsigned format,
                                               const std::vector<ProbePoint>& points) {
  // The range test comes first, as it guards the index into kFormats. The extension must match
  // exactly, including its case.
  if (format >= std::size(kFormats) ||
      std::filesystem::path(path).extension().string() != std::string(".") + kFormats[format])
    return fail(kMismatch);
  // Built before the file is opened, so a cloud that cannot be encoded does not truncate an
  // existing file.
  auto bytes = probe_cloud_bytes(format, points);
  if (!bytes) return std::unexpected(bytes.error());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out)
    return point_file_error(grundlage::system_error_text(errno, "Die Datei konnte nicht angelegt werden."));
  return flushed(out, *bytes);
}

}  // namespace duzurazoruz::wolke
