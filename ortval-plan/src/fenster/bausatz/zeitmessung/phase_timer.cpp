/*
 * Measures consecutive phases with one running mark per thread: starting sets the mark, and each
 * booking stores the time since it and moves it on. Taking the results empties the timer and stops
 * it.
 */
#include "ortval-plan/src/fenster/bausatz/zeitmessung/phase_timer.hpp"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ortval::zeitmessung {
namespace {

struct Timer {
  // The transparent comparator lets find take a string_view without building a string.
  std::map<std::string, std::vector<double>, std::less<>> phases;
  std::optional<std::chrono::steady_clock::time_point> mark;
};

Timer& timer() {
  thread_local Timer t;
  return t;
}

}  // namespace

void start_frame_phase() {
  timer().mark = std::chrono::steady_clock::now();
}

void end_frame_phase(std::string_view phase) {
  Timer& t = timer();
  // Without a mark nothing is booked.
  if (!t.mark) return;
  auto now = std::chrono::steady_clock::now();
  double ms = std::chrono::duration<double>(now - *t.mark).count() * 1000.0;
  auto it = t.phases.find(phase);
  if (it == t.phases.end()) it = t.phases.emplace(std::string(phase), std::vector<double>{}).first;
  it->second.push_back(ms);
  // Reusing the same instant leaves no gap: bookings at 2 and 5 ms after the start store 2 and 3.
  t.mark = now;
}

void stop_frame_phase() {
  timer().mark.reset();
}

grundlage::json::Value take_frame_phases() {
  Timer& t = timer();
  t.mark.reset();
  auto phases = std::move(t.phases);
  // A moved-from map has unspecified contents, so it is cleared explicitly.
  t.phases.clear();
  grundlage::json::Object out;
  for (auto& [name, list] : phases) {
    grundlage::json::Array values(list.begin(), list.end());
    out.emplace(name, std::move(values));
  }
  return out;
}

}  // namespace ortval::zeitmessung
