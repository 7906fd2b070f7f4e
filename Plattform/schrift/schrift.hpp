#pragma once
// Advance widths of the sans-serif typeface the program ships (DejaVu Sans, Debian package
// fonts-dejavu-core), for text laid out here and drawn later by another program: the plan SVGs name it.
#include <filesystem>
#include <optional>
#include <string_view>

namespace plattform::schrift {

// The font file; the GUI merges the same file into its atlas for glyphs its text face lacks.
std::filesystem::path sans_font_file();
// The family name the SVGs give for that face, with the generic family behind it.
inline constexpr std::string_view sans_font_family = "DejaVu Sans, sans-serif";

// The width in pixels of UTF-8 `text` set at `px` pixels per em: the glyphs' advances and the pairs'
// kerning. None when the font file cannot be read; a character the face lacks counts as its missing glyph.
std::optional<double> sans_text_width(std::string_view text, double px);

}  // namespace plattform::schrift
