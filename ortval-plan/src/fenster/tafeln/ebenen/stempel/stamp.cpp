/*
 * Fits a storey's outline and wall axes into a small plan picture, either as a view for vector
 * drawing or as a finished RGBA image. Both ways gather bounds, turn them into a centre and
 * extent, and take the scale of the tighter direction, so the whole plan stays visible. The image
 * is returned with its view, which to_screen can use to place further points over it. A stored
 * raster can be checked against the current walls, outline and size before a new one is made.
 */
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/stamp.hpp"

#include <algorithm>
#include <cmath>

namespace ortval::ebenen::stempel {
namespace {

// Each coordinate counts on its own: a point with a NaN x still widens the bounds in y.
void widen(StampBounds& b, double x, double y) {
  if (!std::isnan(x)) b.min.x = std::min(b.min.x, x), b.max.x = std::max(b.max.x, x);
  if (!std::isnan(y)) b.min.y = std::min(b.min.y, y), b.max.y = std::max(b.max.y, y);
}

// The smaller of the two; when one is NaN, the other.
float smaller(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::min(a, b);
}

struct Frame {
  double centre_x, centre_y, dx, dy;
};
// Extents are at least 0.1, so the scale never divides by zero, even for a single point or one
// straight wall. Without any points the bounds are still inverted, which gives extents of 0.1 and
// a NaN centre.
Frame frame_of(const StampBounds& b) {
  return {(b.min.x + b.max.x) / 2,
          (b.min.y + b.max.y) / 2,
          std::max(b.max.x - b.min.x, 0.1),
          std::max(b.max.y - b.min.y, 0.1)};
}

}  // namespace

// Starts inverted at plus and minus infinity, so the first point sets both corners. Items other
// than walls do not affect the bounds.
StampBounds stamp_bounds(const std::vector<Pt>& outline, const Items& items) {
  constexpr double inf = INFINITY;
  StampBounds b{{inf, inf}, {-inf, -inf}};
  for (Pt p : outline) widen(b, p.x, p.y);
  for (const auto& it : items)
    if (it.kind == gebaeude::Kind::wall) {
      widen(b, it.a.x, it.a.y);
      widen(b, it.b.x, it.b.y);
    }
  return b;
}

// A plain shift and scale without flipping y: with centre (5, 4), scale 20 and a rectangle centre
// of (100, 60), the point (6, 4) lands at (120, 60).
std::pair<float, float> to_screen(const StampView& v, Pt p, float rect_centre_x, float rect_centre_y) {
  return {float((p.x - v.centre_x) * v.scale + rect_centre_x),
          float((p.y - v.centre_y) * v.scale + rect_centre_y)};
}

// Leaves a margin of 8 points left and right and 7 above and below. A plan of 10 by 8 m in 216 by
// 134 points allows 200 / 10 = 20 and 120 / 8 = 15, so the scale is 15.
StampView vector_view(const std::vector<Pt>& outline, const Items& items, float width, float height) {
  const Frame f = frame_of(stamp_bounds(outline, items));
  return {f.centre_x, f.centre_y, smaller(float((width - 16) / f.dx), float((height - 14) / f.dy))};
}

std::optional<bezug::Box> stamp_stair_opening(const gebaeude::House& house) {
  return bezug::stair_opening_rect(house, house.active);
}

std::vector<WallSegment> wall_segments(const Items& items) {
  std::vector<WallSegment> out;
  for (const auto& it : items)
    if (it.kind == gebaeude::Kind::wall) out.push_back({it.a.x, it.a.y, it.b.x, it.b.y});
  return out;
}

std::pair<StampImage, StampView> rasterise_wall_axes(const std::vector<WallSegment>& walls,
                                                     const std::vector<Pt>& outline, float width,
                                                     float height) {
  StampBounds b{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
  for (Pt p : outline) widen(b, p.x, p.y);
  for (const WallSegment& w : walls) {
    widen(b, w.ax, w.ay);
    widen(b, w.bx, w.by);
  }
  const Frame f = frame_of(b);
  StampImage image;
  // Two pixels per point, so a width of 216 makes an image 432 pixels wide. The lower limit keeps
  // room for one 2 by 2 dot.
  image.width = std::clamp(int(std::lround(2 * width)), 2, 1024);
  image.height = std::clamp(int(std::lround(2 * height)), 2, 1024);
  image.rgba.assign(std::size_t(image.width) * std::size_t(image.height) * 4, 0);
  const float scale =
      smaller(float(std::max(height - 14, 1.0f) / f.dy), float(std::max(width - 16, 1.0f) / f.dx));
  // Pixels per metre, twice the scale in points. The returned view carries the scale in points, so
  // the two must not be mixed.
  const double px_scale = 2.0 * double(scale);
  // Does no bounds check of its own; the test in the loop below has to hold before it is called.
  auto put = [&](int x, int y) {
    std::uint8_t* p = &image.rgba[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4];
    p[0] = wall_colour.r, p[1] = wall_colour.g, p[2] = wall_colour.b, p[3] = 255;
  };
  for (const WallSegment& w : walls) {
    const double x0 = (w.ax - f.centre_x) * px_scale + image.width / 2.0;
    const double y0 = (w.ay - f.centre_y) * px_scale + image.height / 2.0;
    const double x1 = (w.bx - f.centre_x) * px_scale + image.width / 2.0;
    const double y1 = (w.by - f.centre_y) * px_scale + image.height / 2.0;
    const double run = std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)));
    // Walls lie within the bounds, so a run is at most the image's diagonal; a NaN end draws nothing.
    if (!(run <= 1e6)) continue;
    // One step per pixel along the longer direction leaves no gaps: from (10, 10) to (40, 20)
    // there are 30 steps of 1 in x and a third in y. The minimum of 1 avoids dividing by zero for
    // a wall without length, which becomes a dot.
    const double steps = std::max(run, 1.0);
    for (double j = 0; j <= steps; ++j) {
      const double x = std::max(std::floor(x0 + (x1 - x0) * j / steps), 0.0);
      const double y = std::max(std::floor(y0 + (y1 - y0) * j / steps), 0.0);
      // The 2 by 2 dot also needs its right and lower neighbours inside the image. A NaN position
      // fails this comparison and is skipped.
      if (x + 1 < image.width && y + 1 < image.height) {
        put(int(x), int(y));
        put(int(x) + 1, int(y));
        put(int(x), int(y) + 1);
        put(int(x) + 1, int(y) + 1);
      }
    }
  }
  return {std::move(image), StampView{f.centre_x, f.centre_y, scale}};
}

// Compares exactly, without tolerance, so the smallest shift asks for a new image. The sizes are
// checked before std::equal, which would otherwise read past a shorter stored outline; a NaN in
// the outline never matches and so rules out reuse.
bool raster_reusable(const StampRaster& e, const std::vector<WallSegment>& walls,
                     const std::vector<Pt>& outline, float width, float height) {
  return e.width == width && e.height == height && e.outline.size() == outline.size() &&
         std::equal(outline.begin(),
                    outline.end(),
                    e.outline.begin(),
                    [](Pt a, Pt b) { return a.x == b.x && a.y == b.y; }) &&
         e.walls == walls;
}

}  // namespace ortval::ebenen::stempel
