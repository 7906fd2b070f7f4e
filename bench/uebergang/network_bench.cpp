// Solving a network of 48 capture areas holding 4,096 ties in all (a chain, each link 42 or 43 anchors and
// one check, marks with 1 mm noise) beside scipy's least_squares solving every placement of the same chain;
// the counters give the largest difference of a mapped tie to scipy's and to numpy's closed-form fits.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Duzurazoruz/src/uebergang/network.hpp"

namespace {
using namespace duzurazoruz::uebergang;

// Builds a chain of 48 areas from known poses once, times the network solver on it, and lets a
// Python script place the same chain twice, with scipy and in closed form. The ties reach the
// script through a temporary text file; its answers come back over a pipe, first its own time and
// then the mapped points. These are paired with ours by position alone, so the file writer, the
// script and the reading loop must keep the same order of areas and ties.
std::array<Point3, 3> rotation_z_then_x(double a, double b) {
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
  // Rz(a) · Rx(b)
  return {{{ca, -sa * cb, sa * sb}, {sa, ca * cb, -ca * sb}, {0, sb, cb}}};
}

// Area k sees the marks of group k-1 (shared with area k-1) and of group k (shared with area k+1).
const std::vector<Station>& network() {
  static const std::vector<Station> areas = [] {
    constexpr int n = 48;
    std::mt19937_64 rng(49);
    std::uniform_real_distribution<double> spread(-6, 6), angle(-3, 3), noise(-0.0005, 0.0005);
    std::vector<std::vector<Point3>> groups(n);
    for (int g = 0; g < n - 1; ++g) {
      // 24 groups of 43 and 23 of 42 make 1,998 marks. Each is seen from two areas, which gives
      // 3,996 ties, and the fill-up below adds the last 100.
      const int size = g % 2 ? 42 : 43;
      for (int i = 0; i < size; ++i)
        groups[g].push_back({10.0 * g + spread(rng), spread(rng), spread(rng) / 3});
    }
    std::vector<Station> out;
    std::size_t total = 0;
    for (int k = 0; k < n; ++k) {
      // Area 0 keeps the identity and a zero offset, so its local system is the project system;
      // the script fixes its first pose in the same way.
      const auto r = k == 0 ? rotation_z_then_x(0, 0) : rotation_z_then_x(angle(rng), angle(rng) / 10);
      const Point3 t = k == 0 ? Point3{} : Point3{10.0 * k, spread(rng), spread(rng)};
      Station s{"B" + std::to_string(k), false, {}};
      for (int g : {k - 1, k}) {
        // The first area has no group before it and the last none after it, so these two hold one
        // group instead of two.
        if (g < 0 || g >= n - 1) continue;
        for (std::size_t i = 0; i < groups[g].size(); ++i) {
          const Point3& p = groups[g][i];
          // The noise is drawn anew for each sighting, up to 0.5 mm per axis, so two areas can
          // disagree on a shared mark by up to 1 mm per axis.
          const Point3 d{p[0] - t[0] + noise(rng), p[1] - t[1] + noise(rng), p[2] - t[2] + noise(rng)};
          Point3 local{};
          // Multiplies by the transposed rotation, its inverse, so that rotation times local plus
          // offset leads back to the project position.
          for (std::size_t c = 0; c < 3; ++c) local[c] = r[0][c] * d[0] + r[1][c] * d[1] + r[2][c] * d[2];
          // The code depends only on group and index, so both areas give a shared mark the same
          // one, and that links them. The first mark of a group is the check, leaving 42 or 41
          // anchors.
          s.ties.push_back({"G" + std::to_string(g) + "_" + std::to_string(i),
                            i == 0 ? Role::check : Role::anchor,
                            std::nullopt,
                            local});
        }
      }
      total += s.ties.size();
      out.push_back(std::move(s));
    }
    // Fill up to 4,096 ties with marks seen in one area only.
    for (std::size_t k = 0; total < 4096; k = (k + 1) % out.size(), ++total)
      out[k].ties.push_back(
          {"E" + std::to_string(total), Role::anchor, std::nullopt, {spread(rng), spread(rng), spread(rng)}});
    return out;
  }();
  return areas;
}

void BM_SolveNetwork(benchmark::State& state) {
  const auto& areas = network();
  const std::vector<bool> available(areas.size(), true);
  for (auto _ : state) {
    auto net = check_transition_network(areas, available);
    // A partly placed network would be less work to time, so all 48 areas must be placed.
    if (!net || net->placed != areas.size()) state.SkipWithError("network not placed");
    benchmark::DoNotOptimize(net);
  }
}

// scipy places the chain area by area with least_squares over a rotation vector and an offset; the script
// times itself and prints every tie's project position.
void BM_ScipyLeastSquares(benchmark::State& state) {
  if (::access("/usr/bin/python3", X_OK) != 0) {
    state.SkipWithError("no /usr/bin/python3");
    return;
  }
  const auto& areas = network();
  char path[] = "/tmp/bench_uebergang_XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("no temp file");
    return;
  }
  ::close(fd);
  {
    std::ofstream f(path);
    // 17 significant digits bring a double back unchanged; with fewer, the differences below would
    // include rounding from the text.
    f.precision(17);
    for (const Station& s : areas) {
      f << "A\n";
      for (const Tie& t : s.ties)
        f << "T " << t.code << ' ' << (t.role == Role::anchor ? 'a' : 'c') << ' ' << t.point[0] << ' '
          << t.point[1] << ' ' << t.point[2] << '\n';
    }
  }
  if (std::getenv("ORTVAL_BENCH_KEEP")) std::fprintf(stderr, "%s\n", path);
  // Each area is fitted to the anchors it shares with the one before, mapped by that one's fitted
  // pose, so errors run on along the chain. The second scipy call starts from the first one's
  // result. In the closed form the sign of the determinants rules out a mirrored fit. The script
  // keeps ties in a dictionary by code, so a code may occur only once per area, or fewer points
  // would be printed than are read here.
  const std::string script = R"PY(
import sys, time
import numpy as np
from scipy.optimize import least_squares
from scipy.spatial.transform import Rotation
areas = []
for line in open(sys.argv[1]):
    v = line.split()
    if v[0] == 'A': areas.append({})
    else: areas[-1][v[1]] = (v[2], np.array([float(x) for x in v[3:6]]))
t0 = time.perf_counter()
pose = [(np.eye(3), np.zeros(3))]
for k in range(1, len(areas)):
    r0, t0_ = pose[k - 1]
    codes = sorted(c for c in areas[k] if c in areas[k - 1] and areas[k][c][0] == 'a')
    src = np.array([areas[k][c][1] for c in codes])
    dst = np.array([r0 @ areas[k - 1][c][1] + t0_ for c in codes])
    def res(x):
        return (Rotation.from_rotvec(x[:3]).apply(src) + x[3:] - dst).ravel()
    x = least_squares(res, np.zeros(6), method='lm', xtol=1e-15, ftol=1e-15, gtol=1e-15, max_nfev=10000).x
    best = least_squares(res, x, method='lm', xtol=1e-15, ftol=1e-15, gtol=1e-15).x
    pose.append((Rotation.from_rotvec(best[:3]).as_matrix(), best[3:]))
elapsed = time.perf_counter() - t0
# The closed-form (Umeyama) placements of the same chain, untimed, as a second reference.
def umeyama(src, dst):
    ms, md = src.mean(0), dst.mean(0)
    u, s, vt = np.linalg.svd((dst - md).T @ (src - ms))
    d = np.diag([1.0, 1.0, np.sign(np.linalg.det(u) * np.linalg.det(vt))])
    r = u @ d @ vt
    return r, md - r @ ms
closed = [(np.eye(3), np.zeros(3))]
for k in range(1, len(areas)):
    codes = sorted(c for c in areas[k] if c in areas[k - 1] and areas[k][c][0] == 'a')
    r0, t0_ = closed[k - 1]
    closed.append(umeyama(np.array([areas[k][c][1] for c in codes]),
                          np.array([r0 @ areas[k - 1][c][1] + t0_ for c in codes])))
print(elapsed)
for k, a in enumerate(areas):
    for r, t in (pose[k], closed[k]):
        for c in a:
            q = r @ a[c][1] + t
            print(repr(float(q[0])), repr(float(q[1])), repr(float(q[2])))
)PY";
  // Solved once outside the loop, as it serves only the comparison and not the time.
  auto net = check_transition_network(areas, std::vector<bool>(areas.size(), true));
  for (auto _ : state) {
    const std::string cmd = "/usr/bin/python3 -c \"$(cat <<'PY'\n" + script + "PY\n)\" " + path;
    std::FILE* p = ::popen(cmd.c_str(), "r");
    double seconds = 0;
    if (!p || std::fscanf(p, "%lf", &seconds) != 1) {
      state.SkipWithError("numpy or scipy missing");
      if (p) ::pclose(p);
      break;
    }
    double worst[2] = {0, 0};  // scipy, closed form
    // Follows the script's print order: for each area, all ties by scipy, then all by the closed
    // form.
    for (std::size_t a = 0; net && a < areas.size(); ++a)
      for (double& w : worst)
        for (const Tie& t : areas[a].ties) {
          Point3 q{};
          if (std::fscanf(p, "%lf %lf %lf", &q[0], &q[1], &q[2]) != 3) break;
          const auto mine = apply_transition(net->transforms, a, t.point);
          // Keeps the largest difference on a single axis, not the distance: 1 mm in x and 2 mm in
          // y count as 2 mm.
          if (mine)
            for (std::size_t c = 0; c < 3; ++c) w = std::max(w, std::abs((*mine)[c] - q[c]));
        }
    ::pclose(p);
    // The script stops its clock before the closed-form fits and the printing, so neither is in
    // this time.
    state.SetIterationTime(seconds);
    state.counters["max_diff_scipy_m"] = worst[0];
    state.counters["max_diff_closed_form_m"] = worst[1];
  }
  // Also reached after a failed script, since that path leaves the loop with a break and not a
  // return.
  if (!std::getenv("ORTVAL_BENCH_KEEP")) std::remove(path);
}

BENCHMARK(BM_SolveNetwork)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScipyLeastSquares)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
