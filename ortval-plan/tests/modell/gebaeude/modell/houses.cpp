/*
 * Builds small square houses for the tests, with items whose ids and sizes can be worked out by
 * hand. The item helpers feed four_walls, house_of stacks storeys from it, and
 * series_windows_house adds windows to a single storey. The active storey's items go to the
 * working list, the others into their storey's stored plan.
 */
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::fixtures {

using namespace gebaeude;

Item wall(std::uint32_t id, Pt a, Pt b, double height) {
  return Item{.a = a, .b = b, .thick = 0.24, .height = height, .sill = 0, .id = id, .kind = Kind::wall};
}
Item window(std::uint32_t id, Pt a, Pt b, std::uint32_t host) {
  return Item{.a = a,
              .b = b,
              .thick = 0.24,
              .height = 1.4,
              .sill = 0.9,
              .id = id,
              .host = host,
              .kind = Kind::window};
}
Item door(std::uint32_t id, Pt a, Pt b, std::uint32_t host) {
  return Item{
      .a = a, .b = b, .thick = 0.24, .height = 2.1, .sill = 0, .id = id, .host = host, .kind = Kind::door};
}

// The walls form a closed ring with consecutive ids, each starting where the one before ends.
Items four_walls(std::uint32_t first, double s) {
  return {wall(first, {0, 0}, {s, 0}),
          wall(first + 1, {s, 0}, {s, s}),
          wall(first + 2, {s, s}, {0, s}),
          wall(first + 3, {0, s}, {0, 0})};
}

HouseFixture house_of(std::size_t storeys, std::size_t active) {
  HouseFixture f;
  House h;
  std::vector<Pt> outline{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (std::size_t k = 0; k < storeys; ++k) {
    Floor fl;
    fl.clear = 2.5;
    fl.plate = Plate{outline, 0.22, 0.11, 0.015, 0.06};
    // Storey k gets ids 100k + 1 to 100k + 4, for example 201 to 204 on storey 2. An active index
    // beyond the last storey leaves the working list empty.
    Items items = four_walls(static_cast<std::uint32_t>(100 * k + 1));
    if (k == active)
      f.working = std::move(items);
    else
      store_plan(fl, std::move(items));
    h.levels.push_back(std::move(fl));
  }
  h.active = active;
  h.roof = Plate{outline, 0.2, 0, 0, 0};
  f.model.house = std::move(h);
  return f;
}

HouseFixture series_windows_house() {
  HouseFixture f = house_of(1, 0);
  f.working[0].thick = 0.36;
  f.working.push_back(window(10, {2, 0}, {3.26, 0}, 1));
  f.working.push_back(window(11, {5, 0}, {6.26, 0}, 1));
  // Wall 2 is the side at x = 10, so this window runs along y.
  f.working.push_back(window(12, {10, 2}, {10, 3.26}, 2));
  return f;
}

}  // namespace ortval::fixtures
