#pragma once
// Writing one side of a journal step back into the editor's working list and model, undo and redo that
// check the newest step first, and the editor's undo and redo command.
#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/schritte/check.hpp"

namespace ortval::journal {

// Changes both in place; the step must have passed its check for the other side.
void apply_journal_step(const JournalStep& step, Items& items, projekt::Book& model, std::size_t side);
void apply_storey_change(const StoreyChange& change, Items& items, projekt::Book& model, std::size_t side);

struct Done {};
struct NothingToDo {};
using StepOutcome = std::variant<Done, NothingToDo, std::string>;  // the string: the check's refusal

// Undo (redo false) or redo the newest step of its list.
StepOutcome step_journal(app::EditorState& state, bool redo);

// The working list and model that undoing the newest step would give, when that step removed exactly one
// storey, carries the editor's title and still matches the model.
struct Restored {
  Items items;
  projekt::Book model;
};
std::optional<Restored> preview_storey_removal_undo(const JournalStep& newest, const app::Document& state);

// The dependent-record check, then the install as one journal step.
grundlage::Result<void> apply_model_change(app::EditorState& state, Items items, projekt::Book model,
                                           bool queue_detail_orders);

// A step that moved one door or window and nothing else, seen in the direction it was applied.
struct OpeningChange {
  std::uint64_t storey{};
  std::uint32_t id{};
  gebaeude::Kind kind{};
  Item from, to;
};
std::optional<OpeningChange> opening_change_of_step(const JournalStep& step, bool redo);

// Strg+Z / Strg+Y: silent while a proposal is open or the list holds no step; a refusal becomes a warning.
// The windows' work that follows the step (the stair design, the section view) goes through `calls`.
void undo_redo_command(app::EditorState& state, const app::WindowCalls& calls, bool redo);

}  // namespace ortval::journal
