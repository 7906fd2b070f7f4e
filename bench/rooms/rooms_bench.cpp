// detect_rooms on a storey of 20,000 walls (100 × 50 rooms of 4 m with a loose wall in each and stubs),
// CGAL's arrangement construction and face walk on the same segments, the local update of the detection
// after a one-wall move, and that move through the model change check with a full room book.
#include <benchmark/benchmark.h>

#include "ortval-plan/src/daten/raeume/rooms.hpp"
#include "ortval-plan/src/dienste/raeume/aenderung/change_check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#ifdef ORTVAL_BENCH_CGAL
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/tests/support/cgal_rooms.hpp"
#endif

namespace {
using namespace ortval;
using gebaeude::Item;
using gebaeude::Pt;

Item wall(std::uint32_t id, Pt a, Pt b) {
  Item it;
  it.id = id;
  it.kind = gebaeude::Kind::wall;
  it.a = a;
  it.b = b;
  it.thick = 0.2;
  it.height = 2.5;
  return it;
}

std::vector<Item> grid_storey() {
  constexpr int nx = 100, ny = 50;
  constexpr double s = 4;
  std::vector<Item> out;
  std::uint32_t id = 1;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i < nx; ++i) out.push_back(wall(id++, {i * s, j * s}, {(i + 1) * s, j * s}));
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j < ny; ++j) out.push_back(wall(id++, {i * s, j * s}, {i * s, (j + 1) * s}));
  // A free loose wall in every room, then stubs from the top walls until 20,000.
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) out.push_back(wall(id++, {i * s + 1, j * s + 2}, {i * s + 2, j * s + 2}));
  for (int k = 0; out.size() < raeume::max_detection_walls; ++k) {
    const int i = k % nx, j = k / nx;
    out.push_back(wall(id++, {i * s + 3, j * s}, {i * s + 3, j * s + 1}));
  }
  return out;
}

const std::vector<Item>& storey() {
  static const std::vector<Item> items = grid_storey();
  return items;
}

void BM_detect_rooms(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(raeume::detect_rooms(storey()));
  state.counters["rooms"] = double(raeume::detect_rooms(storey()).size());
}
BENCHMARK(BM_detect_rooms)->Unit(benchmark::kMillisecond);

#ifdef ORTVAL_BENCH_CGAL
// The peer as its users set it up for exact results: Arrangement_2 over Arr_segment_traits_2 with the
// exact-predicates, exact-constructions kernel, all axes inserted at once (the sweep), then one walk over
// the faces for the rooms' areas; CGAL_NDEBUG. Ours also finds each room's outline from the wall
// thicknesses, its walls, the loose walls inside and its label point.
void BM_cgal_arrangement_faces(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(
        fixtures::cgal_rooms::room_areas(fixtures::cgal_rooms::arrangement_of(storey())));
}
BENCHMARK(BM_cgal_arrangement_faces)->Unit(benchmark::kMillisecond);
#endif

// The storey after n small moves of the first top wall: one step of a drag on the outside wall.
const std::vector<Item>& dragged(std::size_t n) {
  static const std::vector<std::vector<Item>> states = [] {
    std::vector<std::vector<Item>> out;
    for (int k = 0; k < 8; ++k) {
      out.push_back(storey());
      out.back()[0].a.y += 0.01 * k;  // the wall leans: its room changes shape, keeps its key
    }
    return out;
  }();
  return states[n % states.size()];
}

// The local update of the detection alone, one drag step at a time.
void BM_update_room_detection(benchmark::State& state) {
  std::vector<raeume::Detection> known;
  for (std::size_t k = 0; k < 8; ++k) known.push_back(raeume::detect_rooms_with_work(dragged(k)));
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(raeume::update_room_detection(dragged(k), known[k % 8], dragged(k + 1)));
    ++k;
  }
}
BENCHMARK(BM_update_room_detection)->Unit(benchmark::kMillisecond);

// The change check with the room book synchronised, every room booked, for one drag step of a wall: the
// storey before the step was detected by the step before (or by the plan's stamps).
void BM_commit_one_wall_move(benchmark::State& state) {
  projekt::Book model;
  const auto rooms = raeume::storey_rooms(dragged(0), nullptr, 0);
  const auto keys = raeume::room_keys(model, 0, rooms);
  for (std::size_t k = 0; k < rooms.size(); ++k)
    model.rooms.records.push_back({keys[k],
                                   keys[k],
                                   0,
                                   {std::to_string(k + 1), "", "", 0, 0, ""},
                                   raeume::RecordState::linked,
                                   rooms[k].area});
  std::size_t k = 0;
  for (auto _ : state) {
    auto r = raeume::check_model_change(dragged(k), model, dragged(k + 1), gebaeude::clone_model(model));
    if (!r) state.SkipWithError(r.error().text.c_str());
    benchmark::DoNotOptimize(r);
    ++k;
  }
}
BENCHMARK(BM_commit_one_wall_move)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
