/*
 * Writes the report as a PDF: it parses the embedded fonts, appends drawing operators to the page
 * text and finally turns everything into numbered objects. Drawing and embedding are linked by
 * ReportFont::used: draw_text records each glyph there, and embed_report_font writes widths and
 * the Unicode map from it. assemble_pdf must therefore come after all drawing. An object's number
 * is its position in Objects counted from 1, so objects may be appended but not reordered or
 * removed.
 */
#include "ortval-study/src/pdf/pdf.hpp"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Grundlage/pdf/file.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/bild/png.hpp"

extern "C" {
// Each pair marks the first byte of a built-in file and the position just past its last; the spans
// below are formed from the two addresses.
extern const std::uint8_t ortval_report_font_regular[];
extern const std::uint8_t ortval_report_font_regular_end[];
extern const std::uint8_t ortval_report_font_semibold[];
extern const std::uint8_t ortval_report_font_semibold_end[];
extern const std::uint8_t ortval_report_logo[];
extern const std::uint8_t ortval_report_logo_end[];
}

namespace studie::pdf {

namespace {

constexpr float page_height = 842;

// Font files store numbers with the high byte first: 0x01 0xF4 gives 500. These readers do not
// check bounds, so callers compare the length first.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}
std::int16_t s16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int16_t>(u16(b, at));
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(u16(b, at)) << 16 | u16(b, at + 2);
}

// The table's bytes, empty when it is missing or runs past the file.
std::span<const std::uint8_t> table(std::span<const std::uint8_t> file, std::string_view tag) {
  if (file.size() < 12) return {};
  const std::size_t count = u16(file, 4);
  for (std::size_t i = 0; i < count && 12 + 16 * i + 16 <= file.size(); ++i) {
    const std::size_t at = 12 + 16 * i;
    if (std::string_view(reinterpret_cast<const char*>(file.data() + at), 4) != tag) continue;
    const std::size_t offset = u32(file, at + 8), length = u32(file, at + 12);
    // Comparing length with the remaining bytes avoids the sum offset + length, which could wrap
    // where size_t has 32 bits.
    if (offset > file.size() || length > file.size() - offset) return {};
    return file.subspan(offset, length);
  }
  return {};
}

// Format 4 and format 12 subtables of the Unicode encodings.
void read_cmap(std::span<const std::uint8_t> cmap, std::unordered_map<char32_t, std::uint16_t>& out) {
  if (cmap.size() < 4) return;
  const std::size_t count = u16(cmap, 2);
  std::size_t best = 0;
  int best_rank = 0;
  for (std::size_t i = 0; i < count && 4 + 8 * i + 8 <= cmap.size(); ++i) {
    const std::uint16_t platform = u16(cmap, 4 + 8 * i), encoding = u16(cmap, 6 + 8 * i);
    const std::size_t offset = u32(cmap, 8 + 8 * i);
    if (offset + 2 > cmap.size()) continue;
    const std::uint16_t format = u16(cmap, offset);
    const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
    // Format 12 outranks format 4 because it also reaches characters above 0xFFFF. Among equal
    // ranks the first subtable stays, since only a higher rank replaces it.
    const int rank = !unicode ? 0 : format == 12 ? 2 : format == 4 ? 1 : 0;
    if (rank > best_rank) best_rank = rank, best = offset;
  }
  if (best_rank == 2) {
    if (best + 16 > cmap.size()) return;
    const std::size_t groups = u32(cmap, best + 12);
    for (std::size_t g = 0; g < groups && best + 16 + 12 * g + 12 <= cmap.size(); ++g) {
      const std::size_t at = best + 16 + 12 * g;
      const std::uint32_t first = u32(cmap, at), last = u32(cmap, at + 4), glyph = u32(cmap, at + 8);
      // Glyph ids run on with the characters: a group from 0x41 with glyph 36 maps 0x43 to 38. The
      // bounds keep a damaged group from looping past the last Unicode character.
      for (std::uint32_t c = first; c <= last && c <= 0x10FFFF && last - first < 0x110000; ++c)
        out.emplace(c, static_cast<std::uint16_t>(glyph + (c - first)));
    }
  } else if (best_rank == 1) {
    if (best + 14 > cmap.size()) return;
    const std::size_t segments = u16(cmap, best + 6) / 2;
    // Four parallel arrays with one 16-bit entry per segment; the extra 2 skips a padding word
    // after the end codes. Checking the end of the last array covers the reads from all four.
    const std::size_t ends = best + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                      ranges = deltas + 2 * segments;
    if (ranges + 2 * segments > cmap.size()) return;
    for (std::size_t s = 0; s < segments; ++s) {
      const std::uint16_t end = u16(cmap, ends + 2 * s), start = u16(cmap, starts + 2 * s);
      const std::uint16_t delta = u16(cmap, deltas + 2 * s), range = u16(cmap, ranges + 2 * s);
      // c has 32 bits, so a segment ending at 0xFFFF cannot wrap round to 0 and run forever.
      for (std::uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
        std::uint16_t glyph = 0;
        if (range == 0) {
          // The sum is meant to wrap at 65536: 0x41 with delta 0xFFE3 gives 0x10024, cut to glyph
          // 0x24.
          glyph = static_cast<std::uint16_t>(c + delta);
        } else {
          // range counts bytes from its own entry in the array. With the entry at 100, a range of
          // 8 and the third character of the segment, the glyph id lies at 100 + 8 + 4 = 112.
          const std::size_t at = ranges + 2 * s + range + 2 * (c - start);
          if (at + 2 > cmap.size()) continue;
          glyph = u16(cmap, at);
          if (glyph != 0) glyph = static_cast<std::uint16_t>(glyph + delta);
        }
        // Glyph 0 means missing; leaving it out lets glyph_of fall back to the question mark.
        if (glyph != 0) out.emplace(c, glyph);
      }
    }
  }
}

// v × scale rounded half away from zero into 32 bits; beyond the range clamps, NaN gives 0.
std::int32_t scaled(float v, float scale) {
  const float x = std::round(v * scale);
  if (std::isnan(x)) return 0;
  // The limits are tested before the cast because converting a float outside the integer's range
  // is undefined. As a float this constant is 2147483648, the first value that does not fit.
  if (x >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  if (x <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(x);
}

std::string two_decimals(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

// The shortest decimal that reads back as the same 32-bit value, without exponent.
std::string size_text(float v) {
  char buf[48];
  // PDF numbers have no exponent form, hence fixed; 9.4f comes out as 9.4, without the digits a
  // conversion to double would add.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

std::string hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

std::u32string characters(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0xFFFD;
    std::size_t n = grundlage::text::decode_utf8(text, i, c);
    // Each undecodable byte becomes one replacement character, so the loop advances and the byte
    // still takes up width.
    if (n == 0) c = 0xFFFD, n = 1;
    out.push_back(c);
    i += n;
  }
  return out;
}

double width_of(const ReportFont& f, const std::u32string& text, float size) {
  double w = 0;
  // Plain sum of advances without kerning, matching how the text run is shown. An advance of 1408
  // at 2048 units per em and 9 pt adds 6.1875 points.
  for (char32_t c : text) w += f.advance(f.glyph_of(c)) / f.units_per_em * size;
  return w;
}

}  // namespace

// A character the font lacks takes the question mark's glyph, or glyph 0 when that is missing too.
// Measuring and drawing both go through here, so they agree.
std::uint16_t ReportFont::glyph_of(char32_t c) const {
  if (auto at = glyphs.find(c); at != glyphs.end()) return at->second;
  auto q = glyphs.find(U'?');
  return q == glyphs.end() ? 0 : q->second;
}

double ReportFont::advance(std::uint16_t glyph) const {
  if (advances.empty()) return 0;
  return advances[std::min<std::size_t>(glyph, advances.size() - 1)];
}

grundlage::Result<ReportFont> parse_report_font(std::string name, std::span<const std::uint8_t> file) {
  const auto head = table(file, "head"), hhea = table(file, "hhea"), hmtx = table(file, "hmtx");
  const auto maxp = table(file, "maxp"), os2 = table(file, "OS/2"), cmap = table(file, "cmap");
  // The minimum sizes cover each fixed offset read from these tables below. OS/2 may be missing;
  // ascent and descent then stay those of hhea.
  if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || cmap.empty())
    return grundlage::fail("Inter");
  ReportFont f;
  f.name = std::move(name);
  // Only a view: the bytes must outlive the font, because embed_report_font reads them again.
  f.file = file;
  f.units_per_em = u16(head, 18);
  if (f.units_per_em == 0) return grundlage::fail("Inter");
  f.x_min = s16(head, 36);
  f.y_min = s16(head, 38);
  f.x_max = s16(head, 40);
  f.y_max = s16(head, 42);
  f.ascent = s16(hhea, 4);
  f.descent = s16(hhea, 6);
  const std::uint16_t os2_version = os2.size() >= 78 ? u16(os2, 0) : 0;
  if (os2.size() >= 78 && (u16(os2, 62) & 0x80)) {  // USE_TYPO_METRICS
    f.ascent = s16(os2, 68);
    f.descent = s16(os2, 70);
  }
  // The cap height field exists from table version 2 on; otherwise the ascent stands in.
  f.cap_height = os2_version >= 2 && os2.size() >= 90 ? s16(os2, 88) : f.ascent;
  const std::size_t metrics = u16(hhea, 34);
  // An entry has 4 bytes, the advance and then a side bearing, of which only the advance is kept.
  // Glyphs beyond the list use the last advance.
  for (std::size_t i = 0; i < metrics && 4 * i + 2 <= hmtx.size(); ++i)
    f.advances.push_back(u16(hmtx, 4 * i));
  read_cmap(cmap, f.glyphs);
  return f;
}

grundlage::Result<std::array<ReportFont, 2>> report_fonts() {
  auto regular =
      parse_report_font("Inter-Regular", {ortval_report_font_regular, ortval_report_font_regular_end});
  auto semibold =
      parse_report_font("Inter-SemiBold", {ortval_report_font_semibold, ortval_report_font_semibold_end});
  if (!regular || !semibold) return grundlage::fail("Inter");
  return std::array<ReportFont, 2>{std::move(*regular), std::move(*semibold)};
}

std::span<const std::uint8_t> logo_png() {
  return {ortval_report_logo, ortval_report_logo_end};
}

std::size_t add_stream_object(Objects& objects, std::string_view data, std::string_view extra) {
  // compressBound gives the largest possible result, so the buffer is big enough. compress2 then
  // sets size to the bytes written, and the string is cut to that before /Length is taken from it.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()),
            &size,
            reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()),
            6);
  packed.resize(size);
  objects.push_back("<< /Length " + std::to_string(packed.size()) + " /Filter /FlateDecode " +
                    std::string(extra) + " >>\nstream\n" + packed + "\nendstream");
  // The size after the push is the new object's number: the first object in an empty list is 1.
  return objects.size();
}

std::size_t embed_report_font(const ReportFont& font, Objects& objects) {
  const std::size_t file =
      add_stream_object(objects,
                        {reinterpret_cast<const char*>(font.file.data()), font.file.size()},
                        "/Length1 " + std::to_string(font.file.size()));
  // PDF font metrics count 1000 units per em. With 2048 units in the file, an ascent of 1984
  // becomes 969.
  const float s = 1000.0f / static_cast<float>(font.units_per_em);
  auto m = [&](std::int16_t v) { return std::to_string(scaled(static_cast<float>(v), s)); };
  objects.push_back("<< /Type /FontDescriptor /FontName /" + font.name + " /Flags 32 /FontBBox [" +
                    m(font.x_min) + " " + m(font.y_min) + " " + m(font.x_max) + " " + m(font.y_max) +
                    "] /Ascent " + m(font.ascent) + " /Descent " + m(font.descent) + " /CapHeight " +
                    m(font.cap_height) + " /ItalicAngle 0 /StemV 90 /FontFile2 " + std::to_string(file) +
                    " 0 R >>");
  const std::size_t descriptor = objects.size();
  std::string widths = "[";
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (UCS) /Supplement 0 >> def\n/CMapName /ORTVAL-UCS def\n/CMapType 2 def\n1 "
      "begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::pair<std::uint16_t, char32_t>> used(font.used.begin(), font.used.end());
  // A CMap block may hold at most 100 entries; 200 used glyphs are written as blocks of 90, 90 and
  // 20.
  for (std::size_t block = 0; block < used.size(); block += 90) {
    const std::size_t end = std::min(used.size(), block + 90);
    cmap += std::to_string(end - block) + " beginbfchar\n";
    for (std::size_t i = block; i < end; ++i) {
      const auto [glyph, c] = used[i];
      const double w = std::round(font.advance(glyph) / font.units_per_em * 1000.0);
      // One entry per used glyph, in the form "id [width]"; the ids need not be consecutive.
      widths +=
          std::to_string(glyph) + " [" + std::to_string(w > 0 ? static_cast<std::uint32_t>(w) : 0u) + "] ";
      cmap += "<" + hex4(glyph) + "> <";
      if (c > 0xFFFF) {
        // Characters above 0xFFFF are written as a UTF-16 surrogate pair: U+1F600 leaves 0xF600,
        // which gives D83D and DE00.
        const char32_t v = c - 0x10000;
        cmap += hex4(0xD800 + (v >> 10)) + hex4(0xDC00 + (v & 0x3FF));
      } else {
        cmap += hex4(static_cast<unsigned>(c));
      }
      cmap += ">\n";
    }
    cmap += "endbfchar\n";
  }
  widths += "]";
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  const std::size_t to_unicode = add_stream_object(objects, cmap, "");
  // Identity mapping here and Identity-H below make each four-digit code in a text run the glyph
  // id itself, which is what draw_text writes.
  objects.push_back(
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + font.name +
      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
      std::to_string(descriptor) + " 0 R /CIDToGIDMap /Identity /W " + widths + " >>");
  const std::size_t descendant = objects.size();
  objects.push_back("<< /Type /Font /Subtype /Type0 /BaseFont /" + font.name +
                    " /Encoding /Identity-H /DescendantFonts [" + std::to_string(descendant) +
                    " 0 R] /ToUnicode " + std::to_string(to_unicode) + " 0 R >>");
  return objects.size();
}

double text_width(const ReportFont& font, std::string_view text, float size) {
  return width_of(font, characters(text), size);
}

void next_page(ReportCanvas& c) {
  c.pages.push_back(std::move(c.page));
  // A moved-from string has no defined content; start_page relies on an empty page meaning that
  // nothing is drawn yet.
  c.page.clear();
}

void fill_rect(ReportCanvas& c, std::string_view colour, float x, float y, float w, float h) {
  c.page += std::string(colour) + " rg " + two_decimals(x) + " " + two_decimals(y) + " " + two_decimals(w) +
            " " + two_decimals(h) + " re f\n";
}

void draw_text(ReportCanvas& c, float x, float y_top, std::string_view text, float size, int font,
               std::string_view colour, float max_width) {
  ReportFont& f = c.fonts[font == 0 ? 0 : 1];
  std::u32string chars = characters(text);
  // A run is a single line, so line breaks and tabs become spaces before measuring.
  for (char32_t& ch : chars)
    if (ch == U'\n' || ch == U'\r' || ch == U'\t') ch = U' ';
  if (width_of(f, chars, size) > max_width) {
    const double ellipsis = width_of(f, U"…", size);
    double sum = 0;
    std::size_t keep = 0;
    for (; keep < chars.size(); ++keep) {
      sum += f.advance(f.glyph_of(chars[keep])) / f.units_per_em * size;
      // Characters stay while they leave room for the ellipsis: with a limit of 100 and an
      // ellipsis of 8, up to a sum of 92. If not even the first fits, the ellipsis stands alone.
      if (sum > max_width - ellipsis) break;
    }
    chars.resize(keep);
    chars += U"…";
  }
  std::string hex;
  for (char32_t ch : chars) {
    const std::uint16_t g = f.glyph_of(ch);
    // Recorded after shortening, so characters that were cut off do not enter the embedded widths
    // and map. emplace keeps the first character for a glyph that several share.
    f.used.emplace(g, ch);
    hex += hex4(g);
  }
  // The baseline is flipped to PDF's bottom origin: y_top 46 becomes 796. Each run sets its own
  // font, colour and position and so depends on no earlier one.
  c.page += "BT /F" + std::to_string(font == 0 ? 0 : 1) + " " + size_text(size) + " Tf " +
            std::string(colour) + " rg 1 0 0 1 " + two_decimals(x) + " " + two_decimals(page_height - y_top) +
            " Tm <" + hex + "> Tj ET\n";
}

void place_logo(ReportCanvas& c) {
  // The matrix stretches the image's unit square to 18.22 points at (39, 793), and q and Q confine
  // it to the logo. The name must match the /Logo resource in assemble_pdf.
  c.page += "q 18.22 0 0 18.22 39 793 cm /Logo Do Q\n";
}

grundlage::Result<std::string> assemble_pdf(ReportCanvas& c) {
  // Closes the page still being drawn, without testing whether it is empty, so a second call on
  // the same canvas would add a blank page.
  next_page(c);
  Objects objects;
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  // Holds number 2, which the catalog and each page already name; the page tree is filled in at
  // the end, when the page numbers are known.
  objects.push_back("");
  auto logo = plattform::bild::decode_png(logo_png());
  if (!logo) return std::unexpected(logo.error());
  // Only the sign, the picture's left square: its wordmark part holds placeholder bars, not letters, so the
  // page frame letters the brand word in the report's font.
  const std::size_t side = std::min<std::size_t>(logo->width, logo->height);
  std::string rgb;
  rgb.reserve(side * side * 3);
  for (std::size_t y = 0; y < side; ++y)
    for (std::size_t x = 0; x < side; ++x) {
      // The row step is the full picture width although x stops at side; this is what cuts out the
      // left square.
      const std::size_t i = (y * logo->width + x) * 4;
      const unsigned a = logo->rgba[i + 3];
      for (int k = 0; k < 3; ++k) {
        // The image is written without transparency, so each pixel is blended onto white: value
        // 100 at alpha 128 gives 50 + 127 = 177. Adding 127 rounds the division to the nearest
        // number.
        const unsigned premultiplied = (logo->rgba[i + k] * a + 127) / 255;
        rgb.push_back(static_cast<char>(std::min(255u, premultiplied + (255 - a))));
      }
    }
  const std::size_t image =
      add_stream_object(objects,
                        rgb,
                        "/Type /XObject /Subtype /Image /ColorSpace /DeviceRGB /BitsPerComponent 8 /Width " +
                            std::to_string(side) + " /Height " + std::to_string(side));
  const std::size_t f0 = embed_report_font(c.fonts[0], objects);
  const std::size_t f1 = embed_report_font(c.fonts[1], objects);
  std::string kids;
  // All pages share the two fonts and the logo. Each page adds its content stream and then its
  // page object, so with the logo at 3 and the fonts at 4 to 13, the first two pages are objects
  // 15 and 17.
  for (const std::string& content : c.pages) {
    const std::size_t stream = add_stream_object(objects, content, "");
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F0 " +
                      std::to_string(f0) + " 0 R /F1 " + std::to_string(f1) + " 0 R >> /XObject << /Logo " +
                      std::to_string(image) + " 0 R >> >> /Contents " + std::to_string(stream) + " 0 R >>");
    kids += std::to_string(objects.size()) + " 0 R ";
  }
  objects[1] = "<< /Type /Pages /Count " + std::to_string(c.pages.size()) + " /Kids [" + kids + "] >>";
  return grundlage::pdf::assemble_file("%PDF-1.7\n%\xF4\xFE\xF7\xAA\n", objects);
}

}  // namespace studie::pdf
