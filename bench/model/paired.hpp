#pragma once
// A subject measured beside its peer in the same loop: each iteration runs both, in turn first, so that a
// change of the machine's load strikes both alike. The benchmark's time is the subject's; the counters give
// both sides' minimum and median in milliseconds, the ratio of the minima and the median of the ratios of
// the pairs, which drifts far less with the load than the ratio of two separate benchmarks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace ortval_bench {

// The time of one call of f in seconds, its result destroyed within the time.
template <class F>
double seconds_of(F& f) {
  const auto t0 = std::chrono::steady_clock::now();
  {
    auto result = f();
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline double median_of(std::vector<double> v) {
  if (v.empty()) return 0;
  const auto mid = v.begin() + std::ptrdiff_t(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  if (v.size() % 2) return *mid;
  return (*mid + *std::max_element(v.begin(), mid)) / 2;
}

// Register with ->UseManualTime().
template <class Peer, class Subject>
void run_beside_peer(benchmark::State& state, Peer peer, Subject subject) {
  std::vector<double> p, s, ratio;
  bool peer_first = true;
  for (auto _ : state) {
    double tp = 0, ts = 0;
    if (peer_first) {
      tp = seconds_of(peer);
      ts = seconds_of(subject);
    } else {
      ts = seconds_of(subject);
      tp = seconds_of(peer);
    }
    peer_first = !peer_first;
    p.push_back(tp);
    s.push_back(ts);
    ratio.push_back(tp > 0 ? ts / tp : 0);
    state.SetIterationTime(ts);
  }
  if (p.empty()) return;
  const double p_min = *std::min_element(p.begin(), p.end()), s_min = *std::min_element(s.begin(), s.end());
  state.counters["peer_ms_min"] = 1e3 * p_min;
  state.counters["peer_ms_median"] = 1e3 * median_of(p);
  state.counters["ms_min"] = 1e3 * s_min;
  state.counters["ms_median"] = 1e3 * median_of(s);
  state.counters["ratio_of_min"] = p_min > 0 ? s_min / p_min : 0;
  state.counters["ratio_median"] = median_of(ratio);
}

}  // namespace ortval_bench
