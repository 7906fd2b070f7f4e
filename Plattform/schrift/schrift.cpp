#include "Plattform/schrift/schrift.hpp"

#include <stb/stb_truetype.h>

#include <string>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"

namespace plattform::schrift {
namespace {

struct Face {
  std::string bytes;
  stbtt_fontinfo info{};
  bool ready = false;
};

// Read once: the face is the same for every plan the program writes.
const Face& face() {
  static const Face f = [] {
    Face face;
    // An installed font is often a link into another package's folder.
    auto bytes = read_regular_file(sans_font_file().string(), 64 * 1048576, LastLink::followed);
    if (!bytes || bytes->empty()) return face;
    face.bytes.assign(bytes->begin(), bytes->end());
    const auto* data = reinterpret_cast<const unsigned char*>(face.bytes.data());
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    face.ready = offset >= 0 && stbtt_InitFont(&face.info, data, offset) != 0;
    return face;
  }();
  return f;
}

}  // namespace

std::filesystem::path sans_font_file() {
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::optional<double> sans_text_width(std::string_view text, double px) {
  const Face& f = face();
  if (!f.ready) return std::nullopt;
  const double scale = stbtt_ScaleForMappingEmToPixels(&f.info, float(px));
  double width = 0;
  int before = -1;
  for (std::size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    const std::size_t used = grundlage::text::decode_utf8(text, at, cp);
    at += used ? used : 1;
    const int glyph = stbtt_FindGlyphIndex(&f.info, int(cp));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f.info, glyph, &advance, &bearing);
    if (before >= 0) width += stbtt_GetGlyphKernAdvance(&f.info, before, glyph) * scale;
    width += advance * scale;
    before = glyph;
  }
  return width;
}

}  // namespace plattform::schrift
