/*
 * Draws three views into the ImGui window (the walls of one area, a single wall seen face on, and
 * the areas among the document's walls) and returns what a click picked without changing the
 * recipe or the bundle. Each view gathers the points it must show, calls begin_area to reserve
 * room, fit the scale and push a clip, paints from back to front and closes with end_area, which
 * pops the clip. ViewFrame holds the mapping between view coordinates and pixels, so its
 * conversions are meaningful only once fit_view has set centre and scale. Hit distances are in
 * pixels and so do not depend on the zoom.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/zeichnung/zeichnung.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/laserscan/modell/kontur.hpp"
#include "ortval-plan/src/daten/laserscan/modell/recipe.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::laserscan::modell {
namespace {

namespace bestand = duzurazoruz::bestand;
using V2 = std::array<double, 2>;

// `background` is also painted over bands and under markers to blank out what lies below, so it
// has to match the area's fill.
constexpr ImU32 background = look::col32(look::dark_ink), grid = look::col32(look::model_grid),
                floor_points = look::col32(look::model_floor_points),
                band_idle = look::col32(look::model_band_idle), band = look::col32(look::model_band),
                band_selected = look::col32(look::model_band_selected),
                amber = look::col32(look::model_amber), cyan = look::col32(look::light_teal),
                grey_blue = look::col32(look::model_grey_blue), salmon = look::col32(look::model_salmon),
                white = look::col32(look::white);

ImVec2 im(const std::array<float, 2>& p) {
  return ImVec2(p[0], p[1]);
}

// The plan colour of a cut label, and its colour in the wall view.
ImU32 plan_colour(std::uint8_t label) {
  switch (label) {
    case 0:
      return amber;
    case 1:
      return cyan;
    case 2:
      return white;
    default:
      return grey_blue;
  }
}
// Unlike in the plan, labels 1 and 2 share a colour here, and grey-blue is kept for 3.
ImU32 wall_colour(std::uint8_t label) {
  return label == 0 ? amber : label == 3 ? grey_blue : cyan;
}

void semi_text(ImDrawList* dl, float size, ImVec2 at, ImU32 colour, const std::string& text) {
  ImFont* font = plattform::gui::fonts().semi;
  dl->AddText(font ? font : ImGui::GetFont(), size, at, colour, text.c_str());
}

// Must choose the same font as semi_text, fallback included, or centred and right-aligned texts
// shift.
ImVec2 text_size(float size, const std::string& text) {
  ImFont* font = plattform::gui::fonts().semi;
  if (!font) font = ImGui::GetFont();
  return font->CalcTextSizeA(size, std::numeric_limits<float>::max(), 0, text.c_str());
}

// The common frame: the area, its background, the fit and grid. Gives the frame and whether it was clicked.
struct Area {
  ViewFrame frame;
  bool clicked{};
  bool hovered{};
  // In screen pixels and filled even when the mouse is elsewhere, so it is read only together with
  // `clicked` or `hovered`.
  ImVec2 pointer{};
};

// Pushes a clip rectangle that end_area pops, so a caller must not return between the two. `box`
// is in view coordinates, `margin` in pixels for both sides together.
Area begin_area(const char* id, float width, float height, const std::vector<V2>& box, double margin) {
  Area a;
  const float h = std::max(height, 84.0f);
  // Taken before the button, which moves the cursor on; the drawing is then painted over the
  // button's place.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // ImGui does not accept an invisible button of zero size, hence the minimum width.
  ImGui::InvisibleButton(id, ImVec2(std::max(width, 1.0f), h));
  a.clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
  a.hovered = ImGui::IsItemHovered();
  a.pointer = ImGui::GetIO().MousePos;
  a.frame.rect = {at.x, at.y, at.x + width, at.y + h};
  a.frame.painter = ImGui::GetWindowDrawList();
  a.frame.painter->PushClipRect(ImVec2(at.x, at.y), ImVec2(at.x + width, at.y + h), true);
  a.frame.painter->AddRectFilled(ImVec2(at.x, at.y), ImVec2(at.x + width, at.y + h), background, 6);
  // Needs `rect` and `painter` set, and must come before the grid, which reads the scale.
  fit_view(a.frame, box, width, h, margin);
  draw_view_grid(a.frame);
  return a;
}

// Called last so that both texts lie above the drawing.
void end_area(const Area& a, const std::string& top_left, const std::string& bottom_right) {
  const auto& r = a.frame.rect;
  semi_text(a.frame.painter, 12, ImVec2(r[0] + 12, r[1] + 9), white, top_left);
  const ImVec2 size = text_size(12, bottom_right);
  semi_text(a.frame.painter, 12, ImVec2(r[2] - 12 - size.x, r[3] - 9 - size.y), cyan, bottom_right);
  a.frame.painter->PopClipRect();
}

double segment_distance(ImVec2 p, ImVec2 a, ImVec2 b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  // The lower bound avoids dividing by zero when both ends coincide; the distance is then taken to
  // that point.
  const double len2 = std::max(dx * dx + dy * dy, 1e-4);
  // Clamping keeps the nearest point on the segment. For a (0, 0), b (10, 0) and p (13, 4) the raw
  // 1.3 becomes 1 and the distance is 5.
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

V2 to_project(const Transform& t, const bestand::Vec2& p) {
  const Pt q = place_scan_point(t, p[0], p[1]);
  return {q.x, q.y};
}

std::string comma_fixed(double v, int places) {
  return grundlage::text::decimal_comma(v, places);
}

std::string whole(double v) {
  return std::to_string(static_cast<long long>(std::llround(v)));
}

// A rectangle outline whose stroke lies wholly inside (or outside) the corners, whichever way round they
// come.
enum class Stroke { inside, outside };
void stroked_rect(ImDrawList* dl, ImVec2 a, ImVec2 b, ImU32 colour, float thickness, Stroke side) {
  // ImGui centres a stroke on its line, so the corners move by half the thickness. With thickness
  // 2 and stroke inside, edges at 10 and 50 are drawn at 11 and 49, and the first stroke covers 10
  // to 12.
  const float d = side == Stroke::inside ? thickness / 2 : -thickness / 2;
  dl->AddRect(ImVec2(std::min(a.x, b.x) + d, std::min(a.y, b.y) + d),
              ImVec2(std::max(a.x, b.x) - d, std::max(a.y, b.y) - d),
              colour,
              0,
              0,
              thickness);
}

// Even-odd test: counts the edges crossed by a ray from `p` towards +x. In the square from (0, 0)
// to (4, 4) the point (1, 2) has one crossing to its right, at x = 4, and is inside. An empty ring
// gives false, since the loop does not start.
bool inside_polygon(const std::vector<V2>& ring, V2 p) {
  bool in = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const auto& a = ring[i];
    const auto& b = ring[j];
    // The first comparison is false for a horizontal edge, which also keeps the division from
    // meeting a zero.
    if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0])
      in = !in;
  }
  return in;
}

}  // namespace

// Neither axis is flipped: y grows downwards in the view as on the screen. The wall view therefore
// passes heights negated.
std::array<float, 2> ViewFrame::to_screen(double x, double y) const {
  return {float((x - cx) * scale + (rect[0] + rect[2]) / 2.0),
          float((y - cy) * scale + (rect[1] + rect[3]) / 2.0)};
}

// The inverse of to_screen; it divides by `scale`, which must not be zero.
std::array<double, 2> ViewFrame::to_view(float sx, float sy) const {
  return {(sx - (rect[0] + rect[2]) / 2.0) / scale + cx, (sy - (rect[1] + rect[3]) / 2.0) / scale + cy};
}

// Centres the points and takes the scale at which both directions fit. A box of 4 by 2.5 in 478 by
// 278 pixels with margin 78 gives min(400 / 4, 200 / 2.5) = 80 pixels per unit.
void fit_view(ViewFrame& f, const std::vector<V2>& points, double width, double height, double margin) {
  double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
  for (const V2& p : points) {
    // Comparisons with NaN would spoil the bounds, so such a coordinate is skipped while the
    // point's other one still counts.
    if (!std::isnan(p[0])) x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]);
    if (!std::isnan(p[1])) y0 = std::min(y0, p[1]), y1 = std::max(y1, p[1]);
  }
  // True when no usable coordinate was found, as the bounds are still infinite; the view then
  // centres on 0.
  if (!(x0 <= x1)) x0 = x1 = 0;
  if (!(y0 <= y1)) y0 = y1 = 0;
  f.cx = (x0 + x1) / 2;
  f.cy = (y0 + y1) / 2;
  // The minimums keep the scale positive in a tiny area and finite for a single point, and the cap
  // of 1800 stops a very small box from being blown up.
  f.scale = std::min({std::max(width - margin, 60.0) / std::max(x1 - x0, 0.1),
                      std::max(height - margin, 32.0) / std::max(y1 - y0, 0.1),
                      1800.0});
}

std::optional<double> grid_step(double scale) {
  if (!std::isfinite(scale) || scale < 1e-8) return std::nullopt;
  for (double step : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 25.0, 100.0, 1000.0})
    if (step * scale > 32) return step;
  return 10000.0;
}

std::vector<double> grid_positions(double lo, double hi, double step) {
  std::vector<double> out;
  // Positions are multiples of the step, not a running sum, so rounding errors do not add up. From
  // -0.3 to 1.2 with step 0.5 they are 0, 0.5 and 1.0. The cap of 96 bounds the work.
  for (double k = std::ceil(lo / step); k * step <= hi && out.size() < 96; k += 1) out.push_back(k * step);
  return out;
}

void draw_view_grid(const ViewFrame& f) {
  auto step = grid_step(f.scale);
  if (!step || !f.painter) return;
  const auto lo = f.to_view(f.rect[0], f.rect[1]), hi = f.to_view(f.rect[2], f.rect[3]);
  for (double x : grid_positions(lo[0], hi[0], *step)) {
    const float sx = f.to_screen(x, 0)[0];
    f.painter->AddLine(ImVec2(sx, f.rect[1]), ImVec2(sx, f.rect[3]), grid, 1);
  }
  for (double y : grid_positions(lo[1], hi[1], *step)) {
    const float sy = f.to_screen(0, y)[1];
    f.painter->AddLine(ImVec2(f.rect[0], sy), ImVec2(f.rect[2], sy), grid, 1);
  }
}

void draw_number_marker(const ViewFrame& f, float x, float y, int number, bool selected) {
  // The filled disc hides the lines beneath so that the number stays readable.
  f.painter->AddCircleFilled(ImVec2(x, y), 10, background);
  f.painter->AddCircle(ImVec2(x, y), 10, selected ? amber : band, 0, 1);
  const std::string text = std::to_string(number);
  const ImVec2 size = text_size(11, text);
  semi_text(f.painter, 11, ImVec2(x - size.x / 2, y - size.y / 2), selected ? amber : white, text);
}

// A measured point speaks against the drawing if it lies above the clear height or strictly inside
// an opening labelled 1 or 2. Labels 0 and 3 do not count, nor do points exactly on an edge.
bool point_contradicts(double along, double height, const std::vector<GapRect>& rects, double clear_height) {
  if (height > clear_height) return true;
  for (const GapRect& r : rects)
    if ((r.label == 1 || r.label == 2) && r.x0 < along && along < r.x1 && r.y0 < height && height < r.y1)
      return true;
  return false;
}

GapCaption gap_caption(float w, float h) {
  if (w > 62 && h > 24) return GapCaption::width;
  if (w > 22 && h > 24) return GapCaption::marker;
  return GapCaption::none;
}

// Gives (along, height) in the wall's own measure, with height counted upwards.
std::optional<std::array<double, 2>> wall_view_click(const ViewFrame& f, float px, float py, double length,
                                                     double clear) {
  const auto a = f.to_screen(std::min(0.0, length), -std::max(0.0, clear));
  const auto b = f.to_screen(std::max(0.0, length), -std::min(0.0, clear));
  // Clicks up to 10 pixels outside still count and are clamped to the edge below, which makes it
  // easy to draw a gap flush with the floor or a wall end.
  if (!(px >= a[0] - 10 && px <= b[0] + 10 && py >= a[1] - 10 && py <= b[1] + 10)) return std::nullopt;
  const auto v = f.to_view(px, py);
  return std::array<double, 2>{std::clamp(v[0], 0.0, std::max(0.0, length)),
                               std::clamp(-v[1], 0.0, std::max(0.0, clear))};
}

std::vector<V2> wall_end_points(const std::vector<bestand::Room>& rooms, const Transform& t) {
  std::vector<V2> out;
  for (const bestand::Room& r : rooms)
    for (const bestand::Wall& w : r.walls) {
      out.push_back(to_project(t, w.a));
      out.push_back(to_project(t, w.b));
    }
  return out;
}

// Shoelace sum over the walls' start points, so it relies on the walls being listed in order
// around the room. A 4 by 3 rectangle sums to 24 in either sign and gives 12.
std::string run_plan_area_text(const bestand::Room& room, double scale) {
  if (!room.closed) return "Wandzug offen";
  double twice = 0;
  if (room.walls.size() >= 3)
    for (std::size_t i = 0; i < room.walls.size(); ++i) {
      const auto& p = room.walls[i].a;
      const auto& q = room.walls[(i + 1) % room.walls.size()].a;
      twice += p[0] * q[1] - q[0] * p[1];
    }
  // An area takes the scale once per direction, hence squared.
  return comma_fixed(std::abs(twice) / 2 * scale * scale, 2) + " m²   ·   innen";
}

// `area` must be valid in both recipe and bundle. Returns the index of the wall picked this frame,
// or nothing.
std::optional<std::size_t> draw_run_plan(float width, float height, const Recipe& recipe,
                                         const Bundle& bundle, const FaceMap& witnesses, std::size_t area,
                                         std::size_t selected) {
  const Transform& t = recipe.transform;
  const bestand::Room& room = bundle.rooms.at(area);
  const Choice& choice = recipe.rooms.at(area);
  auto contour = area_plan_contour(choice, room, t);
  // Both the derived walls and the corrected axes go into the box, since the two can lie apart and
  // both are drawn.
  std::vector<V2> box = wall_end_points({room}, t);
  if (contour)
    for (const PlanSegment& s : contour->axes) {
      box.push_back({s.a.x, s.a.y});
      box.push_back({s.b.x, s.b.y});
    }
  Area a = begin_area("##Wandzug", width, height, box, 78);
  const ViewFrame& f = a.frame;
  auto screen = [&](const V2& p) { return im(f.to_screen(p[0], p[1])); };

  if (room.base)
    if (auto it = witnesses.find(room.base->face); it != witnesses.end()) {
      // Thins out large clouds: 10000 points give step 3 and 3334 dots. Under 5400 points the step
      // stays 1, so fewer than 5400 dots are drawn.
      const std::size_t n = it->second.size(), step = std::max<std::size_t>(1, n / 2700);
      for (std::size_t i = 0; i < n; i += step) {
        const auto& p = it->second[i];
        f.painter->AddCircleFilled(screen(to_project(t, {p.x, p.y})), 0.85f, floor_points);
      }
    }

  std::optional<std::size_t> hit;
  double best = std::numeric_limits<double>::infinity();
  std::vector<ImVec2> labels;
  for (std::size_t k = 0; k < room.walls.size(); ++k) {
    // The choice needs an entry for each wall of the room; at() throws otherwise.
    const Shape& shape = choice.walls.at(k);
    const bool is_selected = k == selected;
    // Without a contour the band and its cuts are left out, but the derived wall below is still
    // drawn and can be picked.
    if (contour) {
      const PlanSegment& seg = contour->axes[k];
      const ImVec2 p0 = screen({seg.a.x, seg.a.y}), p1 = screen({seg.b.x, seg.b.y});
      const float band_width = std::max(float(shape.thick * f.scale), 1.0f);
      f.painter->AddLine(p0, p1, !shape.create ? band_idle : is_selected ? band_selected : band, band_width);
      f.painter->AddLine(p0, p1, is_selected ? amber : grey_blue, 1);
      const bestand::Wall& corrected = contour->room.walls[k];
      const V2 P1 = to_project(t, corrected.a), P2 = to_project(t, corrected.b);
      const double len = std::max(std::hypot(P2[0] - P1[0], P2[1] - P1[1]), 1e-12);
      const V2 u{(P2[0] - P1[0]) / len, (P2[1] - P1[1]) / len};
      // The same origin as in wall_gap_rects, so `cut.start` means the same place in the plan and
      // in the wall view.
      const V2 O{P1[0] + u[1] * shape.thick / 2, P1[1] - u[0] * shape.thick / 2};
      const double seg_len = std::max(double(std::hypot(p1.x - p0.x, p1.y - p0.y)), 1e-12);
      for (const Cut& cut : shape.cuts) {
        const ImU32 colour = plan_colour(std::uint8_t(cut.label));
        const ImVec2 S = screen({O[0] + u[0] * cut.start, O[1] + u[1] * cut.start});
        const ImVec2 E =
            screen({O[0] + u[0] * (cut.start + cut.width), O[1] + u[1] * (cut.start + cut.width)});
        // Blanks out the band across the gap first; the thin coloured line then marks the opening.
        f.painter->AddLine(S, E, background, std::max(band_width, 2.0f));
        f.painter->AddLine(S, E, colour, 2.3f);
        // Half the length of the stroke across each gap end. At 0.55 of the thickness it reaches
        // slightly past the band: for 0.3 at scale 100, 16.5 pixels against 15.
        const float tick = float(0.55 * shape.thick * f.scale);
        const ImVec2 v(float((p1.y - p0.y) / seg_len) * tick, float((p0.x - p1.x) / seg_len) * tick);
        for (ImVec2 c : {S, E})
          f.painter->AddLine(ImVec2(c.x - v.x, c.y - v.y), ImVec2(c.x + v.x, c.y + v.y), colour, 1.5f);
      }
    }
    const bestand::Wall& w = room.walls[k];
    const ImVec2 a0 = screen(to_project(t, w.a)), b0 = screen(to_project(t, w.b));
    f.painter->AddLine(a0, b0, is_selected ? amber : cyan, 1.35f);
    f.painter->AddCircleFilled(a0, 2.65f, cyan);
    if (a.clicked) {
      const double d = segment_distance(a.pointer, a0, b0);
      // The nearest wall within 19 pixels wins; at equal distance the earlier one stays.
      if (d < 19 && d < best) best = d, hit = k;
    }
    const double len = std::max(double(std::hypot(b0.x - a0.x, b0.y - a0.y)), 1e-12);
    // Puts the number 15 pixels to one side of the middle, at right angles to the wall, so it does
    // not cover the line.
    labels.push_back(ImVec2(float((a0.x + b0.x) / 2 - 15 * (b0.y - a0.y) / len),
                            float((a0.y + b0.y) / 2 + 15 * (b0.x - a0.x) / len)));
  }
  // A second pass, so that no wall is painted over a marker. A click on a marker overrides the
  // wall found by distance, because near a corner another wall's line may be closer.
  for (std::size_t k = 0; k < labels.size(); ++k) {
    if (a.clicked && std::hypot(a.pointer.x - labels[k].x, a.pointer.y - labels[k].y) <= 11) hit = k;
    draw_number_marker(f, labels[k].x, labels[k].y, int(k + 1), k == selected);
  }
  end_area(a, "Innenkante  /  Achse", run_plan_area_text(room, t.scale));
  return hit;
}

// Shows the wall in coordinates with x along it from `a` and y as the negated height above the
// room floor. A click comes back as (along, height); the caller decides what it means.
std::optional<std::array<double, 2>> draw_wall_view(float width, float height, const bestand::Room& room,
                                                    std::size_t index,
                                                    const std::vector<duzurazoruz::wolke::CloudPoint>* points,
                                                    double scale, const std::vector<GapRect>& rects,
                                                    double clear,
                                                    const std::optional<std::array<double, 2>>& first_corner,
                                                    bool drawing) {
  const bestand::Wall& w = room.walls.at(index);
  const double dx = w.b[0] - w.a[0], dy = w.b[1] - w.a[1];
  // Lengths along the wall are multiplied by `scale`, while heights are used as they are.
  const double L = std::hypot(dx, dy) * scale;
  // The tallest of the three heights sets the view so that none is cut off; NaN values are
  // ignored.
  double H = 0;
  for (double v : {room.height, w.height, clear})
    if (!std::isnan(v)) H = std::max(H, v);
  Area a = begin_area("##Wandansicht",
                      width,
                      height,
                      {{std::min(0.0, L), std::min(0.0, -H)}, {std::max(0.0, L), std::max(0.0, -H)}},
                      78);
  const ViewFrame& f = a.frame;
  auto screen = [&](double x, double y) { return im(f.to_screen(x, y)); };

  const double ulen = std::max(std::hypot(dx, dy), 1e-14);
  // Half a dot's side follows the point spacing on screen within limits. Spacing 0.04 at scale 200
  // is 8 pixels and gives 1.52.
  const float half = float(std::clamp(f.scale * w.spacing * 0.19, 0.8, 2.2));
  std::optional<std::size_t> hovered;
  // A point must be closer than 8 pixels to count as hovered, and the nearest one wins.
  double nearest = 8;
  const std::size_t n = points ? points->size() : 0;
  if (n != 0) {
    // Reserves 6 indices and 4 vertices for each point at once, which PrimRect then fills. The
    // loop must therefore write exactly one rectangle per point, with no other draw call in
    // between.
    f.painter->PrimReserve(int(n * 6), int(n * 4));
    for (std::size_t i = 0; i < n; ++i) {
      const auto& p = (*points)[i];
      const double along = ((p.x - w.a[0]) * dx / ulen + (p.y - w.a[1]) * dy / ulen) * scale;
      const double h = p.z - room.floor;
      const ImVec2 s = screen(along, -h);
      f.painter->PrimRect(ImVec2(s.x - half, s.y - half),
                          ImVec2(s.x + half, s.y + half),
                          point_contradicts(along, h, rects, clear) ? salmon : grey_blue);
      if (a.hovered) {
        const double d = std::hypot(a.pointer.x - s.x, a.pointer.y - s.y);
        if (d < nearest) nearest = d, hovered = i;
      }
    }
  }
  stroked_rect(f.painter, screen(0, 0), screen(L, -clear), white, 1.3f, Stroke::inside);
  // Gaps found in the wall are stroked outside and the given rectangles inside, so both stay
  // visible where they coincide.
  for (const bestand::Opening& g : w.gaps)
    stroked_rect(f.painter,
                 screen(g.start * scale, -g.sill),
                 screen(g.end * scale, -g.head),
                 grey_blue,
                 1.2f,
                 Stroke::outside);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const GapRect& r = rects[i];
    const ImU32 colour = wall_colour(r.label);
    // Negating the heights makes the upper edge `y1` the smaller screen value, so `lo` is the top
    // left corner.
    const ImVec2 lo = screen(r.x0, -r.y1), hi = screen(r.x1, -r.y0);
    stroked_rect(f.painter, lo, hi, colour, r.selected ? 2.6f : 1.5f, Stroke::inside);
    if (r.label == 3) f.painter->AddLine(ImVec2(lo.x, hi.y), ImVec2(hi.x, lo.y), grey_blue, 1.2f);
    const float rw = hi.x - lo.x, rh = hi.y - lo.y;
    const ImVec2 centre((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
    switch (gap_caption(rw, rh)) {
      case GapCaption::width: {
        const std::string text = whole((r.x1 - r.x0) * 1000) + " mm";
        const ImVec2 size = text_size(12, text);
        semi_text(f.painter, 12, ImVec2(centre.x - size.x / 2, centre.y - size.y / 2), colour, text);
        break;
      }
      case GapCaption::marker:
        // The number is the position in `rects` plus one, so it follows the order the caller built
        // them in.
        draw_number_marker(f, centre.x, centre.y, int(i + 1), r.selected);
        break;
      case GapCaption::none:
        break;
    }
  }
  if (first_corner) {
    const ImVec2 c = screen((*first_corner)[0], -(*first_corner)[1]);
    f.painter->AddCircleFilled(c, 4, amber);
    // The preview follows the raw pointer; the clamping to the wall happens when the click is
    // returned.
    if (a.hovered) stroked_rect(f.painter, c, a.pointer, amber, 1.2f, Stroke::inside);
  }
  std::string top = "Wand " + std::to_string(index + 1) + "   ·   " + std::to_string(n) + " Messpunkte";
  if (hovered) {
    // `points` is not null here, since `hovered` is set only while looping over it.
    const auto& p = (*points)[*hovered];
    const double along = ((p.x - w.a[0]) * dx / ulen + (p.y - w.a[1]) * dy / ulen) * scale;
    f.painter->AddCircle(screen(along, -(p.z - room.floor)), 4, white, 0, 1.6f);
    top = "Punkt " + std::to_string(p.record) + "    ·    " + whole(along * 1000) + " / " +
          whole((p.z - room.floor) * 1000) + " mm";
  }
  if (drawing && a.hovered) plattform::fenster::show_crosshair_cursor();
  end_area(a, top, whole(L * 1000) + " × " + whole(clear * 1000) + " mm");
  // Tested after end_area, so the clip is popped whether or not there was a click.
  if (!a.clicked) return std::nullopt;
  return wall_view_click(f, a.pointer.x, a.pointer.y, L, clear);
}

// Returns the index of the area picked. Rooms are tested in order and a later hit replaces an
// earlier one, so where rooms touch or overlap the last one wins.
std::optional<std::size_t> draw_position_plan(float width, float height, const Recipe& recipe,
                                              const Bundle& bundle, const app::Document& state,
                                              std::size_t selected) {
  const Transform& t = recipe.transform;
  std::vector<V2> box;
  for (const gebaeude::Item& it : state.items)
    if (it.kind == gebaeude::Kind::wall) {
      box.push_back({it.a.x, it.a.y});
      box.push_back({it.b.x, it.b.y});
    }
  for (const V2& p : wall_end_points(bundle.rooms, t)) box.push_back(p);
  Area a = begin_area("##Lage", width, height, box, 76);
  const ViewFrame& f = a.frame;
  auto screen = [&](const V2& p) { return im(f.to_screen(p[0], p[1])); };
  for (const gebaeude::Item& it : state.items)
    if (it.kind == gebaeude::Kind::wall)
      f.painter->AddLine(screen({it.a.x, it.a.y}),
                         screen({it.b.x, it.b.y}),
                         band,
                         std::clamp(float(it.thick * f.scale), 1.5f, 15.0f));
  std::optional<std::size_t> hit;
  for (std::size_t r = 0; r < bundle.rooms.size() && r < recipe.rooms.size(); ++r) {
    // Shows the corrected contour where there is one, otherwise the derived room.
    auto checked = validate_scan_room_contour(recipe.rooms[r], bundle.rooms[r], t);
    const bestand::Room& room = checked ? *checked : bundle.rooms[r];
    const ImU32 colour = r == selected ? amber : recipe.rooms[r].keep ? cyan : grey_blue;
    std::vector<V2> ring;
    double mx = 0, my = 0;
    for (const bestand::Wall& w : room.walls) {
      const V2 pa = to_project(t, w.a), pb = to_project(t, w.b);
      f.painter->AddLine(screen(pa), screen(pb), colour, 2.8f);
      if (a.clicked && segment_distance(a.pointer, screen(pa), screen(pb)) < 9) hit = r;
      ring.push_back(pa);
      mx += pa[0];
      my += pa[1];
    }
    if (ring.empty()) continue;
    // The marker stands at the mean of the corners, which in an angled room can fall outside it;
    // the marker is therefore tested separately from the inside test.
    const ImVec2 marker = screen({mx / double(ring.size()), my / double(ring.size())});
    draw_number_marker(f, marker.x, marker.y, int(r + 1), r == selected);
    if (a.clicked) {
      // An open run has no inside, so it can be picked by its lines or marker alone.
      if (std::hypot(a.pointer.x - marker.x, a.pointer.y - marker.y) < 12)
        hit = r;
      else if (bundle.rooms[r].closed && inside_polygon(ring, f.to_view(a.pointer.x, a.pointer.y)))
        hit = r;
    }
  }
  f.painter->AddCircle(screen({t.at.x, t.at.y}), 4, white, 0, 1.8f);
  end_area(a, "Lage im Grundriss", gebaeude::storey_label(state.model, projekt::active_storey(state.model)));
  return hit;
}

}  // namespace ortval::laserscan::modell
