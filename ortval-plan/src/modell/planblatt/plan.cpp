/*
 * Turns the items of a storey into drawing primitives on the sheet and finds free places for the
 * room stamps. Model points in metres pass through one SheetTransform, and whatever is drawn with
 * it goes into a shared list in painting order, so later shapes cover earlier ones. Alongside, the
 * drawing functions collect the boxes they occupy; the stamps are placed last because they must
 * avoid all of these. The plan view built at the end uses the same steps as the printed sheet but
 * adds the wall layers, whose quads are evaluated wall by wall with the help of a grid of
 * neighbouring walls.
 */
#include "ortval-plan/src/modell/planblatt/plan.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>

#include "ortval-plan/src/modell/ebenen/schichten/evaluation.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/junctions.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"

namespace ortval::planblatt {
namespace {

using gebaeude::Kind;
using papier::ink;
using papier::SheetBox;

SheetPoint add(SheetPoint a, SheetPoint b) {
  return {a.x + b.x, a.y + b.y};
}
SheetPoint sub(SheetPoint a, SheetPoint b) {
  return {a.x - b.x, a.y - b.y};
}
SheetPoint scaled(SheetPoint a, float f) {
  return {a.x * f, a.y * f};
}

// A width above zero strokes the path; the filled shapes in this file pass a width of 0.
void segment(DrawingList& list, SheetPoint a, SheetPoint b, std::uint32_t colour, float width) {
  papier::push_path(list, {a, b}, colour, width);
}

// The filled quadrilateral a ± n·t, b ± n·t.
void band(DrawingList& list, SheetPoint a, SheetPoint b, SheetPoint n, float t, std::uint32_t colour) {
  const SheetPoint o = scaled(n, t);
  papier::push_path(list, {add(a, o), add(b, o), sub(b, o), sub(a, o)}, colour, 0.0f);
}

// Starts inverted, with the minimum at +infinity, so the first point sets all four sides. Without
// points the box stays inverted and overlaps nothing.
SheetBox box_of(std::initializer_list<SheetPoint> points, float grow) {
  SheetBox b{std::numeric_limits<float>::infinity(),
             std::numeric_limits<float>::infinity(),
             -std::numeric_limits<float>::infinity(),
             -std::numeric_limits<float>::infinity()};
  for (const SheetPoint& p : points) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return {b.x0 - grow, b.y0 - grow, b.x1 + grow, b.y1 + grow};
}

// Unit sheet direction of a segment; zero for a point.
SheetPoint direction(SheetPoint a, SheetPoint b) {
  const float l = std::hypot(b.x - a.x, b.y - a.y);
  // Written as a negation so that a NaN length also ends here and not in the division.
  if (!(l > 0)) return {0, 0};
  return {(b.x - a.x) / l, (b.y - a.y) / l};
}

// The opening runs from p1 to p2 on the sheet, and t is half the wall thickness in sheet
// millimetres. Windows return early; everything after that block draws the door.
void draw_opening(DrawingList& list, const gebaeude::Item& item, SheetPoint p1, SheetPoint p2, float t,
                  OccupiedBoxes& boxes) {
  const SheetPoint d = direction(p1, p2), n{-d.y, d.x};
  // Blanks out the wall, which must already be in the list. The extra 4 % keeps a thin edge of
  // wall ink from showing along both faces.
  band(list, p1, p2, n, 1.04f * t, papier::white);
  for (const SheetPoint p : {p1, p2}) segment(list, sub(p, scaled(n, t)), add(p, scaled(n, t)), ink, 0.26f);
  if (item.kind == Kind::window) {
    band(list, p1, p2, n, 0.42f * t, papier::pale_fill);
    const SheetPoint e = scaled(n, 0.42f * t);
    segment(list, sub(p1, e), sub(p2, e), ink, 0.21f);
    segment(list, add(p1, e), add(p2, e), ink, 0.21f);
    segment(list, p1, p2, papier::teal, 0.15f);
    const double length = std::hypot(item.b.x - item.a.x, item.b.y - item.a.y);
    // Divides the window into panes of at most 1.3 m, measured in the model so that the count does
    // not depend on the scale. A width of 2.0 m gives ceil(1.54) = 2 panes and one bar in the
    // middle; up to 1.3 m there is no bar. Beyond 20 panes they just get wider.
    const double parts = std::ceil(length / 1.3);
    // NaN is caught first, since converting it to int is undefined and clamp would let it through.
    const int m = std::isnan(parts) ? 1 : static_cast<int>(std::clamp(parts, 1.0, 20.0));
    const SheetPoint delta = sub(p2, p1);
    for (int i = 1; i < m; ++i) {
      const SheetPoint at = add(p1, scaled(delta, static_cast<float>(i) / static_cast<float>(m)));
      segment(list, sub(at, e), add(at, e), ink, 0.32f);
    }
    boxes.push_back(box_of({p1, p2}, t));
    return;
  }
  const SheetPoint delta = sub(p2, p1);
  const float s = item.back_swing ? -1.0f : 1.0f;
  // The opening vector turned by 90°, so the open leaf is as long as the opening and hinged at p1.
  // back_swing moves it to the other side of the wall.
  const SheetPoint leaf{s * -delta.y, s * delta.x};
  segment(list, p1, add(p1, leaf), ink, 0.52f);
  std::vector<SheetPoint> swing;
  swing.reserve(33);
  // A quarter circle of 33 points from p2 at 0° to the tip of the leaf at 90°. It is round because
  // delta and leaf are perpendicular and equally long.
  for (int i = 0; i <= 32; ++i) {
    const double a = i * (M_PI / 2.0) / 32.0;
    swing.push_back(add(
        p1,
        add(scaled(delta, static_cast<float>(std::cos(a))), scaled(leaf, static_cast<float>(std::sin(a))))));
  }
  papier::push_path(list, std::move(swing), papier::grey, 0.18f);
  // The square over opening and leaf contains the whole swing, so no stamp lands in the path of
  // the door.
  boxes.push_back(box_of({p1, p2, add(p1, leaf), add(p2, leaf)}, 0.0f));
}

}  // namespace

std::vector<WallShape> wall_plan_shapes(const gebaeude::Items& items) {
  std::vector<WallShape> out;
  for (const schichten::JoinedWallOutline& joined : schichten::joined_wall_outlines(items))
    out.push_back({joined.corners, joined.item});
  return out;
}

// Draws in two passes: first all walls as filled shapes, then the other items in list order. An
// opening erases the wall under it, so it would vanish if its wall came later. Walls add no box to
// the result, because a stamp is held by its room outline instead.
OccupiedBoxes draw_plan_items(DrawingList& list, const gebaeude::Items& items,
                              const SheetTransform& transform, const ausgabe::Meta& meta) {
  OccupiedBoxes boxes;
  // Half thickness in sheet millimetres by wall id, gathered beforehand because an opening may
  // stand before its wall in the list.
  std::unordered_map<std::uint32_t, float> half_thickness;
  bool any_wall = false;
  for (const gebaeude::Item& item : items) {
    if (item.kind != Kind::wall) continue;
    any_wall = true;
    half_thickness[item.id] = static_cast<float>(item.thick) * transform.k / 2.0f;
  }
  for (const WallShape& shape : wall_plan_shapes(items)) {
    std::vector<SheetPoint> corners;
    corners.reserve(4);
    for (const gebaeude::Pt& c : shape.corners) corners.push_back(transform.map(c));
    papier::push_path(list, std::move(corners), ink, 0.0f);
  }
  // The middle of what has been drawn so far, handed to each dimension. On a printed sheet this
  // includes the slab outline, which compose.cpp puts into the list first. Taken before the second
  // pass, so that other items do not move it; without walls it stays empty.
  std::optional<SheetPoint> reference;
  if (any_wall) {
    const papier::Bounds b = papier::drawing_bounds(list);
    reference = SheetPoint{(b.min_x + b.max_x) / 2.0f, (b.min_y + b.max_y) / 2.0f};
  }
  for (const gebaeude::Item& item : items) {
    const SheetPoint p1 = transform.map(item.a), p2 = transform.map(item.b);
    switch (item.kind) {
      case Kind::wall:
        break;
      case Kind::line:
        segment(list, p1, p2, ink, 0.25f);
        boxes.push_back(box_of({p1, p2}, 0.5f));
        break;
      // Point a is the centre and b lies on the circle.
      case Kind::circle: {
        const float r = std::hypot(p2.x - p1.x, p2.y - p1.y);
        papier::push_circle(list, p1, r, ink, 0.25f);
        boxes.push_back({p1.x - r, p1.y - r, p1.x + r, p1.y + r});
        break;
      }
      case Kind::door:
      case Kind::window: {
        const auto host = half_thickness.find(item.host);
        // An opening takes the thickness of its host wall, or its own if no wall has that id.
        const float t =
            host != half_thickness.end() ? host->second : static_cast<float>(item.thick) * transform.k / 2.0f;
        draw_opening(list, item, p1, p2, t, boxes);
        break;
      }
      // The length comes from the model points and is thus in metres, independent of the sheet
      // scale.
      case Kind::dim:
        papier::push_dimension(
            list, meta, p1, p2, std::hypot(item.b.x - item.a.x, item.b.y - item.a.y), reference);
        boxes.push_back(box_of({p1, p2}, 3.0f));
        break;
      case Kind::light: {
        // The symbol is 0.12 m in radius but at least 1.05 mm: 2.4 mm at 1:50, while the 0.6 mm at
        // 1:200 is raised. The factor 0.7 lies just below cos 45°, so the ends of the cross stay
        // within the circle.
        const float r = std::max(0.12f * transform.k, 1.05f), q = 0.7f * r;
        papier::push_circle(list, p1, r, papier::light_fitting, 0.23f);
        segment(list, {p1.x - q, p1.y - q}, {p1.x + q, p1.y + q}, papier::light_fitting, 0.18f);
        segment(list, {p1.x - q, p1.y + q}, {p1.x + q, p1.y - q}, papier::light_fitting, 0.18f);
        boxes.push_back({p1.x - r, p1.y - r, p1.x + r, p1.y + r});
        break;
      }
      case Kind::air: {
        // Same lower limit as for the light. Here the diagonals reach the corners, as the symbol
        // is a square.
        const float r = std::max(0.15f * transform.k, 1.05f);
        papier::push_rectangle(list, p1.x - r, p1.y - r, p1.x + r, p1.y + r, papier::teal, 0.22f);
        segment(list, {p1.x - r, p1.y - r}, {p1.x + r, p1.y + r}, papier::teal, 0.18f);
        segment(list, {p1.x - r, p1.y + r}, {p1.x + r, p1.y - r}, papier::teal, 0.18f);
        boxes.push_back({p1.x - r, p1.y - r, p1.x + r, p1.y + r});
        break;
      }
    }
  }
  return boxes;
}

// Draws a stair on the storey where it starts, and again one storey up as the opening it arrives
// through. Other storeys do not show it.
void draw_stairs_on_sheet(DrawingList& list, const projekt::Book& model, std::size_t storey,
                          const SheetTransform& transform, OccupiedBoxes& boxes) {
  if (!model.house) return;
  for (const stufen::Stair& s : model.house->stairs) {
    const bool own = s.lower == storey, arriving = s.lower + 1 == storey;
    if (!own && !arriving) continue;
    const gebaeude::Pt d = bezug::stair_direction(s);
    // Perpendicular to the run, used to go half the width to either side.
    const gebaeude::Pt q{d.y, -d.x};
    const double w = s.width, step = bezug::stair_going(s);
    bezug::Box box;
    std::size_t first = 0;
    if (own) {
      // Two opposite corners of the footprint. The box over them matches the stair only if it runs
      // parallel to an axis.
      box = bezug::box_of({s.start.x + w / 2 * q.x, s.start.y + w / 2 * q.y},
                          {s.end.x - w / 2 * q.x, s.end.y - w / 2 * q.y});
    } else {
      box = bezug::stair_opening_rect(s);
      // The opening does not show the covered steps, so lines and arrow begin after them.
      first = s.covered;
    }
    const SheetPoint lo = transform.map({box.min_x, box.min_y}), hi = transform.map({box.max_x, box.max_y});
    // Stored without sorting, so it relies on the transform keeping the minimum below the maximum
    // on both axes.
    boxes.push_back({lo.x, lo.y, hi.x, hi.y});
    papier::push_rectangle(list, lo.x, lo.y, hi.x, hi.y, own ? papier::warm_fill : papier::pale_fill, 0.0f);
    // One line at the front of each step. The far end gets no line of its own, since the border
    // drawn afterwards closes it.
    for (std::size_t i = first; i < s.rises; ++i) {
      const gebaeude::Pt at{s.start.x + static_cast<double>(i) * step * d.x,
                            s.start.y + static_cast<double>(i) * step * d.y};
      segment(list,
              transform.map({at.x - w / 2 * q.x, at.y - w / 2 * q.y}),
              transform.map({at.x + w / 2 * q.x, at.y + w / 2 * q.y}),
              own ? papier::tread : papier::grey,
              0.17f);
    }
    papier::push_rectangle(list, lo.x, lo.y, hi.x, hi.y, own ? ink : papier::teal, 0.32f);
    // The arrow starts at the first visible step and always points to the end of the stair, on
    // both storeys.
    const SheetPoint s0 = transform.map({s.start.x + static_cast<double>(first) * step * d.x,
                                         s.start.y + static_cast<double>(first) * step * d.y});
    const SheetPoint end = transform.map(s.end);
    const float j = std::hypot(end.x - s0.x, end.y - s0.y);
    const SheetPoint e = direction(s0, end);
    const SheetPoint from = add(s0, scaled(e, 0.05f * j)), to = sub(end, scaled(e, 0.06f * j));
    segment(list, from, to, papier::teal, 0.42f);
    // The arrow head is 12 % of the run, at most 2.4 mm. The limit applies from 20 mm on, so a run
    // of 3 m at 1:50, 60 mm long, has the full head.
    const float a = std::min(0.12f * j, 2.4f);
    papier::push_circle(list, from, 0.28f * a, papier::teal, 0.0f);
    const SheetPoint base = sub(to, scaled(e, a)), side{-e.y * 0.45f * a, e.x * 0.45f * a};
    papier::push_path(list, {to, add(base, side), sub(base, side)}, papier::teal, 0.0f);
  }
}

// Returns the first candidate that fits, so the order of the list is the order of preference. A
// place fits if the stamp with 0.5 mm of clearance lies inside the outline and meets no occupied
// box.
std::optional<SheetPoint> find_stamp_position(const std::vector<SheetPoint>& candidates, StampSize size,
                                              const std::vector<SheetPoint>& outline,
                                              const OccupiedBoxes& boxes) {
  const float a = size.width / 2.0f + 0.5f, b = size.height / 2.0f + 0.5f;
  for (const SheetPoint& c : candidates) {
    const SheetBox grown{c.x - a, c.y - b, c.x + a, c.y + b};
    bool fits = papier::point_in_sheet_polygon(outline, c.x, c.y);
    // The centre alone is not enough; all four corners have to be inside as well.
    for (const float x : {grown.x0, grown.x1})
      for (const float y : {grown.y0, grown.y1}) fits = fits && papier::point_in_sheet_polygon(outline, x, y);
    for (std::size_t i = 0; fits && i < boxes.size(); ++i) {
      const SheetBox& o = boxes[i];
      // Boxes that merely touch count as overlapping.
      if (o.x0 <= grown.x1 && o.x1 >= grown.x0 && o.y0 <= grown.y1 && o.y1 >= grown.y0) fits = false;
    }
    // In an L-shaped room the inner corner can reach into the stamp although its own four corners
    // are inside. An outline point within the stamp rules the place out.
    for (std::size_t i = 0; fits && i < outline.size(); ++i) {
      const SheetPoint& v = outline[i];
      if (v.x >= grown.x0 && v.x <= grown.x1 && v.y >= grown.y0 && v.y <= grown.y1) fits = false;
    }
    if (fits) return c;
  }
  return std::nullopt;
}

// Gives each room the fullest stamp that fits, and none if even the smallest does not. Each stamp
// placed becomes an occupied box, so earlier rooms in the list have the first choice.
void place_room_stamps(DrawingList& list, const ausgabe::Meta& meta, const SheetTransform& transform,
                       const std::vector<raeume::DetectedRoom>& rooms,
                       const std::vector<raeume::RoomEntry>& entries, OccupiedBoxes& boxes) {
  const std::size_t count = std::min(rooms.size(), entries.size());
  for (std::size_t r = 0; r < count; ++r) {
    const raeume::DetectedRoom& room = rooms[r];
    const raeume::Info& info = entries[r].info;
    std::vector<SheetPoint> outline;
    outline.reserve(room.outline.size());
    for (const gebaeude::Pt& p : room.outline) outline.push_back(transform.map(p));
    // A throwaway list, used only to measure the outline.
    papier::DrawingList probe;
    papier::push_path(probe, outline, 0, 0.0f);
    const papier::Bounds bounds = papier::drawing_bounds(probe);
    const SheetPoint anchor = transform.map(room.label);
    const std::string area =
        papier::format_number_localized(meta, room.area, 2) + " m²" + (room.inner ? "" : "*");
    // Three versions from large to small: number with name and area, number with area, number
    // alone. Rooms without a name begin with the second.
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (attempt == 0 && info.name.empty()) continue;
      const std::string label = attempt == 0 ? info.number + " · " + info.name : info.number;
      const bool two_lines = attempt < 2;
      const StampSize size = two_lines ? StampSize{std::max(papier::text_width_mm(label, 2.45f, true),
                                                            papier::text_width_mm(area, 2.95f, true)) +
                                                       2.5f,
                                                   8.2f}
                                       : StampSize{papier::text_width_mm(label, 2.45f, true) + 1.5f, 3.8f};
      // Slightly more than the 0.5 mm of the fit test, so a stamp at the rim of the grid still has
      // its tested corners 0.05 mm inside the bounds and not exactly on them.
      const float a = size.width / 2.0f + 0.55f, b = size.height / 2.0f + 0.55f;
      const float x0 = bounds.min_x + a, x1 = bounds.max_x - a, y0 = bounds.min_y + b, y1 = bounds.max_y - b;
      // The room is narrower or lower than this version, or its bounds are NaN, so the next
      // smaller one is tried.
      if (!(x1 - x0 > 0) || !(y1 - y0 > 0)) continue;
      std::vector<SheetPoint> candidates{anchor};
      candidates.reserve(1 + 13 * 13);
      // A grid of 13 × 13 places over the bounds in addition to the label point, 170 candidates in
      // all.
      for (int row = 0; row <= 12; ++row)
        for (int col = 0; col <= 12; ++col)
          candidates.push_back({x0 + (x1 - x0) * static_cast<float>(col) / 12.0f,
                                y0 + (y1 - y0) * static_cast<float>(row) / 12.0f});
      auto distance = [&](const SheetPoint& p) {
        const float dx = p.x - anchor.x, dy = p.y - anchor.y;
        return dx * dx + dy * dy;
      };
      // Nearest to the label point first, which itself has distance 0 and leads. The stable sort
      // keeps equal distances in grid order, so the same plan gives the same stamps.
      std::stable_sort(candidates.begin(), candidates.end(), [&](const SheetPoint& u, const SheetPoint& v) {
        return distance(u) < distance(v);
      });
      // Only boxes touching the outline's bounds can meet a stamp that lies inside the outline.
      OccupiedBoxes near;
      for (const papier::SheetBox& o : boxes)
        if (o.x0 <= bounds.max_x && o.x1 >= bounds.min_x && o.y0 <= bounds.max_y && o.y1 >= bounds.min_y)
          near.push_back(o);
      const auto at = find_stamp_position(candidates, size, outline, near);
      if (!at) continue;
      // Stored without clearance, because the fit test adds it around the next stamp.
      boxes.push_back({at->x - size.width / 2.0f,
                       at->y - size.height / 2.0f,
                       at->x + size.width / 2.0f,
                       at->y + size.height / 2.0f});
      papier::push_text(list, at->x, two_lines ? at->y - 1.95f : at->y, label, 2.45f, papier::teal, true, 0);
      if (two_lines) papier::push_text(list, at->x, at->y + 1.65f, area, 2.95f, ink, true, 0);
      break;
    }
  }
}

// Without a house the result points at the caller's own items, so these must outlive it.
const gebaeude::Items* sheet_storey_items(const projekt::Book& model, const gebaeude::Items& working,
                                          std::size_t storey) {
  if (!model.house) return &working;
  return gebaeude::model_storey_items(model, working, storey);
}

// The first item's start becomes the origin; compose.cpp later shifts the drawing to its final
// place, so the choice does not show on the sheet. k is millimetres per metre, 20 at 1:50. The
// scale must not be 0.
SheetTransform sheet_transform(const gebaeude::Items& items, std::uint32_t scale) {
  SheetTransform t;
  if (!items.empty()) {
    t.origin_x = items.front().a.x;
    t.origin_y = items.front().a.y;
  }
  t.k = 1000.0f / static_cast<float>(scale);
  return t;
}

// The entries are derived from exactly these rooms, so that callers can pair both lists by index.
StoreyRooms storey_rooms(const projekt::Book& model, const gebaeude::Items& items, std::size_t storey) {
  StoreyRooms out;
  out.rooms = raeume::storey_rooms(items, model.house ? &*model.house : nullptr, storey);
  out.entries = raeume::room_entries_of_storey(out.rooms, model, storey);
  return out;
}

namespace {

// The walls whose axis box, a little widened, holds a point: the superset of the walls the layer evaluation
// joins at that point, found through a grid of 2 m cells instead of a scan of the whole storey.
class WallBoxes {
 public:
  // Enters each wall into every cell its widened box touches. A wall from (1, 0) to (5, 0) covers
  // columns 0 to 2 and, as the margin crosses y = 0, rows -1 and 0, so six cells. A slanting wall
  // fills its whole box, not only the cells on its way.
  explicit WallBoxes(const gebaeude::Items& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const gebaeude::Item& w = items[i];
      if (w.kind != gebaeude::Kind::wall) continue;
      const auto [x0, x1] = std::minmax(w.a.x, w.b.x);
      const auto [y0, y1] = std::minmax(w.a.y, w.b.y);
      const std::int64_t cx0 = cell(x0 - margin), cx1 = cell(x1 + margin), cy0 = cell(y0 - margin),
                         cy1 = cell(y1 + margin);
      // A wall too long or not finite is checked at every point instead.
      if (!std::isfinite(x0 + x1 + y0 + y1) || (cx1 - cx0 + 1) * (cy1 - cy0 + 1) > 4096) {
        everywhere_.push_back(i);
        continue;
      }
      for (std::int64_t cx = cx0; cx <= cx1; ++cx)
        for (std::int64_t cy = cy0; cy <= cy1; ++cy) cells_[{cx, cy}].push_back(i);
    }
  }
  // Appends without clearing, and may return walls already in out or walls that only share the
  // cell. One cell is enough to look up, because the walls were entered with their margin.
  void collect(gebaeude::Pt p, std::vector<std::size_t>& out) const {
    out.insert(out.end(), everywhere_.begin(), everywhere_.end());
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (auto it = cells_.find({cell(p.x), cell(p.y)}); it != cells_.end())
      out.insert(out.end(), it->second.begin(), it->second.end());
  }

 private:
  static constexpr double size = 2.0, margin = 1e-6;
  // Rounds down, so that -0.5 falls into cell -1 and not together with 0.5 into cell 0. The clamp
  // keeps huge coordinates within the integer range.
  static std::int64_t cell(double v) {
    return static_cast<std::int64_t>(std::floor(std::clamp(v, -1e15, 1e15) / size));
  }
  // Positions in the item list by cell, not copies, so they fit only the list given to the
  // constructor.
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::size_t>> cells_;
  std::vector<std::size_t> everywhere_;
};

}  // namespace

// Returns the layer quads by wall id. A wall has no entry if its evaluation fails or leaves no
// usable piece.
std::map<std::uint32_t, std::vector<WallLayerQuad>> wall_layer_quads(const gebaeude::Items& items,
                                                                     const projekt::Book& model) {
  // Openings grouped by host once, so that the loop below need not search the list for each wall.
  // The pointers refer to items and end with it.
  std::map<std::uint32_t, std::vector<const gebaeude::Item*>> hosted;
  for (const gebaeude::Item& it : items)
    if (it.kind == gebaeude::Kind::door || it.kind == gebaeude::Kind::window) hosted[it.host].push_back(&it);
  const WallBoxes boxes(items);
  std::map<std::uint32_t, std::vector<WallLayerQuad>> out;
  std::vector<std::size_t> near;
  gebaeude::Items neighbours;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const gebaeude::Item& wall = items[i];
    if (wall.kind != gebaeude::Kind::wall) continue;
    // The wall and the walls that may join it, in list order, as the evaluation would find them.
    near.assign(1, i);
    boxes.collect(wall.a, near);
    boxes.collect(wall.b, near);
    std::sort(near.begin(), near.end());
    // The wall is found again at its own ends, and another may be near both, so duplicates have to
    // go; unique needs the sort before it.
    near.erase(std::unique(near.begin(), near.end()), near.end());
    neighbours.clear();
    for (const std::size_t k : near) neighbours.push_back(items[k]);
    const auto openings = hosted.find(wall.id);
    auto solids = schichten::wall_layer_solids_of_item(
        neighbours,
        model,
        wall,
        openings == hosted.end() ? std::vector<const gebaeude::Item*>{} : openings->second);
    if (!solids) continue;
    std::vector<WallLayerQuad> quads;
    for (const schichten::LayerPiece& piece : solids->pieces) {
      const auto kind = static_cast<std::uint8_t>(piece.kind);
      // The kind later selects one of the four layer_fills in draw_plan_view, so larger values
      // must not get through. Pieces hidden in plan are kept and marked.
      if (kind <= 3) quads.push_back({piece.corners, kind, piece.in_plan});
    }
    if (!quads.empty()) out[wall.id] = std::move(quads);
  }
  return out;
}

// The plan without sheet, frame or size check. Its coordinates stay relative to the transform's
// origin, as nothing is shifted here.
grundlage::Result<DrawingList> draw_plan_view(const gebaeude::Items& working, const projekt::Book& model,
                                              const ausgabe::Meta& meta, std::size_t storey) {
  // Without a house there is only storey 0.
  if (model.house ? storey >= model.house->levels.size() : storey != 0)
    return grundlage::fail("Das Geschoss fehlt.");
  const gebaeude::Items& items = *sheet_storey_items(model, working, storey);
  // Scale 0 is replaced by 1:50, as it would make the factor infinite.
  const SheetTransform transform = sheet_transform(items, meta.scale == 0 ? 50 : meta.scale);
  DrawingList list;
  OccupiedBoxes boxes = draw_plan_items(list, items, transform, meta);
  static constexpr std::uint32_t layer_fills[] = {0xCED2D2, 0xEFD9A5, 0x425968, 0xCFD7DB};
  // The layers paint over the solid walls and therefore follow draw_plan_items. They must use the
  // same transform to lie exactly on them.
  for (const auto& [wall, quads] : wall_layer_quads(items, model))
    for (const WallLayerQuad& quad : quads) {
      if (!quad.visible) continue;
      std::vector<SheetPoint> corners;
      for (const gebaeude::Pt& c : quad.corners) corners.push_back(transform.map(c));
      // The fill takes a copy of the corners, since the same points are then closed and moved into
      // the outline.
      list.push_back(papier::SheetPath{corners, layer_fills[quad.kind], 0});
      corners.push_back(corners.front());
      list.push_back(papier::SheetPath{std::move(corners), papier::ink, 0.12f});
    }
  draw_stairs_on_sheet(list, model, storey, transform, boxes);
  if (list.empty()) return grundlage::fail("Der Grundriss ist leer.");
  papier::push_dimension_chain(list, items, transform, meta, papier::Axis::x);
  papier::push_dimension_chain(list, items, transform, meta, papier::Axis::y);
  const StoreyRooms rooms = storey_rooms(model, items, storey);
  // Last, when the boxes of items and stairs are complete.
  place_room_stamps(list, meta, transform, rooms.rooms, rooms.entries, boxes);
  return list;
}

}  // namespace ortval::planblatt
