// Solid Booleans of prism pairs up to the operand limit (254 edges; "edges" counts both operands above 64,
// 509 are two crossing 254-edge columns),
// beside CGAL's exact corefinement on
// meshes of the same prisms in the same run; and body meshing of a 45-station revolution and a sweep.
// The same pairs once more with the two sides alternating call by call. ORTVAL_BENCH_SMOKE=1 keeps only the
// small sizes for the CI smoke run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "Geometriekern/src/koerper/mesh.hpp"
#include "Geometriekern/src/verschneiden/verschneiden.hpp"
#include "Geometriekern/tests/support/profile_fixtures.hpp"
#include "Geometriekern/tests/verschneiden/prism_pairs.hpp"
#include "bench/support/smoke.hpp"
#ifdef ORTVAL_BENCH_CGAL
#include "Geometriekern/tests/verschneiden/cgal_prism.hpp"
#endif

namespace {

using namespace geometriekern;
using verschneiden::ProfileForm;

// edges <= 64: two overlapping star prisms of that many edges, the tool taller, so that the result has
// crossing faces. kCrossingColumns: two 254-edge round columns (the operand limit) of radius 10 whose centres
// lie 6 apart, the tool taller, so that their walls cross. Otherwise a 254-edge round column with a taller
// regular prism of edges - 254 corners through its middle.
constexpr int kCrossingColumns = 2 * 254 + 1;

std::pair<ProfileForm, ProfileForm> prism_pair(int edges) {
  if (edges == kCrossingColumns) {
    ProfileForm a{{0, Extrude{3, {}}}, {testing_support::regular(0, 0, 10, 254), {}}};
    ProfileForm b{{-1, Extrude{5, {}}}, {testing_support::regular(6, 0.5, 10, 254, 0.01), {}}};
    return {std::move(a), std::move(b)};
  }
  if (edges > 64) {
    ProfileForm a{{0, Extrude{3, {}}}, {testing_support::regular(0, 0, 10, 254), {}}};
    ProfileForm b{{-1, Extrude{5, {}}}, {testing_support::regular(0.3, 0.2, 3, edges - 254, 0.1), {}}};
    return {std::move(a), std::move(b)};
  }
  std::mt19937_64 rng(9000 + edges);
  ProfileForm a = verschneiden::testing::star_prism(rng, edges, {0, 0}, 10, false);
  ProfileForm b = verschneiden::testing::star_prism(rng, edges, {4, 3}, 8, false);
  b.form.base = a.form.base - 0.5;
  std::get<Extrude>(b.form.motion).height = std::get<Extrude>(a.form.motion).height + 1;
  return {std::move(a), std::move(b)};
}

bool skipped(benchmark::State& state) {
  if (ortval_bench::smoke() && state.range(0) > 16 && state.range(0) != 258) {
    state.SkipWithError("smoke run: small sizes only");
    return true;
  }
  return false;
}

void BM_KernelBoolean(benchmark::State& state) {
  if (skipped(state)) return;
  const auto [a, b] = prism_pair(int(state.range(0)));
  const auto op = Operation(state.range(1));
  std::size_t facets = 0;
  for (auto _ : state) {
    auto s = verschneiden::combine_solids(a, b, op);
    if (!s) {
      state.SkipWithError("combine_solids failed");
      return;
    }
    facets = s->faces.size();
    benchmark::DoNotOptimize(s->volume);
  }
  state.counters["facets"] = double(facets);
}
BENCHMARK(BM_KernelBoolean)
    ->ArgsProduct({{4, 16, 32, 64, 254 + 4, 254 + 32, 254 + 254, kCrossingColumns}, {0, 1, 2}})
    ->ArgNames({"edges", "op"})
    ->Unit(benchmark::kMillisecond);

#ifdef ORTVAL_BENCH_CGAL
cgal_oracle::Mesh cgal_mesh(const ProfileForm& body) {
  std::vector<cgal_oracle::PlanPoint> ring;
  Point p = body.profile.outside.start;
  for (const Edge& e : body.profile.outside.edges) {
    ring.push_back({p.x, p.y});
    p = edge_end(e);
  }
  const auto& ex = std::get<Extrude>(body.form.motion);
  return cgal_oracle::prism_mesh(ring, body.form.base, ex.height, ex.offset.x, ex.offset.y);
}

// What the kernel's Boolean does and no more: the corefinement into a fresh mesh, with the operand copies
// made inside the timed loop, since corefinement changes its inputs. The oracle's checks (closedness, exact
// volume, components) are left out; the kernel's result carries its volume in doubles as it is built.
void BM_CgalBoolean(benchmark::State& state) {
  if (skipped(state)) return;
  const auto [a, b] = prism_pair(int(state.range(0)));
  const cgal_oracle::Mesh ma = cgal_mesh(a), mb = cgal_mesh(b);
  const int op = int(state.range(1));
  std::size_t faces = 0;
  for (auto _ : state) {
    cgal_oracle::Mesh out;
    if (!cgal_oracle::corefine(ma, mb, op, out)) {
      state.SkipWithError("corefinement failed");
      return;
    }
    faces = out.number_of_faces();
    benchmark::DoNotOptimize(out);
  }
  state.counters["facets"] = double(faces);
}
BENCHMARK(BM_CgalBoolean)
    ->ArgsProduct({{4, 16, 32, 64, 254 + 4, 254 + 32, 254 + 254, kCrossingColumns}, {0, 1, 2}})
    ->ArgNames({"edges", "op"})
    ->Unit(benchmark::kMillisecond);

// The two sides alternating call by call, as a user's mixed work runs: each call is timed right after the
// other side ran (its caches and branch history are the other's), the other side's call untimed.
template <bool Kernel>
void BM_AlternatingBoolean(benchmark::State& state) {
  if (skipped(state)) return;
  const auto [a, b] = prism_pair(int(state.range(0)));
  const cgal_oracle::Mesh ma = cgal_mesh(a), mb = cgal_mesh(b);
  const auto op = Operation(state.range(1));
  auto kernel = [&] {
    auto s = verschneiden::combine_solids(a, b, op);
    if (s) benchmark::DoNotOptimize(s->volume);
    return s.has_value();
  };
  auto cgal = [&] {
    cgal_oracle::Mesh out;
    const bool ok = cgal_oracle::corefine(ma, mb, int(op), out);
    benchmark::DoNotOptimize(out);
    return ok;
  };
  for (auto _ : state) {
    const bool other = Kernel ? cgal() : kernel();
    const auto started = std::chrono::steady_clock::now();
    const bool timed = Kernel ? kernel() : cgal();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    if (!other || !timed) {
      state.SkipWithError("a Boolean failed");
      return;
    }
  }
}
BENCHMARK(BM_AlternatingBoolean<true>)
    ->Name("BM_KernelBooleanAlternating")
    ->ArgsProduct({{4, 16, 32, 64, 254 + 4, 254 + 32, 254 + 254, kCrossingColumns}, {0, 1, 2}})
    ->ArgNames({"edges", "op"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlternatingBoolean<false>)
    ->Name("BM_CgalBooleanAlternating")
    ->ArgsProduct({{4, 16, 32, 64, 254 + 4, 254 + 32, 254 + 254, kCrossingColumns}, {0, 1, 2}})
    ->ArgNames({"edges", "op"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
#endif

void mesh_repeatedly(benchmark::State& state, const koerper::CheckedForm& checked, double tolerance) {
  std::size_t triangles = 0;
  for (auto _ : state) {
    auto m = koerper::mesh_form(checked, tolerance, 120'000);
    if (!m) std::abort();
    triangles = m->triangles.size();
    benchmark::DoNotOptimize(m->vertices.data());
  }
  state.counters["triangles"] = double(triangles);
}

void BM_MeshFullRevolution45(benchmark::State& state) {
  const Profile square{Path{{0, 0}, {Line{{1, 0}}, Line{{1, 1}}, Line{{0, 1}}, Line{{0, 0}}}}, {}};
  auto c = koerper::check_form(square, {0, Revolve{{0, 0}, 1, 0, kurve::kTwoPi}}, nullptr);
  if (!c) std::abort();
  mesh_repeatedly(state, *c, 0.01);
}
BENCHMARK(BM_MeshFullRevolution45)->Unit(benchmark::kMicrosecond);

// A 0.3 x 0.5 section with a round corner swept along 5 m of line and a quarter arc of radius 10.
void BM_MeshSweep(benchmark::State& state) {
  const Profile section{Path{{0, 0},
                             {Line{{0.3, 0}},
                              Line{{0.3, 0.4}},
                              Arc{{0.2707106781186548, 0.4707106781186548}, {0.2, 0.5}},
                              Line{{0, 0.5}},
                              Line{{0, 0}}}},
                        {}};
  const double h = 0.7071067811865476;
  const Path guide{{0, 0}, {Line{{5, 0}}, Arc{{5 + 10 * h, 10 - 10 * h}, {15, 10}}}};
  auto c = koerper::check_form(section, {0, Sweep{0}}, &guide);
  if (!c) std::abort();
  mesh_repeatedly(state, *c, 0.002);
}
BENCHMARK(BM_MeshSweep)->Unit(benchmark::kMicrosecond);

}  // namespace
