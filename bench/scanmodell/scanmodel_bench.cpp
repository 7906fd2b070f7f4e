// The scan model's two heavy steps on the synthetic room scan: the derivation of the as-built bundle from
// its finding, and the scan-versus-model comparison of a receipt of 400 recorded elements.
#include <benchmark/benchmark.h>

#include <memory>

#include "ortval-plan/src/app/project.hpp"
#include "ortval-plan/src/laserscan_modell_aenderung/aenderung.hpp"
#include "ortval-plan/src/laserscan_modell_ursprung/ableitung.hpp"
#include "ortval-plan/src/laserscan_modell_probe/probe.hpp"
#include "ortval-plan/src/laserscan_modell_ursprung/ursprung.hpp"
#include "ortval-plan/src/laserscan_station/beispiel.hpp"
#include "ortval-plan/src/laserscan_modell_vergleich/vergleich.hpp"
#include "ortval-plan/tests/laserscan/scanned_room.hpp"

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
  const Record link = scan_link_from_workspace(scan).value();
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
  AdoptionWorkspace w{default_scan_recipe(editor.model, editor.items, *bundle).value(), bundle, {}};
  w.basis = review_basis(editor, *bundle);
  Receipt receipt = apply_scan_model_changes(w, editor).value().receipt;
  const auto walls = receipt.snapshot.items;
  receipt.snapshot.items.clear();
  for (int i = 0; i < 100; ++i) receipt.snapshot.items.insert(receipt.snapshot.items.end(), walls.begin(), walls.end());
  const FaceMap points = group_witness_points(s.finding.points, check_scan_bundle(*bundle).value());
  for (auto _ : state) benchmark::DoNotOptimize(compare_scan_with_model(receipt, editor, points, false));
  state.counters["lines"] = static_cast<double>(receipt.snapshot.items.size());
}
BENCHMARK(BM_CompareScanWithModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
