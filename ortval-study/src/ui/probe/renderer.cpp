/*
 * Paints the toolkit's draw lists into an RGBA image on the CPU, and reads the texts back out of
 * the same lists. Textures must be put into the store first, since commands whose texture is not
 * found there are skipped; font coverage and straight images are turned into premultiplied texels
 * on the way in. Rendering then walks lists, commands and triangles in order, blending each over
 * what is already there. Reading texts needs no pixels: it matches quads to atlas glyphs and joins
 * them by their pen positions. Finished images can be written as PNG files.
 */
#include "ortval-study/src/ui/probe/renderer.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "Grundlage/text/utf8.hpp"
#include "ortval-study/src/store/project_file.hpp"

namespace studie::ui::probe {

namespace {

struct Texel {
  float r, g, b, a;  // premultiplied, 0 to 255
};

// Blends the four texels around the point. Texel centres lie at half positions, hence the − 0.5:
// on a texture 4 wide, u = 0.5 gives 1.5, halfway between texels 1 and 2. Needs a width and height
// of at least 1.
Texel sample(const Texture& t, float u, float v) {
  const float tx = std::clamp(u * float(t.width) - 0.5f, 0.0f, float(t.width - 1));
  const float ty = std::clamp(v * float(t.height) - 0.5f, 0.0f, float(t.height - 1));
  const int x0 = int(tx), y0 = int(ty);
  // At the last column or row the neighbour is the texel itself, so nothing is read past the end.
  const int x1 = std::min(x0 + 1, t.width - 1), y1 = std::min(y0 + 1, t.height - 1);
  const float fx = tx - float(x0), fy = ty - float(y0);
  auto at = [&](int x, int y) {
    return &t.rgba[(std::size_t(y) * std::size_t(t.width) + std::size_t(x)) * 4];
  };
  const std::uint8_t *p00 = at(x0, y0), *p10 = at(x1, y0), *p01 = at(x0, y1), *p11 = at(x1, y1);
  float c[4];
  for (int k = 0; k < 4; ++k) {
    const float top = float(p00[k]) + (float(p10[k]) - float(p00[k])) * fx;
    const float bottom = float(p01[k]) + (float(p11[k]) - float(p01[k])) * fx;
    c[k] = top + (bottom - top) * fy;
  }
  return {c[0], c[1], c[2], c[3]};
}

struct Colour {
  float r, g, b, a;  // straight, 0 to 255
};

// Red is in the lowest byte and alpha in the highest.
Colour unpack(ImU32 c) {
  return {float(c & 0xFF), float((c >> 8) & 0xFF), float((c >> 16) & 0xFF), float((c >> 24) & 0xFF)};
}

int pixel_edge(float v) {
  return v <= 0 ? 0 : int(v + 0.5f);
}

// The first pixel whose centre is not before v. Unlike rounding, a centre lying exactly on the lowest point
// stays in the scan, where the edge rule decides it as the GPU does.
int first_pixel(float v) {
  // For v = 2.5 this gives 2, whose centre is exactly 2.5, where pixel_edge would give 3 and lose
  // the pixel.
  return v <= 0 ? 0 : int(std::ceil(v - 0.5f));
}

// Pixels whose centre lies exactly on an edge belong to the triangle on its top or left side only, so that
// the two triangles of a translucent rectangle do not blend its diagonal twice.
bool top_left(float dx, float dy) {
  // Holds for corners in the order paint_triangle makes, clockwise on a screen whose y grows
  // downwards: left edges run up and the top edge runs right.
  return dy < 0 || (dy == 0 && dx > 0);
}

// Whole pixels, with x1 and y1 just outside.
struct Clip {
  int x0, y0, x1, y1;
};

void paint_triangle(std::uint8_t* image, int width, const Clip& clip, const Texture& texture, ImVec2 p0,
                    ImVec2 p1, ImVec2 p2, const ImDrawVert* v0, const ImDrawVert* v1, const ImDrawVert* v2) {
  float d = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
  // d is twice the signed area. A triangle without area covers nothing and would make the weights
  // below divide by almost 0.
  if (std::fabs(d) < 1e-8f) return;
  // Swapping two corners turns the triangle round so that inside is positive for every edge. The
  // vertices must be swapped along with the positions, or colours and texture points would land on
  // the wrong corners.
  if (d < 0) std::swap(p1, p2), std::swap(v1, v2), d = -d;
  const int y_begin = first_pixel(std::max(std::min({p0.y, p1.y, p2.y}), float(clip.y0)));
  const int y_end = std::min(pixel_edge(std::min(std::max({p0.y, p1.y, p2.y}), float(clip.y1))), clip.y1);
  const int x_begin = first_pixel(std::max(std::min({p0.x, p1.x, p2.x}), float(clip.x0)));
  const int x_end = std::min(pixel_edge(std::min(std::max({p0.x, p1.x, p2.x}), float(clip.x1))), clip.x1);
  if (y_begin >= y_end || x_begin >= x_end) return;

  const Colour c0 = unpack(v0->col), c1 = unpack(v1->col), c2 = unpack(v2->col);
  const bool one_colour = v0->col == v1->col && v1->col == v2->col;
  // Three corners at texture point (0, 0) mean a plain fill: white is used and the texture is not
  // read.
  const bool white =
      v0->uv.x == 0 && v0->uv.y == 0 && v1->uv.x == 0 && v1->uv.y == 0 && v2->uv.x == 0 && v2->uv.y == 0;
  const bool one_texel =
      white || (v0->uv.x == v1->uv.x && v1->uv.x == v2->uv.x && v0->uv.y == v1->uv.y && v1->uv.y == v2->uv.y);
  const Texel fixed = white ? Texel{255, 255, 255, 255} : sample(texture, v0->uv.x, v0->uv.y);
  // Edge a→b: E(p) = (b − a) × (p − a), not negative inside; stepped along each row in doubles, exact for
  // the half-point coordinates the toolkit mostly gives.
  struct Edge {
    double ax, ay, dx, dy;
    bool tie;
  };
  auto edge = [](ImVec2 a, ImVec2 b) {
    return Edge{a.x, a.y, double(b.x) - a.x, double(b.y) - a.y, top_left(b.x - a.x, b.y - a.y)};
  };
  const Edge e12 = edge(p1, p2), e20 = edge(p2, p0), e01 = edge(p0, p1);
  auto value = [](const Edge& e, double x, double y) { return e.dx * (y - e.ay) - e.dy * (x - e.ax); };
  auto inside = [](const Edge& e, double v) { return v > 0 || (v == 0 && e.tie); };
  // The same doubled area in doubles and after the swap. It equals the sum of the three edge
  // values at any point, which is what makes them usable as weights.
  const double dd =
      (double(p1.x) - p0.x) * (double(p2.y) - p0.y) - (double(p1.y) - p0.y) * (double(p2.x) - p0.x);
  // An opaque fill of one colour and one texel writes its colour without blending.
  const bool flat = one_colour && one_texel;
  // Alpha and premultiplied source for the whole triangle; these are used only when it is flat, as
  // they come from the first corner alone.
  const float flat_a = c0.a * fixed.a / (255.0f * 255.0f);
  const float flat_k = c0.a / (255.0f * 255.0f);
  const float flat_src[3] = {c0.r * flat_k * fixed.r, c0.g * flat_k * fixed.g, c0.b * flat_k * fixed.b};
  if (flat && flat_a <= 0) return;
  const bool opaque = flat && flat_a >= 1.0f;
  const std::uint8_t solid[3] = {std::uint8_t(std::clamp(flat_src[0] + 0.5f, 0.0f, 255.0f)),
                                 std::uint8_t(std::clamp(flat_src[1] + 0.5f, 0.0f, 255.0f)),
                                 std::uint8_t(std::clamp(flat_src[2] + 0.5f, 0.0f, 255.0f))};

  for (int py = y_begin; py < y_end; ++py) {
    const double y = py + 0.5, x0 = x_begin + 0.5;
    // The row's span from where each edge crosses it, one pixel wider for safety; the exact test below
    // decides.
    int from = x_begin, to = x_end;
    bool empty = false;
    // Along a row E changes by −dy per pixel, so an edge with dy > 0 bounds the span on the right
    // and one with dy < 0 on the left. With x_begin = 10, v = 6 and dy = 2 it reaches 0 at 13, and
    // the scan ends before 15.
    for (const Edge* e : {&e12, &e20, &e01}) {
      const double v = value(*e, x0, y);
      if (e->dy == 0) {
        // A horizontal edge has the same value along the whole row, so one test accepts or drops
        // the row.
        empty = empty || !inside(*e, v);
      } else {
        const double cross = x_begin + v / e->dy;  // pixel index where E reaches 0
        if (e->dy > 0)
          to = std::min(to, int(std::min(std::floor(cross) + 2, double(x_end))));
        else
          from = std::max(from, int(std::max(std::floor(cross) - 1, double(x_begin))));
      }
    }
    if (empty || from >= to) continue;
    const double xf = from + 0.5;
    double a0 = value(e12, xf, y), a1 = value(e20, xf, y), a2 = value(e01, xf, y);
    std::uint8_t* row = image + std::size_t(py) * std::size_t(width) * 4;
    // The edge values step in the loop header so that they keep pace with px also when the body is
    // left early by continue.
    for (int px = from; px < to; ++px, a0 -= e12.dy, a1 -= e20.dy, a2 -= e01.dy) {
      if (!inside(e12, a0) || !inside(e20, a1) || !inside(e01, a2)) continue;
      std::uint8_t* p = row + std::size_t(px) * 4;
      if (opaque) {
        // Only the three colours are written, here and when blending; alpha keeps the 255 the
        // image starts with.
        p[0] = solid[0], p[1] = solid[1], p[2] = solid[2];
        continue;
      }
      float a = flat_a;
      const float* src = flat_src;
      float blended[3];
      if (!flat) {
        // The edge opposite a corner gives that corner's weight: e12 is 0 along p1 to p2 and
        // reaches dd at p0. The third weight is the remainder, so the sum stays 1.
        const float w0 = float(a0 / dd), w1 = float(a1 / dd), w2 = 1.0f - w0 - w1;
        const Colour c = one_colour ? c0
                                    : Colour{c0.r * w0 + c1.r * w1 + c2.r * w2,
                                             c0.g * w0 + c1.g * w1 + c2.g * w2,
                                             c0.b * w0 + c1.b * w1 + c2.b * w2,
                                             c0.a * w0 + c1.a * w1 + c2.a * w2};
        const Texel t = one_texel ? fixed
                                  : sample(texture,
                                           v0->uv.x * w0 + v1->uv.x * w1 + v2->uv.x * w2,
                                           v0->uv.y * w0 + v1->uv.y * w1 + v2->uv.y * w2);
        a = c.a * t.a / (255.0f * 255.0f);
        if (a <= 0) continue;
        // The vertex colour is straight, the texel premultiplied: their product is the premultiplied source.
        const float k = c.a / (255.0f * 255.0f);
        blended[0] = c.r * k * t.r, blended[1] = c.g * k * t.g, blended[2] = c.b * k * t.b;
        src = blended;
      }
      // The source is already multiplied by its alpha, so only the pixel below is scaled: black at
      // alpha 0.5 over 255 gives 127.5, and the added 0.5 rounds it to 128.
      for (int ch = 0; ch < 3; ++ch)
        p[ch] = std::uint8_t(std::clamp(float(p[ch]) * (1.0f - a) + src[ch] + 0.5f, 0.0f, 255.0f));
    }
  }
}

}  // namespace

// Raises partial coverage and leaves 0 and 255 as they are, so thin glyph edges come out stronger:
// 64 becomes 119. The table is filled on the first call and only read afterwards.
std::uint8_t lifted_coverage(std::uint8_t coverage) {
  static const auto table = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
      t[std::size_t(c)] = std::uint8_t(std::clamp(std::pow(c / 255.0, 0.55) * 255 + 0.5, 0.0, 255.0));
    return t;
  }();
  return table[coverage];
}

// Changes the atlas's own RGBA pixels in place, so it has to run before they are uploaded. The
// separate coverage pixels stay untouched, and update_font_texture, which lifts them itself, does
// not lift twice.
void lift_font_atlas_for_gpu(ImFontAtlas& atlas) {
  unsigned char *rgba = nullptr, *alpha = nullptr;
  int w = 0, h = 0;
  atlas.GetTexDataAsRGBA32(&rgba, &w, &h);
  atlas.GetTexDataAsAlpha8(&alpha, &w, &h);
  if (!rgba || !alpha) return;
  // Taken from the coverage each time, so that a second call lifts nothing twice.
  for (std::size_t i = 0, n = std::size_t(w) * std::size_t(h); i < n; ++i) {
    std::fill_n(&rgba[i * 4], 3, 255);
    rgba[i * 4 + 3] = lifted_coverage(alpha[i]);
  }
}

void apply_texture_update(TextureStore& store, const TextureUpdate& update) {
  if (update.width <= 0 || update.height <= 0) return;
  const std::size_t n = std::size_t(update.width) * std::size_t(update.height);
  // Font updates carry one coverage byte per texel, others four bytes. A buffer of any other
  // length is ignored, as the copies below rely on this size.
  if (update.pixels.size() != n * (update.font ? 1 : 4)) return;
  std::vector<std::uint8_t> rgba;
  if (update.font) {
    // White text with the lifted coverage as alpha.
    rgba.resize(n * 4);
    // All four channels get the same value because the store holds premultiplied colours, and
    // white times its alpha is the alpha.
    for (std::size_t i = 0; i < n; ++i) std::fill_n(&rgba[i * 4], 4, lifted_coverage(update.pixels[i]));
  } else {
    rgba = update.pixels;
  }
  // Without a position the update creates or replaces the whole texture; with one it patches a
  // part of a texture that must already exist.
  if (!update.position) {
    store[update.id] = Texture{update.width, update.height, std::move(rgba)};
    return;
  }
  auto it = store.find(update.id);
  if (it == store.end()) return;
  Texture& t = it->second;
  const auto [x, y] = *update.position;
  if (x < 0 || y < 0 || x >= t.width || y >= t.height) return;
  // A patch reaching over the edge is cut: 20 columns at x = 90 of a texture 100 wide copy 10. The
  // source rows still advance by the full update width.
  const int columns = std::min(update.width, t.width - x);
  const int rows = std::min(update.height, t.height - y);
  for (int r = 0; r < rows; ++r)
    std::copy_n(&rgba[std::size_t(r) * std::size_t(update.width) * 4],
                std::size_t(columns) * 4,
                &t.rgba[((std::size_t(y + r)) * std::size_t(t.width) + std::size_t(x)) * 4]);
}

void update_font_texture(TextureStore& store, ImFontAtlas& atlas) {
  const auto id = reinterpret_cast<std::uintptr_t>(atlas.TexID);
  // The atlas is copied once per texture id; while that entry exists, later calls cost only the
  // lookup.
  if (store.contains(id)) return;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &w, &h);
  if (!pixels) return;
  apply_texture_update(store,
                       {id, std::nullopt, w, h, true, {pixels, pixels + std::size_t(w) * std::size_t(h)}});
}

// Multiplies the colours by alpha in a copy, rounding to nearest: 200 at alpha 128 gives (25600 +
// 127) / 255 = 100. The caller's image stays as it was.
void add_image_texture(TextureStore& store, std::uintptr_t id, const plattform::bild::Image& image) {
  std::vector<std::uint8_t> rgba = image.rgba;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c) rgba[i + c] = std::uint8_t((rgba[i + c] * rgba[i + 3] + 127) / 255);
  apply_texture_update(store, {id, std::nullopt, image.width, image.height, false, std::move(rgba)});
}

std::vector<std::uint8_t> render_frame_pixels(const TextureStore& store, const ImDrawData& frame, int width,
                                              int height) {
  if (width <= 0 || height <= 0) return {};
  // Starts as opaque white, so parts that no command covers stay white. A size of zero or less has
  // already returned an empty list.
  std::vector<std::uint8_t> image(std::size_t(width) * std::size_t(height) * 4, 255);
  const float sx = frame.FramebufferScale.x > 0 ? frame.FramebufferScale.x : 1.0f;
  const float sy = frame.FramebufferScale.y > 0 ? frame.FramebufferScale.y : 1.0f;
  const ImVec2 origin = frame.DisplayPos;
  for (int l = 0; l < frame.CmdListsCount; ++l) {
    const ImDrawList& list = *frame.CmdLists[l];
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      auto texture = store.find(reinterpret_cast<std::uintptr_t>(cmd.TextureId));
      if (texture == store.end() || texture->second.width <= 0) continue;
      // Clip rectangles come in display coordinates as left, top, right and bottom. Each is moved
      // by the display origin, scaled to pixels and cut to the image, which keeps every later
      // write within it: with origin 100 and scale 2, a left side of 110 becomes pixel 20.
      const Clip clip{
          std::max(pixel_edge((cmd.ClipRect.x - origin.x) * sx), 0),
          std::max(pixel_edge((cmd.ClipRect.y - origin.y) * sy), 0),
          std::min(pixel_edge((cmd.ClipRect.z - origin.x) * sx), width),
          std::min(pixel_edge((cmd.ClipRect.w - origin.y) * sy), height),
      };
      if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) continue;
      const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
      const ImDrawVert* vtx = list.VtxBuffer.Data + cmd.VtxOffset;
      // Indices count from the command's own vertex offset, so only the vertices behind that
      // offset are valid targets.
      const auto vertices = unsigned(list.VtxBuffer.Size) - cmd.VtxOffset;
      // Limited to the indices present and rounded down to whole triangles: 8 indices give 6.
      const unsigned end = std::min(cmd.ElemCount, unsigned(list.IdxBuffer.Size) - cmd.IdxOffset) / 3 * 3;
      for (unsigned i = 0; i < end; i += 3) {
        if (idx[i] >= vertices || idx[i + 1] >= vertices || idx[i + 2] >= vertices) continue;
        const ImDrawVert *a = &vtx[idx[i]], *b = &vtx[idx[i + 1]], *c = &vtx[idx[i + 2]];
        auto at = [&](const ImDrawVert* v) {
          return ImVec2((v->pos.x - origin.x) * sx, (v->pos.y - origin.y) * sy);
        };
        // Positions go in scaled to pixels, while the vertices themselves supply only colour and
        // texture point.
        paint_triangle(image.data(), width, clip, texture->second, at(a), at(b), at(c), a, b, c);
      }
    }
  }
  return image;
}

namespace {

// A glyph of the atlas, found by the texture corner its quads carry.
struct GlyphOf {
  // Both pointers lead into the atlas's own arrays, so an entry is good only while the atlas is
  // not rebuilt.
  const ImFont* font;
  const ImFontGlyph* glyph;
};

// Joins the bit patterns of both floats, so a match is exact and no rounding is involved. That
// works because a glyph's quad carries the atlas coordinates unchanged.
std::uint64_t corner_key(float u, float v) {
  std::uint32_t a, b;
  std::memcpy(&a, &u, 4);
  std::memcpy(&b, &v, 4);
  return std::uint64_t(a) << 32 | b;
}

// The text being read: where its pen stands and where its current line starts.
struct Run {
  VisibleText shown;
  const ImFont* font{};
  // pen is where the next glyph should start if it follows directly. top belongs to the current
  // line and first_top to the first, while left and right span all lines.
  float scale{}, left{}, top{}, first_top{}, pen{}, right{};
  ImU32 colour{};
};

void finish(std::vector<VisibleText>& out, std::optional<Run>& run) {
  if (!run) return;
  const float line = run->font->FontSize * run->scale;
  // The position reported is the centre of the whole text block: from left 10 to right 50, x is
  // 30.
  run->shown.x = (run->left + run->right) / 2;
  run->shown.y = (run->first_top + run->top + line) / 2;
  out.push_back(std::move(run->shown));
  run.reset();
}

}  // namespace

std::vector<VisibleText> visible_texts(const ImDrawData& frame, const ImFontAtlas& atlas) {
  std::unordered_map<std::uint64_t, GlyphOf> glyphs;
  for (const ImFont* font : atlas.Fonts)
    for (const ImFontGlyph& g : font->Glyphs)
      if (g.Visible) glyphs.emplace(corner_key(g.U0, g.V0), GlyphOf{font, &g});
  std::vector<VisibleText> out;
  std::optional<Run> run;
  for (int l = 0; l < frame.CmdListsCount; ++l) {
    const ImDrawList& list = *frame.CmdLists[l];
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      // A callback or a command with another texture ends the text; commands that stay on the
      // atlas may continue it.
      if (cmd.UserCallback || cmd.TextureId != atlas.TexID) {
        finish(out, run);
        continue;
      }
      const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
      const ImDrawVert* vtx = list.VtxBuffer.Data + cmd.VtxOffset;
      const auto vertices = unsigned(list.VtxBuffer.Size) - cmd.VtxOffset;
      const unsigned end = std::min(cmd.ElemCount, unsigned(list.IdxBuffer.Size) - cmd.IdxOffset) / 3 * 3;
      for (unsigned i = 0; i < end;) {
        // A glyph is one quad of two triangles over four vertices in reading order.
        const unsigned b = idx[i];
        const bool quad = i + 6 <= end && b + 3 < vertices && idx[i + 1] == b + 1 && idx[i + 2] == b + 2 &&
                          idx[i + 3] == b && idx[i + 4] == b + 2 && idx[i + 5] == b + 3;
        const auto found = quad ? glyphs.find(corner_key(vtx[b].uv.x, vtx[b].uv.y)) : glyphs.end();
        // The opposite corner must match as well, or the quad is not this glyph drawn whole.
        // Anything else ends the text and is passed over one triangle at a time.
        if (found == glyphs.end() || vtx[b + 2].uv.x != found->second.glyph->U1 ||
            vtx[b + 2].uv.y != found->second.glyph->V1) {
          finish(out, run);
          i += 3;
          continue;
        }
        i += 6;
        const ImFont* font = found->second.font;
        const ImFontGlyph& g = *found->second.glyph;
        const ImVec2 p0 = vtx[b].pos, p2 = vtx[b + 2].pos;
        // The drawn width against the glyph's own gives the scale; a glyph without width is
        // measured by its height.
        const float scale = g.X1 > g.X0 ? (p2.x - p0.x) / (g.X1 - g.X0) : (p2.y - p0.y) / (g.Y1 - g.Y0);
        // Takes the glyph's offset off again to find the pen: a left side at 31.5 with X0 = 1 and
        // scale 1.5 gives 30. Only so can glyphs of different shape be compared on one line.
        const float pen = p0.x - g.X0 * scale, top = p0.y - g.Y0 * scale;
        const ImU32 colour = vtx[b].col;
        const float tolerance = 0.01f * std::max(scale, 1.0f);
        // Text of another font, size or colour counts as a text of its own, even directly behind
        // the last one.
        if (run &&
            (run->font != font || std::fabs(run->scale - scale) > 1e-4f * scale || run->colour != colour))
          finish(out, run);
        if (run) {
          const float line = font->FontSize * scale;
          const ImFontGlyph* blank_glyph = font->FindGlyphNoFallback(' ');
          // Blanks draw no quad and show only as a gap between pens, so the width of one is needed
          // to count them.
          const float blank = (blank_glyph ? blank_glyph->AdvanceX : font->FallbackAdvanceX) * scale;
          const float gap = pen - run->pen;
          if (std::fabs(top - run->top) < tolerance && gap > -tolerance && gap < 4.5f * blank) {
            // With blanks 4 wide, a gap of 8.2 adds two. The limit of 4.5 blanks keeps texts
            // standing further apart, such as columns, from being joined.
            for (int n = blank > 0 ? int(std::lround(gap / blank)) : 0; n > 0; --n) run->shown.text += ' ';
          } else if (std::fabs(top - run->top - line) < tolerance && pen < run->pen) {
            run->shown.text += '\n';
            run->top = top;
            run->left = std::min(run->left, pen);
          } else {
            finish(out, run);
          }
        }
        // Starts a text at this glyph, either because there was none or because the last one has
        // just been finished.
        if (!run) run = Run{{}, font, scale, pen, top, top, pen, pen, colour};
        grundlage::text::append_utf8(run->shown.text, char32_t(g.Codepoint));
        run->pen = pen + g.AdvanceX * scale;
        run->right = std::max(run->right, run->pen);
      }
    }
    // Texts do not run on from one draw list into the next.
    finish(out, run);
  }
  return out;
}

grundlage::Result<void> capture_probe_screenshot(const plattform::bild::Image& image,
                                                 const std::string& path) {
  // The path is checked before it is taken apart, and one without a file name, such as a folder
  // ending in a slash, fails in the same way.
  if (!grundlage::text::valid_utf8(path)) return grundlage::fail("png");
  std::filesystem::path p(path);
  if (p.filename().empty()) return grundlage::fail("png");
  // A bare file name has no parent path and is written to the current folder.
  const std::string folder = p.has_parent_path() ? p.parent_path().string() : std::string(".");
  return store::write_png_file(folder, p.filename().string(), image.width, image.height, image.rgba);
}

}  // namespace studie::ui::probe
