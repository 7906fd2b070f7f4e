/*
 * Generates areas whose correct solution is known, by mapping marks from project coordinates back
 * into each area. Mark group g is written to areas g and g + 1, so the four areas form a chain
 * starting at the reference. Anchors agree apart from rounding, while the two check marks of each
 * group are shifted in the second area only.
 */
#include "Duzurazoruz/src/uebergang/beispiel/beispiel.hpp"

#include <array>
#include <string>

namespace duzurazoruz::uebergang {

namespace {

struct Placement {
  double scale;
  std::array<Point3, 3> rotation;  // rows
  Point3 offset;
};

// The inverse of R·(s·p) + t.
Point3 to_area(const Placement& pl, const Point3& p) {
  // Since the rows are orthonormal, the transposed matrix undoes the rotation, hence the reading
  // by column. For the second placement, (12, 0, 0) gives d = (3.6, 5.7, -1.52) and a first
  // coordinate of (0.8 · 3.6 - 0.6 · 5.7) / 0.36 = -1.5.
  const Point3 d{p[0] - pl.offset[0], p[1] - pl.offset[1], p[2] - pl.offset[2]};
  Point3 out{};
  for (std::size_t c = 0; c < 3; ++c)
    out[c] = (pl.rotation[0][c] * d[0] + pl.rotation[1][c] * d[1] + pl.rotation[2][c] * d[2]) / pl.scale;
  return out;
}

}  // namespace

std::vector<Station> example_transitions() {
  const std::array<Placement, 4> truth{{
      {1, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
      {0.36, {{{0.8, 0, 0.6}, {-0.6, 0, 0.8}, {0, -1, 0}}}, {8.4, -5.7, 1.52}},
      {1, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {5.6, 2.1, 1.65}},
      {1, {{{0.6, -0.8, 0}, {0.8, 0.6, 0}, {0, 0, 1}}}, {4.1, 4.2, -1.7}},
  }};
  std::vector<Station> areas{{"Projektachsen", false, {}},
                             {"Fassade · Bildserie", true, {}},
                             {"Treppenhaus", false, {}},
                             {"Keller", false, {}}};
  constexpr std::array<char, 3> letters{'F', 'T', 'K'};
  const std::array<std::array<Point3, 6>, 3> marks{{
      {{{0, 0, 0}, {12, 0, 0}, {10, 0, 3}, {1, 0, 2.8}, {7, 0, 1.1}, {4, 0, 2.3}}},
      {{{4, 0, 0}, {6, 0, 0}, {6, 0, 2.3}, {4, 0, 2.3}, {5, 0.3, 1.1}, {4.2, 0.25, 2.1}}},
      {{{3.6, 3.8, -2.88},
        {5.3, 3.8, -2.88},
        {5.3, 3.8, -0.68},
        {3.6, 3.8, -0.68},
        {4.7, 4.0, -1.6},
        {3.8, 4.0, -2.1}}},
  }};
  for (std::size_t g = 0; g < 3; ++g)
    for (std::size_t m = 0; m < 6; ++m) {
      const std::string code = std::string(1, letters[g]) + "0" + std::to_string(m + 1);
      const Role role = m < 4 ? Role::anchor : Role::check;
      Point3 p = marks[g][m];
      areas[g].ties.push_back(Tie{code, role, std::nullopt, to_area(truth[g], p)});
      // The shift grows along the chain: the fifth mark is off by 5 mm in the first group (3 and
      // -4 mm), the sixth by 2, 4 and 6 mm.
      const double step = static_cast<double>(g + 1);
      if (m == 4) {
        p[0] += 0.003 * step;
        p[2] -= 0.004;
      } else if (m == 5) {
        p[1] += 0.002 * step;
      }
      areas[g + 1].ties.push_back(Tie{code, role, std::nullopt, to_area(truth[g + 1], p)});
    }
  // Occurs in one area only, so it forms no link.
  areas[3].ties.push_back(Tie{"K07", Role::anchor, std::nullopt, {0.52, 3.64, -1.18}});
  return areas;
}

}  // namespace duzurazoruz::uebergang
