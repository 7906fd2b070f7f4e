/*
 * Takes the section line from raster snapping to its stored place in the model. A new line grows
 * from two clicks held in the view state, while grabbing and dragging work on plain values and
 * leave storing the result to the caller. Placing ends the editing, checks the line and commits a
 * changed copy of the model. The cut starts from shown_section_line, so it follows the line on
 * display even while that is still pending.
 */
#include "ortval-plan/src/zustand/schnitt/ui/logik/linie.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/querschnitt/basis.hpp"

namespace ortval::schnitt_ui {
namespace {

using gebaeude::Axis;
using gebaeude::Pt;

constexpr double shortest = 0.049999;

double length(const Axis& l) {
  return std::hypot(l.b.x - l.a.x, l.b.y - l.a.y);
}

double distance_to_segment(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  // Position of the nearest point as a fraction of the segment, clamped to its ends; a segment of
  // zero length is treated as its start point.
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

}  // namespace

Pt snap_to_raster(Pt p) {
  return {std::round(p.x / 0.05) * 0.05, std::round(p.y / 0.05) * 0.05};
}

Pt lock_right_angle(Pt p, Pt anchor) {
  // From anchor (0, 0) the point (0.2, 3) becomes (0, 3); equal distances give a horizontal line.
  if (std::abs(p.x - anchor.x) < std::abs(p.y - anchor.y)) return {anchor.x, p.y};
  return {p.x, anchor.y};
}

Axis shown_section_line(const app::Document& state, const SectionViewState& view) {
  if (view.pending) return *view.pending;
  if (state.model.section) return *state.model.section;
  return querschnitt::middle_section_line(state.items, false);
}

kontrolle::SectionCut section_view_of(const app::EditorState& state, const SectionViewState& view) {
  const Axis line = shown_section_line(state.document, view);
  return kontrolle::compute_section_cut(state.document.items, line.a, line.b);
}

std::optional<Axis> click_new_line(SectionViewState& view, Pt p, bool shift) {
  Pt at = snap_to_raster(p);
  if (!view.first_point) {
    view.first_point = at;
    return std::nullopt;
  }
  if (shift) at = lock_right_angle(at, *view.first_point);
  const Axis line{*view.first_point, at};
  // first_point stays set here, so the next click tries again from the same start; the negated
  // test also rejects NaN.
  if (!(length(line) >= shortest)) return std::nullopt;
  view.first_point.reset();
  return line;
}

LineGrip grip_section_line(Pt start_px, Pt end_px, Pt pointer_px, float canvas_width) {
  const double reach = canvas_width <= 500 ? 12 : 15;
  const double d0 = std::hypot(pointer_px.x - start_px.x, pointer_px.y - start_px.y);
  const double d1 = std::hypot(pointer_px.x - end_px.x, pointer_px.y - end_px.y);
  if (std::min(d0, d1) <= reach) return d0 <= d1 ? LineGrip::start : LineGrip::end;
  if (distance_to_segment(pointer_px, start_px, end_px) <= 8) return LineGrip::whole;
  return LineGrip::none;
}

std::optional<Axis> drag_section_line(const Axis& line, LineGrip grip, Pt delta, bool shift) {
  Axis moved = line;
  switch (grip) {
    case LineGrip::none:
      return std::nullopt;
    case LineGrip::start:
    case LineGrip::end: {
      Pt& end = grip == LineGrip::start ? moved.a : moved.b;
      const Pt other = grip == LineGrip::start ? moved.b : moved.a;
      end = snap_to_raster({end.x + delta.x, end.y + delta.y});
      if (shift) end = lock_right_angle(end, other);
      break;
    }
    case LineGrip::whole: {
      // The shift is snapped, not the points, so the length and any offset from the raster
      // survive: 1.02 moved by 0.10 gives 1.12, where a dragged end would snap to 1.10.
      Pt d = snap_to_raster(delta);
      if (shift) (std::abs(delta.x) >= std::abs(delta.y) ? d.y : d.x) = 0;
      moved = {{line.a.x + d.x, line.a.y + d.y}, {line.b.x + d.x, line.b.y + d.y}};
      break;
    }
  }
  if (!(length(moved) >= shortest)) return std::nullopt;
  return moved;
}

void toggle_new_line(SectionViewState& view) {
  const bool on = !view.new_line;
  view.new_line = view.line_editing = on;
  view.first_point.reset();
  view.pending.reset();
  view.drag.reset();
}

void end_line_editing(SectionViewState& view) {
  view.new_line = view.line_editing = false;
  view.first_point.reset();
  view.pending.reset();
  view.drag.reset();
}

grundlage::Result<void> place_section_line(app::EditorState& state, SectionViewState& view,
                                           const Axis& line) {
  // Runs before the check, so a refused line also leaves editing mode and drops the pending line.
  end_line_editing(view);
  // The stored record's own rule, so that the placed line is always saved.
  if (state.project_view.open_proposal || !modellkern::abbild::section_line_valid(line)) {
    const char* text = "Zwei Punkte mit mindestens 5 cm Abstand setzen.";
    app::show_status_notice(state, text, 1);
    return grundlage::fail(text);
  }
  // The line goes into a copy, so a refused commit does not leave it in the document's model.
  projekt::Book model = state.document.model;
  model.section = line;
  if (auto ok = app::commit_model_change(state, state.document.items, std::move(model), false); !ok) {
    app::show_status_notice(state, ok.error().text, 1);
    return ok;
  }
  view.zoom = 1;
  view.pan_x = view.pan_y = 0;
  return {};
}

}  // namespace ortval::schnitt_ui
