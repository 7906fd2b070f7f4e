// LAZ decoding of the real sample beside laz-perf under node, the measuring-surface search on a synthetic
// room with noise and outliers, the point-cloud window's plane search over 2,000,000 drawn points beside
// Open3D's segmentation of the same points, importing a scan into point tiles (text, and a LAS file of 10
// million points with the peak memory of opening and importing it) and writing the synthetic scan's tile
// file (the GPU run's test cloud), each counted in points per second.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "Duzurazoruz/src/flaechen/surfaces.hpp"
#include "Duzurazoruz/src/passung/beispiel/beispiel.hpp"
#include "Duzurazoruz/src/wolke/lesen/read.hpp"
#include "Duzurazoruz/src/wolke/probe/probe.hpp"
#include "Duzurazoruz/tests/flaechen/support/room.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "bench/support/smoke.hpp"
#include "ortval-plan/src/dienste/laserscan/wolken/import.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/wolken/fenster/messflaechen.hpp"

namespace {
namespace wolke = duzurazoruz::wolke;

// Each benchmark prepares its input before the loop, runs one point-cloud operation per iteration
// and sums the work done, which the kIsRate counters turn into a rate over the benchmark's
// measured time. Generated clouds come from fixed formulas or a fixed random sequence, so repeated
// runs see the same points. A smoke run shrinks the large clouds and leaves out the external
// programs, which are otherwise started through a pipe after the timed loop. An operation that
// fails marks its benchmark with SkipWithError and leaves the loop.
void BM_LazDecode(benchmark::State& state) {
  std::ifstream in(ORTVAL_SOURCE_DIR "/Duzurazoruz/tests/data/pointclouds/simple.laz", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::uint64_t points = 0;
  for (auto _ : state) {
    // The compressed bytes are already in memory, so no disk access falls into the timed part.
    auto info = wolke::read_point_cloud(
        wolke::memory_source(bytes), wolke::PointFormat::laz, wolke::PointUnit::metre, nullptr, {});
    if (!info) {
      // SkipWithError does not leave a range-for loop by itself; without the return the code below
      // would read a result that holds an error.
      state.SkipWithError(info.error().text.c_str());
      return;
    }
    points += info->points;
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
  // Leaving here keeps a smoke run independent of node and laz-perf.
  if (ortval_bench::smoke()) return;
  // laz-perf itself under node, on the same file, timed after its module has loaded.
  const std::string command = "node " + std::string(ORTVAL_SOURCE_DIR) + "/bench/wolken/laz_perf_node.js " +
                              ORTVAL_LAZ_PERF_DIR + " " + std::string(ORTVAL_SOURCE_DIR) +
                              "/Duzurazoruz/tests/data/pointclouds/simple.laz 2>/dev/null";
  // Zero seconds stands for every failure: the pipe did not open, the script printed nothing, or
  // it printed fewer than two numbers. The check after the block therefore needs only one
  // condition.
  double decoded = 0, seconds = 0;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    if (std::fscanf(pipe, "%lf %lf", &decoded, &seconds) != 2) seconds = 0;
    ::pclose(pipe);
  }
  // This must come before the division, which has no meaning for zero seconds.
  if (seconds <= 0) ortval_bench::peer_missing("laz-perf (node) gab keine Punkte zurück");
  state.counters["laz-perf node points/s"] = decoded / seconds;
}
BENCHMARK(BM_LazDecode)->Unit(benchmark::kMillisecond);

void BM_MeasuringSurfaces(benchmark::State& state) {
  // The room is built once and searched unchanged in every iteration, so the cost of making its
  // points is not measured.
  const auto room = duzurazoruz::flaechen::testing::room();
  std::size_t found = 0;
  for (auto _ : state) {
    auto surfaces = duzurazoruz::flaechen::find_measuring_surfaces(room.points, 0.01, 24, nullptr);
    if (!surfaces) {
      state.SkipWithError(surfaces.error().text.c_str());
      return;
    }
    // Adds up surfaces, not points: the rate depends on how many surfaces the search returns as
    // well as on its speed.
    found += surfaces->size();
  }
  state.counters["points"] = static_cast<double>(room.points.size());
  state.counters["surfaces/s"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MeasuringSurfaces)->Unit(benchmark::kMillisecond);

// A 6 × 4 × 2.8 m room: floor, ceiling and four walls evenly sampled, 2 mm of normal noise across each face
// (Box–Muller over a fixed xorshift sequence) and 5 % outliers in its box.
std::vector<wolke::CloudPoint> dense_room(std::size_t n) {
  // The state must not be zero, since xorshift maps zero to itself. The fixed start value makes
  // each call with the same n return the same cloud.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  auto uniform = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The top 53 bits fill a double's precision, and 9007199254740992 is 2^53. The added 0.5 keeps
    // the result above zero, so the logarithm in the noise term stays finite.
    return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
  };
  const double size[3] = {6, 4, 2.8};
  double area[6], total = 0;
  // Faces 2k and 2k+1 lie across axis k, and their area is the product of the other two sides.
  // That gives 11.2, 16.8 and 24 m² per pair, 104 m² in total.
  for (int f = 0; f < 6; ++f) total += area[f] = size[(f / 2 + 1) % 3] * size[(f / 2 + 2) % 3];
  // Integer division: for n = 2,000,000 this leaves 100,000 outliers and 1,900,000 points for the
  // faces.
  const std::size_t on_faces = n - n / 20;
  std::vector<wolke::CloudPoint> out;
  out.reserve(n);
  for (int f = 0; f < 6; ++f) {
    const int axis = f / 2, a = (axis + 1) % 3, b = (axis + 2) % 3;
    // Points are shared out by area so that all faces are equally dense. A floor of 24 m² gets
    // 1,900,000 × 24 / 104 = 438,461 points; the fraction cut off here is made up by the closing
    // while loop, which fills the cloud to exactly n.
    const auto count = static_cast<std::size_t>(static_cast<double>(on_faces) * area[f] / total);
    for (std::size_t i = 0; i < count; ++i) {
      double p[3];
      // An even face lies at 0 and an odd one at the full side length. The noise has both signs,
      // so some points fall slightly outside the room's box.
      p[axis] = (f % 2 ? size[axis] : 0) +
                0.002 * std::sqrt(-2 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
      p[a] = uniform() * size[a];
      p[b] = uniform() * size[b];
      // The fourth value counts from 1 without gaps across all faces and on through the outliers,
      // so the last point carries n.
      out.push_back({p[0], p[1], p[2], out.size() + 1, 0, 0});
    }
  }
  while (out.size() < n) out.push_back({uniform() * 6, uniform() * 4, uniform() * 2.8, out.size() + 1, 0, 0});
  return out;
}

// Open3D's planes per second on the same points; the program fails where Open3D cannot run.
double open3d_planes_per_second(const std::vector<wolke::CloudPoint>& points, double tolerance,
                                std::size_t planes) {
  const auto folder = ortval::test_files::make_temp_folder("ortval-bench-planes");
  const auto path = folder / "points.bin";
  {
    // The inner block closes the stream, so the file is written out in full before Python opens
    // it.
    std::ofstream out(path, std::ios::binary);
    for (const auto& p : points) {
      // Each point is three raw doubles in the machine's byte order, 24 bytes without any header;
      // 2,000,000 points make 48 MB. The script has to read the same layout.
      const double xyz[3] = {p.x, p.y, p.z};
      out.write(reinterpret_cast<const char*>(xyz), sizeof xyz);
    }
  }
  // std::to_string writes six decimals, so a tolerance of 0.01 arrives as 0.010000 and anything
  // below half a millionth would arrive as zero.
  const std::string command = "/usr/bin/python3 " + std::string(ORTVAL_SOURCE_DIR) +
                              "/bench/wolken/open3d_planes.py " + path.string() + " " +
                              std::to_string(tolerance) + " " + std::to_string(planes) + " 2>/dev/null";
  std::optional<double> rate;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    unsigned found = 0;
    double seconds = 0;
    // The rate is set only when both numbers were read and the time is positive. A run that finds
    // no planes in a positive time counts as a rate of 0, not as a missing peer.
    if (std::fscanf(pipe, "%u %lf", &found, &seconds) == 2 && seconds > 0) rate = found / seconds;
    ::pclose(pipe);
  }
  // The folder goes before the check below, so it is also removed when the missing peer ends the
  // program.
  std::filesystem::remove_all(folder);
  // The dereference after this line relies on peer_missing not returning.
  if (!rate) ortval_bench::peer_missing("Open3D (python3-open3d) fand keine Ebenen");
  return *rate;
}

void BM_PlaneSearchDrawnPoints(benchmark::State& state) {
  const std::size_t n = ortval_bench::smoke() ? 50'000 : 2'000'000;
  const auto points = dense_room(n);
  ortval::laserscan::PlaneSearchInput input;
  // Cuts the cloud into tiles of at most 65,536 points in the order they were made: 2,000,000
  // points give 30 full tiles and one of 33,920. The std::min keeps the last range inside the
  // vector. Tiles follow the faces' order, not a spatial grid.
  for (std::size_t i = 0; i < points.size(); i += 65'536) {
    auto tile = std::make_shared<ortval::laserscan::CloudTile>();
    tile->points.assign(points.begin() + static_cast<std::ptrdiff_t>(i),
                        points.begin() + static_cast<std::ptrdiff_t>(std::min(points.size(), i + 65'536)));
    input.tiles.push_back(std::move(tile));
  }
  // The same value goes to Open3D later, so both searches work with one tolerance, five times the
  // 2 mm noise.
  input.tolerance = 0.01;
  input.source.hash = std::string(64, 'a');
  // The upper corner equals the side lengths used in dense_room; a change to the room's size has
  // to be made in both places.
  input.source.max = {6, 4, 2.8};
  input.source.points = input.source.records = n;
  std::size_t found = 0, per_run = 0;
  for (auto _ : state) {
    auto result = ortval::laserscan::run_plane_search(input);
    // The result is a variant: a string is the error text, otherwise it holds the finding.
    // Checking the string first keeps the std::get below from throwing.
    if (auto* text = std::get_if<std::string>(&result)) {
      state.SkipWithError(text->c_str());
      return;
    }
    // per_run keeps the count of the latest iteration for the planes counter and the Open3D call,
    // while found sums over all iterations for the rate.
    per_run = std::get<ortval::laserscan::ScanFinding>(result).planes.size();
    found += per_run;
  }
  state.counters["points"] = static_cast<double>(n);
  state.counters["planes"] = static_cast<double>(per_run);
  state.counters["planes/s"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kIsRate);
  if (!ortval_bench::smoke())
    state.counters["open3d planes/s"] = open3d_planes_per_second(points, input.tolerance, per_run);
}
BENCHMARK(BM_PlaneSearchDrawnPoints)->Unit(benchmark::kMillisecond);

void BM_TileImport(benchmark::State& state) {
  const int n = ortval_bench::smoke() ? 20'000 : 1'000'000;
  std::ostringstream text;
  // Writes a grid with 1,000 points to a row, 0.01 apart, with heights cycling through 13 steps
  // from 0 to 2.4. For i = 123,456 the line reads 4.56 1.23 1.6.
  for (int i = 0; i < n; ++i)
    text << (i % 1000) * 0.01 << ' ' << (i / 1000) * 0.01 << ' ' << (i % 13) * 0.2 << '\n';
  // The text is opened once before the loop, so only the import itself is timed; BM_LasImport
  // times the opening too.
  auto scan = ortval::laserscan::open_scan_source(
      ortval::laserscan::memory_scan_source("Halle.xyz", text.str()), wolke::PointUnit::metre, nullptr);
  if (!scan) {
    state.SkipWithError(scan.error().text.c_str());
    return;
  }
  const auto folder = ortval::test_files::make_temp_folder("ortval-bench-tiles");
  std::uint64_t points = 0;
  for (auto _ : state) {
    auto opened = ortval::laserscan::import_point_cloud_job(*scan, folder.string(), nullptr, true);
    if (!opened) {
      state.SkipWithError(opened.error().text.c_str());
      // A break instead of a return, so that the folder is still removed below.
      break;
    }
    points += scan->info.points;
  }
  std::filesystem::remove_all(folder);
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TileImport)->Unit(benchmark::kMillisecond);

// The process's peak resident memory in MiB since the last reset (VmHWM of /proc/self/status).
double peak_resident_mib() {
  std::ifstream status("/proc/self/status");
  // The label takes six characters; std::stod skips the blanks after it and stops at the unit. The
  // kernel gives kB, so 204800 becomes 200 MiB. Without such a line the function returns 0.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}
// Writing 5 sets the peak back to the memory resident at that moment, not to zero, so whatever the
// process already holds stays in the next reading. A failed write goes unnoticed and leaves the
// older peak standing.
void reset_peak_resident() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_LasImport(benchmark::State& state) {
  const std::size_t n = ortval_bench::smoke() ? 50'000 : 10'000'000;
  const auto folder = ortval::test_files::make_temp_folder("ortval-bench-las");
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "Halle.las").string();
  {
    // The block frees the generated points before the loop; otherwise they would count towards the
    // peak of the import.
    std::vector<wolke::ProbePoint> points(n);
    // A grid with 10,000 points to a row: i = 25,003 lands at 50.03, 0.02 and height 1.8.
    for (std::size_t i = 0; i < n; ++i)
      points[i] = {
          static_cast<double>(i % 10'000) * 0.01, static_cast<double>(i / 10'000) * 0.01, (i % 7) * 0.3};
    if (auto ok = wolke::write_probe_cloud_file(path, 3, points); !ok) {
      state.SkipWithError(ok.error().text.c_str());
      return;
    }
  }
  std::uint64_t imported = 0;
  double peak = 0;
  for (auto _ : state) {
    // Has to come before the opening, since the peak is meant to cover opening and importing
    // together.
    reset_peak_resident();
    auto scan = ortval::laserscan::open_scan_source(
        ortval::laserscan::local_source_from_path(path).value(), wolke::PointUnit::metre, nullptr);
    if (!scan) {
      state.SkipWithError(scan.error().text.c_str());
      break;
    }
    auto opened =
        ortval::laserscan::import_point_cloud_job(*scan, (folder / "Kacheln").string(), nullptr, true);
    if (!opened) {
      state.SkipWithError(opened.error().text.c_str());
      break;
    }
    peak = std::max(peak, peak_resident_mib());
    imported += scan->info.points;
  }
  std::filesystem::remove_all(folder);
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(imported), benchmark::Counter::kIsRate);
  state.counters["peak MiB"] = peak;
}
// One fixed iteration: the peak and the rate both describe a single import.
BENCHMARK(BM_LasImport)->Unit(benchmark::kMillisecond)->Iterations(1);

// A LAS 1.2 file of point format 2 whose colours are 8-bit values in the 16-bit fields, the case the reader
// must examine in full before it knows how to read the colours.
std::string write_eight_bit_colour_las(const std::filesystem::path& folder, std::size_t n) {
  const std::string path = (folder / "Farbe8.las").string();
  // A LAS 1.2 header is 227 bytes long; the fields not written below stay zero.
  std::string out(227, '\0');
  // The argument's type decides how many bytes are written, hence the explicit integer types
  // below. Copying with memcpy permits odd offsets such as 105. The bytes keep the machine's
  // order, which must be little-endian for LAS.
  auto put = [&out](std::size_t at, auto v) { std::memcpy(out.data() + at, &v, sizeof v); };
  std::memcpy(out.data(), "LASF", 4);
  out[24] = 1, out[25] = 2;
  put(94, std::uint16_t{227});
  put(96, std::uint32_t{227});
  out[104] = 2;
  put(105, std::uint16_t{26});
  put(107, static_cast<std::uint32_t>(n));
  // The count for first returns equals the total, in step with the return byte set on every point.
  put(111, static_cast<std::uint32_t>(n));
  // Scales and offsets are 8 bytes apart, but maximum and minimum alternate per axis, hence the
  // step of 16. The range 0 to 100 encloses all points, whose largest x is 99.999.
  for (int a = 0; a < 3; ++a) {
    put(131 + 8 * a, 0.001);
    put(155 + 8 * a, 0.0);
    put(179 + 16 * a, 100.0);
    put(187 + 16 * a, 0.0);
  }
  out.resize(227 + n * 26);
  for (std::size_t i = 0; i < n; ++i) {
    char* r = out.data() + 227 + i * 26;
    // Stored integers are multiples of the 0.001 scale: i = 250,123 becomes 50.123, 0.002 and
    // 1.123 m.
    const std::int32_t xyz[3] = {
        std::int32_t(i % 100'000), std::int32_t(i / 100'000 % 100'000), std::int32_t(i % 3'000)};
    std::memcpy(r, xyz, sizeof xyz);
    // The low three bits hold the return number and the next three the number of returns, so 0x09
    // means return 1 of 1.
    r[14] = 0x09;
    // Only the low byte of each 16-bit colour is written; the high byte stays zero, so no value
    // exceeds 255. For i = 100 the three colours are 44, 144 and 244.
    for (int c = 0; c < 3; ++c) r[20 + 2 * c] = static_cast<char>((i * (c + 3)) & 0xFF);
  }
  std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
  return path;
}

// The LAS reader over a file of 8-bit colours beside a plain read of the same bytes from the page cache; the
// aim is at least half the plain read's byte rate.
void BM_LasEightBitColourRead(benchmark::State& state) {
  const std::size_t n = ortval_bench::smoke() ? 50'000 : 11'000'000;
  const auto folder = ortval::test_files::make_temp_folder("ortval-bench-las8");
  std::filesystem::create_directories(folder);
  const std::string path = write_eight_bit_colour_las(folder, n);
  const auto bytes = std::filesystem::file_size(path);
  std::uint64_t read = 0;
  for (auto _ : state) {
    auto source = wolke::open_file_source(path);
    if (!source) {
      state.SkipWithError(source.error().text.c_str());
      break;
    }
    // Both callbacks report success at once and drop what they receive, so the time is that of the
    // reader, not of a consumer.
    auto info = wolke::read_point_cloud(
        std::move(*source),
        wolke::PointFormat::las,
        wolke::PointUnit::metre,
        nullptr,
        {[](std::span<const wolke::CloudPoint>) -> grundlage::Result<void> { return {}; },
         []() -> grundlage::Result<void> { return {}; }});
    if (!info) {
      state.SkipWithError(info.error().text.c_str());
      break;
    }
    read += bytes;
  }
  std::filesystem::remove_all(folder);
  state.counters["bytes/s"] = benchmark::Counter(static_cast<double>(read), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LasEightBitColourRead)->Unit(benchmark::kMillisecond);

// Writes the same content with the same n as BM_LasEightBitColourRead, so the two bytes/s counters
// can be compared directly. Both sizes must change together.
void BM_LasPlainPageCacheRead(benchmark::State& state) {
  const std::size_t n = ortval_bench::smoke() ? 50'000 : 11'000'000;
  const auto folder = ortval::test_files::make_temp_folder("ortval-bench-lasplain");
  std::filesystem::create_directories(folder);
  const std::string path = write_eight_bit_colour_las(folder, n);
  // One buffer of 1 MiB serves all iterations, which keeps its allocation out of the timing.
  std::vector<char> chunk(1 << 20);
  std::uint64_t read = 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
      state.SkipWithError("open");
      break;
    }
    std::size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), f)) > 0) read += got;
    std::fclose(f);
    benchmark::DoNotOptimize(chunk.data());
  }
  std::filesystem::remove_all(folder);
  state.counters["bytes/s"] = benchmark::Counter(static_cast<double>(read), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LasPlainPageCacheRead)->Unit(benchmark::kMillisecond);

void BM_SyntheticCloudFile(benchmark::State& state) {
  const std::uint64_t n = ortval_bench::smoke() ? 20'000 : 2'000'000;
  duzurazoruz::kacheln::Source source = duzurazoruz::passung::synthetic_scan_source(n);
  source.hash = std::string(64, 'a');
  const auto folder = ortval::test_files::make_temp_folder("ortval-bench-synth");
  std::filesystem::create_directories(folder);
  std::uint64_t points = 0;
  for (auto _ : state) {
    // The builder needs a place to report to, but the rate below is based on the requested n.
    std::uint64_t reported = 0;
    auto ok = ortval::laserscan::build_synthetic_scan_tiles(
        (folder / "Wohnblock.opc").string(), source, nullptr, reported);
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
