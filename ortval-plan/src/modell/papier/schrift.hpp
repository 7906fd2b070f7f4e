#pragma once
// Texts in an embedded TrueType font for PDF writers: the program's two Inter instances, texts as two-byte
// glyph strings with the glyphs they use, and the objects of one font as a Type 0 font with its ToUnicode
// map (the font file embedded whole).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/papier/truetype.hpp"

namespace ortval::papier {

// The program's fonts: static instances of Inter at weight 400 and 600, made at build time.
extern const std::string_view inter_regular_ttf;
extern const std::string_view inter_semibold_ttf;

// used_glyphs: by glyph id, the width in thousandths of an em and the first character that produced it.
struct PdfFont {
  FontFace face;
  std::string name;
  std::map<std::uint16_t, std::pair<std::uint32_t, char32_t>> used_glyphs;
};

// "Inter-Regular" or, with `semibold`, "Inter-SemiBold", with no glyphs used yet.
grundlage::Result<PdfFont> inter_pdf_font(bool semibold);

struct EncodedText {
  std::string glyphs;  // four upper-case hex digits per glyph
  double width{};      // in ems
  friend bool operator==(const EncodedText&, const EncodedText&) = default;
};

// Stops at the first character the font lacks, naming it; the glyphs before it stay recorded.
grundlage::Result<EncodedText> encode_pdf_text(PdfFont& font, std::string_view text);

// The body of a Flate stream object (zlib, level 1), with /Length1 for font files.
grundlage::Result<std::string> pdf_stream_object(std::string_view data, bool with_length1);

// The five object bodies of the font, numbered from `first` on: the Type 0 font (object `first`, the one
// a page names), its CID font with the used glyphs' widths, the descriptor, the font file and the
// ToUnicode map. With `subset` the file holds the used glyphs only and the name takes the six-letter tag
// of its glyph set ("ABCDEF+Inter-Regular").
grundlage::Result<void> append_type0_font(std::vector<std::string>& bodies, const PdfFont& font,
                                          std::size_t first, bool subset = false);

}  // namespace ortval::papier
