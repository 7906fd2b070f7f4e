#include "ortval-plan/src/fenster/bausatz/stuecke/opening_preview.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::stuecke {

namespace {

double planar_width(const gebaeude::Item& it) {
  return std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
}

std::string millimetres(const char* label, double metres) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s   %.0f mm", label, metres * 1000);
  return buf;
}

PreviewPanel panel(float centre, float top, float width, float floor_y, float scale,
                   const gebaeude::Item& it) {
  PreviewPanel p;
  p.centre = centre;
  p.floor_y = floor_y;
  p.band = {centre - 0.21f * width, top + 32, centre + 0.21f * width, floor_y};
  const float k = static_cast<float>(planar_width(it)) * scale;
  const float bottom = floor_y - static_cast<float>(it.sill) * scale;
  const float head = bottom - static_cast<float>(it.height) * scale;
  p.opening = {centre - k / 2, head, centre + k / 2, bottom};
  p.door = it.kind == gebaeude::Kind::door;
  p.measure = p.door ? millimetres("Breite", planar_width(it)) : millimetres("Brüstung", it.sill);
  return p;
}

void centred_text(ImDrawList* dl, const std::string& text, float size, ImVec2 at, ImU32 ink) {
  ImFont* font = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  const ImVec2 e = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
  dl->AddText(font, size, ImVec2(at.x - e.x / 2, at.y - e.y / 2), ink, text.c_str());
}

}  // namespace

OpeningPreview opening_preview_layout(float x, float y, float width, const gebaeude::Item& current,
                                      const gebaeude::Item& corrected) {
  // The current opening's head fits into 105 points; the wider opening takes at most 32 % of the strip.
  const double fit_height = 105 / (current.sill + current.height);
  const double fit_width = 0.32 * width / std::max(planar_width(current), planar_width(corrected));
  double scale = std::isnan(fit_width) ? fit_height : std::min(fit_height, fit_width);
  if (!std::isfinite(scale) || scale < 0) scale = 0;  // nothing to measure: the openings shrink to lines
  OpeningPreview out;
  out.scale = static_cast<float>(scale);
  const float floor_y = y + kOpeningPreviewHeight - 36;
  out.drawn = panel(x + 0.25f * width, y, width, floor_y, out.scale, current);
  out.corrected = panel(x + 0.75f * width, y, width, floor_y, out.scale, corrected);
  return out;
}

void draw_opening_preview(const gebaeude::Item& current, const gebaeude::Item& corrected) {
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(width, kOpeningPreviewHeight));  // hover tests only: the strip takes no click
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(
      at, ImVec2(at.x + width, at.y + kOpeningPreviewHeight), look::col32(look::pale_grey_blue), 6);
  const OpeningPreview layout = opening_preview_layout(at.x, at.y, width, current, corrected);
  struct Look {
    const PreviewPanel& p;
    const char* title;
    ImU32 band, ink;
  };
  for (const Look& look :
       {Look{layout.drawn, "Gezeichnet", look::col32(look::border_grey), look::col32(look::text_navy)},
        Look{layout.corrected, "Vorschau", look::col32(look::pale_teal), look::col32(look::teal)}}) {
    const PreviewPanel& p = look.p;
    dl->AddRectFilled(ImVec2(p.band.x0, p.band.y0), ImVec2(p.band.x1, p.band.y1), look.band);
    const ImVec2 o0(p.opening.x0, p.opening.y0), o1(p.opening.x1, p.opening.y1);
    dl->AddRectFilled(o0, o1, look::col32(look::white));
    // The outline's stroke lies inside the opening.
    dl->AddRect(ImVec2(o0.x + 0.8f, o0.y + 0.8f), ImVec2(o1.x - 0.8f, o1.y - 0.8f), look.ink, 0, 0, 1.6f);
    dl->AddLine(ImVec2(p.band.x0, p.floor_y), ImVec2(p.band.x1, p.floor_y), look.ink, 1.2f);
    if (p.door)
      dl->AddLine(ImVec2(o0.x, o1.y), ImVec2(o1.x, o0.y), look.ink, 1.2f);
    else
      dl->AddLine(ImVec2(p.centre, o0.y), ImVec2(p.centre, o1.y), look.ink, 1.2f);
    centred_text(dl, look.title, 13, ImVec2(p.centre, at.y + 15), look.ink);
    centred_text(dl, p.measure, 14, ImVec2(p.centre, p.floor_y + 17), look.ink);
  }
}

}  // namespace ortval::stuecke