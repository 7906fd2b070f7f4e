/*
 * Samples analytic walls, floors and ceilings on regular grids and appends the points, wall by
 * wall and height by height, to one growing vector. Both scans push through the same helper, which
 * numbers a point by the vector's current length and derives its jitter from that number. Emission
 * order is therefore part of the result: adding, dropping or moving one point changes the record
 * and jitter of those after it.
 */
#include "Duzurazoruz/src/optik/beispiel/beispielscans.hpp"

#include <array>
#include <cmath>
#include <cstdint>

#include "Duzurazoruz/src/optik/projection.hpp"

namespace duzurazoruz::optik {
namespace {

struct Jitter {
  double j, k, a, b;
};

// Packs 1 into the lowest byte, then red, green and blue upwards: (135, 169, 187) gives
// 0xBBA98701. Components must lie in 0 to 255, or they spill into the neighbouring byte.
std::uint32_t colour_word(int r, int g, int b) {
  return 1u | (std::uint32_t(r) << 8) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 24);
}

void emit(std::vector<wolke::CloudPoint>& out, const Jitter& t, double x, double y, double z,
          std::uint32_t colour) {
  // Taken before the push, so the first point has m = 1. The axes share the frequency and differ
  // in phase by k·b; no coordinate moves by more than j.
  const double m = double(out.size() + 1);
  wolke::CloudPoint p;
  p.x = x + t.j * std::sin(t.k * t.a * m);
  p.y = y + t.j * std::sin(t.k * (t.a * m + t.b));
  p.z = z + t.j * std::sin(t.k * (t.a * m + 2 * t.b));
  p.record = out.size() + 1;
  p.station = 0;
  p.colour = colour;
  out.push_back(p);
}

struct Outline {
  std::vector<Point2> points;
  double height;
  std::uint32_t colour;
};

// An opening: wall index, s range, z range (the lower bound of z may be absent).
struct Opening {
  // `wall` i runs from corner i to the next one, the last wall back to corner 0. s is measured
  // along the wall from its first corner, z from the floor before the 0.13 lift. Both ranges
  // exclude their upper end.
  std::size_t outline, wall;
  double s0, s1, z0, z1;
};

}  // namespace

std::vector<wolke::CloudPoint> make_apartment_scan() {
  const Jitter jitter{0.00115, 1.203, 37, 19};
  const std::array<Outline, 2> outlines{
      Outline{{{0, 0},
               {6.06, 0.2},
               {6.28, 4.32},
               {4.32, 4.28},
               {4.32, 5.08},
               {2.97, 5.08},
               {2.97, 4.05},
               {0.1, 3.97}},
              2.85,
              colour_word(135, 169, 187)},
      Outline{{{7.7, 0.45}, {11.3, 0.55}, {11.1, 3.8}, {7.54, 3.69}}, 2.55, colour_word(186, 159, 145)}};
  // Lies below any row height, so the opening that uses it reaches down to the floor.
  constexpr double none = -1e300;
  const std::array<Opening, 4> openings{{{0, 0, 1.5, 3.6, 0.85, 2.1},
                                         {0, 1, 1.0, 1.95, none, 2.15},
                                         {0, 7, 0.4, 1.52, 0.2, 1.68},
                                         {1, 0, 1.0, 2.2, 0.75, 2.1}}};
  const std::uint32_t floor_colour = colour_word(106, 142, 146), ceiling_colour = colour_word(162, 176, 186);
  std::vector<wolke::CloudPoint> out;
  for (std::size_t o = 0; o < outlines.size(); ++o) {
    const Outline& outline = outlines[o];
    const long rows = std::lround(outline.height / 0.048);
    const std::size_t n = outline.points.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Point2 a = outline.points[i], b = outline.points[(i + 1) % n];
      const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
      // Rounding fits a whole number of columns to the wall: 0.8 long gives 17 at about 0.047
      // spacing. Samples sit at cell centres, so adjoining walls do not both emit their shared
      // corner.
      const long columns = std::lround(length / 0.048);
      if (columns == 0 || rows == 0) continue;
      for (long c = 0; c < columns; ++c) {
        const double f = (double(c) + 0.5) / double(columns), s = f * length;
        const double x = a[0] + f * (b[0] - a[0]), y = a[1] + f * (b[1] - a[1]);
        for (long r = 0; r < rows; ++r) {
          const double z = (double(r) + 0.5) / double(rows) * outline.height;
          bool open = false;
          for (const Opening& g : openings)
            open = open || (g.outline == o && g.wall == i && s >= g.s0 && s < g.s1 && z >= g.z0 && z < g.z1);
          if (!open) emit(out, jitter, x, y, z + 0.13, outline.colour);
        }
      }
    }
    // The index limits reach x = 11.352 and y = 5.112, just past the largest outline coordinates
    // 11.3 and 5.08. A larger outline needs higher limits, or its floor and ceiling are cut off.
    for (int i = 0; i <= 236; ++i)
      for (int j = 0; j <= 106; ++j) {
        const double x = (i + 0.5) * 0.048, y = (j + 0.5) * 0.048;
        if (!point_in_polygon(outline.points, Point2{x, y})) continue;
        emit(out, jitter, x, y, 0.13, floor_colour);
        emit(out, jitter, x, y, outline.height + 0.13, ceiling_colour);
      }
  }
  return out;
}

std::vector<wolke::CloudPoint> make_corner_room_scan() {
  const Jitter jitter{0.0014, 1.041, 13, 17};
  // Cosine and sine of 13°: the second wall leaves the first at 103°.
  constexpr double c13 = 0.9743700647852352, s13 = 0.22495105434386503;
  std::vector<wolke::CloudPoint> out;
  for (int m = 0; m <= 70; ++m) {
    const double z = 0.04 * m - 0.16, lean = 0.04 * m * 0.024;
    for (int g = -39; g <= 111; ++g) {
      // Leaves out x from 2.81 to 4.37 and z from 0.76 to 2.04, both ends included.
      if (g >= 0 && g <= 39 && m >= 23 && m <= 55) continue;  // the opening
      emit(out, jitter, (g + 39) * 0.04 + 1.25, 2.5 + lean, z, colour_word(169, 156, 135));
    }
    for (int h = 0; h <= 100; ++h) {
      const double d = 0.04 * h;
      // lean / c13 moves the start along the second wall's own direction until its y equals that
      // of the leaning wall. The second wall thus stays in one vertical plane while its edge
      // follows the lean.
      emit(out, jitter, 1.25 - s13 * (lean / c13 + d), 2.5 + lean + c13 * d, z, colour_word(71, 115, 145));
    }
  }
  for (int j = 0; j <= 80; ++j)
    for (int e = 0; e <= 120; ++e)
      emit(out,
           jitter,
           1.25 + 0.05 * e - s13 * 0.05 * j,
           2.5 + c13 * 0.05 * j,
           -0.16,
           colour_word(93, 109, 124));
  // A xorshift generator; the state must start nonzero, since zero would reproduce itself. The top
  // 53 bits scaled by 2^-53 give a double in [0, 1).
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return double(state >> 11) * 0x1p-53;
  };
  for (int i = 0; i < 1800; ++i) {
    // Separate initialisers draw in a fixed order; calls placed directly among the arguments of
    // emit could be evaluated in any order and change the scan.
    const double u1 = next(), u2 = next(), u3 = next();
    emit(out,
         jitter,
         1.25 - 0.7 + 6.7 * u1,
         2.5 + 3.8 * u2,
         -0.16 + 0.06 + 2.9 * u3,
         colour_word(146, 153, 167));
  }
  return out;
}

}  // namespace duzurazoruz::optik
