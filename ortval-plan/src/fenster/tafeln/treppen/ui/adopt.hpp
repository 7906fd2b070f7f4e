#pragma once
// Adopting the open stair design: its stair, the slab opening derived from it and one stair log entry go
// into the model as one journal step, after the same checks the plan-wide stair rules apply.
#include <cstddef>
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/treppe/design.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::treppen {

inline constexpr const char* stair_adopted_notice =
    "Treppe und Öffnung übernommen. Strg+Z nimmt beides zurück.";

// None when the design can be adopted into the house, else the refusal: a model that changed under the
// design, or the plan-wide stair check of a copy holding the designed stair.
std::optional<std::string> check_stair_change(const treppe::StairDesign& design, const gebaeude::House& house,
                                              const gebaeude::Items& working);

// None on success, with the notice shown; else the message, and model, log and design stay as they were.
std::optional<std::string> adopt_stair_and_opening(app::EditorState& state, const app::WindowCalls& calls);

// A fresh, unchanged design of storey s from the current house, when s has a storey above it.
void reopen_stair_review(app::EditorState& state, std::size_t s);

}  // namespace ortval::treppen