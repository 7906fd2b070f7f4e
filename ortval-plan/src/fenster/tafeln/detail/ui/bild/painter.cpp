/*
 * Draws a DetailPicture into an ImGui draw list. The items are walked in list order, so later ones
 * cover earlier ones, and each is scaled from a canvas 1000 units wide to the target rectangle and
 * drawn at once. Nothing is kept between calls.
 */
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/painter.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/concave_fill.hpp"

namespace ortval::detail {
namespace {

// Takes 0xRRGGBB and adds full opacity: 0xFF8000 gives red 255, green 128, blue 0. The result 0 is
// fully transparent.
ImU32 to_imgui(std::uint32_t rgb) {
  if (rgb == detail_ui::no_colour) return 0;
  return IM_COL32((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 255);
}

}  // namespace

float minimum_stroke(bool compact) {
  return compact ? 0.42f : 0.65f;
}

void paint_detail_picture(const detail_ui::DetailPicture& pic, ImDrawList* painter, ScreenRect r,
                          bool compact) {
  // One factor serves both axes, so proportions hold. At 500 points wide it is 0.5: a stroke of 1
  // unit becomes 0.5 and is raised to 0.65, but stays 0.5 in the compact mode.
  const float g = r.width / 1000.0f, m = minimum_stroke(compact);
  auto map = [&](detail_ui::CanvasPt p) { return detail_ui::CanvasPt{r.x0 + g * p.x, r.y0 + g * p.y}; };
  auto stroke = [&](float w) { return std::max(g * w, m); };
  std::vector<ImVec2> points;
  for (const detail_ui::PictureItem& item : pic.items) {
    if (const auto* l = std::get_if<detail_ui::Line>(&item)) {
      // Written as a negation so that a width that is not a number is skipped too.
      if (l->colour == detail_ui::no_colour || !(l->width > 0)) continue;
      const detail_ui::CanvasPt a = map(l->a), b = map(l->b);
      painter->AddLine({a.x, a.y}, {b.x, b.y}, to_imgui(l->colour), stroke(l->width));
    } else if (const auto* p = std::get_if<detail_ui::Polygon>(&item)) {
      if (p->points.size() < 2) continue;
      points.clear();
      for (detail_ui::CanvasPt q : p->points) {
        const detail_ui::CanvasPt on_screen = map(q);
        points.emplace_back(on_screen.x, on_screen.y);
      }
      // Two points enclose no area and are not filled, but they can still be stroked below.
      if (points.size() >= 3 && p->fill != detail_ui::no_colour)
        stuecke::fill_concave_polygon(painter, points, to_imgui(p->fill));
      if (p->stroke != detail_ui::no_colour && p->width > 0) {
        for (ImVec2 q : points) painter->PathLineTo(q);
        painter->PathStroke(to_imgui(p->stroke), ImDrawFlags_Closed, stroke(p->width));
      }
    } else if (const auto* c = std::get_if<detail_ui::Circle>(&item)) {
      const detail_ui::CanvasPt o = map(c->centre);
      const float radius = std::max(g * c->radius, 0.1f);
      if (c->fill != detail_ui::no_colour)
        painter->AddCircleFilled({o.x, o.y}, radius, to_imgui(c->fill), 16);
      if (c->stroke != detail_ui::no_colour && c->width > 0)
        painter->AddCircle({o.x, o.y}, radius, to_imgui(c->stroke), 16, stroke(c->width));
    } else if (const auto* t = std::get_if<detail_ui::Text>(&item)) {
      if (compact) continue;
      ImFont* font =
          t->semibold && plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
      if (!font) continue;
      const float size = std::max(g * t->size, 6.0f);
      const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, t->text.c_str());
      const detail_ui::CanvasPt at = map({t->x, t->y});
      float x = at.x;
      // Here 0 centres the text on x, -1 starts it there, and any other value ends it there. For x
      // = 100 and a text 40 wide, the left edge is at 80, 100 or 60.
      if (t->align == 0)
        x -= extent.x / 2;
      else if (t->align != -1)
        x -= extent.x;
      painter->AddText(font, size, {x, at.y - extent.y / 2}, to_imgui(t->colour), t->text.c_str());
    }
  }
}

}  // namespace ortval::detail
