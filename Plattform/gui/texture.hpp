#pragma once
// An RGBA image uploaded as a GPU texture for the GUI toolkit to draw: linear filtering both ways, edges
// clamped, mipmaps only when asked for. The texture lives as long as a copy of `owner`.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct ImGuiContext;

namespace plattform::gui {

struct Texture {
  std::uintptr_t id{};          // the toolkit's texture id
  std::shared_ptr<void> owner;  // releases the texture with its last copy
};

// Pixels row by row from the top, four bytes each (R, G, B, A). Needs the window's GPU context current.
// A non-empty `label` names the texture for debuggers where the context offers object labels. `mipmaps`
// adds reduced copies, for pictures drawn far below their size.
Texture upload_rgba_texture(int width, int height, const std::vector<std::uint8_t>& rgba,
                            std::string_view label = {}, bool mipmaps = false);
// The same with the nearest texel both ways: one texel per raster cell, drawn as crisp squares.
Texture upload_rgba_cells_texture(int width, int height, const std::vector<std::uint8_t>& rgba,
                                  std::string_view label = {});

// Textures kept by name for the life of a GUI context and released when the context is destroyed. A
// context with a renderer gets a GPU texture (with mipmaps); one without, a headless context, gets an id of
// its own so that its draw lists still say what they draw. A name registered again replaces its texture.
Texture register_named_texture(ImGuiContext* gui, std::string_view name, int width, int height,
                               const std::vector<std::uint8_t>& rgba);
std::optional<Texture> named_texture(ImGuiContext* gui, std::string_view name);

}  // namespace plattform::gui
