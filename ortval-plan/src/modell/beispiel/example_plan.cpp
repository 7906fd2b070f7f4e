/*
 * Fills one item list from fixed tables of walls, openings, dimensions and points, in that order.
 * Ids follow the row positions, and openings name their wall by id, so moving or inserting a row
 * changes ids, hosts and wall thicknesses. Coordinates are in metres.
 */
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"

namespace ortval::beispiel {

using gebaeude::Item;
using gebaeude::Kind;
using gebaeude::Pt;

std::vector<Item> build_example_plan() {
  std::vector<Item> items;
  auto add = [&](std::uint32_t id,
                 Kind kind,
                 Pt a,
                 Pt b,
                 double thick,
                 double height,
                 double sill,
                 std::uint32_t host) {
    items.push_back(Item{a, b, thick, height, sill, id, host, kind, false});
  };
  struct Wall {
    Pt a, b;
  };
  // The first six rows form the closed outline, each starting where the one before ends; the rows
  // after them are the inner walls. The loop below picks the thickness by this position, 0.36 or
  // 0.12.
  const Wall walls[] = {{{0, 0}, {8, 0}},
                        {{8, 0}, {8, 2}},
                        {{8, 2}, {12, 2}},
                        {{12, 2}, {12, 8}},
                        {{12, 8}, {0, 8}},
                        {{0, 8}, {0, 0}},
                        {{8, 3.25}, {0, 3.25}},
                        {{0, 4.75}, {7.2, 4.75}},
                        {{5.6, 0}, {5.6, 3.25}},
                        {{8, 2}, {8, 3.25}},
                        {{3.6, 4.75}, {3.6, 8}},
                        {{7.2, 4.75}, {7.2, 8}}};
  for (std::uint32_t i = 0; i < 12; ++i)
    add(i + 1, Kind::wall, walls[i].a, walls[i].b, i < 6 ? 0.36 : 0.12, 3, 0, 0);
  struct Opening {
    Pt a, b;
    std::uint32_t host;
    double sill, height;
  };
  // The host column holds a wall id, counted from 1: host 3 is the wall from (8, 2) to (12, 2),
  // and the first opening lies on it at y = 2. The ninth row becomes id 21, the window that the
  // assistant test order moves.
  const Opening openings[] = {{{8.65, 2}, {9.75, 2}, 3, 0, 2.25},
                              {{5.15, 3.25}, {4.2, 3.25}, 7, 0, 2.1},
                              {{7.55, 3.25}, {6.65, 3.25}, 7, 0, 2.1},
                              {{2.2, 4.75}, {3.1, 4.75}, 8, 0, 2.1},
                              {{4.1, 4.75}, {5, 4.75}, 8, 0, 2.1},
                              {{0, 2.7}, {0, 0.55}, 6, 0.9, 1.5},
                              {{0, 4.4}, {0, 3.6}, 6, 0.9, 1.5},
                              {{8, 0.45}, {8, 1.55}, 2, 1.35, 1.05},
                              {{2.8, 8}, {0.8, 8}, 5, 0.9, 1.5},
                              {{6.4, 8}, {4.4, 8}, 5, 0.9, 1.5},
                              {{11.2, 8}, {8, 8}, 5, 0.15, 2.25},
                              {{12, 3}, {12, 5.4}, 4, 0.9, 1.5}};
  // A sill of exactly 0 makes a door, anything else a window. The thickness comes from the host
  // wall at index host - 1, which holds only because the walls were added first with ids from 1.
  for (std::uint32_t i = 0; i < 12; ++i) {
    const Opening& o = openings[i];
    add(i + 13,
        o.sill == 0 ? Kind::door : Kind::window,
        o.a,
        o.b,
        items[o.host - 1].thick,
        o.height,
        o.sill,
        o.host);
  }
  const Wall dims[] = {{{0, -0.75}, {8, -0.75}},
                       {{8, 1.25}, {12, 1.25}},
                       {{12.75, 0}, {12.75, 2}},
                       {{12.75, 2}, {12.75, 8}},
                       {{0, 8.75}, {12, 8.75}},
                       {{-0.75, 0}, {-0.75, 8}}};
  for (std::uint32_t i = 0; i < 6; ++i) add(i + 25, Kind::dim, dims[i].a, dims[i].b, 0.24, 3, 0, 0);
  // Lights and air outlets are points, so both ends of the item get the same position.
  const Pt points[] = {{2.8, 1.625}, {1.8, 6.375}, {5.4, 6.375}, {9.6, 6.375}, {6.8, 1.625}, {9.6, 4}};
  for (std::uint32_t i = 0; i < 6; ++i)
    add(i + 31, i < 4 ? Kind::light : Kind::air, points[i], points[i], 0.24, 3, 0, 0);
  return items;
}

}  // namespace ortval::beispiel
