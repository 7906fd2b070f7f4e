/*
 * Shows the one status notice as a small window over the plan and removes it when its time is up
 * or its close button is pressed. Each frame first checks the age, then decides from the button
 * position stored in the previous frame whether the window takes the mouse, then draws and stores
 * the position anew. The notice itself lives in the project view; an empty optional means there is
 * none.
 */
#include "ortval-plan/src/fenster/studio/notice.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/editor_pieces.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {

int notice_seconds(std::uint8_t kind) {
  return kind == 0 ? 5 : 16;
}

bool notice_visible(app::ProjectView& s, std::chrono::steady_clock::time_point now) {
  if (!s.status_notice) return false;
  // The cast drops fractions: after 4.9 seconds an information notice counts as 4 seconds old and
  // still shows, at 5.0 it is removed.
  auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - s.status_notice->shown_at).count();
  if (elapsed >= notice_seconds(s.status_notice->kind)) {
    s.status_notice.reset();
    return false;
  }
  return true;
}

void draw_status_notice(app::EditorState& s) {
  if (!notice_visible(s.project_view, std::chrono::steady_clock::now())) return;
  // Before a drawing field has been laid out, the notice sits at the lower left of the screen.
  app::Rect area = s.view.last_field_rect.rect;
  if (area.empty()) {
    ImVec2 size = ImGui::GetIO().DisplaySize;
    area = app::Rect{0, 0, size.x, size.y};
  }
  const app::StatusNotice& n = *s.project_view.status_notice;
  // The pivot (0, 1) pins the window's lower left corner, so a longer text grows upwards and stays
  // inside the lower edge.
  ImGui::SetNextWindowPos(ImVec2(area.min_x + 12, area.max_y - 12), ImGuiCond_Always, ImVec2(0, 1));
  ImVec4 fill = n.kind == 0 ? look::vec4(look::dark_ink) : look::vec4(look::warning_red);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, fill);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10, 10));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 7.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                           ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                           ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  // The notice lies over the plan: a click on it is the plan's, but for one on its close button (where the
  // button lay in the frame before).
  constexpr const char* name = "##status-notice";
  const ImGuiID close_min_x = ImHashStr("schliessen-x0"), close_min_y = ImHashStr("schliessen-y0"),
                close_max_x = ImHashStr("schliessen-x1"), close_max_y = ImHashStr("schliessen-y1");
  const ImGuiWindow* before = ImGui::FindWindowByName(name);
  // On the first frame there is no window yet, and without stored values all corners are -1. Such
  // an empty rectangle contains no point, so the mouse stays with the plan.
  const bool over_close = before && ImRect(before->StateStorage.GetFloat(close_min_x, -1),
                                           before->StateStorage.GetFloat(close_min_y, -1),
                                           before->StateStorage.GetFloat(close_max_x, -1),
                                           before->StateStorage.GetFloat(close_max_y, -1))
                                        .Contains(ImGui::GetIO().MousePos);
  if (!over_close) flags |= ImGuiWindowFlags_NoMouseInputs;
  bool close = false;
  if (ImGui::Begin(name, nullptr, flags)) {
    const auto& fonts = plattform::gui::fonts();
    if (fonts.notice) ImGui::PushFont(fonts.notice);
    rahmen::toast_body(n.text, area.width(), close);
    if (fonts.notice) ImGui::PopFont();
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    // Reads the rectangle of the last item toast_body submitted, so the close button has to remain
    // its last item.
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    storage.SetFloat(close_min_x, lo.x);
    storage.SetFloat(close_min_y, lo.y);
    storage.SetFloat(close_max_x, hi.x);
    storage.SetFloat(close_max_y, hi.y);
  }
  ImGui::End();
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor();
  // Asks for another frame in a second, so that the age is checked again even without user input.
  plattform::fenster::request_repaint_after(std::chrono::seconds(1));
  // Cleared only here because n refers into this optional and is read while drawing.
  if (close) s.project_view.status_notice.reset();
}

}  // namespace ortval::studio
