// Reading a LAS file of 100,000,000 points (point format 2) and building its point tiles, beside a plain
// read of the same bytes and numpy's memory-mapped read of the same file in the same run. Counters give
// points per second and the peak resident memory of each run. ORTVAL_BENCH_POINTS sets another point count;
// ORTVAL_BENCH_SMOKE=1 takes 100,000.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Duzurazoruz/src/kacheln/schreiben/writer.hpp"
#include "Duzurazoruz/src/wolke/lesen/read.hpp"
#include "bench/support/smoke.hpp"

namespace {
using namespace duzurazoruz;

// Writes one synthetic LAS file and times four passes over it: a bare read of its bytes, the point
// reader summing x, numpy in a Python process, and the build of a tile file. The path comes from
// one static, so the file is made or found at the first call, ahead of the timed loops. The point
// count sets the path, the file size and the rates, so it must not change during a run. The passes
// in this process reset the peak memory just before their loop and read it afterwards in the
// shared report.
std::uint64_t point_count() {
  if (ortval_bench::smoke()) return 100'000;
  if (const char* v = std::getenv("ORTVAL_BENCH_POINTS")) return std::strtoull(v, nullptr, 10);
  return 100'000'000;
}

std::string las_path() {
  return "/tmp/ortval_bench_survey2_" + std::to_string(point_count()) + ".las";
}

// Points on the four facades of a 40 m × 30 m × 12 m block, in millimetre steps.
const std::string& las_file() {
  // An existing file is reused if its size is exact: 100,000 points need 375 + 2,600,000 =
  // 2,600,375 bytes. Only the size is compared, so delete the old file by hand after changing the
  // point pattern.
  static const std::string path = [] {
    const std::string p = las_path();
    const std::uint64_t n = point_count();
    if (std::ifstream probe(p, std::ios::binary | std::ios::ate);
        probe && std::uint64_t(probe.tellg()) == 375 + n * 26)
      return p;
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::string h(375, '\0');
    // Copies as many bytes as the argument's type has, so the type at each call sets the width of
    // the header field.
    auto put = [&h](std::size_t at, auto v) { std::memcpy(h.data() + at, &v, sizeof v); };
    std::memcpy(h.data(), "LASF", 4);
    h[24] = 1, h[25] = 4;
    put(94, std::uint16_t{375});
    put(96, std::uint32_t{375});
    h[104] = 2;
    put(105, std::uint16_t{26});
    // A scale of 0.001 and an offset of 0 on each axis turn the stored integers into metres: 40000
    // becomes 40 m.
    for (int a = 0; a < 3; ++a) put(131 + 8 * a, 0.001), put(155 + 8 * a, 0.0);
    put(247, n);
    std::fwrite(h.data(), 1, h.size(), f);
    std::vector<char> block(26 * 65536);
    // Xorshift state with a fixed start, so every file of one size holds the same points. It must
    // not be zero, since the shifts would then give zero forever.
    std::uint64_t s = 88172645463325252ull;
    for (std::uint64_t i = 0; i < n;) {
      // The last block may be short: 100,000 points are written as 65,536 and then 34,464.
      const std::uint64_t k = std::min<std::uint64_t>(65536, n - i);
      for (std::uint64_t j = 0; j < k; ++j, ++i) {
        s ^= s << 13, s ^= s >> 7, s ^= s << 17;
        // Position along the facade and height, in millimetres. The remainders below fold the
        // position onto a 40 m or 30 m side: 65000 lands at 25000 on a long side and at 5000 on a
        // short one.
        const std::int32_t along = static_cast<std::int32_t>(s % 70000),
                           up = static_cast<std::int32_t>((s >> 20) % 12000);
        std::int32_t x, y;
        switch ((s >> 40) % 4) {
          case 0:
            x = along % 40000, y = 0;
            break;
          case 1:
            x = 40000, y = along % 30000;
            break;
          case 2:
            x = along % 40000, y = 30000;
            break;
          default:
            x = 0, y = along % 30000;
            break;
        }
        char* r = block.data() + 26 * j;
        // The block is reused, so the record is cleared first; fields not set below, such as
        // intensity and class, stay zero.
        std::memset(r, 0, 26);
        std::memcpy(r, &x, 4), std::memcpy(r + 4, &y, 4), std::memcpy(r + 8, &up, 4);
        const std::uint16_t rgb[3] = {static_cast<std::uint16_t>(s), static_cast<std::uint16_t>(s >> 16), 0};
        // In point format 2 the three 16-bit colours are the last 6 of the 26 bytes.
        std::memcpy(r + 20, rgb, 6);
      }
      std::fwrite(block.data(), 26, k, f);
    }
    std::fclose(f);
    return p;
  }();
  return path;
}

// Resets the peak resident size so that each run reports its own.
void reset_peak() {
  // On Linux, writing 5 here lowers VmHWM to the present resident size, not to zero, so memory
  // already held still counts.
  std::ofstream("/proc/self/clear_refs") << "5";
}
// The kernel gives VmHWM in kB, hence the division; without such a line the result is 0.
double peak_mib() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

// Takes the points and bytes of one pass. A rate counter is divided by the time of the whole run,
// so they are multiplied by the iterations; call this after the loop.
void report(benchmark::State& state, std::uint64_t points, std::uint64_t bytes) {
  state.counters["points_per_s"] =
      benchmark::Counter(static_cast<double>(points) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["bytes_per_s"] =
      benchmark::Counter(static_cast<double>(bytes) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["peak_MiB"] = peak_mib();
}

void BM_PlainFileRead(benchmark::State& state) {
  const std::string& path = las_file();
  std::vector<char> buffer(262'144);
  std::uint64_t bytes = 0;
  reset_peak();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    // Starts again in each pass, so that the report gets the bytes of one pass and not their sum.
    bytes = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
      bytes += static_cast<std::uint64_t>(n);
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
  }
  report(state, point_count(), bytes);
}

void BM_ReadLas(benchmark::State& state) {
  const std::string& path = las_file();
  std::uint64_t points = 0;
  reset_peak();
  for (auto _ : state) {
    double sum = 0;
    // The first callback adds up x so that the points are really visited; the second sets the sum
    // back to zero, dropping what was added before it was called.
    auto info =
        wolke::read_point_cloud(*wolke::open_file_source(path),
                                wolke::PointFormat::las,
                                wolke::PointUnit::metre,
                                {},
                                {[&sum](std::span<const wolke::CloudPoint> run) -> grundlage::Result<void> {
                                   for (const wolke::CloudPoint& p : run) sum += p.x;
                                   return {};
                                 },
                                 [&sum]() -> grundlage::Result<void> {
                                   sum = 0;
                                   return {};
                                 }});
    if (!info) state.SkipWithError(info.error().text.c_str());
    points = info ? info->points : 0;
    benchmark::DoNotOptimize(sum);
  }
  report(state, points, 375 + point_count() * 26);
}

void BM_BuildTiles(benchmark::State& state) {
  const std::string& path = las_file();
  const std::string out = "/tmp/ortval_bench_survey2.opc";
  std::uint64_t points = 0;
  // The scan's summary first, as the import knows it before building.
  auto info = wolke::read_point_cloud(
      *wolke::open_file_source(path), wolke::PointFormat::las, wolke::PointUnit::metre, {}, {});
  // Comes after the summary scan, so a higher peak reached in that scan is not charged to the
  // build.
  reset_peak();
  for (auto _ : state) {
    const kacheln::Source source = kacheln::tile_source_from_info(std::string(64, '0'), *info);
    auto writer = kacheln::create_tile_writer(
        kacheln::TileFile(::open(out.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600)), source);
    auto read = wolke::read_point_cloud(*wolke::open_file_source(path),
                                        wolke::PointFormat::las,
                                        wolke::PointUnit::metre,
                                        {},
                                        kacheln::tile_point_sink(*writer));
    // The writer is finished only after a complete read, and is moved from here. A failed read
    // hands on its own error, so one check covers both steps.
    auto file = read ? kacheln::finish_tile_writer(std::move(*writer)) : std::unexpected(read.error());
    if (!file) state.SkipWithError(file.error().text.c_str());
    points = info->points;
  }
  report(state, points, 375 + point_count() * 26);
  std::remove(out.c_str());
}

// numpy's memory-mapped structured read of the same records, scaled like ours, timed by the script itself.
void BM_NumpyMemmapRead(benchmark::State& state) {
  const std::string& path = las_file();
  if (::access("/usr/bin/python3", X_OK) != 0) {
    state.SkipWithError("no /usr/bin/python3");
    return;
  }
  // The dtype repeats the record layout, 4 + 4 + 4 + 14 = 26 bytes, and the offset repeats the
  // header size; both must change together with the file writer. Slices of 4,194,304 records bound
  // the temporary arrays, and the clock starts after numpy is imported.
  const std::string script =
      "import sys,time\nimport numpy as np\n"
      "t=time.perf_counter()\n"
      "d=np.memmap(sys.argv[1],dtype=np.dtype([('x','<i4'),('y','<i4'),('z','<i4'),('rest','V14')]),mode='r',"
      "offset=375)\n"
      "s=0.0\n"
      "for i in range(0,len(d),1<<22):\n"
      "  b=d[i:i+(1<<22)]\n"
      "  s+=float((b['x']*0.001).sum()+(b['y']*0.001).sum()+(b['z']*0.001).sum())\n"
      "import resource\n"
      "print(time.perf_counter()-t, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss/1024.0)\n";
  for (auto _ : state) {
    // The quoted heredoc mark keeps the shell from expanding anything in the script, which must
    // end in a newline so that the closing mark stands at the start of its line.
    const std::string cmd = "/usr/bin/python3 -c \"$(cat <<'PY'\n" + script + "PY\n)\" " + path;
    std::FILE* p = ::popen(cmd.c_str(), "r");
    double seconds = 0, peak = 0;
    if (!p || std::fscanf(p, "%lf %lf", &seconds, &peak) != 2) state.SkipWithError("numpy missing");
    if (p) ::pclose(p);
    state.SetIterationTime(seconds);
    // This is the peak of the Python process, taken from its own output, so the shared report,
    // which would measure this process, is not used.
    state.counters["peak_MiB"] = peak;
  }
  state.counters["points_per_s"] = benchmark::Counter(static_cast<double>(point_count()) * state.iterations(),
                                                      benchmark::Counter::kIsRate);
}

BENCHMARK(BM_PlainFileRead)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadLas)->Unit(benchmark::kMillisecond)->Iterations(2);
// Manual time makes the script's own seconds the result, leaving out the start of the shell and of
// Python.
BENCHMARK(BM_NumpyMemmapRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_BuildTiles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
