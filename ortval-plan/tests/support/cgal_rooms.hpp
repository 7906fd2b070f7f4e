#pragma once
// CGAL's arrangement of the wall axes as the independent count of rooms, and the random wall sets both the
// detection tests and the benchmark feed it. Header-only: only targets that link CGAL include it.
#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Arrangement_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::fixtures::cgal_rooms {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Traits = CGAL::Arr_segment_traits_2<Kernel>;
using Arrangement = CGAL::Arrangement_2<Traits>;

inline Arrangement arrangement_of(const std::vector<gebaeude::Item>& items) {
  std::vector<Traits::Curve_2> curves;
  for (const gebaeude::Item& it : items)
    if (it.kind == gebaeude::Kind::wall)
      curves.emplace_back(Kernel::Point_2(it.a.x, it.a.y), Kernel::Point_2(it.b.x, it.b.y));
  Arrangement arr;
  CGAL::insert(arr, curves.begin(), curves.end());
  return arr;
}

// Axis areas of the bounded faces that count as rooms: no other face inside, dead ends left out of the
// boundary, no vertex twice on what remains. Ascending.
inline std::vector<double> room_areas(const Arrangement& arr) {
  std::vector<double> out;
  for (auto f = arr.faces_begin(); f != arr.faces_end(); ++f) {
    if (f->is_unbounded()) continue;
    bool island = false;
    for (auto h = f->holes_begin(); h != f->holes_end() && !island; ++h) {
      auto c = *h;
      do island |= c->twin()->face() != f;
      while (++c != *h);
    }
    if (island) continue;
    std::vector<const void*> vertices;
    Kernel::FT twice{0};
    auto c = f->outer_ccb();
    do {
      if (c->twin()->face() == f) continue;
      vertices.push_back(&*c->source());
      const auto& p = c->source()->point();
      const auto& q = c->target()->point();
      twice += p.x() * q.y() - q.x() * p.y();
    } while (++c != f->outer_ccb());
    std::sort(vertices.begin(), vertices.end());
    if (std::adjacent_find(vertices.begin(), vertices.end()) != vertices.end()) continue;
    out.push_back(std::abs(CGAL::to_double(twice)) / 2);
  }
  std::sort(out.begin(), out.end());
  return out;
}

inline gebaeude::Item wall(std::uint32_t id, gebaeude::Pt a, gebaeude::Pt b, double thick) {
  gebaeude::Item it;
  it.id = id;
  it.kind = gebaeude::Kind::wall;
  it.a = a;
  it.b = b;
  it.thick = thick;
  it.height = 2.5;
  return it;
}

// A grid of 3 to 7 lines each way with gaps, runs drawn as one long wall or piece by piece, stubs into the
// cells and some walls drawn twice.
inline std::vector<gebaeude::Item> random_walls(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> lines(3, 7), step(4, 20);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<double> xs{0}, ys{0};
  for (int n = lines(rng); int(xs.size()) < n;) xs.push_back(xs.back() + step(rng) * 0.25);
  for (int n = lines(rng); int(ys.size()) < n;) ys.push_back(ys.back() + step(rng) * 0.25);
  std::vector<gebaeude::Item> out;
  std::uint32_t id = 1;
  auto thick = [&] { return 0.1 + 0.05 * std::floor(u(rng) * 5); };
  auto run = [&](auto point, std::size_t count) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const bool keep = u(rng) < 0.85, last = i + 1 == count;
      if (!keep || last || u(rng) < 0.5) {
        const std::size_t to = keep ? i + 1 : i;
        if (to > from) out.push_back(wall(id++, point(from), point(to), thick()));
        from = i + 1;
      }
    }
  };
  for (double y : ys) run([&](std::size_t i) { return gebaeude::Pt{xs[i], y}; }, xs.size() - 1);
  for (double x : xs) run([&](std::size_t j) { return gebaeude::Pt{x, ys[j]}; }, ys.size() - 1);
  const std::size_t drawn = out.size();
  for (std::size_t k = 0; k < drawn; ++k) {
    if (u(rng) < 0.1) out.push_back(wall(id++, out[k].a, out[k].b, thick()));
    if (u(rng) < 0.1) {
      const gebaeude::Pt m{(out[k].a.x + out[k].b.x) / 2, (out[k].a.y + out[k].b.y) / 2};
      const bool horizontal = out[k].a.y == out[k].b.y;
      out.push_back(
          wall(id++, m, horizontal ? gebaeude::Pt{m.x, m.y + 0.5} : gebaeude::Pt{m.x + 0.5, m.y}, 0.1));
    }
  }
  return out;
}

}  // namespace ortval::fixtures::cgal_rooms
