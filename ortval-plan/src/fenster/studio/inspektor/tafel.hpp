#pragma once
// The object inspector: the one selected item's edit copy shown with its title, structure place, type and
// parameters, turned into a model change only by "Anwenden". It edits the active storey in the side panel
// and the open proposal's items in the proposal review.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/fenster/tafeln/gliederung/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/bearbeiten.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

// The element's area in the project structure, by its reference or, for an opening, its host wall's.
std::optional<std::string> structure_label(const projekt::Book& model, const app::Items& items,
                                           std::uint32_t id);

// The plan edits of the side panel go through the commit path's one routine.
using app::apply_plan_ops;

// Applies the edit copy to the open proposal as one set, when it is one of the proposal's new or changed
// items and differs from it; the proposal is marked adjusted.
bool adjust_proposal_item(app::EditorState& state);
// The hand correction of the open proposal by the edited selection: false without a proposal, while the
// plan is shown instead of it, or when the geometry update refuses (its text in the status line); true when
// the correction was taken or there was nothing to take (no selection, an item the proposal leaves alone).
bool apply_hand_correction(app::EditorState& state);

// What the inspector shows this frame, decided before anything is drawn.
struct InspectorContent {
  bool shown = false;
  std::string title;  // "Wand  ·  Nr. 7"
  std::optional<std::string> structure, type_line;
  bool changed = false;           // the edit copy differs from its list item: the edit row is enabled
  std::size_t openings = 0;       // items the list holds on this one
  bool opening_order = false;     // "Am Bauteil ändern"
  bool evidence_sources = false;  // "Quellen am Bauteil"
  std::optional<std::string> consequences;  // the change-consequences button's label
  bool transform_order = false;             // "Umformen"
  bool carry_box = false;                   // "Wandanschlüsse mitziehen"
  bool proposal_note = false;               // "Anwenden ändert nur den Vorschlag."
  bool item_row = false;                    // "Duplizieren" and "Löschen"
};

enum class InspectorAction : std::uint8_t {
  none,
  reset,
  apply,
  remove,
  duplicate,
  opening_order,
  evidence_sources,
  change_consequences,
  transform_order,
  structure_dialog
};

// The windows of the evidence sources and of the change consequences are held above the inspector; the
// shell hands their openers down. Without one the inspector does not offer its button.
struct InspectorStarters {
  std::function<void(app::EditorState&, std::uint32_t id)> open_evidence_sources;
  std::function<void(app::EditorState&)> start_change_consequences;
};

// The shell's slots of the windows that "Am Bauteil ändern", "Umformen" and the structure line open, the
// transform pick window that "Umformen" opens in place of its window, and the openers of the windows held
// above. The proposal review opens none of them and passes none.
struct InspectorWindows {
  std::optional<std::shared_ptr<greifen::OpeningEdit>>& opening_edit;
  std::optional<std::shared_ptr<umformen::TransformWindowState>>& transform_window;
  std::optional<std::shared_ptr<gliederung::StructureDialog>>& structure_dialog;
  const umformen::TransformPickCalls* transform_pick = nullptr;
  const InspectorStarters* starters = nullptr;
};

// What the inspector shows this frame with `windows` (none in the proposal review).
InspectorContent inspector_content(const app::EditorState& state, const InspectorWindows* windows,
                                   bool proposal_mode);

// "Änderungsfolgen", or "Änderungsfolgen prüfen" while confirmed consequences of the element's wall wait for
// a check.
std::string change_consequences_label(const app::Document& state, std::uint32_t id);
// Carries out one button of the inspector; the frame's drawing calls it for the button clicked.
void carry_out_inspector_action(app::EditorState& state, const InspectorWindows* windows,
                                InspectorAction action, bool proposal_mode);

// Draws the inspector into the current window, edits the copy and carries out the button clicked.
void show_object_inspector(app::EditorState& state, const InspectorWindows* windows, bool proposal_mode);

}  // namespace ortval::studio
