/*
 * Paints the profile canvas into an ImGui draw list from back to front: paper and grid, the storey
 * around the sketch, the reference axes, then the draft, a proposal or a prepared change, and
 * finally the shaping preview and the frame. paint_profile_canvas picks the layers from the
 * editor's state and takes one ViewMap at the start, which the painters share, so points of
 * different layers line up. Grid spacing, scale bar, dimension lines and label boxes are worked
 * out by functions that draw nothing, and the painters use their results. The editor is read and
 * not changed, and geometry that cannot be built is left out or replaced by a simpler line.
 */
#include "ortval-plan/src/fenster/tafeln/profil/zeichnung/malen.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "Geometriekern/src/profil/bearbeiten.hpp"
#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"
#include "ortval-plan/src/daten/profil/auftrag/masse.hpp"
#include "ortval-plan/src/daten/profil/fang/fang.hpp"
#include "ortval-plan/src/daten/profil/skizze/werkzeug.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/pfeil.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/ausformung.hpp"
#include "ortval-plan/src/zustand/profil/bearbeitung/editor.hpp"

namespace ortval::profil::zeichnung {
namespace {

using geometriekern::Bounds;
using geometriekern::Path;
using geometriekern::Profile;
using plan::paint_arrow;
using skizze::format_trimmed_decimal;

constexpr std::size_t kEdgePointLimit = 8192;

ImVec2 iv(ScreenPoint p) {
  return {p.x, p.y};
}

std::string mm_label(double metres) {
  return format_trimmed_decimal(metres * 1000, 3) + " mm";
}

// Turns a deviation in pixels into metres: 0.2 px at 60 px per metre is about 3.3 mm. Even at
// kMaxScale this gives 1e-7, so the floor of 1e-8 matters just for scales beyond the zoom range.
double flatten_tolerance(double px, double scale) {
  return std::max(px / scale, 1e-8);
}

// The piece from its start to its end as screen points, flattened to 0.2 screen points; none when the
// kernel cannot make it.
std::optional<std::vector<ScreenPoint>> piece_polyline(const ViewMap& view,
                                                       const geometriekern::CurvePiece& piece) {
  auto pts = geometriekern::profil::piece_points(piece, flatten_tolerance(0.2, view.scale), kEdgePointLimit);
  if (!pts) return std::nullopt;
  return view.polyline_to_screen(std::move(*pts));
}

void stroke(ImDrawList* painter, const std::vector<ScreenPoint>& line, std::uint32_t colour, float width) {
  // Fewer than two points make no line, and colour 0 is fully transparent. The polyline is drawn
  // open, so a closed ring has to bring its first point again at the end.
  if (line.size() < 2 || colour == 0) return;
  std::vector<ImVec2> pts;
  pts.reserve(line.size());
  for (ScreenPoint p : line) pts.push_back(iv(p));
  painter->AddPolyline(pts.data(), int(pts.size()), colour, ImDrawFlags_None, width);
}

// The edge's piece as a highlight polyline, or its chord when the piece cannot be made.
std::vector<ScreenPoint> edge_polyline(const ViewMap& view, const Path& path, std::uint32_t edge) {
  if (auto piece = geometriekern::profil::path_segment_at(path, edge))
    if (auto line = piece_polyline(view, *piece)) return std::move(*line);
  // An edge stores where it ends but not where it starts, so the start is the end of the edge
  // before it, or the path's start for edge 0. The index is not checked here; callers compare it
  // with edges.size() first.
  const Point start = edge == 0 ? path.start : geometriekern::edge_end(path.edges[edge - 1]);
  return view.polyline_to_screen({start, geometriekern::edge_end(path.edges[edge])});
}

// Contour 0 is the outside and contour n is hole n − 1. With two holes 1 and 2 are valid and 3
// gives null, which callers must test.
const Path* contour_of(const Profile& profile, std::uint32_t contour) {
  if (contour == 0) return &profile.outside;
  return contour <= profile.holes.size() ? &profile.holes[contour - 1] : nullptr;
}

void disc(ImDrawList* painter, ScreenPoint c, float r, std::uint32_t fill, float outline_width,
          std::uint32_t outline) {
  painter->AddCircleFilled(iv(c), r, fill, 20);
  if (outline_width > 0) painter->AddCircle(iv(c), r, outline, 20, outline_width);
}

void paint_point_marker(ImDrawList* painter, ScreenPoint p, std::uint32_t colour) {
  disc(painter, p, 4.5f, kWhite, 1.7f, colour);
}

void paint_dimension(ImDrawList* painter, const CanvasRect& rect, const DimensionLine& d) {
  const std::uint32_t colour =
      d.rectangle ? look::col32(look::profile_rectangle) : look::col32(look::profile_shape);
  const float ext_w = d.rectangle ? 1.05f : 0.9f, line_w = d.rectangle ? 1.05f : 1.0f;
  const float tick = d.rectangle ? 3.3f : 3.2f, tick_w = d.rectangle ? 1.5f : 1.3f;
  // Moves a point by a fraction of the offset, with 1 being the dimension line itself. For an
  // offset of 25 px and a range of 0.2 to 1.25, the extension lines run from 5 px off the measured
  // edge to 31.25 px, a little past the dimension line.
  auto along = [&](ScreenPoint p, float f) {
    return ScreenPoint{p.x + d.offset.x * f, p.y + d.offset.y * f};
  };
  for (ScreenPoint end : {d.a, d.b})
    painter->AddLine(iv(along(end, d.extension_from)), iv(along(end, d.extension_to)), colour, ext_w);
  const ScreenPoint a = along(d.a, 1), b = along(d.b, 1);
  painter->AddLine(iv(a), iv(b), colour, line_w);
  // The ticks rise to the right whatever the direction of the line, so both ends look alike on
  // slanted dimensions too.
  for (ScreenPoint end : {a, b})
    painter->AddLine({end.x - tick, end.y + tick}, {end.x + tick, end.y - tick}, colour, tick_w);
  paint_canvas_label(painter, rect, {(a.x + b.x) / 2, (a.y + b.y) / 2}, d.label, kInk, kPaper, 12);
}

void dashed_line(ImDrawList* painter, ScreenPoint a, ScreenPoint b, std::uint32_t colour, float width,
                 float dash, float gap) {
  const double len = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
  // Coincident ends have no direction to divide by, and an infinite length would keep the loop
  // below from ending. The negated test also catches NaN.
  if (!(len > 0) || !std::isfinite(len)) return;
  const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
  for (double s = 0; s < len; s += dash + gap) {
    // The last dash is cut at the end point: a length of 20 with dash 11 and gap 5 gives dashes
    // from 0 to 11 and from 16 to 20.
    const double e = std::min(len, s + dash);
    painter->AddLine({float(a.x + ux * s), float(a.y + uy * s)},
                     {float(a.x + ux * e), float(a.y + uy * e)},
                     colour,
                     width);
  }
}

enum class AxisStyle { X, Y, Guide };

void paint_reference_axis(ImDrawList* painter, const ViewMap& view, Point origin, Point direction,
                          AxisStyle style) {
  const CanvasRect& r = view.rect;
  const ScreenPoint o = view.to_screen(origin);
  double dx = direction.x, dy = direction.y;
  const double n = std::hypot(dx, dy);
  // A zero direction defines no axis and would divide by zero. The direction needs no mapping of
  // its own, because the view scales both axes alike and Y runs down in both systems.
  if (!(n > 0)) return;
  dx /= n;
  dy /= n;
  const ScreenPoint c = view.rect_center();
  const double diagonal = std::hypot(double(r.max_x) - r.min_x, double(r.max_y) - r.min_y);
  // Finds the foot of the perpendicular from the canvas centre onto the axis. Starting there
  // instead of at the origin keeps the number of dashes bounded when the origin lies far outside.
  // On an 800 × 600 canvas at (0, 0), an axis along its top edge has its foot at (400, 0) and is
  // drawn from x −600 to 1400.
  const double t = (c.x - o.x) * dx + (c.y - o.y) * dy;
  const double fx = o.x + dx * t, fy = o.y + dy * t;
  const std::uint32_t colour = style == AxisStyle::X ? kTeal : style == AxisStyle::Y ? kSlateLight : kGuide;
  // The foot is the axis point nearest to the centre, and the canvas corners lie half a diagonal
  // away. A foot farther off than a whole diagonal means that the axis misses the canvas.
  if (std::hypot(fx - c.x, fy - c.y) <= diagonal) {
    const float width = style == AxisStyle::Guide ? 1.8f : 1.15f;
    const float dash = style == AxisStyle::Y ? 5.f : 11.f;
    dashed_line(painter,
                {float(fx - dx * diagonal), float(fy - dy * diagonal)},
                {float(fx + dx * diagonal), float(fy + dy * diagonal)},
                colour,
                width,
                dash,
                5.f);
  }
  if (style == AxisStyle::Guide) return;
  // The arrow reaches 36 px from the origin and the name is centred at 47 px, so both are dropped
  // when the origin is closer than 52 px to an edge or outside.
  if (o.x - r.min_x < 52 || r.max_x - o.x < 52 || o.y - r.min_y < 52 || r.max_y - o.y < 52) return;
  paint_arrow(painter, o.x, o.y, float(dx * 36), float(dy * 36), 1.65f, colour);
  const char* name = style == AxisStyle::X ? "X′" : "Y′";
  ImFont* font = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  const ImVec2 size = font->CalcTextSizeA(12, 1e9f, 0, name);
  painter->AddText(
      font, 12, {float(o.x + dx * 47 - size.x / 2), float(o.y + dy * 47 - size.y / 2)}, colour, name);
}

void paint_storey_context(ImDrawList* painter, const ViewMap& view, const ProfileEditor& e,
                          const app::Document& project) {
  const CanvasRect& r = view.rect;
  // A null result skips the items alone; the other sketches of the storey are still painted below.
  if (const gebaeude::Items* items =
          gebaeude::model_storey_items(project.model, project.items, e.storey_index)) {
    for (const gebaeude::Item& item : *items) {
      const ScreenPoint a = view.to_screen({item.a.x, item.a.y}), b = view.to_screen({item.b.x, item.b.y});
      if (std::max(a.x, b.x) + 32 < r.min_x - 10 || std::min(a.x, b.x) - 32 > r.max_x + 10 ||
          std::max(a.y, b.y) + 32 < r.min_y - 10 || std::min(a.y, b.y) - 32 > r.max_y + 10)
        continue;
      const std::uint32_t light = look::col32(look::profile_light),
                          opening = look::col32(look::profile_opening);
      switch (item.kind) {
        case gebaeude::Kind::wall:
          // Walls are drawn as one thick line along their axis: 0.24 m at 60 px per metre is 14.4
          // px. The lower limit keeps thin walls visible when zoomed out, the upper one bounds the
          // line width when zoomed in.
          painter->AddLine(iv(a), iv(b), light, float(std::clamp(item.thick * view.scale, 1.4, 240.0)));
          break;
        case gebaeude::Kind::circle:
          // For a circle, a is the centre and b a point on the rim, so the radius is their
          // distance on the screen.
          painter->AddCircle(iv(a), std::hypot(b.x - a.x, b.y - a.y), light, 48, 1.2f);
          break;
        case gebaeude::Kind::door:
        case gebaeude::Kind::window:
          painter->AddLine(iv(a), iv(b), opening, 1.35f);
          break;
        default:
          painter->AddLine(iv(a), iv(b), light, 1.35f);
      }
    }
  }
  const std::string token = bearbeitung::storey_token(project.model, e.storey_index);
  // The sketch being edited is left out here because paint_profile_canvas paints its current state
  // in a later layer; its stored shape would otherwise show through beside the draft.
  for (const auto& [key, drawing] : project.model.sketches)
    if (drawing.floor == token && key != e.profile_key.value_or(std::string()))
      paint_profile(painter,
                    view,
                    drawing.shape,
                    look::col32(look::profile_outline),
                    std::nullopt,
                    std::nullopt,
                    false);
}

void paint_reference_overlay(ImDrawList* painter, const ViewMap& view, const ProfileEditor& e,
                             bool pointer_active) {
  if (e.order_mode || e.pending_change) return;
  const fang::ReferenceAxes& axes = e.reference_axes;
  if (axes.active) {
    paint_reference_axis(painter, view, axes.origin, axes.direction, AxisStyle::X);
    // The second axis is the first turned by a quarter: (1, 0) becomes (0, 1), which points down
    // on the screen.
    paint_reference_axis(painter, view, axes.origin, {-axes.direction.y, axes.direction.x}, AxisStyle::Y);
    const ScreenPoint o = view.to_screen(axes.origin);
    disc(painter, o, 5.5f, kWhite, 1.6f, kTeal);
    painter->AddCircleFilled(iv(o), 2, kInk, 12);
  }
  // The lock comes from the editor's last pointer step, so its guide is shown just while the
  // pointer is over an editable canvas.
  if (pointer_active && e.last_axis_lock.locked)
    paint_reference_axis(
        painter, view, e.last_axis_lock.origin, e.last_axis_lock.direction, AxisStyle::Guide);
  if (const auto ring = measure_frame_ring(e))
    painter->AddCircle(iv(view.to_screen(*ring)), 7.2f, kTeal, 24, 2.1f);
}

// The error's places stroked in red along their edges.
void paint_error_places(ImDrawList* painter, const ViewMap& view, const Profile& profile,
                        const geometriekern::ProfileError& error) {
  // An error can name two places, and either may be empty.
  for (const auto& at : {error.at, error.also}) {
    if (!at) continue;
    const Path* path = contour_of(profile, at->ring);
    // Both indices are checked against the profile at hand, since edge_polyline reads the edge
    // without a check of its own.
    if (!path || at->edge >= path->edges.size()) continue;
    stroke(painter, edge_polyline(view, *path, at->edge), kError, 3.5f);
  }
}

void paint_handles(ImDrawList* painter, const ViewMap& view, const ProfileDraft& d) {
  if (d.tool != skizze::SketchTool::Select || !d.selection) return;
  const auto handles = skizze::edge_handles(d, d.selection->contour, d.selection->edge);
  auto find = [&](HandleKind k) -> std::optional<Point> {
    for (const auto& h : handles)
      if (h.kind == k) return h.point;
    return std::nullopt;
  };
  // Edges without both inner handles get no helper lines. Otherwise Start is joined to First and
  // End to Last, which shows which end each control point belongs to.
  if (auto first = find(HandleKind::First), last = find(HandleKind::Last); first && last) {
    if (auto s = find(HandleKind::Start))
      painter->AddLine(iv(view.to_screen(*s)), iv(view.to_screen(*first)), kTeal, 1.3f);
    if (auto en = find(HandleKind::End))
      painter->AddLine(iv(view.to_screen(*en)), iv(view.to_screen(*last)), kTeal, 1.3f);
  }
  // Painted after the helper lines so that the markers cover their ends. Round markers are the
  // edge's end points, square ones the remaining handles.
  for (const auto& h : handles) {
    const ScreenPoint p = view.to_screen(h.point);
    if (h.kind == HandleKind::Start || h.kind == HandleKind::End) {
      disc(painter, p, 4.2f, kWhite, 2.0f, kTeal);
    } else {
      painter->AddRectFilled({p.x - 4.5f, p.y - 4.5f}, {p.x + 4.5f, p.y + 4.5f}, kTeal, 1);
      painter->AddRect({p.x - 4.5f, p.y - 4.5f}, {p.x + 4.5f, p.y + 4.5f}, kWhite, 1, 0, 1.25f);
    }
  }
}

void paint_next_edge(ImDrawList* painter, const ViewMap& view, const ProfileEditor& e, Point p,
                     bool row_point) {
  const ProfileDraft& d = e.draft;
  const Path* active = skizze::active_path(d);
  std::optional<Point> end;
  // A path that has a start but no edges yet continues from that start.
  if (active) end = active->edges.empty() ? active->start : geometriekern::edge_end(active->edges.back());
  // The label measures from the last point set, while the curve preview further down begins at the
  // path's end. The two differ as soon as an arc or spline has pending points.
  const std::optional<Point> last =
      !d.pending_points.empty() ? std::optional<Point>(d.pending_points.back()) : end;
  const ScreenPoint ps = view.to_screen(p);
  using skizze::SketchTool;
  if (d.tool == SketchTool::Line || d.tool == SketchTool::Arc || d.tool == SketchTool::Spline) {
    std::vector<ScreenPoint> thin;
    if (end) thin.push_back(view.to_screen(*end));
    for (Point q : d.pending_points) thin.push_back(view.to_screen(q));
    thin.push_back(ps);
    stroke(painter, thin, kSlate, 1.0f);
    for (Point q : d.pending_points) painter->AddCircleFilled(iv(view.to_screen(q)), 3.7f, kTeal, 12);
    painter->AddCircleFilled(iv(ps), 3.7f, kTeal, 12);
    if (end) {
      // Stays empty until the tool has all its points: an arc needs one pending point besides the
      // pointer, a spline two. Until then the thin line through the points is the whole preview.
      std::optional<geometriekern::Edge> edge;
      if (d.tool == SketchTool::Line)
        edge = geometriekern::Line{p};
      else if (d.tool == SketchTool::Arc && d.pending_points.size() == 1)
        edge = geometriekern::Arc{d.pending_points[0], p};
      else if (d.tool == SketchTool::Spline && d.pending_points.size() == 2)
        edge = geometriekern::Cubic{d.pending_points[0], d.pending_points[1], p};
      if (edge)
        if (auto piece = geometriekern::kurve::make_segment(*end, *edge))
          if (auto line = piece_polyline(view, *piece)) stroke(painter, *line, kTeal, 1.8f);
    }
  } else if (d.tool == SketchTool::Circle && !d.pending_points.empty()) {
    // The first pending point is the centre, and the pointer lies on the rim.
    const ScreenPoint c = view.to_screen(d.pending_points[0]);
    painter->AddCircle(iv(c), std::hypot(ps.x - c.x, ps.y - c.y), kTeal, 64, 1.7f);
    painter->AddLine(iv(c), iv(ps), kTeal, 1.0f);
  }
  disc(painter, ps, 5, kWhite, 1.6f, kTeal);
  painter->AddLine({ps.x - 10, ps.y}, {ps.x + 10, ps.y}, kTeal, 1.05f);
  painter->AddLine({ps.x, ps.y - 10}, {ps.x, ps.y + 10}, kTeal, 1.05f);
  // Labels sit above the pointer unless it is within 68 px of the top edge, where the upper one,
  // 50 px away, would be pushed back onto the pointer by the clamping in canvas_label_box.
  const bool below = ps.y - view.rect.min_y < 68;
  const float side = below ? 1.f : -1.f;
  if (last) {
    paint_canvas_label(painter,
                       view.rect,
                       {ps.x + 82, ps.y + side * 24},
                       next_edge_label(*last, p, d.tool == SketchTool::Circle),
                       kWhite,
                       kTeal,
                       12);
  }
  // A typed point has nothing to do with the pointer's snap, so its label replaces the snap label.
  // Without a length label this one moves up into the nearer place.
  const std::string second = row_point ? std::string("Vorschau") : e.snap_label;
  if (!second.empty())
    paint_canvas_label(
        painter, view.rect, {ps.x + 82, ps.y + side * (last ? 50.f : 24.f)}, second, kWhite, kInk, 12);
}

void paint_shaping_preview(ImDrawList* painter, const ViewMap& view, const ProfileEditor& e) {
  // Fields that do not yet yield an operation simply give no preview.
  auto prepared = bearbeitung::prepare_shaping_operation(e);
  if (!prepared) return;
  const skizze::ShapingOperation& op = prepared->operation;
  if (const auto* round = std::get_if<skizze::RoundCorner>(&op.kind)) {
    if (!prepared->fillet) return;
    const auto& f = *prepared->fillet;
    // The arc runs from one tangent point to the other through its middle point. If the kernel
    // cannot build it, the radii, markers and label below are still drawn.
    if (auto piece = geometriekern::kurve::make_segment(f.t1, geometriekern::Arc{f.arc.through, f.t2}))
      if (auto line = piece_polyline(view, *piece)) stroke(painter, *line, kShaping, 3.2f);
    const ScreenPoint c = view.to_screen(f.center);
    painter->AddLine(iv(c), iv(view.to_screen(f.t1)), kShaping, 1.1f);
    painter->AddLine(iv(c), iv(view.to_screen(f.t2)), kShaping, 1.1f);
    for (Point q : {f.t1, f.t2, f.center}) paint_point_marker(painter, view.to_screen(q), kShaping);
    paint_canvas_label(
        painter, view.rect, {c.x, c.y + 20}, "R " + mm_label(round->radius), kWhite, kShaping, 12.5f);
  } else if (std::holds_alternative<skizze::SplitEdge>(op.kind)) {
    if (!prepared->split_point) return;
    const ScreenPoint s = view.to_screen(*prepared->split_point);
    paint_point_marker(painter, s, kShaping);
    // NaN is handed in as the fallback so that a missing length can be told from a typed one;
    // whatever is not finite is then labelled 0 mm. The marker itself stands on the prepared split
    // point and does not depend on this reading.
    auto typed = bearbeitung::read_length_field(e.edge_edit.distance_text, std::nan(""));
    const double distance = typed && std::isfinite(*typed) ? *typed : 0;
    paint_canvas_label(
        painter, view.rect, {s.x, s.y + 22}, "Teilpunkt · " + mm_label(distance), kWhite, kShaping, 12.5f);
  } else if (const auto* t = std::get_if<skizze::TransformProfile>(&op.kind)) {
    if (!e.draft.outside) return;
    geometriekern::Change change = geometriekern::Rotate{t->pivot, t->angle};
    // The same pivot and angle serve both cases: as centre and turn for a rotation, or as a point
    // and the direction of the mirror axis for a reflection.
    if (t->mirror) change = geometriekern::Reflect{t->pivot, t->angle};
    paint_profile(painter,
                  view,
                  transform_profile_points(Profile{*e.draft.outside, e.draft.holes}, change),
                  kShaping,
                  std::nullopt,
                  std::nullopt,
                  false);
    paint_point_marker(painter, view.to_screen(t->pivot), kShaping);
  } else if (const auto* m = std::get_if<skizze::MoveEnd>(&op.kind)) {
    const ScreenPoint a = view.to_screen(m->before), b = view.to_screen(m->after);
    const double len = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    // Up to 4 px the arrow would vanish under its own head and the marker, so the marker at the
    // new place stands alone.
    if (len > 4) paint_arrow(painter, a.x, a.y, b.x - a.x, b.y - a.y, 1.7f, kShaping);
    paint_point_marker(painter, b, kShaping);
  }
}

}  // namespace

// Multiplies the step by the power of ten that puts lines at least 12 px and less than 120 px
// apart. At 60 px per metre a step of 0.1 m is 6 px, so the lines stand 1 m or 60 px apart. Zoomed
// in to 6000 the same step is 600 px and is divided down to 0.01 m, so the drawn grid can be finer
// than the chosen one. Without a grid 0.1 m is the base.
double profile_grid_spacing(double view_scale, double grid_step) {
  const double base = grid_step > 0 ? grid_step : 0.1;
  return base * std::pow(10.0, std::ceil(std::log10(12 / (view_scale * base))));
}

// Starts from the largest power of ten that fits in 115 px and enlarges it if it is short, which
// leaves a bar of roughly 52 to 130 px. At 40 px per metre 1 m is 40 px and becomes 2 m or 80 px;
// at 20 it is 20 px and becomes 5 m or 100 px.
ScaleBar profile_scale_bar(double view_scale) {
  double r = std::pow(10.0, std::floor(std::log10(115 / view_scale)));
  if (r * view_scale < 26)
    r *= 5;
  else if (r * view_scale < 58)
    r *= 2;
  return {r, r < 1 ? format_trimmed_decimal(r * 1000, 3) + " mm" : format_trimmed_decimal(r, 2) + " m"};
}

std::vector<DimensionLine> overall_dimensions(const ViewMap& view, const Bounds& extent,
                                              const std::optional<Path>& outside) {
  std::vector<DimensionLine> out;
  const CanvasRect& r = view.rect;
  auto inside = [&](ScreenPoint p, float widen) {
    return p.x >= r.min_x - widen && p.x <= r.max_x + widen && p.y >= r.min_y - widen &&
           p.y <= r.max_y + widen;
  };
  // An exact rectangle: four lines, perpendicular turns, equal opposite sides.
  if (outside && outside->edges.size() == 4 && geometriekern::profil::path_is_closed(*outside) &&
      std::ranges::all_of(outside->edges,
                          [](const auto& e) { return std::holds_alternative<geometriekern::Line>(e); })) {
    Point corner[5];
    corner[0] = outside->start;
    for (int i = 0; i < 4; ++i) corner[i + 1] = geometriekern::edge_end(outside->edges[i]);
    Point side[4];
    for (int i = 0; i < 4; ++i) side[i] = {corner[i + 1].x - corner[i].x, corner[i + 1].y - corner[i].y};
    // Every pair of neighbouring sides is tested by the cosine of its angle, so the test works for
    // turned rectangles and does not depend on size. A side of zero length fails before the
    // division counts.
    bool rectangle = true;
    for (int i = 0; i < 4 && rectangle; ++i) {
      const Point u = side[i], v = side[(i + 1) % 4];
      const double nu = std::hypot(u.x, u.y), nv = std::hypot(v.x, v.y);
      if (!(nu > 0 && nv > 0) || std::abs((u.x * v.x + u.y * v.y) / (nu * nv)) > 1e-10) rectangle = false;
    }
    // Going round the ring, opposite sides run in opposite directions, so equal ones add up to
    // zero; 1e-8 m of difference is tolerated.
    for (int i = 0; i < 2 && rectangle; ++i)
      if (std::abs(side[i].x + side[i + 2].x) > 1e-8 || std::abs(side[i].y + side[i + 2].y) > 1e-8)
        rectangle = false;
    if (rectangle) {
      const ScreenPoint centre =
          view.to_screen({(corner[0].x + corner[2].x) / 2, (corner[0].y + corner[2].y) / 2});
      // Two neighbouring sides are enough, as the opposite ones have the same lengths.
      for (int i = 0; i < 2; ++i) {
        ScreenPoint a = view.to_screen(corner[i]), b = view.to_screen(corner[i + 1]);
        const double len = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        // A side is left without a dimension when it is shorter than 60 px or has an end off the
        // canvas; the other side is judged on its own.
        if (len < 60 || !inside(a, 0) || !inside(b, 0)) continue;
        // For a top side from (100, 100) to (300, 100) with the centre at (200, 200), dx is 1 and
        // dy is 0. The test below gives 100, nothing is swapped, and the offset (0, −25) puts the
        // dimension above the shape.
        double dx = (b.x - a.x) / len, dy = (b.y - a.y) / len;
        // (d.y, −d.x) must point away from the centre; else the side is taken the other way round.
        if (dy * (double(a.x) - centre.x) - dx * (double(a.y) - centre.y) < 0) {
          std::swap(a, b);
          dx = -dx;
          dy = -dy;
        }
        out.push_back({a,
                       b,
                       {float(dy * 25), float(-dx * 25)},
                       0.2f,
                       1.25f,
                       true,
                       mm_label(std::hypot(side[i].x, side[i].y))});
      }
      // Returns even when both sides were skipped, so a rectangle never falls back to the
      // dimensions of its bounding box, which would be wrong measures for a turned one.
      return out;
    }
  }
  const ScreenPoint lo = view.to_screen({extent.min_x, extent.min_y}),
                    hi = view.to_screen({extent.max_x, extent.max_y});
  // Y runs down, so the minimum corner is the upper left one. The width goes 23 px above the box
  // and the height 24 px to its right, provided that the box is large enough for both labels and
  // its corners lie at most 5 px outside the canvas.
  if (hi.x - lo.x >= 86 && hi.y - lo.y >= 69 && inside(lo, 5) && inside(hi, 5)) {
    out.push_back({lo, {hi.x, lo.y}, {0, -23}, 0.26f, 1.25f, false, mm_label(extent.max_x - extent.min_x)});
    out.push_back({{hi.x, lo.y}, hi, {24, 0}, 0.26f, 1.25f, false, mm_label(extent.max_y - extent.min_y)});
  }
  return out;
}

std::optional<LabelBox> canvas_label_box(const CanvasRect& r, ScreenPoint centre, float text_w,
                                         float text_h) {
  const float w = text_w + 16, h = text_h + 8;
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(w) || !std::isfinite(h))
    return std::nullopt;
  // Must come before the clamps: std::clamp needs its lower limit not to exceed the upper one, and
  // this test guarantees it. A text 40 × 12 centred at (10, 50) on a canvas starting at (0, 0)
  // gives a box of 56 × 20, whose left edge moves from −18 to 4.
  if (w > r.max_x - r.min_x - 8 || h > r.max_y - r.min_y - 8) return std::nullopt;
  const float x = std::clamp(centre.x - w / 2, r.min_x + 4, r.max_x - 4 - w);
  const float y = std::clamp(centre.y - h / 2, r.min_y + 4, r.max_y - 4 - h);
  return LabelBox{x, y, x + w, y + h};
}

std::vector<std::vector<ScreenPoint>> ring_polylines(const ViewMap& view, const Profile& profile) {
  return skizze::profile_ring_polylines(profile, view.ring_view(), 0.24);
}

geometriekern::Profile transform_profile_points(const geometriekern::Profile& profile,
                                                const geometriekern::Change& change) {
  return geometriekern::profil::map_profile_points(profile, change);
}

std::optional<Point> measure_frame_ring(const ProfileEditor& e) {
  if (!e.measure_row || !e.measure_row->point_entry) return std::nullopt;
  // The row's frame is local when it stands on the reference axes or on the last draft point; otherwise it
  // is the plan's own origin and +X.
  if (!e.reference_axes.active && !fang::last_draft_point(e.draft)) return std::nullopt;
  return e.measure_row->frame.origin;
}

// From (0, 0) to (0.3, 0.4) the length reads 500 mm and the angle 53.1301°, clockwise from +X
// because Y runs down. For a circle the same distance is labelled as the radius.
std::string next_edge_label(Point from, Point to, bool circle) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double angle = std::atan2(dy, dx) * 180 / std::numbers::pi;
  return std::string(circle ? "R " : "L ") + format_trimmed_decimal(std::hypot(dx, dy) * 1000, 3) +
         " mm   ·   " + format_trimmed_decimal(angle, 4) + "°";
}

void paint_profile(ImDrawList* painter, const ViewMap& view, const Profile& profile, std::uint32_t colour,
                   std::optional<std::uint32_t> fill, const std::optional<EdgeSelection>& selection,
                   bool vertices) {
  const auto rings = ring_polylines(view, profile);
  const CanvasRect& r = view.rect;
  const bool all_closed = geometriekern::profil::path_is_closed(profile.outside) &&
                          std::ranges::all_of(profile.holes, [](const Path& h) {
                            return geometriekern::profil::path_is_closed(h);
                          });
  // One open ring, even a hole, suppresses the whole fill, since an open line encloses no area.
  // The fill goes first so that the outlines lie on top of it.
  if (fill && all_closed) {
    std::vector<std::vector<plan::ScreenPt>> closed;
    for (const auto& ring : rings) {
      auto& out = closed.emplace_back();
      for (ScreenPoint p : ring) out.push_back({p.x, p.y});
    }
    app::Rect clip;
    clip.min_x = r.min_x;
    clip.min_y = r.min_y;
    clip.max_x = r.max_x;
    clip.max_y = r.max_y;
    plan::paint_filled_rings(painter, std::move(closed), clip, *fill);
  }
  for (std::size_t i = 0; i < rings.size(); ++i) stroke(painter, rings[i], colour, i == 0 ? 2.1f : 1.85f);
  // A selection that no longer matches the profile, through its contour or its edge index, is
  // ignored.
  if (selection)
    if (const Path* path = contour_of(profile, selection->contour);
        path && selection->edge < path->edges.size())
      stroke(painter, edge_polyline(view, *path, selection->edge), kTeal, 3.35f);
  if (!vertices) return;
  for (const Path& ring : geometriekern::profil::iterate_profile_rings(profile)) {
    auto mark = [&](Point p) {
      const ScreenPoint s = view.to_screen(p);
      if (s.x >= r.min_x && s.x <= r.max_x && s.y >= r.min_y && s.y <= r.max_y)
        disc(painter, s, 3, kWhite, 1.5f, colour);
    };
    // A hole without edges gets no marker, but an outside that has just its start point does, so
    // the first point set is visible. The comparison is by address, which is why the loop binds
    // references instead of copies.
    if (ring.edges.empty() && &ring != &profile.outside) continue;
    mark(ring.start);
    for (const auto& edge : ring.edges) mark(geometriekern::edge_end(edge));
  }
}

void paint_overall_dimensions(ImDrawList* painter, const ViewMap& view, const Bounds& extent,
                              const std::optional<geometriekern::Path>& outside) {
  for (const DimensionLine& line : overall_dimensions(view, extent, outside))
    paint_dimension(painter, view.rect, line);
}

void paint_profile_grid(ImDrawList* painter, const ViewMap& view, double grid_step) {
  const CanvasRect& r = view.rect;
  const double g = profile_grid_spacing(view.scale, grid_step);
  if (!(g > 0) || !std::isfinite(g)) return;
  const Point top_left = view.to_world(r.min_x, r.min_y), bottom_right = view.to_world(r.max_x, r.max_y);
  // The colour follows the line's index counted from the storey's origin, so panning does not move
  // the emphasis: index 0 is the axis and multiples of five, negative ones included, are major
  // lines.
  auto colour = [](long long k) {
    return k == 0       ? look::col32(look::profile_grid_axis)
           : k % 5 == 0 ? look::col32(look::profile_grid_major)
                        : look::col32(look::profile_grid_minor);
  };
  // First and last line inside the canvas: from −0.35 m to 0.32 m at a spacing of 0.1 m, k runs
  // from −3 to 3.
  const long long y0 = (long long)std::ceil(top_left.y / g), y1 = (long long)std::floor(bottom_right.y / g);
  // The count n bounds the work at 450 lines per direction on a very large canvas. Positions come
  // from k times the spacing, so no rounding error adds up from line to line.
  for (long long k = y0, n = 0; k <= y1 && n < 450; ++k, ++n) {
    const float y = view.to_screen({0, double(k) * g}).y;
    painter->AddLine({r.min_x, y}, {r.max_x, y}, colour(k), 0.8f);
  }
  const long long x0 = (long long)std::ceil(top_left.x / g), x1 = (long long)std::floor(bottom_right.x / g);
  for (long long k = x0, n = 0; k <= x1 && n < 450; ++k, ++n) {
    const float x = view.to_screen({double(k) * g, 0}).x;
    painter->AddLine({x, r.min_y}, {x, r.max_y}, colour(k), 0.8f);
  }
  const ScaleBar bar = profile_scale_bar(view.scale);
  const float len = float(bar.metres * view.scale);
  const ImVec2 a{r.min_x + 16, r.max_y - 15}, b{a.x + len, a.y};
  // The nearly opaque backing is laid over the grid that has just been drawn, so that its lines do
  // not run through the bar and its label.
  painter->AddRectFilled({a.x - 7, a.y - 24}, {b.x + 8, a.y + 7}, look::col32(look::white, 245), 3);
  painter->AddLine(a, b, kSlate, 1.6f);
  painter->AddLine({a.x, a.y - 3}, {a.x, a.y + 3}, kSlate, 1.2f);
  painter->AddLine({b.x, b.y - 3}, {b.x, b.y + 3}, kSlate, 1.2f);
  ImFont* font = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  const ImVec2 size = font->CalcTextSizeA(11.5f, 1e9f, 0, bar.label.c_str());
  painter->AddText(font, 11.5f, {(a.x + b.x) / 2 - size.x / 2, a.y - 5 - size.y}, kSlate, bar.label.c_str());
}

void paint_canvas_label(ImDrawList* painter, const CanvasRect& rect, ScreenPoint centre,
                        const std::string& text, std::uint32_t ink, std::uint32_t background, float size) {
  ImFont* font = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  const ImVec2 t = font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
  const auto box = canvas_label_box(rect, centre, t.x, t.y);
  // A label that does not fit the canvas or has no finite position is dropped as a whole.
  if (!box) return;
  painter->AddRectFilled({box->min_x, box->min_y}, {box->max_x, box->max_y}, background, 4);
  // These insets are half of the 16 and 8 that canvas_label_box adds to the text size; change them
  // together or the text leaves the middle of its box.
  painter->AddText(font, size, {box->min_x + 8, box->min_y + 4}, ink, text.c_str());
}

void paint_profile_canvas(ImDrawList* painter, const ProfileEditor& e, const app::Document& project,
                          const CanvasFrame& frame, bool pointer_over) {
  const ViewMap view = view_of(e);
  const CanvasRect& r = view.rect;
  // Everything up to the matching pop is cut off at the canvas edge. A return added in between
  // would leave the clip rectangle on the draw list's stack for the widgets that follow.
  painter->PushClipRect({r.min_x, r.min_y}, {r.max_x, r.max_y}, true);
  painter->AddRectFilled({r.min_x, r.min_y}, {r.max_x, r.max_y}, kPaper, 2);
  paint_profile_grid(painter, view, e.grid_step);
  if (e.show_floor_plan) paint_storey_context(painter, view, e, project);
  const bool editable = canvas_editable(e);
  paint_reference_overlay(painter, view, e, pointer_over && editable);

  std::optional<Point> pointer = frame.pointer;
  bool row_point = false;
  // Typed coordinates take the place of the mouse position as soon as both fields can be read.
  // With one value missing the mouse pointer stays in use.
  if (e.measure_row && e.measure_row->point_entry)
    if (auto typed =
            parse_point_fields(PointFrame{e.measure_row->frame.origin, e.measure_row->frame.direction},
                               PointMode(e.measure_row->form),
                               e.measure_row->first_text,
                               e.measure_row->second_text)) {
      pointer = *typed;
      row_point = true;
    }

  const ProfileDraft& d = e.draft;
  // One of three pictures is drawn: a prepared change wins over a proposal, and the draft is
  // painted in full when neither exists.
  if (!e.pending_change && !e.proposal) {
    const std::optional<Profile> draft =
        d.outside ? std::optional<Profile>(Profile{*d.outside, d.holes}) : std::nullopt;
    const bool closed = std::holds_alternative<skizze::ClosedSummary>(e.summary);
    if (draft)
      paint_profile(painter,
                    view,
                    *draft,
                    kInk,
                    closed ? std::optional(look::col32(look::profile_closed_tint, 24)) : std::nullopt,
                    d.selection,
                    true);
    // The extent comes from the editor's summary of the sketch. Overall dimensions are hidden
    // during a handle drag and while a drawing tool is active.
    if (draft && d.tool == skizze::SketchTool::Select && !e.drag_origin) {
      std::optional<Bounds> extent;
      if (const auto* c = std::get_if<skizze::ClosedSummary>(&e.summary)) extent = c->properties.bounds;
      if (const auto* o = std::get_if<skizze::OpenSummary>(&e.summary)) extent = o->trace.bounds;
      if (extent) paint_overall_dimensions(painter, view, *extent, d.outside);
    }
    if (const auto* failed = std::get_if<skizze::FailedSummary>(&e.summary); failed && draft) {
      // Failures coded NoEdge or Open get no red edges; the other codes are marked at the places
      // they name.
      const auto code = failed->error.code;
      if (code != geometriekern::ProfileErrorCode::NoEdge && code != geometriekern::ProfileErrorCode::Open)
        paint_error_places(painter, view, *draft, failed->error);
    }
    paint_handles(painter, view, d);
    // A typed point is previewed wherever the mouse is. Otherwise the pointer must be over an
    // editable canvas, and the frame must have used its input, be dragging a handle or have a
    // drawing tool that did not set a point just now.
    const bool previewing =
        (pointer_over && editable &&
         (frame.consumed || (d.tool != skizze::SketchTool::Select && !frame.placed_point) ||
          e.drag_origin.has_value())) ||
        row_point;
    // Shown on a completely empty canvas, and it disappears as soon as a preview follows the
    // pointer.
    if (!draft && d.pending_points.empty() && !previewing) {
      ImFont* font = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
      const char* hint = "Ersten Punkt setzen oder Maße eingeben";
      const ImVec2 t = font->CalcTextSizeA(15, 1e9f, 0, hint);
      const ScreenPoint c = view.rect_center();
      painter->AddRectFilled(
          {c.x - t.x / 2 - 10, c.y - t.y / 2 - 6}, {c.x + t.x / 2 + 10, c.y + t.y / 2 + 6}, kWhite, 4);
      painter->AddText(font, 15, {c.x - t.x / 2, c.y - t.y / 2}, kInk, hint);
    }
    if (previewing && pointer) paint_next_edge(painter, view, e, *pointer, row_point);
  } else if (e.proposal && !e.pending_change) {
    if (d.outside)
      paint_profile(painter, view, Profile{*d.outside, d.holes}, kSlate, std::nullopt, std::nullopt, false);
    // The draft stays visible in grey beneath the proposal, and remains alone if the recipe cannot
    // be built.
    if (auto built = build_profile_from_recipe(e.proposal->recipe)) {
      paint_profile(
          painter, view, *built, kTeal, look::col32(look::profile_proposal_tint, 36), std::nullopt, false);
      if (auto props = geometriekern::profil::compute_profile_properties(*built))
        paint_overall_dimensions(painter, view, props->bounds, built->outside);
    }
  } else if (e.pending_change) {
    const auto& c = *e.pending_change;
    // An old shape without a new one is drawn in the error colour, as the change leaves nothing in
    // its place. With a new shape it steps back to grey, and the new one is painted over it.
    if (c.before)
      paint_profile(painter,
                    view,
                    c.before->shape,
                    c.after ? kSlate : kError,
                    look::col32(look::profile_before_tint, 10),
                    std::nullopt,
                    false);
    if (c.after)
      paint_profile(painter,
                    view,
                    c.after->shape,
                    kTeal,
                    look::col32(look::profile_after_tint, 28),
                    std::nullopt,
                    false);
    // Two layers have to hold before the summary may be read: a check must exist, and it must
    // contain a result. A failed or missing check leaves the shapes without dimensions.
    if (c.check && *c.check) {
      std::optional<Bounds> extent;
      if (const auto* closed = std::get_if<skizze::ClosedSummary>(&**c.check))
        extent = closed->properties.bounds;
      if (const auto* open = std::get_if<skizze::OpenSummary>(&**c.check)) extent = open->trace.bounds;
      if (extent)
        paint_overall_dimensions(
            painter, view, *extent, c.after ? std::optional(c.after->shape.outside) : std::nullopt);
    }
  }
  // The shaping preview gives way to whatever else is being entered or shown: the measure row, a
  // prepared change, the order mode, a handle drag or edited coordinates.
  const bool shaping = e.edge_edit.open && !e.measure_row && !e.pending_change && !e.order_mode &&
                       !e.drag_origin && !bearbeitung::any_coordinate_row_edited(e);
  if (shaping) paint_shaping_preview(painter, view, e);
  // The border goes on last so that lines running to the canvas edge do not cover it.
  painter->AddRect({r.min_x, r.min_y}, {r.max_x, r.max_y}, kFrame, 2, 0, 1.0f);
  painter->PopClipRect();
}

}  // namespace ortval::profil::zeichnung
