#include "ortval-plan/src/fenster/studio/leiste/geschosse.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/panel.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/ebenen/gebaeude/building.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::studio {

StoreyStripContent storey_strip_content(const app::EditorState& s, float available) {
  StoreyStripContent c;
  c.wide = available > 730;
  c.top = s.document.model.house && !s.document.model.house->levels.empty()
              ? s.document.model.house->levels.size() - 1
              : 0;
  c.remove_enabled = c.top > 0;
  c.remove_width = c.wide ? 137.0f : 34.0f;
  if (c.remove_enabled) {
    const std::string label = gebaeude::storey_label(s.document.model, c.top);
    if (c.wide) c.remove_text = label + " löschen";
    c.remove_hover = "Oberstes Geschoss entfernen · " + label + " · Änderungen zuerst prüfen";
  } else {
    c.remove_hover = "Das Erdgeschoss bleibt erhalten.";
  }
  const float spacing = s.view.view3d.storey_spacing_m;
  c.compact = spacing == 0 && !s.view.view3d.single_storey;
  c.exploded = spacing > 0 && !s.view.view3d.single_storey;
  c.slider = !s.view.view3d.single_storey && available > 660;
  c.roof = !s.view.view3d.single_storey;
  return c;
}

float choose_storey_arrangement(app::EditorView& s, bool exploded) {
  if (s.view3d.single_storey) {
    reset_plan_3d_framing(s.view3d.camera);
    s.view3d.single_storey = false;
  }
  return exploded ? exploded_spacing : 0.0f;
}

bool apply_storey_view(app::EditorView& s, std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane,
                       float spacing, bool roof) {
  const bool changed = spacing != s.view3d.storey_spacing_m || roof != s.view3d.show_roof;
  if (!changed) return false;
  s.view3d.storey_spacing_m = spacing;
  s.view3d.spacing_on = true;
  s.view3d.show_roof = roof;
  if (pane && *pane) raumansicht::reset_3d_scene(**pane);
  return true;
}

void show_storey_menu_entries(app::EditorState& s, const app::WindowCalls& calls) {
  if (look::menu_item("Geschosse anordnen …")) s.project_view.dialogs.storey_arrangement_open = true;
  if (auto label = ebenen::last_removed_storey_label(s))
    if (look::menu_item((*label + " wiederherstellen").c_str())) ebenen::restore_removed_storey(s, calls);
  const auto extend = [&](ebenen::BuildingExtension mode) {
    if (auto done = ebenen::extend_building(s, calls, mode); !done)
      app::show_status_notice(s, done.error().text, 1);
  };
  if (look::menu_item("Obersten Grundriss kopieren")) extend(ebenen::BuildingExtension::copy_top_plan);
  if (look::menu_item("Leere Ebene mit Platte")) extend(ebenen::BuildingExtension::empty_storey);
}

void storey_picker_ui(app::EditorState& s, const app::WindowCalls& calls) {
  ebenen::stempel::show_storey_picker(s, calls);
}

bool show_storey_strip(app::EditorState& s, const app::WindowCalls& calls,
                       std::optional<std::shared_ptr<raumansicht::SceneWindow>>& pane) {
  const float available = ImGui::GetContentRegionAvail().x;
  const StoreyStripContent c = storey_strip_content(s, available);
  const auto& fonts = plattform::gui::fonts();
  bool remove = false;

  storey_picker_ui(s, calls);
  ImGui::SameLine();
  if (fonts.semi) ImGui::PushFont(fonts.semi);
  ImGui::PushStyleColor(ImGuiCol_Text, look::col32(look::text_navy));
  if (look::button("+ Geschoss")) ImGui::OpenPopup("##geschoss_neu");
  ImGui::PopStyleColor();
  if (fonts.semi) ImGui::PopFont();
  if (ImGui::BeginPopup("##geschoss_neu")) {
    show_storey_menu_entries(s, calls);
    ImGui::EndPopup();
  }

  ImGui::SameLine();
  ImGui::BeginDisabled(!c.remove_enabled);
  remove =
      look::tool_button(c.remove_width, 32, "trash", c.remove_text, false, false).clicked && c.remove_enabled;
  ImGui::EndDisabled();
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", c.remove_hover.c_str());
  ImGui::SameLine();
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);

  float spacing = s.view.view3d.storey_spacing_m;
  bool roof = s.view.view3d.show_roof;
  ImGui::SameLine();
  if (look::tool_button(106, 32, "cube", "Kompakt", c.compact, false).clicked)
    spacing = choose_storey_arrangement(s.view, false);
  ImGui::SameLine();
  const bool exploded_selected = spacing > 0 && !s.view.view3d.single_storey;
  if (look::tool_button(116, 32, "", "Explodiert", exploded_selected, false).clicked)
    spacing = choose_storey_arrangement(s.view, true);
  if (!s.view.view3d.single_storey && available > 660) {
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120);
    look::slider_float("##geschossabstand", &spacing, 0.0f, 3.0f, "");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Zusätzlicher Abstand in der 3D-Ansicht");
  }
  if (!s.view.view3d.single_storey) {
    ImGui::SameLine();
    look::checkbox("Dach", &roof);
  }
  apply_storey_view(s.view, pane, spacing, roof);

  // Undo and redo at the right end.
  ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - 31 * 2 - 8));
  ImGui::BeginDisabled(s.document.history.undo.empty());
  if (look::tool_button(31, 32, "undo", "", false, false).clicked)
    journal::undo_redo_command(s, calls, false);
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(s.document.history.redo.empty());
  if (look::tool_button(31, 32, "redo", "", false, false).clicked) journal::undo_redo_command(s, calls, true);
  ImGui::EndDisabled();
  return remove;
}

}  // namespace ortval::studio
