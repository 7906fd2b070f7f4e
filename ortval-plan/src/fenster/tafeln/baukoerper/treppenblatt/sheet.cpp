/*
 * Draws a landing stair twice: in plan on its host body, and unrolled along the walking line with
 * the headroom above each tread. The compute functions turn the stair and its layout into lists of
 * shapes in screen pixels, and a single painter turns those lists into ImGui calls. List order is
 * paint order, so later shapes cover earlier ones. The plan also yields its mapping from metres to
 * pixels, which the draw function uses backwards to turn a click into a new pivot. The layout and
 * the clash must belong to the same stair, because treads are matched by index.
 */
#include "ortval-plan/src/fenster/tafeln/baukoerper/treppenblatt/sheet.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"

namespace ortval::baukoerper {

namespace {

// The helpers share one shape type whose fields change meaning with the kind: stroke is a line
// width for outlines and polylines, the radius for a dot and the font size for a text. For a
// polyline the filled flag means closed.
SheetShape filled(SheetPoint a, SheetPoint b, SheetRgb colour, float rounding = 0) {
  return SheetShape{SheetKind::rect, {a, b}, colour, 0, rounding, true, {}, {}};
}
SheetShape outline(SheetPoint a, SheetPoint b, SheetRgb colour, float stroke) {
  return SheetShape{SheetKind::rect, {a, b}, colour, stroke, 0, false, {}, {}};
}
SheetShape line(std::vector<SheetPoint> points, SheetRgb colour, float stroke, bool closed = false) {
  return SheetShape{SheetKind::polyline, std::move(points), colour, stroke, 0, closed, {}, {}};
}
SheetShape dot(SheetPoint at, float radius, SheetRgb colour) {
  return SheetShape{SheetKind::dot, {at}, colour, radius, 0, true, {}, {}};
}
SheetShape text(std::string t, SheetPoint at, SheetAnchor anchor, float size, SheetRgb colour) {
  return SheetShape{SheetKind::text, {at}, colour, size, 0, false, std::move(t), anchor};
}

// Saturating at zero like the unsigned counts it serves.
double saturated(grundlage::json::usize a, grundlage::json::usize b) {
  return a > b ? double(a - b) : 0.0;
}

}  // namespace

// The result points into the caller's vector, so it holds only until that vector changes. It is
// null when no body carries the host id.
const Body* turn_sheet_host(const std::vector<Body>& bodies, const Turn& turn) {
  for (const Body& b : bodies)
    if (b.id == turn.host) return &b;
  return nullptr;
}

// Without a host there is only the background, and the map is left at its default. Otherwise the
// order is outline, openings, treads, walking line, labels and last the clash mark, so that
// nothing hides the mark.
TurnPlanPaint compute_turn_plan(const std::vector<Body>& bodies, const Turn& turn, const TurnBody& layout,
                                const std::optional<HeadroomClash>& clash, SheetArea area) {
  TurnPlanPaint out;
  out.shapes.push_back(filled({area.left, area.top}, {area.right, area.bottom}, kSheetFill, 6));
  const Body* host = turn_sheet_host(bodies, turn);
  if (!host) return out;

  // The box starts inside out, so the first number taken sets both bounds. NaN coordinates are
  // passed over per axis; if an axis got no number, its bounds are still reversed and the checks
  // below set them to 0.
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  auto take = [&](Pt p) {
    if (!std::isnan(p.x)) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    if (!std::isnan(p.y)) y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  };
  for (Pt p : host->ring) take(p);
  take(layout.opening.lo);
  take(layout.opening.hi);
  if (!(x0 <= x1)) x0 = x1 = 0;
  if (!(y0 <= y1)) y0 = y1 = 0;
  const double w = area.right - area.left, h = area.bottom - area.top;
  // One scale serves both axes, with 95 px and 26 px kept free. A box of 10 m × 5 m in an area of
  // 495 × 326 px allows 40 and 60 px per metre, so 40 is taken. The floor of 0.1 avoids a division
  // by zero for a flat box.
  const double s = std::min((w - 95) / std::max(x1 - x0, 0.1), (h - 26) / std::max(y1 - y0, 0.1));
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // The offsets put the middle of the box on the middle of the area: with 40 px per metre, a box
  // middle at x = 5 and an area from 0 to 495, the offset is 247.5 - 200 = 47.5. Here y is not
  // flipped, unlike in the unrolled view.
  out.map = {s, (area.left + area.right) / 2.0 - cx * s, (area.top + area.bottom) / 2.0 - cy * s};
  const TurnPlanMap m = out.map;
  auto at = [m](Pt p) {
    return SheetPoint{float(p.x * m.scale + m.offset_x), float(p.y * m.scale + m.offset_y)};
  };

  std::vector<SheetPoint> ring;
  for (Pt p : host->ring) ring.push_back(at(p));
  out.shapes.push_back(line(std::move(ring), kSheetSlate, 1.7f, true));
  const SheetPoint olo = at(layout.opening.lo), ohi = at(layout.opening.hi);
  out.shapes.push_back(filled(olo, ohi, kSheetOpening, 1));
  out.shapes.push_back(outline(olo, ohi, kSheetTeal, 1.4f));
  // The stair's own cut is left out because its opening was just drawn from the layout.
  for (const Cut& c : host->cuts)
    if (c.id != turn.cut) out.shapes.push_back(outline(at(c.lo), at(c.hi), kSheetRed, 1.5f));

  for (std::size_t k = 0; k < layout.treads.size(); ++k) {
    const Tread& t = layout.treads[k];
    const bool clashing = clash && clash->tread == k;
    const SheetPoint a = at(t.lo), b = at(t.hi);
    // A clash takes precedence over the landing colour.
    out.shapes.push_back(filled(a, b, clashing ? kSheetClashPlan : t.landing ? kSheetLanding : kSheetWhite));
    out.shapes.push_back(outline(a, b, clashing ? kSheetRed : kSheetNavy, 0.95f));
    // The label is written only where the landing is wider than 55 px on the screen, so it does
    // not spill over a small one.
    if (t.landing && std::abs(b.x - a.x) > 55)
      out.shapes.push_back(
          text("Podest", {(a.x + b.x) / 2, (a.y + b.y) / 2}, SheetAnchor::centre, 11, kSheetNavy));
  }

  const std::vector<SheetPoint> walk{
      at(layout.foot), at(layout.landing_in), at(layout.landing_out), at(layout.exit)};
  out.shapes.push_back(line(walk, kSheetTeal, 1.7f));
  out.shapes.push_back(dot(walk[0], 3.7f, kSheetTeal));
  const SheetPoint tip = walk[3];
  // The arrow follows the last leg of the walk. A leg of no length has no direction, and the test
  // also keeps the division below from being by zero.
  const float dx = walk[3].x - walk[2].x, dy = walk[3].y - walk[2].y, len = std::hypot(dx, dy);
  if (len > 0) {
    const float ux = dx / len, uy = dy / len;
    out.shapes.push_back(line({{tip.x - 16 * ux, tip.y - 16 * uy}, tip}, kSheetTeal, 2.0f));
    constexpr float turn_back = float(std::numbers::pi / 5);  // 36°, a tenth of a full turn
    for (float sign : {1.0f, -1.0f}) {
      const float c = std::cos(sign * turn_back), sn = std::sin(sign * turn_back);
      // This is the reversed direction turned by plus or minus 36°. For a walk to the right the
      // two barbs end about 3.2 px behind the tip and 2.4 px above and below it.
      const float bx = -ux * c + uy * sn, by = -ux * sn - uy * c;
      out.shapes.push_back(line({tip, {tip.x + 4 * bx, tip.y + 4 * by}}, kSheetTeal, 2.0f));
    }
  }

  const double ex = std::abs(layout.opening.hi.x - layout.opening.lo.x),
               ey = std::abs(layout.opening.hi.y - layout.opening.lo.y);
  out.shapes.push_back(
      text("GRUNDRISS", {area.left + 11, area.top + 9}, SheetAnchor::top_left, 11, kSheetSlate));
  out.shapes.push_back(text("Öffnung\n" + format_metres_fixed(ex * ey) + " m²",
                            {area.left + 11, area.top + 27},
                            SheetAnchor::top_left,
                            12,
                            kSheetTeal));
  out.shapes.push_back(text(format_metres_fixed(ex) + " × " + format_metres_fixed(ey) + " m",
                            {area.right - 10, area.top + 9},
                            SheetAnchor::top_right,
                            11.5f,
                            kSheetSlate));
  if (clash) {
    out.shapes.push_back(dot(at(clash->at), 8, kSheetRed));
    out.shapes.push_back(text("!", at(clash->at), SheetAnchor::centre, 12, kSheetWhite));
  }
  return out;
}

// Twenty steps make a metre: 1.23 becomes 24.6, rounds to 25 and gives 1.25.
double round_to_five_centimetres(double v) {
  return std::round(v * 20) / 20;
}

// Inverse of the mapping in compute_turn_plan, so the scale must not be 0; the caller checks that.
// With scale 40 and offset 47.5, a pointer at x = 296 gives 6.2125 and snaps to 6.2.
Pt turn_pivot_from_click(const TurnPlanMap& map, SheetPoint pointer) {
  const float s = float(map.scale);
  const float x = (pointer.x - float(map.offset_x)) / s, y = (pointer.y - float(map.offset_y)) / s;
  return {round_to_five_centimetres(x), round_to_five_centimetres(y)};
}

double turn_development_length(const Turn& turn) {
  return (saturated(turn.count, turn.first + 1) + saturated(turn.first, 1)) * turn.going + turn.landing;
}

double turn_clash_distance(const Turn& turn, std::size_t index) {
  double u = turn.going / 2 + double(index) * turn.going;
  if (index >= turn.first) u += turn.landing - turn.going;
  return u;
}

std::vector<SheetShape> compute_turn_development(const Turn& turn, const TurnBody& layout, const Body& host,
                                                 const std::optional<HeadroomClash>& clash, SheetArea area) {
  std::vector<SheetShape> out;
  out.push_back(filled({area.left, area.top}, {area.right, area.bottom}, kSheetFill, 6));
  out.push_back(text("ABWICKLUNG  ·  BEWEGUNGSRAUM",
                     {area.left + 11, area.top + 8},
                     SheetAnchor::top_left,
                     11,
                     kSheetSlate));
  const double L = turn_development_length(turn);
  // The height to fit runs from the lower level to the headroom over the upper one, with 0.25 m to
  // spare.
  const double V = (layout.top - layout.bottom) + turn.head + 0.25;
  const double w = area.right - area.left, h = area.bottom - area.top;
  // The test that follows also rejects NaN, since its comparisons are negated, and an area smaller
  // than the margins, which makes the scale zero or negative. Only background and title are
  // returned then.
  const double q = std::min((h - 42) / V, (w - 115) / L);
  // A stair without length or height along the line has nothing to unroll; the scale would not be finite.
  if (!(L > 0) || !(V > 0) || !std::isfinite(q) || !(q > 0)) return out;
  const double mid = (area.left + area.right) / 2.0;
  // X centres the unrolled length in the area; Y puts the lower level 14 px above the bottom edge
  // and lets heights grow upwards.
  auto X = [&](double u) { return float(mid + (u - L / 2) * q); };
  auto Y = [&](double z) { return float(area.bottom - 14 - (z - layout.bottom) * q); };

  const double rail = turn.guard.height;
  std::vector<SheetPoint> railing;
  double u0 = 0;
  for (std::size_t k = 0; k < layout.treads.size(); ++k) {
    const Tread& t = layout.treads[k];
    const bool clashing = clash && clash->tread == k;
    // The running distance advances by the landing's length or one going, so each tread starts
    // where the last ended. The slab and the upper label are placed at L instead, which fits only
    // if the layout has as many treads as the length formula counts.
    const double u1 = u0 + (t.landing ? turn.landing : turn.going);
    out.push_back(
        filled({X(u0), Y(t.z + turn.head)}, {X(u1), Y(t.z)}, clashing ? kSheetClashSpace : kSheetSpace));
    out.push_back(line(
        {{X(u0), Y(t.z + turn.head)}, {X(u1), Y(t.z + turn.head)}}, clashing ? kSheetRed : kSheetTeal, 1.2f));
    // A step's block is 0.035 m deeper than the rise, so it reaches below the surface of a tread
    // one rise lower and the blocks join without a gap.
    const double depth = t.landing ? 0.16 : layout.rise + 0.035;
    out.push_back(
        filled({X(u0), Y(t.z - depth)}, {X(u1), Y(t.z)}, t.landing ? kSheetLandingBlock : kSheetNavy));
    railing.push_back({X(u0), Y(t.z + rail)});
    // A second point at the far edge keeps the rail level across the landing; elsewhere it slopes
    // from one tread's start to the next.
    if (t.landing) railing.push_back({X(u1), Y(t.z + rail)});
    u0 = u1;
  }
  if (turn.guard.enabled) {
    // The rail ends at the upper level, beyond the last tread's own point. The points are gathered
    // in any case but drawn only with the guard enabled.
    railing.push_back({X(L), Y(layout.top + rail)});
    out.push_back(line(std::move(railing), kSheetSlate, 1.8f));
  }
  out.push_back(filled({X(L), Y(layout.top - host.depth)}, {X(L + 0.7), Y(layout.top)}, kSheetSlate));
  out.push_back(line({{X(-0.75), Y(layout.bottom)}, {X(0), Y(layout.bottom)}}, kSheetNavy, 2.0f));
  out.push_back(text(bezug::format_level_m(layout.bottom),
                     {X(-0.75) - 5, Y(layout.bottom) - 8},
                     SheetAnchor::right_centre,
                     11,
                     kSheetSlate));
  out.push_back(text(bezug::format_level_m(layout.top),
                     {X(L) + 7, Y(layout.top) - 8},
                     SheetAnchor::left_bottom,
                     11,
                     kSheetSlate));
  if (clash) {
    // The mark sits at the height of the obstructing underside, not on the tread.
    const SheetPoint at{X(turn_clash_distance(turn, clash->tread)), Y(clash->underside)};
    out.push_back(dot(at, 7, kSheetRed));
    out.push_back(text("!", at, SheetAnchor::centre, 11, kSheetWhite));
  }
  return out;
}

namespace {

ImU32 colour(SheetRgb c) {
  return IM_COL32(c.r, c.g, c.b, 255);
}
ImVec2 vec(SheetPoint p) {
  return {p.x, p.y};
}

// Shapes with too few points are skipped rather than read out of range. The font may be null, in
// which case the text branch takes ImGui's current one.
void paint(ImDrawList* dl, const std::vector<SheetShape>& shapes) {
  ImFont* font = plattform::gui::fonts().semi;
  for (const SheetShape& shape : shapes) {
    const ImU32 c = colour(shape.colour);
    switch (shape.kind) {
      case SheetKind::rect: {
        if (shape.points.size() != 2) break;
        const SheetPoint p = shape.points[0], q = shape.points[1];
        // The corners are sorted because they arrive in either order: in the unrolled view, for
        // instance, the floor slab's underside comes first and lies lower on the screen.
        const ImVec2 a(std::min(p.x, q.x), std::min(p.y, q.y)), b(std::max(p.x, q.x), std::max(p.y, q.y));
        if (shape.filled)
          dl->AddRectFilled(a, b, c, shape.rounding);
        else
          dl->AddRect(a, b, c, shape.rounding, 0, shape.stroke);
        break;
      }
      case SheetKind::polyline: {
        std::vector<ImVec2> points;
        for (SheetPoint q : shape.points) points.push_back(vec(q));
        if (points.size() >= 2)
          dl->AddPolyline(
              points.data(), int(points.size()), c, shape.filled ? ImDrawFlags_Closed : 0, shape.stroke);
        break;
      }
      case SheetKind::dot:
        if (!shape.points.empty()) dl->AddCircleFilled(vec(shape.points[0]), shape.stroke, c);
        break;
      case SheetKind::text: {
        if (shape.points.empty()) break;
        ImFont* f = font ? font : ImGui::GetFont();
        const ImVec2 size = f->CalcTextSizeA(shape.stroke, FLT_MAX, 0, shape.text.c_str());
        ImVec2 at = vec(shape.points[0]);
        // AddText wants the top left corner, so each anchor moves the point back by the measured
        // size, or by half of it where the text is centred.
        switch (shape.anchor) {
          case SheetAnchor::top_left:
            break;
          case SheetAnchor::top_right:
            at.x -= size.x;
            break;
          case SheetAnchor::centre:
            at.x -= size.x / 2, at.y -= size.y / 2;
            break;
          case SheetAnchor::right_centre:
            at.x -= size.x, at.y -= size.y / 2;
            break;
          case SheetAnchor::left_bottom:
            at.y -= size.y;
            break;
        }
        dl->AddText(f, shape.stroke, at, c, shape.text.c_str());
        break;
      }
    }
  }
}

// Reads the item submitted last, so it must be called directly after the button or the dummy it is
// meant for.
SheetArea item_area() {
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  return {a.x, a.y, b.x, b.y};
}

}  // namespace

// Returns the snapped pivot in plan metres for the frame of a left click on the plan, otherwise
// nothing. It does not change the stair; that is left to the caller.
std::optional<Pt> draw_turn_sheet(const std::vector<Body>& bodies, const Turn& turn, const TurnBody& layout,
                                  const std::optional<HeadroomClash>& clash, float height) {
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  // The plan takes 57 % of the height and the unrolled view 43 % less 6 px: 228 and 166 for a
  // height of 400. The floors of 1 matter because ImGui asserts on an invisible button of size
  // zero.
  ImGui::InvisibleButton("##grundriss", ImVec2(width, std::max(0.57f * height, 1.0f)));
  // The click has to be asked for before the dummy is submitted, as it refers to the last item.
  const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
  const SheetArea plan_area = item_area();
  const TurnPlanPaint plan = compute_turn_plan(bodies, turn, layout, clash, plan_area);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // Shapes may reach past their area, such as the slab stub or a label beside it; the clip, cut
  // with the window's own, keeps them inside. Each push needs its pop before the early return.
  dl->PushClipRect(ImVec2(plan_area.left, plan_area.top), ImVec2(plan_area.right, plan_area.bottom), true);
  paint(dl, plan.shapes);
  dl->PopClipRect();
  const Body* host = turn_sheet_host(bodies, turn);
  if (!host) return std::nullopt;

  std::optional<Pt> pivot;
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  if (clicked && ImGui::IsMousePosValid(&mouse) && plan.map.scale > 0)
    pivot = turn_pivot_from_click(plan.map, {mouse.x, mouse.y});

  ImGui::Dummy(ImVec2(width, std::max(0.43f * height - 6, 1.0f)));
  const SheetArea dev_area = item_area();
  dl->PushClipRect(ImVec2(dev_area.left, dev_area.top), ImVec2(dev_area.right, dev_area.bottom), true);
  paint(dl, compute_turn_development(turn, layout, *host, clash, dev_area));
  dl->PopClipRect();
  return pivot;
}

}  // namespace ortval::baukoerper
