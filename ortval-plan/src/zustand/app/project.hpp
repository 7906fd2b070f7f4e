#pragma once
// Making a project the open project of the editor, switching its active storey, comparing drawings, and
// the one path through which every edit tool commits a changed model.
#include <cstddef>
#include <optional>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/view3d.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::gebaeude {
struct House;
}  // namespace ortval::gebaeude

namespace ortval::app {

// The project view of a project just opened or closed: everything starts over but the user's automatic
// detailing switch, and the window layer's records of the project are marked to start over at the next
// frame's start.
void start_project_view(ProjectView& state);
// Installs the items and the model as a fresh document (its own journal, no file, saved as it stands), after
// cutting off the old project's work and starting the project view over. Refused silently while a proposal
// is open.
void install_project(EditorState& state, Items items, projekt::Book model, std::string title);

void invalidate_3d_scene(View3d& view);
void reset_3d_camera(View3d& view);

// True when n is the active storey afterwards; a refusal posts its reason in the status line when there is
// one. An index past the storeys is refused without a message. An open section view opens again through
// the window calls.
bool set_active_storey(EditorState& state, const WindowCalls& calls, std::size_t n);

// Moves the working list into the active storey's plan and storey n's plan into the working list.
void swap_storey_items(gebaeude::House& house, Items& working, std::size_t n);

// A project's saved 3D view: its active storey, the storey gap, the show-only-active-storey switch and the
// camera values.
struct SavedProjectView {
  std::size_t storey{};
  float storey_gap_m{};
  bool single_storey{};
  PlanOrbitView camera;
};
// After a project was opened and installed. Without a saved view only the 3D scene is marked for
// rebuilding (with a house). Else the saved storey becomes active (a storey the house lacks leaves the
// active one) with its clear height for new walls, the view settings are taken over (values that are not
// finite, a negative gap and a zoom outside 0.1 … 1024 keep the installed ones) and the 3D pane starts
// afresh.
void restore_project_view(EditorState& state, const WindowCalls& calls,
                          const std::optional<SavedProjectView>& saved);

// Both states show the same drawing, on whichever storey each is active.
bool same_drawing(const projekt::Book& a, const Items& items_a, const projekt::Book& b, const Items& items_b);
bool has_unsaved_changes(const Document& state);

// The new model's identities after a change from the old pair: unchanged slots keep their tokens, new or
// reclassified ones get generated tokens, vanished ones lose theirs.
void update_identity_tokens(const Items& old_items, const projekt::Book& old_model, const Items& new_items,
                            projekt::Book& new_model);

// Bindings, identity renewal, then the install as one journal step; on a message the editor's items,
// model and journal are untouched.
grundlage::Result<void> commit_model_change(EditorState& state, Items items, projekt::Book model,
                                            bool queue_detail_orders);

// Replaces the working list and the model, recomputing the type marks; with `record` pushes one journal step
// (at most 100 kept) and empties the redo list. Nothing happens when both equal the open ones.
void install_model_change(EditorState& state, Items items, projekt::Book model, bool queue_detail_orders,
                          bool record);

}  // namespace ortval::app
