/*
 * Paints a small picture of a storey: its outline, walls and stair opening. From a set number of
 * items on, the walls come from a texture cached per ImGui context; below that they are drawn as
 * lines. One view maps the vector parts to the screen in both cases, the raster's own view when
 * there is one, so outline and walls line up. A cached raster is used again only while walls,
 * outline and size pass the reuse test.
 */
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/paint.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/platte/triangulate.hpp"

namespace ortval::ebenen::stempel {
namespace {

// The toolkit keeps no shared objects for us, so the slot lives here, per context, and goes with the
// context's shutdown.
std::shared_mutex cache_lock;
// The id half of the key is the same for all stamps, so a context holds one raster, and a stamp
// that cannot reuse it replaces it.
std::map<std::pair<ImGuiContext*, ImGuiID>, std::shared_ptr<const StampRaster>> cache;

// Runs at the context's shutdown and drops its entry, and with it the cache's hold on the texture.
void forget_context(ImGuiContext* gui, ImGuiContextHook*) {
  std::unique_lock lock(cache_lock);
  std::erase_if(cache, [gui](const auto& e) { return e.first.first == gui; });
}

ImU32 colour(Rgb c) {
  return IM_COL32(c.r, c.g, c.b, 255);
}

}  // namespace

plattform::gui::Texture upload_stamp_texture(const StampImage& image) {
  return plattform::gui::upload_rgba_texture(image.width, image.height, image.rgba, stamp_texture_name);
}

// The returned number does not own the texture; the cache entry holds the owner. Nothing is
// returned for an empty outline or too few items, and the caller then draws lines.
std::optional<std::pair<StampView, std::uintptr_t>> storey_stamp_raster(ImGuiContext* gui, const Items& items,
                                                                        const std::vector<Pt>& outline,
                                                                        float width, float height,
                                                                        const TextureUpload& upload) {
  if (outline.empty() || items.size() < raster_min_items) return std::nullopt;
  const auto key = std::make_pair(gui, ImHashStr(stamp_cache_key.data(), stamp_cache_key.size()));
  // Collected even when the cache will hit, because the stored raster is compared with the current
  // walls.
  std::vector<WallSegment> walls = wall_segments(items);
  {
    // The shared lock ends with this block: rasterising and uploading run without a lock, and
    // taking the exclusive lock while still holding the shared one would deadlock.
    std::shared_lock lock(cache_lock);
    auto it = cache.find(key);
    if (it != cache.end() && raster_reusable(*it->second, walls, outline, width, height))
      return std::make_pair(it->second->view, it->second->texture);
  }
  auto [image, view] = rasterise_wall_axes(walls, outline, width, height);
  plattform::gui::Texture texture = upload(image);
  auto entry = std::make_shared<const StampRaster>(
      StampRaster{texture.id, std::move(texture.owner), std::move(walls), outline, width, height, view});
  std::unique_lock lock(cache_lock);
  auto [slot, fresh] = cache.insert_or_assign(key, entry);
  // True only for a context without an entry, so replacing a raster does not add a second shutdown
  // hook.
  if (fresh) {
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_Shutdown;
    hook.Callback = forget_context;
    ImGui::AddContextHook(gui, &hook);
  }
  return std::make_pair(view, entry->texture);
}

void paint_storey_stamp(const std::vector<Pt>& outline, const Items& items, float height,
                        const gebaeude::House& house, const TextureUpload& upload) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  // Reserves the space before the visibility test, so the layout stays the same when the stamp is
  // scrolled out of view.
  ImGui::Dummy(ImVec2(width, height));
  const ImVec2 to(at.x + width, at.y + height);
  if (!ImGui::IsRectVisible(at, to)) return;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(at, to, colour(background_colour), 5.0f);

  auto raster = storey_stamp_raster(ImGui::GetCurrentContext(), items, outline, width, height, upload);
  const StampView view = raster ? raster->first : vector_view(outline, items, width, height);
  const float cx = at.x + width / 2, cy = at.y + height / 2;
  auto screen = [&](Pt p) {
    auto [x, y] = to_screen(view, p, cx, cy);
    return ImVec2(x, y);
  };
  // Positive-area triangles stay clockwise on the y-down screen, the winding the toolkit's fill expects.
  for (const platte::Triangle& t : platte::triangulate_polygon(outline))
    draw->AddTriangleFilled(screen(t.a), screen(t.b), screen(t.c), colour(outline_fill_colour));
  if (raster) {
    // Follows the outline fill, which would otherwise cover the walls.
    draw->AddImage(ImTextureID(raster->second), at, to, ImVec2(0, 0), ImVec2(1, 1), look::col32(look::white));
  } else {
    for (const auto& it : items)
      if (it.kind == gebaeude::Kind::wall)
        draw->AddLine(screen(it.a), screen(it.b), colour(wall_colour), 1.1f);
  }
  std::vector<ImVec2> ring;
  for (Pt p : outline) ring.push_back(screen(p));
  // The guard leaves out the line when the outline is empty.
  if (!ring.empty())
    draw->AddPolyline(ring.data(), int(ring.size()), colour(accent_colour), ImDrawFlags_Closed, 1.6f);
  if (auto box = stamp_stair_opening(house))
    draw->AddRect(screen({box->min_x, box->min_y}),
                  screen({box->max_x, box->max_y}),
                  colour(accent_colour),
                  0.0f,
                  0,
                  1.2f);
  // The corner dots come last, to lie on top of the ring and the stair frame.
  for (const ImVec2& p : ring) draw->AddCircleFilled(p, 2.0f, colour(accent_colour));
}

void outline_stamp_preview(const std::vector<Pt>& outline, const Items& items, const gebaeude::House& house) {
  paint_storey_stamp(outline, items, 85, house);
}

}  // namespace ortval::ebenen::stempel
