// The study program's engines beside library peers on the same work:
// - the zone energy balance of 50 zones (a 10 × 5 block of rooms) over 8,760 hours in 4 steps an hour, beside
//   Eigen's SimplicialLDLT solving the zones' linear system at each of those 35,040 steps, factorised once
//   for each of its two values (the peer does the linear algebra only; the engine also keeps humidity, CO₂,
//   plant and balances);
// - first hits of 50,000 rays in a room of 40 faces (38 walls, floor, ceiling), beside CGAL's AABB tree over
//   the same surfaces as triangles (tree built once, outside the timing).
// ORTVAL_BENCH_SMOKE=1 shortens the year to 240 hours and the rays to 2,000.
#include <benchmark/benchmark.h>

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>
#include <cmath>
#include <numbers>
#include <vector>

#include "bench/support/smoke.hpp"
#include "ortval-study/src/engine/acoustics/acoustics.hpp"
#include "ortval-study/src/engine/energy/energy.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/model/snapshot.hpp"

#ifdef ORTVAL_BENCH_CGAL
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>
#endif

namespace {

using namespace studie;

constexpr std::size_t columns = 10, rows = 5;
constexpr double room_w = 4, room_d = 5, room_h = 2.6;

std::size_t hours() {
  return ortval_bench::smoke() ? 240 : 8760;
}

records::Face face(std::uint32_t wall, std::uint64_t from, std::optional<std::uint64_t> to, records::Pt a,
                   records::Pt b, records::Pt outward, double angle) {
  records::Face f;
  f.wall = wall;
  f.token = "wall/" + std::to_string(wall);
  f.from = from;
  f.to = to;
  f.a = a;
  f.b = b;
  f.outward = outward;
  f.plan_angle_deg = angle;
  f.thickness = 0.3;
  f.gross = std::hypot(b.x - a.x, b.y - a.y) * room_h;
  f.opaque = f.gross;
  return f;
}

// The block of rooms: interior walls between neighbours, an exterior wall with a window on the block's edge,
// a floor slab and a roof per room.
struct Block {
  records::Project project;
  records::Case c;
  Block() {
    records::Model m;
    m.revision = "A";
    m.fingerprint = std::string(64, 'a');
    std::uint32_t wall = 1, item = 1;
    auto index = [](std::size_t i, std::size_t j) { return j * columns + i; };
    for (std::size_t j = 0; j < rows; ++j)
      for (std::size_t i = 0; i < columns; ++i) {
        records::Zone z;
        z.id = "zone/" + std::to_string(index(i, j));
        z.name = z.id;
        z.height = room_h;
        z.area = room_w * room_d;
        z.volume = z.area * room_h;
        const double x = double(i) * room_w, y = double(j) * room_d;
        z.contour = {{x, y}, {x + room_w, y}, {x + room_w, y + room_d}, {x, y + room_d}};
        z.inside = true;
        m.zones.push_back(z);
        m.horizontal.push_back({index(i, j), std::nullopt, true, false, z.area});
        m.horizontal.push_back({index(i, j), std::nullopt, false, false, z.area});
      }
    for (std::size_t j = 0; j < rows; ++j)
      for (std::size_t i = 0; i < columns; ++i) {
        const double x = double(i) * room_w, y = double(j) * room_d;
        const std::uint64_t me = index(i, j);
        auto exterior = [&](records::Pt a, records::Pt b, records::Pt out, double angle) {
          records::Face f = face(wall++, me, std::nullopt, a, b, out, angle);
          const records::Pt mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
          const records::Pt dir{(b.x - a.x) / std::hypot(b.x - a.x, b.y - a.y),
                                (b.y - a.y) / std::hypot(b.x - a.x, b.y - a.y)};
          records::Opening o{item,
                             "item/" + std::to_string(item),
                             "window",
                             {mid.x - 0.6 * dir.x, mid.y - 0.6 * dir.y},
                             {mid.x + 0.6 * dir.x, mid.y + 0.6 * dir.y},
                             0.9,
                             1.4,
                             1.68};
          ++item;
          f.openings.push_back(o);
          f.opaque -= o.area;
          m.faces.push_back(f);
        };
        if (j == 0) exterior({x, y}, {x + room_w, y}, {0, -1}, 180);
        if (j + 1 == rows) exterior({x + room_w, y + room_d}, {x, y + room_d}, {0, 1}, 0);
        if (i == 0) exterior({x, y + room_d}, {x, y}, {-1, 0}, 270);
        if (i + 1 == columns) exterior({x + room_w, y}, {x + room_w, y + room_d}, {1, 0}, 90);
        if (i + 1 < columns)
          m.faces.push_back(
              face(wall++, me, index(i + 1, j), {x + room_w, y}, {x + room_w, y + room_d}, {1, 0}, 90));
        if (j + 1 < rows)
          m.faces.push_back(
              face(wall++, me, index(i, j + 1), {x + room_w, y + room_d}, {x, y + room_d}, {0, 1}, 0));
      }
    c = model::new_case("A", std::move(m));
    c.energy_steps = 4;
    records::Project& p = project;
    p.format = records::project_format;
    p.uid = "BP-bench";
    p.name = "Block";
    p.site = {"DE", "", "Berlin", "2026-12-12", "new", "residential", 52.52, 13.405, 1, 0, true};
    for (std::size_t h = 0; h < hours(); ++h) {
      records::Hour w;
      w.time_utc.seconds = 1735693200 + std::int64_t(h) * 3600;
      const double day = double(h) / 24;
      w.temperature_c =
          9 - 10 * std::cos(2 * std::numbers::pi * day / 365) - 4 * std::cos(2 * std::numbers::pi * day);
      w.rh_pct = 70;
      const double sun = std::max(0.0, -std::cos(2 * std::numbers::pi * day));
      w.ghi_wm2 = 500 * sun;
      w.dni_wm2 = 400 * sun;
      w.dhi_wm2 = 120 * sun;
      p.weather.hours.push_back(w);
    }
    p.weather_site = model::weather_site_fingerprint(p);
  }
};

void EnergyEngine50Zones(benchmark::State& state) {
  static const Block block;
  for (auto _ : state) {
    auto e = engine::compute_zone_energy(block.project, block.c, {});
    if (!e) {
      state.SkipWithError(e.error().text.c_str());
      return;
    }
    benchmark::DoNotOptimize(e->heat);
  }
  state.counters["steps"] = double(hours() * 4);
}
BENCHMARK(EnergyEngine50Zones)->Unit(benchmark::kMillisecond);

// The same 50-zone network's systems: d on the diagonal (capacity over the step, losses, ventilation that
// follows an occupancy pattern, the couplings), −g between neighbours. The matrix takes one of two values
// (occupied or not), so each is factorised once, as a user of Eigen would, and every step only solves.
void EigenLdltSameSteps(benchmark::State& state) {
  const std::size_t n = columns * rows, steps = hours() * 4;
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t j = 0; j < rows; ++j)
    for (std::size_t i = 0; i < columns; ++i) {
      if (i + 1 < columns) pairs.push_back({j * columns + i, j * columns + i + 1});
      if (j + 1 < rows) pairs.push_back({j * columns + i, (j + 1) * columns + i});
    }
  const double g = 10.4, cap = 0.335 * room_w * room_d * room_h + room_w * room_d * 150 / 3.6;
  const auto size = Eigen::Index(n);
  auto system = [&](bool occupied) {
    std::vector<Eigen::Triplet<double>> entries;
    std::vector<double> d(n, cap * 4 + 30 + (occupied ? 20 : 8));
    for (const auto& [p, q] : pairs) {
      entries.emplace_back(Eigen::Index(p), Eigen::Index(q), -g);
      entries.emplace_back(Eigen::Index(q), Eigen::Index(p), -g);
      d[p] += g;
      d[q] += g;
    }
    for (std::size_t i = 0; i < n; ++i) entries.emplace_back(Eigen::Index(i), Eigen::Index(i), d[i]);
    Eigen::SparseMatrix<double> a(size, size);
    a.setFromTriplets(entries.begin(), entries.end());
    return a;
  };
  for (auto _ : state) {
    Eigen::VectorXd t = Eigen::VectorXd::Constant(size, 20);
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> free_ldlt(system(false)), occupied_ldlt(system(true));
    Eigen::VectorXd rhs(size);
    for (std::size_t k = 0; k < steps; ++k) {
      const double theta_e = 9 - 10 * std::cos(2 * std::numbers::pi * double(k) / 4 / 24 / 365);
      const bool occupied = (k / 4) % 24 >= 7 && (k / 4) % 24 < 19;
      for (std::size_t i = 0; i < n; ++i)
        rhs[Eigen::Index(i)] = cap * 4 * t[Eigen::Index(i)] + 50 * theta_e + (occupied ? 400 : 0);
      t = (occupied ? occupied_ldlt : free_ldlt).solve(rhs);
    }
    benchmark::DoNotOptimize(t.data());
  }
  state.counters["steps"] = double(steps);
}
BENCHMARK(EigenLdltSameSteps)->Unit(benchmark::kMillisecond);

// A room of 40 faces: a 38-sided floor plan of radius 6 m, 3 m high.
struct Round {
  records::Case c;
  engine::Room room;
  std::vector<engine::Vec3> origins, directions;
  static constexpr std::size_t sides = 38;
  static constexpr double radius = 6, height = 3;
  Round() {
    records::Model m;
    m.revision = "A";
    m.fingerprint = std::string(64, 'a');
    records::Zone z;
    z.id = "zone/0";
    z.height = height;
    for (std::size_t k = 0; k < sides; ++k) {
      const double a = 2 * std::numbers::pi * double(k) / sides;
      z.contour.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    z.inside = true;
    m.zones.push_back(z);
    for (std::size_t k = 0; k < sides; ++k) {
      const records::Pt a = z.contour[k], b = z.contour[(k + 1) % sides];
      const double mid = 2 * std::numbers::pi * (double(k) + 0.5) / sides;
      m.faces.push_back(face(std::uint32_t(k + 1), 0, std::nullopt, a, b, {std::cos(mid), std::sin(mid)}, 0));
    }
    c = model::new_case("A", std::move(m));
    room = *engine::room_geometry(c, 0);
    engine::SplitMix64 rng{42};
    const std::size_t n = ortval_bench::smoke() ? 2000 : 50000;
    for (std::size_t i = 0; i < n; ++i) {
      const double r = 0.8 * radius * std::sqrt(rng.next()), phi = 2 * std::numbers::pi * rng.next();
      origins.push_back({r * std::cos(phi), r * std::sin(phi), 0.2 + (height - 0.4) * rng.next()});
      const double u = 2 * rng.next() - 1, w = 2 * std::numbers::pi * rng.next(), s = std::sqrt(1 - u * u);
      directions.push_back({s * std::cos(w), s * std::sin(w), u});
    }
  }
};

const Round& round_room() {
  static const Round r;
  return r;
}

void RoomRaysFirstHit(benchmark::State& state) {
  const Round& r = round_room();
  std::size_t hits = 0;
  for (auto _ : state)
    for (std::size_t i = 0; i < r.origins.size(); ++i)
      hits += engine::cast_room_ray(r.room, r.origins[i], r.directions[i]).has_value();
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(std::int64_t(state.iterations() * r.origins.size()));
}
BENCHMARK(RoomRaysFirstHit)->Unit(benchmark::kMillisecond);

#ifdef ORTVAL_BENCH_CGAL
void CgalAabbFirstHit(benchmark::State& state) {
  using K = CGAL::Simple_cartesian<double>;
  using Triangle = K::Triangle_3;
  using Primitive = CGAL::AABB_triangle_primitive<K, std::vector<Triangle>::const_iterator>;
  using Tree = CGAL::AABB_tree<CGAL::AABB_traits<K, Primitive>>;
  const Round& r = round_room();
  std::vector<Triangle> triangles;
  const auto& contour = r.room.zone->contour;
  const double h = Round::height;
  for (std::size_t k = 0; k < contour.size(); ++k) {
    const auto& a = contour[k];
    const auto& b = contour[(k + 1) % contour.size()];
    triangles.emplace_back(K::Point_3(a.x, a.y, 0), K::Point_3(b.x, b.y, 0), K::Point_3(b.x, b.y, h));
    triangles.emplace_back(K::Point_3(a.x, a.y, 0), K::Point_3(b.x, b.y, h), K::Point_3(a.x, a.y, h));
    if (k > 0 && k + 1 < contour.size()) {
      const auto& o = contour[0];
      triangles.emplace_back(K::Point_3(o.x, o.y, 0), K::Point_3(a.x, a.y, 0), K::Point_3(b.x, b.y, 0));
      triangles.emplace_back(K::Point_3(o.x, o.y, h), K::Point_3(a.x, a.y, h), K::Point_3(b.x, b.y, h));
    }
  }
  Tree tree(triangles.begin(), triangles.end());
  tree.build();
  std::size_t hits = 0;
  for (auto _ : state)
    for (std::size_t i = 0; i < r.origins.size(); ++i) {
      const auto& o = r.origins[i];
      const auto& d = r.directions[i];
      const K::Ray_3 ray(K::Point_3(o[0], o[1], o[2]), K::Vector_3(d[0], d[1], d[2]));
      hits += tree.first_intersection(ray).has_value();
    }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(std::int64_t(state.iterations() * r.origins.size()));
}
BENCHMARK(CgalAabbFirstHit)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
