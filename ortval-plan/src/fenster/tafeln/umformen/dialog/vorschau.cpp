/*
 * Draws the transform window's preview and turns pointer input on it into form values and view
 * changes. show_transform_preview_pane picks the live form or a read-only copy and hands it to
 * show_transform_preview, which reserves the field, fits the view, runs the pointer work and then
 * paints plan, result, handles and badges in layers. The drawing helpers share a Painter, which
 * maps plan points to the screen through the window's PreviewView. The pointer work has to run
 * after the field's invisible button, whose hover and active state it reads, and before the
 * painting.
 */
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/vorschau.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/pfeil.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::umformen {
namespace {

// The veil is white at alpha 112 of 255, about 44 %, so the plan beneath it stays visible but
// pale.
const ImU32 background = look::col32(look::preview_background), border = look::col32(look::border_grey),
            grid_dot = look::col32(look::preview_grid_dot), scale_bar = look::col32(look::muted),
            accent = look::col32(look::shaping_brown), after_colour = look::col32(look::teal),
            ink = look::col32(look::dark_ink), end_letter = look::col32(look::text_navy),
            veil = look::col32(look::white, 112);

ImVec2 iv(Pt p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// The view is held by reference, so a pan or zoom made after the Painter was built already moves
// what is drawn through at(); the field is a copy and stays fixed for the frame.
struct Painter {
  ImDrawList* list;
  PreviewField f;
  const PreviewView& v;
  ImVec2 min() const { return {float(f.left), float(f.top)}; }
  ImVec2 max() const { return {float(f.left + f.width), float(f.top + f.height)}; }
  Pt at(Pt plan) const { return to_screen(v, f, plan); }
};

// x and y are the badge's centre in screen pixels. A centre more than 15 px outside the field
// drops the badge; a nearer one is pulled in so that the box keeps 4 px to the edge. Text 40 px
// wide gives a 54 px box and a margin of 31, so a centre 10 px from the left edge moves to 31 px.
void draw_preview_badge(const Painter& p, double x, double y, const std::string& text, ImU32 colour) {
  const PreviewField& f = p.f;
  if (x < f.left - 15 || x > f.left + f.width + 15 || y < f.top - 15 || y > f.top + f.height + 15) return;
  ImFont* font = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  const ImVec2 size = font->CalcTextSizeA(12, 1e9f, 0, text.c_str());
  const double bw = size.x + 14, bh = size.y + 8;
  const double mx = bw / 2 + 4, my = bh / 2 + 4;
  // std::clamp needs a lower bound that is not above the upper one, so in a field too small for
  // the badge the centre stays where it is.
  if (f.width > 2 * mx && f.height > 2 * my) {
    x = std::clamp(x, f.left + mx, f.left + f.width - mx);
    y = std::clamp(y, f.top + my, f.top + f.height - my);
  }
  const ImVec2 a(float(x - bw / 2), float(y - bh / 2)), b(float(x + bw / 2), float(y + bh / 2));
  p.list->AddRectFilled(a, b, colour, 6);
  p.list->AddText(
      font, 12, ImVec2(float(x - size.x / 2), float(y - size.y / 2)), look::col32(look::white), text.c_str());
}

// Dashes only near the field, so a line reaching far beyond it stays cheap.
void draw_dashed_line(const Painter& p, Pt s0, Pt s1) {
  const double dx = s1.x - s0.x, dy = s1.y - s0.y, length = std::hypot(dx, dy);
  // The negated comparison turns away a NaN length too, and the division below gets at least half
  // a pixel.
  if (!(length >= 0.5)) return;
  const Pt u{dx / length, dy / length};
  const PreviewField& f = p.f;
  const Pt c = f.centre();
  // Distance from s0 along the line to the point nearest the field's centre; the pieces below are
  // measured from s0 in the same way.
  const double q = (c.x - s0.x) * u.x + (c.y - s0.y) * u.y;
  for (auto [from, to] : dash_pieces(length, q, f.width + 40 + f.height + 40))
    p.list->AddLine(
        iv({s0.x + u.x * from, s0.y + u.y * from}), iv({s0.x + u.x * to, s0.y + u.y * to}), accent, 1.45f);
}

// The white disc underneath keeps the handle readable on top of lines. Its radii are pixels, so
// zooming does not change its size.
void draw_handle(const Painter& p, Pt s, ImU32 colour = accent) {
  p.list->AddCircleFilled(iv(s), 5.3f, look::col32(look::white), 20);
  p.list->AddCircle(iv(s), 5.3f, colour, 20, 2);
  p.list->AddCircleFilled(iv(s), 1.65f, colour, 10);
}

void draw_preview_grid(const PreviewView& v, const Painter& p, const PreviewField& f) {
  const double step = preview_grid_step(v.view_scale);
  // The loops below rely on plan x growing to the right and plan y growing downwards.
  const Pt p0 = to_plan(v, f, {f.left, f.top}), p1 = to_plan(v, f, {f.left + f.width, f.top + f.height});
  if (std::isfinite(step) && step > 0) {
    // Dots lie on multiples of the step, so the grid stays tied to the plan while panning: with a
    // step of 0.5 and a left edge at 1.2 the first column is at 1.5. The caps hold it to 64 by 50
    // dots.
    const double x0 = std::ceil(p0.x / step) * step, y0 = std::ceil(p0.y / step) * step;
    int columns = 0;
    for (double x = x0; x <= p1.x && columns < 64; x += step, ++columns) {
      int rows = 0;
      for (double y = y0; y <= p1.y && rows < 50; y += step, ++rows)
        p.list->AddCircleFilled(iv(p.at({x, y})), 1.1f, grid_dot, 6);
    }
  }
  // The scale bar is one grid step long: a step of 0.5 at 100 px per unit draws 50 px.
  const float y = float(f.top + f.height - 18), x0 = float(f.left + 18), x1 = float(x0 + step * v.view_scale);
  p.list->AddLine({x0, y}, {x1, y}, scale_bar, 1.2f);
  p.list->AddLine({x0, y - 3}, {x0, y + 3}, scale_bar, 1.2f);
  p.list->AddLine({x1, y - 3}, {x1, y + 3}, scale_bar, 1.2f);
  ImFont* font = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  const std::string label = preview_grid_label(step);
  const ImVec2 size = font->CalcTextSizeA(11.5f, 1e9f, 0, label.c_str());
  p.list->AddText(font, 11.5f, {x1 + 7, y - size.y / 2}, scale_bar, label.c_str());
}

void paint_preview_items(const PreviewView& v, const Painter& p, const PreviewField& f,
                         const Items& list_items, const std::set<std::uint32_t>& emphasised) {
  // The plan painter gets the field's centre as its origin, so the items are first moved by the
  // view centre. This happens on a copy because callers pass the editor's own document items.
  Items shifted = list_items;
  for (Item& it : shifted) {
    it.a = {it.a.x - v.view_centre.x, it.a.y - v.view_centre.y};
    it.b = {it.b.x - v.view_centre.x, it.b.y - v.view_centre.y};
  }
  const std::vector<std::uint32_t> ids(emphasised.begin(), emphasised.end());
  const Pt c = f.centre();
  plan::paint_plan_without_model(
      p.list, shifted, float(c.x), float(c.y), float(v.view_scale), std::nullopt, ids, std::nullopt);
}

// Coinciding points give (1, 0) in place of a division by zero.
Pt unit(Pt a, Pt b) {
  const double l = std::hypot(b.x - a.x, b.y - a.y);
  return l > 0 ? Pt{(b.x - a.x) / l, (b.y - a.y) / l} : Pt{1, 0};
}

// Reads the form's texts by index: 0 is the angle in radians, 1 the centre, axis point or first
// corner, 3 the opposite corner, 5 the offset, 7 the distance along the item. A missing value ends
// the drawing, except for the stretch offset, which just leaves out the arrow. A null result
// leaves out the split's badges.
void overlay(const Painter& p, const TransformForm& form, const Item& ref, const TransformResult* result) {
  const auto value = [&](std::size_t n) { return read_form_value(form.texts, n); };
  switch (form.operation) {
    case OperationKind::rotate: {
      auto k = read_form_point(form, 1);
      auto angle = value(0);
      if (!k || !angle) return;
      const Pt ks = p.at(*k), as = p.at(ref.a), bs = p.at(ref.b);
      // The farther end gives the longer arm; an end lying on the centre would leave no line to
      // draw.
      const Pt far = std::hypot(as.x - ks.x, as.y - ks.y) > std::hypot(bs.x - ks.x, bs.y - ks.y) ? as : bs;
      // Rotated in screen space, where y points down: at 90° an arm of (100, 0) px becomes (0,
      // 100).
      const double c = std::cos(*angle), s = std::sin(*angle), dx = far.x - ks.x, dy = far.y - ks.y;
      draw_dashed_line(p, ks, far);
      draw_dashed_line(p, ks, {ks.x + c * dx - s * dy, ks.y + s * dx + c * dy});
      draw_handle(p, ks);
      draw_preview_badge(
          p, ks.x, ks.y - 25, format_plain_number(*angle * 180 / std::numbers::pi) + "°", accent);
      break;
    }
    case OperationKind::mirror: {
      auto k = read_form_point(form, 1);
      auto angle = value(0);
      if (!k || !angle) return;
      const Pt ks = p.at(*k), c = p.f.centre(), d{std::cos(*angle), std::sin(*angle)};
      // The line is centred on the axis point nearest the field's centre, so an axis crossing the
      // field is drawn right through it even when the form's point lies far outside. In a 600 by
      // 400 px field it runs 1000 px each way, well beyond the 361 px from centre to corner.
      const double t = (c.x - ks.x) * d.x + (c.y - ks.y) * d.y, h = p.f.width + p.f.height;
      const Pt q{ks.x + d.x * t, ks.y + d.y * t};
      draw_dashed_line(p, {q.x - h * d.x, q.y - h * d.y}, {q.x + h * d.x, q.y + h * d.y});
      draw_handle(p, ks);
      draw_preview_badge(
          p, ks.x, ks.y - 25, "Achse " + format_plain_number(*angle * 180 / std::numbers::pi) + "°", accent);
      break;
    }
    case OperationKind::stretch: {
      auto c1 = read_form_point(form, 1), c2 = read_form_point(form, 3);
      if (!c1 || !c2) return;
      const Pt s1 = p.at(*c1), s2 = p.at(*c2);
      draw_dashed_line(p, s1, {s2.x, s1.y}), draw_dashed_line(p, {s2.x, s1.y}, s2),
          draw_dashed_line(p, s2, {s1.x, s2.y}), draw_dashed_line(p, {s1.x, s2.y}, s1);
      draw_handle(p, s1), draw_handle(p, s2);
      auto off = read_form_point(form, 5);
      if (off) {
        // The offset is a vector, so it is scaled but not shifted by the view centre. Up to 8 px
        // it gets no arrow: 0.05 at 100 px per unit is 5 px.
        const double ax = off->x * p.v.view_scale, ay = off->y * p.v.view_scale, l = std::hypot(ax, ay);
        if (l > 8) {
          plan::paint_arrow(
              p.list, float((s1.x + s2.x) / 2), float((s1.y + s2.y) / 2), float(ax), float(ay), 1.7f, accent);
        }
      }
      break;
    }
    case OperationKind::split:
    case OperationKind::extend: {
      // The distance d runs from end a for a split, and outwards from the chosen end for an
      // extension. An item without length has no direction and is skipped.
      const double length = std::hypot(ref.b.x - ref.a.x, ref.b.y - ref.a.y);
      auto d = value(7);
      if (!(length > 1e-8) || !d) return;
      const Pt u = unit(ref.a, ref.b);
      // n is perpendicular to the item on screen: for an item running right it is (0, -1),
      // upwards, and for one running down (1, 0), to the right.
      const Pt as = p.at(ref.a), bs = p.at(ref.b), us = unit(as, bs), n{us.y, -us.x};
      if (form.operation == OperationKind::split) {
        const Pt ss = p.at({ref.a.x + *d * u.x, ref.a.y + *d * u.y});
        draw_dashed_line(p, {ss.x - 28 * n.x, ss.y - 28 * n.y}, {ss.x + 28 * n.x, ss.y + 28 * n.y});
        draw_handle(p, ss);
        if (result)
          if (auto copy = result->copies.find(ref.id); copy != result->copies.end()) {
            // Badge text is horizontal, so a steep item needs more room beside it: 33 px off a
            // horizontal item, 87 px off a vertical one. The piece at end a keeps the item's id,
            // the other carries the copy's; a length of 5 cut at 2 gives 2 and 3, labelled on
            // opposite sides.
            const double k = 33 + 54 * std::abs(us.y);
            draw_preview_badge(p,
                               (as.x + ss.x) / 2 + k * n.x,
                               (as.y + ss.y) / 2 + k * n.y,
                               "#" + std::to_string(ref.id) + " · " + format_mm(*d),
                               ink);
            draw_preview_badge(p,
                               (ss.x + bs.x) / 2 - k * n.x,
                               (ss.y + bs.y) / 2 - k * n.y,
                               "#" + std::to_string(copy->second) + " · " + format_mm(length - *d),
                               after_colour);
          }
      } else {
        // Extending at a moves that end against the direction from a to b. The badge gives the
        // whole new length, 4.5 for a length of 4 extended by 0.5.
        const Pt e = form.at_end_a ? Pt{ref.a.x - *d * u.x, ref.a.y - *d * u.y}
                                   : Pt{ref.b.x + *d * u.x, ref.b.y + *d * u.y};
        const Pt es = p.at(e);
        const double k = 29 + 44 * std::abs(us.y);
        draw_handle(p, es);
        draw_preview_badge(p, es.x + k * n.x, es.y + k * n.y, format_mm(length + *d), accent);
      }
      break;
    }
  }
}

// Pointer work before drawing, so that this frame already shows what it wrote.
void pointer_work(const Painter& p, PreviewView& v, const app::EditorState& editor, TransformForm& form,
                  const Item& ref, bool interactive) {
  // These queries refer to the last ImGui item, so no other item may be submitted between the
  // field's button and this call.
  ImGuiIO& io = ImGui::GetIO();
  const bool hovered = ImGui::IsItemHovered(), active = ImGui::IsItemActive();
  if (!interactive && hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
    // The fit for this frame has already been decided, so the view is fitted again on the next
    // one.
    v.view_fitted = false;
    v.view_drag.reset();
    return;
  }
  if (!hovered && !active) return;
  const Pt pointer{io.MousePos.x, io.MousePos.y};
  if (hovered && std::abs(io.MouseWheel) > 0.01f) {
    zoom_preview_view(v, p.f, pointer, plattform::gui::wheel_points(io.MouseWheel));
    return;
  }
  // The middle button pans wherever it is pressed; the left one only from the drawing field.
  const bool dragging = (active && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 2)) ||
                        ImGui::IsMouseDragging(ImGuiMouseButton_Middle, 2);
  // In read-only mode a drag with either button pans. While interactive, a plain left drag is kept
  // for editing the form, and panning takes the middle button or Shift.
  if (dragging && (!interactive || ImGui::IsMouseDown(ImGuiMouseButton_Middle) || io.KeyShift)) {
    pan_preview_view(v, {io.MouseDelta.x, io.MouseDelta.y});
    return;
  }
  if (!interactive) return;
  if (hovered) plattform::fenster::show_crosshair_cursor();
  // Holding Alt suspends snapping without changing the editor's setting.
  const bool snap = editor.view.snap_enabled && !io.KeyAlt;
  PointerPoint at = preview_pointer_point(v, p.f, editor.document.items, pointer, snap);
  v.snap_label = at.label;
  // An empty label stands for a free point, which is rounded; a snapped one keeps its exact
  // coordinates.
  if (at.label.empty()) at.point = round_to_mm(at.point);
  // A release that never moved beyond the drag threshold is a click.
  if (ImGui::IsItemDeactivated() && !v.view_drag && hovered && io.MouseDragMaxDistanceSqr[0] < 4) {
    // The distance tested above is squared, so its limit of 4 matches the 2 px drag threshold.
    preview_click(form, ref, at.point);
    v.view_fitted = true;
    return;
  }
  if (active && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 2)) {
    if (!v.view_drag) {
      // The drag starts where the button went down, because the pointer has already moved by the
      // time ImGui reports a drag.
      const Pt press{io.MouseClickedPos[0].x, io.MouseClickedPos[0].y};
      const PointerPoint start = preview_pointer_point(v, p.f, editor.document.items, press, snap);
      v.view_drag = start_preview_drag(v, p.f, form, press, start.point);
    }
    update_preview_drag(*v.view_drag, form, ref, at.point);
  } else if (v.view_drag && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
    // The release position is written before the drag ends, so the last movement is not lost.
    update_preview_drag(*v.view_drag, form, ref, at.point);
    v.view_drag.reset();
  }
}

}  // namespace

void show_transform_preview(TransformWindowState& w, float width, float height,
                            const app::EditorState& editor, const TransformSnapshot& snapshot,
                            TransformForm& form, const TransformResult* result, bool interactive) {
  PreviewView& v = w.view;
  // ImGui asserts on an invisible button of zero size, so a squeezed pane still gets 40 px each
  // way.
  width = std::max(width, 40.f), height = std::max(height, 40.f);
  // Read before the button is submitted, since that moves the cursor on.
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ImGui::InvisibleButton("##vorschau",
                         ImVec2(width, height),
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonMiddle);
  const PreviewField f{origin.x, origin.y, width, height};
  v.field = f;
  ImDrawList* list = ImGui::GetWindowDrawList();
  const Item* ref = first_selected_item(snapshot);
  // With nothing selected the field keeps its space but nothing is painted in it.
  if (!ref) return;
  Painter p{list, f, v};
  // Operation and readability are taken before the pointer work can write the form, so they agree
  // with `shown` and with the result passed in.
  const OperationKind drawn = form.operation;
  const bool readable = static_cast<bool>(read_transform_form(form));
  if (!v.view_fitted) fit_preview_view(v, f, snapshot, result, form);
  // The overlay shows the operation as it was read before this frame's pointer work.
  const TransformForm shown = form;
  pointer_work(p, v, editor, form, *ref, interactive);

  // The clip holds until PopClipRect at the end; a return in between would leave it on the
  // window's draw list.
  list->PushClipRect(p.min(), p.max(), true);
  list->AddRectFilled(p.min(), p.max(), background, 10);
  const bool before_mode = !result || w.show_before;
  if (before_mode) {
    draw_preview_grid(v, p, f);
    paint_preview_items(v, p, f, editor.document.items, snapshot.ids);
  } else {
    // Layers from the bottom up: the whole plan, the veil that pales it, the grid, then at full
    // strength the dimensions the change leaves alone and the changed items with those related to
    // them.
    paint_preview_items(v, p, f, editor.document.items, {});
    list->AddRectFilled(p.min(), p.max(), veil, 8);
    draw_preview_grid(v, p, f);
    Items dims;
    for (const Item& it : editor.document.items)
      if (it.kind == Kind::dim && !result->next.contains(it.id)) dims.push_back(it);
    paint_preview_items(v, p, f, dims, {});
    Items changed = editor.document.items;
    // Related starts with the selection and grows by the ids in the result. The filter works on a
    // copy of the document, and the new states are appended after it so that they are drawn on
    // top; their ids alone are emphasised.
    std::set<std::uint32_t> related = snapshot.ids;
    std::set<std::uint32_t> keys;
    for (const auto& [id, it] : result->next) related.insert(id), keys.insert(id);
    keep_related_items(changed, *result, related);
    for (const auto& [id, it] : result->next) changed.push_back(it);
    paint_preview_items(v, p, f, changed, keys);
    for (const auto& [id, it] : snapshot.items) {
      if (it.kind != Kind::door) continue;
      const auto copy = result->copies.find(id);
      // A door that was copied is marked at its copy, otherwise at its own new position; one the
      // result does not contain gets no mark.
      const std::uint32_t mapped = copy == result->copies.end() ? id : copy->second;
      const auto found = result->next.find(mapped);
      if (found == result->next.end()) continue;
      const Item& door = found->second;
      const double s = door.back_swing ? -1 : 1;
      // The tip of the open leaf is b turned a quarter around the hinge a. With a at (0, 0) and b
      // at (0.9, 0) it is (0, 0.9), or (0, -0.9) with back_swing.
      const Pt hinge = p.at(door.a),
               tip = p.at({door.a.x - s * (door.b.y - door.a.y), door.a.y + s * (door.b.x - door.a.x)});
      draw_handle(p, hinge, after_colour);
      // Short leaves on screen and selections of five or more go without labels, which would crowd
      // the drawing.
      if (std::hypot(tip.x - hinge.x, tip.y - hinge.y) > 60 && snapshot.selected.size() < 5)
        draw_preview_badge(p, tip.x, tip.y - 18, "Tür #" + std::to_string(mapped), after_colour);
    }
  }
  // A read-only view of the unchanged plan is drawn without guides or end letters.
  const bool overlays = interactive || !before_mode;
  if (overlays && readable) overlay(p, shown, *ref, result);
  // The end letters need no readable form, so they help while the distance is still being typed.
  // They sit 22 px beyond each end and are left out when the ends are 90 px apart or less.
  if (overlays && (drawn == OperationKind::split || drawn == OperationKind::extend)) {
    const Pt as = p.at(ref->a), bs = p.at(ref->b);
    if (std::hypot(bs.x - as.x, bs.y - as.y) > 90) {
      const Pt u = unit(as, bs);
      draw_preview_badge(p, as.x - 22 * u.x, as.y - 22 * u.y, "A", end_letter);
      draw_preview_badge(p, bs.x + 22 * u.x, bs.y + 22 * u.y, "B", end_letter);
    }
  }
  if (before_mode)
    draw_preview_badge(p, f.left + 52, f.top + 24, "Bisher", ink);
  else
    draw_preview_badge(p, f.left + 52, f.top + 24, "Änderung", after_colour);
  if (interactive && !v.snap_label.empty())
    draw_preview_badge(p, f.left + f.width - 70, f.top + f.height - 24, v.snap_label, accent);
  list->AddRect(p.min(), p.max(), border, 10, 0, 1);
  list->PopClipRect();
}

void show_transform_preview_pane(TransformWindowState& w, const app::EditorState& editor, float width,
                                 float height) {
  const bool interactive = !w.order_tab && !w.proposal_operation && !w.confirm_discard && !w.plan_changed;
  if (interactive) {
    // A preview that holds an error is passed as null, which shows the unchanged plan.
    show_transform_preview(
        w, width, height, editor, w.selection, w.form, w.preview ? &*w.preview : nullptr, true);
    return;
  }
  TransformForm copy = w.form;
  if (w.order_proposal) fill_form_from_operation(copy, w.order_proposal->operation);
  // A proposal's own preview goes before the form's, so that the drawing matches the proposal
  // awaiting a decision.
  const TransformResult* result = w.proposal ? &w.proposal->preview : w.preview ? &*w.preview : nullptr;
  show_transform_preview(w, width, height, editor, w.selection, copy, result, false);
}

}  // namespace ortval::umformen
