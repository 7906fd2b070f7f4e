#pragma once
// The check of one input group against the fixed group template, the inputs hash and the run key, and the
// template's sample data. The checks of whole settings and stored runs sit with the building model, whose
// item check a run's trace passes.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/settings.hpp"

namespace ortval::analyse {

// SHA-256 of ["ORTVAL.plan Studie 1", groups, date], members in declaration order.
std::string compute_inputs_hash(const Groups& groups, const std::string& date);
std::string compute_inputs_hash(const Settings& settings);
// SHA-256 of [fingerprint, revision, inputs, trace].
std::string run_key(const std::string& fingerprint, const std::string& revision, const std::string& inputs,
                    const Trace& trace);
// SHA-256 of [model fingerprint, fresh inputs hash, stored inputs hash, stored model hash, [history ids]].
std::string comparison_key(const std::string& model_fingerprint, const Settings& settings);

// Nothing, or the first failure of group `index` (0..4). Strict: empty groups and missing numbers fail.
std::optional<std::string> check_input_group(const Settings& settings, std::size_t index, bool strict);

// The numbers of a group in order; an open value counts as 0 (the strict check refuses it first).
std::vector<double> input_numbers(const Group& group);
// Group `index` through the strict check, then exactly two or seven numbers, else "Anzahl der Eingaben
// prüfen.".
grundlage::Result<std::array<double, 2>> two_input_numbers(const Settings& settings, std::size_t index);
grundlage::Result<std::array<double, 7>> seven_input_numbers(const Settings& settings, std::size_t index);

// "Hülle", "Nutzung", "Klima", "Sonnenstand", "Netzannahmen".
const char* input_group_title(std::size_t index);
// Minimum and maximum of value `row` of group `index`.
std::pair<double, double> input_value_range(std::size_t index, std::size_t row);

// The template group `index`, with the sample numbers when `sample`, else without numbers.
void fill_input_group(Settings& settings, std::size_t index, bool sample);
Settings example_analysis_settings();
bool analysis_settings_empty(const Settings& settings);

}  // namespace ortval::analyse
