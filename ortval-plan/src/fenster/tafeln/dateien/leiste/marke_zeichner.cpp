// Build tool: draws the program's built-in brand images and writes them as PNG files beside a source file
// that embeds their bytes. The lettering comes from the editor's own fonts, the atlas icons from the
// shapes of its vector icon set, supersampled for smooth edges. Run as: plan_marke_zeichner <folder>.
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Plattform/bild/png.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/symbole/icons.hpp"
#include "ortval-plan/src/fenster/tafeln/dateien/leiste/marke.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <imstb_truetype.h>

namespace {

using ortval::dateien::leiste::atlas_cell;
using ortval::dateien::leiste::atlas_columns;
using ortval::dateien::leiste::atlas_drawings;
using ortval::dateien::leiste::brand_images;
using ortval::dateien::leiste::BrandImage;
using plattform::bild::Image;

struct Rgb {
  float r, g, b;
};
constexpr Rgb teal = ortval::look::rgb_as<Rgb>(ortval::look::teal),
              ink = ortval::look::rgb_as<Rgb>(ortval::look::text_navy),
              white = ortval::look::rgb_as<Rgb>(ortval::look::white);

const BrandImage& image_named(std::string_view name) {
  for (const BrandImage& b : brand_images)
    if (b.name == name) return b;
  std::abort();
}

Image blank(const BrandImage& b) {
  return Image{
      b.width, b.height, std::vector<std::uint8_t>(std::size_t(b.width) * std::size_t(b.height) * 4, 0)};
}

// Paints `colour` with coverage `a` (0 … 1) over the pixel.
void blend(Image& img, int x, int y, Rgb colour, float a) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height || a <= 0) return;
  std::uint8_t* p = &img.rgba[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
  const float da = p[3] / 255.f, oa = a + da * (1 - a);
  const float c[3] = {colour.r, colour.g, colour.b};
  for (int k = 0; k < 3; ++k) p[k] = std::uint8_t(std::lround((c[k] * a + p[k] * da * (1 - a)) / oa));
  p[3] = std::uint8_t(std::lround(oa * 255));
}

struct Font {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
};

bool open_font(Font& f, const std::filesystem::path& file) {
  // An installed font is often a link into another package's folder.
  auto bytes = plattform::read_regular_file(file.string(), 32 * 1048576, plattform::LastLink::followed);
  if (!bytes || bytes->empty()) return false;
  f.bytes.assign(bytes->begin(), bytes->end());
  return stbtt_InitFont(&f.info, f.bytes.data(), stbtt_GetFontOffsetForIndex(f.bytes.data(), 0)) != 0;
}

// Width in pixels of `text` at `em` pixels per em, with `tracking` em added between letters.
float text_width(const Font& f, std::string_view text, float em, float tracking) {
  const float scale = stbtt_ScaleForMappingEmToPixels(&f.info, em);
  float w = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&f.info, text[i], &advance, &bearing);
    w += advance * scale;
    if (i + 1 < text.size())
      w += stbtt_GetCodepointKernAdvance(&f.info, text[i], text[i + 1]) * scale + tracking * em;
  }
  return w;
}

// The height of a capital above the baseline, in pixels at `em`.
float cap_height(const Font& f, float em) {
  int x0, y0, x1, y1;
  stbtt_GetCodepointBox(&f.info, 'H', &x0, &y0, &x1, &y1);
  return y1 * stbtt_ScaleForMappingEmToPixels(&f.info, em);
}

// Draws ASCII `text` with its baseline at `baseline`, starting at `left`.
void draw_text(Image& img, const Font& f, std::string_view text, float em, float tracking, float left,
               float baseline, Rgb colour) {
  const float scale = stbtt_ScaleForMappingEmToPixels(&f.info, em);
  float pen = left;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const float shift_x = pen - std::floor(pen), shift_y = baseline - std::floor(baseline);
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBoxSubpixel(&f.info, text[i], scale, scale, shift_x, shift_y, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
      std::vector<unsigned char> glyph(std::size_t(w) * std::size_t(h));
      stbtt_MakeCodepointBitmapSubpixel(
          &f.info, glyph.data(), w, h, w, scale, scale, shift_x, shift_y, text[i]);
      const int ox = int(std::floor(pen)) + x0, oy = int(std::floor(baseline)) + y0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) blend(img, ox + x, oy + y, colour, glyph[std::size_t(y) * w + x] / 255.f);
    }
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&f.info, text[i], &advance, &bearing);
    pen += advance * scale;
    if (i + 1 < text.size())
      pen += stbtt_GetCodepointKernAdvance(&f.info, text[i], text[i + 1]) * scale + tracking * em;
  }
}

// The word mark: "ORTVAL" in the brand cut, its capitals two thirds of the height and centred in it, set
// against the right edge where the ".plan" mark follows in the button.
constexpr float mark_tracking = 0.03f, mark_margin = 16;
struct MarkLayout {
  float em, left, baseline;
};
MarkLayout word_mark_layout(const Font& brand, const BrandImage& b) {
  const float em = std::min(0.64f * b.height / cap_height(brand, 1),
                            (b.width - 2 * mark_margin) / text_width(brand, "ORTVAL", 1, mark_tracking));
  return {em,
          b.width - mark_margin - text_width(brand, "ORTVAL", em, mark_tracking),
          (b.height + cap_height(brand, em)) / 2};
}

Image word_mark(const Font& brand) {
  const BrandImage& b = image_named("ORTVAL Farbe");
  Image img = blank(b);
  const MarkLayout l = word_mark_layout(brand, b);
  draw_text(img, brand, "ORTVAL", l.em, mark_tracking, l.left, l.baseline, ink);
  return img;
}

// ".plan" in teal on the word mark's baseline: the button shows this image 4.5 times larger per pixel
// than the word mark, both centred in its height.
Image plan_mark(const Font& semi, const Font& brand) {
  const BrandImage &b = image_named(".plan"), &w = image_named("ORTVAL Farbe");
  Image img = blank(b);
  const MarkLayout l = word_mark_layout(brand, w);
  constexpr float per_pixel = 4.5f;
  const float baseline = b.height / 2.f + (l.baseline - w.height / 2.f) / per_pixel;
  const float em = std::min(0.7f * l.em / per_pixel, (b.width - 16) / text_width(semi, ".plan", 1, 0));
  draw_text(img, semi, ".plan", em, 0, 6, baseline, teal);
  return img;
}

// The triangles of a draw list, scaled about the glyph box origin, filled into a mask of `samples` per
// pixel and axis; a sample counts where the interpolated alpha is at least one half.
constexpr int samples = 4;
// The 20-unit glyph box in 60 of the cell's 72 pixels: sharp mitres (the tips of "ai") reach past the box.
constexpr float glyph_scale = 3.0f;

void fill_mask(const ImDrawList& dl, std::vector<std::uint8_t>& mask, int size) {
  const float k = glyph_scale * samples, offset = (size - 20 * k) / 2;
  for (const ImDrawCmd& cmd : dl.CmdBuffer) {
    for (unsigned t = 0; t + 2 < cmd.ElemCount; t += 3) {
      ImVec2 p[3];
      float a[3];
      for (int j = 0; j < 3; ++j) {
        const ImDrawVert& v = dl.VtxBuffer[int(cmd.VtxOffset + dl.IdxBuffer[int(cmd.IdxOffset + t + j)])];
        p[j] = ImVec2(offset + v.pos.x * k, offset + v.pos.y * k);
        a[j] = float((v.col >> IM_COL32_A_SHIFT) & 0xFF) / 255.f;
      }
      const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
      if (std::fabs(area) < 1e-9f) continue;
      const int x0 = std::max(0, int(std::floor(std::min({p[0].x, p[1].x, p[2].x})))),
                x1 = std::min(size - 1, int(std::ceil(std::max({p[0].x, p[1].x, p[2].x})))),
                y0 = std::max(0, int(std::floor(std::min({p[0].y, p[1].y, p[2].y})))),
                y1 = std::min(size - 1, int(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          const float sx = x + 0.5f, sy = y + 0.5f;
          const float w0 = ((p[1].x - sx) * (p[2].y - sy) - (p[2].x - sx) * (p[1].y - sy)) / area;
          const float w1 = ((p[2].x - sx) * (p[0].y - sy) - (p[0].x - sx) * (p[2].y - sy)) / area;
          const float w2 = 1 - w0 - w1;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          if (w0 * a[0] + w1 * a[1] + w2 * a[2] >= 0.5f) mask[std::size_t(y) * size + x] = 1;
        }
    }
  }
}

// One atlas cell, white on transparent so that the button tints it.
void draw_cell(Image& atlas, int icon, std::string_view drawing, const Font& semi) {
  const int cx = (icon % atlas_columns) * atlas_cell, cy = (icon / atlas_columns) * atlas_cell;
  if (drawing == "help") {
    // The rail's question mark, its capital height two thirds of the cell.
    const float em = atlas_cell * 0.62f / cap_height(semi, 1);
    Image cell{
        atlas_cell, atlas_cell, std::vector<std::uint8_t>(std::size_t(atlas_cell) * atlas_cell * 4, 0)};
    const float w = text_width(semi, "?", em, 0);
    draw_text(cell, semi, "?", em, 0, (atlas_cell - w) / 2, (atlas_cell + cap_height(semi, em)) / 2, white);
    for (int y = 0; y < atlas_cell; ++y)
      for (int x = 0; x < atlas_cell; ++x)
        blend(atlas, cx + x, cy + y, white, cell.rgba[(std::size_t(y) * atlas_cell + x) * 4 + 3] / 255.f);
    return;
  }
  // The shapes at one unit per point with a fringe too thin to matter: the supersampling smooths them.
  ImDrawList dl(ImGui::GetDrawListSharedData());
  dl._ResetForNewFrame();
  dl.Flags =
      ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill | ImDrawListFlags_AllowVtxOffset;
  dl._FringeScale = 1e-3f;
  dl.PushClipRect(ImVec2(-1000, -1000), ImVec2(1000, 1000));
  dl.PushTextureID(ImGui::GetIO().Fonts->TexID);
  const ImU32 opaque = ortval::look::col32(ortval::look::white);
  if (drawing == "search") {
    ortval::dateien::leiste::paint_search_shape(&dl, 10, 10, opaque);
  } else {
    ortval::symbole::paint_icon(&dl, 10, 10, drawing, opaque);
  }
  const int size = atlas_cell * samples;
  std::vector<std::uint8_t> mask(std::size_t(size) * size, 0);
  fill_mask(dl, mask, size);
  for (int y = 0; y < atlas_cell; ++y)
    for (int x = 0; x < atlas_cell; ++x) {
      int hits = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx)
          hits += mask[std::size_t(y * samples + sy) * size + x * samples + sx];
      blend(atlas, cx + x, cy + y, white, float(hits) / (samples * samples));
    }
}

Image icon_atlas(const Font& semi) {
  Image atlas = blank(image_named("ORTVAL Bereiche"));
  plattform::gui::HeadlessGui gui(640, 480);
  // Round shapes in finer segments than on screen: they are drawn three times larger here.
  ImGui::GetStyle().CircleTessellationMaxError = 0.08f;
  gui.begin_frame();
  for (int i = 0; i < int(atlas_drawings.size()); ++i)
    draw_cell(atlas, i, atlas_drawings[std::size_t(i)], semi);
  gui.end_frame();
  return atlas;
}

std::string identifier(std::string_view file) {
  std::string id = "png_";
  for (char c : file) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return id;
}

bool write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Aufruf: plan_marke_zeichner <Ordner>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path fonts = plattform::gui::inter_font_folder();
  Font brand, semi;
  if (!open_font(brand, fonts / "InterDisplay-Bold.otf") || !open_font(semi, fonts / "Inter-SemiBold.otf")) {
    std::cerr << "ORTVAL-Marke: Schrift nicht lesbar in " << fonts << "\n";
    return 1;
  }
  const std::vector<std::pair<const BrandImage*, Image>> images = {
      {&image_named("ORTVAL Farbe"), word_mark(brand)},
      {&image_named(".plan"), plan_mark(semi, brand)},
      {&image_named("ORTVAL Bereiche"), icon_atlas(semi)},
  };
  std::string source =
      "// Written by plan_marke_zeichner at build time: the built-in brand images as PNG bytes.\n"
      "#include \"ortval-plan/src/fenster/tafeln/dateien/leiste/marke.hpp\"\n\nnamespace "
      "ortval::dateien::leiste "
      "{\nnamespace {\n";
  std::string lookup;
  for (const auto& [b, image] : images) {
    auto png = plattform::bild::encode_png(image);
    if (!png) {
      std::cerr << "ORTVAL-Marke: " << png.error().text << "\n";
      return 1;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(png->data()), png->size());
    if (!write_bytes(folder / b->file, bytes)) {
      std::cerr << "ORTVAL-Marke: " << (folder / b->file) << " nicht schreibbar\n";
      return 1;
    }
    const std::string id = identifier(b->file);
    source += "constexpr std::uint8_t " + id + "[] = {";
    for (std::size_t i = 0; i < png->size(); ++i) {
      if (i % 24 == 0) source += "\n";
      source += std::to_string(unsigned((*png)[i])) + ",";
    }
    source += "\n};\n";
    lookup += "  if (name == \"" + std::string(b->name) + "\") return " + id + ";\n";
  }
  source += "}  // namespace\n\nstd::span<const std::uint8_t> built_in_png(std::string_view name) {\n" +
            lookup + "  return {};\n}\n\n}  // namespace ortval::dateien::leiste\n";
  // Written through a second name so that a failed run leaves no half source behind.
  const std::filesystem::path target = folder / "marke_bilder.cpp", part = folder / "marke_bilder.cpp.neu";
  if (!write_bytes(part, source)) return 1;
  std::filesystem::rename(part, target, ec);
  return ec ? 1 : 0;
}
