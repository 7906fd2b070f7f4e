/*
 * Turns one deviation of the output check into a correction or into a jump to its item in the
 * plan. While the card is drawn the buttons merely set flags; the actions run after the card is
 * closed, because they replace the correction or change the editor state. The same gate decides
 * whether the adjust button is enabled and whether its click counts.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/korrektur/dialog/target_row.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::ausgabe {

bool target_row_correctable(const app::ProjectView& state, bool output_proposal_open,
                            const ausgabe::Meta& meta) {
  return !state.open_proposal && !output_proposal_open && buero::validate_project_meta(meta).has_value();
}

CorrectionDialog start_target_correction(const app::Document& state, const TargetRow& row,
                                         const ausgabe::Meta& meta) {
  // The row may belong to a storey that is not the active one, so its list is looked up by index;
  // without a house the document's items are the single list.
  const gebaeude::Items* list =
      state.model.house ? gebaeude::storey_items_of(*state.model.house, state.items, row.storey_index)
                        : &state.items;
  bool door = false;
  if (list) {
    auto it =
        std::find_if(list->begin(), list->end(), [&](const gebaeude::Item& i) { return i.id == row.id; });
    door = it != list->end() && it->kind == gebaeude::Kind::door;
  }
  return CorrectionDialog{korrektur::OpeningHint{row.storey_index, row.id, row.opening},
                          door ? meta.door_mm : meta.sill_mm};
}

void show_target_in_plan(app::EditorState& state, const app::WindowCalls& calls, const TargetRow& row) {
  // The order matters: the storey is switched before the selection, since the row's id has to be
  // looked up among that storey's items, and the old multiple selection is emptied before the new
  // one is made.
  studio::return_to_default_tool(state, calls);
  if (state.document.model.house && state.document.model.house->active != row.storey_index)
    (void)app::set_active_storey(state, calls, row.storey_index);
  state.project_view.plan_interaction.selected.clear();
  auswahl::select_plan_element(state, row.id);
  state.view.fit_pending = true;
}

void show_target_row(app::EditorState& state, const app::WindowCalls& calls, const TargetRow& row,
                     const ausgabe::Meta& meta, std::optional<CorrectionDialog>& correction,
                     bool output_proposal_open) {
  // Item id and storey index together form the widget scope, so rows with equal ids on different
  // storeys do not share button state.
  ImGui::PushID(static_cast<int>(row.id));
  ImGui::PushID(static_cast<int>(row.storey_index));
  const bool enabled = target_row_correctable(state.project_view, output_proposal_open, meta);
  bool adjust = false, show = false;
  rahmen::show_check_finding_card(row.storey, row.opening, row.note, show, output_proposal_open, [&] {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(("Ziel   " + row.target).c_str());
    ImGui::SameLine();
    adjust = knoepfe::enabled_choice_button(enabled, knoepfe::ClosureButton::section_adjust).clicked;
    // ImGui reports no hover for disabled items by default; the flag is needed for the tooltip
    // that explains why the button is blocked.
    if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("%s", target_row_busy_text);
  });
  ImGui::PopID();
  ImGui::PopID();
  if (adjust && enabled) correction = start_target_correction(state.document, row, meta);
  if (show) show_target_in_plan(state, calls, row);
}

}  // namespace ortval::ausgabe
