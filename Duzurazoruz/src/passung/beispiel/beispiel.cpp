/*
 * Computes repeatable scan data without stored state: a point depends on its number alone, so
 * points can be made in any order or by several threads. The full-scan summary uses bounds written
 * out as constants, and the shortened summary starts from it and then measures the bounds from the
 * points themselves. The control marks are separate from the scan and follow from a list of target
 * positions by one exact turn and shift.
 */
#include "Duzurazoruz/src/passung/beispiel/beispiel.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "Grundlage/hashing/sha256.hpp"

namespace duzurazoruz::passung {
namespace {

// Packs the value 1 into the low byte and r, g, b into the next three, so (252, 154, 31) becomes
// 0x1F9AFC01. A channel must stay within 0 to 255, or it spills into its neighbour.
std::uint32_t colour_word(int r, int g, int b) {
  return 1u | (std::uint32_t(r) << 8) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 24);
}

bool within(std::uint64_t v, std::uint64_t lo, std::uint64_t hi) {
  return v >= lo && v <= hi;
}

}  // namespace

wolke::CloudPoint synthetic_scan_point(std::uint64_t n) {
  // Numbers start at 1; zero would wrap round to the largest unsigned value.
  const std::uint64_t k = n - 1;
  // Columns run fastest, then rows, then walls: n = 25,010,001 gives k = 25,010,000, hence wall 1,
  // row 1, column 0.
  const std::uint64_t w = k / 25'000'000, r = (k / 10'000) % 2'500, c = k % 10'000;
  const std::uint64_t cm = c % 500, rm = r % 500;
  std::int64_t d = 0;
  std::uint32_t colour = 0;
  bool wall0 = false;
  const auto distance = [](std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; };
  const bool pane =
      within(cm, 130, 369) && within(rm, 120, 389) && !within(cm, 245, 254) && !within(rm, 320, 329);
  // The two marker patches of 11 by 11 points are tested first so that no later pattern recolours
  // them.
  if (w == 0 && distance(r, 1250) <= 5 && (distance(c, 4968) <= 5 || distance(c, 5032) <= 5)) {
    colour = colour_word(252, 154, 31);
    wall0 = true;
  } else if (within(cm, 120, 379) && within(rm, 110, 399) && !pane) {
    d = 10;
    colour = colour_word(28, 54, 76);
  } else if (pane) {
    d = 16;
    colour = (c / 500 + r / 500) % 4 == 0 ? colour_word(139, 194, 214) : colour_word(55, 117, 148);
  } else if (r < 62 || r >= 2470 || rm < 16) {
    colour = colour_word(93, 117, 130);
  } else if (w == 0 && r < 400 && within(c, 2100, 2399)) {
    d = 24;
    colour = colour_word(50, 74, 90);
    wall0 = true;
  } else {
    colour = w % 2 == 0 ? colour_word(217, 206, 190) : colour_word(174, 169, 153);
  }
  const std::int64_t ci = std::int64_t(c);
  std::int64_t X = ci, Y = d;
  // Successive walls turn by a quarter and the depth d points inwards. Wall 1 with c = 0 and d =
  // 10 lands on X = 9989, Y = 0.
  if (!wall0) switch (w) {
      case 1:
        X = 9999 - d, Y = ci;
        break;
      case 2:
        X = 9999 - ci, Y = 9999 - d;
        break;
      case 3:
        X = d, Y = 9999 - ci;
        break;
      default:
        break;
    }
  wolke::CloudPoint p;
  // Steps of 1/128 and these offsets are exact in binary, so the largest X, 9999, gives exactly
  // the 38,400,078.2421875 written in the bounds.
  p.x = double(X) / 128 + 38'400'000.125;
  p.y = double(Y) / 128 + 5'189'000.25;
  p.z = double(r) / 128 + 1450.375;
  p.record = n;
  p.station = static_cast<std::uint16_t>(w);
  p.colour = colour;
  return p;
}

kacheln::Source synthetic_scan_source() {
  kacheln::Source s;
  s.hash = grundlage::hashing::sha256_hex("ORTVAL · Messhaus 01 · 4 x 10000 x 2500 · Meter");
  s.unit = wolke::PointUnit::metre;
  s.bounds.min = {38'400'000.125, 5'189'000.25, 1450.375};
  s.bounds.max = {38'400'078.2421875, 5'189'078.3671875, 1469.8984375};
  s.points = s.records = kSyntheticScanPoints;
  return s;
}

kacheln::Source synthetic_scan_source(std::uint64_t rows) {
  kacheln::Source s = synthetic_scan_source();
  s.points = s.records = rows;
  for (std::uint64_t row = 1; row <= rows; ++row) {
    const auto p = synthetic_scan_point(row);
    const double v[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
      // Row 1 overwrites the full-scan bounds; a plain min and max would never shrink them.
      s.bounds.min[a] = row == 1 ? v[a] : std::min(s.bounds.min[a], v[a]);
      s.bounds.max[a] = row == 1 ? v[a] : std::max(s.bounds.max[a], v[a]);
    }
  }
  return s;
}

std::vector<Mark> example_control_marks() {
  constexpr std::array<std::array<double, 3>, 8> targets{
      {{0, 0, 0}, {6, 0, 0}, {0, 4, 0}, {6, 4, 3}, {0, 0, 3}, {1.2, 0, 2.2}, {2.4, 0, 2.2}, {6, 1, 1.5}}};
  std::vector<Mark> marks;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const auto& [x, y, z] = targets[i];
    const bool pass = i < 5;
    // Index 5 becomes K1. The horizontal factors 0.8 and 0.6 form a pure rotation, so target (0,
    // 0, 0) has source (-0.84, 2.88, -0.65) and a fit can reach the targets up to rounding.
    marks.push_back(Mark{(pass ? "P" : "K") + std::to_string(pass ? i + 1 : i - 4),
                         pass ? Role::anchor : Role::check,
                         {0.8 * (x - 2.4) + 0.6 * (y + 1.8), 0.8 * (y + 1.8) - 0.6 * (x - 2.4), z - 0.65},
                         targets[i]});
  }
  return marks;
}

}  // namespace duzurazoruz::passung
