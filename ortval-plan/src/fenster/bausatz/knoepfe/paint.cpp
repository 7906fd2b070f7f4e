/*
 * Draws three separate pieces into an ImGui draw list: a straight stair run with its walking
 * arrow, a hatched slab section and a labelled dimension line. The stair run takes its opening,
 * treads and arrow start from the bezug functions as plan coordinates and turns them into pixels
 * through one Screen value, while the other two receive pixel points directly. No state is kept
 * between calls. Later shapes cover earlier ones, so the order of the draw calls is part of the
 * result.
 */
#include "ortval-plan/src/fenster/bausatz/knoepfe/paint.hpp"

#include <algorithm>
#include <cmath>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"

namespace ortval::knoepfe {
namespace {

const ImU32 kInk = look::col32(look::text_navy), kGrey = look::col32(look::muted),
            kTeal = look::col32(look::teal), kWood = look::col32(look::stair_wood),
            kSlate = look::col32(look::stair_slate), kWhite = look::col32(look::white);

struct Screen {
  float ox, oy, scale;
  ImVec2 operator()(gebaeude::Pt p) const { return {ox + float(p.x) * scale, oy + float(p.y) * scale}; }
  // The corners are sorted again per axis, so the first result is the top left one even if the box
  // arrives with min and max swapped.
  std::pair<ImVec2, ImVec2> box(const bezug::Box& b) const {
    ImVec2 a = (*this)({b.min_x, b.min_y}), c = (*this)({b.max_x, b.max_y});
    return {{std::min(a.x, c.x), std::min(a.y, c.y)}, {std::max(a.x, c.x), std::max(a.y, c.y)}};
  }
};

ImVec2 along(ImVec2 p, ImVec2 u, float d) {
  return {p.x + u.x * d, p.y + u.y * d};
}

}  // namespace

void paint_stair_run_plan(ImDrawList* dl, float ox, float oy, float scale, const stufen::Stair& s,
                          bool opening_view, bool highlight) {
  // Written as a negated comparison so that NaN fails as well as zero and negative scales.
  if (!(scale > 0) || !std::isfinite(scale)) return;
  const Screen screen{ox, oy, scale};
  const auto [o0, o1] = screen.box(bezug::stair_opening_rect(s));
  if (opening_view) dl->AddRectFilled(o0, o1, look::col32(look::pale_teal));
  const std::uint64_t rises = s.rises, covered = s.covered;
  // Treads count from 0 and there is one fewer than rises: 16 rises give treads 0 to 14. With 5
  // covered, the opening view paints 5 to 14.
  const std::uint64_t first = opening_view ? covered : 0;
  // A run of more treads than the checks allow is painted up to the checks' limit only.
  const std::uint64_t last = std::min<std::uint64_t>(rises >= 2 ? rises - 2 : 0, 48);
  // The test on rises is needed because last is 0 for 0 or 1 rises too, and the inclusive bound
  // would then paint a tread 0. If covered exceeds last, nothing is painted.
  for (std::uint64_t k = first; rises >= 2 && k <= last; ++k) {
    const auto [t0, t1] = screen.box(bezug::stair_tread_box(s, double(k)));
    if (opening_view) {
      dl->AddRectFilled(t0, t1, look::col32(look::pale_grey_blue));
      dl->AddRect(t0, t1, kGrey, 0, 0, 0.9f);
    } else {
      dl->AddRectFilled(
          t0, t1, k < covered ? look::col32(look::stair_covered) : look::col32(look::stair_tread));
      dl->AddRect(t0, t1, kWood, 0, 0, 0.9f);
    }
  }
  dl->AddRect(o0, o1, kTeal, 0, 0, highlight ? 2.1f : 1.4f);

  const ImU32 arrow = highlight ? kTeal : kSlate;
  const ImVec2 a = screen(bezug::stair_tread_point(s, double(first)));
  const ImVec2 b = screen(s.end);
  const float q = std::hypot(b.x - a.x, b.y - a.y);
  // Without a length there is no direction to divide out; the run stays painted, just without its
  // arrow.
  if (!(q > 0)) return;
  const ImVec2 u{(b.x - a.x) / q, (b.y - a.y) / q};
  // Each end gives up a quarter of the length, at most 7.5 px: 20 px leaves an arrow of 10 px, 100
  // px leaves 85.
  const float inset = 0.25f * std::min(q, 30.0f);
  const ImVec2 dot = along(a, u, inset), tip = along(b, u, -inset);
  dl->AddCircleFilled(dot, 2.4f, arrow);
  dl->AddLine(dot, tip, arrow, 1.6f);
  const float head = std::hypot(tip.x - dot.x, tip.y - dot.y) / 4;
  // Cosine and sine of 36°: the two head strokes are the backward direction turned by that angle
  // to either side.
  constexpr float c36 = 0.809017f, s36 = 0.58778524f;
  const ImVec2 back{-u.x, -u.y};
  for (float side : {1.0f, -1.0f}) {
    const ImVec2 d{back.x * c36 - side * back.y * s36, side * back.x * s36 + back.y * c36};
    dl->AddLine(tip, along(tip, d, head), arrow, 1.6f);
  }
}

void paint_section_slab(ImDrawList* dl, ImVec2 p0, ImVec2 p1, float finish) {
  const float x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y;
  if (!(x1 - x0 >= 1) || !(y1 - y0 >= 1)) return;
  dl->AddRectFilled(p0, p1, look::col32(look::stair_wall));
  // The lower edge of the finish layer, held inside the slab. For a slab from y 100 to 130 with
  // finish 8, e is 108, the hatches reach up to 123 and the dots sit at 119.
  const float e = y0 + std::clamp(std::isfinite(finish) ? finish : 0.0f, 0.0f, y1 - y0);
  const float h = std::max(y1 - 7, e), m = (y1 + e) / 2;
  // Bounded by the width, which the caller's rectangle keeps on screen.
  const int hatches = int(std::min((x1 - x0) / 10, 4000.0f));
  for (int i = 0; i < hatches; ++i) {
    const float x = x0 + 10.0f * float(i);
    dl->AddLine({x, y1}, {std::min(x + 7, x1), h}, kGrey, 0.65f);
    if (i % 2 == 0) dl->AddCircleFilled({x + 3, m}, 0.95f, kGrey);
  }
  // Painted after the hatches, so the finish covers whatever they leave in its band.
  dl->AddRectFilled(p0, {x1, e}, look::col32(look::stair_riser));
  dl->AddLine({x0, e}, {x1, e}, kGrey, 0.9f);
  dl->AddRect(p0, p1, kInk, 0, 0, 1.1f);
  dl->AddLine(p0, {x1, y0}, kWood, 2.2f);
}

void paint_dimension_line(ImDrawList* dl, ImVec2 p1, ImVec2 p2, std::string_view label, ImU32 colour) {
  ImVec2 u{p2.x - p1.x, p2.y - p1.y};
  const float len = std::hypot(u.x, u.y);
  // Coinciding points leave u at zero: line and ticks shrink to a point, but the label is still
  // drawn.
  if (len > 0) u = {u.x / len, u.y / len};
  dl->AddLine(along(p1, u, -5), along(p2, u, 5), colour, 0.9f);
  // The direction plus its perpendicular gives a stroke at 45° to the line, about 9.9 px long.
  const ImVec2 tick{u.x + u.y, u.y - u.x};
  for (ImVec2 p : {p1, p2})
    dl->AddLine(
        {p.x - 3.5f * tick.x, p.y - 3.5f * tick.y}, {p.x + 3.5f * tick.x, p.y + 3.5f * tick.y}, colour, 1.3f);
  ImFont* font = plattform::gui::fonts().semi;
  if (!font) font = ImGui::GetFont();
  const float size = 12;
  const ImVec2 t = font->CalcTextSizeA(size, 1e9f, 0, label.data(), label.data() + label.size());
  const ImVec2 mid{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
  dl->AddRectFilled(
      {mid.x - t.x / 2 - 4, mid.y - t.y / 2 - 2}, {mid.x + t.x / 2 + 4, mid.y + t.y / 2 + 2}, kWhite, 2);
  dl->AddText(
      font, size, {mid.x - t.x / 2, mid.y - t.y / 2}, colour, label.data(), label.data() + label.size());
}

}  // namespace ortval::knoepfe
