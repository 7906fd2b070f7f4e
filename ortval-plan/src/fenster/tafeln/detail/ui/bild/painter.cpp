#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/painter.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Plattform/gui/fonts.hpp"

namespace ortval::detail_ui {
namespace {

ImU32 to_imgui(std::uint32_t rgb) {
  if (rgb == no_colour) return 0;
  return IM_COL32((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 255);
}

double cross(const CanvasPt& o, const CanvasPt& a, const CanvasPt& b) {
  return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

bool inside_triangle(const CanvasPt& p, const CanvasPt& a, const CanvasPt& b, const CanvasPt& c) {
  const double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
  return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

}  // namespace

float minimum_stroke(bool compact) {
  return compact ? 0.42f : 0.65f;
}

void fill_concave_polygon(ImDrawList* painter, std::span<const CanvasPt> pts, std::uint32_t col) {
  const std::size_t n = pts.size();
  if (n < 3 || col == 0) return;
  double area = 0;
  for (std::size_t i = 0; i < n; ++i) area += cross(pts[0], pts[i], pts[(i + 1) % n]);
  std::vector<std::size_t> ring(n);
  for (std::size_t i = 0; i < n; ++i)
    ring[i] = area >= 0 ? i : n - 1 - i;  // counter-clockwise in cross terms
  std::size_t guard = 0;
  while (ring.size() > 3 && guard < 4 * n * n) {
    bool clipped = false;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const std::size_t ia = ring[(i + ring.size() - 1) % ring.size()], ib = ring[i],
                        ic = ring[(i + 1) % ring.size()];
      ++guard;
      if (cross(pts[ia], pts[ib], pts[ic]) <= 0) continue;
      bool empty = true;
      for (std::size_t j : ring)
        if (j != ia && j != ib && j != ic && inside_triangle(pts[j], pts[ia], pts[ib], pts[ic])) {
          empty = false;
          break;
        }
      if (!empty) continue;
      painter->AddTriangleFilled({pts[ia].x, pts[ia].y}, {pts[ib].x, pts[ib].y}, {pts[ic].x, pts[ic].y}, col);
      ring.erase(ring.begin() + std::ptrdiff_t(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // degenerate rest: collinear or self-touching corners
  }
  if (ring.size() == 3 && cross(pts[ring[0]], pts[ring[1]], pts[ring[2]]) > 0)
    painter->AddTriangleFilled({pts[ring[0]].x, pts[ring[0]].y},
                               {pts[ring[1]].x, pts[ring[1]].y},
                               {pts[ring[2]].x, pts[ring[2]].y},
                               col);
}

void paint_detail_picture(const DetailPicture& pic, ImDrawList* painter, ScreenRect r, bool compact) {
  const float g = r.width / 1000.0f, m = minimum_stroke(compact);
  auto map = [&](CanvasPt p) { return CanvasPt{r.x0 + g * p.x, r.y0 + g * p.y}; };
  auto stroke = [&](float w) { return std::max(g * w, m); };
  std::vector<CanvasPt> points;
  for (const PictureItem& item : pic.items) {
    if (const auto* l = std::get_if<Line>(&item)) {
      if (l->colour == no_colour || !(l->width > 0)) continue;
      const CanvasPt a = map(l->a), b = map(l->b);
      painter->AddLine({a.x, a.y}, {b.x, b.y}, to_imgui(l->colour), stroke(l->width));
    } else if (const auto* p = std::get_if<Polygon>(&item)) {
      if (p->points.size() < 2) continue;
      points.clear();
      for (CanvasPt q : p->points) points.push_back(map(q));
      if (points.size() >= 3 && p->fill != no_colour)
        fill_concave_polygon(painter, points, to_imgui(p->fill));
      if (p->stroke != no_colour && p->width > 0) {
        for (CanvasPt q : points) painter->PathLineTo({q.x, q.y});
        painter->PathStroke(to_imgui(p->stroke), ImDrawFlags_Closed, stroke(p->width));
      }
    } else if (const auto* c = std::get_if<Circle>(&item)) {
      const CanvasPt o = map(c->centre);
      const float radius = std::max(g * c->radius, 0.1f);
      if (c->fill != no_colour) painter->AddCircleFilled({o.x, o.y}, radius, to_imgui(c->fill), 16);
      if (c->stroke != no_colour && c->width > 0)
        painter->AddCircle({o.x, o.y}, radius, to_imgui(c->stroke), 16, stroke(c->width));
    } else if (const auto* t = std::get_if<Text>(&item)) {
      if (compact) continue;
      ImFont* font =
          t->semibold && plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
      if (!font) continue;
      const float size = std::max(g * t->size, 6.0f);
      const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, t->text.c_str());
      const CanvasPt at = map({t->x, t->y});
      float x = at.x;
      if (t->align == 0)
        x -= extent.x / 2;
      else if (t->align != -1)
        x -= extent.x;
      painter->AddText(font, size, {x, at.y - extent.y / 2}, to_imgui(t->colour), t->text.c_str());
    }
  }
}

}  // namespace ortval::detail_ui
