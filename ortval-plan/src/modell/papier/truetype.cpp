#include "ortval-plan/src/modell/papier/truetype.hpp"

#include <cstring>

namespace ortval::papier {
namespace {

struct Reader {
  const std::string& b;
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
    const std::uint64_t at = 12 + 16ull * i;
    if (!r.has(at, 16)) return bad();
    const std::string_view tag(f.bytes_.data() + at, 4);
    const std::uint32_t offset = r.u32(at + 8), length = r.u32(at + 12);
    if (!r.has(offset, length)) return bad();
    if (tag == "head") head = offset;
    if (tag == "hhea") hhea = offset;
    if (tag == "hmtx") hmtx = offset, hmtx_size = length;
    if (tag == "cmap") cmap = offset;
    if (tag == "OS/2") os2 = offset, os2_size = length;
  }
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
    if (r.u16(os2) >= 2 && os2_size >= 90) f.metrics_.cap_height = r.i16(os2 + 88);
  }
  f.hmetric_count_ = r.u16(hhea + 34);
  f.hmtx_ = hmtx;
  f.hmtx_size_ = hmtx_size;
  if (f.units_per_em_ == 0 || f.hmetric_count_ == 0 || 4ull * f.hmetric_count_ > hmtx_size) return bad();
  const std::uint16_t records = r.u16(cmap + 2);
  for (std::uint16_t i = 0; i < records; ++i) {
    const std::uint64_t at = cmap + 4 + 8ull * i;
    if (!r.has(at, 8)) return bad();
    const std::uint16_t platform = r.u16(at), encoding = r.u16(at + 2);
    const std::uint64_t offset = cmap + std::uint64_t{r.u32(at + 4)};
    if (!r.has(offset, 2)) continue;
    const std::uint16_t format = r.u16(offset);
    const bool unicode = platform == 0 || (platform == 3 && encoding == 1) ||
                         (platform == 3 && encoding == 10 && (format == 12 || format == 13));
    if (unicode && (format == 4 || format == 12 || format == 13))
      f.maps_.push_back({static_cast<std::uint32_t>(offset), format});
  }
  if (f.maps_.empty()) return bad();
  return f;
}

std::optional<std::uint16_t> FontFace::lookup(const Subtable& t, char32_t c) const {
  const Reader r{bytes_};
  const std::uint64_t at = t.offset;
  if (t.format == 4) {
    if (c > 0xFFFF || !r.has(at, 14)) return std::nullopt;
    const std::uint16_t segments = r.u16(at + 6) / 2;
    const std::uint64_t ends = at + 14, starts = ends + 2ull * segments + 2,
                        deltas = starts + 2ull * segments, ranges = deltas + 2ull * segments;
    if (!r.has(ranges, 2ull * segments)) return std::nullopt;
    for (std::uint16_t s = 0; s < segments; ++s) {
      if (c > r.u16(ends + 2ull * s)) continue;
      const std::uint16_t start = r.u16(starts + 2ull * s);
      if (c < start) return std::nullopt;
      const std::uint16_t delta = r.u16(deltas + 2ull * s), range = r.u16(ranges + 2ull * s);
      if (range == 0) return static_cast<std::uint16_t>(c + delta);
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
    if (!r.has(g, 12)) return std::nullopt;
    const std::uint32_t first = r.u32(g), last = r.u32(g + 4), id = r.u32(g + 8);
    if (c < first || c > last) continue;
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
  const std::uint16_t index = glyph < hmetric_count_ ? glyph : static_cast<std::uint16_t>(hmetric_count_ - 1);
  return r.u16(hmtx_ + 4ull * index);
}

}  // namespace ortval::papier
