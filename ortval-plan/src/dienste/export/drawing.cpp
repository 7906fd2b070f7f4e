/*
 * Turns the items of a storey into lines, circles, arcs and texts sorted by layer, and hands them
 * with the storey's sketches to the DXF or SVG writer. Walls are handled together: they are cut at
 * their openings, turned to one orientation, reduced to the boundary of their union and chained
 * into outlines. The other items are then drawn one by one, and stairs that touch the active
 * storey come last. The union steps rely on clockwise quads, which draw_walls provides, and on
 * edges having been split before they are tested.
 */
#include "ortval-plan/src/dienste/export/drawing.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/identitaet/verweise/references.hpp"
#include "ortval-plan/src/modell/planblatt/plan.hpp"

namespace ortval::ausgabe_export {
namespace {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

Pt add(Pt a, Pt b) {
  return {a.x + b.x, a.y + b.y};
}
Pt sub(Pt a, Pt b) {
  return {a.x - b.x, a.y - b.y};
}
Pt scaled(Pt a, double f) {
  return {a.x * f, a.y * f};
}

PlanPrimitive line(Pt a, Pt b) {
  return {PrimitiveKind::line, {a.x, a.y, b.x, b.y, 0, 0}};
}
// The values are the radius first, then the centre; the rest stays zero.
PlanPrimitive circle(Pt c, double r) {
  return {PrimitiveKind::circle, {r, c.x, c.y, 0, 0, 0}};
}

void closed(std::vector<PlanPrimitive>& list, Pt p0, Pt p1, Pt p2, Pt p3) {
  list.push_back(line(p0, p1));
  list.push_back(line(p1, p2));
  list.push_back(line(p2, p3));
  list.push_back(line(p3, p0));
}

struct Frame {
  double length;
  Pt u, n;
};
// Length, unit direction and the normal to its left. From (0, 0) to (3, 4) this gives 5, (0.6,
// 0.8) and (-0.8, 0.6). The floor of 1e-12 avoids a division by zero: for two equal points the
// direction and normal are zero vectors.
Frame frame_of(Pt a, Pt b) {
  const double l = std::hypot(b.x - a.x, b.y - a.y);
  const double d = std::max(l, 1e-12);
  const Pt u{(b.x - a.x) / d, (b.y - a.y) / d};
  return {l, u, {-u.y, u.x}};
}

// Doors and windows by the id of their host wall.
using Hosted = std::unordered_map<std::uint32_t, std::vector<const Item*>>;

using Quad = std::array<Pt, 4>;

// The wall's joined outline less the stretches its openings take: the first and the last piece keep the
// outline's joined ends.
void wall_pieces(std::vector<Quad>& out, const Item& wall, const Quad& outline, const Hosted& hosted) {
  // Corners 0 and 1 of the outline lie left of the wall's axis at its start and end, corners 2 and
  // 3 right of it at its end and start.
  const auto [length, u, n] = frame_of(wall.a, wall.b);
  std::vector<std::pair<double, double>> stretches;
  const auto found = hosted.find(wall.id);
  for (const Item* opening : found == hosted.end() ? std::vector<const Item*>{} : found->second) {
    const Item& o = *opening;
    // Both ends of the opening as distances along the wall's axis. They are sorted below because
    // an opening may run against the wall's direction.
    const double s = (o.a.x - wall.a.x) * u.x + (o.a.y - wall.a.y) * u.y;
    const double e = (o.b.x - wall.a.x) * u.x + (o.b.y - wall.a.y) * u.y;
    stretches.emplace_back(std::min(s, e), std::max(s, e));
  }
  std::sort(stretches.begin(), stretches.end());
  const Pt half = scaled(n, wall.thick / 2);
  const auto moved = [](const Pt& p, const Pt& q) { return std::hypot(p.x - q.x, p.y - q.y) > 1e-8; };
  // An end counts as joined when a corner differs from the plain square end of half the thickness
  // to either side.
  const bool joined_start = moved(outline[0], add(wall.a, half)) || moved(outline[3], sub(wall.a, half));
  const bool joined_end = moved(outline[1], add(wall.b, half)) || moved(outline[2], sub(wall.b, half));
  auto piece = [&](double s, double e) {
    const bool first = s <= 0 && joined_start, last = e >= length && joined_end;
    // A piece without length is dropped unless it carries a joined end: an opening flush with the
    // end of the axis can still leave the wedge of the joint standing.
    if (!(e - s > 1e-8) && !first && !last) return;
    const Pt p = add(wall.a, scaled(u, s)), q = add(wall.a, scaled(u, e));
    out.push_back({s <= 0 ? outline[0] : add(p, half),
                   e >= length ? outline[1] : add(q, half),
                   e >= length ? outline[2] : sub(q, half),
                   s <= 0 ? outline[3] : sub(p, half)});
  };
  // `at` is how far the wall has been dealt with, and taking the maximum merges overlapping
  // openings. In a 5 m wall with openings from 1 to 2 and from 1.5 to 3, the pieces are 0 to 1 and
  // 3 to 5; the one from 2 to 1.5 is dropped.
  double at = 0;
  for (const auto& [s, e] : stretches) {
    piece(at, std::min(s, length));
    at = std::max(at, std::min(e, length));
  }
  piece(at, length);
}

// Positive when b points to the left of a in a Y-up frame; the tests for inside and for turns
// below depend on this sign.
double cross(Pt a, Pt b) {
  return a.x * b.y - a.y * b.x;
}
double dot(Pt a, Pt b) {
  return a.x * b.x + a.y * b.y;
}

constexpr double on_edge = 1e-7;  // metres: a point this close to an edge lies on it

// The quads a quad's box may meet, through a grid of 2 m cells.
class QuadGrid {
 public:
  explicit QuadGrid(const std::vector<Quad>& quads) {
    for (std::size_t i = 0; i < quads.size(); ++i) {
      const auto [x0, y0, x1, y1] = cells(quads[i]);
      if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4096) {
        // A quad over very many cells is kept in one list that every lookup starts from, instead
        // of being entered in each cell.
        everywhere_.push_back(i);
        continue;
      }
      for (std::int64_t x = x0; x <= x1; ++x)
        for (std::int64_t y = y0; y <= y1; ++y) cells_[{x, y}].push_back(i);
    }
  }
  // The result can include the asked quad itself, so callers skip their own index. It may also
  // name quads that do not touch it, since sharing a cell is enough.
  std::vector<std::size_t> near(const Quad& q) const {
    std::vector<std::size_t> out = everywhere_;
    const auto [x0, y0, x1, y1] = cells(q);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4096) {
      for (const auto& [cell, list] : cells_) out.insert(out.end(), list.begin(), list.end());
    } else {
      for (std::int64_t x = x0; x <= x1; ++x)
        for (std::int64_t y = y0; y <= y1; ++y)
          if (const auto it = cells_.find({x, y}); it != cells_.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    }
    // A quad entered in several of the visited cells must come out only once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

 private:
  static std::int64_t cell(double v) {
    // The clamp keeps the cast of a huge coordinate within 64 bits. Rounding down instead of
    // towards zero keeps cells equal in size around the origin: 3.9 falls into cell 1 and -0.5
    // into cell -1.
    return static_cast<std::int64_t>(std::floor(std::clamp(v, -1e15, 1e15) / 2.0));
  }
  static std::array<std::int64_t, 4> cells(const Quad& q) {
    double x0 = q[0].x, y0 = q[0].y, x1 = q[0].x, y1 = q[0].y;
    for (const Pt& p : q) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    // The box grows by the edge tolerance so that quads which only touch at a cell border still
    // share a cell.
    return {cell(x0 - on_edge), cell(y0 - on_edge), cell(x1 + on_edge), cell(y1 + on_edge)};
  }
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::size_t>> cells_;
  std::vector<std::size_t> everywhere_;
};

struct Segment {
  Pt from, to;
};

// Whether the stretch from `from` to `to` of an edge of quad i belongs to the boundary of the union:
// outside every other quad, and of edges shared along a line only the first quad's when both quads lie
// on the same side, none when they lie on opposite sides.
bool on_union_boundary(const std::vector<Quad>& quads, const std::vector<std::size_t>& near, std::size_t i,
                       Pt from, Pt to) {
  // The midpoint can speak for the whole stretch only because union_boundary has already split the
  // edge wherever another quad's edge meets it.
  const Pt m = scaled(add(from, to), 0.5);
  const Pt d = sub(to, from);
  for (const std::size_t j : near) {
    if (j == i) continue;
    const Quad& q = quads[j];
    // The quads turn clockwise in a Y-up frame: inside lies to the right of every edge.
    double deepest = std::numeric_limits<double>::infinity();
    // The value 4 means that the midpoint lies along none of the four edges.
    std::size_t along = 4;
    for (std::size_t k = 0; k < 4; ++k) {
      const Pt e = sub(q[(k + 1) % 4], q[k]);
      const double l = std::hypot(e.x, e.y);
      // Distance of the midpoint from the edge's line, positive on the inside. The smallest of the
      // four decides: clearly positive is inside, near zero on the boundary, negative outside. An
      // edge without length gives NaN, which fails both comparisons and is passed over.
      const double c = -cross(e, sub(m, q[k])) / l;
      if (c < deepest) deepest = c;
      if (std::abs(c) <= on_edge) along = k;
    }
    if (deepest > on_edge) return false;
    if (deepest < -on_edge || along == 4) continue;
    const Pt e = sub(q[(along + 1) % 4], q[along]);
    // The cosine between the stretch and the other quad's edge. As all quads turn the same way,
    // the same direction means both lie on one side, and the lower index keeps the edge; opposite
    // directions mean they touch back to back, and both drop it.
    const double c = dot(d, e) / (std::hypot(d.x, d.y) * std::hypot(e.x, e.y));
    if (c < -0.999999 || (c > 0.999999 && j < i)) return false;
  }
  return true;
}

// The edges of the union of the quads, as pieces split wherever another quad's edge crosses or touches.
std::vector<Segment> union_boundary(const std::vector<Quad>& quads) {
  const QuadGrid grid(quads);
  std::vector<Segment> out;
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const std::vector<std::size_t> near = grid.near(quads[i]);
    for (std::size_t k = 0; k < 4; ++k) {
      const Pt p = quads[i][k], d = sub(quads[i][(k + 1) % 4], p);
      const double l = std::hypot(d.x, d.y);
      if (!(l > on_edge)) continue;
      // Split points as fractions of the edge. On a 4 m edge a corner 1 m from its start gives 4 /
      // 16 = 0.25.
      std::vector<double> cuts{0, 1};
      for (const std::size_t j : near) {
        if (j == i) continue;
        for (std::size_t h = 0; h < 4; ++h) {
          const Pt r = quads[j][h], e = sub(quads[j][(h + 1) % 4], r);
          // A corner of the other quad on this edge, and a crossing of the two edges.
          const double t = dot(sub(r, p), d) / (l * l);
          if (std::abs(cross(d, sub(r, p))) / l <= on_edge && t > 0 && t < 1) cuts.push_back(t);
          const double den = cross(d, e);
          // Nearly parallel edges have no usable crossing point; where they overlap, the corner
          // test above has already set the cuts.
          if (std::abs(den) <= 1e-12 * l * std::hypot(e.x, e.y)) continue;
          // `s` is the position on this edge and `w` the one on the other edge; the crossing
          // counts only within both.
          const double s = cross(sub(r, p), e) / den, w = cross(sub(r, p), d) / den;
          if (s > 0 && s < 1 && w >= 0 && w <= 1) cuts.push_back(s);
        }
      }
      std::sort(cuts.begin(), cuts.end());
      for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        // The same cut is often found more than once, for instance from two edges meeting in a
        // corner; the empty pieces between such cuts are left out.
        if (!((cuts[c + 1] - cuts[c]) * l > on_edge)) continue;
        const Pt from = add(p, scaled(d, cuts[c])), to = add(p, scaled(d, cuts[c + 1]));
        if (on_union_boundary(quads, near, i, from, to)) out.push_back({from, to});
      }
    }
  }
  return out;
}

// The boundary pieces chained into closed outlines, straight runs through a point merged into one edge.
std::vector<std::vector<Pt>> chain_outlines(const std::vector<Segment>& segments) {
  constexpr double snap = 1e-6;
  // Points are filed by cells of the snap width. Two points within that width may still fall into
  // neighbouring cells, which is why next_of looks at all nine around its point.
  const auto key = [](Pt p) {
    return std::pair{static_cast<std::int64_t>(std::floor(std::clamp(p.x, -1e12, 1e12) / snap)),
                     static_cast<std::int64_t>(std::floor(std::clamp(p.y, -1e12, 1e12) / snap))};
  };
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::size_t>> starts;
  for (std::size_t i = 0; i < segments.size(); ++i) starts[key(segments[i].from)].push_back(i);
  std::vector<bool> used(segments.size(), false);
  const auto next_of = [&](Pt at, Pt heading) -> std::optional<std::size_t> {
    const auto [kx, ky] = key(at);
    std::optional<std::size_t> best;
    double best_turn = 0;
    for (std::int64_t x = kx - 1; x <= kx + 1; ++x)
      for (std::int64_t y = ky - 1; y <= ky + 1; ++y) {
        const auto it = starts.find({x, y});
        if (it == starts.end()) continue;
        for (const std::size_t s : it->second) {
          const Pt f = segments[s].from;
          if (used[s] || std::hypot(f.x - at.x, f.y - at.y) > snap) continue;
          // Where outlines touch in a point, keep to the outline that turns most to the inside.
          const Pt d = sub(segments[s].to, f);
          // Positive for a turn to the right, where the inside lies: heading along +X, a segment
          // towards -Y gives +90 degrees and one towards +Y gives -90.
          const double turn = std::atan2(-cross(heading, d), dot(heading, d));
          if (!best || turn > best_turn) best = s, best_turn = turn;
        }
      }
    return best;
  };
  std::vector<std::vector<Pt>> out;
  for (std::size_t first = 0; first < segments.size(); ++first) {
    if (used[first]) continue;
    used[first] = true;
    std::vector<Pt> ring{segments[first].from};
    Segment at = segments[first];
    // Follows the segments until one ends at the starting point. If no unused segment continues
    // the run, the ring stays open here and its last end is added below; draw_walls closes it with
    // a line back to the first point.
    while (std::hypot(at.to.x - ring.front().x, at.to.y - ring.front().y) > snap) {
      const auto next = next_of(at.to, sub(at.to, at.from));
      if (!next) break;
      ring.push_back(at.to);
      used[*next] = true;
      at = segments[*next];
    }
    if (std::hypot(at.to.x - ring.front().x, at.to.y - ring.front().y) > snap) ring.push_back(at.to);
    // Drop the points a straight run passes through, the first one only when it lies on such a run too.
    const auto straight = [&](Pt a, Pt b, Pt c) {
      const Pt u = sub(b, a), v = sub(c, b);
      // The cross product divided by the distance from a to c is how far b lies from the line
      // through them. The dot product keeps a point where the run turns back on itself.
      return std::abs(cross(u, v)) <= on_edge * std::hypot(c.x - a.x, c.y - a.y) && dot(u, v) > 0;
    };
    std::vector<Pt> kept;
    for (const Pt& p : ring) {
      while (kept.size() >= 2 && straight(kept[kept.size() - 2], kept.back(), p)) kept.pop_back();
      kept.push_back(p);
    }
    while (kept.size() > 2 && straight(kept[kept.size() - 2], kept.back(), kept.front())) kept.pop_back();
    while (kept.size() > 2 && straight(kept.back(), kept.front(), kept[1])) kept.erase(kept.begin());
    ring = std::move(kept);
    out.push_back(std::move(ring));
  }
  return out;
}

// The walls as the sheet draws them (joined bands between their openings), merged into one outline for
// every connected run. A piece without area or with a coordinate that is not finite is drawn alone as its
// four edges.
void draw_walls(PlanDrawing& out, const gebaeude::Items& items, const Hosted& hosted) {
  std::vector<Quad> joined, pieces;
  for (const planblatt::WallShape& shape : planblatt::wall_plan_shapes(items)) {
    pieces.clear();
    wall_pieces(pieces, items[shape.item], shape.corners, hosted);
    for (Quad& q : pieces) {
      double area = 0;
      // Sums to twice the signed area, positive for a quad that turns counterclockwise.
      for (std::size_t k = 0; k < 4; ++k) area += cross(q[k], q[(k + 1) % 4]);
      if (!std::isfinite(area) || std::abs(area) <= 2 * on_edge * on_edge) {
        closed(out[wand], q[0], q[1], q[2], q[3]);
        continue;
      }
      // Swapping two opposite corners reverses the turn without changing the shape; without it the
      // inside tests of the union would be inverted for this quad.
      if (area > 0) std::swap(q[1], q[3]);
      joined.push_back(q);
    }
  }
  for (const std::vector<Pt>& ring : chain_outlines(union_boundary(joined)))
    for (std::size_t k = 0; k < ring.size(); ++k)
      out[wand].push_back(line(ring[k], ring[(k + 1) % ring.size()]));
}

void draw_item(PlanDrawing& out, const Item& item) {
  const auto [length, u, n] = frame_of(item.a, item.b);
  const Pt a = item.a, b = item.b;
  switch (item.kind) {
    case Kind::wall:
      // Walls are already drawn, as they have to be merged with each other first.
      break;
    case Kind::line:
      out[linie].push_back(line(a, b));
      break;
    case Kind::circle:
      // `a` is the centre and `b` a point on the circle, so the distance between them is the
      // radius.
      out[kreis].push_back(circle(a, length));
      break;
    case Kind::door: {
      const Pt delta = sub(b, a);
      // The open leaf is the line from hinge `a` to `b`, turned by 90 degrees. With a = (0, 0) and
      // b = (1, 0) it ends at (0, 1), or at (0, -1) for back_swing; the arc joins that end to `b`.
      const Pt leaf = item.back_swing ? add(a, {delta.y, -delta.x}) : add(a, {-delta.y, delta.x});
      out[tuer].push_back(line(a, leaf));
      out[tuer].push_back({PrimitiveKind::arc, {a.x, a.y, leaf.x, leaf.y, b.x, b.y}});
      break;
    }
    case Kind::window: {
      // The window's box takes 0.22 of the thickness on either side of the axis, 0.44 in all.
      const Pt h = scaled(n, 0.22 * item.thick);
      closed(out[fenster], add(a, h), add(b, h), sub(b, h), sub(a, h));
      break;
    }
    case Kind::dim: {
      Pt d = u;
      // The direction is flipped to point right, or towards -Y when vertical, so the text's angle
      // runs from -90 to below 90 degrees whichever end was set first.
      if (d.x < 0 || (d.x == 0 && d.y > 0)) d = {-d.x, -d.y};
      out[bemassung].push_back(line(a, b));
      // The ticks cross the line at 45 degrees: for the direction (1, 0) they run along (1, -1).
      const Pt tick = scaled({d.x + d.y, d.y - d.x}, 0.065);
      for (const Pt p : {a, b}) out[bemassung].push_back(line(sub(p, tick), add(p, tick)));
      const Pt mid = add(scaled(add(a, b), 0.5), scaled({-d.y, d.x}, 0.16));
      // The values are the angle in degrees, the measured length and the text's position, 0.16 to
      // the left of the line's middle.
      out[bemassung].push_back(
          {PrimitiveKind::text, {std::atan2(d.y, d.x) * 180.0 / M_PI, length, mid.x, mid.y, 0, 0}});
      break;
    }
    case Kind::light:
      // The diagonal strokes end on the circle, as 0.085 times the root of 2 is about 0.12.
      out[elektro].push_back(circle(a, 0.12));
      out[elektro].push_back(line({a.x - 0.085, a.y - 0.085}, {a.x + 0.085, a.y + 0.085}));
      out[elektro].push_back(line({a.x - 0.085, a.y + 0.085}, {a.x + 0.085, a.y - 0.085}));
      break;
    case Kind::air: {
      const double s = 0.15;
      const Pt p0{a.x - s, a.y - s}, p1{a.x + s, a.y - s}, p2{a.x + s, a.y + s}, p3{a.x - s, a.y + s};
      closed(out[lueftung], p0, p1, p2, p3);
      out[lueftung].push_back(line(p0, p2));
      out[lueftung].push_back(line(p1, p3));
      break;
    }
  }
}

}  // namespace

const std::array<LayerStyle, layer_count> plan_layers = {{
    {"WAND", "#263846", 7, 0.021},
    {"LINIE", "#405260", 7, 0.012},
    {"KREIS", "#405260", 7, 0.012},
    {"TUER", "#475e70", 5, 0.013},
    {"FENSTER", "#166a94", 4, 0.014},
    {"BEMASSUNG", "#526776", 8, 0.009},
    {"ELEKTRO", "#ab5d18", 1, 0.016},
    {"LUEFTUNG", "#087568", 3, 0.016},
    {"TREPPE_UNTEN", "#778b9c", 8, 0.01},
    {"TREPPENOEFFNUNG", "#173248", 7, 0.023},
    {"TREPPE", "#40566a", 5, 0.014},
    {"LAUFRICHTUNG", "#007489", 4, 0.021},
}};

PlanDrawing build_plan_drawing(const gebaeude::Items& items) {
  PlanDrawing out;
  // Openings are gathered before the walls are drawn because they cut them. The map holds pointers
  // into `items`, which must stay unchanged until draw_walls returns.
  Hosted hosted;
  for (const Item& item : items)
    if (item.kind == Kind::door || item.kind == Kind::window) hosted[item.host].push_back(&item);
  draw_walls(out, items, hosted);
  for (const Item& item : items) draw_item(out, item);
  return out;
}

// Without a box the whole segment goes to the layer `treppe`; with one, only the part inside it is
// drawn, on `treppe_unten`.
void add_plan_segment(PlanDrawing& drawing, Pt a, Pt b, const std::optional<ClipBox>& clip) {
  if (!clip) {
    drawing[treppe].push_back(line(a, b));
    return;
  }
  const double dx = b.x - a.x, dy = b.y - a.y;
  // One entry for each side of the box: `p` tells whether the segment heads out (positive) or in
  // (negative), `q` how far its start lies inside. From x = -1 to 3 against a box from 0 to 2, the
  // sides give 0.25 and 0.75, which keeps 0 to 2.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - clip->min_x, clip->max_x - a.x, a.y - clip->min_y, clip->max_y - a.y};
  double t0 = 0, t1 = 1;
  for (int i = 0; i < 4; ++i) {
    if (std::abs(p[i]) < 1e-12) {
      if (q[i] <= 1e-8) return;  // parallel to this side, on it or outside
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (!(t1 > t0)) return;
  const Pt from{a.x + t0 * dx, a.y + t0 * dy}, to{a.x + t1 * dx, a.y + t1 * dy};
  if (!(std::hypot(to.x - from.x, to.y - from.y) > 1e-8)) return;
  drawing[treppe_unten].push_back(line(from, to));
}

PlanDrawing build_plan_drawing_with_stairs(const gebaeude::Items& items, const projekt::Book& model) {
  PlanDrawing out = build_plan_drawing(items);
  if (!model.house) return out;
  const gebaeude::House& house = *model.house;
  const std::size_t k = house.active;
  for (const stufen::Stair& s : house.stairs) {
    const std::size_t lower = s.lower;
    // A stair shows on its lower storey and on the one above, and that upper storey must exist.
    if (lower + 1 >= house.levels.size() || (k != lower && k != lower + 1)) continue;
    const auto [length, u, n] = frame_of(s.start, s.end);
    const std::size_t rises = s.rises;
    if (!(length > 1e-8) || !std::isfinite(length) || rises < 3 || rises > 48 || !(s.width > 0) ||
        !std::isfinite(s.width))
      continue;
    // A stair has one tread less than rises: 16 rises over 3.75 m give treads of 0.25 m.
    const double w = s.width / 2, t = length / static_cast<double>(std::max<std::size_t>(rises - 1, 1));
    std::optional<ClipBox> clip;
    if (k == lower + 1) {
      // The opening starts after the covered treads and is wider than the stair by the margin on
      // each side. Four covered treads of 0.25 m put its start 1 m along the run.
      const double h = w + s.margin, d = t * static_cast<double>(std::size_t(s.covered));
      const Pt p = add(add(s.start, scaled(u, d)), scaled(n, h)), q = sub(s.end, scaled(n, h));
      // `p` and `q` are opposite corners; they are sorted because the stair may run in either
      // direction.
      const ClipBox box{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
      closed(out[treppenoeffnung],
             {box.min_x, box.min_y},
             {box.max_x, box.min_y},
             {box.max_x, box.max_y},
             {box.min_x, box.max_y});
      clip = box;
    }
    const Pt side = scaled(n, w);
    add_plan_segment(out, add(s.start, side), add(s.end, side), clip);
    add_plan_segment(out, sub(s.start, side), sub(s.end, side), clip);
    // Draws the line at the start of each tread. The end of the last one follows after the loop,
    // so 16 rises give 16 lines.
    for (std::size_t i = 0; i + 1 < rises; ++i) {
      const Pt p0 = add(s.start, scaled(u, static_cast<double>(i) * t)),
               p1 = add(s.start, scaled(u, static_cast<double>(i + 1) * t));
      const Pt c[4] = {add(p0, side), sub(p0, side), add(p1, side), sub(p1, side)};
      double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
      for (const Pt& q : c) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
      }
      if (std::abs(u.x) > std::abs(u.y))
        add_plan_segment(out, {p0.x, y0}, {p0.x, y1}, clip);
      else
        add_plan_segment(out, {x0, p0.y}, {x1, p0.y}, clip);
    }
    add_plan_segment(out, sub(s.end, side), add(s.end, side), clip);
    // The walking direction is marked only on the lower storey, where nothing is clipped.
    if (clip) continue;
    // Head length, inset from both ends and radius of the start circle, each limited so that they
    // fit a small stair. With a length of 3.75, a width of 1 and treads of 0.25 they are 0.2,
    // 0.125 and 0.035.
    const double f = std::min({0.25 * length, 0.2, 0.38 * s.width});
    const double e = std::min(0.5 * t, 0.18 * length);
    const double r = std::min({0.25 * f, 0.035, 0.5 * e});
    out[laufrichtung].push_back(circle(add(s.start, scaled(u, e)), r));
    const Pt tip = sub(s.end, scaled(u, e));
    // Starts at the rim of the circle, not at its centre.
    out[laufrichtung].push_back(line(add(s.start, scaled(u, e + r)), tip));
    const Pt back = sub(tip, scaled(u, f));
    out[laufrichtung].push_back(line(tip, add(back, scaled(n, 0.46 * f))));
    out[laufrichtung].push_back(line(tip, sub(back, scaled(n, 0.46 * f))));
  }
  return out;
}

std::string export_profile_drawing(const profil::Drawing& sketch, bool svg) {
  // Holds only a pointer to the sketch, which therefore has to last until the writer returns. The
  // empty plan drawing lets a single sketch use the same writers as a storey.
  const PlanSketches one{&sketch};
  return svg ? write_plan_svg(PlanDrawing{}, one) : write_plan_dxf(PlanDrawing{}, one);
}

namespace {
// Both exports take their drawing from here, so DXF and SVG show the same geometry. `items` must
// belong to the active storey, since the stairs and the sketches are chosen by it.
PlanDrawing storey_drawing(const gebaeude::Items& items, const projekt::Book& model) {
  const bool stairs = model.house && !model.house->stairs.empty();
  return stairs ? build_plan_drawing_with_stairs(items, model) : build_plan_drawing(items);
}
}  // namespace

std::string export_plan_dxf_file(const gebaeude::Items& items, const projekt::Book& model) {
  return write_plan_dxf(storey_drawing(items, model), identitaet::active_storey_sketches(model));
}

std::string export_plan_svg_file(const gebaeude::Items& items, const projekt::Book& model) {
  return write_plan_svg(storey_drawing(items, model), identitaet::active_storey_sketches(model));
}

}  // namespace ortval::ausgabe_export
