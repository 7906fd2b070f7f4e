// The OBJ export of a profile body with 100,000 triangles beside a plain buffered write of the same
// numbers with the same formats.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/support/smoke.hpp"
#include "ortval-plan/src/daten/profilbau/ausgabe/ausgabe.hpp"

namespace {

using geometriekern::koerper::Mesh;
using geometriekern::koerper::MeshPart;
using geometriekern::koerper::MeshPartKind;

// A ribbon of n × 2 triangles, the faces grouped as a sweep's: caps, mantle, one inner side.
const Mesh& ribbon() {
  static const Mesh m = [] {
    Mesh out;
    const std::size_t n = ortval_bench::smoke() ? 500 : 25000;
    for (std::size_t i = 0; i <= n; ++i) {
      const double t = double(i) * 0.001;
      out.vertices.push_back({t, 0.5 * t * t, 0});
      out.vertices.push_back({t, 0.5 * t * t, 0.32});
    }
    for (std::size_t i = 0; i < n; ++i) {
      const auto a = std::uint32_t(2 * i), b = a + 1, c = a + 2, d = a + 3;
      const MeshPart part = i < 2        ? MeshPart{MeshPartKind::Start, 0}
                            : i + 2 >= n ? MeshPart{MeshPartKind::End, 0}
                            : i % 2      ? MeshPart{MeshPartKind::Outside, 0}
                                         : MeshPart{MeshPartKind::Hole, 0};
      for (int twice = 0; twice < 2; ++twice) {
        out.triangles.push_back({part, a, c, b});
        out.triangles.push_back({part, b, c, d});
      }
    }
    return out;
  }();
  return m;
}

void BM_BodyObjExport(benchmark::State& state) {
  const Mesh& m = ribbon();
  for (auto _ : state) benchmark::DoNotOptimize(ortval::profilbau::write_profile_body_obj(m, 2.75, 0.0002));
  state.counters["triangles"] = double(m.triangles.size());
}
BENCHMARK(BM_BodyObjExport)->Unit(benchmark::kMillisecond);

// The same lines written with snprintf into one reserved buffer, without groups.
void BM_PlainObjWrite(benchmark::State& state) {
  const Mesh& m = ribbon();
  for (auto _ : state) {
    std::string out;
    out.reserve(m.vertices.size() * 48 + m.triangles.size() * 24);
    char line[160];
    for (const auto& v : m.vertices) {
      const int k = std::snprintf(line, sizeof line, "v %.12f %.12f %.12f\n", v.x, -v.y, v.z + 2.75);
      out.append(line, std::size_t(k));
    }
    for (const auto& t : m.triangles) {
      const int k = std::snprintf(line, sizeof line, "f %u %u %u\n", t.a + 1, t.c + 1, t.b + 1);
      out.append(line, std::size_t(k));
    }
    benchmark::DoNotOptimize(out);
  }
  state.counters["triangles"] = double(m.triangles.size());
}
BENCHMARK(BM_PlainObjWrite)->Unit(benchmark::kMillisecond);

}  // namespace
