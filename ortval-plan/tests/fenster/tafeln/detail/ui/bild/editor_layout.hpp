#pragma once
// The detail editor's side column and drawing side by side in the current window, as the editor frame lays
// them out, for the tests that drive the editor on its own.
#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/side_panel.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::fixtures {

inline void show_detail_columns(detail_ui::DetailWork& work, app::EditorState& s) {
  if (!s.project_view.detail_focus.id) return;
  const auto target = gebaeude::wall_figures(s.document.items, *s.project_view.detail_focus.id);
  if (!target) return;
  detail::choose_detail_junction(work, s.project_view.detail_focus.junction);
  const detail::Spec reference = detail::lookup_detail_record(s.document.model, *target);
  const ImVec2 avail = ImGui::GetContentRegionAvail();
  ImGui::BeginChild("##detailspalte", {std::clamp(avail.x * 0.3f, 280.0f, 400.0f), avail.y});
  detail::show_detail_side_column(work, s, *target, reference, true);
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::BeginChild("##detailzeichnungsfeld", {0, avail.y});
  detail::show_detail_editor(work, s, *target);
  ImGui::EndChild();
  detail::take_hand_edited_out_of_queue(work, s.project_view, target->id);
}

}  // namespace ortval::fixtures
