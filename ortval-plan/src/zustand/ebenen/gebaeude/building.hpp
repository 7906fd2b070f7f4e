#pragma once
// Changes of the building as a whole, committed through the commit path: adopting previewed storey
// inputs, creating the building from the floor plan and adding a storey on top.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/ebenen/inputs.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::ebenen {

enum class BuildingExtension : std::uint8_t { empty_storey, copy_top_plan, create_building };

// Refuses while a floor-plan order, a canvas edit, pending storey inputs or a services preview is open.
grundlage::Result<void> check_building_change_allowed(const app::EditorState& state);

// Commits a change that apply_storey_inputs made in the same frame and reports in the status line; a failed
// commit becomes a warning and the pending inputs stay.
void apply_storey_change(app::EditorState& state, StoreyChange change, bool with_detail_order);

// Creates the building from the floor plan, or adds an empty storey or a copy of the top floor plan. On
// every refusal the editor's items, model, journal and active storey stay as they were. On success the
// editor takes up the drawing tool that `calls` choose.
grundlage::Result<void> extend_building(app::EditorState& state, const app::WindowCalls& calls,
                                        BuildingExtension mode);

// The storey picker's decisions. Without a house it offers "Gebäude anlegen" (hover text
// "Platten aus geschlossenen Außenwandachsen ableiten"), whose failure becomes a warning notice; with one
// it shows the active storey's label over the storey pick list and switches to the chosen storey.
std::string storey_picker_caption(const app::Document& state);
void storey_picker_create_building(app::EditorState& state, const app::WindowCalls& calls);
void storey_picker_choose(app::EditorState& state, const app::WindowCalls& calls, std::size_t storey);

// The inspected item (and whether it was the selection) as it stood before a storey change, which clears
// the inspector when it installs the new plan.
struct KeptInspection {
  std::optional<std::uint32_t> inspected;
  bool selected{};
};
KeptInspection inspection_to_keep(const app::ProjectView& state);

// After the storeys changed: the open details of vanished elements dropped through `calls`, the default tool,
// no pending storey inputs, the new-wall height of the active storey (3 m without a building) and the view
// fitted afresh. The kept item is inspected (and selected) again while the active list still holds it;
// otherwise inspector and selection stay empty.
void reset_after_storey_change(app::EditorState& state, const KeptInspection& kept,
                               const app::WindowCalls& calls);

// The guard before the top storey goes: the building guard, then a building model, a stair proposal or a
// changed stair design whose run the removal drops, a running output or output settings under edit in the
// windows, a detail order queued for an object of the top storey, and an open detail proposal that would lose
// its object.
grundlage::Result<void> check_top_storey_removal(const app::EditorState& state,
                                                 const app::WindowCalls& calls);

// Opens the top storey's removal dialog, only with a building model of at least two storeys.
void open_storey_removal(app::EditorState& state, const app::WindowCalls& calls);
// Run every frame before the dialog is drawn: the removal plan or its failure, then with a plan the guard's
// refusal, as the dialog shows them. Closes the dialog once the model has fewer than two storeys.
void refresh_storey_removal(app::EditorState& state, const app::WindowCalls& calls);
// Removes the top storey as one journal step and closes the dialog. The plan is computed again, then the
// guard runs; a failure of either or of the commit is posted as a warning and also stays in the dialog.
grundlage::Result<void> confirm_storey_removal(app::EditorState& state, const app::WindowCalls& calls);

// The label of the storey that the newest undo step removed from the top, when that step did nothing else.
std::optional<std::string> last_removed_storey_label(const app::EditorState& state);
// "… wiederherstellen": the building guard, then undo.
void restore_removed_storey(app::EditorState& state, const app::WindowCalls& calls);

}  // namespace ortval::ebenen
