/*
 * Fits the cut pieces of all bodies into a screen rectangle and draws them with a zero line below
 * the plan. The layout step asks the model for the pieces along the line, finds one scale for
 * lengths and heights, and returns plain screen points, so it needs no ImGui context. The paint
 * step calls it again on each run and keeps nothing between frames. Colours come from the body
 * kind, except that a wall piece takes the label's muted tone.
 */
#include "ortval-plan/src/fenster/tafeln/baukoerper/dialog/section_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/planbild/koerpervorschau.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/geometry.hpp"
#include "ortval-plan/src/modell/baukoerper/koerper/storeys.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::baukoerper {
namespace {

const ImU32 kLabel = look::col32(look::muted);

// The wall flag is tested before the kind, so a basement's wall does not get the basement colour.
// The last return covers a value outside the three cases.
std::array<std::uint8_t, 3> kind_rgb(BodyKind kind, bool wall) {
  if (wall) return look::channels(look::muted);
  switch (kind) {
    case BodyKind::slab:
      return look::channels(look::body_slab);
    case BodyKind::basement:
      return look::channels(look::body_basement);
    case BodyKind::roof:
      return look::channels(look::body_roof);
  }
  return look::channels(look::body_slab);
}

}  // namespace

std::pair<Pt, Pt> default_section_line(const std::vector<Body>& bodies, const gebaeude::Items& items) {
  const bool roof =
      std::any_of(bodies.begin(), bodies.end(), [](const Body& b) { return b.kind == BodyKind::roof; });
  return planbild::preview_section_line(planbild::body_preview_box(bodies, items), roof);
}

BodySectionPanel layout_body_section(const std::vector<Body>& bodies, const projekt::Book& model,
                                     const std::pair<Pt, Pt>& line, float x0, float y0, float x1, float y1) {
  const std::vector<BodySectionPiece> pieces = gebaeude::body_sections_along_line(bodies, model, line);
  // The floor of 0.5 keeps the scale finite when both ends of the line coincide.
  const double length = std::max(std::hypot(line.second.x - line.first.x, line.second.y - line.first.y), 0.5);
  // Both bounds start at 0, so height 0 is inside the range even if every piece lies above or
  // below it, and the zero line stays in the panel.
  double lo = 0, hi = 0;
  for (const BodySectionPiece& p : pieces) {
    lo = std::min(lo, std::min(p.top_from, p.top_to) - p.thickness);
    hi = std::max(hi, std::max(p.top_from, p.top_to));
  }
  const double range = std::max(hi - lo, 0.5), mid = (lo + hi) / 2;
  // The smaller scale wins, so nothing is distorted. A 10 m line in a 566 px wide panel allows 50
  // px per metre; heights from -0.3 to 2.7 in a 183 px high one also allow 150 / 3 = 50.
  const double k = std::min((double(x1) - x0 - 66) / length, (double(y1) - y0 - 33) / range);
  const double cx = (double(x0) + x1) / 2, cy = (double(y0) + y1) / 2;
  auto at = [&](double s, double z) {
    // Heights grow upwards while screen y grows downwards, hence the minus. The 7 px push the
    // drawing down, away from the label at the top.
    return std::array<float, 2>{float(cx + (s - length / 2) * k), float(cy + 7 - (z - mid) * k)};
  };
  BodySectionPanel out;
  out.zero_from = at(0, 0);
  out.zero_to = at(length, 0);
  for (const BodySectionPiece& p : pieces)
    out.quads.push_back({{at(p.from, p.top_from),
                          at(p.to, p.top_to),
                          at(p.to, p.top_to - p.thickness),
                          at(p.from, p.top_from - p.thickness)},
                         p.kind,
                         p.wall});
  return out;
}

void paint_body_section_panel(ImDrawList* dl, const std::vector<Body>& bodies, const projekt::Book& model,
                              const std::pair<Pt, Pt>& line, float x0, float y0, float x1, float y1) {
  dl->AddRectFilled({x0, y0}, {x1, y1}, look::col32(look::pale_grey_blue), 6);
  ImFont* semi = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  dl->AddText(semi, 11, {x0 + 10, y0 + 7}, kLabel, "SCHNITT A–A");
  // The zero line stands also without bodies, under the hint.
  const BodySectionPanel panel = layout_body_section(bodies, model, line, x0, y0, x1, y1);
  dl->AddLine({panel.zero_from[0], panel.zero_from[1]},
              {panel.zero_to[0], panel.zero_to[1]},
              look::col32(look::border_grey),
              1);
  if (bodies.empty()) {
    const char* hint = "Bauteil hinzufügen, um den Schnitt zu prüfen.";
    const ImVec2 size = semi->CalcTextSizeA(12, INFINITY, 0, hint);
    dl->AddText(semi, 12, {(x0 + x1 - size.x) / 2, (y0 + y1 - size.y) / 2}, kLabel, hint);
    return;
  }
  for (const SectionQuad& q : panel.quads) {
    const auto c = kind_rgb(q.kind, q.wall);
    auto faded = [](std::uint8_t v) { return ImU32(std::clamp(v * 0.3 + 0.5, 0.0, 255.0)); };
    ImVec2 corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = {q.corners[i][0], q.corners[i][1]};
    // The fill takes 0.3 of each channel, so 200 gives 60.5 and is cut to 60. The outline after it
    // keeps the full colour and must come second to stay visible on the edge.
    dl->AddConvexPolyFilled(corners, 4, IM_COL32(faded(c[0]), faded(c[1]), faded(c[2]), 77));
    dl->AddPolyline(corners, 4, IM_COL32(c[0], c[1], c[2], 255), ImDrawFlags_Closed, 1.1f);
  }
}

}  // namespace ortval::baukoerper
