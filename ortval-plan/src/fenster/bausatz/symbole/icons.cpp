/*
 * Draws the named icons as strokes and fills in an ImGui draw list. `paint_icon` bundles the draw
 * list, centre, colour and main stroke into a `Glyph`, and `draw` finds the name and issues the
 * shapes in glyph units, which the helpers shift to screen positions. Outlines carry the main
 * stroke and finer parts mostly the thinner detail stroke. Nothing is kept between calls, so an
 * icon can be painted at any point while the draw list is being filled.
 */
#include "ortval-plan/src/fenster/bausatz/symbole/icons.hpp"

#include <imgui.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace ortval::symbole {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The draw list is borrowed for one paint call. `main` is the stroke width used wherever a helper
// is not asked for a detail line.
struct Glyph {
  ImDrawList* d;
  float cx, cy;
  ImU32 c;
  float main;

  // The glyph point (10, 10) falls on the centre: with cx = 100, a gx of 4.5 becomes 94.5. There
  // is no scaling, so an icon keeps its size.
  ImVec2 p(float gx, float gy) const { return ImVec2(cx + gx - 10, cy + gy - 10); }
  void line(float x0, float y0, float x1, float y1, bool detail = false) const {
    d->AddLine(p(x0, y0), p(x1, y1), c, detail ? detail_stroke : main);
  }
  void poly(std::initializer_list<ImVec2> pts, bool closed, bool detail = false) const {
    // Room for 12 points, which the star of "ai" uses up; a longer outline needs a larger array,
    // as nothing checks the count.
    ImVec2 screen[12];
    int n = 0;
    for (ImVec2 q : pts) screen[n++] = p(q.x, q.y);
    d->AddPolyline(
        screen, n, c, closed ? ImDrawFlags_Closed : ImDrawFlags_None, detail ? detail_stroke : main);
  }
  void fill(std::initializer_list<ImVec2> pts) const {
    // Room for 6 points, again unchecked.
    ImVec2 screen[6];
    int n = 0;
    for (ImVec2 q : pts) screen[n++] = p(q.x, q.y);
    d->AddConvexPolyFilled(screen, n, c);
  }
  void rect(float x0, float y0, float x1, float y1, bool detail = false) const {
    if (main > 0 || detail) d->AddRect(p(x0, y0), p(x1, y1), c, 0, 0, detail ? detail_stroke : main);
  }
  void circle(float x, float y, float r, bool detail = false) const {
    // A segment count of 0 lets ImGui choose one from the radius.
    d->AddCircle(p(x, y), r, c, 0, detail ? detail_stroke : main);
  }
  void dot(float x, float y, float r) const { d->AddCircleFilled(p(x, y), r, c); }
  // A curved arrow for undo (left) and redo (right).
  void turn(bool right) const {
    // Mirrors x about the middle of the glyph box, so redo reuses undo's coordinates: 10.5 becomes
    // 9.5 and 2 becomes 18.
    auto X = [&](float gx) { return right ? 20 - gx : gx; };
    // With y downwards, both sweeps run over the top and end 9 degrees below the horizontal on the
    // far side. Undo starts at the left end of its circle, 10.5 - 5.5 = 5, which is exactly the
    // arrowhead's tip at (5, 11.5); redo starts at the mirrored point (15, 11.5). Moving the arc's
    // centre or radius means moving the arrowhead as well.
    d->PathArcTo(p(X(10.5f), 11.5f), 5.5f, right ? 0.0f : pi, right ? -pi * 1.05f : pi * 2.05f, 12);
    d->PathStroke(c, ImDrawFlags_None, main);
    poly({ImVec2(X(2.0f), 8.0f), ImVec2(X(5.0f), 11.5f), ImVec2(X(8.0f), 8.0f)}, false);
  }
};

// The length is switched on first, so a name is compared only with names of its own length. A new
// icon must go under the case of its length; placed elsewhere it would never match.
void draw(const Glyph& g, std::string_view name) {
  switch (name.size()) {
    case 2:
      if (name == "ai") {
        g.poly({ImVec2(8.5f, 3.7f),
                ImVec2(9.9f, 7.8f),
                ImVec2(11.7f, 9.6f),
                ImVec2(15.8f, 11.0f),
                ImVec2(11.7f, 12.4f),
                ImVec2(9.9f, 14.2f),
                ImVec2(8.5f, 18.3f),
                ImVec2(7.1f, 14.2f),
                ImVec2(5.3f, 12.4f),
                ImVec2(1.2f, 11.0f),
                ImVec2(5.3f, 9.6f),
                ImVec2(7.1f, 7.8f)},
               true);
        g.line(15.6f, 1.25f, 15.6f, 7.25f);
        g.line(12.6f, 4.25f, 18.6f, 4.25f);
        g.dot(15.6f, 16.6f, 1.1f);
      }
      return;
    case 3:
      if (name == "dim") {
        g.line(3.7f, 4, 3.7f, 13, true);
        g.line(16.3f, 4, 16.3f, 13, true);
        // Each slanted tick has its midpoint where an extension line crosses the dimension line:
        // (1.4, 10.3) to (6.0, 5.7) is centred on (3.7, 8).
        g.line(1.4f, 10.3f, 6.0f, 5.7f);
        g.line(14.0f, 10.3f, 18.6f, 5.7f);
        g.line(1.1f, 8, 18.9f, 8, true);
        g.line(3.7f, 15.7f, 16.3f, 15.7f);
      } else if (name == "air") {
        g.rect(2.5f, 2.5f, 17.5f, 17.5f);
        g.rect(7.5f, 7.5f, 12.5f, 12.5f);
        g.line(2.5f, 2.5f, 7.5f, 7.5f, true);
        g.line(17.5f, 2.5f, 12.5f, 7.5f, true);
        g.line(17.5f, 17.5f, 12.5f, 12.5f, true);
        g.line(2.5f, 17.5f, 7.5f, 12.5f, true);
      } else if (name == "pan") {
        g.line(1.7f, 10, 18.3f, 10);
        g.line(10, 1.7f, 10, 18.3f);
        // The four arrowheads have their tips on the ends of the cross, at 1.7 and 18.3, so the
        // two must be changed together.
        g.poly({ImVec2(4.7f, 7), ImVec2(1.7f, 10), ImVec2(4.7f, 13)}, false);
        g.poly({ImVec2(15.3f, 7), ImVec2(18.3f, 10), ImVec2(15.3f, 13)}, false);
        g.poly({ImVec2(7, 4.7f), ImVec2(10, 1.7f), ImVec2(13, 4.7f)}, false);
        g.poly({ImVec2(7, 15.3f), ImVec2(10, 18.3f), ImVec2(13, 15.3f)}, false);
      } else if (name == "fit") {
        g.poly({ImVec2(2.5f, 7), ImVec2(2.5f, 2.5f), ImVec2(7, 2.5f)}, false);
        g.poly({ImVec2(13, 2.5f), ImVec2(17.5f, 2.5f), ImVec2(17.5f, 7)}, false);
        g.poly({ImVec2(17.5f, 13), ImVec2(17.5f, 17.5f), ImVec2(13, 17.5f)}, false);
        g.poly({ImVec2(7, 17.5f), ImVec2(2.5f, 17.5f), ImVec2(2.5f, 13)}, false);
        g.rect(7, 7, 13, 13, true);
      } else if (name == "new") {
        g.poly({ImVec2(4, 2), ImVec2(12, 2), ImVec2(16, 6), ImVec2(16, 18), ImVec2(4, 18)}, true);
        g.poly({ImVec2(12, 2), ImVec2(12, 6), ImVec2(16, 6)}, false, true);
        g.line(7, 12, 13, 12, true);
        g.line(10, 9, 10, 15, true);
      }
      return;
    case 4:
      if (name == "wall") {
        // The same outline as "window"; only the inner lines tell them apart, one at y = 10 here
        // and two at 9 and 11 there.
        g.rect(2, 7, 18, 13);
        g.line(2, 10, 18, 10, true);
      } else if (name == "rect") {
        g.rect(3, 5, 17, 15);
      } else if (name == "line") {
        g.line(3, 16, 17, 4);
        g.dot(3, 16, 1.6f);
        g.dot(17, 4, 1.6f);
      } else if (name == "door") {
        g.line(3, 14, 17, 14);
        g.line(4.5f, 14, 4.5f, 3);
        // Asking for the arc about (10, 10) returns plain glyph coordinates, which `p` then moves
        // to the screen; passing the real centre would shift them twice. The arc begins at the top
        // of the leaf, (4.5, 3), and ends on the threshold line at y = 14.
        for (const auto& [px, py] : door_icon_arc_points(10, 10)) g.d->PathLineTo(g.p(px, py));
        g.d->PathStroke(g.c, ImDrawFlags_None, detail_stroke);
      } else if (name == "undo") {
        g.turn(false);
      } else if (name == "redo") {
        g.turn(true);
      } else if (name == "open") {
        g.poly({ImVec2(2, 5), ImVec2(8, 5), ImVec2(10, 7), ImVec2(17, 7), ImVec2(17, 16), ImVec2(2, 16)},
               true);
        g.line(2, 10, 17, 10, true);
      } else if (name == "save") {
        g.poly({ImVec2(3, 3), ImVec2(14, 3), ImVec2(17, 6), ImVec2(17, 17), ImVec2(3, 17)}, true);
        g.rect(6, 3, 13, 8, true);
        g.rect(6, 11, 14, 17, true);
      } else if (name == "cube") {
        g.poly({ImVec2(10, 2), ImVec2(17, 6), ImVec2(17, 14), ImVec2(10, 18), ImVec2(3, 14), ImVec2(3, 6)},
               true);
        // The three inner edges meet at the centre (10, 10), which makes the hexagon read as a
        // cube.
        g.poly({ImVec2(3, 6), ImVec2(10, 10), ImVec2(17, 6)}, false, true);
        g.line(10, 10, 10, 18, true);
      } else if (name == "plan") {
        g.rect(2.5f, 3, 17.5f, 17);
        g.line(10, 3, 10, 11, true);
        g.line(2.5f, 11, 14, 11, true);
      } else if (name == "copy") {
        g.rect(3, 3, 13, 13);
        g.rect(7, 7, 17, 17, true);
      } else if (name == "plus") {
        g.line(3, 10, 17, 10);
        g.line(10, 3, 10, 17);
      }
      return;
    case 5:
      if (name == "light") {
        g.circle(10, 10, 4.5f);
        // Four short rays, each ending 2 units short of the circle: its top is at 10 - 4.5 = 5.5
        // and the upper ray stops at 3.5. The first entry spells out the array type so that the
        // bare lists after it can take it.
        for (auto [x0, y0, x1, y1] : {std::array<float, 4>{10, 1.5f, 10, 3.5f},
                                      {10, 16.5f, 10, 18.5f},
                                      {1.5f, 10, 3.5f, 10},
                                      {16.5f, 10, 18.5f, 10}})
          g.line(x0, y0, x1, y1, true);
      } else if (name == "trash") {
        g.line(3, 5, 17, 5);
        g.poly({ImVec2(5, 5), ImVec2(6, 18), ImVec2(14, 18), ImVec2(15, 5)}, false);
        g.poly({ImVec2(8, 5), ImVec2(8, 2.5f), ImVec2(12, 2.5f), ImVec2(12, 5)}, false, true);
        g.line(8.5f, 8, 8.5f, 15, true);
        g.line(11.5f, 8, 11.5f, 15, true);
      } else if (name == "check") {
        g.poly({ImVec2(3, 10.5f), ImVec2(8, 15.5f), ImVec2(17, 4.5f)}, false);
      } else if (name == "close") {
        g.line(4, 4, 16, 16);
        g.line(16, 4, 4, 16);
      } else if (name == "minus") {
        g.line(3, 10, 17, 10);
      }
      return;
    case 6:
      if (name == "select") {
        g.fill({ImVec2(5, 2.5f), ImVec2(15, 12.5f), ImVec2(10.5f, 12.5f), ImVec2(5, 17)});
        g.line(10.5f, 12.5f, 13.5f, 17.5f);
      } else if (name == "circle") {
        g.circle(10, 10, 7);
        g.dot(10, 10, 1.2f);
      } else if (name == "window") {
        g.rect(2, 7, 18, 13);
        g.line(2, 9, 18, 9, true);
        g.line(2, 11, 18, 11, true);
      } else if (name == "export") {
        g.poly({ImVec2(7, 6), ImVec2(3, 6), ImVec2(3, 17), ImVec2(14, 17), ImVec2(14, 13)}, false);
        g.line(8, 12, 17, 3);
        g.poly({ImVec2(11.5f, 3), ImVec2(17, 3), ImVec2(17, 8.5f)}, false);
      }
      return;
    default:
      return;
  }
}

}  // namespace

// A null painter is accepted and draws nothing.
void paint_icon(ImDrawList* painter, float x, float y, std::string_view name, std::uint32_t rgba) {
  // A transparent icon would only add invisible geometry.
  if (!painter || (rgba & IM_COL32_A_MASK) == 0) return;
  draw(Glyph{painter, x, y, rgba, main_stroke}, name);
}

std::array<std::array<float, 2>, 17> door_icon_arc_points(float cx, float cy) {
  std::array<std::array<float, 2>, 17> out;
  for (int i = 0; i < 17; ++i) {
    // The factor is a quarter turn divided by 16, so 17 points make 16 equal steps. About (10,
    // 10), point 0 is (4.5, 3), point 8 at 45 degrees is about (12.28, 6.22), and point 16 is
    // (15.5, 14).
    const float theta = float(i) * 1.5707964f * 0.0625f;
    out[std::size_t(i)] = {11 * std::sin(theta) + 4.5f + cx - 10, 14 - 11 * std::cos(theta) + cy - 10};
  }
  return out;
}

}  // namespace ortval::symbole
