#pragma once
// The program's built-in brand images: the colour word mark "ORTVAL Farbe", the ".plan" mark and the icon
// atlas "ORTVAL Bereiche" (8 × 3 cells of 72 × 72 pixels). They are drawn at build time by the tool in
// marke_zeichner.cpp, embedded as PNG bytes, and registered as named textures of the GUI context when the
// editor state is created.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "Plattform/gui/texture.hpp"

struct ImGuiContext;
struct ImDrawList;

namespace ortval::dateien::leiste {

struct BrandImage {
  std::string_view name;  // the texture name
  int width, height;
  std::string_view file;  // the PNG the build tool writes
};
inline constexpr std::array<BrandImage, 3> brand_images = {{
    {"ORTVAL Farbe", 2268, 504, "ORTVAL_Farbe.png"},
    {".plan", 288, 144, "plan.png"},
    {"ORTVAL Bereiche", 576, 216, "ORTVAL_Bereiche.png"},
}};

inline constexpr int atlas_columns = 8, atlas_rows = 3, atlas_cell = 72;
inline constexpr int navigation_icon = 0, search_icon = 1, account_icon = 12, help_icon = 16;

// What each atlas cell shows: a name of the editor's vector icon set, or "search" (the magnifier of the
// command search) and "help" (a question mark). The numbers 0, 1, 2 to 10, 12, 16, 22 and 23 are those
// the top bar, the command search and the workspace rail use; the others hold frequent commands.
inline constexpr std::array<std::string_view, atlas_columns* atlas_rows> atlas_drawings = {
    "plan",  "search", "open",   "dim",  "plan",  "wall",   "light", "fit",   //
    "check", "cube",   "export", "undo", "ai",    "redo",   "new",   "copy",  //
    "help",  "trash",  "close",  "plus", "minus", "select", "rect",  "save"};

// The magnifier of the command search in a 20 × 20 glyph box centred on (x, y), one unit per point.
void paint_search_shape(ImDrawList* painter, float x, float y, std::uint32_t rgba);

// The embedded PNG bytes of a built-in image by texture name; empty for other names.
std::span<const std::uint8_t> built_in_png(std::string_view name);

// Decodes the PNG and registers it as the texture `name` of the context. A built-in name must decode to
// its fixed size. Failures are faults of the program build and read "ORTVAL-Marke · …".
grundlage::Result<plattform::gui::Texture> load_brand_image(ImGuiContext* gui,
                                                            std::span<const std::uint8_t> png,
                                                            std::string_view name);
// The three built-in images, once per GUI context; the first failure, if any. Loading goes on past a
// failed image.
std::optional<grundlage::Message> load_brand_images(ImGuiContext* gui);

// The registered brand texture of the current context, or none when it was not loaded there.
std::optional<plattform::gui::Texture> brand_texture(std::string_view name);

}  // namespace ortval::dateien::leiste
