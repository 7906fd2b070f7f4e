/*
 * Runs one frame of the plan canvas: it senses the mouse over the field, updates view and tool
 * state, paints the plan and sets labels and cursor. show_floor_plan_canvas first settles the
 * view, then computes the raw and snapped pointer and hands both to the selection steps through
 * field_input; a click they leave over goes to primary_click, which selects or places. Painting
 * comes after the input, so it shows what this frame's click or drag did. Tool, view and selection
 * persist between frames in the editor state.
 */
#include "ortval-plan/src/fenster/studio/feld/feld.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/dienste/modellkern/transaktion/transaction.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/rahmen/rahmen.hpp"
#include "ortval-plan/src/fenster/studio/feld/ansicht.hpp"
#include "ortval-plan/src/fenster/studio/feld/eingabe.hpp"
#include "ortval-plan/src/fenster/studio/feld/fang.hpp"
#include "ortval-plan/src/fenster/tafeln/flaeche/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/tafeln/flaeche/auswahl/auswahl_malen.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/gruppe/gruppe.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::studio {
namespace {

using gebaeude::Kind;
using gebaeude::Pt;

// In screen points; dividing by the zoom keeps the reach equally wide on screen, which is 0.06 m
// at 100 points per metre.
constexpr float hover_reach_points = 6;
double distance(Pt a, Pt b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

std::optional<plan::ScreenPt> to_screen_pt(const ImVec2& v) {
  if (!ImGui::IsMousePosValid(&v)) return std::nullopt;
  return plan::ScreenPt{v.x, v.y};
}

ImU32 teal(int alpha = 255) {
  return look::col32(look::teal, alpha);
}

// The mark of the pointer's feedback point and the step's first point.
void paint_pointer_marks(ImDrawList* draw, const app::EditorState& s, const app::Rect& field, Pt feedback) {
  plan::ScreenPt p = studio::model_to_screen(s.view, field, feedback);
  draw->AddCircleFilled(ImVec2(p.x, p.y), 5, look::col32(look::white));
  draw->AddCircle(ImVec2(p.x, p.y), 5, teal(), 0, 1.8f);
  if (s.project_view.step_start) {
    plan::ScreenPt q = studio::model_to_screen(s.view, field, *s.project_view.step_start);
    draw->AddCircleFilled(ImVec2(q.x, q.y), 4, teal());
  }
}

// The items the next click would add, in the preview style; only those longer than 1e-5 m, and lights
// and air outlets.
void paint_preview_items(ImDrawList* draw, const app::EditorView& s, const app::Rect& field,
                         const app::Items& items) {
  const plan::ScreenPt origin = studio::model_to_screen(s, field, Pt{0, 0});
  for (const app::Item& it : items) {
    bool point_item = it.kind == Kind::light || it.kind == Kind::air;
    if (!point_item && !(distance(it.a, it.b) > 1e-5)) continue;
    plan::paint_item_preview(draw, it, origin.x, origin.y, s.zoom);
  }
}

// The move drag: the offset while it follows the pointer, for moving or copying the multiple selection.
std::optional<Pt> move_drag(const app::ProjectView& v) {
  const app::OffsetInput& o = v.plan_interaction.offset;
  if (v.open_proposal || !o.pick_in_plan || o.state != app::OffsetInput::State::following)
    return std::nullopt;
  return Pt{o.dx, o.dy};
}

// One frame of the toolkit's input as the selection steps take it.
flaeche::FieldInput field_input(const app::EditorView& s, const app::Rect& field, const ImGuiIO& io,
                                bool hovered, bool dragged, bool deactivated, Pt raw,
                                const SnappedPointer& snapped, std::optional<std::uint32_t> hover_hit) {
  flaeche::FieldInput in;
  in.pointer = raw;
  in.snapped = snapped.point;
  in.snap_label = snapped.label;
  in.inside = hovered;
  float t2 = io.MouseDragThreshold * io.MouseDragThreshold;
  ImVec2 c = io.MouseClickedPos[0];
  auto dist2 = [&](ImVec2 p) { return (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y); };
  // The toolkit keeps the largest squared distance since the press, so a pointer that went out and
  // came back still ends a drag and not a click.
  bool beyond = io.MouseDragMaxDistanceSqr[0] > t2;
  // With a threshold of 6 points, a frame that goes from 5 to 7 points away starts the drag; in
  // the next one the earlier position is already outside.
  ImVec2 before(io.MousePos.x - io.MouseDelta.x, io.MousePos.y - io.MouseDelta.y);
  in.primary_pressed = hovered && io.MouseClicked[0];
  in.primary_down = dragged && io.MouseDown[0];
  // In the frame of the release the field is no longer active, so the release is read from its
  // deactivation.
  in.primary_released = deactivated && io.MouseReleased[0];
  in.primary_clicked = in.primary_released && hovered && !beyond;
  // The drag starts in the frame in which the pointer first leaves the threshold around the press.
  in.drag_started = in.primary_down && beyond && dist2(io.MousePos) > t2 && dist2(before) <= t2;
  in.drag_stopped = in.primary_released && beyond;
  in.decidedly_dragging = in.primary_down && beyond;
  if (in.primary_down || in.primary_released) in.press_origin = screen_to_model(s, field, {c.x, c.y});
  in.shift = io.KeyShift;
  in.ctrl = io.KeyCtrl;
  in.alt = io.KeyAlt;
  in.axis_lock = s.ortho_enabled || io.KeyShift;
  in.snap_enabled = s.snap_enabled;
  in.grid_step = s.grid_step;
  in.keep_wall_joints = s.keep_wall_joints;
  in.zoom = s.zoom;
  in.hover_hit = hover_hit;
  return in;
}

}  // namespace

void primary_click(app::EditorState& s, const std::optional<std::uint32_t>& hover_hit) {
  if (s.view.tool == app::EditorTool::Select) {
    // Resets the press, the selection window, the offset input and the multiple selection too.
    auswahl::select_plan_element(s, hover_hit);
    return;
  }
  if (s.view.tool == app::EditorTool::Pan || s.project_view.open_proposal) return;
  // For the other drawing tools the typed text decides the place. For openings it is only the
  // width: it is stored first, then the same click places the opening at the pointer, and a
  // refused width places nothing.
  if (!s.project_view.typed_length.empty() && !is_opening_tool(s.view.tool)) return commit_typed_input(s);
  if (!s.project_view.typed_length.empty() && !apply_typed_opening_width(s)) return;
  place_plan_point(s, s.view.pointer_model);
}

void show_floor_plan_canvas(app::EditorState& s, const app::WindowCalls& calls,
                            std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane,
                            Plan3dPanel& panel, plan::PlanNetworkDisplay networks) {
  s.view.snap_label.clear();
  ImVec2 p0 = ImGui::GetCursorScreenPos();
  ImVec2 avail = ImGui::GetContentRegionAvail();
  // The toolkit does not accept an invisible button of zero size, so each side is at least 1
  // point.
  ImVec2 size(std::max(avail.x, 1.0f), std::max(avail.y, 1.0f));
  app::Rect field{p0.x, p0.y, p0.x + size.x, p0.y + size.y};
  ImGuiIO& io = ImGui::GetIO();
  // The program's window, not the plan's: the plan's own window changes size with the side panel.
  const ImVec2 region = io.DisplaySize;
  std::optional<plan::ScreenPt> mouse = to_screen_pt(io.MousePos);

  if (s.view.three_d_mode) {
    s.view.last_field_rect = {false, field, region.x, region.y};
    show_plan_3d_panel(s, calls, pane, panel, field, true);
    return;
  }

  // View bookkeeping before the input is sensed.
  follow_field_move(s, field, region.x, region.y, mouse, s.project_view.placement.has_value());
  // Fitting comes after the compensation, so a pending fit has the last word, and before this
  // frame's pointer is converted to the model.
  if (s.view.fit_pending) fit_view(s, field);

  // One button over the whole field takes all three mouse buttons; it stays active while held, so
  // a drag goes on past the field's edge.
  ImGui::InvisibleButton("grundriss_zeichenfeld",
                         size,
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                             ImGuiButtonFlags_MouseButtonMiddle);
  bool hovered = ImGui::IsItemHovered();
  bool dragged = ImGui::IsItemActive();
  bool sensing = hovered || dragged;
  bool deactivated = ImGui::IsItemDeactivated();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->PushClipRect(ImVec2(field.min_x, field.min_y), ImVec2(field.max_x, field.max_y), true);

  plan::ScreenPt centre{(field.min_x + field.max_x) / 2, (field.min_y + field.max_y) / 2};
  std::optional<plan::ScreenPt> pointer = hovered && mouse ? mouse : std::nullopt;
  // The centre stands in when the pointer is elsewhere, so the conversion below has a valid point;
  // during a drag the mouse counts even outside the field.
  plan::ScreenPt screen = pointer.value_or(centre);
  if (dragged && mouse) screen = *mouse;
  bool alt = io.KeyAlt, shift = io.KeyShift;

  // Zoom and pan run before the pointer is converted, so hit test, snapping and painting share one
  // view.
  if (sensing) {
    // One notch of the wheel is taken as 50 points of scrolling.
    wheel_zoom(
        s.view, field, plattform::gui::wheel_points(io.MouseWheel), sensing && mouse ? mouse : std::nullopt);
  }
  if (dragged && (io.MouseDown[2] || (s.view.tool == app::EditorTool::Pan && io.MouseDown[0])))
    pan_view(s.view, io.MouseDelta.x, io.MouseDelta.y);

  const app::Items& shown = app::shown_items(s);
  // The index must match the shown items before pick_item and snap_pointer search it.
  s.view.plan_index.refresh(shown);
  Pt raw = screen_to_model(s.view, field, screen);
  std::optional<std::uint32_t> hover_hit;
  if (sensing) hover_hit = s.view.plan_index.pick_item(shown, raw.x, raw.y, hover_reach_points / s.view.zoom);

  std::optional<std::uint32_t> dragged_id;
  if (s.project_view.placement) dragged_id = s.project_view.placement->id;
  SnappedPointer snapped = snap_pointer(s, SnapInput{raw, sensing, alt, shift, dragged_id});
  if (sensing) {
    // Selecting works on the exact pointer, drawing on the snapped point. Off the field the last
    // point stays, which still gives a typed length its direction.
    s.view.pointer_model = s.view.tool == app::EditorTool::Select ? raw : snapped.point;
    s.view.snap_label = snapped.label;
  }

  flaeche::FieldInput in =
      field_input(s.view, field, io, hovered, dragged, deactivated, raw, snapped, hover_hit);
  // Order decides who gets the input: the selection steps go first, and what they handled reaches
  // neither the tool reset nor primary_click. The element drag runs in between and is told whether
  // the input was handled.
  bool handled = flaeche::run_selection_steps(s, calls, in);
  // A right click is first offered to the selection; only if that has no use for it does the tool
  // return to the default.
  if (hovered && ImGui::IsMouseClicked(1) && !s.project_view.open_proposal && !handled)
    if (!flaeche::selection_secondary_click(s.project_view)) studio::return_to_default_tool(s, calls);
  flaeche::run_element_drag(s, in, handled);
  if (in.primary_clicked && !handled) primary_click(s, hover_hit);

  // Painting and labels; the double click is decided against the painted stairs.
  plan::ScreenPt origin = model_to_screen(s.view, field, Pt{0, 0});
  const std::set<std::uint32_t> objects = auswahl::selected_objects(s);
  const std::vector<std::uint32_t> highlighted(objects.begin(), objects.end());
  std::optional<gruppe::GroupResult> offset_moved;
  std::vector<std::uint32_t> offset_ids;
  bool offset_refused = false;
  if (s.project_view.plan_interaction.offset.active() && !s.project_view.plan_interaction.selected.empty() &&
      !s.project_view.open_proposal) {
    // On success offset_moved holds the group's result and offset_ids the new ids, the second half
    // of each pair; a refusal leaves both empty and is passed on to the gesture painting.
    if (auto moved = gruppe::offset_group(s)) {
      offset_moved = std::move(*moved);
      for (const auto& [from, to] : offset_moved->ids) offset_ids.push_back(to);
    } else {
      offset_refused = true;  // the plan is painted as it is
    }
  }
  const app::Items move_copies = plan::moved_selection_copies(
      move_drag(s.project_view), s.document.items, s.project_view.plan_interaction.selected);
  // This holds pointers to offset_moved, move_copies and the placement's result, so they must
  // outlive the call of paint_plan_field.
  plan::FieldPaint paint;
  paint.field = field;
  paint.origin_x = origin.x;
  paint.origin_y = origin.y;
  paint.zoom = s.view.zoom;
  paint.grid_step = s.view.grid_step;
  paint.select_tool = s.view.tool == app::EditorTool::Select;
  paint.field_hovered = sensing;
  if (sensing) paint.pointer = raw;
  paint.selected = s.project_view.selection.item;
  paint.selected_objects = highlighted;
  paint.hovered = hover_hit;
  paint.selection_window_open = s.project_view.plan_interaction.window.has_value();
  if (offset_moved) {
    paint.offset_moved = &offset_moved->items;
    paint.offset_ids = offset_ids;
  }
  if (!move_copies.empty()) paint.move_copies = &move_copies;
  // get_if gives null when the placement's result holds no items, and then no drag result is
  // painted.
  if (s.project_view.placement)
    paint.drag_result = std::get_if<app::Items>(&s.project_view.placement->result);
  paint.drawing_step_open = s.project_view.step_start.has_value();
  paint.networks = networks;
  paint.room_areas_shown = panel.room_areas_shown;
  std::optional<std::size_t> stair = plan::paint_plan_field(draw, s, paint);
  flaeche::GestureFrame gestures{
      field, origin.x, origin.y, s.view.zoom, std::nullopt, offset_refused, snapped.label};
  if (sensing) gestures.pointer = raw;
  flaeche::paint_selection_gestures(draw, s, gestures);

  // A double click with the selection tool over a stair starts its design; elsewhere it brings a wall or
  // window into the detail panel.
  bool double_click = hovered && ImGui::IsMouseDoubleClicked(0) && s.view.tool == app::EditorTool::Select &&
                      !s.project_view.open_proposal && !s.project_view.placement &&
                      !s.project_view.plan_interaction.offset.active() && !handled && !shift;
  if (double_click && stair) {
    treppen::start_stair_design(s, calls, *stair);
    // The clip rectangle pushed above is popped on each way out from here on, because the toolkit
    // needs push and pop in pairs.
    draw->PopClipRect();
    return;
  }
  if (double_click)
    if (auto target = flaeche::double_click_target(hover_hit, app::shown_items(s))) {
      auswahl::focus_plan_element(s, calls, *target);
      draw->PopClipRect();
      return;
    }

  if (!s.project_view.open_proposal && is_drawing_tool(s.view.tool)) {
    // Computed after the click was handled, so label and preview describe the next click, such as
    // the second point once the first is set.
    PointerFeedback f = pointer_feedback(s);
    s.view.snap_label = f.form_label;
    // The preview does not depend on the pointer being over the field, so a typed point can show
    // its items while the mouse is elsewhere; the marks and the label box do.
    if (f.preview)
      if (auto items = preview_drawn_items(s, f.point)) paint_preview_items(draw, s.view, field, *items);
    if (sensing) {
      paint_pointer_marks(draw, s, field, f.point);
      // The label box follows the feedback point, which for a typed point is where the text leads
      // and not where the mouse is.
      plan::ScreenPt at = studio::model_to_screen(s.view, field, f.point);
      plan::paint_label_box(
          draw, field, at.x + 14, at.y + 16, f.text, f.error ? plan::error_red : plan::accent_teal);
    }
  }

  if (sensing) {
    // The crosshair by default; the toolkit has no grab cursor, so the move cursor stands for it.
    const bool gesture =
        s.project_view.plan_interaction.window || s.project_view.plan_interaction.offset.active();
    // The selection tool's own cursors show only at rest; during a drag, a selection window or an
    // offset it falls through to the crosshair of the drawing tools.
    if (s.view.tool == app::EditorTool::Pan) {
      ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
    } else if (s.view.tool == app::EditorTool::Select && !dragged && !gesture) {
      if (stair) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ImGui::SetTooltip("Doppelklick zum Bearbeiten der Treppe");
      } else {
        ImGui::SetMouseCursor(hover_hit ? ImGuiMouseCursor_ResizeAll : ImGuiMouseCursor_Arrow);
      }
    } else {
      plattform::fenster::show_crosshair_cursor();
    }
  }
  draw->PopClipRect();
}

}  // namespace ortval::studio
