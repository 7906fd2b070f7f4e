#include "ortval-plan/src/modell/planbuch/druck/druck.hpp"

#include <cmath>
#include <cstdio>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

namespace ortval::planbuch {

grundlage::Result<EncodedText> encode_pdf_text(PdfFont& font, std::string_view text) {
  EncodedText out;
  std::uint64_t thousandths = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t n = grundlage::text::decode_utf8(text, i, c);
    const std::optional<std::uint16_t> glyph = n == 0 ? std::nullopt : font.face.glyph(c);
    if (!glyph) {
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
    const double scaled = std::round(advance * 1000.0 / font.face.units_per_em());
    const std::uint32_t width = scaled > 0 ? static_cast<std::uint32_t>(scaled) : 0;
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

std::string plan_book_state_digest(const gebaeude::Doc& drawing, const projekt::Book& book,
                                   const Sheets& sheets) {
  auto d = grundlage::json::write(drawing);
  std::string b;
  auto written = projekt::write_project_book(book, b);
  auto s = grundlage::json::write(sheets);
  if (!d || !written || !s) return grundlage::hashing::sha256_hex("");
  return grundlage::hashing::sha256_hex("[" + *d + "," + b + "," + *s + "]");
}

std::string reopen_failed_message(std::string_view cause) {
  return "Projektstand lässt sich nicht erneut öffnen. " + std::string(cause);
}

}  // namespace ortval::planbuch
