/*
 * Draws the walls that the section line cuts, with their layers, windows and doors, and the walls
 * standing behind the line. The maps from index_items and index_openings are needed first, as the
 * two drawing functions look walls and openings up in them. draw_cut_walls turns each piece of the
 * cut into a WallBand, which ties picture x to millimetres from the outer face; layers, frames and
 * panes are placed through that relation. It returns marker positions and wall heights.
 * draw_view_beyond_cut instead finds the nearest face per picture column and returns the x ranges
 * of the openings it drew.
 */
#include "ortval-plan/src/modell/schnittbild/waende.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/schnittbild/maler.hpp"

namespace ortval::schnittbild {
namespace {

using namespace draw;

using gebaeude::Item;
using gebaeude::Kind;

// Rectangle between two x and two y in any order.
void box(Picture& p, double xa, double ya, double xb, double yb, std::uint32_t fill, std::uint32_t stroke,
         double width) {
  rect(p, std::min(xa, xb), std::min(ya, yb), std::abs(xb - xa), std::abs(yb - ya), fill, stroke, width);
}

// Hatch step in picture units and colour, indexed by the value of detail::core_system, which
// therefore has to stay within 0 to 4.
constexpr std::array<std::pair<double, std::uint32_t>, 5> core_hatch{
    {{6, 0x83969e}, {11, 0x83969e}, {5, 0xd5b175}, {9, 0x7796b0}, {7.5, 0xb4a28d}}};

double layers_mm(const detail::Spec& s) {
  return double(s.core) + double(s.insulation) + double(s.inside) + double(s.outside);
}
double floor_build_up_mm(const detail::Spec& s) {
  return double(s.slab) + double(s.screed) + double(s.impact) + double(s.finish);
}

// The x of an across-wall position, interpolated between the band's ends (not clamped).
double across_x(const WallBand& band, double a) {
  // Nearly equal ends mean that the line runs along the wall, so the middle stands for any
  // position. Otherwise a band from x 100 to 136.5 covering 0 to 365 mm puts 100 mm at x 110.
  // Positions outside the wall are valid input: the outer sill asks for negative ones, the window
  // board for up to 20 mm past the inside.
  const double d = band.across1 - band.across0;
  if (std::abs(d) < 0.001) return (band.x0 + band.x1) / 2;
  return band.x0 + (a - band.across0) / d * (band.x1 - band.x0);
}

// Millimetres from the outer face (the wall's right side seen from a to b) of the line's point at t.
double across_at(const Item& wall, const kontrolle::SectionCut& cut, double t) {
  const double len = std::hypot(wall.b.x - wall.a.x, wall.b.y - wall.a.y);
  // A wall without length gets a fixed direction, and a line without length the divisor 1, instead
  // of a division by zero.
  const gebaeude::Pt u = len > 1e-12 ? gebaeude::Pt{(wall.b.x - wall.a.x) / len, (wall.b.y - wall.a.y) / len}
                                     : gebaeude::Pt{1, 0};
  const double l = cut.length > 0 ? cut.length : 1;
  const gebaeude::Pt p{cut.start.x + (cut.end.x - cut.start.x) / l * t,
                       cut.start.y + (cut.end.y - cut.start.y) / l * t};
  // The right face gives 0 and the left one the full thickness; in a wall of 0.365 m the axis lies
  // at 182.5.
  const double right = (p.x - wall.a.x) * u.y - (p.y - wall.a.y) * u.x;  // distance to the right of the axis
  return (wall.thick / 2 - right) * 1000;
}

}  // namespace

std::optional<std::pair<double, double>> band_layer_range(const WallBand& band, double lo, double hi) {
  const double left = std::min(band.x0, band.x1), right = std::max(band.x0, band.x1);
  const double d = band.across1 - band.across0;
  // Along the wall the line stays at one depth, so a layer takes the whole band or nothing. Both
  // limits count as inside, so at a shared boundary both neighbours match.
  if (std::abs(d) < 0.001) {
    if (band.across0 >= lo && band.across0 <= hi) return std::pair{left, right};
    return std::nullopt;
  }
  double a = across_x(band, lo), b = across_x(band, hi);
  if (a > b) std::swap(a, b);
  // A piece may cover only part of the wall's thickness, so the layer is cut to the band. With x
  // 100 to 136.5 for 0 to 365 mm, the layer from 20 to 160 mm gives 102 to 116.
  a = std::max(a, left);
  b = std::min(b, right);
  if (!(b > a)) return std::nullopt;
  return std::pair{a, b};
}

void draw_wall_band(Picture& p, const WallBand& band, double top, double bottom, const detail::Spec& spec,
                    bool layered, bool selected) {
  const double h = bottom - top;
  if (!(h >= 0.01)) return;
  const double x = std::min(band.x0, band.x1), w = std::abs(band.x1 - band.x0);
  // Fill, core hatch, layers and outline are appended in this order: the hatch spans the full
  // width and the layers then paint over it, which leaves it visible in the core alone. Without
  // layers the whole band shows the core.
  rect(p, x, top, w, h, selected ? 0xc6f1f3 : 0xe0e7e9, no_colour, 0);
  if (w > 2) {
    const auto [step, colour] = core_hatch[std::size_t(detail::core_system(spec))];
    draw_hatch(p, x, top, w, h, step / 2, step, colour);
  }
  if (layered) {
    const double out = spec.outside, ins = spec.insulation, total = layers_mm(spec);
    if (auto r = band_layer_range(band, out, out + ins); r && r->second - r->first > 0.05) {
      const double x0 = r->first, sw = r->second - r->first;
      rect(p, x0, top, sw, h, 0xffe6ae, kSlate, 0.75);
      if (spec.wood) {
        draw_hatch(p, x0, top, sw, h, 2.5, 5, 0xb18a3d);
      } else if (sw > 2) {
        // A zigzag whose strokes share their end points: h = 10 gives n = 3 strokes, each 3.33
        // high, running alternately to the right and to the left.
        const int n = int(std::ceil(h / 3.5));
        const double l = x0 + 0.6, r2 = x0 + sw - 0.6;
        for (int i = 0; i < n; ++i)
          line(p, i % 2 ? r2 : l, top + h * i / n, i % 2 ? l : r2, top + h * (i + 1) / n, 0.66, 0xa37c36);
      }
    }
    for (const auto& [lo, hi] : {std::pair{0.0, out}, std::pair{total - spec.inside, total}})
      if (auto r = band_layer_range(band, lo, hi); r && r->second - r->first > 0.05)
        rect(p, r->first, top, r->second - r->first, h, 0xf6f2ec, kSlate, 0.6);
  }
  rect(p, x, top, w, h, no_colour, selected ? kTeal : kInk, selected ? 2.3 : 1.55);
}

ItemsById index_items(const gebaeude::Items& items) {
  ItemsById out;
  out.reserve(items.size());
  // The pointers refer into items, which must outlive the map and must not be reallocated. Of two
  // items with one id the first stays.
  for (const Item& it : items) out.emplace(it.id, &it);
  return out;
}

OpeningsByHost index_openings(const gebaeude::Items& items) {
  OpeningsByHost out;
  for (const Item& it : items)
    if (it.kind == Kind::door || it.kind == Kind::window) out[it.host].push_back(&it);
  return out;
}

detail::Spec wall_spec_of(const projekt::Book& model, const Item& wall) {
  if (auto found = model.walls.find(wall.id); found != model.walls.end()) return found->second;
  return detail::template_spec_for_thickness(float(wall.thick * 1000));
}

bool wall_is_layered(const Item& wall, const detail::Spec& spec) {
  // Layers count only if they add up to the wall: 10 + 140 + 200 + 15 mm fit 0.365 m, but with the
  // same spec a wall of 0.30 m is drawn plain and gets no marker of its own.
  return wall.thick >= 0.165 && std::abs(layers_mm(spec) - wall.thick * 1000) <= 0.05;
}

namespace {

// The window between head and sill of an opening piece; returns the frame's middle x when the frame kept
// its stored position.
std::optional<double> draw_window(Picture& p, const SectionTransform& tr, const WallBand& band,
                                  const Item& wall, const Item& win, const detail::Spec& wall_spec,
                                  const projekt::Book& model, bool layered, bool oblique, double head,
                                  double sill, std::uint32_t outline, bool selected) {
  // A copy, because the window's own values replace the junction part here while wall_spec goes on
  // describing the wall's layers.
  detail::Spec ws = wall_spec;
  if (auto found = model.windows.find(win.id); found != model.windows.end())
    detail::copy_window_junction_values(ws, found->second);
  const double thick = wall.thick * 1000;
  double frame = ws.frame, recess = ws.recess, glass = ws.glass;
  const double gap = ws.gap, overlap = ws.overlap;
  // The stored frame position needs a layered wall thicker than the floor build-up, 10 mm to spare
  // beyond frame and recess, a frame thicker than the glass, and a smaller window side above 2 ·
  // gap + 130 mm.
  const bool kept =
      layered && thick > floor_build_up_mm(wall_spec) && layers_mm(wall_spec) >= frame + recess + 10 &&
      frame > glass &&
      std::min(win.height, std::hypot(win.b.x - win.a.x, win.b.y - win.a.y)) * 1000 > 2 * (gap + 65);
  if (!kept) {
    // The fallback centres the frame and limits it to 65 % of the wall. At 115 mm a frame of 80
    // becomes 74.75 with a recess of 20.125, and the glass is at most 37.375.
    frame = std::min(frame, 0.65 * thick);
    glass = std::min(glass, frame / 2);
    recess = (thick - frame) / 2;
  }
  const double s = tr.scale / 1000;  // units per mm
  const double open_h = sill - head;
  const double fx0 = across_x(band, recess), fx1 = across_x(band, recess + frame);
  const double mid = recess + frame / 2;
  // Glass pane, inset by the fitting gap at head and sill.
  const double inset = std::min(gap * s, open_h / 10);
  const double gx0 = across_x(band, mid - glass / 2), gx1 = across_x(band, mid + glass / 2);
  box(p, gx0, head + inset, gx1, sill - inset, 0xc0eaf0, kTeal, 0.78);
  if (oblique && std::abs(gx1 - gx0) > 1.5)
    line(p, (gx0 + gx1) / 2, head + inset, (gx0 + gx1) / 2, sill - inset, 0.6, kTeal);
  // Outer frame and sash at the head and at the sill.
  const double m = std::min(100 * s, 0.34 * open_h), hf = 0.54 * m, hs = 0.5 * m;
  const double sx0 = across_x(band, recess + 0.15 * frame), sx1 = across_x(band, recess + 0.85 * frame);
  const std::uint32_t fill = selected ? 0x71d9e3 : 0xb3c1c9;
  // Frame and sash together take 1.04 times m at each end, at most about 35 % of the opening's
  // height, so part of the pane stays visible between them.
  box(p, fx0, head, fx1, head + hf, fill, outline, 0.95);
  box(p, sx0, head + hf, sx1, head + hf + hs, fill, outline, 0.95);
  box(p, fx0, sill - hf, fx1, sill, fill, outline, 0.95);
  box(p, sx0, sill - hf - hs, sx1, sill - hf, fill, outline, 0.95);
  // Outer sill: from the frame's outer face down by the slope to the outer face plus the projection.
  const double ox = across_x(band, recess), dir = across_x(band, 0) <= ox ? -1.0 : 1.0;
  // dir points from the frame towards the outer face, whichever side of the picture that is. The
  // reach is capped at 18 units and also sets the drop: at a slope of 5 degrees, 18 units fall by
  // about 1.6.
  const double reach = std::min(std::abs(across_x(band, -double(ws.projection)) - ox), 18.0);
  const double drop = reach * std::tan(double(ws.slope) * std::numbers::pi / 180);
  const double ex = ox + dir * reach, ey = sill + drop;
  line(p, ox, sill, ex, ey, 1.3, outline);
  if (ws.projection > 0) line(p, ex, ey, ex, ey + 2.2, 1.3, outline);
  // Overlap of the outer insulation over the frame.
  const double oy = head + (gap + overlap) * s;
  line(p, fx0, oy, fx1, oy, 1.25, outline);
  // Inner window board from the frame's inner face to the inside face, 20 mm beyond where the build-up
  // allows.
  const double board_end = layered ? thick + 20 : thick;
  line(p, across_x(band, recess + frame), sill, across_x(band, board_end), sill, 1.75, outline);
  if (selected)
    rect(p,
         std::min(band.x0, band.x1) - 2,
         head - 2,
         std::abs(band.x1 - band.x0) + 4,
         open_h + 4,
         no_colour,
         kTeal,
         1.55);
  // The caller sets a marker only when it gets a value, so a window with the fallback frame has
  // none.
  if (kept) return across_x(band, mid);
  return std::nullopt;
}

}  // namespace

CutWallsResult draw_cut_walls(Picture& p, const SectionTransform& tr, const kontrolle::SectionCut& cut,
                              const ItemsById& items, const projekt::Book& model,
                              std::optional<std::uint32_t> selected) {
  CutWallsResult out;
  const double s = tr.scale;  // units per metre
  for (const kontrolle::CutWall& piece : cut.walls) {
    const auto found = items.find(piece.wall);
    if (found == items.end() || found->second->kind != Kind::wall) continue;
    const Item& wall = *found->second;
    const detail::Spec spec = wall_spec_of(model, wall);
    const bool layered = wall_is_layered(wall, spec);
    const bool wall_selected = selected && *selected == wall.id;
    const WallBand band{
        tr.x(piece.from), tr.x(piece.to), across_at(wall, cut, piece.from), across_at(wall, cut, piece.to)};
    const double top = tr.y(wall.height), floor = tr.floor_y;
    std::vector<double> heights{0, wall.height};
    const Item* opening = nullptr;
    if (piece.kind == kontrolle::CutKind::opening) {
      if (auto o = items.find(piece.opening); o != items.end()) opening = o->second;
    }
    if (!opening) {
      draw_wall_band(p, band, top, floor, spec, layered, wall_selected);
      // A wall may come in several pieces but gets one marker at most, and none if an opening of
      // it is cut as well.
      const bool has_opening_piece = std::ranges::any_of(cut.walls, [&](const kontrolle::CutWall& other) {
        return other.kind == kontrolle::CutKind::opening && other.wall == wall.id;
      });
      const bool has_marker =
          std::ranges::any_of(out.markers, [&](const DetailMarker& m) { return m.id == wall.id; });
      if (layered && wall.thick * 1000 > floor_build_up_mm(spec) && !has_opening_piece && !has_marker)
        out.markers.push_back({wall.id, float((band.x0 + band.x1) / 2), float(top), float(floor), false});
    } else {
      // Clipped for drawing only: with a wall of 2.5, sill 0.9 and height 1.8 the head is drawn at
      // 2.5, while heights receives 2.7. head_h comes first because it bounds the sill. Bands left
      // without height, as below a door at sill 0, are skipped by draw_wall_band.
      const double head_h = std::min(opening->sill + opening->height, wall.height);
      const double sill_h = std::clamp(opening->sill, 0.0, head_h);
      heights.push_back(opening->sill);
      heights.push_back(opening->sill + opening->height);
      const double head = tr.y(head_h), sill = tr.y(sill_h);
      draw_wall_band(p, band, top, head, spec, layered, wall_selected);
      draw_wall_band(p, band, sill, floor, spec, layered, wall_selected);
      const bool open_selected = selected && *selected == opening->id;
      const std::uint32_t outline = open_selected ? kTeal : kInk;
      const double x0 = std::min(band.x0, band.x1), w = std::abs(band.x1 - band.x0);
      if (opening->kind == Kind::door) {
        // Half the thickness in millimetres. The leaf takes 40 mm around it, 100 to 140 in a wall
        // of 0.24 m; a piece that misses this range shows the leaf over its full width.
        const double mid = wall.thick * 500;
        const auto leaf = band_layer_range(band, mid - 20, mid + 20);
        const double lx0 = leaf ? leaf->first : x0, lw = leaf ? leaf->second - leaf->first : w;
        const double threshold = std::max(0.02 * s, 1.2);
        rect(p,
             lx0,
             head,
             std::max(lw, 1.0),
             std::max(sill - threshold - head, 0.0),
             0xe3c8a9,
             outline,
             open_selected ? 2 : 1);
        rect(p, x0, sill - threshold, w, threshold, 0xd2bd9e, kInk, 1);
      } else {
        const double dx = cut.end.x - cut.start.x, dy = cut.end.y - cut.start.y;
        const double wl = std::hypot(wall.b.x - wall.a.x, wall.b.y - wall.a.y), cl = std::hypot(dx, dy);
        const bool oblique =
            wl > 1e-12 && cl > 1e-12 &&
            std::abs(((wall.b.x - wall.a.x) * dx + (wall.b.y - wall.a.y) * dy) / (wl * cl)) > 1e-6;
        if (auto fx = draw_window(p,
                                  tr,
                                  band,
                                  wall,
                                  *opening,
                                  spec,
                                  model,
                                  layered,
                                  oblique,
                                  head,
                                  sill,
                                  outline,
                                  open_selected))
          out.markers.push_back({opening->id, float(*fx), float(head), float(sill), true});
      }
    }
    // The copy has to come before the move, which gives heights away. With a single piece, first
    // and last are the same.
    if (!out.first_heights) out.first_heights = heights;
    out.last_heights = std::move(heights);
  }
  return out;
}

std::vector<Range> draw_view_beyond_cut(Picture& p, const SectionTransform& tr,
                                        const kontrolle::SectionCut& cut, const gebaeude::Items& items,
                                        const ItemsById& walls, const OpeningsByHost& openings) {
  std::vector<Range> drawn;
  if (!(cut.length > 0)) return drawn;
  // What is seen at one unit of picture width: the nearest face so far and its distance from the
  // line in metres.
  struct Column {
    double depth{};
    std::uint32_t wall{};
    std::int8_t face{-1};  // −1 empty; 0, 2 the long faces; 1, 3 the end faces
  };
  std::vector<Column> columns(1000);
  const gebaeude::Pt s = cut.start;
  const gebaeude::Pt u{(cut.end.x - s.x) / cut.length, (cut.end.y - s.y) / cut.length};
  const auto along = [&](gebaeude::Pt q) { return (q.x - s.x) * u.x + (q.y - s.y) * u.y; };
  // Positive to the right of the line's direction; only that side enters the view.
  const auto depth = [&](gebaeude::Pt q) { return (q.x - s.x) * u.y - (q.y - s.y) * u.x; };
  // Rounding keeps the columns whose centre lies between two ends: 10.2 to 14.8 gives 10 up to but
  // not including 15. As the upper end is exclusive, the clamp to 1000 keeps the indices within
  // the columns.
  const auto column_of = [](double x) { return std::clamp(std::round(x), 0.0, 1000.0); };
  std::unordered_map<std::uint64_t, double> face_offset;  // (wall id, face) → shift along the line (m)
  for (const Item& w : items) {
    if (w.kind != Kind::wall) continue;
    const double len = std::hypot(w.b.x - w.a.x, w.b.y - w.a.y);
    const gebaeude::Pt d =
        len > 1e-12 ? gebaeude::Pt{(w.b.x - w.a.x) / len, (w.b.y - w.a.y) / len} : gebaeude::Pt{1, 0};
    const double l = std::max(len, 0.001), h = w.thick / 2;
    const gebaeude::Pt n{-d.y * h, d.x * h};
    const gebaeude::Pt a = w.a, b{w.a.x + d.x * l, w.a.y + d.y * l};
    const std::array<gebaeude::Pt, 4> c{gebaeude::Pt{a.x + n.x, a.y + n.y},
                                        gebaeude::Pt{b.x + n.x, b.y + n.y},
                                        gebaeude::Pt{b.x - n.x, b.y - n.y},
                                        gebaeude::Pt{a.x - n.x, a.y - n.y}};
    // The face of an oblique wall lies shifted along the line against its axis, at 45 degrees and
    // 0.3 m thickness by 0.106 m either way. Openings are moved by this amount when they are drawn
    // on the face.
    face_offset[(std::uint64_t(w.id) << 2) | 0] = along(c[0]) - along(a);
    face_offset[(std::uint64_t(w.id) << 2) | 2] = along(c[3]) - along(a);
    for (int e = 0; e < 4; ++e) {
      const gebaeude::Pt p0 = c[e], p1 = c[(e + 1) % 4];
      const double d0 = depth(p0), d1 = depth(p1);
      // A face wholly on or behind the line is dropped; one that crosses it stays and is tested
      // per column below.
      if (d0 < 1e-4 && d1 < 1e-4) continue;
      const double x0 = tr.x(along(p0)), x1 = tr.x(along(p1));
      const double lo = column_of(std::min(x0, x1)), hi = column_of(std::max(x0, x1));
      for (int i = int(lo); i < int(hi); ++i) {
        // x1 - x0 cannot be zero here, since equal ends give lo == hi and no pass through the
        // loop.
        const double f = (i + 0.5 - x0) / (x1 - x0);
        const double dz = d0 + (d1 - d0) * f;
        Column& col = columns[std::size_t(i)];
        if (dz > 1e-4 && (col.face < 0 || dz < col.depth)) col = {dz, w.id, std::int8_t(e)};
      }
    }
  }
  const double inset = std::clamp(0.065 * tr.scale, 0.8, 3.0);
  for (const kontrolle::CutRoom& room : cut.rooms) {
    if (room.net != 1) continue;
    const int from = int(column_of(tr.x(room.from))), to = int(column_of(tr.x(room.to)));
    for (int i = from; i < to;) {
      const Column first = columns[std::size_t(i)];
      int j = i + 1;
      // Joins neighbouring columns of the same wall and face into one run, drawn as one rectangle.
      // i moves on before the checks that may skip the run, otherwise the loop would not end.
      while (j < to && columns[std::size_t(j)].face == first.face &&
             columns[std::size_t(j)].wall == first.wall)
        ++j;
      const double rx0 = i, rx1 = j;
      i = j;
      if (first.face < 0) continue;
      const auto wf = walls.find(first.wall);
      if (wf == walls.end()) continue;
      const Item& wall = *wf->second;
      // y grows downwards, so the larger value is the lower edge: a wall higher than the storey
      // band is cut off at its top.
      const double face_top = std::max(tr.y(wall.height), tr.top_y);
      rect(p,
           rx0,
           face_top,
           rx1 - rx0,
           tr.floor_y - face_top,
           first.depth < 1.6 ? 0xf0f3f4 : 0xf8fafa,
           0xb7c6cb,
           0.65);
      if (first.face % 2 != 0) continue;
      const auto hosted = openings.find(wall.id);
      if (hosted == openings.end()) continue;
      const double shift = face_offset[(std::uint64_t(wall.id) << 2) | std::uint64_t(first.face)];
      for (const Item* o : hosted->second) {
        double ox0 = tr.x(along(o->a) + shift), ox1 = tr.x(along(o->b) + shift);
        if (ox0 > ox1) std::swap(ox0, ox1);
        // Cut to the visible run: what a nearer wall hides is left out, and an opening seen in two
        // runs adds two ranges.
        ox0 = std::max(ox0, rx0);
        ox1 = std::min(ox1, rx1);
        const double top = std::max(double(tr.y(o->sill + o->height)), face_top);
        const double bottom = std::min(tr.y(o->sill), tr.floor_y);
        const double w = ox1 - ox0, h = bottom - top;
        if (!(w >= 1) || !(h >= 2)) continue;
        const bool door = o->kind == Kind::door;
        rect(p, ox0, top, w, h, door ? 0xe8e5de : 0xddeff4, 0x788f98, 1);
        drawn.push_back({ox0, ox1});
        // inset is at most 3, so a width above 7 and a height above 8 leave a positive inner
        // rectangle.
        if (h > 8 && w > 7) {
          rect(p,
               ox0 + inset,
               top + inset,
               w - 2 * inset,
               h - 2 * inset,
               door ? 0xf5f4f0 : 0xedf8fc,
               0x98aab1,
               0.85);
          if (!door) {
            line(p, ox0 + inset, top + inset, ox1 - inset, top + inset, 1.7, kWhite);
            line(p, ox0 + inset, bottom - inset, ox1 - inset, bottom - inset, 1.5, 0x879ca5);
          }
        }
      }
    }
  }
  return drawn;
}

}  // namespace ortval::schnittbild
