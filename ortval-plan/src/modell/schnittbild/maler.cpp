/*
 * Appends fills, hatching and outlines of concrete bands, floor slabs and stair bands to a
 * picture. draw_floor_slab maps its intervals through the SectionTransform, hands the slab to
 * draw_concrete_band and stacks the floor layers above it; both use draw_hatch. The order of the
 * calls matters: fills come first, hatching next and outlines last, so that the edges stay
 * visible.
 */
#include "ortval-plan/src/modell/schnittbild/maler.hpp"

#include <algorithm>

namespace ortval::schnittbild {
namespace {

using namespace draw;

}  // namespace

void draw_hatch(Picture& p, double x, double y, double w, double h, double first, double step,
                std::uint32_t c) {
  // g is x + y measured from the corner, and a and b clip the line to the rectangle. With w = 20,
  // h = 10 and g = 22.5 it runs from (12.5, 10) to (20, 2.5).
  for (double g = first; g < w + h; g += step) {
    const double a = std::max(g - h, 0.0), b = std::min(g, w);
    line(p, x + a, y + g - a, x + b, y + g - b, 0.65, c);
  }
}

void draw_concrete_band(Picture& p, double x, double y, double w, double h) {
  rect(p, x, y, w, h, 0xe0e7e9, no_colour, 0);
  if (h > 4) {
    if (w + h > 7.5) draw_hatch(p, x, y, w, h, 7.5, 15, 0x9cadb5);
    const double m = y + 0.55 * h;
    for (double g = 10; g < w - 2; g += 15) {
      const CanvasPt stone[] = {
          {float(x + g - 1.6), float(m)}, {float(x + g), float(m - 1.7)}, {float(x + g + 1), float(m + 1)}};
      detail_ui::add_picture_polygon(p, stone, 3, kGrey, no_colour, 0);
      detail_ui::add_picture_circle(p, {float(x + g - 4), float(m - 0.8)}, 0.55f, kSlate, no_colour, 0);
    }
  }
  rect(p, x, y, w, h, no_colour, kInk, 1.15);
}

void draw_floor_slab(Picture& p, const SectionTransform& tr, const gebaeude::Plate& plate,
                     const std::vector<Interval>& intervals, bool highlighted) {
  for (const Interval& iv : intervals) {
    const double x0 = tr.x(iv.from), x1 = tr.x(iv.to), w = x1 - x0;
    if (!(w >= 0.01)) continue;
    const double slab_top = tr.y(-plate.finish);
    draw_concrete_band(p, x0, slab_top, w, tr.y(-plate.finish - plate.slab) - slab_top);
    // The third layer is what remains of the finish: 0.15 with top 0.015 and screed 0.06 leaves
    // 0.075.
    const std::pair<double, std::uint32_t> layers[] = {
        {plate.top, 0xd7b485}, {plate.screed, 0xe9e9e5}, {plate.finish - plate.top - plate.screed, 0xffe6ae}};
    double depth = 0;  // metres below the finished floor
    for (const auto& [thickness, colour] : layers) {
      const double y = tr.y(-depth), h = tr.y(-depth - thickness) - y;
      // A layer under 0.01 units, or a negative remainder, is skipped without moving depth.
      if (!(h >= 0.01)) continue;
      rect(p, x0, y, w, h, colour, h > 1.3 ? kSlate : no_colour, 0.64);
      if (h > 2.8) draw_hatch(p, x0, y, w, h, 2.7, 5.4, 0xa69b8a);
      depth += thickness;
    }
    line(p, x0, tr.floor_y, x1, tr.floor_y, highlighted ? 2.1 : 1.4, highlighted ? kTeal : kInk);
  }
}

void draw_sloped_bands(Picture& p, const SectionTransform& tr, const std::vector<SlopedBand>& bands) {
  for (const SlopedBand& b : bands) {
    const float x0 = tr.x(b.from), x1 = tr.x(b.to);
    // The thickness is taken vertically, not at right angles to the slope.
    const CanvasPt q[] = {
        {x0, tr.y(b.z0)}, {x1, tr.y(b.z1)}, {x1, tr.y(b.z1 - b.thickness)}, {x0, tr.y(b.z0 - b.thickness)}};
    const std::uint32_t fill = b.flag ? 0xb7c9cd : b.kind == 2 ? 0xe8caaa : 0xd6e8ed;
    detail_ui::add_picture_polygon(p, q, 4, fill, kInk, 0.95f);
  }
}

}  // namespace ortval::schnittbild
