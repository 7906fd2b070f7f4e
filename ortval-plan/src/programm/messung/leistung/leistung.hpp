#pragma once
// The performance run: five core operations of the editor timed on a generated project of 1000, 10000 or
// 50000 objects, without a window, into "Test/Leistung/<count>.json". A wrong result of a step becomes
// that step's error text; the run goes on with the next step.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::kontrolle {

// One timed step; keys in byte order.
struct StepRecord {
  std::vector<std::string> fehler;
  std::uint64_t laeufe{};
  std::optional<double> median_ms, p95_ms;
  std::string vorgang;
};
constexpr auto json_record(const StepRecord*) {
  namespace json = grundlage::json;
  return json::fields("StepRecord",
                      json::field("fehler", &StepRecord::fehler),
                      json::field("laeufe", &StepRecord::laeufe),
                      json::field("median_ms", &StepRecord::median_ms),
                      json::field("p95_ms", &StepRecord::p95_ms),
                      json::field("vorgang", &StepRecord::vorgang));
}

struct PerformanceReport {
  std::uint64_t aktive_ebene{};
  std::uint64_t bytes{};
  std::vector<StepRecord> messungen;
  std::uint64_t objekte{};
  std::string version = "0.9.9";
};
constexpr auto json_record(const PerformanceReport*) {
  namespace json = grundlage::json;
  return json::fields("PerformanceReport",
                      json::field("aktive_ebene", &PerformanceReport::aktive_ebene),
                      json::field("bytes", &PerformanceReport::bytes),
                      json::field("messungen", &PerformanceReport::messungen),
                      json::field("objekte", &PerformanceReport::objekte),
                      json::field("version", &PerformanceReport::version));
}

// The sample at index ⌈n·fraction⌉ − 1 (not below 0) of ascending samples, rounded to 0.001 ms, halves
// away from zero; none without samples.
std::optional<double> sample_at_fraction(const std::vector<double>& sorted_ms, double fraction);

// A step being timed: the samples of the runs that succeeded and the step's one error text.
struct TimedStep {
  std::string name;
  std::vector<double> samples;
  std::optional<std::string> error;

  // One sample in milliseconds around `run`, kept only when it returns true.
  void time(const std::function<bool()>& run);
  // The samples sorted, their median and 95th percentile.
  StepRecord record() const;
};

// The drawing sample "Zeichenprobe": walls round a 110 m square, then lights and short lines on a 1 m
// grid; one storey up to 10000 objects, five above. Storey 0 is active and its items are the working list.
struct DrawingSample {
  gebaeude::Items working;
  projekt::Book model;
};
grundlage::Result<DrawingSample> build_drawing_sample(std::uint64_t count);

bool is_performance_count(std::uint64_t count);  // 1000, 10000 or 50000

// The editor's optional status notice as a refused step names it: None, or Some("<text>").
std::string notice_debug_form(const app::ProjectView& state);

// Runs the five steps and writes the report below `base`, rewriting it after every step; the path of
// the report, or why it could not be written.
grundlage::Result<std::filesystem::path> run_performance_check(std::uint64_t count,
                                                               const std::filesystem::path& base);

}  // namespace ortval::kontrolle
