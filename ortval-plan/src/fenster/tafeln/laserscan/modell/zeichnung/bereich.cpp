/*
 * Turns the drawing functions' click results into changes of the tool state, and turns stored cuts
 * and comparison lines into the rectangles those functions draw. show_drawing_area chooses the
 * drawing by tool page, builds the rectangles before drawing and hands a returned click to one of
 * the apply functions afterwards. The check view runs the same way but changes only the caller's
 * selected line and pane flag. Rectangles and their sources are tied by position alone: a
 * rectangle's index is used as a cut index or looked up among the matching lines, so both sides
 * must keep one order.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/zeichnung/bereich.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/laserscan/modell/kontur.hpp"
#include "ortval-plan/src/daten/laserscan/modell/recipe.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::laserscan::modell {
namespace {

namespace bestand = duzurazoruz::bestand;

constexpr const char* corners_too_close = "Für eine Öffnung die beiden Ecken weiter auseinander setzen.";

double mm_metres(double x) {
  return double(gap_mm(x)) / 1000.0;
}

// Ends a half-drawn gap together with its message. Picking a wall or an area calls this because a
// stored corner is measured along the wall it was clicked on.
void clear_corner(ToolState& t) {
  t.first_corner.reset();
  t.message.clear();
  t.drawing = false;
}

}  // namespace

std::vector<GapRect> wall_gap_rects(const Recipe& recipe, const Bundle& bundle, std::size_t area,
                                    std::size_t wall, std::size_t selected, double elevation) {
  const Transform& t = recipe.transform;
  const Choice& choice = recipe.rooms.at(area);
  const Shape& shape = choice.walls.at(wall);
  const bestand::Room& room = bundle.rooms.at(area);
  // `shown` below refers into `corrected` or into `room`, so `corrected` has to stay alive while
  // it is read. Without a contour the derived wall takes its place.
  auto corrected = validate_scan_room_contour(choice, room, t);
  const bestand::Wall& shown =
      corrected && wall < corrected->walls.size() ? corrected->walls[wall] : room.walls.at(wall);
  const bestand::Wall& derived = room.walls.at(wall);
  const Pt P1 = place_scan_point(t, shown.a[0], shown.a[1]), P2 = place_scan_point(t, shown.b[0], shown.b[1]);
  // The lower bound keeps a wall of no length from dividing by zero; its direction then comes out
  // as (0, 0).
  const double lp = std::max(std::hypot(P2.x - P1.x, P2.y - P1.y), 1e-12);
  const double ux = (P2.x - P1.x) / lp, uy = (P2.y - P1.y) / lp;
  // Cut starts count from a point half the thickness off the wall's edge. For a wall along +x with
  // thickness 0.3 the origin moves by (0, -0.15).
  const double ox = P1.x + uy * shape.thick / 2, oy = P1.y - ux * shape.thick / 2;
  const Pt Q1 = place_scan_point(t, derived.a[0], derived.a[1]),
           Q2 = place_scan_point(t, derived.b[0], derived.b[1]);
  const double lq = std::max(std::hypot(Q2.x - Q1.x, Q2.y - Q1.y), 1e-12);
  const double wx = (Q2.x - Q1.x) / lq, wy = (Q2.y - Q1.y) / lq;
  // With elevation 3.0, room floor 2.9 and `z` 0 the offset is 0.1, so a sill of 0.9 is drawn at
  // 1.0.
  const double offset = elevation - (room.floor + t.z);
  std::vector<GapRect> out;
  for (std::size_t j = 0; j < shape.cuts.size(); ++j) {
    const Cut& c = shape.cuts[j];
    const double sx = ox + ux * c.start, sy = oy + uy * c.start;
    const double ex = ox + ux * (c.start + c.width), ey = oy + uy * (c.start + c.width);
    // The dot product with the derived wall's direction drops the sideways offset. If both walls
    // run along +x from (0, 0), a cut at 1.0 with width 0.9 gives 1.0 and 1.9.
    const double s = (sx - Q1.x) * wx + (sy - Q1.y) * wy, e = (ex - Q1.x) * wx + (ey - Q1.y) * wy;
    const double y0 = c.sill + offset;
    out.push_back({std::min(s, e), std::max(s, e), y0, y0 + c.height, std::uint8_t(c.label), j == selected});
  }
  return out;
}

void apply_run_plan_hit(ToolState& t, std::size_t hit, bool narrow) {
  // Read before the assignment below, since a second hit on the same wall is what opens its view.
  const std::size_t before = t.wall;
  t.wall = hit;
  // A cut index belongs to one wall, so it starts again at the first cut.
  t.cut = 0;
  clear_corner(t);
  if (hit == before || narrow) t.page = ToolPage::wall;
}

void apply_position_plan_hit(ToolState& t, std::size_t hit) {
  t.area = hit;
  t.wall = 0;
  t.cut = 0;
  clear_corner(t);
}

// `rects` must be in the order of `shape.cuts`, because a hit index becomes the cut index. They
// were built before this click, and the branch that adds a cut returns without reading them.
void apply_wall_view_click(ToolState& t, Shape& shape, const std::vector<GapRect>& rects,
                           const std::array<double, 2>& click, bool narrow) {
  const double F = click[0], G = click[1];
  if (t.drawing && !t.first_corner) {
    t.first_corner = click;
    t.message.clear();
    return;
  }
  if (t.drawing) {
    // The corner is copied out before the reset, and the reset comes before the checks: after a
    // refusal drawing stays on and the next click sets a first corner anew.
    const auto [H, I] = *t.first_corner;
    t.first_corner.reset();
    const double width = mm_metres(std::abs(H - F));
    if (width < 0.05) {
      t.message = corners_too_close;
      return;
    }
    double sill = mm_metres(std::min(G, I));
    // A sill under 35 mm snaps to the floor before the height is taken, so the gap grows downwards
    // instead of moving. Corners at 0.02 and 0.06 give sill 0 and height 0.06, which passes the
    // 0.05 minimum that their plain difference of 0.04 would miss.
    if (sill < 0.035) sill = 0;
    const double height = mm_metres(std::max(G, I)) - sill;
    if (height < 0.05) {
      t.message = corners_too_close;
      return;
    }
    if (shape.cuts.size() >= kMaxWallCuts) {
      // The number in this text has to follow kMaxWallCuts when that changes.
      t.message = "Für diese Wand sind höchstens 200 Lücken möglich.";
      return;
    }
    shape.cuts.push_back(
        Cut{std::nullopt, GapLabel::open, mm_metres(std::min(F, H)), width, sill, height, std::nullopt});
    t.cut = shape.cuts.size() - 1;
    t.drawing = false;
    t.message.clear();
    t.pane = narrow ? 1 : 0;
    return;
  }
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const GapRect& r = rects[i];
    // A margin of 5 cm makes thin gaps easier to hit. Where widened gaps overlap the first one
    // wins, and a miss leaves the selection as it was.
    if (r.x0 - 0.05 <= F && F <= r.x1 + 0.05 && r.y0 - 0.05 <= G && G <= r.y1 + 0.05) {
      t.cut = i;
      t.pane = narrow ? 1 : 0;
      return;
    }
  }
}

void show_drawing_area(ToolState& t, Recipe& recipe, const Bundle& bundle, const FaceMap& witnesses,
                       const app::EditorState& state, float width, float height, bool narrow) {
  // The area keeps its room even when there is nothing to draw, so the panel beside it stays in place.
  const auto keep_room = [&] { ImGui::Dummy(ImVec2(std::max(width, 1.0f), std::max(height, 1.0f))); };
  // The drawings and wall_gap_rects index with at(), which throws, so tool indices past the end
  // are caught here first.
  if (t.area >= bundle.rooms.size() || t.area >= recipe.rooms.size()) return keep_room();
  const bestand::Room& room = bundle.rooms[t.area];
  if (t.wall >= room.walls.size()) return keep_room();
  switch (t.page) {
    case ToolPage::plan:
      if (auto hit = draw_run_plan(width, height, recipe, bundle, witnesses, t.area, t.wall))
        apply_run_plan_hit(t, *hit, narrow);
      break;
    case ToolPage::position:
      if (auto hit = draw_position_plan(width, height, recipe, bundle, state.document, t.area))
        apply_position_plan_hit(t, *hit);
      break;
    case ToolPage::wall: {
      Choice& choice = recipe.rooms[t.area];
      // The choice keeps its own list of walls beside the room's, so its size needs a test of its
      // own.
      if (t.wall >= choice.walls.size()) return keep_room();
      // Built once and used for both drawing and click, so the click is judged against the
      // rectangles on screen.
      const auto rects = wall_gap_rects(
          recipe, bundle, t.area, t.wall, t.cut, bezug::active_storey_elevation(state.document.model.house));
      const auto it = witnesses.find(room.walls[t.wall].plane.face);
      auto click = draw_wall_view(width,
                                  height,
                                  room,
                                  t.wall,
                                  it == witnesses.end() ? nullptr : &it->second,
                                  recipe.transform.scale,
                                  rects,
                                  choice.height,
                                  t.first_corner,
                                  t.drawing);
      if (click) apply_wall_view_click(t, choice.walls[t.wall], rects, *click, narrow);
      break;
    }
  }
}

std::vector<GapRect> check_opening_rects(const std::vector<ComparisonLine>& lines, const bestand::Room& room,
                                         const Transform& t, std::size_t selected) {
  std::vector<GapRect> out;
  if (selected >= lines.size()) return out;
  const ComparisonLine& chosen = lines[selected];
  if (chosen.wall >= room.walls.size()) return out;
  const bestand::Wall& wall = room.walls[chosen.wall];
  const Pt A = place_scan_point(t, wall.a[0], wall.a[1]), B = place_scan_point(t, wall.b[0], wall.b[1]);
  const double l = std::max(std::hypot(B.x - A.x, B.y - A.y), 1e-12);
  const double ux = (B.x - A.x) / l, uy = (B.y - A.y) / l;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ComparisonLine& line = lines[i];
    // show_check_wall_view repeats this condition to list the owners. A change here has to be made
    // there too, or a click selects the wrong line.
    if (!line.cut || !line.exists || line.area != chosen.area || line.wall != chosen.wall) continue;
    const gebaeude::Item& item = line.now ? *line.now : line.installed;
    const double s = (item.a.x - A.x) * ux + (item.a.y - A.y) * uy,
                 e = (item.b.x - A.x) * ux + (item.b.y - A.y) * uy;
    // With floor 3.0, sill 0.9, room floor 2.95 and `z` 0 the bottom lies at 0.95. A line with no
    // floor counts from 0.
    const double bottom = line.floor.value_or(0) + item.sill - (room.floor + t.z);
    // Doors get label 2 and other kinds 1. Both count as openings in point_contradicts, so
    // measured points inside them are coloured as contradictions.
    out.push_back({std::min(s, e),
                   std::max(s, e),
                   bottom,
                   bottom + item.height,
                   std::uint8_t(item.kind == gebaeude::Kind::door ? 2 : 1),
                   i == selected});
  }
  return out;
}

std::optional<std::size_t> check_rect_hit(const std::vector<GapRect>& rects,
                                          const std::array<double, 2>& click) {
  // Where the widened rectangles overlap, the one placed first wins.
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const GapRect& r = rects[i];
    if (r.x0 - 0.03 <= click[0] && click[0] <= r.x1 + 0.03 && r.y0 - 0.03 <= click[1] &&
        click[1] <= r.y1 + 0.03)
      return i;
  }
  return std::nullopt;
}

void show_check_wall_view(float width, float height, const Receipt& receipt, const ScanComparison& comparison,
                          const FaceMap& witnesses, std::size_t& selected, bool& pane, bool narrow) {
  if (selected >= comparison.lines.size()) return;
  const ComparisonLine& line = comparison.lines[selected];
  const auto& rooms = receipt.snapshot.basis.rooms;
  const auto& choices = receipt.snapshot.recipe.rooms;
  if (line.area >= rooms.size() || line.wall >= rooms[line.area].walls.size()) return;
  const bestand::Room& room = rooms[line.area];
  const Transform& t = receipt.snapshot.recipe.transform;
  const auto rects = check_opening_rects(comparison.lines, room, t, selected);
  // Which line each rectangle stands for, in the order they were placed.
  std::vector<std::size_t> owners;
  for (std::size_t i = 0; i < comparison.lines.size(); ++i) {
    const ComparisonLine& l = comparison.lines[i];
    if (l.cut && l.exists && l.area == line.area && l.wall == line.wall) owners.push_back(i);
  }
  const auto it = witnesses.find(room.walls[line.wall].plane.face);
  // Without a choice for this area the room's own height bounds the wall.
  const double clear = line.area < choices.size() ? choices[line.area].height : room.height;
  // With no first corner and drawing off, the view serves for picking alone.
  const auto click = draw_wall_view(width,
                                    height,
                                    room,
                                    line.wall,
                                    it == witnesses.end() ? nullptr : &it->second,
                                    t.scale,
                                    rects,
                                    clear,
                                    std::nullopt,
                                    false);
  if (!click) return;
  if (auto hit = check_rect_hit(rects, *click); hit && *hit < owners.size()) {
    selected = owners[*hit];
    if (narrow) pane = true;
  }
}

}  // namespace ortval::laserscan::modell
