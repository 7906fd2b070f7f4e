/*
 * Runs one frame of the two panels in immediate mode: show_plan_preview settles the view, derives
 * the mapping between world and screen, paints, and passes mouse input to the zoom, press, drag
 * and click functions. Those write straight into the dialog's fields, which BodyPreviewFields
 * holds by reference, so passing that struct by value still changes the dialog. The mapping is a
 * snapshot of view and zoom and has to be derived again once either changes. Painting of bodies
 * and section and the applying of a draft are left to the hooks, the first two being skipped when
 * unset.
 */
#include "ortval-plan/src/fenster/bausatz/planbild/koerpervorschau.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"

namespace ortval::planbild {
namespace {

constexpr std::uint32_t accent = look::col32(look::teal), label_colour = look::col32(look::muted),
                        background = look::col32(look::pale_grey_blue), white = look::col32(look::white);
// Shared by grabbing a corner and by closing a ring on its first point; measured on the screen, so
// the reach does not change with the zoom.
constexpr float pick_radius = 10;

std::uint32_t kind_colour(baukoerper::BodyKind kind) {
  switch (kind) {
    case baukoerper::BodyKind::basement:
      return look::col32(look::body_basement);
    case baukoerper::BodyKind::roof:
      return look::col32(look::body_roof);
    case baukoerper::BodyKind::slab:
      break;
  }
  return accent;
}

// The pointer leads into the bodies vector and must not be kept across a change of that vector.
Body* selected(BodyPreviewFields& d) {
  return d.selected_body < d.bodies.size() ? &d.bodies[d.selected_body] : nullptr;
}

float screen_distance(const PreviewMapping& m, Pt p, float x, float y) {
  const auto s = m.to_screen(p);
  return std::hypot(s[0] - x, s[1] - y);
}

ImFont* semi() {
  return plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
}

void section_end(ImDrawList* dl, std::array<float, 2> at) {
  dl->AddCircleFilled({at[0], at[1]}, 9, accent);
  const ImVec2 size = semi()->CalcTextSizeA(11, INFINITY, 0, "A");
  dl->AddText(semi(), 11, {at[0] - size.x / 2, at[1] - size.y / 2}, white, "A");
}

}  // namespace

PreviewBox body_preview_box(const std::vector<Body>& bodies, const gebaeude::Items& items) {
  // The box starts inverted, so the first number taken sets both ends of its axis. If an axis gets
  // none, its infinities remain and the check below falls back to the default box, as it does for
  // an infinite coordinate.
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  const auto take = [&](Pt p) {
    const float x = float(p.x), y = float(p.y);
    if (!std::isnan(x)) x0 = std::min(x0, x), x1 = std::max(x1, x);
    if (!std::isnan(y)) y0 = std::min(y0, y), y1 = std::max(y1, y);
  };
  for (const Body& b : bodies)
    for (Pt p : b.ring) take(p);
  for (const gebaeude::Item& it : items) take(it.a), take(it.b);
  if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)))
    return {0, 0, 8, 6};
  return {x0, y0, x1, y1};
}

std::pair<Pt, Pt> preview_section_line(const PreviewBox& b, bool roof) {
  const double mid = (double(b.y0) + b.y1) / 2;
  // For a box from (0, 0) to (8, 6) the line runs from (-0.8, 6.25) to (8.8, 2.22); without a roof
  // it stays at y = 3.
  if (roof) return {{b.x0 - 0.8, b.y1 + 0.25}, {b.x1 + 0.8, mid - 0.13 * (double(b.y1) - b.y0)}};
  return {{b.x0 - 0.8, mid}, {b.x1 + 0.8, mid}};
}

Pt snap_to_grid(Pt p) {
  // Twenty steps to the metre: 1.23 becomes 24.6, rounds to 25 and gives 1.25.
  return {std::round(p.x * 20) / 20, std::round(p.y * 20) / 20};
}

std::array<float, 2> PreviewMapping::to_screen(Pt p) const {
  return {float(cx + (p.x - centre.x) * scale), float(cy + (p.y - centre.y) * scale)};
}

Pt PreviewMapping::to_world(float x, float y) const {
  return {centre.x + (double(x) - cx) / scale, centre.y + (double(y) - cy) / scale};
}

PreviewMapping preview_mapping(const PlanPreviewView& view, float zoom, float left, float top, float width,
                               float height) {
  PreviewMapping m;
  m.cx = left + width / 2;
  m.cy = top + height / 2;
  m.centre = view.view_centre.value_or(Pt{});
  // The tighter direction decides: a panel of 482 × 284 with an extent of 8 × 6 m allows 50 and
  // 40, so 40 per metre at zoom 1. Extents below 1 m count as 1 m, which also rules out a division
  // by zero. A panel no wider than 82 or no higher than 44 gives a scale of zero or less, which is
  // why wheel, panning and clicks test it first.
  m.scale = std::min((width - 82) / std::max(view.view_extent[0], 1.0f),
                     (height - 44) / std::max(view.view_extent[1], 1.0f)) *
            zoom;
  return m;
}

void zoom_body_preview(BodyPreviewFields& d, float points, Pt pointer) {
  if (points == 0 || !d.view.view_centre) return;
  // The exponential makes equal turns multiply the zoom equally, so turning back by the same
  // amount restores it unless a limit was hit.
  const float zoom = std::clamp(d.zoom * std::exp(0.006f * points), 0.12f, 12.0f);
  const Pt q = snap_to_grid(pointer);
  // Needs the old zoom, so it comes before the assignment below. Going from 1 to 2 halves the
  // distance between centre and fixed point: with the point at 4 and the centre at 6 the centre
  // moves to 5, and the point stays where it was on the screen. At a limit the ratio is 1 and
  // nothing moves.
  const double keep = double(d.zoom) / zoom;
  Pt& c = *d.view.view_centre;
  c = {q.x + (c.x - q.x) * keep, q.y + (c.y - q.y) * keep};
  d.zoom = zoom;
}

void press_body_preview(BodyPreviewFields& d, const PreviewMapping& m, float x, float y) {
  const Body* b = selected(d);
  if (!b) return;
  // Corners are tried before cut-outs, so a corner lying over a cut-out can still be grabbed.
  for (std::size_t i = 0; i < b->ring.size(); ++i)
    if (screen_distance(m, b->ring[i], x, y) < pick_radius) {
      d.dragged_corner = i;
      d.selected_corner = i;
      d.selected_cut.reset();
      return;
    }
  // Without a corner under the pointer the following drag must pan, so the corner of an earlier
  // press is forgotten here; the release does not clear it.
  d.dragged_corner.reset();
  for (std::size_t i = 0; i < b->cuts.size(); ++i) {
    const auto lo = m.to_screen(b->cuts[i].lo), hi = m.to_screen(b->cuts[i].hi);
    // The minimum and maximum make the test independent of which two opposite corners lo and hi
    // are.
    if (x >= std::min(lo[0], hi[0]) && x <= std::max(lo[0], hi[0]) && y >= std::min(lo[1], hi[1]) &&
        y <= std::max(lo[1], hi[1])) {
      d.selected_cut = i;
      return;
    }
  }
}

void drag_body_preview(BodyPreviewFields& d, const PreviewMapping& m, float x, float y, float dx, float dy) {
  Body* b = selected(d);
  if (!b) return;
  // The index is tested again because it was stored at the press and the ring may be a different
  // one by now.
  if (d.dragged_corner && *d.dragged_corner < b->ring.size()) {
    // Set from the pointer's position and not by adding the movement, since steps smaller than the
    // grid would otherwise be rounded away one by one.
    b->ring[*d.dragged_corner] = snap_to_grid(m.to_world(x, y));
    return;
  }
  // The centre moves against the pointer, so the drawing follows it: 40 to the right at scale 40
  // shifts the centre 1 m to the left.
  if (d.view.view_centre && m.scale > 0)
    *d.view.view_centre = {d.view.view_centre->x - dx / m.scale, d.view.view_centre->y - dy / m.scale};
}

void click_body_preview(BodyPreviewFields& d, const PreviewMapping& m, float x, float y,
                        const std::function<std::optional<std::string>()>& apply) {
  if (d.draw_mode < 1 || d.draw_mode > 3 || !selected(d) || !(m.scale > 0)) return;
  d.message.clear();
  // Returns true when the draft was refused and leaves the reason in the message; without an apply
  // hook the draft counts as accepted.
  const auto run = [&] {
    std::optional<std::string> refused = apply ? apply() : std::nullopt;
    if (refused) d.message = *refused;
    return refused.has_value();
  };
  // Closing takes at least three points and adds none. With fewer, a click near the first point is
  // an ordinary further point.
  if (d.draw_mode == 1 && d.draft_points.size() > 2 &&
      screen_distance(m, d.draft_points.front(), x, y) < pick_radius) {
    run();  // a refused ring keeps its points for another try
    return;
  }
  d.draft_points.push_back(snap_to_grid(m.to_world(x, y)));
  // The next click places a new second point when the rectangle or line was refused.
  if (d.draw_mode >= 2 && d.draft_points.size() == 2 && run()) d.draft_points.pop_back();
}

void show_plan_preview(BodyPreviewFields d, const gebaeude::Items& items, const BodyPreviewHooks& hooks,
                       float height) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x),
              plan_h = std::max(1.0f, 0.67f * height);
  ImGui::InvisibleButton("##koerpervorschau", {width, plan_h});
  // ImGui reports these states for the last submitted item, so they are read before anything else
  // can submit one.
  const bool hovered = ImGui::IsItemHovered(), activated = ImGui::IsItemActivated(),
             active = ImGui::IsItemActive(), clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
  const ImGuiIO& io = ImGui::GetIO();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(at, {at.x + width, at.y + plan_h}, background, 6);

  const PreviewBox box = body_preview_box(d.bodies, items);
  // Done on the first display only; fitting in each frame would make the drawing slide away under
  // a corner being dragged outwards.
  if (!d.view.view_centre) {
    d.view.view_centre = Pt{(double(box.x0) + box.x1) / 2, (double(box.y0) + box.y1) / 2};
    d.view.view_extent = {box.x1 - box.x0, box.y1 - box.y0};
  }
  if (!d.section_line)
    d.section_line =
        preview_section_line(box, std::any_of(d.bodies.begin(), d.bodies.end(), [](const Body& b) {
                               return b.kind == baukoerper::BodyKind::roof;
                             }));
  PreviewMapping m = preview_mapping(d.view, d.zoom, at.x, at.y, width, plan_h);
  if (hovered && io.MouseWheel != 0 && m.scale > 0) {
    zoom_body_preview(
        d, plattform::gui::wheel_points(io.MouseWheel), m.to_world(io.MousePos.x, io.MousePos.y));
    // The zoom changed both centre and scale, and everything below has to paint and hit-test with
    // the new ones.
    m = preview_mapping(d.view, d.zoom, at.x, at.y, width, plan_h);
  }
  // The same mapping rearranged to origin + scale · point, as the painters expect it: a middle of
  // 241, a centre of 4 and a scale of 40 give 81.
  const float ox = float(m.cx - m.centre.x * m.scale), oy = float(m.cy - m.centre.y * m.scale);

  dl->PushClipRect(at, {at.x + width, at.y + plan_h}, true);
  if (!items.empty())
    plan::paint_plan_without_model(dl, items, ox, oy, m.scale, std::nullopt, {}, std::nullopt);
  const auto from = m.to_screen(d.section_line->first), to = m.to_screen(d.section_line->second);
  dl->AddLine({from[0], from[1]}, {to[0], to[1]}, accent, 1.1f);
  section_end(dl, from);
  section_end(dl, to);
  if (hooks.paint_body) {
    // The selected body is painted last, so that the others do not cover it.
    for (std::size_t i = 0; i < d.bodies.size(); ++i)
      if (i != d.selected_body) hooks.paint_body(dl, d.bodies[i], ox, oy, m.scale, false);
    if (const Body* b = selected(d)) hooks.paint_body(dl, *b, ox, oy, m.scale, true);
  }
  if (const Body* b = selected(d)) {
    if (d.draw_mode == 0) {
      for (std::size_t i = 0; i < b->ring.size(); ++i) {
        const auto c = m.to_screen(b->ring[i]);
        const float r = i == d.selected_corner ? 5.0f : 3.5f;
        dl->AddCircleFilled({c[0], c[1]}, r, white);
        dl->AddCircle({c[0], c[1]}, r, kind_colour(b->kind), 0, 1.8f);
      }
      // The press has to come before the drag, which reads the corner chosen here.
      if (activated) press_body_preview(d, m, io.MouseClickedPos[0].x, io.MouseClickedPos[0].y);
      // The threshold of 0 lets a drag begin with the first movement instead of after ImGui's
      // default distance.
      if (active && (io.MouseDelta.x != 0 || io.MouseDelta.y != 0) &&
          ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0))
        drag_body_preview(d, m, io.MousePos.x, io.MousePos.y, io.MouseDelta.x, io.MouseDelta.y);
    } else if (hovered) {
      // Shows the grid point that a click would add, not the raw pointer position.
      const auto p = m.to_screen(snap_to_grid(m.to_world(io.MousePos.x, io.MousePos.y)));
      if (d.draw_mode == 2 && !d.draft_points.empty()) {
        const auto first = m.to_screen(d.draft_points.front());
        dl->AddRect({std::min(first[0], p[0]), std::min(first[1], p[1])},
                    {std::max(first[0], p[0]), std::max(first[1], p[1])},
                    accent,
                    0,
                    0,
                    1.8f);
      } else if (d.draw_mode != 2) {
        std::vector<ImVec2> line;
        for (Pt q : d.draft_points) line.push_back({m.to_screen(q)[0], m.to_screen(q)[1]});
        line.push_back({p[0], p[1]});
        dl->AddPolyline(line.data(), int(line.size()), accent, 0, 1.8f);
      }
      for (Pt q : d.draft_points) dl->AddCircleFilled({m.to_screen(q)[0], m.to_screen(q)[1]}, 3.7f, accent);
      dl->AddCircleFilled({p[0], p[1]}, 3.7f, accent);
      // The apply operation may change the bodies, so b must not be used after this call.
      if (clicked) click_body_preview(d, m, io.MousePos.x, io.MousePos.y, hooks.apply);
    }
  }
  dl->AddText(semi(), 11, {at.x + 10, at.y + 7}, label_colour, "GRUNDRISS  ·  5 cm");
  dl->PopClipRect();

  // Plan, gap and section add up to the given height: 400 gives 268 + 7 + 125.
  const float section_top = at.y + plan_h + 7, section_h = std::max(1.0f, 0.33f * height - 7);
  if (hooks.paint_section)
    hooks.paint_section(dl, *d.section_line, at.x, section_top, at.x + width, section_top + section_h);
  ImGui::SetCursorScreenPos({at.x, section_top});
  // Reserves the section's space in the layout, so that following widgets start below it even when
  // no hook paints it.
  ImGui::Dummy({width, section_h});
}

}  // namespace ortval::planbild
