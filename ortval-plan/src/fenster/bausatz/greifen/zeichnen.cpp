/*
 * Paints background grid, axis cross, scale bar and wrapped hint straight into a caller's draw
 * list. Nothing is kept between calls, so each painter works out its positions anew from the
 * rectangle it is given. Grid loops are bounded through one shared line counter, and captions
 * share one font lookup with a fallback. What is painted later covers what came before, so the
 * calling order decides what lies on top.
 */
#include "ortval-plan/src/fenster/bausatz/greifen/zeichnen.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Plattform/gui/fonts.hpp"

namespace ortval::greifen {
namespace {

constexpr ImU32 ink = look::col32(look::text_navy), accent = look::col32(look::teal),
                active_colour = look::col32(look::active_brown), z_colour = look::col32(look::dark_ink),
                grid_line = look::col32(look::grip_grid_line);

// Falls back to ImGui's current font when the semi face is not loaded, so callers can use the
// result without a null check.
ImFont* semi() {
  ImFont* f = plattform::gui::fonts().semi;
  return f ? f : ImGui::GetFont();
}

// A NaN or huge extent must not turn into an endless or undefined loop count.
long line_count(float extent) {
  const double n = std::floor(double(extent) / 52);
  // Written as a negated comparison so that NaN, which fails every comparison, lands here together
  // with negative extents.
  if (!(n >= 0)) return 0;
  return long(std::min(n, double(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace

void draw_background_grid(ImDrawList* painter, const ImVec2& min, const ImVec2& max) {
  // The bound is inclusive: an extent of 520 gives n = 10 and eleven lines, and a count of 0 still
  // draws the line at the edge.
  for (long i = 0, n = line_count(max.x - min.x); i <= n; ++i) {
    const float x = min.x + 52.f * float(i);
    painter->AddLine(ImVec2(x, min.y), ImVec2(x, max.y), grid_line, 0.55f);
  }
  for (long i = 0, n = line_count(max.y - min.y); i <= n; ++i) {
    const float y = min.y + 52.f * float(i);
    painter->AddLine(ImVec2(min.x, y), ImVec2(max.x, y), grid_line, 0.55f);
  }
}

void draw_axis_cross(ImDrawList* painter, const ImVec2& min, const ImVec2&, double yaw, double pitch) {
  const ImVec2 c(min.x + 48, min.y + 46);
  const double sy = std::sin(yaw), cy = std::cos(yaw), sp = std::sin(pitch), cp = std::cos(pitch);
  struct Axis {
    double x, y;
    const char* letter;
    ImU32 colour;
  };
  // Screen y grows downwards, hence the minus on Z. With yaw and pitch both 0, X points right at
  // full length, Z points up and Y shrinks to a point.
  const Axis axes[] = {
      {cy, sy * sp, "X", active_colour}, {-sy, cy * sp, "Y", accent}, {0, -cp, "Z", z_colour}};
  for (const Axis& a : axes) {
    const ImVec2 end(c.x + float(28 * a.x), c.y + float(28 * a.y));
    painter->AddLine(c, end, a.colour, 1.3f);
    const double len = std::hypot(a.x, a.y);
    // An axis seen end-on has length 0; skipping the division avoids NaN and leaves its letter
    // centred on the cross.
    const double ux = len > 0 ? a.x / len : a.x, uy = len > 0 ? a.y / len : a.y;
    const ImVec2 ts = semi()->CalcTextSizeA(11.5f, 1e9f, 0, a.letter);
    painter->AddText(semi(),
                     11.5f,
                     ImVec2(end.x + float(9 * ux) - ts.x / 2, end.y + float(9 * uy) - ts.y / 2),
                     a.colour,
                     a.letter);
  }
  painter->AddCircleFilled(c, 2, ink);
}

void draw_scale_bar(ImDrawList* painter, const ImVec2& min, const ImVec2& max, double pixels_per_metre) {
  const double d = scale_bar_length(pixels_per_metre);
  // Also drops NaN, so no panel is left without a bar.
  if (!(d > 0)) return;
  const float length = float(d * pixels_per_metre);
  const ImVec2 b(min.x + 16, max.y - 15);
  // White at 0.906 opacity: the painter blends straight alpha, so the colour stays white and only the
  // alpha carries the 231 of 255 (a premultiplied grey here would show as a grey panel).
  painter->AddRectFilled(ImVec2(b.x - 8, b.y - 26),
                         ImVec2(b.x + std::max(length + 7, 72.f), b.y + 7),
                         look::col32(look::white, 231),
                         3);
  painter->AddLine(b, ImVec2(b.x + length, b.y), ink, 1.35f);
  painter->AddLine(b, ImVec2(b.x, b.y - 5), ink, 1.35f);
  painter->AddLine(ImVec2(b.x + length, b.y), ImVec2(b.x + length, b.y - 5), ink, 1.35f);
  const std::string caption = scale_bar_caption(d);
  const ImVec2 ts = semi()->CalcTextSizeA(11.5f, 1e9f, 0, caption.c_str());
  painter->AddText(semi(), 11.5f, ImVec2(b.x, b.y - 7 - ts.y), ink, caption.c_str());
}

void draw_centred_hint(ImDrawList* painter, const ImVec2& min, const ImVec2& max, const std::string& text) {
  if (text.empty()) return;
  ImFont* font = semi();
  // A view 300 px wide wraps at 190 px; below 150 px the floor of 40 takes over, since ImGui reads
  // a wrap width of 0 as no wrapping.
  const float wrap = std::max(max.x - min.x - 110, 40.f);
  const ImVec2 size = font->CalcTextSizeA(14, 1e9f, wrap, text.c_str());
  painter->AddText(font,
                   14,
                   ImVec2((min.x + max.x - size.x) / 2, (min.y + max.y - size.y) / 2),
                   ink,
                   text.c_str(),
                   nullptr,
                   wrap);
}

}  // namespace ortval::greifen
