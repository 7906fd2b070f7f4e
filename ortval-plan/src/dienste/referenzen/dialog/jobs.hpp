#pragma once
// The reference window's long work and file access: at most one load job (an outside IFC file, or the own
// project exported as IFC4 and read back through the same reader), and the IDS files loaded and saved.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/referenzen/modell/reference_model.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::referenzen {

// The one running load on the runner: its value is the read model or the refusal; cancelling the job, or
// dropping it, gives it up.
struct ReferenceJob {
  grundlage::Job<ReferenceOutcome> job;
  std::optional<std::string> path;  // none for the own project
  std::size_t side{};               // 0 = source A, 1 = source B
};

// The messages of the reference window that starting a job empties.
struct ReferenceTexts {
  std::string notice;
  std::string info;
};

// An older job is given up (flag set, result never taken) before the new one is started on the runner's
// thread "IFC-Geometrie". When no thread can be started the job is not stored and the notice says so.
void start_reference_load(grundlage::JobRunner& runner, std::optional<ReferenceJob>& job,
                          ReferenceTexts& texts, std::size_t side, const std::string& path);
// Does nothing for a project without a building.
void start_own_model_reference(grundlage::JobRunner& runner, std::optional<ReferenceJob>& job,
                               ReferenceTexts& texts, const projekt::Book& model,
                               const gebaeude::Items& items);
// The work of the own project's job: exported in memory, then read as a reference file.
ReferenceOutcome read_own_model_reference(const gebaeude::Items& items, const projekt::Book& model,
                                          const grundlage::CancelFlag& cancel);

// A chosen exchange file whole, for a reader that takes at most `max_bytes`: a longer file gets that reader's
// `refusal`, any other failure the system's text.
grundlage::Result<std::string> read_exchange_file(const std::string& path, std::size_t max_bytes,
                                                  std::string_view refusal);

// "IDS laden …" on a chosen path: the read rules, or the notice text.
grundlage::Result<std::vector<Rule>> load_ids_file(const std::string& path);
// The checked save: intermediate file, read back, compared and round-trip checked before the target is
// replaced; the target stays as it was on every failure.
grundlage::Result<void> save_ids_file(const std::string& target, const std::string& bytes,
                                      const std::vector<Rule>& rules);
// The checked save of a BCF package: written beside the target, read back, compared and its topics checked
// before the target is replaced.
grundlage::Result<void> save_bcf_file(const std::string& target, const std::string& bytes,
                                      const std::vector<Issue>& topics);

// "IDS sichern …" on a chosen path: the info text on success, else the notice text.
grundlage::Result<std::string> save_ids_rules(const std::string& path, const std::vector<Rule>& rules);

}  // namespace ortval::referenzen
