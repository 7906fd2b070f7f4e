/*
 * Works out the texts of the status row from the editor state and draws them left to right: storey
 * picker or fixed label, divider, "Modell" button with its popup, mode word, selected element.
 * status_bar_content decides what appears and draws nothing; show_plan_status_bar calls it once
 * per frame and lays out the result. An empty text means its cell is left out. The building block
 * reuses the same storey picker and text helper.
 */
#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/studio/leiste/geschosse.hpp"
#include "ortval-plan/src/fenster/studio/leiste/palette.hpp"
#include "ortval-plan/src/zustand/ebenen/gebaeude/building.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {
namespace {

const ImVec4 muted = look::vec4(look::muted);
const ImVec4 teal_text = look::vec4(look::teal);

// The font is pushed before the scale is computed, because the ratio needs that font's own base
// size: 12 on a 14-point font gives about 0.86. A null font keeps the current one. The scale
// belongs to the window, so it goes back to 1 or later text would change size too.
void scaled_text(float size, const std::string& text, const ImVec4& colour, ImFont* font) {
  if (font) ImGui::PushFont(font);
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::TextColored(colour, "%s", text.c_str());
  ImGui::SetWindowFontScale(1);
  if (font) ImGui::PopFont();
}

}  // namespace

StatusContent status_bar_content(const app::EditorState& s, float width) {
  StatusContent c;
  c.storey_picker = s.document.model.house.has_value();
  if (!c.storey_picker) c.storey_label = s.view.three_d_mode ? "3D-Modell" : "Erdgeschoss";
  c.model_menu = !s.project_view.open_proposal && !s.view.three_d_mode;
  if (c.model_menu) {
    const auto& records = s.document.model.rooms.records;
    const bool review = std::any_of(records.begin(), records.end(), [](const raeume::Record& r) {
      return r.state == raeume::RecordState::review;
    });
    c.model_label = review ? "Modell •" : "Modell";
  }
  // Mode word and caption need more than 430 points, or more than 230 in the 3D view, where the
  // menu button is absent. At exactly 430 in the plan view both stay empty.
  if (!(width > 430 || (s.view.three_d_mode && width > 230))) return c;
  if (s.project_view.open_proposal)
    c.mode_word = s.project_view.show_before ? "Original" : "KI-Vorschlag";
  else if (s.project_view.step_start)
    c.mode_word = "Maß eingeben oder weiterzeichnen";
  else
    c.mode_word = std::string(tool_name(s.view.tool));
  if (s.project_view.selection.item) {
    const app::Items& shown = app::shown_items(s);
    auto at = std::find_if(shown.begin(), shown.end(), [&](const app::Item& it) {
      return it.id == *s.project_view.selection.item;
    });
    if (at != shown.end()) {
      char id[16];
      // Pads to two digits: 7 becomes "07", while 123 stays "123".
      std::snprintf(id, sizeof id, "%02u", unsigned(at->id));
      c.selection_caption = std::string(gebaeude::kind_word(at->kind)) + "  " + id;
    }
  }
  return c;
}

void show_plan_status_bar(app::EditorState& s, const app::WindowCalls& calls,
                          const std::function<void(app::EditorState&)>& model_menu, bool work_held) {
  // Measured before the first item, since the available width shrinks as the cursor moves along
  // the row.
  const StatusContent c = status_bar_content(s, ImGui::GetContentRegionAvail().x);
  const auto& fonts = plattform::gui::fonts();
  ImGui::Dummy(ImVec2(10, 1));
  ImGui::SameLine(0, 0);
  if (c.storey_picker)
    storey_picker_ui(s, calls);
  else
    scaled_text(14, c.storey_label, look::vec4(look::text_navy), fonts.semi);
  ImGui::SameLine();
  const ImVec2 cell = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(9, 25));
  ImGui::GetWindowDrawList()->AddLine(
      ImVec2(cell.x + 4.5f, cell.y), ImVec2(cell.x + 4.5f, cell.y + 25), look::col32(look::border_grey), 1);
  if (c.model_menu) {
    ImGui::SameLine();
    if (fonts.semi) ImGui::PushFont(fonts.semi);
    // The popup has an id of its own, so it stays open when this label gains or loses its dot.
    const std::string label = (work_held ? std::string("Modell •") : c.model_label) + "##modellmenue";
    if (look::small_button(label.c_str())) ImGui::OpenPopup("##modell");
    if (fonts.semi) ImGui::PopFont();
    if (ImGui::BeginPopup("##modell")) {
      if (model_menu) model_menu(s);
      ImGui::EndPopup();
    }
  }
  if (!c.mode_word.empty()) {
    ImGui::SameLine();
    scaled_text(12, c.mode_word, muted, nullptr);
  }
  if (!c.selection_caption.empty()) {
    ImGui::SameLine();
    scaled_text(13, c.selection_caption, teal_text, fonts.semi);
  }
  // The editor frame follows this row with the hint line and its grid, "Orthogonal" and "Fang".
}

void show_building_block(app::EditorState& s, const app::WindowCalls& calls) {
  storey_picker_ui(s, calls);
  scaled_text(12, "aus Wandachsen", muted, nullptr);
}

}  // namespace ortval::studio
