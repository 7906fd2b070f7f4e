// Reading an external run's result file (an `Outcome` just under its limit of 384 MiB) in one pass, alone and
// with the run's result checks, beside simdjson's DOM parse of the same file, and the fingerprint of the
// outcome read. Each read runs in a child process so that its peak memory is its own; the child reports its
// time, the parent its peak RSS. ORTVAL_BENCH_SMOKE=1 takes a 4 MiB file.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "bench/support/smoke.hpp"
#include "ortval-study/src/canonical/canonical.hpp"
#include "ortval-study/src/hygro/hygro.hpp"
#include "ortval-study/src/model/result_checks.hpp"
#include "ortval-study/src/records/results.hpp"
#include "ortval-study/src/store/mapped.hpp"
#include "ortval-study/tests/support/canonical_text.hpp"

namespace {

using studie::records::Field;
using studie::records::Frame;
using studie::records::Outcome;

// Writes the file once: frames of 30,000 cells, each with three numbers of solver-like precision.
const std::string& outcome_file() {
  static const std::string path = [] {
    std::size_t target = ortval_bench::smoke() ? (4u << 20) : (380u << 20);  // just under the 384 MiB limit
    std::string p = (ortval::test_files::make_temp_folder("ortval_hygro_outcome") /
                     ("outcome_" + std::to_string(target) + ".json"))
                        .string();
    Outcome o;
    // The echo of a fixed 2D grid of 30,000 cells along X, every 50th a void, as the solver writes it.
    grundlage::json::Array xs, cells;
    for (std::size_t c = 0; c <= 30000; ++c) xs.emplace_back(static_cast<double>(c) * 1e-5);
    cells.resize(30000, grundlage::json::Value(std::uint64_t{0}));
    for (std::size_t c = 0; c < 30000; c += 50) cells[c] = nullptr;
    grundlage::json::Object project;
    project["version"] = 2;
    project["is_3d"] = false;
    project["axes"] = grundlage::json::Array{grundlage::json::Value(std::move(xs)),
                                             grundlage::json::Array{0.0, 1.0},
                                             grundlage::json::Array{0.0, 1.0}};
    project["cells"] = std::move(cells);
    project["materials"] = grundlage::json::Array(1, grundlage::json::Value(grundlage::json::Object{}));
    project["output_hours"] = 3;
    o.project = std::move(project);
    o.accepted_steps = 1;
    o.weather_source = "weather.csv";
    std::size_t bytes = 0;
    for (std::size_t f = 0; bytes < target; ++f) {
      Frame fr;
      fr.time = {1607130000 + static_cast<std::int64_t>(f) * 3 * 3600, 0};
      fr.fields.reserve(30000);
      for (std::size_t c = 0; c < 30000; ++c) {
        double x = static_cast<double>(c * 7919 % 10007) / 10007.0;
        fr.fields.push_back(c % 50 == 0 ? std::nullopt
                                        : std::optional(Field{5 + 15 * x, 40 + 55 * x, 1.5 + 200 * x * x}));
      }
      fr.water_kg = 0.01 * static_cast<double>(f);
      bytes += studie::store::canonical_text(fr)->size() + 1;
      o.frames.push_back(std::move(fr));
    }
    o.weather_hours = 3 * (o.frames.size() - 1);
    // Written under a name of its own and moved into place: another run may be reading the cached file.
    std::string part = p + "." + std::to_string(::getpid());
    {
      std::ofstream out(part, std::ios::binary);
      studie::store::write_canonical(o, studie::store::project_file_buffer, [&](std::string_view b) {
        out.write(b.data(), static_cast<std::streamsize>(b.size()));
        return grundlage::Result<void>{};
      });
    }
    std::filesystem::rename(part, p);
    return p;
  }();
  return path;
}

// Runs `read` in a child; the child sends its seconds through a pipe, the parent takes its peak RSS. `read`
// may reset the clock (`t0`) after work that is not to be timed.
using Clock = std::chrono::steady_clock;
template <class F>
void in_child(benchmark::State& state, F read) {
  std::size_t bytes = std::filesystem::file_size(outcome_file());
  long peak_kib = 0;
  for (auto _ : state) {
    int fds[2];
    if (::pipe(fds) != 0) state.SkipWithError("pipe");
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      Clock::time_point t0 = Clock::now();
      bool ok = read(t0);
      double s = std::chrono::duration<double>(Clock::now() - t0).count();
      if (!ok) s = -1;
      (void)!::write(fds[1], &s, sizeof s);
      ::_exit(0);
    }
    ::close(fds[1]);
    double seconds = -1;
    (void)!::read(fds[0], &seconds, sizeof seconds);
    ::close(fds[0]);
    struct rusage usage {};
    int status = 0;
    ::wait4(pid, &status, 0, &usage);
    if (seconds < 0) {
      state.SkipWithError("read failed");
      break;
    }
    state.SetIterationTime(seconds);
    peak_kib = std::max(peak_kib, usage.ru_maxrss);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["peak_rss_MiB"] = static_cast<double>(peak_kib) / 1024.0;
  state.counters["file_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void BM_OutcomeRecords(benchmark::State& state) {
  in_child(state, [](Clock::time_point&) {
    auto o = studie::store::read_mapped_file<Outcome>(outcome_file());
    benchmark::DoNotOptimize(o);
    return o.has_value() && !o->frames.empty();
  });
}

// The run's own read: the size test, the one-pass read and every check of the result.
void BM_HygroReadAndCheck(benchmark::State& state) {
  in_child(state, [](Clock::time_point&) {
    auto o = studie::engine::read_result_file(outcome_file());
    return o.has_value() && studie::model::check_hygro_outcome(*o).has_value();
  });
}

// The file loaded and parsed, as a reader of the file would; with `parse_only` the clock starts after the
// load.
void simdjson_read(benchmark::State& state, bool parse_only) {
  in_child(state, [parse_only](Clock::time_point& t0) {
    simdjson::padded_string text;
    if (simdjson::padded_string::load(outcome_file()).get(text)) return false;
    if (parse_only) t0 = Clock::now();
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (parser.parse(text).get(doc)) return false;
    benchmark::DoNotOptimize(doc);
    return true;
  });
}
void BM_SimdjsonLoadAndParse(benchmark::State& state) {
  simdjson_read(state, false);
}
void BM_SimdjsonParseOnly(benchmark::State& state) {
  simdjson_read(state, true);
}

// The fingerprint of the read outcome: canonical text streamed through the 16 KiB sink into SHA-256.
void BM_OutcomeFingerprint(benchmark::State& state) {
  in_child(state, [](Clock::time_point& t0) {
    auto o = studie::store::read_mapped_file<Outcome>(outcome_file());
    if (!o) return false;
    t0 = Clock::now();
    std::string digest = studie::store::hash_canonical_json(*o);
    benchmark::DoNotOptimize(digest);
    return digest.size() == 64;
  });
}

BENCHMARK(BM_OutcomeRecords)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HygroReadAndCheck)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OutcomeFingerprint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SimdjsonLoadAndParse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SimdjsonParseOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
