// LAZ decoding of the real sample, the measuring-surface search on a synthetic room with noise and
// outliers, and importing a scan into point tiles, each counted in points per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "Duzurazoruz/src/flaechen/surfaces.hpp"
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

}  // namespace

BENCHMARK_MAIN();
