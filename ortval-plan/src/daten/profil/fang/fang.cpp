/*
 * Collects snap points around a cursor, ranks them and merges those that coincide.
 * find_profile_snap fixes the cursor, axis lock and tolerances first, since the later steps
 * measure against them. Draft edges and index hits then go through collect_segment_snaps, which
 * adds points and remembers the pieces close to the cursor; those are afterwards crossed with the
 * axes and with one another. A fallback candidate is added last, before sorting and merging. The
 * index is prepared separately by build_snap_index, whose nodes refer to ranges of its reordered
 * item list, so items must not be added or moved once the nodes exist.
 */
#include "ortval-plan/src/daten/profil/fang/fang.hpp"

#include <algorithm>
#include <cmath>

#include "Geometriekern/src/fang/fang.hpp"
#include "Geometriekern/src/profil/profil.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/numbers/total_order.hpp"
#include "ortval-plan/src/daten/profil/point.hpp"
#include "ortval-plan/src/daten/profil/skizze/werkzeug.hpp"

namespace ortval::profil::fang {
namespace {

using geometriekern::Path;
using geometriekern::konstruktion::ConstructionLine;
using grundlage::numbers::total_order_key;
namespace kurve = geometriekern::kurve;

// Screen pixels, divided by the scale: at 100 pixels per metre the snap radius is 0.09 m and the
// closing radius 0.12 m.
constexpr double kSnapPixels = 9;
constexpr double kClosePixels = 12;
// Metres. Serves both as the distance below which two candidates count as one point and as the
// allowed offset from a locked axis.
constexpr double kSame = 1e-8;
constexpr std::size_t kPruneAt = 160;
constexpr std::size_t kPruneTo = 64;
// Pieces are crossed pair by pair, so 16 of them bound the work at 120 intersections.
constexpr std::size_t kMaxNearPieces = 16;
constexpr std::uint32_t kLeafSize = 12;

struct NearPiece {
  CurvePiece piece;
  SnapSource source;
  double distance{};
};

// Everything one search collects; candidates pass through `add` only.
struct Search {
  // With an axis lock this is the cursor projected onto the axis, not the raw position; distances
  // and the box are measured from it.
  Point cursor;
  double tolerance{};
  double close_radius{};
  Bounds box;
  // The point from which perpendicular feet are dropped onto nearby pieces; read only when
  // `anchor_valid` is set.
  Point anchor;
  bool anchor_valid{};
  AxisLock lock;
  std::vector<SnapCandidate> candidates;
  std::vector<NearPiece> near;
  std::size_t examined{};
  bool incomplete{};
};

// Only items and stored profiles carry a telling index; the other sources use 0. Callers compare
// indexes once this holds.
bool both_indexed(const SnapSource& a, const SnapSource& b) {
  return a.tag == b.tag && (a.tag == kSourceItem || a.tag == kSourceProfile);
}

// The ranking: priority class, distance, kind, source, then the point; doubles in total order.
bool ranks_before(const SnapCandidate& a, const SnapCandidate& b) {
  // Class outweighs distance: an end point 8 pixels away still ranks before a point on an edge 1
  // pixel away.
  const unsigned pa = snap_priority(a.kind), pb = snap_priority(b.kind);
  if (pa != pb) return pa < pb;
  // Sorting needs a consistent order even for odd values; a plain `<` on doubles would break that
  // if a NaN got in.
  const auto da = total_order_key(a.distance), db = total_order_key(b.distance);
  if (da != db) return da < db;
  if (a.kind != b.kind) return a.kind < b.kind;
  if (a.source.tag != b.source.tag) return a.source.tag < b.source.tag;
  if (both_indexed(a.source, b.source) && a.source.index != b.source.index)
    return a.source.index < b.source.index;
  const auto xa = total_order_key(a.point.x), xb = total_order_key(b.point.x);
  if (xa != xb) return xa < xb;
  return total_order_key(a.point.y) < total_order_key(b.point.y);
}

std::optional<Point> unit(Point v) {
  const double n = geometriekern::norm(v);
  // The negated test also catches NaN, so a vanishing or unusable vector yields no direction
  // instead of a division by zero.
  if (!(n > 0) || !std::isfinite(n)) return std::nullopt;
  return Point{v.x / n, v.y / n};
}

std::optional<Point> tangent_at(const CurvePiece& piece, double t) {
  return unit(kurve::segment_derivative_at(piece, t));
}

// The cross product equals the distance only if `direction` has length 1.
double distance_to_line(Point p, Point origin, Point direction) {
  return std::abs(geometriekern::cross(direction, p - origin));
}

void add_snap_candidate(Search& s, double x, double y, SnapKind kind, SnapSource source,
                        std::optional<Point> direction) {
  if (!geometriekern::in_range(x) || !geometriekern::in_range(y)) return;
  const Point p{x, y};
  const double r = geometriekern::norm(p - s.cursor);
  const double radius = kind == SnapKind::Close ? s.close_radius : s.tolerance;
  // Written as a negation so that a NaN distance is dropped too.
  if (!(r <= radius)) return;
  // Under a lock, points off the axis are refused here, so the collecting code need not test for
  // it.
  if (s.lock.locked && distance_to_line(p, s.lock.origin, s.lock.direction) > kSame) return;
  // Keeps memory bounded in crowded places. nth_element leaves the 64 best-ranked in front, in no
  // particular order; the final sort in find_profile_snap orders them.
  if (s.candidates.size() >= kPruneAt) {
    std::nth_element(s.candidates.begin(), s.candidates.begin() + kPruneTo, s.candidates.end(), ranks_before);
    s.candidates.resize(kPruneTo);
  }
  s.candidates.push_back({direction, source, p, r, kind});
}

void add_at(Search& s, Point p, SnapKind kind, SnapSource source, std::optional<Point> direction) {
  add_snap_candidate(s, p.x, p.y, kind, source, direction);
}

void collect_segment_snaps(Search& s, const SnapShape& shape, SnapSource source) {
  ++s.examined;
  if (const Point* p = std::get_if<Point>(&shape)) {
    add_at(s, *p, SnapKind::End, source, std::nullopt);
    return;
  }
  CurvePiece piece;
  if (const SegmentItem* seg = std::get_if<SegmentItem>(&shape)) {
    auto made = kurve::make_segment(seg->a, geometriekern::Line{seg->b});
    if (!made) return;
    piece = std::move(*made);
  } else {
    piece = std::get<CurvePiece>(shape);
  }
  // Offered before the box and distance tests because a centre can lie far from its arc: the
  // cursor may sit on the centre while the curve runs 5 m away.
  if (piece.arc) add_at(s, piece.arc->center, SnapKind::Center, source, std::nullopt);
  if (!boxes_meet(kurve::segment_bounds(piece), s.box)) return;
  const auto hit = geometriekern::fang::closest_point_on_segment(piece, s.cursor);
  // An end, middle, foot or edge point within tolerance implies that the piece itself is, so a
  // distant piece can be dropped before those points are computed.
  if (!(hit.distance <= s.tolerance)) return;
  add_at(s, piece.start, SnapKind::End, source, tangent_at(piece, 0));
  add_at(s, kurve::segment_end(piece), SnapKind::End, source, tangent_at(piece, 1));
  add_at(s, kurve::segment_point_at(piece, 0.5), SnapKind::Mid, source, tangent_at(piece, 0.5));
  if (s.anchor_valid) {
    const auto foot = geometriekern::fang::closest_point_on_segment(piece, s.anchor);
    // The foot must lie strictly inside the piece, because at an end the nearest point is
    // generally not a perpendicular foot. An anchor lying on the piece would merely yield itself.
    if (foot.distance >= 1e-6 && foot.param > 1e-9 && foot.param < 0.999999999)
      add_at(s, foot.point, SnapKind::Foot, source, tangent_at(piece, foot.param));
  }
  add_at(s, hit.point, SnapKind::OnEdge, source, tangent_at(piece, hit.param));
  // Comes last because it moves the piece away, and the calls above still read it.
  s.near.push_back({std::move(piece), source, hit.distance});
}

void collect_axis_crossings(Search& s, const NearPiece& near, Point origin, Point direction) {
  // Crossings lie on the line, so if the line itself is out of reach no crossing could pass the
  // radius test.
  if (distance_to_line(s.cursor, origin, direction) > s.tolerance) return;
  const ConstructionLine line{origin, direction};
  for (Point p : geometriekern::konstruktion::intersect_segment_with_line(near.piece, line)) {
    // The intersection gives points without curve parameters; projecting the point back onto the
    // piece recovers the parameter for the tangent.
    const auto at = geometriekern::fang::closest_point_on_segment(near.piece, p);
    add_at(s, p, SnapKind::Along, near.source, tangent_at(near.piece, at.param));
  }
}

bool near_before(const NearPiece& a, const NearPiece& b) {
  const auto da = total_order_key(a.distance), db = total_order_key(b.distance);
  if (da != db) return da < db;
  if (a.source.tag != b.source.tag) return a.source.tag < b.source.tag;
  return both_indexed(a.source, b.source) && a.source.index < b.source.index;
}

// Rounds to multiples of the step counted from (0, 0), not from the reference axes: 1.3 with step
// 0.5 becomes 2.6 steps, then 3, then 1.5. The step must not be 0.
Point grid_point(Point c, double g) {
  return {std::round(c.x / g) * g, std::round(c.y / g) * g};
}

// A box that surely holds a line or cubic edge (its control points); none for an arc.
std::optional<Bounds> control_box(Point start, const geometriekern::Edge& edge) {
  Bounds b{start.x, start.y, start.x, start.y};
  auto take = [&b](Point p) {
    b.min_x = std::min(b.min_x, p.x);
    b.min_y = std::min(b.min_y, p.y);
    b.max_x = std::max(b.max_x, p.x);
    b.max_y = std::max(b.max_y, p.y);
  };
  if (const auto* line = std::get_if<geometriekern::Line>(&edge)) {
    take(line->end);
    return b;
  }
  // A Bézier curve stays within the hull of its control points, so this box may be too large but
  // cannot cut the curve off.
  if (const auto* cubic = std::get_if<geometriekern::Cubic>(&edge)) {
    take(cubic->first);
    take(cubic->last);
    take(cubic->end);
    return b;
  }
  // An arc can bulge beyond its end points, so they give no usable box; the caller then makes the
  // piece and tests its real box.
  return std::nullopt;
}

void collect_path_pieces(Search& s, const Path& path) {
  for (std::size_t i = 0; i < path.edges.size(); ++i) {
    // Most edges of a long contour lie far away: skip them before the piece is made.
    const Point start = i == 0 ? path.start : geometriekern::edge_end(path.edges[i - 1]);
    if (auto box = control_box(start, path.edges[i]); box && !boxes_meet(*box, s.box)) continue;
    auto piece = geometriekern::profil::path_segment_at(path, i);
    // An edge that cannot be made is passed over, and the rest of the contour still offers its
    // points.
    if (!piece) continue;
    if (boxes_meet(snap_piece_box(*piece), s.box))
      collect_segment_snaps(s, SnapShape(std::move(*piece)), SnapSource{kSourceDraft, 0});
  }
}

Bounds box_of_point(Point p) {
  return {p.x, p.y, p.x, p.y};
}

Bounds unite(const Bounds& a, const Bounds& b) {
  return {std::min(a.min_x, b.min_x),
          std::min(a.min_y, b.min_y),
          std::max(a.max_x, b.max_x),
          std::max(a.max_y, b.max_y)};
}

}  // namespace

// The default class holds the exact points (reference, end, centre, intersection, middle, foot,
// axis crossing); among them distance decides before kind. Grid and free positions come last.
unsigned snap_priority(SnapKind kind) {
  switch (kind) {
    case SnapKind::Close:
      return 0;
    case SnapKind::Guide:
      return 2;
    case SnapKind::OnEdge:
      return 3;
    case SnapKind::Grid:
    case SnapKind::Free:
      return 4;
    default:
      return 1;
  }
}

std::string_view snap_kind_label(SnapKind kind) {
  switch (kind) {
    case SnapKind::Close:
      return "Schließen";
    case SnapKind::Reference:
      return "Bezug";
    case SnapKind::End:
      return "Endpunkt";
    case SnapKind::Center:
      return "Mittelpunkt";
    case SnapKind::Intersection:
      return "Kreuzung";
    case SnapKind::Mid:
      return "Halbpunkt";
    case SnapKind::Foot:
      return "Lotfuß";
    case SnapKind::Along:
      return "Achse × Kante";
    case SnapKind::Guide:
      return "Achse";
    case SnapKind::OnEdge:
      return "Kante";
    case SnapKind::Grid:
      return "Raster";
    case SnapKind::Free:
      break;
  }
  return "Frei";
}

std::string snap_candidate_label(const SnapCandidate& candidate) {
  std::string label(snap_kind_label(candidate.kind));
  if (candidate.source.tag == kSourceItem) return label + " #" + std::to_string(candidate.source.index);
  if (candidate.source.tag == kSourceProfile)
    return label + " · Profil " + std::to_string(candidate.source.index);
  return label;
}

namespace {

std::string_view snap_kind_name(SnapKind kind) {
  // Indexed by the enumerator's value, so the order must follow SnapKind: 8 reads "Guide". Values
  // past the end read as the last entry.
  static constexpr std::string_view names[] = {"Close",
                                               "Reference",
                                               "End",
                                               "Center",
                                               "Intersection",
                                               "Mid",
                                               "Foot",
                                               "Along",
                                               "Guide",
                                               "OnEdge",
                                               "Grid",
                                               "Free"};
  return names[std::min<std::size_t>(static_cast<std::size_t>(kind), std::size(names) - 1)];
}

std::string snap_source_debug_text(SnapSource source) {
  switch (source.tag) {
    case kSourceItem:
      return "Plan(" + std::to_string(source.index) + ")";
    case kSourceProfile:
      return "Drawing(" + std::to_string(source.index) + ")";
    case kSourceAxes:
      return "Axis";
    case kSourceCursor:
      return "Cursor";
    default:
      return "Sketch";
  }
}

}  // namespace

std::string snap_candidate_debug_text(const SnapCandidate& candidate) {
  namespace json = grundlage::json;
  return "Choice { at: " + json::debug_text(candidate.point) +
         ", feature: " + std::string(snap_kind_name(candidate.kind)) +
         ", tangent: " + json::debug_text(candidate.direction) +
         ", src: " + snap_source_debug_text(candidate.source) +
         ", dist: " + json::debug_text(candidate.distance) + " }";
}

std::optional<Point> last_draft_point(const skizze::ProfileDraft& draft) {
  if (!draft.pending_points.empty()) return draft.pending_points.back();
  const Path* path = skizze::active_path(draft);
  if (!path) return std::nullopt;
  if (!path->edges.empty()) return geometriekern::edge_end(path->edges.back());
  return path->start;
}

ConstructionLine current_reference_line(const skizze::ProfileDraft& draft, const ReferenceAxes& axes) {
  // Inactive axes leave the last draft point, or (0, 0) for a draft without one.
  const Point origin = axes.active ? axes.origin : last_draft_point(draft).value_or(Point{0, 0});
  const Point direction = axes.active ? axes.direction : Point{1, 0};
  auto line = geometriekern::konstruktion::make_line_from_point_direction(
      origin.x, origin.y, direction.x, direction.y);
  // The axes and draft points were validated when they were set; an unusable pair keeps +X at the origin.
  return line ? *line : ConstructionLine{origin, Point{1, 0}};
}

Bounds snap_piece_box(const CurvePiece& piece) {
  Bounds b = kurve::segment_bounds(piece);
  // collect_segment_snaps offers arc centres even when the curve is far off; without the centre in
  // the box, a search around it would not reach the arc.
  if (piece.arc) b = unite(b, box_of_point(piece.arc->center));
  return b;
}

SnapResult find_profile_snap(const SnapQuery& query, const skizze::ProfileDraft& draft,
                             const SnapIndex* index) {
  Search s;
  s.cursor = query.cursor;
  const ConstructionLine reference = current_reference_line(draft, query.axes);
  // While a handle is dragged the draft's last point does not count as anchor, leaving the origin
  // of active reference axes or none.
  const std::optional<Point> last = query.dragging ? std::nullopt : last_draft_point(draft);
  if (last) {
    s.anchor = *last;
    s.anchor_valid = true;
  } else {
    s.anchor = query.axes.origin;
    s.anchor_valid = query.axes.active;
  }
  // Shift has no effect without an anchor, that is, with neither a last point nor active axes.
  if (s.anchor_valid && query.shift) {
    const Point o = reference.origin, d = reference.direction, c = query.cursor;
    const double along = geometriekern::dot(c - o, d);
    const double across = d.x * (c.y - o.y) - d.y * (c.x - o.x);
    // The axis with the larger share wins, a tie going to the reference direction. From origin (0,
    // 0) along (1, 0), cursor (1, 3) has along 1 and across 3, so the axis is (0, 1) and the
    // cursor becomes (0, 3).
    const Point axis = std::abs(along) >= std::abs(across) ? d : Point{-d.y, d.x};
    s.cursor = o + axis * geometriekern::dot(c - o, axis);
    s.lock = {true, o, axis};
  }
  s.tolerance = kSnapPixels / query.scale;
  s.close_radius = kClosePixels / query.scale;
  s.box = {
      s.cursor.x - s.tolerance, s.cursor.y - s.tolerance, s.cursor.x + s.tolerance, s.cursor.y + s.tolerance};

  if (query.snapping_on) {
    // During a drag the draft's own points and edges are left out, so the handle cannot snap to
    // the contour it is changing.
    const bool own = !query.dragging && draft.outside.has_value();
    if (own) {
      if (const Path* active = skizze::active_path(draft)) {
        // Closing is offered for an open contour that has edges, with the line tool and no pending
        // points.
        if (!active->edges.empty() && geometriekern::edge_end(active->edges.back()) != active->start &&
            draft.pending_points.empty() && draft.tool == skizze::SketchTool::Line)
          add_at(s, active->start, SnapKind::Close, {kSourceDraft, 0}, std::nullopt);
        // The same point is also added as a plain end, which covers the cases without closing.
        // Where both exist, closing ranks first and the merge below drops this one.
        add_at(s, active->start, SnapKind::End, {kSourceDraft, 0}, std::nullopt);
      }
    }
    const ReferenceAxes& axes = query.axes;
    // The second axis, turned as described for ReferenceAxes: (1, 0) gives (0, 1), which points
    // down on screen.
    const Point normal{-axes.direction.y, axes.direction.x};
    if (axes.active) {
      const SnapSource src{kSourceAxes, 0};
      add_at(s, axes.origin, SnapKind::Reference, src, axes.direction);
      add_at(s,
             axes.origin + axes.direction * geometriekern::dot(s.cursor - axes.origin, axes.direction),
             SnapKind::Guide,
             src,
             axes.direction);
      add_at(s,
             axes.origin + normal * geometriekern::dot(s.cursor - axes.origin, normal),
             SnapKind::Guide,
             src,
             normal);
    }
    if (own) {
      collect_path_pieces(s, *draft.outside);
      for (const Path& hole : draft.holes) collect_path_pieces(s, hole);
    }
    if (index && !index->nodes.empty())
      query_snap_index(
          *index, 0, s.box, [&](const SnapItem& item) { collect_segment_snaps(s, item.shape, item.source); });

    // Must precede the cut, so that the pieces nearest the cursor are the ones kept.
    std::stable_sort(s.near.begin(), s.near.end(), near_before);
    if (s.near.size() > kMaxNearPieces) {
      s.near.resize(kMaxNearPieces);
      s.incomplete = true;
    }
    for (std::size_t i = 0; i < s.near.size(); ++i) {
      const NearPiece& pi = s.near[i];
      if (s.lock.locked) {
        collect_axis_crossings(s, pi, s.lock.origin, s.lock.direction);
      } else if (axes.active) {
        collect_axis_crossings(s, pi, axes.origin, axes.direction);
        collect_axis_crossings(s, pi, axes.origin, normal);
      }
      // Running j below i meets each pair once.
      for (std::size_t j = 0; j < i; ++j) {
        const NearPiece& pj = s.near[j];
        // Equal pieces coincide along their whole length and have no single crossing to offer.
        if (pi.piece == pj.piece) continue;
        auto crossings = geometriekern::konstruktion::intersect_segments(pi.piece, pj.piece);
        if (!crossings) {
          s.incomplete = true;
          continue;
        }
        for (Point p : *crossings) {
          const auto at = geometriekern::fang::closest_point_on_segment(pi.piece, p);
          // Of the two pieces, the one sorted later gives the source and tangent.
          add_at(s, p, SnapKind::Intersection, pi.source, tangent_at(pi.piece, at.param));
        }
      }
    }
  }

  // The cursor's own candidate, without a radius check.
  SnapCandidate last_resort{std::nullopt, {kSourceCursor, 0}, s.cursor, 0, SnapKind::Free};
  if (s.lock.locked) {
    last_resort.kind = SnapKind::Guide;
    last_resort.direction = s.lock.direction;
  } else if (query.snapping_on && query.grid_step > 0) {
    // Reached without a lock only, as a grid point could lie off the locked axis.
    last_resort.kind = SnapKind::Grid;
    last_resort.point = grid_point(s.cursor, query.grid_step);
  }
  last_resort.distance = geometriekern::norm(last_resort.point - s.cursor);
  // Bypasses add_snap_candidate because a grid point may be farther away than the tolerance: a 1 m
  // grid can be 0.7 m off while the radius is 0.09 m. This also keeps the result from being empty.
  s.candidates.push_back(last_resort);

  // Sorting before merging makes the first candidate seen at a point its best-ranked one.
  std::stable_sort(s.candidates.begin(), s.candidates.end(), ranks_before);
  SnapResult result;
  result.lock = s.lock;
  result.examined = s.examined;
  result.incomplete = s.incomplete;
  for (const SnapCandidate& c : s.candidates) {
    auto kept = std::find_if(result.candidates.begin(), result.candidates.end(), [&](const SnapCandidate& k) {
      return geometriekern::norm(k.point - c.point) < kSame;
    });
    if (kept != result.candidates.end()) {
      // A better-ranked candidate without a direction borrows it from a coinciding one, as a
      // closing point does from the end of the contour's first edge.
      if (!kept->direction) kept->direction = c.direction;
      continue;
    }
    if (result.candidates.size() == kMaxSnapCandidates) {
      result.incomplete = true;
      // Goes on instead of leaving the loop, since later duplicates can still supply a missing
      // direction.
      continue;
    }
    result.candidates.push_back(c);
  }
  return result;
}

SnapIndex build_snap_index(std::span<const gebaeude::Item> items,
                           const std::map<std::string, Drawing>& drawings, std::string_view storey_key,
                           const std::optional<std::string>& editing_key) {
  SnapIndex index;
  auto add_point = [&](Point p, SnapSource src) {
    index.items.push_back({SnapShape(p), box_of_point(p), src});
  };
  auto add_piece = [&](CurvePiece piece, SnapSource src) {
    // The box is taken before the piece is moved into the item.
    const Bounds box = snap_piece_box(piece);
    index.items.push_back({SnapShape(std::move(piece)), box, src});
  };
  for (const gebaeude::Item& item : items) {
    const Point a{item.a.x, item.a.y}, b{item.b.x, item.b.y};
    if (!geometriekern::in_range(a) || !geometriekern::in_range(b)) continue;
    const SnapSource src{kSourceItem, item.id};
    if (item.kind == gebaeude::Kind::light || item.kind == gebaeude::Kind::air) {
      add_point(a, src);
    } else if (item.kind == gebaeude::Kind::circle) {
      // `a` is the centre and `b` a point on the circle, which is also added as a snap point of
      // its own.
      const auto circle = geometriekern::profil::make_circle_path(a.x, a.y, geometriekern::norm(b - a));
      if (circle) {
        for (std::size_t i = 0; i < 2 && i < circle->edges.size(); ++i)
          if (auto piece = geometriekern::profil::path_segment_at(*circle, i))
            add_piece(std::move(*piece), src);
      }
      // A segment this short has no dependable direction, so it is indexed as a single point.
      add_point(b, src);
    } else if (geometriekern::norm(b - a) < 1e-6) {
      add_point(a, src);
    } else {
      // Stored as two bare points; collect_segment_snaps turns them into a curve when a search
      // reaches the item.
      index.items.push_back({SnapShape(SegmentItem{a, b}),
                             {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)},
                             src});
    }
  }
  std::uint32_t running = 0;
  for (const auto& [key, drawing] : drawings) {
    // Counted before the filter, so a drawing's number is its position in key order whatever the
    // storey: the third key is 3 even if the first two are skipped.
    ++running;
    if ((editing_key && key == *editing_key) || drawing.floor != storey_key) continue;
    const SnapSource src{kSourceProfile, running};
    for (const Path& ring : geometriekern::profil::iterate_profile_rings(drawing.shape))
      for (std::size_t i = 0; i < ring.edges.size(); ++i)
        if (auto piece = geometriekern::profil::path_segment_at(ring, i)) add_piece(std::move(*piece), src);
  }
  // Runs once the items are complete. The node builder reads the first item of its range, so an
  // empty list must not reach it.
  if (!index.items.empty()) build_snap_index_node(index, 0, static_cast<std::uint32_t>(index.items.size()));
  return index;
}

std::uint32_t build_snap_index_node(SnapIndex& index, std::uint32_t first, std::uint32_t count) {
  Bounds box = index.items[first].box;
  for (std::uint32_t i = first + 1; i < first + count; ++i) box = unite(box, index.items[i].box);
  // The node is appended before its children, which puts the left child at number + 1, where
  // query_snap_index looks for it.
  const auto number = static_cast<std::uint32_t>(index.nodes.size());
  index.nodes.push_back({box, first, count, 0});
  // A leaf keeps right == 0. That cannot be mistaken for a child, because node 0 is the root.
  if (count <= kLeafSize) return number;
  const bool along_x = box.max_x - box.min_x >= box.max_y - box.min_y;
  // The sum of both edges is twice the centre, which is enough for comparing.
  auto centre = [along_x](const SnapItem& it) {
    return along_x ? it.box.min_x + it.box.max_x : it.box.min_y + it.box.max_y;
  };
  const std::uint32_t half = count / 2;
  auto begin = index.items.begin() + first;
  // Reorders items within this node's range alone, so the ranges of other nodes stay valid. With
  // 25 items, 12 go left and form a leaf, and 13 go right and are split again into 6 and 7.
  std::nth_element(begin, begin + half, begin + count, [&](const SnapItem& a, const SnapItem& b) {
    const double ca = centre(a), cb = centre(b);
    if (ca != cb) return ca < cb;
    if (a.source.tag != b.source.tag) return a.source.tag < b.source.tag;
    return a.source.index < b.source.index;
  });
  build_snap_index_node(index, first, half);
  const std::uint32_t right = build_snap_index_node(index, first + half, count - half);
  // Set through the index after the recursion, because appending child nodes can reallocate the
  // vector and would invalidate a reference held across those calls.
  index.nodes[number].right = right;
  return number;
}

}  // namespace ortval::profil::fang
