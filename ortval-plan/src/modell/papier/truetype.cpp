/*
 * Reads a TrueType file held in memory, answers which glyph and advance belong to a character, and
 * writes a smaller font with chosen outlines. FontFace::parse comes first: it takes over the
 * bytes, checks the table directory and stores the offsets that glyph and advance later rely on.
 * The subset method walks the directory again from the same bytes, since parse does not store the
 * outline tables. Glyph numbers stay the same in the smaller font, so numbers obtained from glyph
 * remain valid there.
 */
#include "ortval-plan/src/modell/papier/truetype.hpp"

#include <algorithm>
#include <cstring>

namespace ortval::papier {
namespace {

// Big-endian access to the bytes. The read methods do no bounds check, so has must cover the range
// first. It holds a reference and must not outlive the string.
struct Reader {
  const std::string& b;
  // Offsets and lengths in the file are 32-bit values; adding them in 64 bits keeps the sum from
  // wrapping past the check.
  bool has(std::uint64_t at, std::uint64_t n) const { return at + n <= b.size(); }
  std::uint16_t u16(std::uint64_t at) const {
    return static_cast<std::uint16_t>((static_cast<unsigned char>(b[at]) << 8) |
                                      static_cast<unsigned char>(b[at + 1]));
  }
  std::uint32_t u32(std::uint64_t at) const { return (std::uint32_t{u16(at)} << 16) | u16(at + 2); }
  std::int16_t i16(std::uint64_t at) const { return static_cast<std::int16_t>(u16(at)); }
};

}  // namespace

grundlage::Result<FontFace> FontFace::parse(std::string bytes) {
  FontFace f;
  f.bytes_ = std::move(bytes);
  const Reader r{f.bytes_};
  const auto bad = [] { return grundlage::fail("Die Schriftdatei ist keine lesbare TrueType-Schrift."); };
  if (!r.has(0, 12)) return bad();
  const std::uint16_t tables = r.u16(4);
  std::uint32_t head = 0, hhea = 0, hmtx = 0, cmap = 0, hmtx_size = 0, os2 = 0, os2_size = 0;
  for (std::uint16_t i = 0; i < tables; ++i) {
    // The header takes 12 bytes and each directory record 16, so record 3 starts at byte 60.
    const std::uint64_t at = 12 + 16ull * i;
    if (!r.has(at, 16)) return bad();
    const std::string_view tag(f.bytes_.data() + at, 4);
    const std::uint32_t offset = r.u32(at + 8), length = r.u32(at + 12);
    // One table reaching past the end of the file refuses the whole font, even a table that is not
    // used here.
    if (!r.has(offset, length)) return bad();
    if (tag == "head") head = offset;
    if (tag == "hhea") hhea = offset;
    if (tag == "hmtx") hmtx = offset, hmtx_size = length;
    if (tag == "cmap") cmap = offset;
    if (tag == "OS/2") os2 = offset, os2_size = length;
  }
  // Offset 0 stands for "not found", since the file header occupies that place. The sizes reach
  // past the last field read below, such as the metric count at hhea + 34.
  if (!head || !hhea || !hmtx || !cmap || !r.has(head, 54) || !r.has(hhea, 36) || !r.has(cmap, 4))
    return bad();
  f.units_per_em_ = r.u16(head + 18);
  f.metrics_.x_min = r.i16(head + 36);
  f.metrics_.y_min = r.i16(head + 38);
  f.metrics_.x_max = r.i16(head + 40);
  f.metrics_.y_max = r.i16(head + 42);
  f.metrics_.ascender = r.i16(hhea + 4);
  f.metrics_.descender = r.i16(hhea + 6);
  if (os2 && os2_size >= 78) {
    if (r.u16(os2 + 62) & 0x80) {  // USE_TYPO_METRICS
      f.metrics_.ascender = r.i16(os2 + 68);
      f.metrics_.descender = r.i16(os2 + 70);
    }
    // The capital height exists from OS/2 version 2 on and ends at byte 90, so both the version
    // and the length are tested.
    if (r.u16(os2) >= 2 && os2_size >= 90) f.metrics_.cap_height = r.i16(os2 + 88);
  }
  f.hmetric_count_ = r.u16(hhea + 34);
  f.hmtx_ = hmtx;
  f.hmtx_size_ = hmtx_size;
  // A full metric takes 4 bytes, so 3 metrics need 12. This check, with the refusal of a zero
  // count, is what lets advance read without testing again.
  if (f.units_per_em_ == 0 || f.hmetric_count_ == 0 || 4ull * f.hmetric_count_ > hmtx_size) return bad();
  const std::uint16_t records = r.u16(cmap + 2);
  for (std::uint16_t i = 0; i < records; ++i) {
    const std::uint64_t at = cmap + 4 + 8ull * i;
    if (!r.has(at, 8)) return bad();
    const std::uint16_t platform = r.u16(at), encoding = r.u16(at + 2);
    const std::uint64_t offset = cmap + std::uint64_t{r.u32(at + 4)};
    // A subtable outside the file is passed over rather than refusing the font; another one may
    // still serve.
    if (!r.has(offset, 2)) continue;
    const std::uint16_t format = r.u16(offset);
    // Platform 0 is Unicode; platform 3 is Windows, with encoding 1 for the Basic Multilingual
    // Plane and 10 for the full range. Accepted maps keep their file order, which is the order
    // glyph asks them in.
    const bool unicode = platform == 0 || (platform == 3 && encoding == 1) ||
                         (platform == 3 && encoding == 10 && (format == 12 || format == 13));
    if (unicode && (format == 4 || format == 12 || format == 13))
      f.maps_.push_back({static_cast<std::uint32_t>(offset), format});
  }
  if (f.maps_.empty()) return bad();
  return f;
}

// No value means that this subtable has no answer, so glyph tries the next one. A returned 0 is an
// answer, the missing glyph, and ends the search in glyph without a result.
std::optional<std::uint16_t> FontFace::lookup(const Subtable& t, char32_t c) const {
  const Reader r{bytes_};
  const std::uint64_t at = t.offset;
  if (t.format == 4) {
    if (c > 0xFFFF || !r.has(at, 14)) return std::nullopt;
    // The file stores twice the segment count. Four parallel arrays of 16-bit values follow, with
    // 2 bytes of padding after the first.
    const std::uint16_t segments = r.u16(at + 6) / 2;
    const std::uint64_t ends = at + 14, starts = ends + 2ull * segments + 2,
                        deltas = starts + 2ull * segments, ranges = deltas + 2ull * segments;
    if (!r.has(ranges, 2ull * segments)) return std::nullopt;
    for (std::uint16_t s = 0; s < segments; ++s) {
      // Segments are sorted by end code, so the first end not below c is the sole candidate; if
      // its start lies above c, the character falls in a gap.
      if (c > r.u16(ends + 2ull * s)) continue;
      const std::uint16_t start = r.u16(starts + 2ull * s);
      if (c < start) return std::nullopt;
      const std::uint16_t delta = r.u16(deltas + 2ull * s), range = r.u16(ranges + 2ull * s);
      // The sum is meant to wrap at 65536: c = 65 with delta 65507 gives glyph 36.
      if (range == 0) return static_cast<std::uint16_t>(c + delta);
      // The range offset counts from its own position in the array, hence the 2 × s in the
      // address.
      const std::uint64_t glyph_at = ranges + 2ull * s + range + 2ull * (c - start);
      if (!r.has(glyph_at, 2)) return std::nullopt;
      const std::uint16_t g = r.u16(glyph_at);
      return g == 0 ? std::uint16_t{0} : static_cast<std::uint16_t>(g + delta);
    }
    return std::nullopt;
  }
  if (!r.has(at, 16)) return std::nullopt;
  const std::uint32_t groups = r.u32(at + 12);
  for (std::uint32_t i = 0; i < groups; ++i) {
    const std::uint64_t g = at + 16 + 12ull * i;
    // Checked per group, so an overstated group count ends the search at the end of the file.
    if (!r.has(g, 12)) return std::nullopt;
    const std::uint32_t first = r.u32(g), last = r.u32(g + 4), id = r.u32(g + 8);
    if (c < first || c > last) continue;
    // Format 12 numbers a group consecutively, format 13 gives all of it one glyph. For first 65,
    // id 36 and c = 67 the results are 38 and 36.
    const std::uint32_t glyph = t.format == 12 ? id + (c - first) : id;
    return glyph > 0xFFFF ? std::nullopt : std::optional<std::uint16_t>(static_cast<std::uint16_t>(glyph));
  }
  return std::nullopt;
}

std::optional<std::uint16_t> FontFace::glyph(char32_t c) const {
  for (const Subtable& t : maps_)
    if (auto g = lookup(t, c)) return *g == 0 ? std::nullopt : g;
  return std::nullopt;
}

std::uint16_t FontFace::advance(std::uint16_t glyph) const {
  const Reader r{bytes_};
  // Fonts with fixed pitch may store a single metric; with a count of 1, glyph 40 reads entry 0.
  const std::uint16_t index = glyph < hmetric_count_ ? glyph : static_cast<std::uint16_t>(hmetric_count_ - 1);
  return r.u16(hmtx_ + 4ull * index);
}

namespace {

// Overwrites bytes in place; the string must already reach past at + 1.
void put16(std::string& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<char>(v >> 8);
  out[at + 1] = static_cast<char>(v & 255);
}
void put32(std::string& out, std::size_t at, std::uint32_t v) {
  put16(out, at, static_cast<std::uint16_t>(v >> 16));
  put16(out, at + 2, static_cast<std::uint16_t>(v & 0xFFFF));
}
void append32(std::string& out, std::uint32_t v) {
  out.append(4, '\0');
  put32(out, out.size() - 4, v);
}
// Sum of big-endian 32-bit words modulo 2^32, with a short last word filled up by zeros: the bytes
// 00 00 00 01 02 give 0x02000001.
std::uint32_t checksum(std::string_view data) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < data.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k)
      word = (word << 8) | (i + k < data.size() ? static_cast<unsigned char>(data[i + k]) : 0u);
    sum += word;
  }
  return sum;
}

}  // namespace

std::optional<std::string> FontFace::subset(const std::vector<std::uint16_t>& glyphs) const {
  const Reader r{bytes_};
  struct Table {
    std::string tag;
    std::uint32_t offset, length;
  };
  std::vector<Table> tables;
  std::optional<Table> head, loca, glyf, maxp;
  // What a PDF reader draws with: the outlines, metrics, maps and hinting; the layout tables are left out.
  static constexpr std::string_view kept[] = {"OS/2",
                                              "cmap",
                                              "cvt ",
                                              "fpgm",
                                              "gasp",
                                              "glyf",
                                              "head",
                                              "hhea",
                                              "hmtx",
                                              "loca",
                                              "maxp",
                                              "name",
                                              "post",
                                              "prep"};
  for (std::uint16_t i = 0; i < r.u16(4); ++i) {
    const std::uint64_t at = 12 + 16ull * i;
    if (!r.has(at, 16)) return std::nullopt;
    Table t{bytes_.substr(at, 4), r.u32(at + 8), r.u32(at + 12)};
    if (!r.has(t.offset, t.length)) return std::nullopt;
    if (t.tag == "head") head = t;
    if (t.tag == "loca") loca = t;
    if (t.tag == "glyf") glyf = t;
    if (t.tag == "maxp") maxp = t;
    if (std::find(std::begin(kept), std::end(kept), t.tag) != std::end(kept)) tables.push_back(t);
  }
  if (!head || !loca || !glyf || !maxp || head->length < 54 || maxp->length < 6) return std::nullopt;
  const std::uint16_t count = r.u16(maxp->offset + 4);
  const bool long_offsets = r.i16(head->offset + 50) != 0;
  // The table holds one entry more than there are glyphs, which makes at(g + 1) valid for the last
  // glyph too.
  if (loca->length < (count + 1ull) * (long_offsets ? 4 : 2)) return std::nullopt;
  const auto at = [&](std::uint32_t g) -> std::uint32_t {
    // Short entries store half the offset: 150 means byte 300.
    return long_offsets ? r.u32(loca->offset + 4ull * g) : 2u * r.u16(loca->offset + 2ull * g);
  };
  // The glyphs to keep: the asked ones, glyph 0 and, through any depth, the parts of composite glyphs.
  std::vector<bool> keep(count, false);
  std::vector<std::uint16_t> open{0};
  for (const std::uint16_t g : glyphs)
    if (g < count) open.push_back(g);
  while (!open.empty()) {
    const std::uint16_t g = open.back();
    open.pop_back();
    // Stops repeated work on shared parts and ends the walk when composite glyphs refer to each
    // other in a circle.
    if (keep[g]) continue;
    keep[g] = true;
    const std::uint32_t begin = at(g), end = at(g + 1);
    if (end < begin + 10 || end > glyf->length) continue;
    // A contour count of zero or more marks a simple glyph, which has no parts to follow.
    if (r.i16(glyf->offset + begin) >= 0) continue;
    std::uint64_t p = glyf->offset + begin + 10;
    for (bool more = true; more && p + 4 <= glyf->offset + end;) {
      const std::uint16_t flags = r.u16(p), part = r.u16(p + 2);
      if (part < count) open.push_back(part);
      // The part record varies in length: 4 bytes, then arguments of 2 or 4, then a transform of
      // 0, 2, 4 or 8. Flags 0x23 give 4 + 4 + 0 = 8 bytes and, through 0x20, announce another
      // part.
      p += 4 + ((flags & 0x1) ? 4 : 2) + ((flags & 0x8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0);
      more = (flags & 0x20) != 0;
    }
  }
  std::string new_glyf, new_loca;
  for (std::uint32_t g = 0; g < count; ++g) {
    // Written for dropped glyphs as well: their offset equals the next one, which means an empty
    // outline. This keeps the numbering that cmap, hmtx and the composite glyphs use.
    append32(new_loca, static_cast<std::uint32_t>(new_glyf.size()));
    const std::uint32_t begin = at(g), end = at(g + 1);
    if (!keep[g] || end <= begin || end > glyf->length) continue;
    new_glyf.append(bytes_, glyf->offset + begin, end - begin);
    new_glyf.append((4 - new_glyf.size() % 4) % 4, '\0');
  }
  append32(new_loca, static_cast<std::uint32_t>(new_glyf.size()));

  const std::size_t n = tables.size();
  // Largest power of two not above n, for the search fields of the header. With 14 tables power is
  // 8 and log 3, giving 128, 3 and 96.
  std::uint16_t power = 1, log = 0;
  while (power * 2u <= n) power = static_cast<std::uint16_t>(power * 2), ++log;
  std::string out(12 + 16 * n, '\0');
  put32(out, 0, 0x00010000);
  put16(out, 4, static_cast<std::uint16_t>(n));
  put16(out, 6, static_cast<std::uint16_t>(16 * power));
  put16(out, 8, log);
  put16(out, 10, static_cast<std::uint16_t>(16 * n - 16 * power));
  std::size_t head_at = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::string data = tables[i].tag == "glyf"   ? new_glyf
                       : tables[i].tag == "loca" ? new_loca
                                                 : bytes_.substr(tables[i].offset, tables[i].length);
    if (tables[i].tag == "head") {
      // The field has to be zero while both the table checksum and the file checksum are formed.
      put32(data, 8, 0);   // checkSumAdjustment, set below
      // new_loca is built from 32-bit entries whatever the source used, so the format flag has to
      // follow.
      put16(data, 50, 1);  // long loca offsets
      head_at = out.size();
    }
    const std::size_t record = 12 + 16 * i;
    out.replace(record, 4, tables[i].tag);
    put32(out, record + 4, checksum(data));
    // The current end of out is where this table begins; the padding after each table keeps that a
    // multiple of 4. The recorded length leaves the padding out.
    put32(out, record + 8, static_cast<std::uint32_t>(out.size()));
    put32(out, record + 12, static_cast<std::uint32_t>(data.size()));
    out += data;
    out.append((4 - out.size() % 4) % 4, '\0');
  }
  // Must come last, as it sums the finished file. Storing the difference brings the sum of the
  // whole file to 0xB1B0AFBA.
  put32(out, head_at + 8, 0xB1B0AFBAu - checksum(out));
  return out;
}

}  // namespace ortval::papier
