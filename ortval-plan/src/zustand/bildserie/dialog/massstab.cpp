/*
 * Evaluates how well a photo series agrees with measured distances and how that changed over the
 * stages of its solution. measure_state_of only reads the series and leaves out what cannot be
 * computed, while solve_series_readings installs new distances and then derives the same history
 * from the changed series.
 */
#include "ortval-plan/src/zustand/bildserie/dialog/massstab.hpp"

#include <utility>

#include "Duzurazoruz/src/raumlage/sicht/sicht.hpp"
#include "ortval-plan/src/daten/bildserie/testmasse.hpp"

namespace ortval::bildserie {
// The two parts fail independently: a scale check can be shown without a history, and the other
// way round.
MeasureState measure_state_of(const SeriesState& state) {
  MeasureState m;
  if (!state.selection.depth) return m;
  const Reconstruction& r = *state.selection.depth;
  if (auto summary = summarize_image_measures(r)) m.scale = std::move(summary->check);
  if (auto stages = compare_solution_variants(state)) m.history = std::move(*stages);
  return m;
}

grundlage::Result<std::vector<Reading>> load_test_measures(const Reconstruction& r) {
  auto all = load_sample_readings(r, "fotos");
  if (!all) return std::unexpected(all.error());
  return std::vector<Reading>{(*all)[0], (*all)[4], (*all)[5]};
}

grundlage::Result<std::vector<ControlStage>> compare_solution_variants(const SeriesState& state) {
  auto stages = reconstruction_stages(state.selection);
  if (!stages) return std::unexpected(stages.error());
  std::vector<ControlStage> out;
  for (const StageSummary& s : *stages) {
    // A row begins as open with zero counts. A scale check turns it into evaluated, or into none
    // when it has no scale; otherwise the reason text is filled in.
    ControlStage row{s.label, s.rms_px, 0, 0, ControlStage::State::open, {}, s.p95};
    if (const auto* check = std::get_if<ScaleCheck>(&s.check)) {
      row.controls = check->controls;
      row.in_target = check->within;
      row.state = check->scale ? ControlStage::State::evaluated : ControlStage::State::none;
    } else {
      row.reason = std::get<std::string>(s.check);
    }
    out.push_back(std::move(row));
  }
  return out;
}

bool control_state_worsened(const std::vector<ControlStage>& stages) {
  if (stages.size() < 2) return false;
  const ControlStage& before = stages[stages.size() - 2];
  const ControlStage& last = stages.back();
  // Counts are comparable only if both stages were evaluated. Going from 4 to 3 in target is then
  // a worsening. For P95, a rise from 3.00 to 3.01 mm is not, but one to 3.02 mm is.
  const bool counted =
      before.state == ControlStage::State::evaluated && last.state == ControlStage::State::evaluated;
  return (counted && last.in_target < before.in_target) ||
         (before.p95 && last.p95 && *last.p95 - *before.p95 > 0.01 + kSlack);
}

grundlage::Result<MeasureState> solve_series_readings(SeriesState& series, std::vector<Reading> readings) {
  // Dereferenced unchecked, as the caller guarantees a reconstruction.
  Reconstruction copy = *series.selection.depth;
  auto solved =
      set_image_measures(copy, duzurazoruz::raumlage::evaluate_visibility(copy.model), std::move(readings));
  if (!solved) return std::unexpected(solved.error());
  series.selection.depth = std::move(copy);
  MeasureState out;
  out.scale = std::move(*solved);
  auto history = compare_solution_variants(series);
  // The distances are already installed, so a failing history is left out instead of failing the
  // call.
  out.history = history ? std::optional(std::move(*history)) : std::nullopt;
  return out;
}

}  // namespace ortval::bildserie
