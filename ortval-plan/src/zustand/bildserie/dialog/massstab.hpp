#pragma once
// The measure control of the photo series as the window's controller evaluates it: the scale check and the
// control history of a series, new distances solved into its reconstruction, the built-in test distances.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/bildserie/dialog/raumtiefe/schritte.hpp"
#include "ortval-plan/src/daten/bildserie/raum/stufen.hpp"

namespace ortval::bildserie {

using ScaleState = ScaleCheck;
using ReadingEvaluation = ScaleCheckRow;

// Values read from stored doubles: a rise of exactly the threshold is no rise.
inline constexpr double kSlack = 1e-9;

// One row of the measure control: the series under one stored variant of its camera solution.
struct ControlStage {
  enum class State : std::uint8_t { none, evaluated, open };
  std::string label;
  double rms{};  // px
  std::uint64_t controls{};
  std::uint64_t in_target{};
  State state{};
  std::string reason;         // why an open stage could not be evaluated
  std::optional<double> p95;  // mm
  friend bool operator==(const ControlStage&, const ControlStage&) = default;
};

// The reading form of the adjustment page before anything is entered.
inline Reading empty_reading_form() {
  Reading r;
  r.laser = true;
  r.sigma = 2;
  return r;
}

struct MeasureState {
  std::optional<ScaleState> scale;
  std::optional<std::vector<ControlStage>> history;
  Reading form = empty_reading_form();
  std::optional<std::uint64_t> correction;  // the position of the reading being corrected
};

// The scale state and the control history of a series; empty without a reconstruction, and without the
// part whose computation fails.
MeasureState measure_state_of(const SeriesState& state);
// "Testmaße laden": entries 0, 4 and 5 of the example series' built-in readings, for the series they belong
// to.
grundlage::Result<std::vector<Reading>> load_test_measures(const Reconstruction& reconstruction);
// "Ausgangslage", "Bildspuren", "Ausgleich" as far as the reconstruction went; empty without distances.
grundlage::Result<std::vector<ControlStage>> compare_solution_variants(const SeriesState& state);
// The last stage against the one before: fewer controls in target, or a P95 more than 0.01 mm higher.
bool control_state_worsened(const std::vector<ControlStage>& stages);
// New distances solved on a copy of the series' reconstruction, which replaces it only when the scale
// solves: the scale check and the control history of the result (the reading form as before anything is
// entered), or the refusal. The series has a reconstruction.
grundlage::Result<MeasureState> solve_series_readings(SeriesState& series, std::vector<Reading> readings);

}  // namespace ortval::bildserie
