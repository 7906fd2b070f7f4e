/*
 * Turns the points of one page into a compressed blob and back. Encoding subtracts the previous
 * point's four 64-bit words from each point's own and scatters the bytes into planes, so that like
 * bytes lie side by side for zlib. Decoding adds the differences up again and checks each point
 * against the page and the scan. Reading by page number looks the page up in the opened index,
 * fetches its bytes, compares their digest and only then decodes them.
 */
#include "Duzurazoruz/src/kacheln/codec/codec.hpp"

#include <zlib.h>

#include <bit>
#include <cstring>

#include "Grundlage/hashing/sha256.hpp"

namespace duzurazoruz::kacheln {
namespace {

using grundlage::fail;
using grundlage::Result;

// Raw bytes per point: four words of 8 make 32, the station takes 2, the colour flag and its three
// bytes take 4.
constexpr std::size_t kRow = 38;

}  // namespace

Result<std::string> encode_tile_page(const CloudPoint* points, std::size_t n) {
  std::vector<std::uint8_t> raw(n * kRow, 0);
  std::uint64_t previous[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < n; ++i) {
    const CloudPoint& p = points[i];
    const std::uint64_t words[4] = {std::bit_cast<std::uint64_t>(p.x),
                                    std::bit_cast<std::uint64_t>(p.y),
                                    std::bit_cast<std::uint64_t>(p.z),
                                    p.record};
    for (int j = 0; j < 4; ++j) {
      // Unsigned subtraction wraps, so a smaller successor is no special case: the decoder's
      // addition wraps back. Record 7 followed by 10 stores 3 in plane 24 and 0 in planes 25 to
      // 31.
      const std::uint64_t delta = words[j] - previous[j];
      for (int k = 0; k < 8; ++k) raw[(8 * j + k) * n + i] = static_cast<std::uint8_t>(delta >> (8 * k));
      previous[j] = words[j];
    }
    raw[32 * n + i] = static_cast<std::uint8_t>(p.station);
    raw[33 * n + i] = static_cast<std::uint8_t>(p.station >> 8);
    // With another low byte the four planes stay 0, and the decoder leaves the colour at its
    // default.
    if ((p.colour & 0xFF) == 1) {
      raw[34 * n + i] = 1;
      raw[35 * n + i] = static_cast<std::uint8_t>(p.colour >> 8);
      raw[36 * n + i] = static_cast<std::uint8_t>(p.colour >> 16);
      raw[37 * n + i] = static_cast<std::uint8_t>(p.colour >> 24);
    }
  }
  uLongf length = compressBound(static_cast<uLong>(raw.size()));
  std::string blob(length, '\0');
  // `length` goes in as the room available and comes out as the bytes used, hence the resize
  // below.
  const int rc = compress2(
      reinterpret_cast<Bytef*>(blob.data()), &length, raw.data(), static_cast<uLong>(raw.size()), 1);
  if (rc != Z_OK) return std::unexpected(tile_io_error(zError(rc)));
  blob.resize(length);
  return blob;
}

Result<std::vector<CloudPoint>> decode_tile_page(const std::string& blob, const Page& page,
                                                 std::uint64_t record_limit) {
  const std::size_t n = page.count;
  std::vector<std::uint8_t> raw(n * kRow);
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return std::unexpected(tile_io_error("zlib"));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(blob.data()));
  zs.avail_in = static_cast<uInt>(blob.size());
  zs.next_out = raw.data();
  zs.avail_out = static_cast<uInt>(raw.size());
  int rc = Z_OK;
  // A full buffer does not show that the stream is over: its end mark and checksum may still be
  // unread, which the extra step after the loop settles.
  while (zs.avail_out > 0) {
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_STREAM_END || rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR) break;
    if (rc == Z_BUF_ERROR) break;  // no progress possible: the input ran out
  }
  // One further step: nothing may come out and the stream must end exactly with the blob.
  if (rc == Z_OK && zs.avail_out == 0) {
    std::uint8_t extra;
    zs.next_out = &extra;
    zs.avail_out = 1;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (zs.avail_out == 0) rc = Z_STREAM_ERROR;  // a byte beyond the page came out
  }
  const bool whole = zs.total_out == raw.size();
  const uInt left = zs.avail_in;
  inflateEnd(&zs);
  if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT)
    return std::unexpected(tile_io_error("corrupt deflate stream"));
  if (rc == Z_MEM_ERROR) return std::unexpected(tile_io_error(zError(rc)));
  if (rc == Z_STREAM_ERROR) return fail(kRebuildText);
  // Input that ran out ends here; a stream that closed properly but too early is caught by the
  // next check.
  if (rc != Z_STREAM_END) return std::unexpected(tile_io_error("incomplete deflate stream"));
  if (!whole) return std::unexpected(tile_io_error("unerwartetes Dateiende"));
  if (left != 0) return fail(kRebuildText);

  std::vector<CloudPoint> points;
  points.reserve(n);
  std::uint64_t words[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < n; ++i) {
    for (int j = 0; j < 4; ++j) {
      std::uint64_t delta = 0;
      for (int k = 0; k < 8; ++k) delta |= std::uint64_t{raw[(8 * j + k) * n + i]} << (8 * k);
      words[j] += delta;
    }
    CloudPoint p;
    p.x = std::bit_cast<double>(words[0]);
    p.y = std::bit_cast<double>(words[1]);
    p.z = std::bit_cast<double>(words[2]);
    p.record = words[3];
    p.station = static_cast<std::uint16_t>(raw[32 * n + i] | (raw[33 * n + i] << 8));
    const std::uint8_t flag = raw[34 * n + i];
    // Colour bytes 10, 20 and 30 give 1 + 2,560 + 1,310,720 + 503,316,480 = 504,629,761.
    if (flag == 1)
      p.colour = 1u + 256u * raw[35 * n + i] + 65536u * raw[36 * n + i] + 16777216u * raw[37 * n + i];
    const double xyz[3] = {p.x, p.y, p.z};
    // Records rise strictly from 1, so 0 and repeats are refused. A coordinate that is not a
    // number fails the box comparisons below.
    bool ok = flag <= 1 && p.station <= 4096 && p.record <= record_limit &&
              p.record > (points.empty() ? 0 : points.back().record);
    for (int a = 0; a < 3; ++a) ok = ok && xyz[a] >= page.bounds.min[a] && xyz[a] <= page.bounds.max[a];
    if (!ok) return fail(kRebuildText);
    points.push_back(p);
  }
  return points;
}

Result<std::vector<CloudPoint>> read_tile_page(const TileFile& file, const Page& page,
                                               std::uint64_t record_limit) {
  auto blob = file.read_at(page.start, page.bytes);
  if (!blob) return std::unexpected(blob.error());
  // The digest covers the stored bytes, so a changed blob is turned away before zlib sees it.
  if (grundlage::hashing::sha256_hex(*blob) != page.sha) return fail(kRebuildText);
  return decode_tile_page(*blob, page, record_limit);
}

Result<std::vector<CloudPoint>> read_indexed_tile_page(const PointTiles& tiles, std::size_t page) {
  if (page >= tiles.index.pages.size()) return fail(kRebuildText);
  return read_tile_page(tiles.file, tiles.index.pages[page], tiles.index.source.records);
}

}  // namespace duzurazoruz::kacheln
