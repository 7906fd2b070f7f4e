// LAZ decoding of the real sample, the measuring-surface search on a synthetic room with noise and
// outliers, importing a scan into point tiles and writing the synthetic scan's tile file (the GPU run's
// test cloud), each counted in points per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "Duzurazoruz/src/flaechen/surfaces.hpp"
#include "Duzurazoruz/src/passung/beispiel/beispiel.hpp"
#include "Duzurazoruz/src/wolke/lesen/read.hpp"
#include "Duzurazoruz/tests/flaechen/support/room.hpp"
#include "bench/support/smoke.hpp"
#include "ortval-plan/src/laserscan_wolken/import.hpp"

namespace {
namespace wolke = duzurazoruz::wolke;

void BM_LazDecode(benchmark::State& state) {
  std::ifstream in(std::string(ORTVAL_SOURCE_DIR) + "/Duzurazoruz/tests/data/pointclouds/simple.laz", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::uint64_t points = 0;
  for (auto _ : state) {
    auto info = wolke::read_point_cloud(wolke::memory_source(bytes), wolke::Format::laz, wolke::Unit::metre, nullptr,
                                        nullptr);
    if (!info) {
      state.SkipWithError(info.error().text.c_str());
      return;
    }
    points += info->points;
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LazDecode)->Unit(benchmark::kMillisecond);

void BM_MeasuringSurfaces(benchmark::State& state) {
  const auto room = duzurazoruz::flaechen::testing::room();
  std::size_t found = 0;
  for (auto _ : state) {
    auto surfaces = duzurazoruz::flaechen::find_measuring_surfaces(room.points, 0.01, 24, nullptr);
    if (!surfaces) {
      state.SkipWithError(surfaces.error().text.c_str());
      return;
    }
    found += surfaces->size();
  }
  state.counters["points"] = static_cast<double>(room.points.size());
  state.counters["surfaces/s"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MeasuringSurfaces)->Unit(benchmark::kMillisecond);

void BM_TileImport(benchmark::State& state) {
  const int n = ortval_bench::smoke() ? 20'000 : 1'000'000;
  std::ostringstream text;
  for (int i = 0; i < n; ++i) text << (i % 1000) * 0.01 << ' ' << (i / 1000) * 0.01 << ' ' << (i % 13) * 0.2 << '\n';
  auto scan = ortval::laserscan::open_scan_source(ortval::laserscan::memory_scan_source("Halle.xyz", text.str()),
                                                  wolke::Unit::metre, nullptr);
  if (!scan) {
    state.SkipWithError(scan.error().text.c_str());
    return;
  }
  const auto folder = std::filesystem::temp_directory_path() / ("ortval-bench-tiles-" + std::to_string(::getpid()));
  std::uint64_t points = 0;
  for (auto _ : state) {
    auto opened = ortval::laserscan::import_point_cloud_job(*scan, folder.string(), nullptr, true);
    if (!opened) {
      state.SkipWithError(opened.error().text.c_str());
      break;
    }
    points += scan->info.points;
  }
  std::filesystem::remove_all(folder);
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TileImport)->Unit(benchmark::kMillisecond);

void BM_SyntheticCloudFile(benchmark::State& state) {
  const std::uint64_t n = ortval_bench::smoke() ? 20'000 : 2'000'000;
  duzurazoruz::kacheln::Source source = duzurazoruz::passung::synthetic_scan_source();
  source.hash = std::string(64, 'a');
  source.points = source.records = n;
  // The tile check wants the bounds of the rows written.
  for (std::uint64_t row = 1; row <= n; ++row) {
    const auto p = duzurazoruz::passung::synthetic_scan_point(row);
    const double v[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
      source.bounds.min[a] = row == 1 ? v[a] : std::min(source.bounds.min[a], v[a]);
      source.bounds.max[a] = row == 1 ? v[a] : std::max(source.bounds.max[a], v[a]);
    }
  }
  const auto folder = std::filesystem::temp_directory_path() / ("ortval-bench-synth-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::uint64_t points = 0;
  for (auto _ : state) {
    auto ok = ortval::laserscan::write_synthetic_cloud_file((folder / "Wohnblock.opc").string(), source, nullptr);
    if (!ok) {
      state.SkipWithError(ok.error().text.c_str());
      break;
    }
    points += n;
  }
  std::filesystem::remove_all(folder);
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SyntheticCloudFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
