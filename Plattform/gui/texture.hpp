#pragma once
// An RGBA image uploaded as a GPU texture for the GUI toolkit to draw: linear filtering both ways, edges
// clamped, no mipmaps. The texture lives as long as a copy of `owner`.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace plattform::gui {

struct Texture {
  std::uintptr_t id{};          // the toolkit's texture id
  std::shared_ptr<void> owner;  // releases the texture with its last copy
};

// Pixels row by row from the top, four bytes each (R, G, B, A). Needs the window's GPU context current.
// A non-empty `label` names the texture for debuggers where the context offers object labels.
Texture upload_rgba_texture(int width, int height, const std::vector<std::uint8_t>& rgba,
                            std::string_view label = {});

}  // namespace plattform::gui
