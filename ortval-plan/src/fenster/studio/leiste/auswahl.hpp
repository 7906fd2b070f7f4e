#pragma once
// The side panel of a multiple selection: what it holds by kind, copy and move with their offset, the
// transform entry, an assistant's proposed offset, the check of the moved group and the element list.
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/zustand/editor/plan_interaction.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

struct SelectionSummary {
  std::set<std::uint32_t> ids;  // the multiple selection with the openings of its walls
  std::string parts;            // "2 Fenster   ·   1 Wand"
  bool walls = false, openings = false, services = false;
};
SelectionSummary selection_summary(const app::EditorState& state);

// "KI-Vorschlag prüfen" while the offset is the order's own, else "KI-Vorschlag · korrigiert"; and the
// order's line "Versatz · X +1,500 m · Y -0,400 m". None without an order.
struct AssistantBlock {
  std::string heading, line;
};
std::optional<AssistantBlock> assistant_block(const app::OffsetInput& offset);

// The notes under the check: new service points of a copy, walls left standing by a move, and openings
// following their wall.
std::vector<std::string> selection_notes(const app::OffsetInput& offset, const SelectionSummary& summary);

// The panel's pieces: the heading "Mehrfachauswahl" with the element count at the right, the half-width
// "Kopieren" and "Verschieben" that open the offset input, and "Abbrechen" and "Übernehmen" under it, the
// latter only with a preview that passed its check.
void show_multi_selection_header(const SelectionSummary& summary, float full_width);
void show_copy_move_buttons(app::EditorState& state, float half_width);
void show_offset_actions(app::EditorState& state, float half_width, bool preview_acceptable);
// One of the offset fields ("X nach rechts", "Y nach unten"): a value changed here ends a running pick in
// the plan and forgets its first point, so the pointer no longer overwrites what was typed or dragged.
bool show_offset_field(const char* label, double& value, app::OffsetInput& offset);

// Draws the panel into the current window; the side panel shows it while several elements are selected,
// no proposal is open and the plan is not in 3D. "Umformen" opens its window in `transform_window`, or the
// pick window through `pick`.
void show_plan_selection_panel(
    app::EditorState& state, const app::WindowCalls& calls,
    std::optional<std::shared_ptr<umformen::TransformWindowState>>& transform_window,
    const umformen::TransformPickCalls* pick);
// The lines of "Bauteile der Auswahl": each selected element of the active storey with its number and kind.
void show_selection_item_list(const app::Document& state, const SelectionSummary& summary);
bool selection_panel_shown(const app::EditorState& state);

}  // namespace ortval::studio
