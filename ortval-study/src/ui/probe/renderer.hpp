#pragma once
// The software frame renderer: the GUI toolkit's draw lists painted into an RGBA buffer on the processor,
// for the software window and for screenshots taken without a graphics device.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "Plattform/bild/png.hpp"

struct ImDrawData;
struct ImFontAtlas;

namespace studie::ui::probe {

// Premultiplied RGBA, rows from the top.
struct Texture {
  int width{}, height{};
  std::vector<std::uint8_t> rgba;
};

// The toolkit's texture ids to their pixels.
using TextureStore = std::unordered_map<std::uintptr_t, Texture>;

// A new texture (no position) or a change of rows and columns of an existing one at (x, y). A font image
// has one coverage byte a pixel, a colour image four bytes of premultiplied RGBA.
struct TextureUpdate {
  std::uintptr_t id{};
  std::optional<std::pair<int, int>> position;
  int width{}, height{};
  bool font{};
  std::vector<std::uint8_t> pixels;
};

// A font pixel's coverage as both renderers draw it: lifted by a gamma of 0.55, so that thin strokes stay
// legible.
std::uint8_t lifted_coverage(std::uint8_t coverage);

// The atlas's RGBA pixels, which the OpenGL backend uploads, made white with the lifted coverage as alpha.
// The coverage bytes the software path reads stay as rasterised; it lifts them in its texture updates.
void lift_font_atlas_for_gpu(ImFontAtlas& atlas);

// Font images are lifted by `lifted_coverage`. Parts of a positioned update outside its texture, and
// positioned updates of unknown textures, are dropped.
void apply_texture_update(TextureStore& store, const TextureUpdate& update);

// The font atlas as the update of its texture id, when the store does not hold it yet.
void update_font_texture(TextureStore& store, ImFontAtlas& atlas);

// An unpremultiplied RGBA picture as the texture of `id`, premultiplied as the store keeps it.
void add_image_texture(TextureStore& store, std::uintptr_t id, const plattform::bild::Image& image);

// The ids the software paths give the wordmark and the sign, beside the font atlas's 1.
inline constexpr std::uintptr_t wordmark_texture_id = 2, sign_texture_id = 3;

// Paints the frame's draw lists over white at width × height pixels, the draw data's framebuffer scale
// being pixels per point; four bytes a pixel, every pixel opaque. Meshes of textures missing from the store
// and paint callbacks are skipped.
std::vector<std::uint8_t> render_frame_pixels(const TextureStore& store, const ImDrawData& frame, int width,
                                              int height);

// A text the frame drew: its characters as laid out, a blank for each blank's width between glyphs and a line
// feed where it wraps, and the centre of its box in points.
struct VisibleText {
  std::string text;
  float x{}, y{};
};

// The texts of the frame's draw lists in drawing order, read back from the atlas's glyph quads: a text is a
// run of glyphs of one font, size and colour that follow each other in a line, or on the next line from the
// left. Glyphs cut by a clip rectangle are not read.
std::vector<VisibleText> visible_texts(const ImDrawData& frame, const ImFontAtlas& atlas);

// Writes a screenshot as PNG at the path (its folder "." when it has none), through a file of its own.
grundlage::Result<void> capture_probe_screenshot(const plattform::bild::Image& image,
                                                 const std::string& path);

}  // namespace studie::ui::probe
