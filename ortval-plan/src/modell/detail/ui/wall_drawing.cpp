/*
 * Draws the section through a wall, its window frame and the glazing as picture items, seen at the
 * sill (kind 0), the reveal (kind 1) or the lintel (kind 2). draw_wall_detail derives scale and
 * origin from the build-up and puts them into a View, through which the helpers turn model
 * millimetres into canvas units. Nothing is sorted afterwards, so the order of the calls is the
 * order of painting: fills come before their hatching, and white or pale strokes cover what was
 * drawn before them. Dimensions, callouts and level markers follow last, partly placed at fixed
 * canvas positions.
 */
#include "ortval-plan/src/modell/detail/ui/wall_drawing.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/modell/detail/ui/changes.hpp"

namespace ortval::detail_ui {
namespace {

constexpr std::uint32_t ink = 0x192631, slate = 0x455b6b, grey = 0x7d919e, light = 0x9caab1, teal = 0x00788c,
                        white = 0xffffff;

// A model point in millimetres. x runs through the wall from its outer face (0) to the inner face;
// y is measured from the edge of the wall opening, negative into the wall and positive towards the
// window.
struct M {
  double x, y;
};

// Binds a picture to one mapping. The picture is held by reference and must outlive the view; ox
// and oy are the canvas position of model point (0, 0), u the canvas units per millimetre.
struct View {
  DetailPicture& pic;
  std::uint8_t kind;
  double ox, oy, u, P, W;

  // With ox 300, oy 371 and u 1, the point (100, 50) lands at (400, 321) in kind 0, at (400, 421)
  // in kind 2 and at (350, 471) in kind 1, where the wall's depth runs down the canvas.
  CanvasPt map(M p) const {
    if (kind == 0) return {float(ox + p.x * u), float(oy - p.y * u)};
    if (kind == 2) return {float(ox + p.x * u), float(oy + p.y * u)};
    return {float(ox + p.y * u), float(oy + p.x * u)};
  }
  double px(double k) const { return k / u; }  // k canvas units in model millimetres

  void line(M a, M b, double width, std::uint32_t colour) const {
    pic.items.emplace_back(Line{map(a), map(b), float(width), colour});
  }
  // Each pair of neighbouring points becomes a Line item of its own, so n points append n − 1
  // items.
  void polyline(std::initializer_list<M> pts, double width, std::uint32_t colour) const {
    const M* p = pts.begin();
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) line(p[i], p[i + 1], width, colour);
  }
  // The corners may come in any order: they are sorted after mapping, since kind 0 flips the y
  // axis. Reversed corners therefore still give a visible rectangle, and a caller that wants none
  // must test for that itself.
  void rect(M a, M b, std::uint32_t fill, std::uint32_t stroke, double width) const {
    const CanvasPt p = map(a), q = map(b);
    const float x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x), y0 = std::min(p.y, q.y),
                y1 = std::max(p.y, q.y);
    // Drops slivers of up to 0.05 canvas units. The negated form also catches NaN coordinates.
    if (!(x1 - x0 > 0.05f) || !(y1 - y0 > 0.05f)) return;
    const CanvasPt r[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    add_picture_polygon(pic, r, 4, fill, stroke, float(width));
  }
};

using Quad = std::array<M, 4>;

// Three to five model points, mapped in the order given.
void detail_polygon(const View& v, std::initializer_list<M> pts, std::uint32_t fill, std::uint32_t stroke,
                    double width) {
  std::vector<CanvasPt> c;
  for (M p : pts) c.push_back(v.map(p));
  add_picture_polygon(v.pic, c.data(), c.size(), fill, stroke, float(width));
}

// Fills a quad with parallel lines y = a·x + k. The corners must follow the outline and the quad
// must be convex, so that a line enters and leaves it once. The spacing counts along y, not across
// the lines: at a = 1 a spacing of 10 puts them about 7.1 mm apart.
void hatch_quad(const View& v, const Quad& q, double a, double spacing, std::uint32_t colour) {
  if (!(spacing > 0) || !std::isfinite(spacing)) return;
  double k[4], kmin = INFINITY, kmax = -INFINITY;
  for (int i = 0; i < 4; ++i) {
    // k is the intercept of the hatch line through this corner; the smallest and largest bound the
    // lines that can touch the quad.
    k[i] = q[i].y - a * q[i].x;
    kmin = std::min(kmin, k[i]);
    kmax = std::max(kmax, k[i]);
  }
  if (!std::isfinite(kmin) || !std::isfinite(kmax)) return;
  int guard = 0;
  // Starting 0.46 of a spacing in keeps the first line off the corner: intercepts from 0 to 30 at
  // spacing 10 give lines at 4.6, 14.6 and 24.6. The guard ends the loop after 4000 lines when the
  // spacing is tiny.
  for (double kk = kmin + 0.46 * spacing; kk < kmax && guard < 4000; kk += spacing, ++guard) {
    M hits[2];
    int n = 0;
    for (int e = 0; e < 4 && n < 2; ++e) {
      const int f = (e + 1) % 4;
      // An edge is crossed when its ends lie on different sides. A corner exactly on the line
      // counts as below, so it is not hit twice, and the two intercepts differ, so the division
      // that follows has no zero divisor.
      if ((k[e] > kk) != (k[f] > kk)) {
        const double t = (kk - k[e]) / (k[f] - k[e]);
        hits[n++] = {q[e].x + (q[f].x - q[e].x) * t, q[e].y + (q[f].y - q[e].y) * t};
      }
    }
    if (n == 2) v.line(hits[0], hits[1], 0.6, colour);
  }
}

// Draws one looping line from the edge q[0]–q[1] to the edge q[3]–q[2], swinging between the two
// sides that join them. The corner order thus decides the direction it runs in. Zero or fewer
// periods draw nothing.
void wave_insulation(const View& v, const Quad& q, long periods) {
  periods = std::clamp<long>(periods, 0, 400);
  auto on = [](M a, M b, double f) { return M{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f}; };
  M prev = on(q[0], q[1], 0.5);
  for (long i = 1; i <= 16 * periods; ++i) {
    const double t = double(i) / 16;
    // The position across the band, from 0.026 to 0.974 of its width, so the loops stop just short
    // of both sides.
    const double c = 0.5 + 0.474 * std::sin(2 * std::numbers::pi * t);
    // The sine term makes the line run backwards for a while, which rounds the loops. Near both
    // ends that would leave the quad: at t = 1/16 the sum is 0.0625 − 0.087, below zero, hence the
    // clamp.
    const double w = std::clamp((t - 0.123 * std::sin(4 * std::numbers::pi * t)) / double(periods), 0.0, 1.0);
    const M near = on(q[0], q[1], c), far = on(q[3], q[2], c);
    const M p = on(near, far, w);
    v.line(prev, p, 0.78, 0xb59654);
    prev = p;
  }
}

void dash_line(const View& v, M a, M b, double width, std::uint32_t colour) {
  const CanvasPt p = v.map(a), q = v.map(b);
  const double d = std::hypot(double(q.x) - p.x, double(q.y) - p.y);
  if (!(d >= 0.1)) return;
  const double ux = (q.x - p.x) / d, uy = (q.y - p.y) / d;
  for (double s = 0; s < d; s += 7.8) {
    const double e = std::min(s + 4.5, d);
    v.pic.items.emplace_back(Line{{float(p.x + ux * s), float(p.y + uy * s)},
                                  {float(p.x + ux * e), float(p.y + uy * e)},
                                  float(width),
                                  colour});
  }
}

// Scatters small triangles and dots over a model rectangle whose corner (x, y) has the smallest
// coordinates. There is one attempt per 395 square canvas units, up to 225: an area of 100 × 79
// units gets 20.
void speckle_rect(const View& v, double x, double y, double w, double h) {
  const double tries = std::floor(w * h * v.u * v.u / 395);
  const int attempts = tries > 0 ? int(std::min(tries, 225.0)) : 0;
  // The fixed seed makes equal input give equal items, which comparing pictures relies on. Adding,
  // removing or reordering a draw() call changes the marks that follow.
  std::uint32_t state = 0x83a12f29u;
  auto draw = [&] {
    state = 1664525u * state + 1013904223u;
    return double(state) / 4294967296.0;
  };
  for (int i = 0; i < attempts; ++i) {
    const double r = (2.9 * draw() + 1.1) / v.u;
    // A mark keeps 2r from each side, so it needs 4r of room both ways; a larger one is skipped
    // rather than shrunk.
    if (4 * r > w || 4 * r > h) continue;
    const double X = x + 2 * r + (w - 4 * r) * draw();
    const double Y = y + 2 * r + (h - 4 * r) * draw();
    if (draw() > 0.44) {
      const double d = draw() > 0.5 ? r : -r;
      detail_polygon(v, {{X - r, Y}, {X + 0.4 * r, Y + d}, {X + r, Y - d}}, no_colour, 0x9aa9ae, 0.6);
    } else {
      v.pic.items.emplace_back(Circle{v.map({X, Y}), 0.62f, 0x9aa9ae, no_colour, 0});
    }
  }
}

// The whole path is drawn in white first and then in ink. The white pass must be the wider one, as
// it wipes out the straight outline and the hatch ends under the cut. Equal widths would make both
// passes white.
void break_line(const View& v, const std::vector<M>& pts, double wide, double narrow) {
  for (double w : {wide, narrow})
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) v.line(pts[i], pts[i + 1], w, w == wide ? white : ink);
}

void callout(const View& v, bool left, double y, std::string_view title, std::string_view detail, M point,
             std::uint32_t colour, std::int32_t link) {
  // The sill draws heights upward, the lintel downward, the reveal with its two axes swapped.
  const std::uint8_t orientation = v.kind == 0 ? 0 : v.kind == 2 ? 1 : 2;
  // The frame repeats the mapping of View::map, so callout targets are given in the same model
  // coordinates as the drawn parts.
  const DetailFrame frame{v.pic.items, float(v.ox), float(v.oy), float(v.u), orientation};
  draw_callout(frame, left, float(y), title, detail, point.x, point.y, colour);
  // The link names the item appended last, so it has to be added before anything else goes into
  // the picture.
  if (link >= 0) v.pic.links.emplace_back(v.pic.items.size() - 1, std::uint64_t(link));
}

void text(DetailPicture& pic, double x, double y, std::string_view t, double size, std::uint32_t colour,
          bool semi, std::int8_t align, std::int32_t link = no_link) {
  add_picture_text(pic, float(x), float(y), t, float(size), colour, semi, align);
  if (link >= 0) pic.links.emplace_back(pic.items.size() - 1, std::uint64_t(link));
}

// Takes canvas units directly, unlike View::line, which maps model points and would turn with the
// kind.
void canvas_line(DetailPicture& pic, double x0, double y0, double x1, double y1, double w, std::uint32_t c) {
  pic.items.emplace_back(Line{{float(x0), float(y0)}, {float(x1), float(y1)}, float(w), c});
}

}  // namespace

// Appends to whatever the picture already holds and overwrites its scale; a kind above 2 leaves it
// untouched. The build-up is read in millimetres, with the recess R measured from the outer face
// to the frame and the gap G from the opening edge to the frame.
void draw_wall_detail(DetailPicture& pic, std::uint8_t kind, const detail::Spec& spec,
                      const detail::Basis& basis) {
  if (kind > 2) return;
  const double o = spec.outside, n = spec.insulation, c = spec.core, i = spec.inside, F = spec.frame,
               R = spec.recess, G = spec.gap, V = spec.overlap, J = spec.projection, L = spec.glass;
  // The factor turns degrees into radians, so s is the drop per millimetre of depth: 5° gives
  // about 0.087.
  const double s = std::tan(double(spec.slope) * 0.017453292);
  const double T = o + n + c + i;
  double u = 0, ox = 0, oy = 0;
  if (kind == 0) {
    // The section spans from −J to T + 28 and is centred on canvas x 500. At most 524 units wide,
    // it stays between 238 and 762, clear of the callout columns that end at 218 and begin at 782.
    // With T = 355 and J = 40 the scale is 524 / 423, about 1.24.
    u = std::min(524 / (T + J + 28), 1.46);
    ox = 500 - (28 + T - J) * u / 2;
    oy = 371;
  } else if (kind == 2) {
    // The 6 mm take the place of the sill's projection: the drip nose below reaches 5 mm beyond
    // the outer face.
    u = std::min(524 / (T + 6 + 28), 1.46);
    ox = 500 - (28 + T - 6) * u / 2;
    oy = 289;
  } else {
    // The wall's depth runs down the canvas here, centred on y 330 and at most 453 units tall,
    // while the opening edge stays at x 432.
    u = std::min(453 / T, 1.48);
    ox = 432;
    oy = 330 - T * u / 2;
  }
  // The cuts through wall and glass are fixed on the canvas and converted back to millimetres. In
  // kind 0 the wall thus ends at y 371 + 173 = 544 at any scale, just short of the extension lines
  // that start at 548.
  const double P = (kind == 1 ? 166 : 173) / u, W = (kind == 1 ? 303 : 245) / u;
  pic.scale = float(u);
  const View v{pic, kind, ox, oy, u, P, W};
  // The base hatch spacing, 7.6 canvas units in model millimetres, which keeps the patterns
  // equally dense at any scale.
  const double e = 7.6 / u, e2 = 0.64 * e;
  // The upper edge of the wall at depth x. At the sill it is lowered where the sloping board would
  // cut into it: with R = 200, G = 10 and s = 0.1 it lies at −6 at the outer face, rises to 0 at x
  // = 60 and stays there.
  auto t = [&](double x) { return kind == 0 ? std::min(0.0, G + 4 - (R - x) * s) : 0.0; };
  const double x1 = o, x2 = o + n, x3 = o + n + c;

  // 8a wall body with its patterns.
  const Quad render{{{0, t(0)}, {o, t(o)}, {o, -P}, {0, -P}}};
  // All layers list their corners along the outline, upper edge first. hatch_quad and
  // wave_insulation depend on that order.
  detail_polygon(v, {render[0], render[1], render[2], render[3]}, 0xeeeae4, ink, 1.0);
  hatch_quad(v, render, -0.86, e2, 0xa69b8a);
  const Quad plaster{{{x3, t(x3)}, {T, t(T)}, {T, -P}, {x3, -P}}};
  detail_polygon(v, {plaster[0], plaster[1], plaster[2], plaster[3]}, 0xeeeae4, ink, 1.0);
  hatch_quad(v, plaster, -0.86, e2, 0xa69b8a);
  const Quad insul{{{x1, t(x1)}, {x2, t(x2)}, {x2, -P}, {x1, -P}}};
  detail_polygon(v, {insul[0], insul[1], insul[2], insul[3]}, spec.wood ? 0xf6e6c9 : 0xfaf0d5, ink, 1.05);
  if (spec.wood) {
    hatch_quad(v, insul, 0.73, e, 0xb59654);
    hatch_quad(v, insul, -0.73, 2.35 * e, 0xd1b47e);
  } else {
    // One band per started 115 canvas units of insulation, so 168 units make two. The limit of 64
    // is applied before the conversion, because a double too large for long must not be converted.
    const double bands_d = std::ceil(n * u / 115);
    const long b = std::max(1L, bands_d > 64 ? 64L : long(bands_d));
    // P · u is the fixed canvas depth of 173 or 166, so this comes to 7 periods in all three
    // kinds.
    const long periods = std::max(3L, std::lround(P * u / 24));
    for (long k = 0; k < b; ++k) {
      const double xa = o + n * double(k) / double(b), xb = o + n * double(k + 1) / double(b);
      wave_insulation(v, {{{xa, t(xa)}, {xb, t(xb)}, {xb, -P}, {xa, -P}}}, periods);
      // A dashed seam separates neighbouring bands; the first one starts at the layer's own
      // outline.
      if (k >= 1) dash_line(v, {xa, t(xa)}, {xa, -P}, 0.57, 0xb59654);
    }
  }
  const Quad core{{{x2, t(x2)}, {x3, t(x3)}, {x3, -P}, {x2, -P}}};
  detail_polygon(v, {core[0], core[1], core[2], core[3]}, 0xf2f4f4, ink, 1.1);
  const std::uint8_t code = core_material_code(spec);
  // The height of the lintel block: 114 mm, or 60 % of the visible wall if that is less.
  const double hl = std::min(0.6 * P, 114.0);
  switch (code) {
    case 0: {
      // Joints of 2 mm follow every 84 mm, counted from the opening edge: 83, 167, 251 and so on.
      // In the lintel view they start at the top of the block, which is then painted over the
      // hatching.
      hatch_quad(v, core, 1, 1.52 * e, 0x9aa9ae);
      for (double j = kind == 2 ? hl : 83; j < P; j += 84)
        v.rect({x2, -j - 1}, {x3, -j + 1}, white, grey, 0.6);
      if (kind == 2) {
        v.rect({x2, -hl}, {x3, 0}, 0xe9edef, ink, 1.1);
        speckle_rect(v, x2, -hl, c, hl);
      }
      break;
    }
    case 1:
      hatch_quad(v, core, 1, 4.5 * e, 0xc0c9cc);
      // For a falling sill, t(x2) is the lowest point of the core's upper edge, so the speckles
      // stay inside the sloped outline.
      speckle_rect(v, x2, -P, c, t(x2) + P);
      break;
    case 2:
      hatch_quad(v, core, 0.5, 1.6 * e, 0xd5b175);
      break;
    case 3:
    case 4: {
      // Codes 3 and 4 share the crossed hatch and differ in colour alone.
      const std::uint32_t col = code == 3 ? 0x7796b0 : 0xb4a28d;
      hatch_quad(v, core, 1, 1.6 * e, col);
      hatch_quad(v, core, -1, 2.9 * e, col);
      break;
    }
    default:
      break;
  }
  // Both wall faces are traced again with a heavier stroke than the layer outlines. This comes
  // before the break line, whose white pass has to cover their ends.
  v.line({0, t(0)}, {0, -P}, 1.65, ink);
  v.line({T, 0}, {T, -P}, 1.65, ink);
  {
    // The jag sits in the middle of the insulation, and its offsets are canvas units, so it keeps
    // its shape at any scale.
    const double m = o + n / 2;
    break_line(v,
               {{0, -P},
                {m - v.px(9), -P},
                {m - v.px(4), -P + v.px(6)},
                {m + v.px(3), -P - v.px(6)},
                {m + v.px(8), -P},
                {T, -P}},
               3.8,
               0.93);
  }

  // 8d assembly joint.
  const Quad joint{{{R, 0}, {R, G}, {R + F, G}, {R + F, 0}}};
  detail_polygon(v, {joint[0], joint[1], joint[2], joint[3]}, 0xf7edd6, ink, 0.9);
  // The quad starts with its outer end, so the line travels along the frame depth and swings
  // across the gap. A frame of 82 mm gets 8 periods, a shallow one at least 4.
  wave_insulation(v, joint, std::max(4L, std::lround(F / 10)));

  // How far the insulation in front of the frame reaches from the opening edge: across the gap and
  // then V over the frame.
  const double Z = G + V;
  if (kind == 0) {  // 8e sill parts
    // h is the height of the sill board's outer edge. The board starts at G + 14 by the frame and
    // falls along R + J: with G = 10, R + J = 200 and s = 0.1 it ends at 4. a0 keeps the wedge
    // below it 8 mm behind the outer face, or at the back of a thinner render.
    const double a0 = std::min(o, 8.0), h = G + 14 - (R + J) * s;
    v.rect({R + 0.34 * F, 0}, {R + 0.66 * F, G}, 0xabb9c0, ink, 0.9);
    hatch_quad(
        v, {{{R + 0.34 * F, 0}, {R + 0.66 * F, 0}, {R + 0.66 * F, G}, {R + 0.34 * F, G}}}, -1, 5.6, slate);
    // The upper side runs parallel to the sill board, 2.5 mm below the height that h is reckoned
    // from.
    const Quad wedge{{{a0, G + 11.5 - (R - a0) * s}, {R, G + 11.5}, {R, 0}, {a0, t(a0)}}};
    detail_polygon(v, {wedge[0], wedge[1], wedge[2], wedge[3]}, 0xfaf0d5, ink, 0.9);
    hatch_quad(v, wedge, -0.84, v.px(8), 0xb59654);
    // The same path is drawn twice, wide in ink and then narrow in a light tone, which leaves a
    // sheet with dark edges. The second pass must come later, or the ink would hide it.
    v.polyline({{R, G + 24},
                {R - 2, G + 24},
                {R - 2, G + 14},
                {-J, h},
                {-J, h - 23},
                {5 - J, h - 27},
                {7 - J, h - 25}},
               3.8,
               ink);
    v.polyline({{R - 2, G + 24}, {R - 2, G + 14}, {-J, h}, {-J, h - 23}, {5 - J, h - 27}}, 1.65, 0xafbdc4);
    v.polyline({{7 - J, h - 1}, {8 - J, h - 9}, {14 - J, h - 9}, {14 - J, h - 2 + 14 * s}, {R - 3, G + 12}},
               1.0,
               slate);
    // The level through the board's outer edge, against which its fall can be seen.
    dash_line(v, {-J, h}, {R, h}, 0.72, grey);
    v.rect({R + F, 0}, {T, G + 2}, 0xe6e1d8, ink, 0.95);
    hatch_quad(v, {{{R + F, 0}, {R + F, G + 2}, {T, G + 2}, {T, 0}}}, 0.85, v.px(8), 0xa69b8a);
    // The inner board ends 22 mm past the inner face, within the 28 mm that the scale sets aside
    // on this side.
    detail_polygon(
        v,
        {{R + F + 2, G + 2}, {R + F + 2, G + 18}, {T + 19, G + 18}, {T + 22, G + 15}, {T + 22, G + 2}},
        0xe1e7eb,
        ink,
        1.25);
    v.line({R + F + 2, G + 15}, {T + 22, G + 15}, 0.58, grey);
    v.rect({R + F, G + 2}, {R + F + 2, G + 18}, ink, no_colour, 0);
    v.polyline({{R - 2.6, G + 10},
                {R - 2.6, 2.4},
                {R - 7, 2.4},
                {R - 10, 5},
                {R - 13, 2.5},
                {std::max(R - 32, 1.0), 2.5}},
               2.25,
               0x008595);
  } else {  // 8f overlap parts
    // The finish hr is the least of 46 % of the covered height, the render thickness and 9 mm; the
    // rest, hs, is insulation. With Z = 40 and 15 mm of render that makes 9 and 31. xs leaves 3 mm
    // in front of the frame for the strip drawn below.
    const double hr = std::min({0.46 * Z, o, 9.0}), hs = Z - hr, xs = std::max(R - 3, 1.0),
                 ip = std::min(i, G + 10);
    detail_polygon(v, {{0, 0}, {0, hs}, {xs, hs}, {xs, 0}}, 0xfaf0d5, ink, 1.0);
    // In a strip of 6 mm or less the loops would merge, so it keeps its plain fill.
    if (hs > 6)
      wave_insulation(v, {{{0, 0}, {0, hs}, {xs, hs}, {xs, 0}}}, std::max(2L, std::lround(u * R / 18)));
    v.rect({0, hs}, {xs, Z}, 0xefe9e2, ink, 1.0);
    hatch_quad(v, {{{0, hs}, {0, Z}, {xs, Z}, {xs, hs}}}, 0.9, v.px(5), 0xb4a58c);
    v.rect({R - 3, 0}, {R, Z}, 0x4a5b65, ink, 0.75);
    v.polyline({{R - 2, Z - 1}, {R - 2, 2}, {R - 6, 2}}, 2.5, 0x008595);
    v.rect({R + F, 0}, {T, ip}, 0xf0ede9, ink, 1.0);
    hatch_quad(v, {{{R + F, 0}, {R + F, ip}, {T, ip}, {T, 0}}}, 0.85, v.px(5), 0xb4a58c);
    v.rect({R + F, 0}, {R + F + 2.6, ip}, ink, no_colour, 0);
    if (kind == 2) {
      v.line({0, Z - 20}, {0, Z}, 1.8, ink);
      v.line({0, Z}, {-5, Z + 4}, 1.8, ink);
      v.line({1, Z - 2}, {18, Z - 2}, 0.9, slate);
    } else {
      v.line({0, Z - 26}, {0, Z}, 1.9, ink);
      v.line({0, Z}, {19, Z}, 1.9, ink);
      dash_line(v, {3, Z - 28}, {3, Z - 3}, 0.83, slate);
    }
  }

  {  // 8g inside tape
    // The tape covers 78 % of the reveal between frame and inner face, but no more than 40 mm. Its
    // bends are fractions of that length and shrink with it.
    const double g = std::min(0.78 * (T - R - F), 40.0), b = R + F;
    v.polyline(
        {{b + 1.6, G + 6}, {b + 1.6, 2}, {b + 0.21 * g, 2}, {b + 0.31 * g, 5}, {b + 0.43 * g, 2}, {b + g, 2}},
        2.45,
        0xa35033);
  }

  // 8h frame.
  const std::uint32_t pale = 0xe0e8ec;
  v.rect({R, G}, {R + F, G + 42}, pale, ink, 1.35);
  detail_polygon(
      v,
      {{R, G + 41}, {R, G + 56}, {R + 0.055 * F, G + 62}, {R + 0.16 * F, G + 62}, {R + 0.16 * F, G + 41}},
      pale,
      ink,
      1.28);
  // The frame consists of two overlapping outlines. This pale stroke covers the line between them
  // so that they read as one profile, and it must follow both.
  v.line({R + 1, G + 42}, {R + 0.16 * F - 1, G + 42}, 2.1, pale);
  // Each row is left, lower, right and upper edge relative to (R, G). Widths follow the frame
  // depth while heights are fixed: at F = 82 the large middle chamber runs from 28.7 to about
  // 55.8.
  const std::array<std::array<double, 4>, 8> chambers{{
      {2.6, 3, 0.15 * F - 1.5, 36},
      {2.6, 39, 0.16 * F - 2, 54},
      {0.18 * F, 2.6, 0.32 * F, 17},
      {0.18 * F, 20, 0.32 * F, 39},
      {0.35 * F, 3, 0.68 * F, 39},
      {0.71 * F, 3, 0.83 * F, 26},
      {0.86 * F, 3, F - 2.6, 26},
      {0.71 * F, 29, F - 2.6, 39},
  }};
  for (const auto& ch : chambers) v.rect({R + ch[0], G + ch[1]}, {R + ch[2], G + ch[3]}, white, ink, 0.8);
  v.polyline({{R + 0.4 * F, G + 30}, {R + 0.4 * F, G + 6}, {R + 0.64 * F, G + 6}, {R + 0.64 * F, G + 30}},
             2.25,
             slate);
  dash_line(v, {R + 0.515 * F, G + 4}, {R + 0.515 * F, G + 37}, 0.7, grey);
  detail_polygon(
      v,
      {{R + 0.135 * F, G + 61}, {R + 0.19 * F, G + 66}, {R + 0.22 * F, G + 59}, {R + 0.16 * F, G + 55}},
      ink,
      ink,
      0.72);
  detail_polygon(
      v,
      {{R + 0.5 * F, G + 42}, {R + 0.57 * F, G + 42}, {R + 0.62 * F, G + 48}, {R + 0.55 * F, G + 46}},
      ink,
      ink,
      0.75);

  // 8i sash and glazing.
  const double xa = R + 0.2 * F, xb = std::max(R + F + 10, xa + L + 22), d = xb - xa;
  // gl and gr are the outer and inner glass faces around the middle gc. A pane is 14 % of the
  // glass thickness, at most 4 mm.
  const double gc = (xa + xb) / 2, gl = gc - L / 2, gr = gc + L / 2, p = std::min(0.14 * L, 4.0);
  v.rect({xa, G + 47}, {xb, G + 88}, pale, ink, 1.4);
  v.rect({xb - 8, G + 32}, {xb, G + 47}, pale, ink, 1.05);
  // Hides the shared edge of the two sash parts, as was done for the frame.
  v.line({xb - 7, G + 47}, {xb - 1, G + 47}, 2.0, pale);
  detail_polygon(v, {{xb - 8, G + 33}, {xb - 11, G + 38}, {xb - 8, G + 43}}, ink, ink, 0.8);
  v.rect({xa + 2.8, G + 50}, {xa + 0.21 * d, G + 74}, white, ink, 0.8);
  v.rect({xa + 0.21 * d + 2.4, G + 50}, {xa + 0.7 * d, G + 74}, white, ink, 0.8);
  v.rect({xa + 0.7 * d + 2.4, G + 50}, {xb - 2.7, G + 74}, white, ink, 0.8);
  v.rect({xa + 2.8, G + 77}, {xb - 2.7, G + 85}, white, ink, 0.8);
  v.polyline(
      {{xa + 0.3 * d, G + 54}, {xa + 0.3 * d, G + 70}, {xa + 0.64 * d, G + 70}, {xa + 0.64 * d, G + 54}},
      2.0,
      slate);
  v.line({xa + 0.22 * d, G + 77}, {xa + 0.22 * d, G + 85}, 1.0, ink);
  v.line({xa + 0.72 * d, G + 77}, {xa + 0.72 * d, G + 85}, 1.0, ink);
  {
    const double cx = xa + 0.46 * d;
    pic.items.emplace_back(Circle{v.map({cx, G + 62}), float(2.9 * u), white, slate, 1.0f});
    v.line({cx - 2, G + 62}, {cx + 2, G + 62}, 0.85, slate);
    v.line({cx, G + 60}, {cx, G + 64}, 0.85, slate);
  }
  detail_polygon(v, {{xa, G + 88}, {xa, G + 101}, {gl - 3, G + 105}, {gl - 3, G + 88}}, pale, ink, 1.25);
  detail_polygon(v,
                 {{gr + 3, G + 88}, {gr + 3, G + 105}, {xb - 5, G + 103}, {xb, G + 98}, {xb, G + 88}},
                 pale,
                 ink,
                 1.25);
  // Without these tests, thick glass would swap the edges, and rect would sort them and draw a
  // chamber where none fits.
  if (gl - 5.3 > xa + 2.4) v.rect({xa + 2.4, G + 91}, {gl - 5.3, G + 99}, white, ink, 0.8);
  if (xb - 2.5 > gr + 5.4) v.rect({gr + 5.4, G + 91}, {xb - 2.5, G + 98}, white, ink, 0.8);
  v.rect({gl - 1, G + 88}, {gr + 1, G + 92}, 0x62747d, ink, 0.9);
  v.rect({gl, G + 92}, {gr, W}, 0xf5fbfe, no_colour, 0);
  // Three equal panes over the pale background: with L = 44 and 4 mm panes they lie at 0, 20 and
  // 40 from the outer glass face, leaving two cavities of 16 mm. The loop after this one puts a
  // spacer into each.
  for (double left : {gl, gc - p / 2, gr - p}) {
    v.rect({left, G + 92}, {left + p, W}, 0xb8e0e9, 0x296177, 0.83);
    v.line({left + 0.34 * p, G + 100}, {left + 0.34 * p, W}, 0.62, white);
  }
  for (auto [a, b] : {std::pair{gl + p, gc - p / 2}, std::pair{gc + p / 2, gr - p}}) {
    v.rect({a, G + 92}, {b, G + 100}, 0x738a98, ink, 0.8);
    v.rect({a + 1.15, G + 93.7}, {b - 1.15, G + 98.4}, white, ink, 0.8);
    v.line({a, G + 101.3}, {b, G + 101.3}, 1.0, slate);
  }
  detail_polygon(v, {{gl, G + 100}, {gl - 5.2, G + 104}, {gl, G + 109}}, ink, ink, 0.65);
  detail_polygon(v, {{gr, G + 100}, {gr + 5.2, G + 104}, {gr, G + 109}}, ink, ink, 0.65);
  // Covers the cut ends of the panes at W, so it has to follow them; it extends 4 canvas units
  // past the glass on both sides.
  break_line(v,
             {{gl - v.px(4), W},
              {gc - v.px(7), W},
              {gc - v.px(3), W - v.px(4)},
              {gc + v.px(3), W + v.px(4)},
              {gc + v.px(7), W},
              {gr + v.px(4), W}},
             2.4,
             0.88);

  const std::string insulation_name(detail::insulation_material_name(spec));
  const double cx0 = ox;  // canvas x of model x 0 in kinds 0 and 2
  auto cx = [&](double x) { return cx0 + x * u; };
  if (kind != 1) {
    // 9 annotation of the sill and lintel views.
    const bool k0 = kind == 0;
    // x is a model depth but y0 and y1 are canvas heights, so model heights go through model_y
    // first.
    auto ext = [&](double x, double y0, double y1) { canvas_line(pic, cx(x), y0, cx(x), y1, 0.63, light); };
    auto model_y = [&](double y) { return double(v.map({0, y}).y); };
    // The two wall faces reach on to the chain with the total; the layer borders below stop at the
    // nearer chain.
    for (double x : {0.0, T}) ext(x, k0 ? 548 : 112, k0 ? 622 : 38);
    for (double x : {x1, x2, x3}) ext(x, k0 ? 548 : 112, k0 ? 579 : 81);
    draw_dimension_chain(pic,
                         {{cx(0), 0}, {cx(x1), x1}, {cx(x2), x2}, {cx(x3), x3}, {cx(T), T}},
                         k0 ? 579 : 81,
                         k0,
                         {field_outside, field_insulation, field_core, field_inside});
    draw_dimension_chain(pic, {{cx(0), 0}, {cx(T), T}}, k0 ? 622 : 38, k0, {});
    if (k0) {
      ext(-J, 52, 318);
      for (double x : {0.0, T}) ext(x, 52, model_y(G + 26));
      for (double x : {R, R + F}) ext(x, 52, model_y(G + 70));
      // Differences between neighbouring values become the labels, so starting at −J makes the
      // first one the projection itself. The last stretch, T − R − F, is a remainder and no
      // build-up value, so it carries no link.
      draw_dimension_chain(pic,
                           {{cx(-J), -J}, {cx(0), 0}, {cx(R), R}, {cx(R + F), R + F}, {cx(T), T}},
                           52,
                           true,
                           {field_projection, field_recess, field_frame, no_link});
      for (double x : {gl, gr}) ext(x, 104, 120);
      draw_dimension_chain(pic, {{cx(gl), gl}, {cx(gr), gr}}, 104, true, {field_glass});
    } else {
      for (double x : {0.0, T}) ext(x, 608, model_y(Z + 14));
      for (double x : {R, R + F}) ext(x, 608, model_y(G + 70));
      draw_dimension_chain(pic,
                           {{cx(0), 0}, {cx(R), R}, {cx(R + F), R + F}, {cx(T), T}},
                           608,
                           false,
                           {field_recess, field_frame, no_link});
      for (double x : {gl, gr}) ext(x, 556, 540);
      draw_dimension_chain(pic, {{cx(gl), gl}, {cx(gr), gr}}, 556, false, {field_glass});
    }
    const double dy = k0 ? 60 : 600;
    text(pic, 28, dy, "AUSSEN", 12, teal, true, -1);
    canvas_line(pic, 96, dy, 126, dy, 1.1, teal);
    canvas_line(pic, 126, dy, 120, dy - 3, 1.1, teal);
    canvas_line(pic, 126, dy, 120, dy + 3, 1.1, teal);
    text(pic, 972, dy, "INNEN", 12, teal, true, 1);
    canvas_line(pic, 904, dy, 874, dy, 1.1, teal);
    canvas_line(pic, 874, dy, 880, dy - 3, 1.1, teal);
    canvas_line(pic, 874, dy, 880, dy + 3, 1.1, teal);
    const double ty = k0 ? 573 : 87;
    canvas_line(pic, 27, ty, 38, ty, 2.65, 0x008595);
    text(pic, 44, ty, "Band außen", 12, slate, false, -1);
    text(pic, 202, ty, "Fuge " + format_mm(G), 12, ink, true, 1, field_gap);
    if (k0)
      text(pic, 972, 570, "Überstand " + format_mm(J) + " mm", 12, slate, false, 1, field_projection);
    else
      text(pic, 972, 90, "Laibung " + format_mm(R) + " mm", 12, slate, false, 1, field_recess);

    const double h = G + 14 - (R + J) * s;
    // The lintel view is the sill view upside down, so its rows are mirrored about canvas y 330:
    // 130 becomes 530, 211 becomes 449. This keeps each label on the same side as its part.
    auto y_of = [&](double y0, double y2) { return k0 ? y0 : y2; };
    callout(v,
            true,
            y_of(130, 530),
            "Isolierglas",
            "Dreifach · " + format_mm(L) + " mm",
            {gl + 1.4, W - v.px(24)},
            0xb8e0e9,
            field_glass);
    callout(v, true, y_of(211, 449), "Glasrand", "Abstandhalter", {gc - L / 4, G + 97}, slate, no_link);
    callout(v, true, y_of(287, 373), "Außendichtung", "Falz am Flügel", {R + 0.17 * F, G + 60}, ink, no_link);
    if (k0)
      callout(v,
              true,
              361,
              "Außenfensterbank",
              "Aluminium · " + format_mm(spec.slope) + "°",
              {-J, h - 11},
              slate,
              field_slope);
    else
      callout(
          v, true, 300, "Tropfkante", "Überdämmung " + format_mm(V) + " mm", {-4, Z + 6}, ink, field_overlap);
    callout(v,
            true,
            y_of(437, 223),
            "Dämmung",
            insulation_name + " · " + format_mm(n) + " mm",
            {o + 0.4 * n, -0.43 * P},
            0xb59654,
            field_insulation);
    callout(
        v, true, y_of(518, 142), "Außenputz", format_mm(o) + " mm", {o / 2, -0.81 * P}, grey, field_outside);
    callout(v,
            false,
            y_of(129, 531),
            "Glasleiste",
            "Raumseitig",
            {0.48 * gr + 0.52 * xb, G + 99},
            slate,
            no_link);
    callout(v, false, y_of(207, 453), "Flügelprofil", "Profilkammer", {xb - 7, G + 60}, slate, no_link);
    callout(v,
            false,
            y_of(283, 377),
            "Blendrahmen",
            "Bautiefe " + format_mm(F) + " mm",
            {R + 0.77 * F, G + 20},
            slate,
            field_frame);
    callout(v,
            false,
            y_of(360, 300),
            "Anschluss innen",
            "Luftdichtes Band",
            {R + F + 1.6, 0.64 * G},
            0xa35033,
            no_link);
    // In the lintel view code 0 is labelled with the material of code 1, matching the speckled
    // block drawn there; codes above 1 keep their own name.
    const std::string core_text(k0 || code > 1 ? core_material_name(code) : core_material_name(1));
    callout(v,
            false,
            y_of(438, 222),
            k0 ? "Tragschicht" : "Sturzbereich",
            core_text + " · " + format_mm(c) + " mm",
            {x2 + 0.71 * c, -0.34 * P},
            ink,
            field_core);
    callout(v,
            false,
            y_of(518, 142),
            "Innenputz",
            format_mm(i) + " mm",
            {x3 + i / 2, -0.78 * P},
            grey,
            field_inside);
    if (k0) {
      draw_level_marker(pic.items, 36, 615, "Brüstung", basis.sill);
      draw_level_marker(pic.items, 812, 615, "OK Wand", basis.wall_height);
    } else {
      // The lintel's underside is the sill level plus the opening height: 900 and 1200 make 2100
      // mm.
      draw_level_marker(pic.items, 36, 60, "UK Sturz", float(double(basis.sill) + double(basis.height)));
      draw_level_marker(pic.items, 812, 60, "OK Wand", basis.wall_height);
    }
    // What follows belongs to the reveal view, where the axes are swapped and the chains above
    // would not fit.
    return;
  }

  // 10 annotation of the reveal view: canvas y of model x, canvas x of model y.
  auto ry = [&](double x) { return oy + x * u; };
  auto rx = [&](double y) { return 432 + y * u; };
  // draw_dimension_chain works along a horizontal line, so the vertical dimensions on both sides
  // are drawn by hand, with the same kind of ticks and slashes.
  canvas_line(pic, 244, oy, 244, oy + T * u, 0.8, slate);
  for (double x : {0.0, x1, x2, x3, T}) {
    canvas_line(pic, 239, ry(x), 262, ry(x), 0.68, grey);
    canvas_line(pic, 240.4, ry(x) + 3.6, 247.6, ry(x) - 3.6, 1.45, ink);
  }
  canvas_line(pic, 755, oy, 755, oy + T * u, 0.8, slate);
  {
    const double xs[] = {0, R, R + F, T};
    // Each extension line starts a few canvas units beyond the part that reaches furthest at its
    // depth, so that it does not run across the section: the overlap, the frame lip, the sash or
    // the inner plaster.
    const double starts[] = {rx(Z) + 5, rx(G + 69) + 3, rx(G + 91) + 3, rx(i) + 6};
    for (int k = 0; k < 4; ++k) {
      canvas_line(pic, starts[k], ry(xs[k]), 761, ry(xs[k]), 0.65, light);
      canvas_line(pic, 751.4, ry(xs[k]) + 3.6, 758.6, ry(xs[k]) - 3.6, 1.45, ink);
    }
  }
  for (double y : {0.0, G, Z}) canvas_line(pic, rx(y), 54, rx(y), oy - 4, 0.63, light);
  {
    std::vector<ChainPoint> pts{{rx(0), 0}, {rx(G), G}};
    std::vector<std::int32_t> links{field_gap};
    // Without an overlap the second segment would have no length, so its point and its link are
    // left out together; the links must keep matching the segments.
    if (V > 0) {
      pts.push_back({rx(Z), Z});
      links.push_back(field_overlap);
    }
    draw_dimension_chain(pic, pts, 54, true, links);
  }
  text(pic,
       500,
       617,
       "Rohbauöffnung   " + format_mm(basis.width) + " × " + format_mm(basis.height) + " mm",
       13,
       ink,
       true,
       0);
  const std::string core_name(core_material_name(code));
  callout(v, true, 115, "Außenputz", format_mm(o) + " mm", {o / 2, -0.7 * P}, grey, field_outside);
  callout(v,
          true,
          197,
          insulation_name,
          format_mm(n) + " mm",
          {o + 0.56 * n, -0.7 * P},
          0xb59654,
          field_insulation);
  callout(v, true, 283, "Anschluss außen", "Schlagregendichtes Band", {R - 6, 2}, 0x008595, no_link);
  callout(v,
          true,
          368,
          "Montagefuge",
          "Gedämmt · " + format_mm(G) + " mm",
          {R + 0.38 * F, G / 2},
          0xb59654,
          field_gap);
  callout(v, true, 453, core_name, format_mm(c) + " mm", {x2 + 0.66 * c, -0.7 * P}, ink, field_core);
  callout(v, true, 538, "Innenputz", format_mm(i) + " mm", {x3 + i / 2, -0.7 * P}, grey, field_inside);
  callout(v, false, 115, "Überdämmung", format_mm(V) + " mm", {0.52 * R, Z - 1}, 0xb59654, field_overlap);
  callout(v, false, 198, "Glasrand", "Abstandhalter", {gc - L / 4, G + 97}, slate, no_link);
  callout(v,
          false,
          284,
          "Isolierglas",
          "Dreifach · " + format_mm(L) + " mm",
          {gl + 2, W - v.px(37)},
          0xb8e0e9,
          field_glass);
  callout(v, false, 369, "Flügelprofil", "Glasleiste innen", {0.46 * gr + 0.54 * xb, G + 99}, slate, no_link);
  callout(v,
          false,
          454,
          "Blendrahmen",
          "Bautiefe " + format_mm(F) + " mm",
          {R + 0.88 * F, G + 31},
          slate,
          field_frame);
  callout(v, false, 538, "Anschluss innen", "Luftdichtes Band", {R + F + 1.6, 0.58 * G}, 0xa35033, no_link);
  {
    // The white box interrupts the dimension line behind the total. It can stay at y 330 because
    // the wall is centred there.
    const CanvasPt box[] = {{228, 320}, {260, 320}, {260, 340}, {228, 340}};
    add_picture_polygon(pic, box, 4, white, no_colour, 0);
    text(pic, 244, 330, format_mm(T), 12.8, ink, true, 0);
  }
  {
    const double a[] = {0, R, R + F}, b[] = {R, R + F, T};
    const std::int32_t links[] = {field_recess, field_frame, no_link};
    for (int k = 0; k < 3; ++k) {
      // A segment needs 26 canvas units to hold its box and number, about 20 mm at a scale of
      // 1.28. The negated test also skips a negative or NaN length.
      if (!((b[k] - a[k]) * u >= 26)) continue;
      const double ym = ry((a[k] + b[k]) / 2);
      const CanvasPt box[] = {
          {738, float(ym - 9.5)}, {772, float(ym - 9.5)}, {772, float(ym + 9.5)}, {738, float(ym + 9.5)}};
      // The box must come before its text, which it would otherwise cover.
      add_picture_polygon(pic, box, 4, white, no_colour, 0);
      text(pic, 755, ym, format_mm(b[k] - a[k]), 12.6, ink, true, 0, links[k]);
    }
  }
  text(pic, 30, 46, "AUSSEN", 12, teal, true, -1);
  text(pic, 970, 616, "INNEN", 12, teal, true, 1);
  draw_level_marker(pic.items, 36, 620, "Brüstung", basis.sill);
  text(pic, 970, 46, "Einrückung   " + format_mm(R) + " mm", 12.5, slate, false, 1, field_recess);
}

}  // namespace ortval::detail_ui
