/*
 * Turns plan symbols and rooms into pixel rectangles and draws a label box in a room where a free
 * spot turns up. paint_room_stamps drives the work: it collects obstacles with stamp_obstacles,
 * measures a room's text lines and asks place_room_stamp for a spot, which tests candidate centres
 * through try_place_room_stamp. Model points reach the screen as coordinate × s + origin. The
 * obstacle list is shared by the rooms and grows with each painted stamp, so earlier rooms get
 * first pick and the room order affects the result.
 */
#include "ortval-plan/src/fenster/bausatz/raumstempel/stamps.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"

namespace ortval::raumstempel {
namespace {

using gebaeude::Kind;

// Touching edges count as meeting, because the comparisons include equality.
bool meets(const StampBox& a, const StampBox& b) {
  return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_y <= b.max_y && b.min_y <= a.max_y;
}

StampBox grown(StampBox b, float d) {
  return {b.min_x - d, b.min_y - d, b.max_x + d, b.max_y + d};
}

StampBox box_of(std::initializer_list<ScreenPoint> pts) {
  // Starting inverted at ±infinity lets the first point set all four edges; an empty list would
  // return the inverted box, which meets nothing.
  StampBox b{std::numeric_limits<float>::infinity(),
             std::numeric_limits<float>::infinity(),
             -std::numeric_limits<float>::infinity(),
             -std::numeric_limits<float>::infinity()};
  for (ScreenPoint p : pts) {
    b.min_x = std::min(b.min_x, p.x);
    b.min_y = std::min(b.min_y, p.y);
    b.max_x = std::max(b.max_x, p.x);
    b.max_y = std::max(b.max_y, p.y);
  }
  return b;
}

StampBox square(ScreenPoint c, float half) {
  return {c.x - half, c.y - half, c.x + half, c.y + half};
}

// The side P→Q meets the box: the parameter ranges of its x and y bands overlap.
bool side_meets(ScreenPoint p, ScreenPoint q, const StampBox& b) {
  // Yields the part t0..t1 of the side, 0 at P and 1 at Q, that lies between lo and hi. For x
  // running 0 to 10 and a band of 4 to 6 that is 0.4..0.6. A side parallel to the band is either
  // wholly in it or out of it, which also avoids dividing by almost zero.
  auto band = [](float from, float to, float lo, float hi, float& t0, float& t1) {
    const float d = to - from;
    if (std::abs(d) < 1e-6f) {
      if (from < lo || from > hi) return false;
      t0 = 0, t1 = 1;
      return true;
    }
    float a = (lo - from) / d, c = (hi - from) / d;
    if (a > c) std::swap(a, c);
    t0 = std::clamp(a, 0.0f, 1.0f), t1 = std::clamp(c, 0.0f, 1.0f);
    return true;
  };
  float x0, x1, y0, y1;
  if (!band(p.x, q.x, b.min_x, b.max_x, x0, x1) || !band(p.y, q.y, b.min_y, b.max_y, y0, y1)) return false;
  if (x0 > x1 || y0 > y1) return false;
  // A band that misses the side entirely clamps to a single end: then the side must really reach it.
  const float lo = std::max(x0, y0), hi = std::min(x1, y1);
  if (lo > hi) return false;
  // Checks the middle of the shared range against the box. With x from 0 to 10 and a band of 20 to
  // 30, both ends clamp to 1, so t is 1 and x = 10 fails here.
  const float t = (lo + hi) / 2;
  const float x = p.x + (q.x - p.x) * t, y = p.y + (q.y - p.y) * t;
  return x >= b.min_x - 1e-3f && x <= b.max_x + 1e-3f && y >= b.min_y - 1e-3f && y <= b.max_y + 1e-3f;
}

// Even-odd rule: each side crossed by a ray towards larger x flips the answer. The first condition
// admits only sides whose ends lie on different sides of c.y, so the division never sees equal
// heights, and a corner shared by two sides is not counted twice.
bool inside(ScreenPoint c, const std::vector<ScreenPoint>& poly) {
  bool in = false;
  for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
    const ScreenPoint p = poly[i], q = poly[(i + 1) % n];
    if ((p.y > c.y) != (q.y > c.y) && c.x < (q.x - p.x) * (c.y - p.y) / (q.y - p.y) + p.x) in = !in;
  }
  return in;
}

struct Line {
  std::string text;
  float size{};
  ImU32 colour{};
  float width{}, height{};
};

}  // namespace

std::vector<StampBox> stamp_obstacles(const gebaeude::Items& items, float ox, float oy, float s,
                                      const StampBox& clip) {
  std::vector<StampBox> out;
  auto put = [&](StampBox b) {
    if (meets(b, clip)) out.push_back(b);
  };
  for (const gebaeude::Item& it : items) {
    const ScreenPoint a{float(it.a.x) * s + ox, float(it.a.y) * s + oy};
    const ScreenPoint b{float(it.b.x) * s + ox, float(it.b.y) * s + oy};
    const StampBox ab = box_of({a, b});
    switch (it.kind) {
      case Kind::wall:
        // Walls add no rectangle; a stamp is kept off the room's edges by the outline test in
        // try_place_room_stamp.
        break;
      case Kind::line:
        put(grown(ab, 3));
        break;
      case Kind::circle:
        put(square(a, std::hypot(b.x - a.x, b.y - a.y) + 3));
        break;
      case Kind::door: {
        // The vector a→b turned by 90° at the same length, so the box covers a square on one side
        // of the opening. For a = (0,0) and b = (10,0) it spans 0..10 both ways, then −3..13 after
        // growing.
        const ScreenPoint n{-(b.y - a.y), b.x - a.x};
        put(grown(box_of({a, b, {a.x + n.x, a.y + n.y}, {b.x + n.x, b.y + n.y}}), 3));
        break;
      }
      case Kind::window:
        put(grown(ab, float(it.thick) * s * 0.5f + 3));
        break;
      case Kind::dim: {
        // A dimension blocks two areas: a fixed 80 × 44 box around its middle, whatever the scale,
        // and a strip along the line itself.
        const ScreenPoint m{(ab.min_x + ab.max_x) / 2, (ab.min_y + ab.max_y) / 2};
        put({m.x - 40, m.y - 22, m.x + 40, m.y + 22});
        put(grown(ab, 7));
        break;
      }
      case Kind::light:
        // The radius follows the scale but not below 7 pixels: at s = 100 it is 12, and the half
        // side becomes 17.
        put(square(a, std::max(0.12f * s, 7.0f) + 5));
        break;
      case Kind::air:
        put(square(a, std::max(0.15f * s, 7.0f) + 5));
        break;
    }
  }
  return out;
}

std::optional<StampBox> try_place_room_stamp(float w, float h, const StampBox& v,
                                             const std::vector<StampBox>& obstacles,
                                             const std::vector<ScreenPoint>& outline, float cx, float cy) {
  // Rounding comes before the tests, so the position tested is exactly the one returned.
  cx = std::round(cx);
  cy = std::round(cy);
  const StampBox test{cx - w / 2 - 2.5f, cy - h / 2 - 2.5f, cx + w / 2 + 2.5f, cy + h / 2 + 2.5f};
  if (test.min_x < v.min_x || test.min_y < v.min_y || test.max_x > v.max_x || test.max_y > v.max_y)
    return std::nullopt;
  for (const StampBox& o : obstacles)
    if (meets(test, o)) return std::nullopt;
  for (std::size_t i = 0, n = outline.size(); i < n; ++i)
    if (side_meets(outline[i], outline[(i + 1) % n], test)) return std::nullopt;
  // Once no side meets the box, it lies wholly inside or wholly outside the outline, so testing
  // the centre alone decides which.
  if (!inside({cx, cy}, outline)) return std::nullopt;
  return StampBox{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

std::optional<StampBox> place_room_stamp(float w, float h, const StampBox& v,
                                         const std::vector<StampBox>& obstacles,
                                         const std::vector<ScreenPoint>& outline, float lx, float ly,
                                         float e) {
  const float dy = h / 2 + 19 + e, dx = w / 2 + 20 + e;
  const ScreenPoint first[] = {{lx, ly}, {lx, ly - dy}, {lx, ly + dy}, {lx - dx, ly}, {lx + dx, ly}};
  for (ScreenPoint c : first)
    if (auto r = try_place_room_stamp(w, h, v, obstacles, outline, c.x, c.y)) return r;
  // The inset of 3 covers the 2.5 margin plus up to half a pixel of rounding. With w = 60 and a
  // visible range of 0..200, the centres run from 33 to 167 in seven columns, 134 / 6 apart.
  const float x0 = v.min_x + w / 2 + 3, X = (v.max_x - w / 2 - 3) - x0;
  const float y0 = v.min_y + h / 2 + 3, Y = (v.max_y - h / 2 - 3) - y0;
  std::optional<StampBox> best;
  float best_d = std::numeric_limits<float>::infinity();
  for (int k = 0; k <= 8; ++k)
    for (int j = 0; j <= 6; ++j) {
      const float x = x0 + float(j) * X / 6, y = y0 + float(k) * Y / 8;
      const float d = (x - lx) * (x - lx) + (y - ly) * (y - ly);
      // The cheap distance check spares the full test for centres that cannot win. The strict
      // comparison lets the earlier grid point, upper row first, keep a tie.
      if (!(d < best_d)) continue;
      if (auto r = try_place_room_stamp(w, h, v, obstacles, outline, x, y)) {
        best = r;
        best_d = d;
      }
    }
  return best;
}

void paint_room_stamps(ImDrawList* p, const std::vector<raeume::DetectedRoom>& rooms,
                       const gebaeude::Items& items, const projekt::Book& model, float ox, float oy,
                       float s) {
  if (rooms.empty() || !std::isfinite(s) || !(s > 0)) return;
  const ImVec2 cmin = p->GetClipRectMin(), cmax = p->GetClipRectMax();
  const StampBox clip{cmin.x, cmin.y, cmax.x, cmax.y};
  std::vector<StampBox> obstacles = stamp_obstacles(items, ox, oy, s, clip);
  const std::size_t storey = projekt::active_storey(model);
  const std::vector<raeume::RoomEntry> entries = raeume::room_entries_of_storey(rooms, model, storey);
  // Extra distance for the moves around the label: zero up to a scale of about 53, and 7 at s =
  // 100.
  const float e = std::max(0.15f * s - 8, 0.0f);
  // The stamps speak in the buttons' face; the proportional body font stands in when it is not loaded.
  ImFont* font = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  const ImU32 accent = look::col32(look::teal), dark = look::col32(look::text_navy);
  for (std::size_t i = 0; i < rooms.size() && i < entries.size(); ++i) {
    const raeume::DetectedRoom& room = rooms[i];
    if (room.outline.size() < 3) continue;
    std::vector<ScreenPoint> outline;
    StampBox v{std::numeric_limits<float>::infinity(),
               std::numeric_limits<float>::infinity(),
               -std::numeric_limits<float>::infinity(),
               -std::numeric_limits<float>::infinity()};
    for (const gebaeude::Pt& q : room.outline) {
      const ScreenPoint sp{float(q.x) * s + ox, float(q.y) * s + oy};
      outline.push_back(sp);
      v.min_x = std::min(v.min_x, sp.x), v.min_y = std::min(v.min_y, sp.y);
      v.max_x = std::max(v.max_x, sp.x), v.max_y = std::max(v.max_y, sp.y);
    }
    // Only the part of the room inside the clip rectangle counts, so a partly scrolled room gets
    // its stamp in view. A room wholly outside ends up with a negative extent and is skipped by
    // the size check that follows.
    v = {std::max(v.min_x, clip.min_x),
         std::max(v.min_y, clip.min_y),
         std::min(v.max_x, clip.max_x),
         std::min(v.max_y, clip.max_y)};
    if (v.max_x - v.min_x < 10 || v.max_y - v.min_y < 20) continue;
    // A single room may test up to 68 centres per attempt, so the list is narrowed first. Nothing
    // is lost: a tested box must lie within v, and can therefore meet only obstacles that meet v.
    std::vector<StampBox> near;
    for (const StampBox& o : obstacles)
      if (meets(o, v)) near.push_back(o);
    // The number must stay first and the name second, since the retry drops the name by its
    // position.
    std::vector<Line> lines{{entries[i].info.number, 11.5f, accent}};
    if (!entries[i].info.name.empty()) lines.push_back({entries[i].info.name, 11.5f, dark});
    lines.push_back({raeume::format_area(room.area), 13.5f, dark});
    if (!room.inner) lines.push_back({"Achsfläche", 11.0f, dark});
    const float lx = float(room.label.x) * s + ox, ly = float(room.label.y) * s + oy;
    std::optional<StampBox> placed;
    float w = 0, h = 0;
    // The first attempt uses all lines, the second leaves out the name to get a smaller box.
    // Without a name there is nothing to drop, and the room stays unstamped.
    for (int attempt = 0; attempt < 2 && !placed; ++attempt) {
      if (attempt == 1) {
        if (entries[i].info.name.empty()) break;
        lines.erase(lines.begin() + 1);
      }
      float widest = 0, sum = 0;
      for (Line& l : lines) {
        const ImVec2 ts = font->CalcTextSizeA(l.size, std::numeric_limits<float>::max(), 0, l.text.c_str());
        l.width = ts.x;
        l.height = ts.y;
        widest = std::max(widest, ts.x);
        sum += ts.y;
      }
      w = widest + 5;
      // One pixel between lines and 3 for the border: three lines of 12 give 36 + 2 + 3 = 41. The
      // same one-pixel gap is used when the text is drawn.
      h = sum + float(lines.size() - 1) + 3;
      // The 5 is the 2.5 margin on both sides; a box too large for the visible part goes straight
      // to the next attempt.
      if (w + 5 > v.max_x - v.min_x || h + 5 > v.max_y - v.min_y) continue;
      placed = place_room_stamp(w, h, v, near, outline, lx, ly, e);
    }
    if (!placed || !(placed->max_x > placed->min_x) || !(placed->max_y > placed->min_y)) continue;
    const StampBox& r = *placed;
    // White at opacity 0.91: the toolkit blends straight alpha, so the colour goes unmultiplied.
    p->AddRectFilled(ImVec2(r.min_x, r.min_y), ImVec2(r.max_x, r.max_y), look::col32(look::white, 232), 2.0f);
    float total = 0;
    for (const Line& l : lines) total += l.height;
    // Centres the text block in the box, which leaves 1.5 pixels above and below it.
    float y = (r.min_y + r.max_y) / 2 - (total + float(lines.size() - 1)) / 2;
    const float cx = (r.min_x + r.max_x) / 2;
    for (const Line& l : lines) {
      if (!l.text.empty()) p->AddText(font, l.size, ImVec2(cx - l.width / 2, y), l.colour, l.text.c_str());
      y += l.height + 1;
    }
    // Goes into the shared list, not into near, which is rebuilt for every room. Together with the
    // 2.5 test margin this keeps later stamps more than 5.5 pixels away.
    obstacles.push_back(grown(r, 3));
  }
}

}  // namespace ortval::raumstempel
