#pragma once
// Painting the storey stamp into the current GUI window, with the cached wall raster of large storeys.
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "Plattform/gui/texture.hpp"
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/stamp.hpp"

struct ImGuiContext;

namespace ortval::ebenen::stempel {

inline constexpr std::string_view stamp_cache_key = "ORTVAL.plan/Geschossstempel";
inline constexpr std::string_view stamp_texture_name = "Geschoss · Wandachsen";

// Turns the wall raster into a texture; the window's GPU upload by default.
using TextureUpload = std::function<plattform::gui::Texture(const StampImage&)>;
plattform::gui::Texture upload_stamp_texture(const StampImage& image);

// The view and texture of the wall raster, rebuilt only when the walls, the outline or the size changed;
// none for an empty outline or fewer than 2000 items. One cache slot per GUI context.
std::optional<std::pair<StampView, std::uintptr_t>> storey_stamp_raster(
    ImGuiContext* gui, const Items& items, const std::vector<Pt>& outline, float width, float height,
    const TextureUpload& upload = upload_stamp_texture);

// Takes the available width and `height` points; nothing is painted while the rectangle is hidden.
void paint_storey_stamp(const std::vector<Pt>& outline, const Items& items, float height,
                        const gebaeude::House& house, const TextureUpload& upload = upload_stamp_texture);
// The stamp as the storey panel shows it beside the slab figures: 85 points high.
void outline_stamp_preview(const std::vector<Pt>& outline, const Items& items, const gebaeude::House& house);

}  // namespace ortval::ebenen::stempel
