/*
 * Turns clicks, handle drags and shaping operations into changes of one ProfileDraft, the state
 * that all functions here share. Clicks collect in pending_points until the tool has enough, then
 * become an edge of the active contour. begin_hole only announces a hole; its first point, or a
 * finished circle, creates the path through begin_contour. The kernel tests a new edge before it
 * is added, while summarize_draft judges the shape as a whole.
 */
#include "ortval-plan/src/daten/profil/skizze/werkzeug.hpp"

#include <cmath>

#include "Geometriekern/src/profil/bearbeiten.hpp"

namespace ortval::profil::skizze {
namespace {

using geometriekern::Arc;
using geometriekern::Cubic;
using geometriekern::Edge;
using geometriekern::Line;
using geometriekern::ProfileError;
using grundlage::fail;

constexpr double kLimit = geometriekern::kCoordinateLimit;

bool point_in_range(double x, double y) {
  return std::abs(x) <= kLimit && std::abs(y) <= kLimit;  // false for NaN
}

// Null is a normal answer: there is no outside yet, or c names a hole that was begun and has no
// point. With 2 holes, c = 3 gives null.
Path* contour_of(ProfileDraft& d, std::uint32_t c) {
  if (!d.outside) return nullptr;
  if (c == 0) return &*d.outside;
  return c - 1 < d.holes.size() ? &d.holes[c - 1] : nullptr;
}

// The comparison is exact, so closing a contour takes the start's own coordinates, as
// close_active_contour passes them.
bool closed(const Path& p) {
  return !p.edges.empty() && geometriekern::edge_end(p.edges.back()) == p.start;
}

Point current_end(const Path& p) {
  return p.edges.empty() ? p.start : geometriekern::edge_end(p.edges.back());
}

std::unexpected<grundlage::Message> kernel_fail(const ProfileError& e) {
  return fail(describe_profile_error(e));
}

// The vertex v of a path: 0 is the start, j > 0 the end of edge j - 1.
Point& vertex_end(Path& p, std::size_t edge) {
  return std::visit([](auto& k) -> Point& { return k.end; }, p.edges[edge]);
}

// Needs an outside; callers test for it first.
geometriekern::Profile draft_profile(const ProfileDraft& d) {
  return {*d.outside, d.holes};
}

}  // namespace

const Path* draft_contour(const ProfileDraft& d, std::uint32_t c) {
  // The cast only shares the lookup: contour_of changes nothing, and the result is const again.
  return contour_of(const_cast<ProfileDraft&>(d), c);
}

const Path* active_path(const ProfileDraft& d) {
  return draft_contour(d, d.active_contour);
}

// Accepts a path in two states only: the outside is missing and active, or the active number is
// one past the last hole. Any other state means the active contour already exists.
grundlage::Result<void> begin_contour(ProfileDraft& d, Path path) {
  if (!d.outside && d.active_contour == 0) {
    d.outside = std::move(path);
    d.holes.clear();
    return {};
  }
  if (d.outside && d.active_contour == d.holes.size() + 1) {
    d.holes.push_back(std::move(path));
    return {};
  }
  return fail("Kontur bereits begonnen.");
}

grundlage::Result<void> add_sketch_point(ProfileDraft& d, double x, double y) {
  if (!point_in_range(x, y)) return fail("Punkt liegt außerhalb des Zeichenbereichs.");
  const Point p{x, y};
  switch (d.tool) {
    case SketchTool::Select:
      return fail("Zuerst ein Zeichenwerkzeug wählen.");
    case SketchTool::Circle: {
      if (d.pending_points.empty()) {
        d.pending_points = {p};
        return {};
      }
      // The first click was the centre, this one lies on the circle.
      const Point c = d.pending_points.front();
      const Point r = p - c;
      // Used only as a test of centre and radius; the path is built below so that it starts at the
      // clicked point.
      if (auto check = geometriekern::profil::make_circle_path(c.x, c.y, geometriekern::norm(r)); !check)
        return kernel_fail(check.error());
      // Two half circles, their through points a quarter turn either side of p. Centre (2, 2) and
      // p = (3, 2) give an arc through (2, 3) to (1, 2) and one through (2, 1) back to (3, 2).
      // Ending on p itself makes the ring exactly closed.
      Path ring{p, {Arc{{c.x - r.y, c.y + r.x}, c - r}, Arc{{c.x + r.y, c.y - r.x}, p}}};
      if (auto m = geometriekern::koerper::measure_path_length(ring); !m) return kernel_fail(m.error());
      // The centre is cleared only after this succeeds, so after a refusal another point on the
      // circle can be tried.
      if (auto begun = begin_contour(d, std::move(ring)); !begun) return begun;
      d.tool = SketchTool::Select;
      d.pending_points.clear();
      d.selection = EdgeSelection{d.active_contour, 0};
      return {};
    }
    default:
      break;
  }
  Path* path = contour_of(d, d.active_contour);
  // The first point of a contour becomes its start whatever the tool, and no edge exists yet.
  if (!path) return begin_contour(d, Path{p, {}});
  if (closed(*path)) return fail("Rand bereits geschlossen.");
  // Handles that must precede the end point. A spline on a begun path therefore takes three
  // clicks: first handle, last handle, end.
  const std::size_t needed = d.tool == SketchTool::Arc ? 1 : d.tool == SketchTool::Spline ? 2 : 0;
  const Point from = current_end(*path);
  if (d.pending_points.size() < needed) {
    // Only the first handle is measured against the edge's beginning; the finished edge is tested
    // as a whole below.
    if (d.pending_points.empty() && geometriekern::norm(p - from) < geometriekern::kMinEdgeLength)
      return fail("Zweiten Punkt weiter entfernt setzen.");
    d.pending_points.push_back(p);
    return {};
  }
  Edge edge = Line{p};
  if (d.tool == SketchTool::Arc) edge = Arc{d.pending_points[0], p};
  if (d.tool == SketchTool::Spline) edge = Cubic{d.pending_points[0], d.pending_points[1], p};
  if (path->edges.size() >= geometriekern::kMaxEdges) return fail("Zu viele Kanten.");
  // Tested before anything is stored: a refused edge leaves the path and the pending handles as
  // they were, so the end can be set again.
  if (auto piece = geometriekern::profil::make_segment(from, edge); !piece) return kernel_fail(piece.error());
  // Taken before the push, when the edge count is still the new edge's index.
  d.selection = EdgeSelection{d.active_contour, static_cast<std::uint32_t>(path->edges.size())};
  path->edges.push_back(edge);
  d.pending_points.clear();
  // A closed contour takes no further points, so drawing ends here.
  if (closed(*path)) d.tool = SketchTool::Select;
  return {};
}

grundlage::Result<void> close_active_contour(ProfileDraft& d) {
  const Path* path = active_path(d);
  if (!path) return fail("Startpunkt fehlt.");
  if (closed(*path)) return fail("Die Kontur ist bereits geschlossen.");
  const Point start = path->start;
  if (d.pending_points.empty()) {
    // A line back along a single line would enclose nothing. A single arc may be closed with a
    // line.
    if (path->edges.size() == 1 && std::holds_alternative<Line>(path->edges[0]))
      return fail("Mindestens eine weitere Kante zeichnen.");
    d.tool = SketchTool::Line;
    return add_sketch_point(d, start.x, start.y);
  }
  // The start may serve only as the edge's end. With a spline that has one handle,
  // add_sketch_point would otherwise store the start as the second handle.
  const bool ready = (d.tool == SketchTool::Arc && d.pending_points.size() == 1) ||
                     (d.tool == SketchTool::Spline && d.pending_points.size() == 2) ||
                     (d.tool != SketchTool::Arc && d.tool != SketchTool::Spline);
  if (!ready) return fail("Zuerst die fehlenden Griffe setzen.");
  return add_sketch_point(d, start.x, start.y);
}

grundlage::Result<void> remove_active_hole(ProfileDraft& d) {
  if (!d.outside) return fail("Kontur fehlt.");
  if (d.active_contour == 0) return fail("Zuerst die innere Kontur auswählen.");
  // A hole that was begun without a point has no entry in holes, so there is nothing to erase and
  // only the editing state is reset.
  if (d.active_contour - 1 < d.holes.size()) d.holes.erase(d.holes.begin() + (d.active_contour - 1));
  d.tool = SketchTool::Select;
  d.pending_points.clear();
  // Erasing shifts the later holes down by one, so selection and active contour return to the
  // outside, whose number stays valid.
  d.selection = EdgeSelection{0, 0};
  d.active_contour = 0;
  return {};
}

// Moves one handle and keeps the neighbouring edges joined to it. The resulting shape is not
// checked here; apply_shaping_operation does that for its own moves.
grundlage::Result<void> move_sketch_handle(ProfileDraft& d, std::uint32_t c, std::uint32_t i, HandleKind kind,
                                           double x, double y) {
  Path* path = contour_of(d, c);
  if (!path) return fail("Keine Kante gewählt.");
  const std::size_t n = path->edges.size();
  if (i >= n || !point_in_range(x, y)) return fail("Punkt ungültig.");
  const Point p{x, y};
  Edge& e = path->edges[i];
  switch (kind) {
    case HandleKind::Through:
      if (auto* arc = std::get_if<Arc>(&e)) {
        arc->through = p;
        return {};
      }
      return fail("Griff passt nicht zur Kante.");
    case HandleKind::First:
    case HandleKind::Last:
      if (auto* cubic = std::get_if<Cubic>(&e)) {
        (kind == HandleKind::First ? cubic->first : cubic->last) = p;
        return {};
      }
      return fail("Griff passt nicht zur Kante.");
    case HandleKind::Start:
    case HandleKind::End:
      break;
  }
  // Must be read before any point changes, as moving the start alone would make a closed path look
  // open.
  const bool is_closed = closed(*path);
  // Vertices count from 0 at the start, and vertex v ends edge v - 1. On a closed path of 4 edges,
  // the end of edge 3 is vertex 4 and the start of edge 0 is vertex 0: the same corner, handled
  // alike below.
  const std::size_t v = kind == HandleKind::Start ? i : i + 1;
  const Point old = v == 0 ? path->start : geometriekern::edge_end(path->edges[v - 1]);
  const Point delta = p - old;
  // On a closed path the start and the last end are stored separately; both have to move or the
  // contour would open.
  if (v == 0 || (v == n && is_closed)) path->start = p;
  if (v > 0 || is_closed) {
    const std::size_t before = v == 0 ? n - 1 : v - 1;
    vertex_end(*path, before) = p;
    // The spline handle next to the vertex shifts by the same amount, so the curve keeps its
    // direction there. An arc's through point stays put, so the arc changes its curvature.
    if (auto* cubic = std::get_if<Cubic>(&path->edges[before])) cubic->last = cubic->last + delta;
  }
  if (is_closed || v < n) {
    // The edge after the vertex stores no beginning, so only its first handle needs shifting.
    // After the last vertex of a closed path comes edge 0.
    const std::size_t after = v == n ? 0 : v;
    if (auto* cubic = std::get_if<Cubic>(&path->edges[after])) cubic->first = cubic->first + delta;
  }
  return {};
}

// Listed in the order along the edge: two handles for a line, three for an arc, four for a spline.
// An unknown contour or edge gives an empty list.
std::vector<SketchHandle> edge_handles(const ProfileDraft& d, std::uint32_t c, std::uint32_t i) {
  const Path* path = draft_contour(d, c);
  if (!path || i >= path->edges.size()) return {};
  const Point begin = i == 0 ? path->start : geometriekern::edge_end(path->edges[i - 1]);
  std::vector<SketchHandle> out{{HandleKind::Start, begin}};
  const Edge& e = path->edges[i];
  if (const auto* arc = std::get_if<Arc>(&e)) out.push_back({HandleKind::Through, arc->through});
  if (const auto* cubic = std::get_if<Cubic>(&e)) {
    out.push_back({HandleKind::First, cubic->first});
    out.push_back({HandleKind::Last, cubic->last});
  }
  out.push_back({HandleKind::End, geometriekern::edge_end(e)});
  return out;
}

DraftSummary summarize_draft(const ProfileDraft& d) {
  using geometriekern::EdgeRef;
  using geometriekern::ProfileErrorCode;
  const Path* active = active_path(d);
  auto open_at_active = [&] {
    // The fault points one past the last edge, at the one still to be drawn: with 3 edges the
    // label reads "Kante 4".
    const auto edges = active ? static_cast<std::uint32_t>(active->edges.size()) : 0u;
    return FailedSummary{
        ProfileError{EdgeRef{d.active_contour, edges}, std::nullopt, ProfileErrorCode::Open}};
  };
  // Unfinished work comes first: pending handles or a hole without a point count as open, even if
  // the stored contours would pass the kernel's check.
  if (!d.pending_points.empty()) return open_at_active();
  if (d.active_contour > 0 && !active) return open_at_active();
  if (!d.outside) return FailedSummary{ProfileError{std::nullopt, std::nullopt, ProfileErrorCode::NoEdge}};
  // Only an open outside without holes is measured as a line; with holes it goes to the profile
  // check.
  if ((!closed(*d.outside)) && d.holes.empty()) {
    auto trace = geometriekern::koerper::measure_path_length(*d.outside);
    if (!trace) return FailedSummary{trace.error()};
    return OpenSummary{*trace};
  }
  auto properties = geometriekern::profil::compute_profile_properties(draft_profile(d));
  if (!properties) return FailedSummary{properties.error()};
  return ClosedSummary{std::move(*properties)};
}

// Names what the next click will do, so its cases have to follow the states of add_sketch_point.
std::string sketch_prompt(const ProfileDraft& d) {
  if (d.tool == SketchTool::Select) return "Kante wählen oder Griff verschieben";
  if (d.tool == SketchTool::Circle)
    return d.pending_points.empty() ? "Kreismittelpunkt setzen" : "Punkt auf dem Kreis setzen";
  const Path* active = active_path(d);
  if (!active) return "Anfang setzen";
  if (closed(*active)) return "Rand geschlossen. Kante wählen oder Öffnung ergänzen";
  switch (d.tool) {
    case SketchTool::Arc:
      return d.pending_points.empty() ? "Punkt auf dem Kreisbogen setzen" : "Ende des Bogens setzen";
    case SketchTool::Spline:
      if (d.pending_points.empty()) return "Ersten Splinegriff setzen";
      return d.pending_points.size() == 1 ? "Zweiten Splinegriff setzen" : "Ende des Splines setzen";
    default:
      return "Nächsten Eckpunkt setzen";
  }
}

grundlage::Result<void> set_sketch_tool(ProfileDraft& d, SketchTool tool) {
  auto take = [&]() -> grundlage::Result<void> {
    d.tool = tool;
    // Pending points belong to the former tool; kept, they would be taken as handles of the new
    // one.
    d.pending_points.clear();
    return {};
  };
  if (tool == SketchTool::Select || !d.outside) return take();
  const Path* active = active_path(d);
  if (!active) return take();  // a hole has just been begun
  if (closed(*active))
    return fail("Rand bereits geschlossen. Eine Öffnung beginnen oder einen bestehenden Rand bearbeiten.");
  // A circle is a whole contour by itself and cannot continue a begun path; begin_contour would
  // refuse it.
  if (tool == SketchTool::Circle)
    return fail("Ein Kreis braucht einen neuen Rand. Erst die begonnene Kante abschließen.");
  return take();
}

grundlage::Result<void> begin_hole(ProfileDraft& d) {
  if (!d.outside) return fail("Erst die Außenkontur zeichnen.");
  // A begun hole without a point has the number holes + 1, which the first test catches: 2 holes
  // and active contour 3. With active contour 2 it passes.
  if (d.holes.size() < d.active_contour || !d.pending_points.empty())
    return fail("Erst die begonnene Kontur abschließen.");
  if (auto checked = geometriekern::profil::compute_profile_properties(draft_profile(d)); !checked)
    return kernel_fail(checked.error());
  if (d.holes.size() >= geometriekern::kMaxHoles) return fail("Zu viele Öffnungen in einem Profil.");
  // Nothing is added to holes yet. Until the first point arrives, active_path gives null for this
  // number.
  d.active_contour = static_cast<std::uint32_t>(d.holes.size() + 1);
  d.tool = SketchTool::Line;
  d.selection.reset();
  return {};
}

grundlage::Result<void> apply_shaping_operation(ProfileDraft& d, const ShapingOperation& op) {
  namespace gp = geometriekern::profil;
  const auto c = op.contour;
  const auto i = op.edge;
  auto result = std::visit(
      [&](const auto& k) -> grundlage::Result<void> {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, MoveEnd>) {
          // Shares the vertex rules of a dragged handle, including its own test for a missing
          // contour.
          return move_sketch_handle(d, c, i, HandleKind::End, k.after.x, k.after.y);
        } else {
          if (!d.outside) return fail("Kontur fehlt.");
          if constexpr (std::is_same_v<K, RoundCorner>) {
            auto rounded = gp::round_profile_corner(draft_profile(d), c, i, k.radius);
            if (!rounded) return kernel_fail(rounded.error());
            d.outside = std::move(rounded->first.outside);
            d.holes = std::move(rounded->first.holes);
            d.tool = SketchTool::Select;
            d.pending_points.clear();
            d.selection = EdgeSelection{c, i + 1};
            d.active_contour = c;
            return {};
          } else if constexpr (std::is_same_v<K, SplitEdge>) {
            Path* path = contour_of(d, c);
            if (!path) return fail("Rand fehlt.");
            if (auto split = gp::split_path_edge_at(*path, i, k.parameter); !split)
              return kernel_fail(split.error());
            return {};
          } else {
            // A turn or mirroring takes the whole profile, holes included, so the operation's
            // contour and edge play no part.
            geometriekern::Change change = geometriekern::Rotate{k.pivot, k.angle};
            if (k.mirror) change = geometriekern::Reflect{k.pivot, k.angle};
            auto moved = gp::transform_profile(change, draft_profile(d));
            if (!moved) return kernel_fail(moved.error());
            d.outside = std::move(moved->outside);
            d.holes = std::move(moved->holes);
            return {};
          }
        }
      },
      op.kind);
  if (!result) return result;
  // Applies to all kinds of operation: the changed draft must measure as a line or pass as a
  // profile. Handles still pending after a split, for instance, are reported as an open contour.
  const DraftSummary summary = summarize_draft(d);
  if (const auto* failed = std::get_if<FailedSummary>(&summary)) return kernel_fail(failed->error);
  return {};
}

}  // namespace ortval::profil::skizze
