#pragma once
// What changed between the last kept analysis run and the building as it stands: element by element, input
// group by input group, the summary fingerprints, revision and model, each row with its two check steps.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/settings.hpp"
#include "ortval-plan/src/daten/analyse/ergebnisse/ergebnisse.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"

namespace ortval::analyse {

// Area name and the two fixed check steps of a scope.
const char* check_area_name(CheckScope scope);
std::array<std::string, 2> check_steps(CheckScope scope);

// Five decimals, trailing zeros and point removed, decimal comma: 4.25 → "4,25", 3.0 → "3".
std::string comparison_number_text(double value);

// Against the last run, or against the older of two when the results are current; a message when the
// settings are not valid.
grundlage::Result<ModelComparison> diff_analysis_models(const EnvelopeModel& model, const Settings& settings);

// (change number from 1, first check step 1 or 2) in display order.
using ChangeOrder = std::vector<std::pair<std::size_t, std::uint8_t>>;
using RatingOutcome = grundlage::Result<ChangeOrder>;
using RatingJob = grundlage::Job<RatingOutcome>;

// The "Änderungen" tab's comparison; recomputed only when its key changes.
struct ComparisonState {
  RatingJob job;  // the running rating
  std::string key;
  ModelComparison comparison;
  ChangeOrder order;
  std::string status;
  bool rated{};
};

// Recomputes when the comparison key differs from the stored one (dropping a running rating); a failure
// goes to `status`. Then takes a rating result that has arrived.
void refresh_model_comparison(ComparisonState& state, const EnvelopeModel& model, const Settings& settings);

// The local model's working order of 1 to 24 rows: one item per row with id "p01" …, area name, changed
// fields and the two check steps.
grundlage::json::Value build_rating_items(const std::vector<ComparisonRow>& rows);
// Per change line the part before the first " · ", or "Stand".
std::vector<std::string> changed_field_labels(const std::vector<std::string>& lines);
// One object rating p01 … pn: by priority, then change number.
grundlage::Result<ChangeOrder> parse_change_rating(std::string_view text, std::size_t n);
// The strict request to the service and its answer read.
grundlage::Result<ChangeOrder> request_change_rating(const lokal::LocalModelEndpoint& endpoint,
                                                     const grundlage::json::Value& items, std::size_t n);
// The job's work: a service for this job only when none is given.
RatingOutcome run_change_rating_job(grundlage::json::Value items, std::size_t n,
                                    lokal::SharedLocalModelService service);
// "Lokal priorisieren" on `runner`: nothing unless there are 1 to 24 rows and no job; `assistant_busy`
// refuses with a status line.
void start_change_rating(grundlage::JobRunner& runner, ComparisonState& state,
                         lokal::SharedLocalModelService service, bool assistant_busy);
// "Vorschlag verwerfen": the result of the running job is never taken.
void drop_change_rating(ComparisonState& state);

}  // namespace ortval::analyse
