/*
 * Draws an opening in its wall as a 3D view, elevation, section or plan, with dimension labels
 * that can be clicked and dragged. Each frame brings the scene up to date, derives one projection
 * from wall coordinates (along, across, up) to the screen, and uses it for the drawings, the
 * labels and the start of a drag, so that these agree. The view never changes the measures itself:
 * a drag returns new ones in the result, and they take effect when the caller passes them in
 * again. Measures that do not fit leave the last valid scene on screen under a veil, with a
 * message and without handles.
 */
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/ansicht.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/fenster/bausatz/greifen/zeichnen.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/werkstueck/werkstueck.hpp"
#include "ortval-plan/src/modell/greifen/zeichnen/zeichnen.hpp"
#include "ortval-plan/src/modell/raum/gpu/paint.hpp"
#include "ortval-plan/src/modell/raum/house_scene.hpp"
#include "ortval-plan/src/modell/raum/view_fit.hpp"

namespace ortval::greifen {
namespace {

// The veil and the hatch are translucent, so what lies beneath them stays visible.
constexpr ImU32 ink = look::col32(look::text_navy), accent = look::col32(look::teal),
                active_colour = look::col32(look::active_brown),
                background = look::col32(look::pale_grey_blue), wall_face = look::col32(look::wall_face),
                other_opening = look::col32(look::other_opening), dark_mark = look::col32(look::dark_mark),
                glass = look::col32(look::glass), leaf = look::col32(look::leaf),
                timber = look::col32(look::timber), warning = look::col32(look::warning_red),
                veil = look::col32(look::pale_grey_blue, 124), hatch = look::col32(look::muted, 112);

ImU32 layer_fill(std::uint8_t kind) {
  switch (kind) {
    case 1:
    case 7:
      return look::col32(look::layer_warm);
    case 2:
    case 4:
    case 5:
      return look::col32(look::layer_cool);
    case 3:
      return look::col32(look::layer_plain);
    // Kinds outside 1 to 7 get the leaf colour rather than none.
    default:
      return leaf;
  }
}

// Points stay in double until they reach the draw list.
ImVec2 iv(ViewPt p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// Falls back to ImGui's current font when the semi-bold one is not loaded.
ImFont* semi() {
  return plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
}

void text_centred(ImDrawList* list, float size, ViewPt c, ImU32 colour, const std::string& text) {
  const ImVec2 t = semi()->CalcTextSizeA(size, 1e9f, 0, text.c_str());
  list->AddText(semi(), size, ImVec2(float(c.x) - t.x / 2, float(c.y) - t.y / 2), colour, text.c_str());
}

// Fills and outlines a polygon, dropping points that coincide with the last one kept.
void fill_quad(ImDrawList* list, std::array<ViewPt, 4> q, ImU32 fill, ImU32 stroke) {
  std::vector<ImVec2> kept{iv(q[0])};
  // Compared with the last point kept, not the previous corner, so a run of coinciding corners
  // shrinks to one.
  for (std::size_t i = 1; i < 4; ++i)
    if (std::hypot(q[i].x - kept.back().x, q[i].y - kept.back().y) > 0.001) kept.push_back(iv(q[i]));
  // The outline is closed, so the last point must not coincide with the first either.
  if (kept.size() >= 3 && std::hypot(kept.back().x - kept[0].x, kept.back().y - kept[0].y) <= 0.001)
    kept.pop_back();
  // A face without width or height draws nothing: with s0 equal to s1 the corners come as A, A, B,
  // B, and two points remain.
  if (kept.size() < 3) return;
  list->AddConvexPolyFilled(kept.data(), int(kept.size()), fill);
  list->AddPolyline(kept.data(), int(kept.size()), stroke, ImDrawFlags_Closed, 0.9f);
}

// A box from (along0, up0) to (along1, up1) at `across`, or across0 … across1 for the section and plan.
void face(ImDrawList* list, const GripProjection& p, double s0, double s1, double d0, double d1, double z0,
          double z1, ImU32 fill, ImU32 stroke, ViewMode mode) {
  // Each mode leaves one direction out: the plan ignores the heights, the section the position
  // along the wall, the elevation the depth. Callers pass 0 for the direction left out.
  if (mode == ViewMode::plan)
    fill_quad(list, {p.at(s0, d0, 0), p.at(s1, d0, 0), p.at(s1, d1, 0), p.at(s0, d1, 0)}, fill, stroke);
  else if (mode == ViewMode::section)
    fill_quad(list, {p.at(0, d0, z0), p.at(0, d1, z0), p.at(0, d1, z1), p.at(0, d0, z1)}, fill, stroke);
  else
    fill_quad(list, {p.at(s0, 0, z0), p.at(s1, 0, z0), p.at(s1, 0, z1), p.at(s0, 0, z1)}, fill, stroke);
}

// An opening in wall coordinates. Start is the smaller end whatever way the opening was drawn;
// runs_back remembers that it was drawn against the wall direction, which decides the hinge side
// of a door.
struct Shown {
  double start, end, sill, head;
  bool door, edited, runs_back, back_swing;
  std::uint32_t id;
};

// Joint, frame offset and half depth of an opening from the layer computation; without an entry 0, 0 and
// min(t/2, 0.055).
struct Fit {
  double joint, offset, half;
};
Fit fit_of(const GripScene& scene, std::uint32_t id, double t) {
  const auto it = scene.openings.find(id);
  if (it == scene.openings.end()) return {0, 0, std::min(t / 2, 0.055)};
  // The entry holds offset, half depth and joint in this order; its fourth value is used by the
  // section for the sill.
  return {it->second[2], it->second[0], it->second[1]};
}

// The neighbours come with their stored measures, the edited opening with `size`. It comes last,
// so it is painted over the others.
std::vector<Shown> shown_openings(const WallContext& wall, const Size& size) {
  std::vector<Shown> out;
  // Projection onto the wall axis: with an axis of length 1 this is the distance from the wall's
  // start.
  auto along = [&](gebaeude::Pt q) {
    return (q.x - wall.wall.a.x) * wall.axis.x + (q.y - wall.wall.a.y) * wall.axis.y;
  };
  for (const gebaeude::Item& it : wall.neighbours) {
    const double a = along(it.a), b = along(it.b);
    // An opening from 3.2 to 2.2 becomes start 2.2, end 3.2 with runs_back set.
    out.push_back({std::min(a, b),
                   std::max(a, b),
                   it.sill,
                   it.sill + it.height,
                   it.kind == gebaeude::Kind::door,
                   false,
                   b < a,
                   it.back_swing,
                   it.id});
  }
  out.push_back({size.left,
                 size.left + size.width,
                 size.sill,
                 size.sill + size.height,
                 wall.original.kind == gebaeude::Kind::door,
                 true,
                 wall.reverse,
                 wall.original.back_swing,
                 wall.original.id});
  return out;
}

// Along and across the wall axis of a plan point.
std::array<double, 2> local_of(const WallContext& wall, std::array<double, 2> q) {
  // Taken relative to the wall's start. Across is 0 on the wall's reference line and grows along
  // its normal.
  const double x = q[0] - wall.wall.a.x, y = q[1] - wall.wall.a.y;
  return {x * wall.axis.x + y * wall.axis.y, x * wall.normal.x + y * wall.normal.y};
}

// 45° lines every 9 px across the rectangle, the first one rectangle height left of its left edge, clipped
// to the rectangle shrunk by 1 px.
void hatch_rect(ImDrawList* list, ViewPt lo, ViewPt hi) {
  const double x0 = std::min(lo.x, hi.x), x1 = std::max(lo.x, hi.x);
  const double y0 = std::min(lo.y, hi.y), y1 = std::max(lo.y, hi.y);
  // Shrinking by 1 px on each side would leave nothing of a smaller rectangle.
  if (!(x1 - x0 > 2 && y1 - y0 > 2)) return;
  list->PushClipRect(ImVec2(float(x0 + 1), float(y0 + 1)), ImVec2(float(x1 - 1), float(y1 - 1)), true);
  const double h = y1 - y0;
  int n = 0;
  // Each line rises from the bottom edge to the top one, so starting one height further left also
  // fills the upper left corner. A rectangle of 90 × 45 px takes 135 / 9 = 15 lines; the cap of
  // 520 bounds the work when zoomed far in.
  for (double x = x0 - h; x < x1 && n < 520; x += 9, ++n)
    list->AddLine(ImVec2(float(x), float(y1)), ImVec2(float(x + h), float(y0)), hatch, 0.79f);
  list->PopClipRect();
}

}  // namespace

std::array<std::array<double, 2>, 49> plan_door_swing(double inner_start, double inner_end, double off,
                                                      bool runs_back, bool back_swing) {
  // The hinge is at the end where the opening was begun, so drawing it the other way round moves
  // the hinge to the other jamb.
  const double hinge = runs_back ? inner_end : inner_start, other = runs_back ? inner_start : inner_end;
  // Signed: a door drawn against the wall direction swings to the other side, where the plan's depth
  // range reserves room for it.
  const double d = other - hinge, sigma = back_swing ? -1 : 1;
  std::array<std::array<double, 2>, 49> out;
  // 48 equal steps over a quarter circle, from the closed leaf at the far jamb to the open one
  // square to the wall. From 1 to 2 with offset 0 the arc runs from (2, 0) to (1, 1); with
  // runs_back it runs from (1, 0) to (2, -1).
  for (int i = 0; i <= 48; ++i) {
    const double th = i / 48.0 * 3.14159265358979323846 / 2;
    out[std::size_t(i)] = {hinge + d * std::cos(th), off + sigma * d * std::sin(th)};
  }
  return out;
}

namespace {

void draw_end_marks(ImDrawList* list, const GripProjection& p, double length) {
  const ViewPt a = p.at(0, 0, 0), b = p.at(length, 0, 0);
  const double d = std::hypot(b.x - a.x, b.y - a.y);
  // Direction of the wall on the screen. A wall seen end-on has no length there, and the fallback
  // avoids dividing by zero.
  const double ux = d > 0 ? (b.x - a.x) / d : 1, uy = d > 0 ? (b.y - a.y) / d : 0;
  const ViewPt ma{a.x - 16 * ux, a.y - 16 * uy},
      mb{d > 0 ? b.x + 16 * ux : b.x - 16, d > 0 ? b.y + 16 * uy : b.y};
  for (auto [m, letter] : {std::pair{ma, "A"}, std::pair{mb, "B"}}) {
    list->AddCircleFilled(iv(m), 10, dark_mark);
    text_centred(list, 12, m, look::col32(look::white), letter);
  }
}

void draw_plan(ImDrawList* list, const GripProjection& p, const GripScene& scene, const WallContext& wall,
               const Size& size) {
  // The plan is a horizontal cut through the middle of the edited opening, so its height moves
  // with sill and height.
  const double t = wall.wall.thick, c = size.sill + size.height / 2;
  for (const raum::LayerPiece& l : scene.layers) {
    // The top does not belong to the piece: with pieces from 0 to 1 and from 1 to 2.5, a cut at 1
    // meets only the upper one and nothing is painted twice.
    if (!(c >= l.bottom && c < l.top)) continue;
    std::array<ViewPt, 4> q;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto [s, d] = local_of(wall, l.corners[i]);
      q[i] = p.at(s, d, 0);
    }
    fill_quad(list, q, layer_fill(l.kind), ink);
  }
  for (const Shown& o : shown_openings(wall, size)) {
    // A neighbour above or below the cut is left out; the edited opening is always drawn.
    if (!o.edited && !(c >= o.sill && c < o.head)) continue;
    const ImU32 k = o.edited ? accent : dark_mark;
    const auto [j, off, h] = fit_of(scene, o.id, t);
    // Frame width: 19 % of the height or 20 % of the width between the joints, but at most 0.065
    // m. An opening of 1.00 × 1.20 with a joint of 0.01 gets 0.065; one only 0.20 wide gets 0.2 *
    // 0.18 = 0.036.
    const double f =
        std::min({0.19 * (o.head - o.sill - 2 * j), 0.2 * std::max(o.end - o.start - 2 * j, 0.0), 0.065});
    face(list, p, o.start + j, o.start + j + f, off - h, off + h, 0, 0, k, ink, ViewMode::plan);
    face(list, p, o.end - j - f, o.end - j, off - h, off + h, 0, 0, k, ink, ViewMode::plan);
    const double in0 = o.start + j + f, in1 = o.end - j - f;
    // A window gets two lines for the pane, 24 mm apart, and no swing.
    if (!o.door) {
      for (double d : {off - 0.012, off + 0.012})
        list->AddLine(iv(p.at(in0, d, 0)), iv(p.at(in1, d, 0)), k, 1.2f);
      continue;
    }
    // Must choose the same end as plan_door_swing, so that the leaf line meets the last point of
    // the arc.
    const double hinge = o.runs_back ? in1 : in0;
    const auto swing = plan_door_swing(in0, in1, off, o.runs_back, o.back_swing);
    list->AddLine(iv(p.at(hinge, off, 0)), iv(p.at(swing.back()[0], swing.back()[1], 0)), k, 2);
    std::vector<ImVec2> arc;
    for (const auto& [along, across] : swing) arc.push_back(iv(p.at(along, across, 0)));
    // No closing flag: the arc stays open.
    list->AddPolyline(arc.data(), int(arc.size()), k, 0, 1.1f);
  }
  draw_end_marks(list, p, wall.length);
}

void draw_section(ImDrawList* list, const GripProjection& p, const GripScene& scene, const WallContext& wall,
                  const Size& size) {
  // The section plane stands across the wall at the middle of the edited opening's width.
  const double t = wall.wall.thick, cut = size.left + size.width / 2;
  for (const raum::LayerPiece& l : scene.layers) {
    // An empty range at first: a piece the plane misses keeps hi below lo and is skipped further
    // down.
    double lo = 1e300, hi = -1e300;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto a = local_of(wall, l.corners[i]), b = local_of(wall, l.corners[(i + 1) % 4]);
      const double da = a[0] - cut, db = b[0] - cut;
      // A corner exactly on the plane counts directly, since the crossing test below only sees
      // edges with ends on opposite sides.
      if (da == 0) lo = std::min(lo, a[1]), hi = std::max(hi, a[1]);
      if (da * db < 0) {
        // Linear interpolation along the edge. With ends 0.5 before and 1.5 behind the plane the
        // fraction is 0.5 / 2 = 0.25 from a.
        const double d = a[1] + (b[1] - a[1]) * da / (a[0] - b[0]);
        lo = std::min(lo, d), hi = std::max(hi, d);
      }
    }
    // Also drops a piece that the plane only touches at one corner.
    if (!(hi - lo > 1e-8)) continue;
    face(list, p, 0, 0, lo, hi, l.bottom, l.top, layer_fill(l.kind), ink, ViewMode::section);
    const ViewPt a = p.at(0, lo, l.bottom), b = p.at(0, hi, l.top);
    // On layers thinner than 9 px on the screen the hatch would hide the fill.
    if (std::abs(b.x - a.x) > 9 && std::abs(b.y - a.y) > 9) hatch_rect(list, a, b);
  }
  const double j = wall.gap, o = wall.recess, h = wall.frame > 0 ? wall.frame : std::min(t / 2, 0.055);
  const double f = std::min({0.19 * (size.height - 2 * j), 0.2 * (size.width - 2 * j), 0.065});
  const double head = size.sill + size.height;
  // A door has a frame piece at the head only; its leaf, 48 mm thick, reaches down to the bottom
  // joint.
  if (wall.original.kind == gebaeude::Kind::door) {
    face(list, p, 0, 0, o - h, o + h, head - j - f, head - j, dark_mark, ink, ViewMode::section);
    face(list, p, 0, 0, o - 0.024, o + 0.024, size.sill + j, head - j - f, timber, ink, ViewMode::section);
  } else {
    face(list, p, 0, 0, o - h, o + h, size.sill + j, size.sill + j + f, accent, ink, ViewMode::section);
    face(list, p, 0, 0, o - h, o + h, head - j - f, head - j, accent, ink, ViewMode::section);
    list->AddLine(iv(p.at(0, o, size.sill + j + f)), iv(p.at(0, o, head - j - f)), glass, 4.5f);
    for (double d : {o - 0.008, o + 0.008})
      list->AddLine(iv(p.at(0, d, size.sill + j + f)), iv(p.at(0, d, head - j - f)), accent, 1);
    // The sill fills the bottom joint and passes the wall on both sides, by the entry's fourth
    // value on one and 36 mm on the other. Without an entry, or with a joint of 0, nothing
    // appears.
    if (const auto it = scene.openings.find(wall.original.id); it != scene.openings.end())
      face(list,
           p,
           0,
           0,
           -t / 2 - it->second[3],
           t / 2 + 0.036,
           size.sill,
           size.sill + j,
           leaf,
           ink,
           ViewMode::section);
  }
  const ViewPt axis = p.at(0, 0, 0);
  // Marks the wall's height 0, a fixed 137 px to either side of the wall line at any zoom.
  list->AddLine(
      ImVec2(float(axis.x - 137), float(axis.y)), ImVec2(float(axis.x + 137), float(axis.y)), ink, 1.4f);
  const std::string caption = wall.label + " · " + format_m_text(wall.z);
  const ImVec2 ts = semi()->CalcTextSizeA(12, 1e9f, 0, caption.c_str());
  // The text width is subtracted, so the caption ends 20 px left of the wall line however long it
  // is.
  list->AddText(semi(), 12, ImVec2(float(axis.x - 20) - ts.x, float(axis.y + 12)), ink, caption.c_str());
}

// Paints from back to front: wall face, the whole opening in white, the frame colour inside the
// joints, then glass or leaf. Joint and frame are what the next layer leaves uncovered, so the
// order matters.
void draw_elevation(ImDrawList* list, const GripProjection& p, const GripScene& scene,
                    const WallContext& wall, const Size& size) {
  const double t = wall.wall.thick;
  face(list, p, 0, wall.length, 0, 0, 0, wall.wall.height, wall_face, ink, ViewMode::elevation);
  for (const Shown& o : shown_openings(wall, size)) {
    const ImU32 k = o.edited ? accent : other_opening;
    const double j = fit_of(scene, o.id, t).joint;
    face(list, p, o.start, o.end, 0, 0, o.sill, o.head, look::col32(look::white), ink, ViewMode::elevation);
    face(list, p, o.start + j, o.end - j, 0, 0, o.sill + j, o.head - j, k, k, ViewMode::elevation);
    const double f = std::min({0.19 * (o.head - o.sill - 2 * j), 0.2 * (o.end - o.start - 2 * j), 0.065});
    // A door has no bottom frame, so its leaf starts right above the joint.
    const double x0 = o.start + j + f, x1 = o.end - j - f, z0 = o.sill + j + (o.door ? 0 : f),
                 z1 = o.head - j - f;
    face(list, p, x0, x1, 0, 0, z0, z1, o.door ? leaf : glass, k, ViewMode::elevation);
    if (!o.door) {
      // One pane for every started 1.3 m between the joints, from 1 to 20. An opening of 2.70 with
      // a joint of 0.01 gives 2.68 / 1.3, rounded up to 3 panes, and so two bars between them.
      const int panes = std::clamp(int(std::ceil((o.end - o.start - 2 * j) / 1.3)), 1, 20);
      for (int i = 1; i < panes; ++i) {
        // The bars are 0.86 of a frame width wide, centred on the division.
        const double m = x0 + double(i) / panes * (x1 - x0), half = 0.43 * f;
        face(list, p, m - half, m + half, 0, 0, z0, z1, k, k, ViewMode::elevation);
      }
    } else {
      // The handle sits a tenth of the leaf's width from the edge away from the hinge, which is at
      // the far end when the opening runs back.
      const double at = o.runs_back ? x0 + 0.1 * (x1 - x0) : x1 - 0.1 * (x1 - x0);
      // Just under half the leaf's height, counted up to 2 m, so never more than 0.98 m above its
      // lower edge.
      list->AddCircleFilled(iv(p.at(at, 0, z0 + 0.49 * std::min(z1 - z0, 2.0))), 2.8f, k);
    }
  }
  draw_end_marks(list, p, wall.length);
}

// The view axis a label's measure moves along: along the wall for width and position, up for sill and head.
ViewPt label_axis(const GripProjection& p, std::uint8_t kind) {
  // Depends on width and position being numbered no higher than label_position, and sill and head
  // above it.
  return kind <= label_position ? p.a : p.u;
}

// A handle whose axis is shorter than 2 px per metre cannot be dragged, so it shows no dot.
void draw_labels(ImDrawList* list, const std::vector<GripLabel>& labels, const GripViewState& s,
                 std::uint8_t focused, bool handles, const GripProjection& p) {
  auto state_of = [&](const GripLabel& l) {
    // During a drag only the dragged label is active; otherwise it is the one with the focus.
    const bool act = s.drag.kind != no_label ? l.kind == s.drag.kind : l.kind == focused;
    return std::pair{act, l.kind == s.hovered};
  };
  for (const GripLabel& l : labels) {
    const auto [act, hov] = state_of(l);
    const ImU32 line = act   ? active_colour
                       : hov ? accent
                             : other_opening,
                tick = act   ? active_colour
                       : hov ? accent
                             : ink;
    const double len = std::hypot(l.offset.x, l.offset.y);
    // Unit direction from the measured points to the dimension line. An offset below 0.1 px has no
    // usable direction, so the horizontal is taken.
    const ViewPt v = len < 0.1 ? ViewPt{1, 0} : ViewPt{l.offset.x / len, l.offset.y / len};
    auto shifted = [&](ViewPt q) { return ImVec2(float(q.x + 5 * v.x), float(q.y + 5 * v.y)); };
    // Extension lines from both measured points (the base is the dimension start less the offset), each
    // 5 px off its point and 5 px beyond the dimension line.
    const ViewPt base{l.start.x - l.offset.x, l.start.y - l.offset.y};
    list->AddLine(shifted(l.handle), shifted(l.end), line, 1);
    list->AddLine(shifted(base), shifted(l.start), line, 1);
    list->AddLine(iv(l.start), iv(l.end), line, 1);
    // The end ticks run along the offset, 4 px to either side of the dimension line.
    for (ViewPt e : {l.start, l.end})
      list->AddLine(ImVec2(float(e.x - 4 * v.x), float(e.y - 4 * v.y)),
                    ImVec2(float(e.x + 4 * v.x), float(e.y + 4 * v.y)),
                    tick,
                    1.5f);
    // A box pushed aside from its dimension line keeps a leader to it.
    const ViewPt mid{(l.start.x + l.end.x) / 2, (l.start.y + l.end.y) / 2};
    const ViewPt centre{(l.box_min.x + l.box_max.x) / 2, (l.box_min.y + l.box_max.y) / 2};
    if (std::hypot(centre.x - mid.x, centre.y - mid.y) > 14) list->AddLine(iv(mid), iv(centre), line, 1);
  }
  // A second pass, so that the boxes and dots of all labels lie over the lines of all labels.
  for (const GripLabel& l : labels) {
    const auto [act, hov] = state_of(l);
    const ImU32 colour = act ? active_colour : accent;
    const bool filled = act || hov;
    list->AddRectFilled(iv(l.box_min), iv(l.box_max), filled ? colour : look::col32(look::white), 4);
    list->AddRect(iv(l.box_min), iv(l.box_max), filled ? colour : ink, 4, 0, 1.1f);
    text_centred(list,
                 12.5f,
                 {(l.box_min.x + l.box_max.x) / 2, (l.box_min.y + l.box_max.y) / 2},
                 filled ? look::col32(look::white) : ink,
                 format_mm_text(l.value));
    const ViewPt axis = label_axis(p, l.kind);
    // The same limit of 2 px per metre governs the cursor and the start of a drag in
    // draw_grip_view; the three must stay in step.
    if (!handles || std::hypot(axis.x, axis.y) < 2) continue;
    const float outer = hov ? 9.8f : act ? 9.8f : 8.5f, inner = hov || act ? 7.8f : 6.5f;
    list->AddCircleFilled(iv(l.handle), outer, look::col32(look::white));
    list->AddCircleFilled(iv(l.handle), inner, act ? active_colour : accent);
    list->AddCircleFilled(iv(l.handle), 2.4f, look::col32(look::white));
  }
}

}  // namespace

// Builds the scene for trial measures on a copy of the opening; items and model are only read.
// Fails when the wall's layers cannot be computed, when the preview has no body, or when there are
// no layer pieces to cut.
grundlage::Result<GripScene> build_grip_scene(const gebaeude::Items& items, const projekt::Book& model,
                                              const WallContext& wall, const Size& m,
                                              const std::optional<raum::SharedGpuState>& gpu) {
  gebaeude::Item opening = wall.original;
  // While position and width are unchanged the stored end points are kept as they are, rather than
  // recomputed along the axis with rounding.
  if (std::abs(m.left - wall.prior.left) > 1e-11 || std::abs(m.width - wall.prior.width) > 1e-11) {
    const gebaeude::Pt a{wall.wall.a.x + wall.axis.x * m.left, wall.wall.a.y + wall.axis.y * m.left};
    const gebaeude::Pt b{wall.wall.a.x + wall.axis.x * (m.left + m.width),
                         wall.wall.a.y + wall.axis.y * (m.left + m.width)};
    // Keeps the direction in which the opening was drawn. With the wall starting at 0 along x,
    // left 1.2 and width 1, it runs from 1.2 to 2.2, or from 2.2 to 1.2 when reversed.
    opening.a = wall.reverse ? b : a;
    opening.b = wall.reverse ? a : b;
  }
  opening.sill = m.sill;
  opening.height = m.height;
  // Holds pointers to the wall's neighbours and to the local copy, so the list must not outlive
  // this function. Layers and scene get the same list and so see the same measures.
  std::vector<const gebaeude::Item*> openings;
  for (const gebaeude::Item& it : wall.neighbours) openings.push_back(&it);
  openings.push_back(&opening);
  const auto build_up = raum::compute_wall_layers(items, model, wall.wall, openings);
  if (!build_up) return grundlage::fail("Ungültige Wandanschlüsse.");
  raum::SceneSource source;
  // Puts the scene's origin at the wall's start. project_grip_preview counts on this when it
  // projects the wall start as (0, 0, 0).
  source.origin_x = wall.wall.a.x;
  source.origin_y = wall.wall.a.y;
  raum::add_wall_to_scene(source,
                          wall.wall,
                          openings,
                          wall.wall.a.x,
                          wall.wall.a.y,
                          raum::Marking{true, std::int64_t(opening.id)},
                          *build_up);
  auto preview = raum::werkstueck::build_scene_preview(std::move(source), gpu);
  if (!preview) return grundlage::fail("Leere Wand. Aufbau und Rohbaumaße prüfen.");
  // The 2D drawings cut through the layer bodies; a build-up without them has no profile to show.
  if (build_up->pieces.empty()) return grundlage::fail("Das Wandprofil fehlt.");
  return GripScene{build_up->pieces, build_up->details, std::move(*preview)};
}

// Keeps the scene in step with the measures. It builds only when the measures fit and differ from
// those last built, so an unchanged frame costs just the checks. The scene and the measures it was
// built from are set together.
void update_grip_scene(GripViewState& s, const gebaeude::Items& items, const projekt::Book& model,
                       const WallContext& wall, const Size& size,
                       const std::optional<raum::SharedGpuState>& gpu) {
  const auto fit = check_opening_fits(wall, size);
  // Set on each call, so the message goes away as soon as the measures fit again.
  s.message = fit.value_or("");
  std::optional<Size> target;
  if (!fit && (!s.built || !s.scene || !measures_unchanged(size, *s.scene))) target = size;
  // When the very first measures do not fit, the stored ones are built instead, so that there is
  // something to show beside the message.
  if (fit && !s.built) target = wall.prior;
  if (!target) return;
  auto built = build_grip_scene(items, model, wall, *target, gpu);
  if (!built) {
    // The former scene stays. Its measures still differ from the wanted ones, so the next call
    // tries the build again.
    s.message = built.error().text;
    return;
  }
  s.built = std::make_shared<GripScene>(std::move(*built));
  s.scene = *target;
}

std::string grip_scene_label(const GripViewState& s) {
  if (!s.built) return {};
  // Tells whether the preview holds a scene on the graphics card or is drawn by the processor.
  return s.built->preview.gpu_scene ? "3D · Grafikkarte" : "3D · Prozessor";
}

raum::werkstueck::PreviewCamera grip_preview_camera(const GripViewState& s, const WallContext& wall,
                                                    const ViewRect& view) {
  // At least 1, since the shift is given as a fraction of the view's size and an empty view would
  // divide by zero.
  const double w = std::max(view.width(), 1.0), h = std::max(view.height(), 1.0);
  // The wall's own angle is taken off the yaw, so the same setting shows a wall from the same side
  // whatever its direction in the plan. A wall along y takes off a quarter turn.
  return {float(s.yaw - std::atan2(wall.axis.y, wall.axis.x)),
          float(s.pitch),
          float(s.zoom * 0.83),
          float(s.pan.x / w),
          float(s.pan.y / h)};
}

GripProjection project_grip_preview(const GripScene& scene, const GripViewState& s, const WallContext& wall,
                                    const ViewRect& view) {
  // The picture size exactly as the preview painter takes it, so labels sit on the painted wall.
  const auto pixels = [](double extent) { return std::uint64_t(std::max(1.0f, std::round(float(extent)))); };
  const raum::OrthoView v = raum::werkstueck::body_preview_view(
      scene.preview, grip_preview_camera(s, wall, view), pixels(view.width()), pixels(view.height()));
  // Projects the wall's start and the points one metre along, across and up from it. The view is
  // orthographic, so these four fix the whole mapping.
  const std::array<ViewPt, 4> q =
      project_quad({{{0, 0, 0}, {wall.axis.x, wall.axis.y, 0}, {wall.normal.x, wall.normal.y, 0}, {0, 0, 1}}},
                   v,
                   scene.preview.centre,
                   {view.min_x, view.min_y});
  GripProjection p;
  p.origin = q[0];
  // What remains are pixels per metre along each wall direction; any point is the origin plus
  // multiples of the three.
  const auto minus = [&](ViewPt r) { return ViewPt{r.x - p.origin.x, r.y - p.origin.y}; };
  p.a = minus(q[1]);
  p.n = minus(q[2]);
  p.u = minus(q[3]);
  return p;
}

std::array<ViewPt, 4> project_quad(const std::array<std::array<double, 3>, 4>& points,
                                   const raum::OrthoView& v, const std::array<double, 3>& centre,
                                   ViewPt offset) {
  std::array<ViewPt, 4> out;
  for (std::size_t k = 0; k < 4; ++k) {
    // Differences in double: project coordinates far from the origin keep their millimetres.
    const double x = points[k][0] - centre[0], y = points[k][1] - centre[1], z = points[k][2] - centre[2];
    // Orthographic: the parts along the view's right and down directions, times the scale, then
    // moved to the picture's centre and to the view's corner. The distance from the viewer has no
    // effect.
    out[k] = {offset.x + float(v.right.x * x + v.right.y * y + v.right.z * z) * v.scale + v.cx,
              offset.y + float(v.down.x * x + v.down.y * y + v.down.z * z) * v.scale + v.cy};
  }
  return out;
}

std::string raster_text(double raster) {
  return raster == 0 ? std::string("Frei") : format_mm_text(raster);
}

void raster_choices(double& raster) {
  for (double r : {0.0, 0.001, 0.005, 0.01, 0.025, 0.05, 0.1})
    if (look::selectable(raster_text(r).c_str(), raster == r)) raster = r;
}

void raster_combo(double& raster) {
  ImGui::SetNextItemWidth(79);
  if (look::begin_combo("##Griffraster", raster_text(raster).c_str())) {
    raster_choices(raster);
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  rahmen::text("Raster", 13, rahmen::kSlate);
}

// One row that sheds its less important parts when space is short: the stored-state checkbox needs
// more than 593 px, the raster choice more than 732.
void grip_view_toolbar(GripViewState& s, float available_width) {
  const float start = ImGui::GetCursorPosX();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(3, ImGui::GetStyle().ItemSpacing.y));
  static constexpr std::pair<const char*, ViewMode> modes[] = {{"3D", ViewMode::three_d},
                                                               {"Ansicht", ViewMode::elevation},
                                                               {"Schnitt", ViewMode::section},
                                                               {"Grundriss", ViewMode::plan}};
  for (const auto& [name, mode] : modes) {
    if (look::selectable(name, s.mode == mode, 0, ImGui::CalcTextSize(name))) choose_grip_mode(s, mode);
    ImGui::SameLine();
  }
  if (look::button("Einpassen")) reset_grip_view(s);
  if (available_width > 593) {
    ImGui::SameLine();
    look::checkbox("Ausgangslage", &s.show_stored);
  }
  if (available_width > 732) {
    // The combo, the row's spacing and the 13-point caption end at the row's right end.
    const float selector = 79 + ImGui::GetStyle().ItemSpacing.x + rahmen::text_width("Raster", 13);
    // The row's end, but never past the area's own content edge (a scroll bar takes its room).
    const float end = std::min(start + available_width, ImGui::GetWindowContentRegionMax().x);
    // Set against the right end, but never left of the row's start.
    ImGui::SameLine(std::max(end - selector, start));
    raster_combo(s.raster);
  }
  ImGui::PopStyleVar();
}

// One frame of the view. The order matters: scene first, then zoom, then the projection, which the
// drawings, labels and pointer handling all use. The clip rectangle pushed here must be popped on
// both ways out.
GripViewResult draw_grip_view(GripViewState& s, const WallContext& wall, const gebaeude::Items& items,
                              const projekt::Book& model, const Size& size, Anchor anchor, Hold hold,
                              std::uint8_t focused, bool interactive, float width, float height) {
  GripViewResult result;
  grip_view_toolbar(s, width);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // One row is taken off for the toolbar, and a minimum size is kept so that the button and the
  // divisions below have a real area.
  const float w = std::max(width - 2, 40.f), h = std::max(height - ImGui::GetFrameHeightWithSpacing(), 46.f);
  // Takes the mouse for the whole view. Once pressed it stays active when the pointer leaves, so a
  // drag can go on outside.
  ImGui::InvisibleButton("##griffansicht", ImVec2(w, h));
  const bool hovered_view = ImGui::IsItemHovered(), held = ImGui::IsItemActive();
  const ViewRect view{origin.x, origin.y, origin.x + w, origin.y + h};
  s.view = view;
  ImDrawList* list = ImGui::GetWindowDrawList();
  list->PushClipRect(iv({view.min_x, view.min_y}), iv({view.max_x, view.max_y}), true);
  list->AddRectFilled(iv({view.min_x, view.min_y}), iv({view.max_x, view.max_y}), background, 3);
  const ImVec2 vmin = iv({view.min_x, view.min_y}), vmax = iv({view.max_x, view.max_y});
  draw_background_grid(list, vmin, vmax);

  update_grip_scene(s, items, model, wall, size, gpu::load_shared_gpu_state(ImGui::GetCurrentContext()));
  if (!s.built || !s.scene) {
    // Nothing valid to draw: the message alone, and no handle.
    draw_centred_hint(list, vmin, vmax, s.message);
    list->PopClipRect();
    return result;
  }
  const GripScene& scene = *s.built;
  const Size shown = *s.scene;  // measures that do not fit leave the last valid state
  ImGuiIO& io = ImGui::GetIO();
  const ViewPt pointer{io.MousePos.x, io.MousePos.y};
  // Zooms before the projection is taken, so picture, labels and hit test of this frame all show
  // the new zoom.
  if (hovered_view) zoom_grip_view(s, view, pointer, plattform::gui::wheel_points(io.MouseWheel));
  const GripProjection p = s.mode == ViewMode::three_d ? project_grip_preview(scene, s, wall, view)
                                                       : project_grip_view(wall, s, view);
  switch (s.mode) {
    case ViewMode::three_d: {
      const raum::werkstueck::PreviewCamera camera = grip_preview_camera(s, wall, view);
      static const std::vector<std::vector<geometriekern::Point3>> no_outlines;
      werkstueck::paint_body_preview(
          s.built->preview,
          list,
          {float(view.min_x), float(view.min_y), float(view.max_x), float(view.max_y)},
          camera,
          no_outlines);
      if (h > 170) draw_axis_cross(list, vmin, vmax, camera.yaw, camera.pitch);
      break;
    }
    case ViewMode::elevation:
      draw_elevation(list, p, scene, wall, shown);
      break;
    case ViewMode::section:
      draw_section(list, p, scene, wall, shown);
      break;
    case ViewMode::plan:
      draw_plan(list, p, scene, wall, shown);
      break;
  }

  // The longest of the three axes gives the scale, because in some views an axis is foreshortened
  // or seen end-on.
  const double ppm = std::max({std::hypot(p.a.x, p.a.y), std::hypot(p.n.x, p.n.y), std::hypot(p.u.x, p.u.y)});
  if (w > 340 && h > 190 && ppm > 0) draw_scale_bar(list, vmin, vmax, ppm);
  // The stored opening appears as a dashed outline, and only where the measures shown differ from
  // it.
  if (s.show_stored && !measures_unchanged(wall.prior, shown)) {
    const Size& st = wall.prior;
    // For the upright outline of the elevation and 3D view: the sign of the yaw's cosine picks the
    // wall face it lies on.
    const double t = wall.wall.thick, e = std::cos(s.yaw) >= 0 ? t / 2 : -t / 2;
    std::array<ViewPt, 4> q = s.mode == ViewMode::plan
                                  ? std::array<ViewPt, 4>{p.at(st.left, -t / 2, 0),
                                                          p.at(st.left + st.width, -t / 2, 0),
                                                          p.at(st.left + st.width, t / 2, 0),
                                                          p.at(st.left, t / 2, 0)}
                              : s.mode == ViewMode::section
                                  ? std::array<ViewPt, 4>{p.at(0, -t / 2, st.sill),
                                                          p.at(0, t / 2, st.sill),
                                                          p.at(0, t / 2, st.sill + st.height),
                                                          p.at(0, -t / 2, st.sill + st.height)}
                                  : std::array<ViewPt, 4>{p.at(st.left, e, st.sill),
                                                          p.at(st.left + st.width, e, st.sill),
                                                          p.at(st.left + st.width, e, st.sill + st.height),
                                                          p.at(st.left, e, st.sill + st.height)};
    for (int i = 0; i < 4; ++i) {
      const ViewPt a = q[i], b = q[(i + 1) % 4];
      const double len = std::hypot(b.x - a.x, b.y - a.y);
      // Dashes of 5 px every 9 px: a side of 20 px gets 0 to 5, 9 to 14 and 18 to 20. At most 400
      // per side, so a far zoom stays affordable, and a side without length is never divided by.
      for (double at = 0; at < len && at < 9 * 400; at += 9) {
        const double to = std::min(at + 5, len);
        list->AddLine(iv({a.x + (b.x - a.x) * at / len, a.y + (b.y - a.y) * at / len}),
                      iv({a.x + (b.x - a.x) * to / len, a.y + (b.y - a.y) * to / len}),
                      active_colour,
                      1.6f);
      }
    }
  }

  // Placed for the measures shown, not the ones passed in, so that the labels match the picture
  // when the wanted measures do not fit.
  const std::vector<GripLabel> labels = place_grip_labels(wall, s, p, view, shown, anchor);
  const bool inside = hovered_view;
  // Losing interactivity ends a running drag at once.
  if (!interactive) s.drag.kind = no_label;
  // The dragged label counts as hovered even when the pointer has run off it.
  s.hovered = s.drag.kind != no_label ? s.drag.kind : inside ? [&] {
    const GripLabel* hit = hit_grip_label(labels, pointer);
    return hit ? hit->kind : no_label;
  }() : no_label;
  auto axis_of = [&](std::uint8_t kind) { return label_axis(p, kind); };
  // While a message stands no new click or drag can begin. A drag already under way is not stopped
  // by this, so it can lead back to measures that fit.
  const bool handles = interactive && s.message.empty();
  // The toolkit has no grab hands: the four-way arrow stands for them (open over a dot that can be dragged,
  // closed while dragging), the pointing hand for a box that can be clicked.
  if (interactive && s.drag.kind != no_label) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
  } else if (handles && s.hovered != no_label) {
    if (const GripLabel* hit = hit_grip_label(labels, pointer)) {
      const ViewPt x = axis_of(hit->kind);
      const bool in_box = pointer.x >= hit->box_min.x && pointer.x <= hit->box_max.x &&
                          pointer.y >= hit->box_min.y && pointer.y <= hit->box_max.y;
      ImGui::SetMouseCursor(!in_box && std::hypot(x.x, x.y) >= 2 ? ImGuiMouseCursor_ResizeAll
                                                                 : ImGuiMouseCursor_Hand);
    }
  }
  // A plain click reports the label under the pointer, or none, so the caller can follow with its
  // focus.
  if (handles && held && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
    const GripLabel* hit = hit_grip_label(labels, pointer);
    result.kind = hit ? hit->kind : no_label;
  }
  if (handles && s.drag.kind == no_label && held && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 2)) {
    // The pointer has moved by at least 2 px when the drag is recognised, so the place of the
    // press decides which label was meant.
    const ViewPt press{io.MouseClickedPos[0].x, io.MouseClickedPos[0].y};
    if (const GripLabel* hit = hit_grip_label(labels, press)) {
      const ViewPt x = axis_of(hit->kind);
      // Stores the measures, projection and raster at the press. Later steps are worked out from
      // this state and the present pointer, so no rounding adds up from frame to frame.
      if (std::hypot(x.x, x.y) >= 2) s.drag = GripDrag{press, size, p, hit->factor, s.raster, hit->kind};
    }
  }
  if (s.drag.kind != no_label) {
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
      s.drag.kind = no_label;
    } else if (auto next = drag_grip_measures(s.drag, pointer, anchor, hold);
               next && !measures_unchanged(*next, size)) {
      result.changed = true;
      result.size = *next;
      result.kind = s.drag.kind;
      // The new measures are drawn only after the caller has passed them in, so another frame is
      // asked for at once.
      plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
    }
  } else if (held && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 2)) {
    // Reached only without a label drag: pulling from anywhere else moves the view itself, by the
    // mouse's movement since the last frame.
    drag_grip_background(s, {io.MouseDelta.x, io.MouseDelta.y}, io.KeyShift);
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(0));
  }
  draw_labels(list, labels, s, focused, handles, p);
  if (!s.message.empty()) {
    // Laid over everything drawn so far, labels included, to show that the picture is not the
    // state asked for.
    list->AddRectFilled(iv({view.min_x, view.min_y}), iv({view.max_x, view.max_y}), veil, 3);
    const char* text = "Letzte gültige Lage";
    // The box is sized for the wrapped text, so the text is drawn wrapped at the same width.
    const float wrap = std::max(w - 26.f, 40.f);
    const ImVec2 ts = semi()->CalcTextSizeA(14, 1e9f, wrap, text);
    const ViewPt c{view.centre().x, view.min_y + 21};
    const ImVec2 at(float(c.x) - ts.x / 2, float(c.y) - ts.y / 2);
    list->AddRectFilled(
        ImVec2(at.x - 8, at.y - 5), ImVec2(at.x + ts.x + 8, at.y + ts.y + 5), look::col32(look::white), 4);
    list->AddText(semi(), 14, at, warning, text, nullptr, wrap);
  }
  // Not over a label, where a double click must not throw away the chosen view.
  if (hovered_view && s.hovered == no_label && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
    reset_grip_view(s);
  list->PopClipRect();
  return result;
}

}  // namespace ortval::greifen
