#pragma once
// Whether the model is still exactly in the state a step recorded for one side. Only what the step
// recorded is compared; the answer is nothing or one German sentence.
#include <cstddef>
#include <optional>
#include <string>

#include "ortval-plan/src/zustand/schritte/step.hpp"

namespace ortval::journal {

inline constexpr const char* stamp_moved_text =
    "Der Modellstand hat sich geändert. Bitte den Verlauf neu öffnen.";
inline constexpr const char* project_moved_text =
    "Geschosse oder Projektdaten wurden inzwischen geändert. Der Schritt bleibt unverändert.";

// items: the working list of the active storey; state: the stamp's state; side: 0 or 1.
std::optional<std::string> check_journal_step(const JournalStep& step, const Items& items,
                                              const projekt::Book& model, std::uint64_t state,
                                              std::size_t side);

bool check_storey_change(const StoreyChange& change, const Items& items, const projekt::Book& model,
                         std::size_t side);

}  // namespace ortval::journal
