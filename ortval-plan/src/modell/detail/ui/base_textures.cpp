/*
 * Fills rectangles with material patterns by appending lines, dots and small polygons to a
 * picture, and writes the texts for heights and levels. Later items lie on top of earlier ones, so
 * a pattern with a background adds its filled rectangle first and its marks afterwards. The
 * irregular positions come from hashing a running counter, so no state outlives a call. The core
 * layer chooses its pattern by material code and hands concrete on to the concrete pattern.
 */
#include "ortval-plan/src/modell/detail/ui/base_textures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/modell/detail/ui/changes.hpp"

namespace ortval::detail_ui {
namespace {

constexpr std::uint32_t ink = 0x18272c, grey = 0x809096;
constexpr std::uint32_t phi = 0x9E3779B1u;

// Folds the high bits into the low ones and takes the remainder, giving a multiple of 1/997 from 0
// up to 996/997, never 1. Unsigned arithmetic wraps, so callers may add or subtract any offset to
// get a further independent-looking value.
double frac(std::uint32_t v) {
  return double((v ^ (v >> 15)) % 997u) / 997.0;
}

// Colour comes before width here, while Line itself takes width before colour.
void line(DetailPicture& pic, double x0, double y0, double x1, double y1, std::uint32_t c, double w) {
  pic.items.emplace_back(Line{{float(x0), float(y0)}, {float(x1), float(y1)}, float(w), c});
}

void rect(DetailPicture& pic, double x, double y, double w, double h, std::uint32_t fill,
          std::uint32_t stroke, double width) {
  const CanvasPt r[] = {
      {float(x), float(y)}, {float(x + w), float(y)}, {float(x + w), float(y + h)}, {float(x), float(y + h)}};
  add_picture_polygon(pic, r, 4, fill, stroke, float(width));
}

void dot(DetailPicture& pic, double x, double y, double r, std::uint32_t fill) {
  pic.items.emplace_back(Circle{{float(x), float(y)}, float(r), fill, no_colour, 0});
}

// The pattern loops run up to bounds made from these values; an infinite bound would never be
// reached.
bool finite(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

}  // namespace

void hatch45(DetailPicture& pic, double x, double y, double w, double h, double p, std::uint32_t colour,
             double width) {
  // The negated test also turns away a NaN pitch; a pitch of zero would leave t standing still.
  if (!(p > 0) || !finite(x, y, w, h)) return;
  for (double t = p / 2; t < w + h; t += p) {
    // Each line keeps x + y constant at t, and a and b cut it at the rectangle. With w 20, h 10
    // and p 8.5 the second line has t 12.75, a 2.75 and b 12.75, so it runs from the bottom edge
    // at 2.75 to the top edge at 12.75.
    const double a = std::max(t - h, 0.0), b = std::min(t, w);
    line(pic, x + a, y + t - a, x + b, y + t - b, colour, width);
  }
}

void zigzag_insulation_rect(DetailPicture& pic, double x, double y, double w, double h, bool down) {
  rect(pic, x, y, w, h, 0xfdf3d6, ink, 1.1);
  const double L = down ? h : w, T = down ? w : h;
  // One stroke takes about 0.23 of the thickness, held between 5.5 and 19 units, and the count is
  // rounded so that whole strokes fill the length. Length 200 at thickness 100 gives 200 / 19 =
  // 10.5, so 11 strokes.
  const double q = std::floor(L / std::min(19.0, std::max(5.5, 0.23 * T)) + 0.5);
  // A NaN count fails the comparison and falls back to two strokes; the cap of 4000 applies before
  // the cast.
  const long n = q >= 2 ? long(std::min(q, 4000.0)) : 2;
  for (long k = 0; k < n; ++k) {
    const double a0 = double(k) * L / double(n), a1 = double(k + 1) * L / double(n);
    // Even strokes cross one way and odd ones back, so each begins where the last ended, 1.3 units
    // inside the edge.
    const double c0 = k % 2 == 0 ? 1.3 : T - 1.3, c1 = k % 2 == 0 ? T - 1.3 : 1.3;
    if (down)
      line(pic, x + c0, y + a0, x + c1, y + a1, 0x9f7d33, 1.0);
    else
      line(pic, x + a0, y + c0, x + a1, y + c1, 0x9f7d33, 1.0);
  }
}

void draw_core_layer(DetailPicture& pic, double y, double w, double h, double s, const detail::Spec& spec) {
  const std::uint8_t code = core_material_code(spec);
  if (code == 1) {
    concrete_rect(pic, y, w, h);
    return;
  }
  if (code == 0) {
    rect(pic, 410, y, w, h, 0xf5eee6, ink, 1.5);
    hatch45(pic, 410, y, w, h, 8.5, 0xb39c89, 0.63);
    // Bed joints are counted from the bottom edge, so a cut course ends up at the top. With h 300
    // and s 0.5 the step is 62.5 and joints lie 237.5, 175, 112.5 and 50 below y.
    const double step = 125 * s;
    if (!(step > 0) || !std::isfinite(step)) return;
    for (double e = y + h - step; e > y + 3; e -= step) {
      // A joint is a light band 2.6 wide with a thin line along each of its two edges; the band
      // must come first or it would cover them.
      line(pic, 410.9, e, 410 + w - 0.9, e, 0xfffcf8, 2.6);
      line(pic, 410, e - 1.3, 410 + w, e - 1.3, 0x9f8d7e, 0.7);
      line(pic, 410, e + 1.3, 410 + w, e + 1.3, 0x9f8d7e, 0.7);
    }
    return;
  }
  rect(pic, 410, y, w, h, 0xf5f5f2, ink, 1.5);
  if (code == 2)
    hatch45(pic, 410, y, w, h, 6.5, 0xd5b175, 0.63);
  else
    hatch45(pic, 410, y, w, h, 10.5, code == 3 ? 0x7796b0 : 0xb4a28d, 0.63);
}

void rigid_insulation_rect(DetailPicture& pic, double x, double y, double w, double h) {
  rect(pic, x, y, w, h, 0xf6e6c6, ink, 1.1);
  hatch45(pic, x, y, w, h, 9, 0xbd9552, 0.63);
  const double longer = std::isnan(h) ? w : std::max(w, h);
  // Equal boards replace a short remainder: 200 units need 3 boards, with joints at 66.7 and
  // 133.3, while 74 units need one and get no joint.
  const double q = std::ceil(longer / 74);
  // Written so that NaN leaves as well; the upper limit also keeps infinity away from the cast.
  if (!(q > 1) || !(q < 10000)) return;
  const long n = long(q);
  for (long i = 1; i < n; ++i) {
    if (w < h)
      line(pic, x, y + double(i) * h / double(n), x + w, y + double(i) * h / double(n), 0x977541, 0.85);
    else
      line(pic, x + double(i) * w / double(n), y, x + double(i) * w / double(n), y + h, 0x977541, 0.85);
  }
}

void concrete_rect(DetailPicture& pic, double y, double w, double h) {
  rect(pic, 410, y, w, h, 0xe7ebeb, ink, 1.55);
  if (finite(y, w, h, 0)) {
    // k runs on across the rows, so a new row does not repeat the one above. Within a row g moves
    // by phi whenever k moves by one, which keeps the two in step.
    std::uint32_t k = 0;
    for (double d = y + 6; d < y + h - 4;) {
      std::uint32_t g = k * phi;
      double u = 416 + 5 * frac(g + 535203442u);
      g += 1401181143u;
      while (u < 410 + w - 5) {
        const double m = d - 1.5 + 3 * frac(g + 1253254618u);
        if (k % 3 != 0) {
          dot(pic, u, m, 0.4 + 0.46 * frac(g), 0x859397);
        } else {
          // Every third element is a triangle of size 0.8 to below 2.75; the row and column
          // margins keep even the largest inside the outline.
          const double o = 0.8 + 1.95 * frac(g - 2027808452u);
          const CanvasPt tri[] = {{float(u - 1.25 * o), float(m)},
                                  {float(u + 0.45 * o), float(m - o)},
                                  {float(u + o), float(m + 0.75 * o)}};
          add_picture_polygon(pic, tri, 3, 0xc3cccd, 0x869498, 0.6f);
        }
        ++k;
        u += 5 + 8 * frac(g - 387276917u);
        g += phi;
      }
      d += 6.8 + 4.3 * frac(g + 2027808452u);
    }
  }
  // This rectangle must stay without a fill, since a filled one would hide the grains.
  rect(pic, 410, y, w, h, no_colour, ink, 1.55);
}

void soil_rect(DetailPicture& pic, double x, double y, double w, double h, bool gravel) {
  rect(pic, x, y, w, h, gravel ? 0xf6f5f0 : 0xf1ede3, no_colour, 0);
  if (!finite(x, y, w, h)) return;
  std::uint32_t k = 0;
  for (double b = y + 6; b < y + h - 5; b += gravel ? 9 : 11) {
    std::uint32_t g = k * phi;
    double u = x + 6 + 5 * frac(g - 91423867u);
    while (u < x + w - 5) {
      const double m = b - 1 + 2 * frac(g + 831056492u), o = 2 + 2.1 * frac(g);
      // Gravel is all stones; in other soil every fourth element is a stone and the rest are a
      // short rising stroke with a dot beneath.
      if (gravel || k % 4 == 0) {
        const CanvasPt stone[] = {{float(u - o), float(m)},
                                  {float(u - 0.5 * o), float(m - 0.74 * o)},
                                  {float(u + 0.52 * o), float(m - 0.75 * o)},
                                  {float(u + o), float(m + 0.4 * o)},
                                  {float(u - 0.1 * o), float(m + 0.76 * o)}};
        add_picture_polygon(pic, stone, 5, 0xfaf9f4, 0x998e7c, 0.65f);
      } else {
        line(pic, u - o, m + 1, u + o, m - 1, 0xab9d88, 0.7);
        dot(pic, u, m + 2.6, 0.6, 0x948977);
      }
      ++k;
      u += 9 + 4 * frac(g + 2027808452u);
      g += phi;
    }
  }
}

void screed_grain(DetailPicture& pic, double x0, double y1, double y2) {
  if (!finite(x0, y1, y2, 0)) return;
  std::uint32_t k = 2;
  for (double b = y1 + 3; b < y2 - 2; b += 5) {
    std::uint32_t g = k * phi;
    // The right end is fixed at 734, so an x0 close to it or beyond gives no dots.
    for (double u = x0 + 4 + 6 * frac(g); u < 734;) {
      dot(pic, u, b - 1 + 2 * frac(g), 0.45 + 0.46 * frac(g + 0x17156075u), 0x888983);
      u += 5 + 4 * frac(g + 0x3C6EF362u);
      ++k;
      g += phi;
    }
  }
}

void left_height_dimension(DetailPicture& pic, double y1, double y2, double xe, float value,
                           std::uint8_t field) {
  line(pic, 246, y1 - 6, 246, y2 + 6, ink, 0.85);
  for (double y : {y1, y2}) {
    line(pic, 241, y, xe, y, grey, 0.72);
    line(pic, 242.5, y + 3.5, 249.5, y - 3.5, ink, 1.45);
  }
  add_picture_text(pic, 236, float((y1 + y2) / 2), format_base_mm(value), 13, ink, true, 1);
  // The link holds the index of the text just added, so nothing may be appended between the two
  // calls.
  pic.links.emplace_back(pic.items.size() - 1, field);
}

std::string format_base_mm(float v) {
  const double x = v;
  const double whole = std::round(x);
  // A NaN or infinite value fails this test and goes on with one decimal.
  const bool whole_mm = std::abs(x - whole) <= 0.001 && std::abs(whole) < 1e15;
  return grundlage::text::decimal_comma(whole_mm ? whole : x, whole_mm ? 0 : 1);
}

std::string format_base_level(float v) {
  // 0.4 mm is 0.0004 m, which three decimals cannot show, so such values get the plus-minus sign
  // instead of a direction.
  if (std::abs(v) < 0.5f) return "±0,000";
  const float q = v / 1000.0f;
  return grundlage::text::decimal_comma(q, 3, grundlage::text::Zeros::keep, true);
}

}  // namespace ortval::detail_ui
