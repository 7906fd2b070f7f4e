/*
 * Lets the user place the section line by dragging it, clicking two points or typing coordinates.
 * These inputs write a candidate to view.pending, and place_pending passes it to
 * place_section_line once no mouse button is held; the toolbar strip can also request a placement
 * directly. section_line_editor is the canvas shared by the large pane and the side panel, so a
 * drag records which canvas it belongs to. Canvas and coordinate rows end by copying what is still
 * pending into the editor's view state.
 */
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/ui/werkzeug.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ortval-plan/src/fenster/bausatz/knoepfe/fields.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/paint.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/baender.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/linie.hpp"

namespace ortval::detail {
namespace {

using gebaeude::Axis;
using gebaeude::Pt;

constexpr ImU32 teal = look::col32(look::teal);

// The fit's origin is the screen position of plan point (0, 0) and its scale the screen points per
// plan unit: with origin 100 and scale 40, x = 2.5 lands at 200.
ImVec2 to_screen(const schnitt_ui::LineFit& f, Pt p) {
  return {float(f.origin_x + p.x * f.scale), float(f.origin_y + p.y * f.scale)};
}
// The inverse of to_screen. It divides by the scale, which fit_line_canvas keeps above zero.
Pt to_plan(const schnitt_ui::LineFit& f, ImVec2 s) {
  return {(s.x - f.origin_x) / f.scale, (s.y - f.origin_y) / f.scale};
}

// Places the pending line once no pointer button is held; `keep_editing` leaves the pane open.
void place_pending(app::EditorState& state, schnitt_ui::SectionViewState& view, bool keep_editing) {
  if (!view.pending || ImGui::IsAnyMouseDown()) return;
  // Line and editing state are both read before the call, since placing a line may change the
  // view. Editing is restored after moving an existing line, but not after drawing a new one.
  const Axis line = *view.pending;
  const bool was_moving = view.line_editing && !view.new_line;
  (void)schnitt_ui::place_section_line(state, view, line);
  if (keep_editing && was_moving) view.line_editing = true;
}

}  // namespace

// Finds scale and origin at which all items and the line fit the canvas, centred. Without items,
// with the line inside the default area and a canvas of 600 by 400, the box is 14.1 by 9, the
// scales are 542 / 14.1 ≈ 38.4 and 342 / 9 = 38, and the smaller one, 38, is used.
schnitt_ui::LineFit fit_line_canvas(const gebaeude::Items& items, const Axis& line, float x, float y,
                                    float width, float height) {
  // Starts as an inverted, infinite box, so the first point added sets all four sides.
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  const auto add = [&](Pt p, double r) {
    x0 = std::min(x0, p.x - r), x1 = std::max(x1, p.x + r);
    y0 = std::min(y0, p.y - r), y1 = std::max(y1, p.y + r);
  };
  for (const gebaeude::Item& it : items) {
    double r = 0;
    if (it.kind == gebaeude::Kind::wall) r = it.thick / 2;
    if (it.kind == gebaeude::Kind::light || it.kind == gebaeude::Kind::air) r = 0.15;
    if (it.kind == gebaeude::Kind::circle) {
      // A circle has its centre in a and a rim point in b, so one call with the radius covers it.
      add(it.a, std::hypot(it.b.x - it.a.x, it.b.y - it.a.y));
      continue;
    }
    add(it.a, r);
    add(it.b, r);
  }
  // An empty plan gets an area of 12 by 8, so that there is room to draw a line in.
  if (items.empty()) add({0, 0}, 0), add({12, 8}, 0);
  add(line.a, 0);
  add(line.b, 0);
  // The margin also keeps the box at least 2.1 by 1 in size, so the divisions below hold even if
  // everything falls on one point.
  x0 -= 1.05, x1 += 1.05, y0 -= 0.5, y1 += 0.5;
  const double m = width > 500 ? 58 : 30;
  const double sx = std::max(width - m, 1.0) / (x1 - x0), sy = std::max(height - m, 1.0) / (y1 - y0);
  const double s = std::min(sx, sy);
  return {x + width / 2 - (x0 + x1) / 2 * s, y + height / 2 - (y0 + y1) / 2 * s, s};
}

void show_section_toolbar(app::EditorState& state, schnitt_ui::SectionViewState& view, float width,
                          const querschnitt::SaveFileDialog& save_dialog,
                          const std::function<void(app::EditorState&)>& storey_picker, float after) {
  const auto line_of = [](const std::optional<Axis>& axis) -> std::optional<netze::SectionLine> {
    if (!axis) return std::nullopt;
    return netze::SectionLine{axis->a, axis->b};
  };
  bool drawing = view.new_line;
  std::optional<netze::SectionLine> pending = line_of(view.pending);
  // The picker goes in only while the row holds it beside the strip and what the owner draws after it; the
  // strip's own width and the picker's are those of the last frame they were drawn in.
  ImGuiStorage& kept = *ImGui::GetStateStorage();
  const ImGuiID strip_id = ImGui::GetID("##streifenbreite"), picker_id = ImGui::GetID("##geschosswahlbreite");
  // The largest float as the default makes the width test fail in the first frame, so the picker
  // stays out until the strip has been measured once.
  const float strip_width = kept.GetFloat(strip_id, std::numeric_limits<float>::max());
  const float picker_width = kept.GetFloat(picker_id, 0);
  float drawn_picker = 0;
  std::function<void()> picker;
  // With a strip of 500, a picker of 87 and 100 needed after it, the picker appears from a width
  // of 687 on.
  if (storey_picker && state.document.model.house && strip_width + picker_width + after <= width)
    picker = [&] {
      ImGui::SameLine();
      const float from = ImGui::GetCursorScreenPos().x;
      storey_picker(state);
      drawn_picker = ImGui::GetItemRectMax().x - from + ImGui::GetStyle().ItemSpacing.x;
    };
  // The group turns the whole strip into one item whose width can be read afterwards. The picker
  // is drawn inside it, so its share is subtracted to store the strip's width alone.
  ImGui::BeginGroup();
  const netz::SectionStripRequest request = netz::show_section_line_strip(
      drawing, pending, line_of(state.document.model.section), state.document.items, width, {}, picker);
  ImGui::EndGroup();
  kept.SetFloat(strip_id, ImGui::GetItemRectSize().x - drawn_picker);
  // Until it was drawn once the picker counts as the storey picker's 82 points with the gap before it.
  if (drawn_picker > 0 || picker_width == 0) kept.SetFloat(picker_id, drawn_picker > 0 ? drawn_picker : 87);
  // The strip changes a local flag; a difference goes through toggle_new_line instead of being
  // assigned to the view.
  if (drawing != view.new_line) schnitt_ui::toggle_new_line(view);
  if (request.place)
    (void)schnitt_ui::place_section_line(state, view, Axis{request.place->first, request.place->second});
  if (request.save_sheet) querschnitt::save_building_section(state, save_dialog);
}

void show_line_editing_pane(app::EditorState& state, schnitt_ui::SectionViewState& view) {
  const char* hint = !view.new_line     ? "Schnittlinie verschieben"
                     : view.first_point ? "Zweiten Punkt setzen"
                                        : "Startpunkt im Grundriss setzen";
  rahmen::text(hint, 17, rahmen::kInk);
  ImGui::SameLine();
  // Returns at once after ending the editing, so the canvas below takes no input for a mode that
  // is already over.
  if (look::semi_choice_button(127, view.new_line ? "Abbrechen" : "Zum Schnitt", false).clicked) {
    schnitt_ui::end_line_editing(view);
    return;
  }
  rahmen::text("Raster 5 cm   ·   Shift für 90°   ·   Esc beendet", 12, rahmen::kSlate);

  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  const float width = std::max(avail.x, 1.0f), height = std::max(avail.y, 60.0f);
  view.canvas_x = origin.x, view.canvas_y = origin.y, view.canvas_width = width, view.canvas_height = height;
  section_line_editor(state, view, width, height);
}

// Handles one frame of input on a plan canvas, paints plan and line, then tries to place the
// pending line. Returns the fit it used, so a caller can convert between plan and screen in the
// same way.
schnitt_ui::LineFit section_line_editor(app::EditorState& state, schnitt_ui::SectionViewState& view,
                                        float width, float height) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  width = std::max(width, 1.0f), height = std::max(height, 1.0f);
  ImGui::InvisibleButton("##schnittlinie", {width, height});
  // The same label in the same ID scope gives the button's own id. It serves to tell this canvas
  // from the other one in LineDrag.
  const ImGuiID canvas = ImGui::GetID("##schnittlinie");
  ImGuiIO& io = ImGui::GetIO();
  const Axis line = schnitt_ui::shown_section_line(state.document, view);
  const bool own_drag = view.line_drag && view.line_drag->canvas == canvas;
  // During its own drag the canvas keeps the fit from the start. The moving line is part of the
  // fitted box, so a new fit would rescale the plan under the pointer.
  const schnitt_ui::LineFit fit =
      own_drag ? view.line_drag->fit
               : fit_line_canvas(state.document.items, line, origin.x, origin.y, width, height);
  const Pt pointer = to_plan(fit, io.MousePos);

  if (view.new_line) {
    // The pending line is made while the button is still down, so place_pending holds it back
    // until release.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left))
      if (auto made = schnitt_ui::click_new_line(view, pointer, io.KeyShift)) view.pending = *made;
  } else {
    const ImVec2 a = to_screen(fit, line.a), b = to_screen(fit, line.b);
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) {
      const schnitt_ui::LineGrip grip =
          schnitt_ui::grip_section_line({a.x, a.y}, {b.x, b.y}, {io.MousePos.x, io.MousePos.y}, width);
      if (grip != schnitt_ui::LineGrip::none)
        view.line_drag = schnitt_ui::LineDrag{canvas, grip, line, io.MousePos.x, io.MousePos.y, fit, false};
    }
    // Any editor ends a released drag, so that one no longer drawn cannot hold the line back.
    if (view.line_drag && !io.MouseDown[ImGuiMouseButton_Left]) {
      view.line_drag.reset();
    } else if (view.line_drag && view.line_drag->canvas == canvas) {
      // Measured from where the drag began and applied to the line as it was then, so snapping
      // errors do not add up over frames. A pointer moved by 80 points at scale 40 gives a delta
      // of 2.
      const Pt delta{(io.MousePos.x - view.line_drag->start_x) / fit.scale,
                     (io.MousePos.y - view.line_drag->start_y) / fit.scale};
      if (auto moved = schnitt_ui::drag_section_line(
              view.line_drag->start_line, view.line_drag->grip, delta, io.KeyShift))
        view.pending = *moved;
    }
  }

  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PushClipRect(origin, {origin.x + width, origin.y + height}, true);
  plan::paint_plan_image(dl,
                         state.document.items,
                         &state.document.model,
                         float(fit.origin_x),
                         float(fit.origin_y),
                         float(fit.scale),
                         std::nullopt,
                         {},
                         std::nullopt);
  // Of the stairs, those that start on the active storey are drawn.
  if (state.document.model.house)
    for (const auto& stair : state.document.model.house->stairs)
      if (std::size_t(stair.lower) == state.document.model.house->active)
        knoepfe::paint_stair_run_plan(
            dl, float(fit.origin_x), float(fit.origin_y), float(fit.scale), stair, false, false);
  // Read again because the input above may have changed the pending line; the marker then follows
  // the pointer without a frame's delay.
  const Axis shown = schnitt_ui::shown_section_line(state.document, view);
  const ImVec2 a = to_screen(fit, shown.a), b = to_screen(fit, shown.b);
  // The same A–A symbol as on the plan field, drawn larger on a wide canvas.
  plan::paint_section_marker(dl,
                             plan::Rect{origin.x, origin.y, origin.x + width, origin.y + height},
                             {a.x, a.y},
                             {b.x, b.y},
                             width > 500,
                             -1);
  if (view.first_point) dl->AddCircleFilled(to_screen(fit, *view.first_point), 4, teal);
  dl->PopClipRect();

  // On the frame of release the drag has been reset above and no button is held, so the line is
  // placed in that same frame.
  if (!view.line_drag) place_pending(state, view, true);
  state.view.section_line_drawn = view.pending;
  return fit;
}

void show_coordinate_rows(app::EditorState& state, schnitt_ui::SectionViewState& view) {
  const Axis line = schnitt_ui::shown_section_line(state.document, view);
  // The typed values live in the view across frames, so unfinished input survives. They are
  // replaced as soon as the shown line differs from the one they started from, for example after a
  // drag.
  if (!view.typed_coordinates || !(view.typed_from == line)) {
    view.typed_coordinates = line;
    view.typed_from = line;
  }
  Axis& kept = *view.typed_coordinates;
  knoepfe::SectionCoordinates typed{kept.a.x, kept.a.y, kept.b.x, kept.b.y};
  std::optional<Axis> typed_line;
  knoepfe::section_line_coordinates(typed, typed_line);
  kept = Axis{{typed.x1, typed.y1}, {typed.x2, typed.y2}};
  // Without a line from the fields the pending one stays untouched, while the typed numbers are
  // kept for the next frame.
  if (typed_line) view.pending = *typed_line;
  // A running drag holds the placement back, as in section_line_editor, so typing and dragging do
  // not place the line at the same time.
  if (view.pending && !view.line_drag) place_pending(state, view, true);
  state.view.section_line_drawn = view.pending;
}

}  // namespace ortval::detail
