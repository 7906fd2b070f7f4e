#pragma once
// What changed between the last kept analysis run and the building as it stands: element by element, input
// group by input group, the summary fingerprints, revision and model, each row with its two check steps.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/analyse_eingaben/settings.hpp"
#include "ortval-plan/src/analyse_ergebnisse/ergebnisse.hpp"

namespace ortval::analyse {

// Area name and the two fixed check steps of a scope.
const char* check_area_name(CheckScope scope);
std::array<std::string, 2> check_steps(CheckScope scope);

// Five decimals, trailing zeros and point removed, decimal comma: 4.25 → "4,25", 3.0 → "3".
std::string comparison_number_text(double value);

// Against the last run, or against the older of two when the results are current; a message when the
// settings are not valid.
grundlage::Result<ModelComparison> diff_analysis_models(const EnvelopeModel& model, const Settings& settings);

// The "Änderungen" tab's comparison; recomputed only when its key changes.
struct ComparisonState {
  std::string key;
  ModelComparison comparison;
  std::vector<std::pair<std::size_t, std::uint8_t>> order;  // (change number from 1, first check step 1 or 2)
  std::string status;
  bool rated{};
};

// Recomputes when the comparison key differs from the stored one; a failure goes to `status`.
void refresh_model_comparison(ComparisonState& state, const EnvelopeModel& model, const Settings& settings);

}  // namespace ortval::analyse
