#pragma once
// The courtyard example terrain as text: a 4 × 4 grid over a 24 m × 20 m plot, the row y = 3 raised and
// three break lines, one of them through two grid points.
#include <cstdio>
#include <string>

namespace fixtures {

inline std::string hofwiese_text() {
  const double xs[] = {-6, 0, 8, 18};
  const double ys[] = {-4, 3, 11, 16};
  std::string out;
  char line[96];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const double z = -0.045 * ys[r] - 0.04 * xs[c] + (ys[r] == 3 ? 0.33 : 0);
      std::snprintf(line, sizeof line, "P;P%02d;%g;%g;%.3f\n", 4 * r + c + 1, xs[c], ys[r], z);
      out += line;
    }
  return out + "B;P05;P08\nB;P03;P07\nB;P07;P15\nG;P01;P04;P16;P13\n";
}

}  // namespace fixtures
