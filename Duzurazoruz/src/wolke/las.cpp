// LAS point records (formats 0 to 10) are decoded here; LAZ files get the same layout checks, then the LAZ
// decoder turns their points back into LAS records, which go the same way.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A copy of the record loop under the AVX2 target needs GCC's target pragma.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define LAS_RUNS_HAVE_WIDE 1
#include <immintrin.h>
#else
#define LAS_RUNS_HAVE_WIDE 0
#endif

#include "Duzurazoruz/src/wolke/cloud.hpp"
#include "Duzurazoruz/src/wolke/laz/laz.hpp"
#include "Duzurazoruz/src/wolke/laz_feed.hpp"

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

Result<void> check_layout(unsigned format, std::size_t record_length) {
  const auto layout = point_layout(format);
  if (!layout) return std::unexpected(read_failure("unbekanntes LAS-Punktformat " + std::to_string(format)));
  if (record_length < layout->minimum)
    return std::unexpected(read_failure("LAS-Punktformat " + std::to_string(format) + " braucht " +
                                        std::to_string(layout->minimum) + " Byte je Punkt, die Datei gibt " +
                                        std::to_string(record_length) + " an"));
  return {};
}

// One run of records to decode and where its points go.
struct RunInput {
  const std::uint8_t* r;
  std::size_t records, length;
  int rgb;  // offset of the colour fields, -1 without colour
  std::uint8_t withheld;
  std::array<double, 3> scale, offset;
  double factor;
  std::uint64_t station, record;  // the station and the number of the run's first record
  CloudPoint* out;
};

struct RunOutput {
  std::size_t points;
  std::uint64_t upper;  // the upper bytes of the colour values, or-ed (8-bit reading only)
  std::array<double, 3> low, high;
};

static_assert(offsetof(CloudPoint, y) == 8 && offsetof(CloudPoint, z) == 16 &&
              offsetof(CloudPoint, record) == 24 &&
              offsetof(CloudPoint, colour) == offsetof(CloudPoint, station) + 4 && sizeof(CloudPoint) == 40);

namespace plain {
#define LAS_RUNS_WIDE 0
#include "Duzurazoruz/src/wolke/las_runs.inc"
#undef LAS_RUNS_WIDE
}  // namespace plain

#if LAS_RUNS_HAVE_WIDE
#pragma GCC push_options
#pragma GCC target("avx2")
namespace wide {
#define LAS_RUNS_WIDE 1
#include "Duzurazoruz/src/wolke/las_runs.inc"
#undef LAS_RUNS_WIDE
}  // namespace wide
#pragma GCC pop_options
#endif

// The wide copy where the processor has AVX2, picked at run time.
template <int kByte, bool kUnit>
RunOutput decode_run_any(const RunInput& in) {
#if LAS_RUNS_HAVE_WIDE
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) return wide::decode_run<kByte, kUnit>(in);
#endif
  return plain::decode_run<kByte, kUnit>(in);
}

// One block's records, decoded into runs for the batch. Many writers store 8-bit colours in the 16-bit
// fields: a file whose colour values all stay within 0..255 is read as such, where the upper bytes would turn
// every point black. So the records are read as 8-bit until a value above 255 turns up; `restart` is set when
// a sink got points by then (`handed_on` counts them from the batch's start), and the read has to start over
// with the upper bytes. The summary's counts do not depend on how colours are read.
class RecordDecoder {
 public:
  // Bytes a block needs after its last record for the decoder's wide loads.
  static constexpr std::size_t kSlack = 16;

  RecordDecoder(unsigned format, std::size_t length, const std::array<double, 3>& scale,
                const std::array<double, 3>& offset, std::uint16_t station)
      : length_(length),
        withheld_bit_(format >= 6 ? 0x04 : 0x80),
        rgb_(point_layout(format)->rgb),
        eight_bit_(rgb_ >= 0),
        scale_(scale),
        offset_(offset),
        station_(station),
        out_(kRun) {}

  void read_upper_bytes() { eight_bit_ = false; }

  Result<void> block(PointBatch& batch, const std::uint8_t* r, std::size_t records, bool sink,
                     std::uint64_t handed_on, bool& restart) {
    while (records > 0) {
      const std::size_t k = std::min({records, batch.run_room(), kRun});
      RunSummary summary;
      std::size_t points = decode(batch, r, k, summary);
      if (eight_bit_ && upper_ != 0) [[unlikely]] {
        if (sink && batch.points() != handed_on) {
          restart = true;
          return {};
        }
        eight_bit_ = false;
        summary = {};
        points = decode(batch, r, k, summary);
      }
      if (auto ok = batch.run(std::span(out_.data(), points), summary); !ok) return ok;
      r += k * length_;
      records -= k;
    }
    return {};
  }

 private:
  static constexpr std::size_t kRun = 1024;

  std::size_t decode(const PointBatch& batch, const std::uint8_t* r, std::size_t k, RunSummary& summary) {
    const double f = batch.factor();
    const RunInput in{
        r, k, length_, rgb_, withheld_bit_, scale_, offset_, f, station_, batch.records() + 1, out_.data()};
    const bool unit = f == 1.0;
    RunOutput run;
    if (rgb_ < 0)
      run = unit ? decode_run_any<-1, true>(in) : decode_run_any<-1, false>(in);
    else if (eight_bit_)
      run = unit ? decode_run_any<0, true>(in) : decode_run_any<0, false>(in);
    else
      run = unit ? decode_run_any<1, true>(in) : decode_run_any<1, false>(in);
    upper_ = run.upper;
    summary.records = k;
    summary.colours = rgb_ >= 0 ? run.points : 0;
    summary.low = run.low;
    summary.high = run.high;
    return run.points;
  }

  std::size_t length_;
  std::uint8_t withheld_bit_;
  int rgb_;
  bool eight_bit_;
  std::array<double, 3> scale_, offset_;
  std::uint16_t station_;
  std::uint64_t upper_{0};
  std::vector<CloudPoint> out_;
};

// Blocks of at most 16,384 records up to the declared count, in one pass unless a colour value above 255
// turns up after points were handed on: then `rewind` puts the point reader back to the first record and
// the sink starts over.
template <class Fetch, class Rewind>
Result<void> decode_records(CloudReadContext& c, unsigned format, std::size_t length,
                            const std::array<double, 3>& scale, const std::array<double, 3>& offset,
                            Fetch& fetch, Rewind& rewind) {
  std::vector<std::uint8_t> block(16'384 * length + RecordDecoder::kSlack);
  RecordDecoder decoder(format, length, scale, offset, c.station);
  const Info start = c.info;
  for (;;) {
    PointBatch batch(c);
    bool restart = false;
    for (std::uint64_t records = c.info.records; records < c.declared && !restart;) {
      const std::uint64_t want = std::min<std::uint64_t>(c.declared - records, 16'384);
      auto got = fetch(block.data(), want, length);
      if (!got) return std::unexpected(got.error());
      const std::size_t whole = *got / length;
      if (whole == 0) return fail("Unvollständige LAS-Punktdaten.");
      if (auto ok = decoder.block(batch, block.data(), whole, bool(c.sink), start.points, restart); !ok)
        return ok;
      records += whole;
      if (!restart && whole * length != *got) return fail("Unvollständige LAS-Punktdaten.");
    }
    if (!restart) {
      batch.store();
      return {};
    }
    c.info = start;
    decoder.read_upper_bytes();
    if (c.sink) {
      // A sink that cannot drop what it took would get every point twice.
      if (!c.sink.restart) return fail("Die Punkte lassen sich nicht mit 16-Bit-Farben neu einlesen.");
      if (auto ok = c.sink.restart(); !ok) return ok;
    }
    if (auto ok = rewind(); !ok) return ok;
  }
}

Result<void> read_laz_records(BufferedSource& s, CloudReadContext& c, const Header& h, std::uint64_t count,
                              std::optional<std::uint64_t> table_at) {
  LazFeed feed(s, {h.header_size, h.point_offset, h.vlr_count, h.legacy_count, h.has_extended}, c.info.bytes);
  if (table_at)
    if (auto ok = feed.use_chunk_table(*table_at, count); !ok) return ok;
  auto started = feed.start();
  if (!started) return std::unexpected(started.error());
  const LazHeader head = *started;
  c.info.las = LasScale{h.scale, h.offset};
  const std::uint64_t declared = head.count ? head.count : count;
  if (declared < 1 || declared > kMaxRecords) return fail("Unbekannte oder nicht lesbare Punktdatei.");
  c.declared = declared;
  const unsigned format = head.format & 0x3F;
  if (auto ok = check_layout(format, head.length); !ok) return ok;
  auto fetch = [&feed](std::uint8_t* out, std::uint64_t records, std::size_t length) -> Result<std::size_t> {
    if (auto ok = feed.read(out, records, length); !ok) return std::unexpected(ok.error());
    return records * length;
  };
  auto rewind = [&feed]() { return feed.rewind(); };
  return decode_records(c, format, head.length, h.scale, h.offset, fetch, rewind);
}

}  // namespace

Result<void> read_las_points(BufferedSource& s, CloudReadContext& c) {
  auto header = read_raw_header(s);
  if (!header) return std::unexpected(header.error());
  const Header& h = *header;
  const bool laz = c.info.format == PointFormat::laz;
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
    std::optional<std::uint64_t> table_at;
    if (at >= 1) {
      const auto position = static_cast<std::uint64_t>(at);
      if (position < h.point_offset + 8ull || position > size - 8) return fail("LAZ-Blocktabelle fehlt.");
      if (auto ok = s.seek(position + 4); !ok) return ok;
      auto chunks = s.read_u32();
      if (!chunks) return std::unexpected(chunks.error());
      if (*chunks > 4'000'000) return fail("LAZ-Blocktabelle zu groß.");
      table_at = position;
    }
    return read_laz_records(s, c, h, n, table_at);
  }

  // The point reader: layout of the record format, then blocks of at most 16,384 records.
  auto fetch = [&s](std::uint8_t* out, std::uint64_t records, std::size_t length) -> Result<std::size_t> {
    return s.read(out, records * length);
  };
  c.declared = n;
  if (auto ok = check_layout(h.format_byte & 0x3F, h.record_length); !ok) return ok;
  c.info.las = LasScale{h.scale, h.offset};
  auto rewind = [&]() { return s.seek(h.point_offset); };
  if (auto ok = rewind(); !ok) return ok;
  return decode_records(c, h.format_byte & 0x3F, h.record_length, h.scale, h.offset, fetch, rewind);
}

}  // namespace duzurazoruz::wolke
