#pragma once
// What a window test expects of drawn text: the width of one glyph of a face at a size.
#include <imgui.h>

#include <limits>

namespace plattform::testing {

// The width of glyph `c` of `font` drawn at `size` points; NaN (equal to no width) when it is missing.
inline float glyph_width(const ImFont* font, ImWchar c, float size) {
  const ImFontGlyph* g = font ? font->FindGlyphNoFallback(c) : nullptr;
  return g ? (g->X1 - g->X0) * size / font->FontSize : std::numeric_limits<float>::quiet_NaN();
}

}  // namespace plattform::testing
