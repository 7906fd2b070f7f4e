/*
 * Turns the chosen shaping tool and its typed texts into one operation on the selected edge, words
 * the preview for it and applies it to the draft. Preparing only reads the editor, and accepting
 * prepares again from the current texts, so what is applied follows the fields and not an older
 * preview. The field `distance_text` is shared by the tools: it is read as radius, distance, angle
 * or X offset depending on the kind. The last function lists the edges of all contours for
 * picking.
 */
#include "ortval-plan/src/zustand/profil/bearbeitung/ausformung.hpp"

#include <cmath>

#include "Geometriekern/src/integral/integral.hpp"
#include "ortval-plan/src/daten/profil/auftrag/masse.hpp"

namespace ortval::profil::bearbeitung {
namespace {

using geometriekern::Point;
using grundlage::fail;

// Shortest end movement, in mm, that still counts as a stretch.
constexpr double kMinStretch = 1e-6;

}  // namespace

std::string_view shaping_kind_text(ShapingKind kind) {
  switch (kind) {
    case ShapingKind::RoundCorner:
      return "Ecke runden";
    case ShapingKind::SplitByLength:
      return "Nach Länge teilen";
    case ShapingKind::RotateProfile:
      return "Profil drehen";
    case ShapingKind::MirrorProfile:
      return "Profil spiegeln";
    // Leaves the switch, so the stretch text below also serves a value outside the enumeration.
    case ShapingKind::ExtendEnd:
      break;
  }
  return "Ende strecken";
}

std::string split_range_message(const geometriekern::CurvePiece& piece) {
  return "Abstand ab Start größer als 0 und kleiner als " +
         skizze::format_mm(geometriekern::integral::segment_length(piece)) + " mm wählen.";
}

grundlage::Result<PreparedShaping> prepare_shaping_operation(const ProfileEditor& e) {
  const ProfileDraft& d = e.draft;
  if (d.tool != SketchTool::Select || !d.selection) return fail("Eine Kante wählen.");
  // The path comes from the active contour but the edge number from the selection, so both must
  // mean the same contour. `read_shaping_order` sets the active contour from the selection for
  // this tool.
  const geometriekern::Path* path = skizze::active_path(d);
  if (!path) return fail("Aktueller Rand fehlt.");
  const std::uint32_t index = d.selection->edge;
  auto piece = geometriekern::profil::path_segment_at(*path, index);
  if (!piece) return fail(skizze::describe_profile_error(piece.error()));
  PreparedShaping out;
  out.operation.contour = d.active_contour;
  out.operation.edge = index;
  const auto& edge_edit = e.edge_edit;
  switch (edge_edit.kind) {
    case ShapingKind::RoundCorner: {
      const std::size_t count = path->edges.size();
      // Only an open path lacks a neighbour after its last edge. On a closed one the index wraps:
      // with 4 edges, edge 3 is rounded against edge 0.
      const bool open = geometriekern::edge_end(path->edges.back()) != path->start;
      if (index + 1 == count && open) return fail("Am freien Ende fehlt die nächste Kante.");
      const std::size_t next = (index + 1) % count;
      const auto* first = std::get_if<geometriekern::Line>(&path->edges[index]);
      const auto* second = std::get_if<geometriekern::Line>(&path->edges[next]);
      // `next == index` catches a contour of a single edge, which has no second edge to round
      // against.
      if (!first || !second || next == index)
        return fail("Für einen Radius zwei aufeinanderfolgende gerade Kanten wählen.");
      auto radius = parse_length_text(edge_edit.distance_text);
      if (!radius) return std::unexpected(radius.error());
      // The three points are the start of the first line, the corner both lines share and the end
      // of the second line.
      auto fillet = geometriekern::profil::compute_fillet(piece->start, first->end, second->end, *radius);
      if (!fillet)
        return fail(
            "Der Radius passt nicht zwischen diese beiden Kanten. Einen kleineren positiven Wert wählen.");
      out.operation.kind = skizze::RoundCorner{*radius};
      out.fillet = *fillet;
      return out;
    }
    case ShapingKind::SplitByLength: {
      auto distance = parse_length_text(edge_edit.distance_text);
      if (!distance) return std::unexpected(distance.error());
      const auto t = geometriekern::integral::segment_param_at_length(*piece, *distance);
      // Both ends are excluded, as a split there would leave a piece without length. On a 2000 mm
      // line, 800 gives t = 0.4 and passes, while 2000 gets the range message. Written as a
      // negation, the test refuses NaN too.
      if (!t || !(*t > 0 && *t < 1)) return fail(split_range_message(*piece));
      out.operation.kind = skizze::SplitEdge{*t};
      out.split_point = geometriekern::kurve::segment_point_at(*piece, *t);
      return out;
    }
    case ShapingKind::RotateProfile:
    case ShapingKind::MirrorProfile: {
      const auto& axes = e.reference_axes;
      const Point pivot = axes.active ? axes.origin : piece->start;
      auto angle = parse_angle_text(edge_edit.distance_text);
      if (!angle) return std::unexpected(angle.error());
      const bool mirror = edge_edit.kind == ShapingKind::MirrorProfile;
      // A rotation takes the typed angle as it is. A mirror line is measured from the active
      // reference axis: with direction (0, 1) a typed 0 gives a = π/2, which is that axis itself.
      double a = *angle;
      if (mirror && axes.active) a += std::atan2(axes.direction.y, axes.direction.x);
      out.operation.kind = skizze::TransformProfile{mirror, a, pivot};
      return out;
    }
    case ShapingKind::ExtendEnd:
      break;
  }
  // Only the stretch arrives here, with X from the first field and Y from the second. From an end
  // at 2000 / 0, the values 250 and 0 lead to 2250 / 0.
  auto dx = parse_length_text(edge_edit.distance_text);
  if (!dx) return std::unexpected(dx.error());
  auto dy = parse_length_text(edge_edit.offset_text);
  if (!dy) return std::unexpected(dy.error());
  // Negated so that NaN is refused along with lengths below the limit.
  if (!(std::hypot(*dx, *dy) >= kMinStretch)) return fail("Eine Strecke größer als null angeben.");
  const Point end = geometriekern::kurve::segment_end(*piece);
  out.operation.kind = skizze::MoveEnd{end, {end.x + *dx, end.y + *dy}};
  return out;
}

std::string describe_shaping_preview(const PreparedShaping& prepared) {
  const skizze::ShapingOperation& op = prepared.operation;
  auto point = [](Point p) { return skizze::format_mm(p.x) + " / " + skizze::format_mm(p.y) + " mm"; };
  if (std::holds_alternative<skizze::RoundCorner>(op.kind) && prepared.fillet) {
    const auto& f = *prepared.fillet;
    // The arc length is radius times turn in radians: R 300 around a right angle gives 300 · π/2 =
    // 471.239 mm. The absolute value makes it the same for left and right turns.
    return "R " + skizze::format_mm(f.radius) + " mm · Tangentenabstand " + skizze::format_mm(f.setback) +
           " mm · Bogen " + skizze::format_mm(f.radius * std::abs(f.turn)) + " mm";
  }
  if (std::holds_alternative<skizze::SplitEdge>(op.kind) && prepared.split_point)
    return "Teilpunkt " + point(*prepared.split_point) + " ab Projektursprung";
  if (const auto* t = std::get_if<skizze::TransformProfile>(&op.kind))
    return "Bezug " + point(t->pivot) + " · alle Ränder";
  if (const auto* m = std::get_if<skizze::MoveEnd>(&op.kind)) return "Neues Ende " + point(m->after);
  return {};
}

grundlage::Result<void> accept_shaping_preview(ProfileEditor& e) {
  auto prepared = prepare_shaping_operation(e);
  if (!prepared) {
    e.status_text = prepared.error().text;
    return std::unexpected(prepared.error());
  }
  const bool applied = guarded_change(
      e, [&](ProfileDraft& d) { return skizze::apply_shaping_operation(d, prepared->operation); });
  // `guarded_change` returns only yes or no, so the reason is taken from the status text.
  if (!applied) return fail(e.status_text);
  e.edge_edit.open = false;
  e.side_panel_shown = false;
  e.status_text.clear();
  e.notice_text = describe_shaping_preview(*prepared);
  // Moving an end can carry the outline out of the view; the other tools keep it inside.
  e.fit_view_requested = std::holds_alternative<skizze::MoveEnd>(prepared->operation.kind);
  return {};
}

std::vector<EdgeListEntry> edge_list_entries(const ProfileDraft& d) {
  std::vector<EdgeListEntry> entries;
  // Contour 0 is the outline and contour k is hole k, hence `<=`: two holes give the numbers 0, 1
  // and 2. A contour that is not there is skipped.
  for (std::uint32_t c = 0; c <= d.holes.size(); ++c) {
    const geometriekern::Path* path = skizze::draft_contour(d, c);
    if (!path) continue;
    const std::string contour = c == 0 ? "Außenrand" : "Öffnung " + std::to_string(c);
    for (std::uint32_t i = 0; i < path->edges.size(); ++i) {
      const char* kind = std::holds_alternative<geometriekern::Line>(path->edges[i])  ? "Linie"
                         : std::holds_alternative<geometriekern::Arc>(path->edges[i]) ? "Bogen"
                                                                                      : "Spline";
      // The stored edge index counts from 0 and the shown one from 1, so edge {1, 1}, if an arc,
      // reads "Öffnung 1   ·   Bogen 2".
      entries.push_back({{c, i}, contour + "   ·   " + kind + " " + std::to_string(i + 1)});
    }
  }
  return entries;
}

}  // namespace ortval::profil::bearbeitung
