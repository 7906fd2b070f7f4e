/*
 * Prepares TrueType faces for embedding in a PDF. A face is parsed first, then each text encoded
 * with it adds to its used glyphs, and last the font objects are written from that record. Widths,
 * the ToUnicode map and the subset all come from the same record, so texts must be encoded before
 * the font is appended. Glyph ids serve directly as character codes, which ties the strings in the
 * page content to the font file.
 */
#include "ortval-plan/src/modell/papier/schrift.hpp"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "Grundlage/text/utf8.hpp"

namespace ortval::papier {
namespace {

// Converts font units to thousandths of an em: 1984 at 2048 units per em gives 968.75, rounded to
// 969. NaN and out-of-range values are dealt with before the cast, which would be undefined for
// them.
long font_units(double v, std::uint16_t upm) {
  const double r = std::round(v * 1000.0 / upm);
  if (std::isnan(r)) return 0;
  return static_cast<long>(std::clamp(r, -2147483648.0, 2147483647.0));
}

std::string hex4(unsigned v) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04X", v);
  return buffer;
}

std::string to_unicode(const PdfFont& font) {
  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (UCS) /Supplement 0 >> def\n/CMapName /InterUnicode def\n/CMapType 2 def\n1 "
      "begincodespacerange\n"
      "<0000> <FFFF>\nendcodespacerange\n";
  auto it = font.used_glyphs.begin();
  while (it != font.used_glyphs.end()) {
    std::size_t count = 0;
    std::string block;
    // A CMap section may hold at most 100 entries, so the glyphs are split: 100 glyphs make
    // sections of 96 and 4. Each is gathered first because its count stands before it.
    for (; it != font.used_glyphs.end() && count < 96; ++it, ++count) {
      const char32_t c = it->second.second;
      std::string units;
      if (c > 0xFFFF) {
        // The map wants UTF-16, so characters above U+FFFF become a surrogate pair: U+1F600 leaves
        // 0xF600 and gives D83D DE00.
        const char32_t v = c - 0x10000;
        units = hex4(0xD800 + (v >> 10)) + hex4(0xDC00 + (v & 0x3FF));
      } else {
        units = hex4(c);
      }
      block += "<" + hex4(it->first) + "> <" + units + ">\n";
    }
    out += std::to_string(count) + " beginbfchar\n" + block + "endbfchar\n";
  }
  out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return out;
}

}  // namespace

grundlage::Result<PdfFont> inter_pdf_font(bool semibold) {
  const char* name = semibold ? "Inter-SemiBold" : "Inter-Regular";
  auto face = FontFace::parse(std::string(semibold ? inter_semibold_ttf : inter_regular_ttf));
  if (!face) return grundlage::fail(std::string("Schrift ") + name + " nicht lesbar.");
  return PdfFont{std::move(*face), name, {}};
}

grundlage::Result<EncodedText> encode_pdf_text(PdfFont& font, std::string_view text) {
  EncodedText out;
  std::uint64_t thousandths = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t n = grundlage::text::decode_utf8(text, i, c);
    const std::optional<std::uint16_t> glyph = n == 0 ? std::nullopt : font.face.glyph(c);
    if (!glyph) {
      // Malformed bytes have no code point to name, so the message shows the replacement
      // character.
      if (n == 0) c = 0xFFFD;
      std::string shown;
      grundlage::text::append_utf8(shown, c);
      char code[16];
      std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(c));
      return grundlage::fail(font.name + " enthält das Zeichen „" + shown + "“ (U+" + code +
                             ") nicht. Beschriftung „" + grundlage::text::replace_malformed_utf8(text) +
                             "“ prüfen.");
    }
    const double advance = font.face.advance(*glyph);
    // Each advance is rounded on its own, so the sum matches the widths later listed in the font
    // object. An advance of 1300 at 2048 units per em counts as 635; a negative or NaN result
    // counts as 0.
    const double scaled = std::round(advance * 1000.0 / font.face.units_per_em());
    const std::uint32_t width = scaled > 0 ? static_cast<std::uint32_t>(scaled) : 0;
    // Keeps the first entry: when two characters share a glyph, copied text yields the one met
    // first.
    font.used_glyphs.try_emplace(*glyph, width, c);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", *glyph);
    out.glyphs += hex;
    thousandths += width;
    i += n;
  }
  out.width = static_cast<double>(thousandths) / 1000.0;
  return out;
}

grundlage::Result<std::string> pdf_stream_object(std::string_view data, bool with_length1) {
  // compress2 takes the buffer's capacity in size and leaves the packed length there, hence the
  // resize before /Length is written.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string packed(size, '\0');
  const int rc = compress2(reinterpret_cast<Bytef*>(packed.data()),
                           &size,
                           reinterpret_cast<const Bytef*>(data.data()),
                           static_cast<uLong>(data.size()),
                           1);
  if (rc != Z_OK) return grundlage::fail(std::string("Komprimierung fehlgeschlagen: ") + zError(rc));
  packed.resize(size);
  std::string out = "<< /Length " + std::to_string(size) + " /Filter /FlateDecode";
  // Length1 is the length before compression, which PDF requires for an embedded TrueType file.
  if (with_length1) out += " /Length1 " + std::to_string(data.size());
  out += " >>\nstream\n" + packed + "\nendstream";
  return out;
}

// The references count on from first, so it must be the number of the next body appended, and the
// five must stay in this order. On an error the bodies pushed so far remain in the list.
grundlage::Result<void> append_type0_font(std::vector<std::string>& bodies, const PdfFont& f,
                                          std::size_t first, bool subset) {
  std::string name = f.name;
  std::optional<std::string> part;
  if (subset) {
    std::vector<std::uint16_t> glyphs;
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over the glyph ids: the same set, the same tag
    // The map runs in ascending glyph id, so the order in which texts used the glyphs does not
    // change the hash or the tag.
    for (const auto& [glyph, entry] : f.used_glyphs) {
      glyphs.push_back(glyph);
      hash = (hash ^ glyph) * 1099511628211ull;
    }
    part = f.face.subset(glyphs);
    // Without a subset the whole file is embedded under the plain name, as a tag would mark it as
    // partial.
    if (part) {
      std::string tag;
      for (int k = 0; k < 6; ++k, hash /= 26) tag += static_cast<char>('A' + hash % 26);
      name = tag + "+" + name;
    }
  }
  bodies.push_back("<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                   " /Encoding /Identity-H /DescendantFonts [" + std::to_string(first + 1) +
                   " 0 R] /ToUnicode " + std::to_string(first + 4) + " 0 R >>");
  std::string widths;
  // One entry per glyph, such as "36 [635]". Identity-H and the identity glyph map make the code
  // in a text the glyph id itself, so the embedded file has to keep the original ids.
  for (const auto& [glyph, entry] : f.used_glyphs)
    widths += std::to_string(glyph) + " [" + std::to_string(entry.first) + "] ";
  bodies.push_back(
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
      std::to_string(first + 2) + " 0 R /CIDToGIDMap /Identity /DW 1000 /W [" + widths + "] >>");
  const auto& m = f.face.metrics();
  const std::uint16_t upm = f.face.units_per_em();
  const auto u = [&](double v) { return std::to_string(font_units(v, upm)); };
  bodies.push_back("<< /Type /FontDescriptor /FontName /" + name + " /Flags 32 /FontBBox [" + u(m.x_min) +
                   " " + u(m.y_min) + " " + u(m.x_max) + " " + u(m.y_max) + "] /ItalicAngle 0 /Ascent " +
                   u(m.ascender) + " /Descent " + u(m.descender) + " /CapHeight " +
                   u(m.cap_height.value_or(m.ascender)) + " /StemV 90 /FontFile2 " +
                   std::to_string(first + 3) + " 0 R >>");
  auto file = pdf_stream_object(part ? *part : f.face.bytes(), true);
  if (!file) return std::unexpected(file.error());
  bodies.push_back(std::move(*file));
  auto cmap = pdf_stream_object(to_unicode(f), false);
  if (!cmap) return std::unexpected(cmap.error());
  bodies.push_back(std::move(*cmap));
  return {};
}

}  // namespace ortval::papier
