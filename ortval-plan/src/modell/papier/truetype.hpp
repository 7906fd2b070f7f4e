#pragma once
// The TrueType tables a PDF writer needs of a font file: units per em, the Unicode character maps and the
// horizontal advances. Every offset is checked against the file; nothing else of the font is read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"

namespace ortval::papier {

class FontFace {
 public:
  // The font file's bytes; a file without usable head, hhea, hmtx or Unicode cmap gives a message.
  static grundlage::Result<FontFace> parse(std::string bytes);

  std::uint16_t units_per_em() const { return units_per_em_; }
  // The glyph of a code point from the first Unicode subtable that maps it; none for glyph 0 or no map.
  std::optional<std::uint16_t> glyph(char32_t c) const;
  // A glyph past the last full metric takes the last advance.
  std::uint16_t advance(std::uint16_t glyph) const;
  const std::string& bytes() const { return bytes_; }
  // The font file with the outlines of the given glyphs (and glyph 0 and the parts of composite glyphs)
  // only, every other glyph empty, and the tables a PDF reader needs; none when glyf or loca do not read.
  std::optional<std::string> subset(const std::vector<std::uint16_t>& glyphs) const;

  // In font units: the global box, ascender and descender (the typographic ones when the font asks for
  // them), the capital height (none when OS/2 declares none).
  struct Metrics {
    std::int16_t x_min{}, y_min{}, x_max{}, y_max{}, ascender{}, descender{};
    std::optional<std::int16_t> cap_height;
  };
  const Metrics& metrics() const { return metrics_; }

 private:
  struct Subtable {
    std::uint32_t offset;
    std::uint16_t format;
  };
  std::string bytes_;
  std::uint16_t units_per_em_{};
  Metrics metrics_;
  std::vector<Subtable> maps_;
  std::uint32_t hmtx_{}, hmtx_size_{};
  std::uint16_t hmetric_count_{};
  std::optional<std::uint16_t> lookup(const Subtable& t, char32_t c) const;
};

}  // namespace ortval::papier
