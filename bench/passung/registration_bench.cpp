// Registering one scan of a room onto another: the point sweeps (with their control-mark start) beside
// Open3D's point-to-plane ICP of the same points from the same start, at three scan sizes, both on all
// threads. The Open3D figure is the median of three runs of its ICP alone (the target's normals, which it
// needs first, are a counter); its result is checked against ours: no source point more than 20 mm apart.
// ORTVAL_BENCH_SMOKE=1 takes 4,096 points a scan and leaves Open3D out.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Duzurazoruz/src/passung/einpassung/registration.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "bench/support/smoke.hpp"

namespace passung = duzurazoruz::passung;
using passung::Point3;
using passung::Rigid;

namespace {

// Target = R·source + t: a turn of 0.6 rad about the vertical, a slight tilt and a shift.
Rigid truth() {
  const double a = 0.6, b = 0.01;
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
  return Rigid{{{{ca, -sa * cb, sa * sb}, {sa, ca * cb, -ca * sb}, {0, sb, cb}}}, {2.1, -1.3, 0.05}};
}

// Points on the floor, ceiling and walls of an 8 × 5 × 3 m room with a 1 × 1 m pillar, each surface by its
// area, with 1.5 mm of noise; another seed is another station's sampling of the same surfaces.
std::vector<Point3> room_scan(std::size_t n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  std::normal_distribution<double> noise(0, 0.0015);
  struct Face {
    Point3 origin, along, up;
  };
  const Face faces[] = {
      {{0, 0, 0}, {8, 0, 0}, {0, 5, 0}},
      {{0, 0, 3}, {8, 0, 0}, {0, 5, 0}},
      {{0, 0, 0}, {8, 0, 0}, {0, 0, 3}},
      {{0, 5, 0}, {8, 0, 0}, {0, 0, 3}},
      {{0, 0, 0}, {0, 5, 0}, {0, 0, 3}},
      {{8, 0, 0}, {0, 5, 0}, {0, 0, 3}},
      {{5, 2, 0}, {1, 0, 0}, {0, 0, 3}},
      {{5, 2, 0}, {0, 1, 0}, {0, 0, 3}},
      {{6, 2, 0}, {0, 1, 0}, {0, 0, 3}},
      {{5, 3, 0}, {1, 0, 0}, {0, 0, 3}},
  };
  std::vector<double> areas;
  for (const Face& f : faces) {
    const double la = std::hypot(f.along[0], f.along[1], f.along[2]),
                 lu = std::hypot(f.up[0], f.up[1], f.up[2]);
    areas.push_back(la * lu);
  }
  std::discrete_distribution<std::size_t> pick(areas.begin(), areas.end());
  std::vector<Point3> out;
  out.reserve(n);
  while (out.size() < n) {
    const Face& f = faces[pick(rng)];
    const double s = u(rng), t = u(rng);
    Point3 p;
    for (int c = 0; c < 3; ++c) p[c] = f.origin[c] + s * f.along[c] + t * f.up[c] + noise(rng);
    out.push_back(p);
  }
  return out;
}

Point3 inverse_moved(const Rigid& pose, const Point3& t) {
  const Point3 d = {t[0] - pose.offset[0], t[1] - pose.offset[1], t[2] - pose.offset[2]};
  Point3 s{};
  for (int c = 0; c < 3; ++c)
    s[c] = pose.rotation[0][c] * d[0] + pose.rotation[1][c] * d[1] + pose.rotation[2][c] * d[2];
  return s;
}

struct Case {
  std::vector<Point3> source, target;
  std::vector<passung::Mark> marks;
  Rigid start;
};

// Five pass points and three control points on the room's surfaces, measured a few millimetres off.
const Case& room_case(std::size_t n) {
  static std::map<std::size_t, Case> cases;
  auto [it, fresh] = cases.try_emplace(n);
  if (!fresh) return it->second;
  Case& c = it->second;
  const Rigid pose = truth();
  c.target = room_scan(n, 11);
  for (const Point3& t : room_scan(n, 23)) c.source.push_back(inverse_moved(pose, t));
  const Point3 at[] = {{0, 0.5, 2.5},
                       {8, 4.5, 0.3},
                       {4, 5, 2.9},
                       {7.5, 0, 1.2},
                       {2, 3, 0},
                       {6, 2, 1.5},
                       {1, 0, 0.4},
                       {3.5, 2.5, 3}};
  const char* ids[] = {"P1", "P2", "P3", "P4", "P5", "K1", "K2", "K3"};
  for (int i = 0; i < 8; ++i) {
    Point3 t = at[i];
    t[i % 3] += i % 2 ? 0.004 : -0.003;
    c.marks.push_back(
        {ids[i], i < 5 ? passung::Role::anchor : passung::Role::check, inverse_moved(pose, at[i]), t});
  }
  c.start = passung::check_control_marks(c.marks).value();
  return c;
}

std::size_t scan_size(const benchmark::State& state) {
  return ortval_bench::smoke() ? 4096 : static_cast<std::size_t>(state.range(0));
}

std::optional<Rigid> our_pose(const Case& c, std::string& error, std::size_t& sweeps) {
  passung::RegistrationProgress progress{0, grundlage::new_cancel_flag()};
  auto report = passung::register_scan(c.source, c.target, c.marks, true, progress);
  if (!report) {
    error = report.error().text;
    return std::nullopt;
  }
  sweeps = report->sweeps.size();
  return passung::final_pose(*report);
}

void BM_RegistrationSweeps(benchmark::State& state) {
  const Case& c = room_case(scan_size(state));
  std::size_t sweeps = 0;
  for (auto _ : state) {
    std::string error;
    auto pose = our_pose(c, error, sweeps);
    if (!pose) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(pose);
  }
  state.counters["sweeps"] = static_cast<double>(sweeps);
}
BENCHMARK(BM_RegistrationSweeps)
    ->Arg(8192)
    ->Arg(32768)
    ->Arg(131072)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The largest distance of a source point under the two poses, in millimetres.
double apart_mm(const Case& c, const Rigid& a, const Rigid& b) {
  double worst = 0;
  for (const Point3& p : c.source)
    worst =
        std::max(worst, passung::distance_3d(passung::transform_point(a, p), passung::transform_point(b, p)));
  return 1000 * worst;
}

void BM_Open3dPointToPlaneIcp(benchmark::State& state) {
  if (ortval_bench::smoke()) {
    state.SkipWithError("left out in the smoke run");
    return;
  }
  const Case& c = room_case(scan_size(state));
  const auto folder = ortval::test_files::make_temp_folder("ortval-bench-icp");
  const auto path = folder / "scans.bin";
  {
    std::ofstream out(path, std::ios::binary);
    auto put = [&](double v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); };
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) put(c.start.rotation[r][k]);
      put(c.start.offset[r]);
    }
    for (double v :
         {0.0, 0.0, 0.0, 1.0, static_cast<double>(c.source.size()), static_cast<double>(c.target.size())})
      put(v);
    for (const auto* list : {&c.source, &c.target})
      for (const Point3& p : *list)
        for (double v : p) put(v);
  }
  const std::string command = "/usr/bin/python3 " + std::string(ORTVAL_SOURCE_DIR) +
                              "/bench/passung/open3d_icp.py " + path.string() + " 3 2>/dev/null";
  double normals = 0, icp = 0;
  std::array<double, 16> m{};
  bool read = false;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    read = std::fscanf(pipe, "%lf %lf", &normals, &icp) == 2;
    for (double& v : m) read = read && std::fscanf(pipe, "%lf", &v) == 1;
    ::pclose(pipe);
  }
  std::filesystem::remove_all(folder);
  if (!read) ortval_bench::peer_missing("Open3D (python3-open3d) gab keine Pose zurück");
  Rigid theirs;
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) theirs.rotation[r][k] = m[static_cast<std::size_t>(4 * r + k)];
    theirs.offset[r] = m[static_cast<std::size_t>(4 * r + 3)];
  }
  std::string error;
  std::size_t sweeps = 0;
  const auto ours = our_pose(c, error, sweeps);
  if (!ours) {
    state.SkipWithError(error.c_str());
    return;
  }
  const double apart = apart_mm(c, *ours, theirs);
  if (apart > 20) {
    state.SkipWithError("the two poses move a source point more than 20 mm apart");
    return;
  }
  for (auto _ : state) state.SetIterationTime(icp);
  state.counters["normals ms"] = 1000 * normals;
  state.counters["apart mm"] = apart;
}
BENCHMARK(BM_Open3dPointToPlaneIcp)
    ->Arg(8192)
    ->Arg(32768)
    ->Arg(131072)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
