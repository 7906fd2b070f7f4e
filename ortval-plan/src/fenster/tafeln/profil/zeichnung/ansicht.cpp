/*
 * Maps between world coordinates and canvas pixels, chooses what the view shows, and turns one
 * frame of pointer input into panning, selection, point placement or a handle drag on the draft.
 * The frame routine stores the canvas rectangle first, then fits, zooms and pans, and only after
 * that converts the pointer, so hit tests and edits use the view as it stands in this frame. A
 * handle drag lives across frames in the editor: a snapshot taken at its start is the base for
 * each move and becomes the history step, or the restored draft, on release.
 */
#include "ortval-plan/src/fenster/tafeln/profil/zeichnung/ansicht.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Geometriekern/src/fang/fang.hpp"
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"
#include "ortval-plan/src/daten/profil/skizze/werkzeug.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::profil::zeichnung {
namespace {

using geometriekern::Bounds;
using geometriekern::Profile;

// Bounding box that starts inverted, minimum at plus infinity and maximum at minus infinity, so
// the first accepted point sets all four sides. The initialisers build on one another, so min_x
// has to stay declared first.
struct Extent {
  double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
  double max_x = -min_x, max_y = -min_x;
  void add(double x, double y) {
    // A point with one coordinate out of range is dropped whole, so a single bad value cannot
    // stretch the box on either axis.
    if (!geometriekern::in_range(x) || !geometriekern::in_range(y)) return;
    min_x = std::min(min_x, x);
    min_y = std::min(min_y, y);
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
  }
  // True until a point has been accepted; a single point gives a box of zero size that does not
  // count as empty.
  bool empty() const { return !(min_x <= max_x); }
};

double screen_distance(ScreenPoint a, float px, float py) {
  return std::hypot(double(a.x) - px, double(a.y) - py);
}

}  // namespace

ScreenPoint ViewMap::rect_center() const {
  return {float((double(rect.min_x) + rect.max_x) / 2), float((double(rect.min_y) + rect.max_y) / 2)};
}

geometriekern::fang::CanvasView ViewMap::canvas_view() const {
  return {center, {rect.min_x, rect.min_y, rect.max_x, rect.max_y}, scale};
}

ScreenPoint ViewMap::to_screen(Point p) const {
  const geometriekern::fang::ScreenPoint s = geometriekern::fang::to_canvas_point(canvas_view(), p);
  return {s.x, s.y};
}

// The caller's vector is handed on and must be treated as used up afterwards; the output is
// therefore sized from the mapped points.
std::vector<ScreenPoint> ViewMap::polyline_to_screen(std::vector<Point>&& points) const {
  const std::vector<geometriekern::fang::ScreenPoint> mapped =
      geometriekern::fang::to_canvas_points(canvas_view(), std::move(points));
  std::vector<ScreenPoint> out;
  out.reserve(mapped.size());
  for (const auto& s : mapped) out.push_back({s.x, s.y});
  return out;
}

// Takes the pixel offset from the middle of the canvas, divides it by the scale and adds the view
// centre. With the middle at x = 400, centre 2 and scale 100, pixel 500 gives 2 + 100 / 100 = 3.
// Neither axis is flipped, and the scale must not be zero.
Point ViewMap::to_world(float px, float py) const {
  const double cx = (double(rect.min_x) + rect.max_x) / 2, cy = (double(rect.min_y) + rect.max_y) / 2;
  return {center.x + (px - cx) / scale, center.y + (py - cy) / scale};
}

// Folds centre and canvas middle into one offset, so that a pixel is offset + world * scale. With
// middle 400, centre 2 and scale 100 the offset is 200, and world 3 lands on pixel 500, matching
// to_world.
skizze::RingView ViewMap::ring_view() const {
  const double cx = (double(rect.min_x) + rect.max_x) / 2, cy = (double(rect.min_y) + rect.max_y) / 2;
  return {cx - center.x * scale,
          cy - center.y * scale,
          scale,
          rect.min_x,
          rect.min_y,
          rect.max_x,
          rect.max_y,
          canvas_view()};
}

ViewMap view_of(const ProfileEditor& e) {
  return {e.view_center, e.view_scale, e.canvas_rect};
}

bool canvas_editable(const ProfileEditor& e) {
  return !e.pending_change && !e.order_mode && !e.model_changed;
}

// Joins the start, the edge ends and the bounds of each segment that can be read; the bounds
// matter because a curve can bulge beyond its end points. No result when nothing usable was found.
std::optional<Bounds> profile_extent(const Profile& profile) {
  Extent box;
  for (const geometriekern::Path& ring : geometriekern::profil::iterate_profile_rings(profile)) {
    // A hole without edges is ignored, while the outside still contributes its start point. The
    // outside is recognised by address, so the loop variable has to stay a reference.
    if (ring.edges.empty() && &ring != &profile.outside) continue;
    box.add(ring.start.x, ring.start.y);
    for (std::size_t i = 0; i < ring.edges.size(); ++i) {
      const Point end = geometriekern::edge_end(ring.edges[i]);
      box.add(end.x, end.y);
      if (auto piece = geometriekern::profil::path_segment_at(ring, i)) {
        const Bounds b = geometriekern::kurve::segment_bounds(*piece);
        box.add(b.min_x, b.min_y);
        box.add(b.max_x, b.max_y);
      }
    }
  }
  if (box.empty()) return std::nullopt;
  return Bounds{box.min_x, box.min_y, box.max_x, box.max_y};
}

// First match wins: the proposal, then the pending change's new shape, then its earlier one, then
// the draft. A proposal whose recipe cannot be built falls through to the next source.
std::optional<Profile> fitted_profile(const ProfileEditor& e) {
  if (e.proposal)
    if (auto built = build_profile_from_recipe(e.proposal->recipe)) return std::move(*built);
  if (e.pending_change) {
    if (e.pending_change->after) return e.pending_change->after->shape;
    if (e.pending_change->before) return e.pending_change->before->shape;
  }
  if (e.draft.outside) return Profile{*e.draft.outside, e.draft.holes};
  return std::nullopt;
}

// The floor plan is used just when no profile is given; a profile without a usable extent goes to
// the default box instead.
void fit_profile_view(ProfileEditor& e, std::span<const gebaeude::Item> items,
                      const std::optional<Profile>& profile) {
  Extent box;
  if (profile) {
    if (auto b = profile_extent(*profile)) {
      box.add(b->min_x, b->min_y);
      box.add(b->max_x, b->max_y);
    }
  } else if (e.show_floor_plan) {
    for (const gebaeude::Item& item : items) {
      box.add(item.a.x, item.a.y);
      box.add(item.b.x, item.b.y);
    }
  }
  if (box.empty()) box = Extent{-1, -1, 9, 6};
  const double width = box.max_x - box.min_x, height = box.max_y - box.min_y;
  const double rect_w = double(e.canvas_rect.max_x) - e.canvas_rect.min_x;
  const double rect_h = double(e.canvas_rect.max_y) - e.canvas_rect.min_y;
  // The tighter axis decides, leaving a margin around the content. The default box is 10 by 7, so
  // on a 1000 by 700 canvas height gives 511 / 7 = 73 and width 780 / 10 = 78, and 73 is taken
  // before clamping. The 0.05 floor prevents division by zero for flat content.
  double scale = std::min(rect_h * 0.73 / std::max(height, 0.05), rect_w * 0.78 / std::max(width, 0.05));
  scale = std::clamp(scale, kMinScale, kMaxScale);
  // Content this small has no meaningful fitting scale, so a fixed one replaces the clamped
  // result.
  if (std::hypot(width, height) < 0.05) scale = 60;
  e.view_scale = scale;
  e.view_center = {(box.min_x + box.max_x) / 2, (box.min_y + box.max_y) / 2};
  e.fit_view_requested = false;
}

// Zooms around the pointer. The factor is exponential, so equal wheel steps back and forth cancel
// out as long as no scale limit is hit.
void zoom_view(ProfileEditor& e, float wheel, float px, float py) {
  if (wheel == 0 || !std::isfinite(wheel)) return;
  const double old_scale = e.view_scale;
  const double new_scale = std::clamp(old_scale * std::exp(double(wheel) / 230.0), kMinScale, kMaxScale);
  const ScreenPoint c = view_of(e).rect_center();
  const double dx = double(px) - c.x, dy = double(py) - c.y;
  // Keeps the world point under the pointer in place: old centre + dx / old scale must equal new
  // centre + dx / new scale. At a scale limit both terms are equal and the view stays still.
  e.view_center.x += dx / old_scale - dx / new_scale;
  e.view_center.y += dy / old_scale - dy / new_scale;
  e.view_scale = new_scale;
}

// Finds the closest handle less than 10 pixels away, in the Select tool with an outside present.
// The comparison is strict, so on a tie the handle considered first wins: those of the selected
// edge, then per contour the start before the edge ends. Where a closed contour's last end meets
// its start, Start is thus preferred over that End.
std::optional<GrabbedHandle> hit_test_handle(const ProfileDraft& d, const ViewMap& view, float px, float py) {
  if (d.tool != skizze::SketchTool::Select || !d.outside) return std::nullopt;
  double best = 10;
  std::optional<GrabbedHandle> found;
  auto consider = [&](Point p, GrabbedHandle h) {
    const double dist = screen_distance(view.to_screen(p), px, py);
    if (dist < best) {
      best = dist;
      found = h;
    }
  };
  if (d.selection)
    for (const skizze::SketchHandle& h : skizze::edge_handles(d, d.selection->contour, d.selection->edge))
      consider(h.point, {d.selection->contour, d.selection->edge, h.kind});
  for (std::uint32_t c = 0; c <= d.holes.size(); ++c) {
    const geometriekern::Path* path = skizze::draft_contour(d, c);
    if (!path || path->edges.empty()) continue;
    consider(path->start, {c, 0, HandleKind::Start});
    for (std::uint32_t i = 0; i < path->edges.size(); ++i)
      consider(geometriekern::edge_end(path->edges[i]), {c, i, HandleKind::End});
  }
  return found;
}

// The tolerance of 8 pixels is converted to world units, 0.08 at scale 100, so picking feels the
// same at every zoom. The scale must be positive.
std::optional<EdgeSelection> nearest_edge(const ProfileDraft& d, Point p, double scale) {
  double best = 8 / scale;
  std::optional<EdgeSelection> found;
  for (std::uint32_t c = 0; c <= d.holes.size(); ++c) {
    const geometriekern::Path* path = skizze::draft_contour(d, c);
    if (!path) continue;
    for (std::uint32_t i = 0; i < path->edges.size(); ++i) {
      auto piece = geometriekern::profil::path_segment_at(*path, i);
      if (!piece) continue;
      const Bounds b = geometriekern::kurve::segment_bounds(*piece);
      // Cheap rejection by bounds before the exact distance is computed; the margin shrinks along
      // with the best distance found so far.
      if (p.x < b.min_x - best || p.x > b.max_x + best || p.y < b.min_y - best || p.y > b.max_y + best)
        continue;
      const double dist = geometriekern::fang::closest_point_on_segment(*piece, p).distance;
      if (dist < best) {
        best = dist;
        found = EdgeSelection{c, i};
      }
    }
  }
  return found;
}

std::string format_pointer_text(Point p, const std::string& label) {
  return "X " + skizze::format_trimmed_decimal(p.x * 1000, 3) + "   Y " +
         skizze::format_trimmed_decimal(p.y * 1000, 3) + " mm   " + label;
}

namespace {

void end_drawing_tool(ProfileEditor& e) {
  e.draft.tool = skizze::SketchTool::Select;
  e.draft.pending_points.clear();
  if (e.draft.selection) e.draft.active_contour = e.draft.selection->contour;
  bearbeitung::refresh_derived(e);
}

// The sketch fields of the snapshot with the handle moved; the draft keeps its last good state otherwise.
void drag_handle_to(ProfileEditor& e, Point p) {
  const auto& [where, kind] = *e.drag_handle;
  ProfileDraft copy = e.draft;
  const ProfileDraft& origin = *e.drag_origin;
  // Geometry is taken from the snapshot on every frame, so each move starts from the shape at the
  // press and earlier moves do not accumulate.
  copy.outside = origin.outside;
  copy.holes = origin.holes;
  copy.selection = where;
  copy.pending_points.clear();
  copy.tool = skizze::SketchTool::Select;
  copy.active_contour = where.contour;
  if (!skizze::move_sketch_handle(copy, where.contour, where.edge, kind, p.x, p.y)) return;
  e.draft = std::move(copy);
  e.summary = skizze::summarize_draft(e.draft);
}

}  // namespace

CanvasFrame run_canvas_frame(ProfileEditor& e, const app::Document& project, const CanvasRect& rect,
                             const CanvasInput& in) {
  CanvasFrame out;
  e.canvas_rect = rect;
  const gebaeude::Items* items = gebaeude::model_storey_items(project.model, project.items, e.storey_index);
  if (e.fit_view_requested)
    fit_profile_view(e,
                     items ? std::span<const gebaeude::Item>(*items) : std::span<const gebaeude::Item>(),
                     fitted_profile(e));
  if (in.pointer_over && in.hovered) zoom_view(e, in.wheel, in.pointer_x, in.pointer_y);
  // The fit has already been handled above, so this request takes effect in the next frame.
  if (in.middle_double_click && in.hovered) e.fit_view_requested = true;

  const bool editable = canvas_editable(e);
  const bool drawing_tool = e.draft.tool != skizze::SketchTool::Select;
  const bool pick_pending = e.reference_pick.armed;
  if (in.primary_drag_began) {
    // The press position is preferred because the pointer may have left the handle by the time the
    // drag is recognised.
    const ScreenPoint at = in.press.value_or(ScreenPoint{in.pointer_x, in.pointer_y});
    if (!editable) {
      e.dragging = true;
    } else if (!pick_pending && !drawing_tool) {
      if (bearbeitung::any_coordinate_row_edited(e)) {
        e.status_text = "Zuerst die eingegebenen Werte übernehmen.";
      } else if (auto h = hit_test_handle(e.draft, view_of(e), at.x, at.y)) {
        // The snapshot is taken before the draft is touched, since it later serves as the state to
        // return to.
        e.drag_origin = bearbeitung::snapshot_draft(e);
        e.drag_handle = std::pair{EdgeSelection{h->contour, h->edge}, h->kind};
        e.draft.tool = skizze::SketchTool::Select;
        e.draft.pending_points.clear();
        e.draft.selection = EdgeSelection{h->contour, h->edge};
        e.draft.active_contour = h->contour;
      } else {
        e.dragging = true;
      }
    }
  }

  const bool panning = in.other_dragging || (in.primary_dragging && e.dragging);
  if (panning) {
    // Moving the centre against the pointer makes the content follow it: 50 pixels to the right at
    // scale 100 shift the centre by -0.5.
    e.view_center.x -= in.delta_x / e.view_scale;
    e.view_center.y -= in.delta_y / e.view_scale;
    out.cursor = CanvasCursor::Grabbing;
  }

  std::optional<praezision::PointerStep> step;
  if (in.pointer_over) {
    const Point world = view_of(e).to_world(in.pointer_x, in.pointer_y);
    std::string label;
    Point used = world;
    const bool tool_or_drag = e.draft.tool != skizze::SketchTool::Select || e.drag_origin.has_value();
    // Otherwise the raw world position is used, with an empty label and nothing consumed.
    if (editable && (pick_pending || tool_or_drag || in.keys.f || in.keys.r)) {
      praezision::PrecisionView view;
      view.centre = e.view_center;
      view.min_x = rect.min_x;
      view.min_y = rect.min_y;
      view.max_x = rect.max_x;
      view.max_y = rect.max_y;
      view.scale = e.view_scale;
      view.grid_step = e.grid_step;
      view.snapping_on = e.snap_enabled && !in.alt;
      view.model_snapping = e.show_floor_plan;
      step = praezision::track_precise_pointer(
          in.keys, e, view, project, in.pointer_x, in.pointer_y, in.primary_clicked);
      label = step->label;
      used = step->point;
      out.consumed = step->consumed;
    }
    out.pointer = used;
    e.pointer_text = format_pointer_text(used, label);
  } else {
    e.pointer_text.clear();
  }

  if (editable && !e.dragging && in.pointer_over) {
    if (!e.drag_origin) {
      // A click already consumed by the precise pointer must not also select an edge or place a
      // point.
      if (out.consumed) {
        out.cursor = CanvasCursor::Crosshair;
      } else if (e.draft.tool == skizze::SketchTool::Select && !e.reference_pick.armed) {
        const auto handle = hit_test_handle(e.draft, view_of(e), in.pointer_x, in.pointer_y);
        const auto edge = handle ? std::nullopt : nearest_edge(e.draft, *out.pointer, e.view_scale);
        if (handle)
          out.cursor = CanvasCursor::Grab;
        else if (edge)
          out.cursor = CanvasCursor::PointingHand;
        if (in.primary_clicked) {
          if (bearbeitung::any_coordinate_row_edited(e)) {
            e.status_text = "Zuerst die geänderten Koordinaten anwenden.";
          } else {
            e.draft.tool = skizze::SketchTool::Select;
            e.draft.pending_points.clear();
            // A handle takes precedence over an edge; with neither under the pointer the selection
            // is cleared, and the active contour then stays as it was.
            if (handle)
              e.draft.selection = EdgeSelection{handle->contour, handle->edge};
            else
              e.draft.selection = edge;
            if (e.draft.selection) e.draft.active_contour = e.draft.selection->contour;
            bearbeitung::refresh_derived(e);
          }
        }
      } else if (e.draft.tool != skizze::SketchTool::Select) {
        out.cursor = CanvasCursor::Crosshair;
        if (in.primary_clicked) out.placed_point = bearbeitung::place_point_action(e, *out.pointer);
      }
    }
    if (in.secondary_clicked && !out.consumed &&
        (e.draft.tool != skizze::SketchTool::Select || e.drag_origin))
      end_drawing_tool(e);
  }

  // The frame of the release still moves the handle, so the drag ends where the button was let go.
  if (e.drag_origin && e.drag_handle && in.pointer_over && !out.consumed) {
    out.cursor = CanvasCursor::Grabbing;
    drag_handle_to(e, *out.pointer);
  }

  if (!in.primary_held) {
    e.dragging = false;
    if (e.drag_origin) {
      // The drag state is cleared before the outcome is settled. Releasing outside the canvas
      // restores the snapshot without a history step; releasing inside keeps the moved draft and
      // records the snapshot as the step before it.
      ProfileDraft before = std::move(*e.drag_origin);
      e.drag_origin.reset();
      e.drag_handle.reset();
      if (!in.pointer_over) {
        e.draft = std::move(before);
        bearbeitung::refresh_derived(e);
      } else {
        bearbeitung::push_history_step(e, std::move(before));
      }
    }
  }
  return out;
}

}  // namespace ortval::profil::zeichnung
