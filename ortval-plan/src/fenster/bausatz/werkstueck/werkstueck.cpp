/*
 * Paints the 3D body preview and the placeholder shown before a profile exists. paint_body_preview
 * derives one orthographic view from camera and size, then either queues a GPU scene callback or
 * shows a CPU-rendered image kept in the BodyPreview. Section outlines are projected with that
 * same view and drawn on top, so they line up with the body. The view's scale goes back to the
 * caller for its scale bar.
 */
#include "ortval-plan/src/fenster/bausatz/werkstueck/werkstueck.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

#include <imgui.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <string>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/texture.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/fenster/bausatz/greifen/zeichnen.hpp"
#include "ortval-plan/src/modell/raum/preview.hpp"
#include "ortval-plan/src/modell/raum/view_fit.hpp"

namespace ortval::werkstueck {
namespace {

// Falls back to ImGui's current font when the semi font isn't loaded.
ImFont* semi_font() {
  ImFont* f = plattform::gui::fonts().semi;
  return f ? f : ImGui::GetFont();
}

constexpr ImU32 kInkU = look::col32(look::text_navy);

// Projects onto the view's right and down axes, then scales and shifts to pixels: with right = (1,
// 0, 0), scale 100 and cx 200, x = 0.5 lands at 250. Depth isn't needed for lines drawn on top, so
// z is 0.
raum::Vec3 project_point(const raum::OrthoView& v, double x, double y, double z) {
  return {float((v.right.x * x + v.right.y * y + v.right.z * z) * v.scale + v.cx),
          float((v.down.x * x + v.down.y * y + v.down.z * z) * v.scale + v.cy),
          0.0f};
}

// The context is checked first because GetIO needs one.
bool has_renderer() {
  return ImGui::GetCurrentContext() && ImGui::GetIO().BackendRendererName != nullptr;
}

}  // namespace

float paint_body_preview(raum::werkstueck::BodyPreview& p, ImDrawList* list, const std::array<float, 4>& rect,
                         const raum::werkstueck::PreviewCamera& camera,
                         const std::vector<std::vector<geometriekern::Point3>>& outlines) {
  // Rounds to whole pixels and never below 1, so a collapsed rectangle still gives a valid image
  // size: 399.6 becomes 400, 0 becomes 1.
  const auto size = [](float extent) { return std::uint64_t(std::max(1.0f, std::round(extent))); };
  const std::uint64_t W = size(rect[2] - rect[0]), H = size(rect[3] - rect[1]);
  const raum::OrthoView view = raum::werkstueck::body_preview_view(p, camera, W, H);
  if (p.gpu_scene) {
    if (list)
      gpu::new_scene_paint_callback(
          list, raum::werkstueck::make_body_scene_callback(p.gpu_scene, p.stats, view, W, H, rect));
  } else {
    // The CPU image is rendered again only when size or camera differ. The scene isn't part of
    // this comparison, so whoever replaces cpu_scene must also clear cached, or the old body stays
    // visible.
    if (!p.cached || p.cached->width != W || p.cached->height != H || !(p.cached->camera == camera)) {
      raum::werkstueck::BodyPreview::Cached c{
          W,
          H,
          camera,
          render_cpu_preview(
              p.cpu_scene, camera.yaw, camera.pitch, W, H, camera.zoom, camera.pan_x, camera.pan_y),
          {}};
      ++p.cpu_renders;
      if (has_renderer() && c.image.width > 0 && c.image.height > 0) {
        // Prefilled with 255, so alpha is opaque once the colours are copied: pixel 2 moves from
        // bytes 6 to 8 to bytes 8 to 10, and byte 11 keeps 255.
        std::vector<std::uint8_t> rgba(std::size_t(c.image.width * c.image.height * 4), 255);
        for (std::size_t i = 0, n = std::size_t(c.image.width * c.image.height); i < n; ++i)
          std::copy_n(c.image.rgb.begin() + std::ptrdiff_t(3 * i), 3, rgba.begin() + std::ptrdiff_t(4 * i));
        c.texture = plattform::gui::upload_rgba_texture(
            int(c.image.width), int(c.image.height), rgba, "Körper · Vorschau");
      }
      p.cached = std::move(c);
    }
    // The pointer form of any_cast gives null when no texture was uploaded, and the image is then
    // skipped without an exception.
    const auto* texture = std::any_cast<plattform::gui::Texture>(&p.cached->texture);
    if (list && texture)
      list->AddImage(ImTextureID(texture->id),
                     ImVec2(rect[0], rect[1]),
                     ImVec2(rect[2], rect[3]),
                     ImVec2(0, 0),
                     ImVec2(1, 1),
                     look::col32(look::white));
  }
  if (list)
    for (const auto& line : outlines) {
      std::vector<ImVec2> points;
      for (const auto& q : line) {
        // Outline points are in the body's coordinates, while the view is centred on the body, so
        // the centre is subtracted first.
        const raum::Vec3 s = project_point(view, q.x - p.centre[0], q.y - p.centre[1], q.z - p.centre[2]);
        points.emplace_back(rect[0] + s.x, rect[1] + s.y);
      }
      if (points.size() < 2) continue;
      // The wide, translucent white line goes first; the narrower one over it leaves a rim of
      // about 0.75 px on each side. Neither is closed by a flag, so a closed outline must repeat
      // its first point.
      list->AddPolyline(points.data(), int(points.size()), look::col32(look::white, 220), 0, 3.2f);
      list->AddPolyline(points.data(), int(points.size()), look::col32(look::workpiece_edge), 0, 1.7f);
    }
  return view.scale;
}

void draw_empty_workpiece(ImDrawList* dl, ImVec2 a, ImVec2 b) {
  static const char* text = "Ein Profil zeichnen oder ein Beispiel wählen.";
  greifen::draw_background_grid(dl, a, b);
  if (b.y - a.y < 165) return greifen::draw_centred_hint(dl, a, b, text);
  // The block sits 25 px above the middle to make room for the text. At the smallest height of
  // 165, v is 57.5 below the top edge, the block's highest corner 14.5 and the text's centre
  // 129.5.
  const float u = (a.x + b.x) / 2, v = (a.y + b.y) / 2 - 25;
  const ImU32 stroke = look::col32(look::dark_ink);
  const auto face = [&](std::array<ImVec2, 4> p, ImU32 fill) {
    dl->AddConvexPolyFilled(p.data(), 4, fill);
    dl->AddPolyline(p.data(), 4, stroke, ImDrawFlags_Closed, 1.3f);
  };
  // The three faces meet at (u - 10, v + 22) and share their edges in pairs, so moving a corner
  // means changing it in each face that uses it.
  face({ImVec2(u - 68, v - 7), ImVec2(u - 10, v + 22), ImVec2(u - 10, v + 51), ImVec2(u - 68, v + 22)},
       look::col32(look::teal));
  face({ImVec2(u - 10, v + 22), ImVec2(u + 67, v - 14), ImVec2(u + 67, v + 15), ImVec2(u - 10, v + 51)},
       look::col32(look::workpiece_side));
  face({ImVec2(u - 68, v - 7), ImVec2(u + 9, v - 43), ImVec2(u + 67, v - 14), ImVec2(u - 10, v + 22)},
       look::col32(look::workpiece_top));
  ImFont* font = semi_font();
  const ImVec2 size = font->CalcTextSizeA(14, 1e9f, 0, text);
  dl->AddText(font, 14, ImVec2(u - size.x / 2, v + 72 - size.y / 2), kInkU, text);
}

}  // namespace ortval::werkstueck
