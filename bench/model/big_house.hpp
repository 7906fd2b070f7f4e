#pragma once
// The large house of the model benchmarks: 25 storeys of 20,000 items each (3 of 200 with
// ORTVAL_BENCH_SMOKE=1), rooms of 4 × 4 m with a door and a window, lines for the rest.
#include <cstdint>
#include <vector>

#include "bench/support/smoke.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval_bench {

using namespace ortval;
using namespace ortval::gebaeude;

inline std::size_t storeys() {
  return ortval_bench::smoke() ? 3 : 25;
}
inline std::size_t per_storey() {
  return ortval_bench::smoke() ? 200 : 20000;
}

// Rooms of 4 × 4 m in rows: four walls each, a door in one and a window in another, lines for the rest.
inline Items storey_items(std::uint32_t& id, std::size_t count) {
  Items items;
  items.reserve(count);
  for (std::size_t r = 0; items.size() + 6 <= count / 2; ++r) {
    const double x = double(r % 40) * 4.0, y = double(r / 40) * 4.0;
    const Pt c[4] = {{x, y}, {x + 4, y}, {x + 4, y + 4}, {x, y + 4}};
    std::uint32_t first = id;
    for (int k = 0; k < 4; ++k)
      items.push_back(
          {.a = c[k], .b = c[(k + 1) % 4], .thick = 0.2, .height = 2.5, .id = id++, .kind = Kind::wall});
    items.push_back({.a = {x + 1, y},
                     .b = {x + 2, y},
                     .thick = 0.2,
                     .height = 2.1,
                     .id = id++,
                     .host = first,
                     .kind = Kind::door});
    items.push_back({.a = {x + 4, y + 1},
                     .b = {x + 4, y + 2.5},
                     .thick = 0.2,
                     .height = 1.4,
                     .sill = 0.9,
                     .id = id++,
                     .host = first + 1,
                     .kind = Kind::window});
  }
  while (items.size() < count) {
    const double k = double(items.size());
    items.push_back({.a = {k * 0.01, -1}, .b = {k * 0.01, -2}, .id = id++, .kind = Kind::line});
  }
  return items;
}

struct BigHouse {
  projekt::Book model;
  Items working;
};

inline const BigHouse& house() {
  static const BigHouse h = [] {
    BigHouse f;
    gebaeude::House g;
    const std::vector<Pt> outline{{-1, -1}, {170, -1}, {170, 600}, {-1, 600}};
    std::uint32_t id = 1;
    for (std::size_t k = 0; k < storeys(); ++k) {
      Floor fl;
      fl.clear = 2.75;
      fl.plate = Plate{outline, 0.22, 0.11, 0.015, 0.06};
      Items items = storey_items(id, per_storey());
      if (k == 0)
        f.working = std::move(items);
      else
        store_plan(fl, std::move(items));
      g.levels.push_back(std::move(fl));
    }
    g.roof = Plate{outline, 0.2, 0, 0, 0};
    f.model.house = std::move(g);
    return f;
  }();
  return h;
}

}  // namespace ortval_bench
