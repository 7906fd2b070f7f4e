#include "ortval-plan/src/studio_fenster/schnittbereich.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/kontrolle_schnitt/line_cut.hpp"
#include "ortval-plan/src/querschnitt/basis.hpp"
#include "ortval-plan/src/schnitt_ui/auftraege_panel.hpp"
#include "ortval-plan/src/schnitt_ui/fenster.hpp"
#include "ortval-plan/src/schnitt_ui/werkzeug.hpp"
#include "ortval-plan/src/schnitt_ui_logik/linie.hpp"
#include "ortval-plan/src/studio_fenster/ausgabebereich.hpp"

namespace ortval::studio_fenster {

void show_section_workspace(app::EditorState& s, SectionWorkspace& w, float left, float top, float bottom) {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const float side = output_side_width(size.x), height = std::max(1.0f, bottom - top);
  constexpr ImGuiWindowFlags fixed =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  const gebaeude::Axis line = schnitt_ui::shown_section_line(s, w.view);
  const kontrolle::LineCut cut = kontrolle::cut_along_plan_line(s.items, line.a, line.b);

  ImGui::SetNextWindowPos(ImVec2(left, top));
  ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, size.x - side - left), height));
  if (ImGui::Begin("##schnitt", nullptr, fixed | ImGuiWindowFlags_NoBringToFrontOnFocus)) {
    schnitt_ui::show_section_toolbar(s, w.view, ImGui::GetContentRegionAvail().x, save_beside_project(s));
    if (w.view.line_editing)
      schnitt_ui::show_line_editing_pane(s, w.view);
    else
      schnitt_ui::show_section_view(s, w.view, cut);
  }
  ImGui::End();

  ImGui::SetNextWindowPos(ImVec2(size.x - side, top));
  ImGui::SetNextWindowSize(ImVec2(side, height));
  if (ImGui::Begin("##schnitt-seite", nullptr, fixed)) {
    schnitt_ui::show_coordinate_rows(s, w.view);
    if (s.selection.copy) {
      ImGui::Separator();
      schnitt_ui::show_section_component_rows(*s.selection.copy);
    }
    ImGui::Separator();
    schnitt_ui::show_detail_order_panel(s, w.view, querschnitt::section_components(cut));
  }
  ImGui::End();
}

}  // namespace ortval::studio_fenster
