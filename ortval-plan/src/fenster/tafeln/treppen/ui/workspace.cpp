/*
 * Draws the three panes of the stair step straight into the window's draw list: the plan with its
 * drag handles, the longitudinal section with the draggable slab edge, and the strip of figures.
 * Each pane gets a screen rectangle, paints a card and stops there if the house lacks the storey
 * it needs. The plan and the section each work out a scale from model metres to points, draw with
 * it, and lay invisible buttons over the drawing. Drags and clicks change the StairDesign
 * directly, and since the picture is rebuilt every frame, the next frame shows the result.
 */
#include "ortval-plan/src/fenster/tafeln/treppen/ui/workspace.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/paint.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/platte/triangulate.hpp"
#include "ortval-plan/src/modell/treppe/handles.hpp"
#include "ortval-plan/src/modell/treppe/texts.hpp"

namespace ortval::treppen {
namespace {

// Packed once at program start rather than on every frame.
const ImU32 kInk = look::col32(look::text_navy), kGrey = look::col32(look::muted),
            kTeal = look::col32(look::teal), kAlarm = look::col32(look::warning_red),
            kLight = look::col32(look::stair_light), kBorder = look::col32(look::border_grey),
            kWood = look::col32(look::stair_wood), kSlate = look::col32(look::stair_slate),
            kPale = look::col32(look::pale_grey_blue), kWhite = look::col32(look::white);

// Falls back to the current font when no semibold one is loaded, so callers can use the result
// without a test.
ImFont* semi() {
  ImFont* f = plattform::gui::fonts().semi;
  return f ? f : ImGui::GetFont();
}

void card(ImDrawList* dl, PaneRect r) {
  dl->AddRectFilled(r.min, r.max, kWhite, 7);
  dl->AddRect(r.min, r.max, kBorder, 7, 0, 1);
}

// Names the point of the text's box that lies on the given position.
enum class Anchor { top_left, top_right, bottom_left, bottom_centre, top_centre, centre };

void text(ImDrawList* dl, ImFont* font, float size, ImVec2 at, Anchor anchor, ImU32 colour,
          const std::string& s) {
  // The huge width limit keeps the text from wrapping, so the box is that of its plain lines. A
  // text of 60 by 12 points placed at 100,50 with bottom_centre starts at 70,38.
  const ImVec2 t = font->CalcTextSizeA(size, 1e9f, 0, s.c_str());
  ImVec2 p = at;
  switch (anchor) {
    case Anchor::top_left:
      break;
    case Anchor::top_right:
      p.x -= t.x;
      break;
    case Anchor::bottom_left:
      p.y -= t.y;
      break;
    case Anchor::bottom_centre:
      p.x -= t.x / 2, p.y -= t.y;
      break;
    case Anchor::top_centre:
      p.x -= t.x / 2;
      break;
    case Anchor::centre:
      p.x -= t.x / 2, p.y -= t.y / 2;
      break;
  }
  dl->AddText(font, size, p, colour, s.c_str());
}

void handle_dot(ImDrawList* dl, ImVec2 p) {
  dl->AddCircleFilled(p, 6, kTeal);
  dl->AddCircleFilled(p, 2.4f, kWhite);
}

std::string storey_name(const gebaeude::House& house, std::size_t n) {
  return gebaeude::datum_storey_name(house.datum, n);
}

// The active storey is read from the working items, the others from their stored plans. The result
// is a reference, so the empty fallback has to be static.
const gebaeude::Items& storey_items(const gebaeude::House& house, const gebaeude::Items& working,
                                    std::size_t n) {
  static const gebaeude::Items none;
  if (n == house.active) return working;
  return house.levels[n].plan ? house.levels[n].plan->items : none;
}

ImVec2 pointer() {
  return ImGui::GetIO().MousePos;
}

// Without a mouse position ImGui reports a huge negative one. Turned into a plan point, it would
// throw the stair far out of the plan, so each drag and click asks this first.
bool pointer_known() {
  return ImGui::IsMousePosValid();
}

}  // namespace

// The box is centred with 1.3 m of air on every side; 12 points at the sides and 44 above and
// below stay free for heading, button and hint. A pane of 424 by 588 leaves 400 by 500, so a box
// of 10 by 8 m gets min(500 / 10.6, 400 / 12.6), about 31.7 points per metre. The lower limit
// keeps the scale positive in a tiny pane. The origin is where plan point 0,0 falls on the screen.
PlanFit fit_plan_box(PaneRect r, double min_x, double min_y, double max_x, double max_y) {
  const float left = r.min.x + 12, right = r.max.x - 12, top = r.min.y + 44, bottom = r.max.y - 44;
  const double w = right - left, h = bottom - top;
  const double scale = std::max(std::min(h / (max_y - min_y + 2.6), w / (max_x - min_x + 2.6)), 0.01);
  const double cx = (min_x + max_x) / 2, cy = (min_y + max_y) / 2;
  return PlanFit{
      float(scale), float((left + right) / 2 - cx * scale), float((top + bottom) / 2 - cy * scale)};
}

// Fixed margins for texts and dimension lines come off first, then the tighter direction decides.
// For 800 by 500 points, a storey of 2.8 m and a run of 4.5 m, height gives 356 / 3.08, about
// 115.6, and width 668 / 5.55, about 120.4, so 115.6 is used. It never falls below 1, even where
// the margins exceed the pane.
float section_scale(PaneRect r, double storey_height, double run_length) {
  const double s = std::min((r.max.y - r.min.y - 144) / (storey_height + 0.28),
                            (r.max.x - r.min.x - 132) / (run_length + 1.05));
  return float(std::max(s, 1.0));
}

void show_stair_plan_handles(PaneRect r, const projekt::Book& model, const gebaeude::Items& working,
                             treppe::StairDesign& d) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  card(dl, r);
  if (!model.house) return;
  const gebaeude::House& house = *model.house;
  // The upper view shows the storey the stair arrives at, the other one the storey it starts from.
  const std::size_t s = std::size_t(d.current.lower) + (d.upper_view ? 1 : 0);
  // The bounding box starts from the first outline point, so an empty outline must not get past
  // here.
  if (s >= house.levels.size() || house.levels[s].plate.outline.empty()) return;
  const auto& outline = house.levels[s].plate.outline;
  double x0 = outline[0].x, y0 = outline[0].y, x1 = x0, y1 = y0;
  for (const gebaeude::Pt& p : outline)
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  // The fit follows the plate and not the stair, so the plan holds still under the pointer while
  // the stair is dragged.
  const PlanFit fit = fit_plan_box(r, x0, y0, x1, y1);
  // Plan y grows downwards as screen y does, so nothing is flipped.
  const auto screen = [&](gebaeude::Pt p) {
    return ImVec2{fit.origin_x + float(p.x) * fit.scale, fit.origin_y + float(p.y) * fit.scale};
  };

  dl->PushClipRect(r.min, r.max, true);
  // ImGui's simple polygon fill handles convex shapes only, and a plate outline may have inner
  // corners.
  for (const platte::Triangle& t : platte::triangulate_polygon(outline))
    dl->AddTriangleFilled(screen(t.a), screen(t.b), screen(t.c), kPale);
  plan::paint_plan_image(dl,
                         storey_items(house, working, s),
                         &model,
                         fit.origin_x,
                         fit.origin_y,
                         fit.scale,
                         std::nullopt,
                         {},
                         std::nullopt);
  if (!d.remove)
    knoepfe::paint_stair_run_plan(dl, fit.origin_x, fit.origin_y, fit.scale, d.current, d.upper_view, true);
  dl->PopClipRect();

  // The buttons below move the layout cursor; it is put back at the end so the caller's layout
  // does not shift.
  const ImVec2 cursor = ImGui::GetCursorScreenPos();
  // Uses the same origin and scale as the drawing, so the snapped point matches what lies under
  // the pointer.
  const auto snapped = [&] {
    const ImVec2 m = pointer();
    return treppe::snap_plan_point({m.x, m.y}, {fit.origin_x, fit.origin_y}, fit.scale);
  };
  if (!d.remove && !d.redraw) {
    const gebaeude::Pt middle{(d.current.start.x + d.current.end.x) / 2,
                              (d.current.start.y + d.current.end.y) / 2};
    struct H {
      treppe::StairHandle which;
      gebaeude::Pt at;
      const char* id;
      const char* tip;
    };
    // The positions are copied before any drag is handled, so all three handles stay where the
    // stair was drawn in this frame.
    const H handles[] = {{treppe::StairHandle::start, d.current.start, "##antritt", "Antritt ziehen"},
                         {treppe::StairHandle::end, d.current.end, "##austritt", "Austritt ziehen"},
                         {treppe::StairHandle::middle, middle, "##lauf", "Lauf verschieben"}};
    for (const H& h : handles) {
      const ImVec2 c = screen(h.at);
      // The hit area is 19 points wide and centred on the handle, larger than the mark itself,
      // which makes it easier to grab.
      ImGui::SetCursorScreenPos({c.x - 9.5f, c.y - 9.5f});
      ImGui::InvisibleButton(h.id, {19, 19});
      // The toolkit has no grab hand: the four-way arrow stands for it, as over the other drag handles.
      if (ImGui::IsItemHovered() || ImGui::IsItemActive()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
        if (!ImGui::IsItemActive()) ImGui::SetTooltip("%s", h.tip);
      }
      // An active item stays active while the button is held, even when the pointer leaves its
      // square. Threshold 0 drops ImGui's usual minimum travel, so short moves count too.
      if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0) && pointer_known())
        treppe::drag_stair_handle(d, h.which, snapped());
      if (h.which == treppe::StairHandle::middle)
        dl->AddRectFilled({c.x - 5, c.y - 5}, {c.x + 5, c.y + 5}, kTeal, 2);
      else
        handle_dot(dl, c);
    }
  }
  if (d.redraw) {
    // Same margins as in fit_plan_box, so clicks on the view button above do not also set a point.
    const ImVec2 a{r.min.x + 12, r.min.y + 44}, b{r.max.x - 12, r.max.y - 44};
    ImGui::SetCursorScreenPos(a);
    // ImGui does not accept an invisible button of zero size, hence at least 1 point each way.
    ImGui::InvisibleButton("##neu", {std::max(b.x - a.x, 1.0f), std::max(b.y - a.y, 1.0f)});
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) plattform::fenster::show_crosshair_cursor();
    // Once the first point is set, a line previews the run up to the pointer; only the click below
    // changes the design.
    if (d.redraw_step && hovered && pointer_known()) {
      const gebaeude::Pt end = treppe::axis_end(*d.redraw_step, snapped());
      dl->AddLine(screen(*d.redraw_step), screen(end), kTeal, 3);
    }
    if (d.redraw_step) handle_dot(dl, screen(*d.redraw_step));
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left) && pointer_known()) treppe::redraw_click(d, snapped());
  }

  text(dl,
       semi(),
       14,
       {r.min.x + 13, r.min.y + 14},
       Anchor::top_left,
       kInk,
       "Grundriss   ·   " + storey_name(house, s));
  ImGui::SetCursorScreenPos({r.max.x - 11 - 72, r.min.y + 9});
  ImGui::PushFont(semi());
  // Scales the font to 12 points whatever size it was loaded at: 16 gives a factor of 0.75. The
  // factor belongs to the window and must go back to 1 for the texts that follow.
  ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
  // The label names the view a click leads to, not the one shown.
  if (look::button(d.upper_view ? "Antritt##sicht" : "Austritt##sicht", {72, 28}))
    d.upper_view = !d.upper_view;
  ImGui::SetWindowFontScale(1);
  ImGui::PopFont();
  const bool first_waiting = d.redraw && !d.redraw_step;
  const std::string hint = d.redraw ? (first_waiting ? "1   Antritt setzen" : "2   Austritt setzen")
                                    : "Enden ziehen  ·  Mitte verschiebt den Lauf";
  ImFont* body = ImGui::GetFont();
  text(dl,
       body,
       11,
       {(r.min.x + r.max.x) / 2, r.max.y - 13},
       Anchor::bottom_centre,
       d.redraw ? kTeal : kGrey,
       hint);
  ImGui::SetCursorScreenPos(cursor);
}

void show_stair_editor(PaneRect r, const gebaeude::House& house, treppe::StairDesign& d) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  card(dl, r);
  const stufen::Stair& st = d.current;
  const std::size_t lo = st.lower;
  // Without a storey above there is no height to climb, and the next level is read below.
  if (lo + 1 >= house.levels.size()) return;
  const float W = r.min.x, X = r.max.x, T = r.min.y, B = r.max.y;
  text(dl, semi(), 15, {W + 17, T + 15}, Anchor::top_left, kInk, "Längsschnitt");
  text(dl,
       semi(),
       12,
       {X - 16, T + 16},
       Anchor::top_right,
       kTeal,
       storey_name(house, lo) + "  →  " + storey_name(house, lo + 1));

  const double H = bezug::stair_storey_height(st, house), L = bezug::stair_run_length(st);
  const double rr = bezug::stair_riser_height(st, house), g = bezug::stair_going(st);
  const std::uint64_t c = st.covered, n = st.rises;
  const float S = section_scale(r, H, L);
  // From here on lengths are in points: going, run and riser, and the distance the slabs reach
  // past the flight.
  const float gp = float(g) * S, R = float(L) * S, rp = float(rr) * S, K = 0.58f * S;
  // The flight is centred and climbs to the right. The slab edge lies as many goings from the
  // first riser as steps are covered: at 100 points per metre, a going of 0.27 m and 4 covered
  // steps, 108 points from x0.
  const float x0 = (W + X) / 2 - R / 2, x1 = x0 + R, xe = x0 + gp * float(c);
  // Screen y grows downwards, so the upper floor has the smaller value.
  const float yL = S * float(H) / 2 + (T + B) / 2 + 7, yU = yL - S * float(H);
  const gebaeude::Plate& upper = house.levels[lo + 1].plate;
  const gebaeude::Plate& lower = house.levels[lo].plate;
  // The underside of the upper slab, below both finish and slab; the free height is measured from
  // here.
  const float yS = yU + float(upper.slab + upper.finish) * S;
  const float lower_depth = float(lower.slab + lower.finish) * S;

  dl->PushClipRect(r.min, r.max, true);
  for (float x : {xe, x1}) dl->AddLine({x, yU - 41}, {x, yU}, kLight, 0.85f);
  // The opening spans the goings that are not covered: 19 rises have 18 goings, 4 covered leave
  // 14, at 0.27 m that is 3.78 m. The subtraction runs in double because unsigned numbers would
  // wrap when more steps are covered than exist.
  if (!d.remove)
    knoepfe::paint_dimension_line(
        dl,
        {xe, yU - 34},
        {x1, yU - 34},
        "Öffnung   " + treppe::format_stair_metres(g * std::max(double(n) - 1 - double(c), 0.0)),
        kTeal);
  // With the stair marked for removal the upper slab is drawn through to the right, closing the
  // opening.
  knoepfe::paint_section_slab(dl, {x0 - K, yU}, {d.remove ? x1 + K : xe, yS}, float(upper.finish) * S);
  knoepfe::paint_section_slab(dl, {x1, yU}, {x1 + K, yS}, float(upper.finish) * S);
  knoepfe::paint_section_slab(dl, {x0 - K, yL}, {x1 + K, yL + lower_depth}, float(lower.finish) * S);
  text(dl,
       semi(),
       12,
       {x0 - K, yU - 6},
       Anchor::bottom_left,
       kInk,
       bezug::format_level_m(bezug::storey_elevation(house, lo + 1)));
  text(dl,
       semi(),
       12,
       {x0 - K, yL - 6},
       Anchor::bottom_left,
       kInk,
       bezug::format_level_m(bezug::storey_elevation(house, lo)));
  dl->AddLine({x1 + K, yL}, {x1 + K + 24, yL}, kLight, 0.9f);
  dl->AddLine({x1 + K, yU}, {x1 + K + 24, yU}, kLight, 0.9f);
  knoepfe::paint_dimension_line(
      dl, {x1 + K + 19, yL}, {x1 + K + 19, yU}, treppe::format_stair_metres(H), kInk);

  // A flight has one going fewer than rises, so below two rises there is no step to draw.
  if (!d.remove && n >= 2) {
    const float w = std::min(0.145f * S, 21.0f);
    // The corner at the foot is limited so that the waist ends at the floor line instead of
    // cutting into the lower slab.
    const ImVec2 waist[] = {{x0, yL - 0.15f * rp},
                            {x1, yU + 0.85f * rp},
                            {x1, yU + 0.85f * rp + w},
                            {x0, yL - 0.15f * rp + std::min(0.15f * rp, w)}};
    dl->AddConvexPolyFilled(waist, 4, kInk);
    dl->AddPolyline(waist, 4, kSlate, ImDrawFlags_Closed, 1);
    const float b = std::min(std::max(0.043f * S, 1.6f), 6.5f);
    // Draws one tread fewer than there are rises, as the last rise ends on the upper floor: 19
    // rises give k from 0 to 17. At most 49 steps are drawn, while the dimension texts keep the
    // full count.
    for (std::uint64_t k = 0; k + 2 <= n && k <= 48; ++k) {
      const float xk = x0 + float(k) * gp, yk = yL - float(k) * rp;
      dl->AddRectFilled({xk, yk - rp}, {xk + 0.6f * b, yk}, kWood);
      dl->AddRectFilled({xk - 0.36f * b, yk - rp}, {xk + gp, yk - rp + b}, look::col32(look::stair_nosing));
      dl->AddRect({xk - 0.36f * b, yk - rp}, {xk + gp, yk - rp + b}, kWood, 0, 0, 0.9f);
    }
    const double free_height = bezug::stair_free_height(st, house);
    const ImU32 tone = treppe::free_height_short(d.clear_target, free_height) ? kAlarm : kTeal;
    // The level reached after the covered rises: 4 rises of 15 points put it 60 above the lower
    // floor. The free height line runs from the slab edge down to it.
    const float yF = yL - rp * float(c);
    dl->AddLine({xe, yS}, {xe, yF}, tone, 0.8f);
    // About half a going left of the edge, but no further than 6 points inside the slab's left
    // end, which matters when few steps are covered.
    const float xf = std::max(xe - 0.53f * gp, x0 - K + 6);
    knoepfe::paint_dimension_line(dl, {xf, yS}, {xf, yF}, treppe::format_stair_metres(free_height), tone);
    const float yD = yL + lower_depth + 22;
    dl->AddLine({x0, yL}, {x0, yD + 5}, kLight, 0.9f);
    dl->AddLine({x1, yL}, {x1, yD + 5}, kLight, 0.9f);
    knoepfe::paint_dimension_line(dl,
                                  {x0, yD},
                                  {x1, yD},
                                  std::to_string(n - 1) + " × " + treppe::format_stair_millimetres(g) +
                                      "   =   " + treppe::format_stair_metres(L),
                                  kInk);
    // In a smaller pane these two texts are left out, as they would crowd the flight.
    if (X - W > 425 && B - T > 380) {
      const ImVec2 at{x0 + 0.72f * R, yL - 0.19f * S * float(H)};
      text(dl, semi(), 12, at, Anchor::bottom_centre, kGrey, std::to_string(n) + " Steigungen");
      text(dl, semi(), 12, {at.x, at.y + 5}, Anchor::top_centre, kTeal, treppe::format_stair_millimetres(rr));
    }
  }
  dl->PopClipRect();

  // Handled after the clipping ends and under the same condition as the flight, so the handle
  // exists only where an edge was drawn.
  if (!d.remove && n >= 2) {
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({xe - 13, yS - 13});
    ImGui::InvisibleButton("##deckenkante", {26, 26});
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) {
      ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
      if (!ImGui::IsItemActive()) ImGui::SetTooltip("Deckenkante ziehen · rastet an den Stufen ein");
    }
    // Only the horizontal pointer position counts. A going without width offers no steps to snap
    // to, so the drag is then ignored.
    if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0) && pointer_known() &&
        gp > 0)
      d.current.covered = treppe::slab_edge_covered(pointer().x, x0, gp, n);
    // Drawn at the edge's position from before the drag, in line with the slab painted above.
    handle_dot(dl, {xe, yS});
    ImGui::SetCursorScreenPos(cursor);
    // With the stair marked for removal there is no slab edge to drag, so no hint either.
    text(dl,
         ImGui::GetFont(),
         11,
         {W + 16, B - 12},
         Anchor::bottom_left,
         kGrey,
         "Deckenkante am türkisen Punkt ziehen");
  }
}

void stair_dimension_rows(PaneRect r, const gebaeude::House& house, const treppe::StairDesign& d) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  card(dl, r);
  if (std::size_t(d.current.lower) + 1 >= house.levels.size()) return;
  // Each figure gets a fifth of the card, so more than five would run past its right edge.
  const float mid = (r.min.y + r.max.y) / 2, C = (r.max.x - r.min.x) / 5;
  const auto figures = treppe::stair_strip_figures(house, d);
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const float xi = r.min.x + float(i) * C;
    // Dividers stand between the columns, so the first has none on its left.
    if (i >= 1) dl->AddLine({xi, mid - 18}, {xi, mid + 18}, kBorder, 1);
    text(dl, ImGui::GetFont(), 11.5f, {xi + 13, mid - 3}, Anchor::bottom_left, kGrey, figures[i].label);
    const ImU32 tone = figures[i].tone == treppe::StripFigure::Tone::alarm  ? kAlarm
                       : figures[i].tone == treppe::StripFigure::Tone::teal ? kTeal
                                                                            : kInk;
    // Columns under 145 points, that is a card narrower than 725, get the smaller size so that
    // longer values fit better.
    text(dl, semi(), C < 145 ? 14.0f : 16.0f, {xi + 13, mid + 2}, Anchor::top_left, tone, figures[i].value);
  }
}

}  // namespace ortval::treppen
