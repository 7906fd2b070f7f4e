#pragma once
// The checks of whole analysis settings and of their stored runs: hashes, date, groups, history, and each
// run's trace down to the building items it names, which pass the item check of each storey.
#include <optional>
#include <string>

#include "ortval-plan/src/daten/analyse/eingaben/settings.hpp"

namespace ortval::analyse {

// Nothing, or the first failure of hashes, date, groups (loose) and history.
std::optional<std::string> validate_analysis_inputs(const Settings& settings);
std::optional<std::string> check_run_record(const Record& record);
std::optional<std::string> check_run_trace(const Trace& trace);

}  // namespace ortval::analyse
