/*
 * Rasterises quads, lines and symbols into a frame's colour, depth and class buffers, where a
 * larger depth is nearer to the viewer. The drawing functions test against the stored depth, so
 * surfaces have to be in place before the glass, lines and symbols that lie over them. mark_edges
 * then darkens outlines from the depth and class left behind, and finish_frame reduces the result
 * to the output size. A row band limits the rows a call writes, but mark_edges also reads the rows
 * next to its band, so their depth and class must be finished first.
 */
#include "ortval-plan/src/modell/raum/cpu_frame.hpp"

#include "ortval-plan/src/modell/raum/navigation_scene.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <tbb/parallel_for.h>

namespace ortval::raum {

namespace {

// Adding 0.5 rounds to the nearest value: from 100 towards 200 with k 0.25 gives 125. NaN keeps
// the old value, since neither NaN nor a value out of range may be converted to an integer.
std::uint8_t towards(std::uint8_t c, std::uint8_t t, double k) {
  const double v = double(c) + (double(t) - double(c)) * k + 0.5;
  return std::isnan(v) ? c : std::uint8_t(std::clamp(v, 0.0, 255.0));
}

void put(CpuFrame& f, std::size_t i, Rgb c) {
  f.colour[3 * i] = c.r;
  f.colour[3 * i + 1] = c.g;
  f.colour[3 * i + 2] = c.b;
}

// The world height of the surface stored at a pixel of row centre yc.
float stored_height(const CpuFrame& f, const OrthoView& v, std::size_t i, float yc) {
  return f.depth[i] * v.depth.z + ((yc - v.cy) / v.scale) * v.down.z;
}

}  // namespace

std::uint8_t orientation_class(float nx, float ny) {
  return orientation_code(nx, ny);
}

// Corners 0, 1 and 3 alone fix the depth plane and the pane's coordinates, so the quad is taken as
// a flat parallelogram.
void fill_quad(CpuFrame& f, const ScreenQuad& q, Rgb colour, std::uint8_t klass, bool glass, RowBand band) {
  const float x0 = q[0].x, y0 = q[0].y, z0 = q[0].z;
  const float det = (q[1].x - x0) * (q[3].y - y0) - (q[1].y - y0) * (q[3].x - x0);
  // Written as a negation so that NaN is turned away together with quads seen edge-on. The
  // absolute value admits both windings.
  if (!(std::abs(det) >= 0.00001f)) return;
  const float dzdx = ((q[3].y - y0) * (q[1].z - z0) - (q[1].y - y0) * (q[3].z - z0)) / det;
  const float dzdy = ((q[3].z - z0) * (q[1].x - x0) - (q[1].z - z0) * (q[3].x - x0)) / det;
  for_each_span(
      q,
      f.width,
      f.height,
      [&](std::uint64_t i, std::uint64_t a, std::uint64_t b) {
        const float yc = float(i) + 0.5f;
        // Depth is taken at the pixel centre of the span's start and then stepped by dzdx.
        float z = z0 + dzdx * (float(a) + 0.5f - x0) + dzdy * (yc - y0);
        for (std::uint64_t j = a; j < b; ++j, z += dzdx) {
          const std::size_t p = std::size_t(i * f.width + j);
          // At equal depth the later quad wins.
          if (!(z >= f.depth[p])) continue;
          // Opaque quads replace colour, depth and class. Glass changes colour alone, so an opaque
          // quad behind the pane drawn later would paint over the tint.
          if (!glass) {
            f.depth[p] = z;
            put(f, p, colour);
            f.klass[p] = klass;
            continue;
          }
          const float xc = float(j) + 0.5f;
          // u runs from 0 at corner 0 to 1 at corner 1, and v likewise towards corner 3.
          const float u = ((q[3].y - y0) * (xc - x0) - (q[3].x - x0) * (yc - y0)) / det;
          const float v = ((q[1].x - x0) * (yc - y0) - (q[1].y - y0) * (xc - x0)) / det;
          // The fraction of t repeats 2.7 times along u, and v slants the streaks. At u = v = 0.5,
          // t is 1.01 and wraps to 0.01, inside the wide streak, so k is 0.11 + 0.36 = 0.47.
          float t = v * -0.68f + u * 2.7f;
          t -= std::floor(t);
          const double streak = (t < 0.145f || (t >= 0.18f && t < 0.205f)) ? 0.36 : 0.0;
          const double k = std::clamp(double(v) * 0.22 + streak, 0.0, 1.0);
          const Rgb tinted{towards(colour.r, 232, k), towards(colour.g, 250, k), towards(colour.b, 255, k)};
          f.colour[3 * p] = towards(f.colour[3 * p], tinted.r, 0.68);
          f.colour[3 * p + 1] = towards(f.colour[3 * p + 1], tinted.g, 0.68);
          f.colour[3 * p + 2] = towards(f.colour[3 * p + 2], tinted.b, 0.68);
        }
      },
      band);
}

void draw_line(CpuFrame& f, const LineItem& line, const OrthoView& v, RowBand band) {
  const ScreenPoint s = project(v, line.start), e = project(v, line.end);
  const float dx = e.x - s.x, dy = e.y - s.y, len2 = dx * dx + dy * dy;
  if (!std::isfinite(len2)) return;
  // The radius grows with the frame's factor. The minimum of 0.55 is just over half a pixel, so a
  // thin line cannot slip between pixel centres and break up.
  const float r = std::max(float(f.factor) * line.width * 0.5f, 0.55f);
  // Negative values and NaN become 0 before the conversion to unsigned, which could not represent
  // them.
  auto clip = [](double v, std::uint64_t n) { return v > 0 ? std::uint64_t(std::min(v, double(n))) : 0; };
  const std::uint64_t c0 = clip(std::floor(std::min(s.x, e.x) - r), f.width),
                      c1 = clip(std::ceil(std::max(s.x, e.x) + r), f.width),
                      r0 = std::max(clip(std::floor(std::min(s.y, e.y) - r), f.height), band.begin),
                      r1 = std::min(clip(std::ceil(std::max(s.y, e.y) + r), f.height), band.end);
  for (std::uint64_t i = r0; i < r1; ++i) {
    const float yc = float(i) + 0.5f;
    std::uint64_t a = c0, b = c1;
    // For a line taller than its own width, each row is narrowed to the columns near the line.
    // Flatter lines keep the full box, which also avoids dividing by a dy of zero. The distance
    // test below decides exactly.
    if (2 * r < std::abs(dy)) {
      const float cx = s.x + dx / dy * (yc - s.y), half = (std::abs(dx / dy) + 1) * r + 1;
      a = std::max(a, clip(std::trunc(cx - half), f.width));
      b = std::min(b, clip(std::trunc(cx + half) + 1, f.width));
    }
    for (std::uint64_t j = a; j < b; ++j) {
      const float xc = float(j) + 0.5f;
      // t is the nearest point on the segment; clamping it gives round ends. The lower bound on
      // len2 lets a line of no length come out as a dot.
      const float t = std::clamp(((xc - s.x) * dx + (yc - s.y) * dy) / std::max(len2, 0.00001f), 0.0f, 1.0f);
      const float px = s.x + t * dx - xc, py = s.y + t * dy - yc;
      if (px * px + py * py > r * r) continue;
      const std::size_t p = std::size_t(i * f.width + j);
      const float z = s.z + t * (e.z - s.z);
      // The small tolerance lets a line lying on a surface show in spite of rounding.
      if (!(f.depth[p] <= z + 0.001f)) continue;
      // Over class 255, a point lower in the world than the stored surface is hidden even though
      // it passed the depth test.
      if (f.hide_below_tops && f.klass[p] == 255 &&
          line.start.z + t * (line.end.z - line.start.z) + 0.001f < stored_height(f, v, p, yc))
        continue;
      // Class stays that of the surface below, so mark_edges does not take the line for a change
      // of class.
      f.depth[p] = z;
      put(f, p, line.colour);
    }
  }
}

void draw_symbol(CpuFrame& f, Vec3 position, std::uint8_t kind, bool marked, const OrthoView& v,
                 bool has_slabs, RowBand band) {
  const float w = float(f.factor);
  const bool slab_size = has_slabs && !marked;
  // D is half the symbol's size in pixels. With factor 2 and scale 200 the raw value 31 is cut to
  // 28, or to 18 for an unmarked symbol when there are slabs.
  const float D = std::clamp(f.scale * 0.155f, slab_size ? 2.6f * w : 7 * w, slab_size ? 9 * w : 14 * w);
  const bool light = kind == 6;
  const Rgb paper = light ? Rgb{255, 240, 185} : Rgb{207, 244, 249};
  const Rgb ink = marked ? colours::mark : light ? colours::light_fixture : colours::air_outlet;
  const ScreenPoint s = project(v, position);
  auto bound = [](float b, std::uint64_t n) {
    return b > 0 ? std::uint64_t(std::min(double(b), double(n))) : 0;
  };
  const std::uint64_t r0 = std::max(bound(s.y - D - 3 * w, f.height), band.begin),
                      r1 = std::min(bound(s.y + D + 3 * w, f.height), band.end),
                      c0 = bound(s.x - D - 3 * w, f.width), c1 = bound(s.x + D + 3 * w, f.width);
  const float b = marked ? 2.8f * w : 1.5f * w;
  for (std::uint64_t i = r0; i < r1; ++i)
    for (std::uint64_t j = c0; j < c1; ++j) {
      const float dx = float(j) + 0.5f - s.x, dy = float(i) + 0.5f - s.y;
      // Radial distance makes kind 6 round; the larger of the two offsets makes the others square.
      const float dist = light ? std::hypot(dx, dy) : std::max(std::abs(dx), std::abs(dy));
      if (dist > D + 2 * w) continue;
      const std::size_t p = std::size_t(i * f.width + j);
      // The whole symbol has the depth of its centre and writes neither depth nor class, so where
      // two visible symbols overlap, the one drawn later wins.
      if (s.z < f.depth[p]) continue;
      if (f.hide_below_tops && f.klass[p] == 255 &&
          stored_height(f, v, p, float(i) + 0.5f) > position.z + 0.001f)
        continue;
      if (dist > D) {
        put(f, p, {255, 255, 255});
      } else if (dist > D - b) {
        put(f, p, ink);
      } else {
        // Inside the border, kind 6 gets a diagonal cross and the others a square ring at half the
        // size.
        const float g = light ? std::abs(dx) - std::abs(dy) : dist - 0.5f * D;
        put(f, p, std::abs(g) < (light ? 1.17f : 0.68f) * w ? ink : paper);
      }
    }
}

void mark_edges(CpuFrame& f, RowBand band) {
  const std::uint64_t W = f.width, H = f.height;
  if (W < 3 || H < 3) return;
  // The depth step that counts as an edge is 3.7 pixels expressed in world length: 0.074 at scale
  // 50.
  const float wd = 3.7f / f.scale;
  // The strength comes from depth and class alone, which this pass leaves as they are, so each pixel's
  // colour can change as soon as its strength is known.
  const std::uint64_t first = std::max<std::uint64_t>(band.begin, 1), end = std::min(band.end, H - 1);
  for (std::uint64_t i = first; i < end; ++i)
    for (std::uint64_t j = 1; j + 1 < W; ++j) {
      const std::size_t p = std::size_t(i * W + j);
      const std::uint8_t c = f.klass[p];
      if (c == 0) continue;
      const float e = c == 255 ? 0.62f : 0.38f;
      float s = 0;
      for (std::size_t n : {p - 1, p + 1, p - std::size_t(W), p + std::size_t(W)}) {
        const float d = f.depth[p] - f.depth[n];
        // A depth step darkens the nearer side alone, most strongly against class 0. Where depths
        // are close but classes differ, either side can darken, which marks the joint between two
        // surfaces.
        if (d > wd)
          s = std::max(s, f.klass[n] == 0 ? 0.95f : 0.66f);
        else if (std::abs(d) < wd && f.klass[n] != c)
          s = std::max(s, e);
      }
      if (!(s > 0)) continue;
      const double k = std::min(double(s) * double(f.factor) * 0.48, 1.0);
      f.colour[3 * p] = towards(f.colour[3 * p], 46, k);
      f.colour[3 * p + 1] = towards(f.colour[3 * p + 1], 67, k);
      f.colour[3 * p + 2] = towards(f.colour[3 * p + 2], 82, k);
    }
}

RgbImage finish_frame(const CpuFrame& f) {
  RgbImage out;
  out.width = f.width / f.factor;
  out.height = f.height / f.factor;
  if (f.factor == 1) {
    out.rgb = f.colour;
    out.rgb.resize(std::size_t(out.width * out.height * 3));
    return out;
  }
  out.rgb.resize(std::size_t(out.width * out.height * 3));
  // Rows are independent, as each writes its own part of the output and just reads the frame.
  tbb::parallel_for(std::uint64_t{0}, out.height, [&](std::uint64_t y) {
    for (std::uint64_t x = 0; x < out.width; ++x)
      for (std::size_t c = 0; c < 3; ++c) {
        auto at = [&](std::uint64_t yy, std::uint64_t xx) {
          return unsigned(f.colour[std::size_t((yy * f.width + xx) * 3 + c)]);
        };
        // Averages a block of two by two pixels; adding 2 before the shift rounds to nearest, so
        // 10, 10, 11 and 11 give 44 >> 2 = 11.
        out.rgb[std::size_t((y * out.width + x) * 3 + c)] = std::uint8_t(
            (at(2 * y, 2 * x) + at(2 * y, 2 * x + 1) + at(2 * y + 1, 2 * x) + at(2 * y + 1, 2 * x + 1) + 2) >>
            2);
      }
  });
  return out;
}

}  // namespace ortval::raum
