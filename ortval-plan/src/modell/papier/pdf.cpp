/*
 * Turns sheets into the bytes of a PDF. Page contents are written first, since doing so shows
 * which embedded faces are needed and gathers their glyphs. The page objects then name those fonts
 * by object numbers worked out in advance, and the font objects follow at exactly these numbers. A
 * text goes out as a WinAnsi literal if it can, otherwise wholly as glyph ids of the embedded
 * face. Any failure ends the run with a message instead of a file.
 */
#include "ortval-plan/src/modell/papier/pdf.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "Grundlage/pdf/file.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/modell/papier/number.hpp"
#include "ortval-plan/src/modell/papier/schrift.hpp"

namespace ortval::papier {
namespace {

// The same factor, 2.834645669, stands in the matrix that page_content writes; page box and
// content must agree on it.
constexpr double points_per_mm = 72.0 / 25.4;

void fixed(std::string& out, double v, int decimals) {
  append_fixed(out, v, decimals);
}

// The WinAnsi byte of a code point, if it has one.
std::optional<unsigned char> win_ansi(char32_t c) {
  // In these two ranges the WinAnsi byte equals the code point; the codes between them need the
  // table below.
  if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  if (c == U'\t' || c == U'\n' || c == U'\r') return ' ';
  switch (c) {
    case U'€':
      return 0x80;
    case U'‚':
      return 0x82;
    case U'ƒ':
      return 0x83;
    case U'„':
      return 0x84;
    case U'…':
      return 0x85;
    case U'†':
      return 0x86;
    case U'‡':
      return 0x87;
    case U'ˆ':
      return 0x88;
    case U'‰':
      return 0x89;
    case U'Š':
      return 0x8A;
    case U'‹':
      return 0x8B;
    case U'Œ':
      return 0x8C;
    case U'Ž':
      return 0x8E;
    case U'‘':
      return 0x91;
    case U'’':
      return 0x92;
    case U'“':
      return 0x93;
    case U'”':
      return 0x94;
    case U'•':
      return 0x95;
    case U'–':
      return 0x96;
    // The minus sign has no WinAnsi byte of its own and is shown as an en dash, which keeps
    // negative numbers in the standard fonts.
    case U'\u2212':
      return 0x96;
    case U'—':
      return 0x97;
    case U'˜':
      return 0x98;
    case U'™':
      return 0x99;
    case U'š':
      return 0x9A;
    case U'›':
      return 0x9B;
    case U'œ':
      return 0x9C;
    case U'ž':
      return 0x9E;
    case U'Ÿ':
      return 0x9F;
    default:
      return std::nullopt;
  }
}

// The string literal's inside, or the message naming the first unmappable character.
grundlage::Result<void> encode_text(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t n = grundlage::text::decode_utf8(text, i, c);
    std::optional<unsigned char> byte;
    if (n != 0) byte = win_ansi(c);
    if (!byte) {
      const std::string shown = n == 0 ? std::string("\uFFFD") : std::string(text.substr(i, n));
      return grundlage::fail("Das Zeichen „" + shown + "“ lässt sich in der PDF-Schrift nicht abbilden.");
    }
    const unsigned char b = *byte;
    // Parentheses and backslash have a meaning inside a PDF literal, and bytes from 0x7F up are
    // kept out of the content as raw bytes. All go out as three octal digits: "ü" is 0xFC and
    // becomes \374.
    if (b == '(' || b == ')' || b == '\\' || b >= 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\%03o", b);
      out += buffer;
    } else {
      out += static_cast<char>(b);
    }
    i += n;
  }
  return {};
}

// Takes 0xRRGGBB and writes three fractions of 1 before the operator: 0x804000 with "rg" gives
// "0.5020 0.2510 0.0000 rg".
void colour(std::string& out, std::uint32_t rgb, const char* op) {
  fixed(out, ((rgb >> 16) & 255) / 255.0, 4);
  out += ' ';
  fixed(out, ((rgb >> 8) & 255) / 255.0, 4);
  out += ' ';
  fixed(out, (rgb & 255) / 255.0, 4);
  out += ' ';
  out += op;
  out += '\n';
}

// Inter Regular and SemiBold, loaded for the first text the standard fonts cannot show; /F3 and /F4.
struct EmbeddedFonts {
  // Index 0 is regular, 1 is bold. One set serves all pages, so each face collects its glyphs
  // across the whole document and is embedded once.
  std::optional<PdfFont> fonts[2];
};

// The text in the embedded face of its weight as a glyph string, with its width in ems; a character
// neither WinAnsi nor the face has gives the standard fonts' message.
grundlage::Result<EncodedText> encode_embedded(EmbeddedFonts& embedded, const SheetText& t) {
  std::optional<PdfFont>& font = embedded.fonts[t.bold ? 1 : 0];
  if (!font) {
    auto loaded = inter_pdf_font(t.bold);
    if (!loaded) return std::unexpected(loaded.error());
    font = std::move(*loaded);
  }
  // Checked ahead of the encoding, which records glyphs as it goes. A character WinAnsi has but
  // the face lacks passes here and is reported by encode_pdf_text under the face's name.
  for (std::size_t i = 0; i < t.text.size();) {
    char32_t c = 0;
    const std::size_t n = grundlage::text::decode_utf8(t.text, i, c);
    if (n == 0 || (!win_ansi(c) && !font->face.glyph(c))) {
      const std::string shown = n == 0 ? std::string("\uFFFD") : t.text.substr(i, n);
      return grundlage::fail("Das Zeichen „" + shown + "“ lässt sich in der PDF-Schrift nicht abbilden.");
    }
    i += n;
  }
  return encode_pdf_text(*font, t.text);
}

grundlage::Result<std::string> page_content(const SheetPage& page, EmbeddedFonts& embedded) {
  std::string out = "q\n2.834645669 0 0 2.834645669 0 0 cm\n1 J 1 j\n";
  const double h_page = page.height;
  for (const SheetItem& item : page.items) {
    if (const auto* path = std::get_if<SheetPath>(&item)) {
      // Width 0 marks a filled shape, so it takes the fill colour here and "h f" at the end; other
      // paths are stroked.
      colour(out, path->colour, path->width != 0 ? "RG" : "rg");
      if (path->width > 0) {
        fixed(out, path->width, 4);
        out += " w\n";
      }
      bool first = true;
      for (const SheetPoint& p : path->points) {
        fixed(out, p.x, 4);
        out += ' ';
        // PDF counts y from the bottom edge, the sheet from the top: on a page 210 high, y = 10
        // becomes 200.
        fixed(out, h_page - static_cast<double>(p.y), 4);
        out += first ? " m\n" : " l\n";
        first = false;
      }
      out += path->width != 0 ? "S\n" : "h f\n";
    } else {
      const auto& t = std::get<SheetText>(item);
      colour(out, t.colour, "rg");
      // Texts the standard fonts cannot show are set in the embedded face.
      std::string literal;
      std::optional<EncodedText> glyphs;
      // On failure the literal may hold the start of the text; it is dropped, as the output below
      // uses the glyph string whenever there is one.
      if (!encode_text(literal, t.text)) {
        auto encoded = encode_embedded(embedded, t);
        if (!encoded) return std::unexpected(encoded.error());
        glyphs = std::move(*encoded);
      }
      const double w = glyphs ? glyphs->width * t.size : text_width_mm(t.text, t.size, t.bold);
      // The item gives the centre of the text, PDF wants the start of its baseline: half the width
      // back along the text and 0.34 of the size below the centre. At angle 0, size 2.65 and width
      // 8, that is 4 mm left and 0.901 mm down.
      const double half = w / 2.0, base = 0.34 * t.size;
      const double c = std::cos(static_cast<double>(t.angle)), s = std::sin(static_cast<double>(t.angle));
      const double x = t.x - c * half - s * base, y = (h_page - t.y) + s * half - c * base;
      out += glyphs ? (t.bold ? "BT /F4 " : "BT /F3 ") : (t.bold ? "BT /F2 " : "BT /F1 ");
      fixed(out, t.size, 4);
      out += " Tf ";
      // The sine signs look swapped because the angle is measured with y downwards: -90 degrees
      // gives 0 1 -1 0, text running up the page.
      for (const double v : {c, -s, s, c}) {
        fixed(out, v, 6);
        out += ' ';
      }
      fixed(out, x, 4);
      out += ' ';
      fixed(out, y, 4);
      out += glyphs ? " Tm <" + glyphs->glyphs + "> Tj ET\n" : " Tm (" + literal + ") Tj ET\n";
    }
  }
  out += "Q\n";
  return out;
}

}  // namespace

grundlage::Result<std::string> write_floor_plan_pdf(std::vector<SheetPage> pages) {
  if (pages.empty()) return grundlage::fail("Keine druckbaren Geschosse.");
  const std::size_t n = pages.size();
  std::vector<std::string> bodies;
  bodies.reserve(4 + 2 * n);
  std::string kids;
  for (std::size_t i = 0; i < n; ++i) {
    if (i) kids += ' ';
    // Object numbers follow the position in bodies, counted from 1. Four fixed objects come first,
    // then a page and its content in pairs, so two pages are objects 5 and 7 with contents 6 and
    // 8.
    kids += std::to_string(5 + 2 * i) + " 0 R";
  }
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  bodies.push_back("<< /Type /Pages /Count " + std::to_string(n) + " /Kids [" + kids + "] >>");
  bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  bodies.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
  EmbeddedFonts embedded;
  std::vector<std::string> contents;
  contents.reserve(n);
  for (const SheetPage& page : pages) {
    auto content = page_content(page, embedded);
    if (!content) return std::unexpected(content.error());
    contents.push_back(std::move(*content));
  }
  // The embedded faces follow the pages, five objects each, only when a text needs them.
  std::string fonts = "/F1 3 0 R /F2 4 0 R";
  // With two pages the first embedded face starts at 9 and a second at 14. A bold face used alone
  // takes 9 but keeps the name /F4, which page_content has already written.
  std::size_t next = 5 + 2 * n;
  for (int k = 0; k < 2; ++k)
    if (embedded.fonts[k]) {
      fonts += " /F" + std::to_string(3 + k) + " " + std::to_string(next) + " 0 R";
      next += 5;
    }
  for (std::size_t i = 0; i < n; ++i) {
    std::string object = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    fixed(object, static_cast<double>(pages[i].width) * points_per_mm, 6);
    object += ' ';
    fixed(object, static_cast<double>(pages[i].height) * points_per_mm, 6);
    object +=
        "] /Resources << /Font << " + fonts + " >> >> /Contents " + std::to_string(6 + 2 * i) + " 0 R >>";
    bodies.push_back(std::move(object));
    // The content ends in a newline, so endstream starts its own line; the length counts that
    // newline.
    bodies.push_back("<< /Length " + std::to_string(contents[i].size()) + " >>\nstream\n" + contents[i] +
                     "endstream");
  }
  // Must run in the order of the numbering loop above, so that bodies.size() + 1 is the number the
  // pages already refer to.
  for (int k = 0; k < 2; ++k)
    if (embedded.fonts[k])
      if (auto ok = append_type0_font(bodies, *embedded.fonts[k], bodies.size() + 1, true); !ok)
        return std::unexpected(ok.error());
  return grundlage::pdf::assemble_file("%PDF-1.4\n", bodies);
}

}  // namespace ortval::papier
