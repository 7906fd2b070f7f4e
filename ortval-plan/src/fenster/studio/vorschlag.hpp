#pragma once
// The review of an open proposal, which ends in one undoable change or leaves the plan as it was, and the
// commit of items edited in dialogs and side panels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

// Accept: commits the proposal's items as one journal step and empties the order box; a refused commit
// keeps the proposal open and shows the refusal as an error. Discard: drops the proposal, the plan
// interaction and selects again what was selected when the order was made. Nothing without a proposal.
void finish_proposal_review(app::EditorState& state, bool accept);

// One command of a measuring or check run on an item of the active storey, with its value.
struct ObjectCommand {
  std::uint32_t kind{};
  std::uint32_t id{};
  double value{};
};
// Moves the item by `value` metres along its axis: an opening's is its host wall's.
inline constexpr std::uint32_t move_along_axis_command = 2;

// The commands as one edit through `app::edit_plan_item`, so that dependent walls, openings and junctions
// follow and one journal step results. False at once while a proposal is open; false with the refusal as
// the error notice for an unknown command or item, an item without an axis, or a refused change.
bool apply_object_command(app::EditorState& state, const std::vector<ObjectCommand>& commands);

}  // namespace ortval::studio
