#pragma once
// The review of an open proposal, which ends in one undoable change or leaves the plan as it was, and the
// commit of items edited in dialogs and side panels.
#include <cstddef>

#include "ortval-plan/src/zustand/app/zustand/state_fwd.hpp"

namespace ortval::studio {

// Accept: commits the proposal's items as one journal step and empties the order box; a refused commit
// keeps the proposal open and shows the refusal as an error. Discard: drops the proposal, the plan
// interaction and selects again what was selected when the order was made. Nothing without a proposal.
void finish_proposal_review(app::EditorState& state, bool accept);

// Each item replaces the one with its local id, hosted openings follow their wall, and the list is
// committed as one change; false, without a notice, while a proposal is open, and false with the error
// shown when the change is refused.
bool apply_item_edit(app::EditorState& state, const app::Item* items, std::size_t count);

}  // namespace ortval::studio
