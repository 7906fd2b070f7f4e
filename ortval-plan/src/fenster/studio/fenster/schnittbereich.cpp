#include "ortval-plan/src/fenster/studio/fenster/schnittbereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/fenster/ausgabebereich.hpp"
#include "ortval-plan/src/fenster/studio/fenster/detailauftraege.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/kopfwerkzeuge.hpp"
#include "ortval-plan/src/fenster/studio/leiste/geschosse.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/ui/auftraege_panel.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/ui/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/ui/werkzeug.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/querschnitt/basis.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/ansicht.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/linie.hpp"

namespace ortval::studio {

void section_view_keys(app::EditorState& s, const app::WindowCalls& calls, SectionWorkspace& w) {
  const ImGuiIO& io = ImGui::GetIO();
  if (io.WantTextInput || io.KeyCtrl || io.KeyAlt || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup)) return;
  const auto pressed = [](int key) { return ImGui::IsKeyPressed(key, false); };
  if (pressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) return schnitt_ui::section_view_escape(s, calls, w.view);
  if (pressed(ImGui::GetKeyIndex(ImGuiKey_Home))) {
    w.view.zoom = 1;
    w.view.pan_x = w.view.pan_y = 0;
    return;
  }
  if (pressed('D')) auswahl::focus_section_selection(s, calls);
}

void show_section_workspace(app::EditorState& s, Shell& shell, SectionWorkspace& w, float left, float top,
                            float bottom) {
  section_view_keys(s, shell.calls, w);
  if (!s.view.views.section_view) return;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const float side = output_side_width(size.x), height = std::max(1.0f, bottom - top);
  constexpr ImGuiWindowFlags fixed =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  const kontrolle::SectionCut cut = schnitt_ui::section_view_of(s, w.view);

  ImGui::SetNextWindowPos(ImVec2(left, top));
  ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, size.x - side - left), height));
  if (ImGui::Begin("##schnitt", nullptr, fixed | ImGuiWindowFlags_NoBringToFrontOnFocus)) {
    // The header tools follow the toolbar at the row's right end.
    detail::show_section_toolbar(
        s,
        w.view,
        ImGui::GetContentRegionAvail().x,
        choose_section_sheet_file(s),
        [&shell](app::EditorState& st) { studio::storey_picker_ui(st, shell.calls); },
        studio::header_tools_width(true));
    ImGui::SameLine();
    studio::show_header_tools(
        s, shell.calls, [&] { show_detail_orders_header_button(s, shell.project->held); });
    if (w.view.line_editing) {
      detail::show_line_editing_pane(s, w.view);
    } else if (w.view.enlarged) {
      const ImVec2 avail = ImGui::GetContentRegionAvail();
      detail::section_line_editor(s, w.view, avail.x, avail.y);
    } else {
      detail::show_section_view(s, w.view, cut);
    }
  }
  ImGui::End();

  ImGui::SetNextWindowPos(ImVec2(size.x - side, top));
  ImGui::SetNextWindowSize(ImVec2(side, height));
  if (ImGui::Begin("##schnitt-seite", nullptr, fixed)) {
    HeldWindows& held = shell.project->held;
    show_detail_orders_or_body(
        s,
        held,
        shell.parts(),
        detail::auftrag::section_properties_scroll_id,
        [&] {
          const std::optional<std::uint32_t> junction = detail::show_section_properties(
              s, shell.calls, w.view, cut, current_detail_order_queue(s, held), held.detail_run);
          if (junction) auswahl::focus_plan_element(s, shell.calls, *junction);
        },
        false);
  }
  ImGui::End();
}

}  // namespace ortval::studio
