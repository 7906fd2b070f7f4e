/*
 * Draws the vertical section through a wall and a floor edge: kind 3 with ground slab, soil and
 * perimeter insulation, kind 4 with a slab that has wall above and below it. Other kinds leave the
 * picture as it was. One scale is found for all layers, the millimetres become a grid of edges
 * around x 410 and y 245, and the parts are appended to the picture through Pen and the shared
 * helpers. The kind's own part also fills the dimension chain and the last two rows, so it must
 * run before the common tail.
 */
#include "ortval-plan/src/modell/detail/ui/base_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/modell/detail/ui/base_textures.hpp"
#include "ortval-plan/src/modell/detail/ui/changes.hpp"

namespace ortval::detail_ui {
namespace {

constexpr std::uint32_t ink = 0x18272c, slate = 0x42545b, grey = 0x809096, teal = 0x00788c;
constexpr std::int32_t none = -1;

struct Pen {
  DetailPicture& pic;
  void line(double x0, double y0, double x1, double y1, std::uint32_t c, double w) const {
    pic.items.emplace_back(Line{{float(x0), float(y0)}, {float(x1), float(y1)}, float(w), c});
  }
  void rect(double x0, double y0, double x1, double y1, std::uint32_t fill, std::uint32_t stroke,
            double w) const {
    const CanvasPt r[] = {
        {float(x0), float(y0)}, {float(x1), float(y0)}, {float(x1), float(y1)}, {float(x0), float(y1)}};
    add_picture_polygon(pic, r, 4, fill, stroke, float(w));
  }
  void plaster(double x0, double y0, double x1, double y1) const {
    rect(x0, y0, x1, y1, 0xf3f1ea, ink, 1.0);
    hatch45(pic, x0, y0, x1 - x0, y1 - y0, 4.2, 0x93948e, 0.63);
  }
  void tick(double x, double y) const { line(x - 3.5, y + 3.5, x + 3.5, y - 3.5, ink, 1.45); }
  void dot(double x, double y, double r = 2.25) const {
    pic.items.emplace_back(Circle{{float(x), float(y)}, float(r), teal, no_colour, 0});
  }
  void text(double x, double y, const std::string& t, double size, std::uint32_t colour, bool semi,
            std::int8_t align, std::int32_t link = none) const {
    add_picture_text(pic, float(x), float(y), t, float(size), colour, semi, align);
    // The link names the text by its index, so it has to be added while the text is still the last
    // item. 0 is a valid link, which is why `none` is -1.
    if (link >= 0) pic.links.emplace_back(pic.items.size() - 1, std::uint64_t(link));
  }
  // Text, underline from its column to the knee, leader to the target, dot.
  void callout(bool left, const std::string& t, double ty, double size, double uy, double knee, double tx_,
               double ty_, std::int32_t link = none, double radius = 2.25) const {
    const double col = left ? 34 : 966;
    text(col, ty, t, size, ink, false, left ? -1 : 1, link);
    line(col, uy, knee, uy, slate, 0.8);
    line(knee, uy, tx_, ty_, slate, 0.8);
    dot(tx_, ty_, radius);
  }
};

// A part with no size sets no limit, since infinity loses in std::min.
double term(double num, double den) {
  return den == 0 ? std::numeric_limits<double>::infinity() : num / den;
}

}  // namespace

void draw_base_detail(DetailPicture& pic, std::uint8_t kind, const detail::Spec& sp,
                      const detail::Basis& basis) {
  if (kind != 3 && kind != 4) return;
  const bool k3 = kind == 3;
  const double o = sp.outside, n = sp.insulation, c = sp.core, i = sp.inside, fin = sp.finish,
               scr = sp.screed, imp = sp.impact, slab = sp.slab, per = sp.perimeter, gr = sp.ground;
  // Facade and perimeter insulation both start at x 410 and go outwards, so the wider one decides;
  // a NaN perimeter leaves the facade insulation alone.
  const double Wd = k3 ? (std::isnan(per) ? n : std::max(n, per)) : n;
  const double H = k3 ? per : i;
  // Each quotient is the room in picture units over the millimetres that must fit in it. 260 mm
  // insulation and 12 mm plaster give 136 / 272 = 0.5, which puts the outer face at 410 - 136 =
  // 274; the inner face likewise stays at 572 or left of it. Small details stop at 0.65. A NaN
  // quotient changes nothing, because s is the first argument of std::min.
  double s = std::min(0.65, term(136, Wd + o));
  s = std::min(s, term(162, c + i));
  s = std::min(s, term(314, H + slab + fin + scr + imp));
  s = std::min(s, k3 ? term(172, gr) : term(285, slab + fin + scr + imp));
  pic.scale = float(s);
  const Pen p{pic};

  // x 410 is the joint between insulation and core and stays fixed, with the outside to its left.
  // Xf leaves 10 mm for the edge strip; Xr is the outer face of the perimeter insulation.
  const double X0 = 410, Xi = 410 - s * n, Xo = 410 - s * (n + o), Xc = 410 + s * c, Xn = 410 + s * (c + i),
               Xf = Xn + 10 * s, Xr = 410 - s * per;
  // y grows downwards from the finished floor at 245. At s = 0.5, 15 mm finish, 65 screed, 30
  // impact and 200 slab give 252.5, 285, 300 and 400. Ys lies 100 mm above the floor. Yb lies at
  // least 101 units below the ground line, so the perimeter insulation reaches past the 90 units
  // of gravel.
  const double Y1 = 245 + s * fin, Y2 = Y1 + s * scr, Yo = Y2 + s * imp, Yu = Yo + s * slab,
               Yp = Yu + s * per, Yt = 245 + s * gr, Ys = 245 - 100 * s, Yb = std::max(Yp, Yt + 101);
  // Tests whether ff is set, not its value, so an ff of 0 counts as a level. L is in millimetres,
  // like the layers taken off it later.
  const double L = k3 ? 0.0 : double(basis.ff ? *basis.ff : basis.wall_height);

  // Head.
  p.text(34, 44, "AUSSEN", 13, teal, true, -1);
  p.text(966, 44, "INNEN", 13, teal, true, 1);
  for (double x : {Xo, Xn}) {
    p.line(x, 43, x, 96, grey, 0.75);
    p.tick(x, 49);
  }
  p.line(Xo - 6, 49, Xn + 6, 49, ink, 0.9);
  p.text(
      (Xo + Xn) / 2, 35, format_base_mm(sp.outside + sp.insulation + sp.core + sp.inside), 14, ink, true, 0);
  p.line(Xo - 32, 83, Xn + 32, 83, ink, 0.85);
  for (double x : {Xo, Xi, X0, Xc, Xn}) {
    p.line(x, 77, x, 96, grey, 0.75);
    p.tick(x, 83);
  }
  // A 10 mm plaster is 6.5 units wide at most, too narrow for a figure between its ticks, so both
  // plaster figures stand outside the chain.
  p.text(Xo - 19, 69, format_base_mm(sp.outside), 12.5, ink, false, 0, 0);
  p.text((Xi + X0) / 2, 69, format_base_mm(sp.insulation), 12.5, ink, false, 0, 1);
  p.text((X0 + Xc) / 2, 69, format_base_mm(sp.core), 12.5, ink, false, 0, 2);
  p.text(Xn + 19, 69, format_base_mm(sp.inside), 12.5, ink, false, 0, 3);

  std::vector<double> chain{245, Y1, Y2, Yo, Yu};
  std::string row4, row5, summary;
  float value4 = 0, value5 = 0;
  std::int32_t link5 = 0;
  double c4 = 0, c5 = 0;
  if (k3) {
    p.plaster(Xo, 100, Xi, Ys);
    zigzag_insulation_rect(pic, Xi, 100, X0 - Xi, Ys - 100, true);
    draw_core_layer(pic, 100, Xc - X0, Yo - 100, s, sp);
    p.plaster(Xc, 100, Xn, Yo);
    soil_rect(pic, 194, Yt, Xr - 194, 607 - Yt, false);
    soil_rect(pic, Xr, Yp, 737 - Xr, 607 - Yp, false);
    // The gravel is 170 mm wide, but its left edge stays at least 32 % of the way from 194 to Xr:
    // with Xr 294 and s 0.5, 209 gives way to 226.
    const double G = std::max(Xr - 170 * s, 194 + 0.32 * (Xr - 194));
    soil_rect(pic, G, Yt, Xr - G, 90, true);
    p.line(G, Yt, G, Yt + 90, grey, 0.75);
    p.line(G, Yt + 90, Xr, Yt + 90, grey, 0.75);
    p.line(194, Yt, Xr, Yt, ink, 1.8);
    rigid_insulation_rect(pic, Xr, Ys, s * per, Yb - Ys);
    rigid_insulation_rect(pic, 410, Yu, 327, s * per);
    p.plaster(Xr - s * o, Ys, Xr, Yt);
    p.line(Xo - 2, Ys, 410, Ys, ink, 1.75);
    p.line(Xo - 2, Ys, Xo - 2, Ys + 5, ink, 1.3);
    p.line(Xr - 1.5, Yt, Xr - 1.5, Yb, slate, 2.3);
    p.line(408.8, Ys, 408.8, Yu + 1.2, teal, 2.4);
    p.line(408.8, Yu + 1.2, 737, Yu + 1.2, teal, 2.4);
    left_height_dimension(pic, 245, Yt, Xr - s * o - 3, sp.ground, 16);
    p.line(154, Yt, 194, Yt, ink, 1.0);
    {
      const CanvasPt tri[] = {{166, float(Yt)}, {159, float(Yt - 11)}, {173, float(Yt - 11)}};
      add_picture_polygon(pic, tri, 3, no_colour, teal, 1.1f);
    }
    p.line(34, Yt - 11, 173, Yt - 11, teal, 1.0);
    p.text(34, Yt - 25, "Gelände", 13, slate, false, -1);
    p.text(173, Yt - 25, format_base_level(-sp.ground), 14, teal, true, 1);
    p.callout(true, "Sockelabdichtung", 204, 14, 215, 232, 408.8, 232);
    p.callout(true, "Kiesstreifen", Yt + 23, 13.5, Yt + 34, 182, (G + Xr) / 2, Yt + 30);
    p.callout(true,
              "Perimeter · " + format_base_mm(sp.perimeter) + " mm",
              Yt + 69,
              13.5,
              Yt + 80,
              182,
              (Xr + 410) / 2,
              Yt + 78,
              15);
    p.callout(true, "Tragschicht", 554, 13.5, 565, 182, 272, 579);
    concrete_rect(pic, Yo, 327, s * slab);
    // The lowest edge must be pushed last, because the dimension line ends at chain.back().
    chain.push_back(Yp);
    row4 = "Bodenplatte", value4 = sp.slab, c4 = (Yo + Yu) / 2;
    row5 = "Druckdämmung", value5 = sp.perimeter, link5 = 15, c5 = (Yu + Yp) / 2;
    summary = "UK Bodenplatte";
  } else {
    p.plaster(Xo, 100, Xi, 607);
    zigzag_insulation_rect(pic, Xi, 100, X0 - Xi, 507, true);
    draw_core_layer(pic, 100, Xc - X0, Yo - 100, s, sp);
    p.plaster(Xc, 100, Xn, Yo);
    // The slab cuts the core and the inner plaster in two, while the outer plaster and insulation
    // run through from 100 to 607.
    draw_core_layer(pic, Yu, Xc - X0, 607 - Yu, s, sp);
    p.plaster(Xc, Yu, Xn, 607);
    p.plaster(Xn, Yu, 737, Yu + s * i);
    left_height_dimension(pic, Yo, Yu, Xo - 3, sp.slab, 14);
    const double floor_mm = double(sp.finish) + double(sp.screed) + double(sp.impact);
    struct Marker {
      double y, r, q, arrow;
      const char* title;
      double level;
    };
    // One arrow comes from above the slab, the other from below. With L 2800, a 110 mm floor and a
    // 200 mm slab the levels are 2690 and 2490.
    const Marker markers[] = {{Yo, Yo - 24, Yo - 11, -8, "OK Rohdecke", L - floor_mm},
                              {Yu, Yu + 23, Yu + 36, 8, "UK Rohdecke", L - floor_mm - double(sp.slab)}};
    for (const Marker& m : markers) {
      p.text(34, m.r, m.title, 13, slate, false, -1);
      p.text(199, m.r, format_base_level(float(m.level)), 14, teal, true, 1);
      p.line(34, m.q, 199, m.q, teal, 1.0);
      p.line(199, m.q, 215, m.q, teal, 1.0);
      p.line(215, m.q, 215, m.y, teal, 0.85);
      const CanvasPt head[] = {{209, float(m.y + m.arrow)}, {215, float(m.y)}, {221, float(m.y + m.arrow)}};
      add_picture_polygon(pic, head, 3, teal, no_colour, 0);
      p.line(207, m.y, 241, m.y, grey, 0.75);
    }
    p.callout(true, "Deckenauflager", 204, 14, 215, 232, (X0 + Xc) / 2, Yo - 1);
    p.callout(true, "Dämmung durchgehend", Yu + 64, 14, Yu + 75, 232, (Xi + X0) / 2, Yu + 12);
    concrete_rect(pic, Yo, 327, s * slab);
    chain.push_back(Yu + s * i);
    row4 = "Stahlbeton", value4 = sp.slab, c4 = (Yo + Yu) / 2;
    // The ceiling plaster is drawn with the inner plaster's thickness, so its row shows that value
    // and shares link 3.
    row5 = "Deckenputz", value5 = sp.inside, link5 = 3, c5 = Yu + s * i / 2;
    summary = "UK Decke";
  }

  // Tail.
  p.rect(Xn, 245, Xf, Yo, 0xe4c373, ink, 0.9);
  zigzag_insulation_rect(pic, Xf, Y2, 737 - Xf, Yo - Y2, false);
  p.rect(Xf, Y1, 737, Y2, 0xeae9e4, ink, 1.0);
  screed_grain(pic, Xf, Y1, Y2);
  p.line(Xf, Y2, 737, Y2, slate, 1.7);
  p.rect(Xf, 245, 737, Y1, 0xebd4b8, ink, 1.1);
  // With s at 0 the joint would never move forward and the loop would not end. Boards are 125 mm
  // long: at s = 0.5 and Xf 507.5 the joints fall at 570, 632.5 and 695, and the last board is cut
  // at 737.
  if (s > 0 && std::isfinite(s) && Xf < 737) {
    for (double a = Xf;;) {
      const double b = std::min(a + 125 * s, 737.0);
      p.line(a, 245, b, Y1, 0x986b40, 0.75);
      p.line(b, 245, b, Y1, ink, 0.85);
      if (b >= 737) break;
      a = b;
    }
  }
  p.line(Xf, 245, 737, 245, ink, 1.8);
  // The skirting is 12 mm thick, so it covers the 10 mm edge strip beneath it.
  p.rect(Xn, 245 - 65 * s, Xn + 12 * s, 245, 0xf2e5d6, ink, 1.0);
  p.line(410, Yo - 1, 737, Yo - 1, ink, 1.75);
  {
    p.text(698, 187, "Randstreifen", 12.5, ink, false, 1);
    p.line(698, 198, Xn + 30, 198, slate, 0.8);
    p.line(Xn + 30, 198, Xn + 5 * s, (245 + Yo) / 2, slate, 0.8);
    p.dot(Xn + 5 * s, (245 + Yo) / 2, 2.0);
  }
  p.line(754, 241, 754, chain.back() + 4, ink, 0.9);
  for (double y : chain) {
    p.line(739, y, 758, y, grey, 0.7);
    p.tick(754, y);
  }
  {
    // The last two rows follow their layers but keep clear of the fixed rows and of each other:
    // layer centres at 350 and 402.5 give rows at 351 and 402.5.
    const double y4 = std::max(c4, 351.0), y5 = std::max(c5, y4 + 32);
    struct Row {
      const char* name;
      float value;
      std::int32_t link;
      double c, y;
    };
    const Row rows[] = {{"Parkett", sp.finish, 11, (245 + Y1) / 2, 256},
                        {"Estrich", sp.screed, 12, (Y1 + Y2) / 2, 286},
                        {"Trittschall", sp.impact, 13, (Y2 + Yo) / 2, 316},
                        {row4.c_str(), value4, 14, c4, y4},
                        {row5.c_str(), value5, link5, c5, y5}};
    for (const Row& r : rows) {
      p.line(760, r.c, 797, r.y, slate, 0.85);
      p.line(797, r.y, 804, r.y, slate, 0.85);
      p.text(811, r.y, r.name, 13, ink, false, -1, r.link);
      p.text(966, r.y, format_base_mm(r.value), 13.5, ink, true, 1, r.link);
    }
  }
  {
    const CanvasPt tri[] = {{718, 245}, {711, 234}, {725, 234}};
    add_picture_polygon(pic, tri, 3, teal, teal, 0.8f);
    p.line(711, 234, 966, 234, teal, 1.0);
    p.text(721, 220, "OK Fertigboden", 13, slate, false, -1);
    p.text(966, 220, format_base_level(float(L)), 15, teal, true, 1);
  }
  p.line(782, 572, 966, 572, grey, 0.85);
  p.text(782, 588, "Bodenaufbau", 12.8, slate, false, -1);
  p.text(966, 588, format_base_mm(sp.finish + sp.screed + sp.impact) + " mm", 13, ink, true, 1);
  p.text(782, 613, summary, 12.8, slate, false, -1);
  // This is the level of the slab's underside: perimeter insulation or ceiling plaster is not
  // taken off, although the chain beside it goes on to include them.
  p.text(966,
         613,
         format_base_level(
             float(L - double(sp.finish) - double(sp.screed) - double(sp.impact) - double(sp.slab))),
         14,
         teal,
         true,
         1);
  p.callout(
      true, "Außenputz · " + format_base_mm(sp.outside) + " mm", 108, 14, 119, 232, (Xo + Xi) / 2, 123, 0);
  p.callout(true,
            std::string(detail::insulation_material_name(sp)) + " · " + format_base_mm(sp.insulation) + " mm",
            150,
            14,
            161,
            232,
            (Xi + X0) / 2,
            162,
            1);
  p.callout(false,
            std::string(core_material_name(core_material_code(sp))) + " · " + format_base_mm(sp.core) + " mm",
            108,
            14,
            119,
            770,
            (X0 + Xc) / 2,
            126,
            2);
  p.callout(
      false, "Innenputz · " + format_base_mm(sp.inside) + " mm", 150, 14, 161, 770, (Xc + Xn) / 2, 162, 3);
  p.text(34, 624, "Maße in mm   ·   Höhen in m", 12, slate, false, -1);
}

}  // namespace ortval::detail_ui
