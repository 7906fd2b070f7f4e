// The scan model's heavy steps on the synthetic room scan: the derivation of the as-built bundle from its
// finding, the scan-versus-model comparison of a receipt of 400 recorded elements, and the count of scan
// points inside a planned opening beside CGAL's point-in-polygon test on the same points.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"
#include "ortval-plan/src/programm/laserscan/modell/probe/probe.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/laserscan/modell/aenderung/aenderung.hpp"
#include "ortval-plan/src/zustand/laserscan/modell/vergleich/vergleich.hpp"
#include "ortval-plan/src/zustand/laserscan/station/beispiel.hpp"
#include "ortval-plan/tests/daten/laserscan/scanned_room.hpp"

#ifdef ORTVAL_BENCH_CGAL
#include <CGAL/Polygon_2_algorithms.h>
#include <CGAL/Simple_cartesian.h>
#endif

namespace {
using namespace ortval;
using namespace ortval::laserscan;
using namespace ortval::laserscan::modell;

void BM_DeriveScanModel(benchmark::State& state) {
  const auto& s = raumprobe::scanned_room();
  for (auto _ : state) benchmark::DoNotOptimize(derive_scan_model(s.finding, {}, s.link));
  state.counters["points"] = static_cast<double>(s.finding.points.size());
}
BENCHMARK(BM_DeriveScanModel)->Unit(benchmark::kMillisecond);

// The synthetic apartment (two rooms, 12 walls): its finding read again from the scan source, and the
// bundle derived from it.
void BM_ApartmentFindingAndDerivation(benchmark::State& state) {
  const ScanWorkspace scan = open_sample_apartment_scan(nullptr).value();
  const Record link = build_scan_state_record(scan).value();
  std::size_t points = 0;
  for (auto _ : state) {
    auto finding = base_scan_finding(scan, 0.008, nullptr).value();
    points = finding.points.size();
    benchmark::DoNotOptimize(derive_scan_model(finding, {}, link));
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_ApartmentFindingAndDerivation)->Unit(benchmark::kMillisecond);

// The adopted room's four walls recorded a hundred times over: 400 lines, each measured against the
// few thousand witness points of its face.
void BM_CompareScanWithModel(benchmark::State& state) {
  const auto& s = raumprobe::scanned_room();
  app::EditorState editor;
  app::install_project(editor, {}, projekt::default_book(), "Bestand");
  auto bundle = std::make_shared<const Bundle>(derive_scan_model(s.finding, {}, s.link).value());
  AdoptionWorkspace w{
      default_scan_recipe(editor.document.model, editor.document.items, *bundle).value(), bundle, {}};
  w.basis = review_basis(editor.document, *bundle);
  Receipt receipt = apply_scan_model_changes(w, editor.document).value().receipt;
  const auto walls = receipt.snapshot.items;
  receipt.snapshot.items.clear();
  for (int i = 0; i < 100; ++i)
    receipt.snapshot.items.insert(receipt.snapshot.items.end(), walls.begin(), walls.end());
  const FaceMap points = group_witness_points(s.finding.points, check_scan_bundle(*bundle).value());
  for (auto _ : state) benchmark::DoNotOptimize(compare_scan_with_model(receipt, editor, points, false));
  state.counters["lines"] = static_cast<double>(receipt.snapshot.items.size());
}
BENCHMARK(BM_CompareScanWithModel)->Unit(benchmark::kMillisecond);

// A wall plane of 1,000,000 points 6 m long and 3 m high, and a window 1.2 × 1.25 m in it.
struct OpeningCase {
  std::vector<duzurazoruz::wolke::CloudPoint> points;
  gebaeude::Item window{{1.5, 0}, {2.7, 0}, 0.24, 1.25, 0.9, 1, 0, gebaeude::Kind::window, false};
  Transform plain{1, {0, 0}, {0, 0}, 0, 0, false};
};
const OpeningCase& opening_case() {
  static const OpeningCase c = [] {
    OpeningCase c;
    std::mt19937_64 random(48);
    std::uniform_real_distribution<double> along(0, 6), up(0, 3);
    c.points.reserve(1'000'000);
    for (int i = 0; i < 1'000'000; ++i) c.points.push_back({along(random), 0, up(random), 0, 0, 0});
    return c;
  }();
  return c;
}

void BM_CountPointsInOpening(benchmark::State& state) {
  const OpeningCase& c = opening_case();
  std::uint64_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(n = count_points_in_opening(c.window, 0, c.plain, c.points));
  state.counters["inside"] = double(n);
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(c.points.size()));
}
BENCHMARK(BM_CountPointsInOpening)->Unit(benchmark::kMillisecond);

#ifdef ORTVAL_BENCH_CGAL
// The same points against the opening as a polygon in the wall's along/height plane.
void BM_CgalPointsInOpeningPolygon(benchmark::State& state) {
  using K = CGAL::Simple_cartesian<double>;
  const OpeningCase& c = opening_case();
  const std::vector<K::Point_2> rect{{1.5, 0.9}, {2.7, 0.9}, {2.7, 2.15}, {1.5, 2.15}};
  std::uint64_t n = 0;
  for (auto _ : state) {
    n = 0;
    for (const auto& p : c.points)
      n += CGAL::bounded_side_2(rect.begin(), rect.end(), K::Point_2(p.x, p.z), K()) == CGAL::ON_BOUNDED_SIDE;
    benchmark::DoNotOptimize(n);
  }
  state.counters["inside"] = double(n);
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(c.points.size()));
}
BENCHMARK(BM_CgalPointsInOpeningPolygon)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
