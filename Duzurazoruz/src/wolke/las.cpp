// LAS point records (formats 0 to 10) are decoded here; LAZ files get the same layout checks, but no
// decompressor is available to this build, so their points are refused with the facility's text.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Duzurazoruz/src/wolke/cloud.hpp"

namespace duzurazoruz::wolke {
namespace {

using grundlage::fail;
using grundlage::Result;

constexpr const char* kHeaderText = "Ungültiger LAS/LAZ-Kopf oder zu große Metadaten.";
constexpr std::uint64_t kMetaLimit = 33'554'432;

template <class T>
T le(const std::uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);  // the build targets little-endian machines only
  return v;
}

struct Header {
  std::uint16_t header_size{};
  std::uint32_t point_offset{};
  std::uint32_t vlr_count{};
  std::uint8_t format_byte{};
  std::uint16_t record_length{};
  std::uint32_t legacy_count{};
  std::array<double, 3> scale{}, offset{};
  bool has_extended{};  // LAS 1.4 fields present
  std::uint64_t evlr_start{};
  std::uint32_t evlr_count{};
  std::uint64_t count64{};
};

Result<Header> read_raw_header(BufferedSource& s) {
  std::array<std::uint8_t, 375> b{};
  auto got = s.read(b.data(), b.size());
  if (!got) return std::unexpected(got.error());
  if (*got < 227) return std::unexpected(read_failure("LAS-Kopf ist abgeschnitten"));
  if (std::memcmp(b.data(), "LASF", 4) != 0) return std::unexpected(read_failure("keine LAS-Kennung LASF"));
  Header h;
  const std::uint8_t minor = b[25];
  h.header_size = le<std::uint16_t>(&b[94]);
  h.point_offset = le<std::uint32_t>(&b[96]);
  h.vlr_count = le<std::uint32_t>(&b[100]);
  h.format_byte = b[104];
  h.record_length = le<std::uint16_t>(&b[105]);
  h.legacy_count = le<std::uint32_t>(&b[107]);
  for (int a = 0; a < 3; ++a) {
    h.scale[a] = le<double>(&b[131 + 8 * a]);
    h.offset[a] = le<double>(&b[155 + 8 * a]);
  }
  if (b[24] == 1 && minor >= 4 && h.header_size >= 375 && *got >= 375) {
    h.has_extended = true;
    h.evlr_start = le<std::uint64_t>(&b[235]);
    h.evlr_count = le<std::uint32_t>(&b[243]);
    h.count64 = le<std::uint64_t>(&b[247]);
  }
  return h;
}

struct Layout {
  std::size_t minimum;  // bytes a record of this format needs
  int rgb;              // offset of red, green, blue; -1 without colour
};

std::optional<Layout> point_layout(unsigned format) {
  static constexpr Layout layouts[] = {{20, -1},
                                       {28, -1},
                                       {26, 20},
                                       {34, 28},
                                       {57, -1},
                                       {63, 28},
                                       {30, -1},
                                       {36, 30},
                                       {38, 30},
                                       {59, -1},
                                       {67, 30}};
  if (format > 10) return std::nullopt;
  return layouts[format];
}

}  // namespace

Result<void> read_las_points(BufferedSource& s, CloudReadContext& c) {
  auto header = read_raw_header(s);
  if (!header) return std::unexpected(header.error());
  const Header& h = *header;
  const bool laz = c.info.format == Format::laz;
  const bool compressed = (h.format_byte & 0x80) != 0;
  if (compressed != laz) return fail("LAS- oder LAZ-Kennung weicht von der Dateiendung ab.");
  std::uint64_t n = h.legacy_count;
  if (h.has_extended && h.count64 != 0) {
    if (h.legacy_count != 0 && h.legacy_count != h.count64) return fail(kHeaderText);
    n = h.count64;
  }
  const std::uint64_t size = c.info.bytes;
  if (n < 1 || n > kMaxRecords || h.record_length < 20 || h.record_length > 512 ||
      h.point_offset > kMetaLimit || h.point_offset >= size || h.vlr_count > 65'536 ||
      h.point_offset < h.header_size)
    return fail(kHeaderText);
  for (int a = 0; a < 3; ++a)
    if (!std::isfinite(h.scale[a]) || h.scale[a] == 0 || !std::isfinite(h.offset[a]))
      return std::unexpected(read_failure("LAS-Skalierung oder -Verschiebung ist null oder keine Zahl"));
  std::uint64_t p = h.header_size;
  for (std::uint32_t i = 0; i < h.vlr_count; ++i) {
    if (p + 54 > h.point_offset) return fail(kHeaderText);
    if (auto ok = s.seek(p + 20); !ok) return ok;
    auto length = s.read_u16();
    if (!length) return std::unexpected(length.error());
    p += 54 + *length;
    if (p > h.point_offset) return fail(kHeaderText);
  }
  const std::uint64_t end = h.point_offset + (laz ? 8 : n * h.record_length);
  if (size < end) return fail("Die LAS-Punktliste ist abgeschnitten.");
  if (h.has_extended && h.evlr_count != 0) {
    std::uint64_t e = h.evlr_start;
    if (e < end || e > size || size - e > kMetaLimit || (!laz && e - end > kMetaLimit) ||
        h.evlr_count > 65'536)
      return fail(kHeaderText);
    for (std::uint32_t i = 0; i < h.evlr_count; ++i) {
      if (e + 60 > size) return fail(kHeaderText);
      if (auto ok = s.seek(e + 20); !ok) return ok;
      auto length = s.read_u64();
      if (!length) return std::unexpected(length.error());
      if (*length > size || e + 60 + *length > size) return fail(kHeaderText);
      e += 60 + *length;
    }
  }
  if (laz) {
    if (auto ok = s.seek(h.point_offset); !ok) return ok;
    auto table = s.read_u64();
    if (!table) return std::unexpected(table.error());
    const auto at = static_cast<std::int64_t>(*table);
    if (at >= 1) {
      const auto position = static_cast<std::uint64_t>(at);
      if (position < h.point_offset + 8ull || position > size - 8) return fail("LAZ-Blocktabelle fehlt.");
      if (auto ok = s.seek(position + 4); !ok) return ok;
      auto chunks = s.read_u32();
      if (!chunks) return std::unexpected(chunks.error());
      if (*chunks > 4'000'000) return fail("LAZ-Blocktabelle zu groß.");
    }
    return std::unexpected(read_failure("LAZ-Dekompression ist in dieser Ausgabe nicht verfügbar"));
  }

  // The point reader: layout of the record format, then blocks of at most 16,384 records.
  const unsigned format = h.format_byte & 0x3F;
  const auto layout = point_layout(format);
  if (!layout) return std::unexpected(read_failure("unbekanntes LAS-Punktformat " + std::to_string(format)));
  if (h.record_length < layout->minimum)
    return std::unexpected(read_failure("LAS-Punktformat " + std::to_string(format) + " braucht " +
                                        std::to_string(layout->minimum) + " Byte je Punkt, die Datei gibt " +
                                        std::to_string(h.record_length) + " an"));
  c.info.las = LasScale{h.scale, h.offset};
  c.declared = n;
  const std::size_t length = h.record_length;
  std::vector<std::uint8_t> block(16'384 * length);
  // Many writers store 8-bit colours in the 16-bit fields; a file whose colour values all stay within
  // 0..255 is read as such, where the upper bytes would turn every point black.
  bool eight_bit = false;
  if (layout->rgb >= 0) {
    if (auto ok = s.seek(h.point_offset); !ok) return ok;
    eight_bit = true;
    for (std::uint64_t records = 0; records < n && eight_bit;) {
      const std::uint64_t want = std::min<std::uint64_t>(n - records, 16'384);
      auto got = s.read(block.data(), want * length);
      if (!got) return std::unexpected(got.error());
      const std::size_t whole = *got / length;
      if (whole == 0) return fail("Unvollständige LAS-Punktdaten.");
      for (std::size_t i = 0; i < whole && eight_bit; ++i) {
        const std::uint8_t* colour = block.data() + i * length + layout->rgb;
        eight_bit = colour[1] == 0 && colour[3] == 0 && colour[5] == 0;
      }
      records += whole;
    }
  }
  if (auto ok = s.seek(h.point_offset); !ok) return ok;
  const unsigned withheld_byte = 15;
  const std::uint8_t withheld_bit = (h.format_byte & 0x3F) >= 6 ? 0x04 : 0x80;
  const int rgb = layout->rgb;
  const auto [sx, sy, sz] = h.scale;
  const auto [ox, oy, oz] = h.offset;
  PointBatch batch(c);
  std::vector<StagedRecord> staged(1024);
  for (std::uint64_t records = c.info.records; records < c.declared;) {
    const std::uint64_t want = std::min<std::uint64_t>(c.declared - records, 16'384);
    auto got = s.read(block.data(), want * length);
    if (!got) return std::unexpected(got.error());
    const std::size_t whole = *got / length;
    if (whole == 0) return fail("Unvollständige LAS-Punktdaten.");
    const std::uint8_t* r = block.data();
    for (std::size_t first = 0; first < whole; first += staged.size()) {
      const std::size_t k = std::min(staged.size(), whole - first);
      for (std::size_t i = 0; i < k; ++i, r += length) {
        StagedRecord& out = staged[i];
        out.point = (r[withheld_byte] & withheld_bit) == 0;
        out.x = le<std::int32_t>(r) * sx + ox;
        out.y = le<std::int32_t>(r + 4) * sy + oy;
        out.z = le<std::int32_t>(r + 8) * sz + oz;
        const int byte = eight_bit ? 0 : 1;
        out.colour =
            rgb >= 0 ? 1u + 256u * r[rgb + byte] + 65536u * r[rgb + 2 + byte] + 16777216u * r[rgb + 4 + byte]
                     : 0u;
      }
      if (auto ok = batch.records(staged.data(), k); !ok) return ok;
    }
    records += whole;
    if (whole * length != *got) return fail("Unvollständige LAS-Punktdaten.");
  }
  batch.store();
  return {};
}

}  // namespace duzurazoruz::wolke
