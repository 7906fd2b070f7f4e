/*
 * Draws the undo and redo buttons, the "KI parallel" switch and the controls at the ends of the
 * tool bar and the side panel header, anew in every frame. The header tools are placed from the
 * right edge leftwards, and the switch appears only where enough width is left. Clicks act at once
 * through the journal, the shortcut handler or the shell's panel setting.
 */
#include "ortval-plan/src/fenster/studio/kopfwerkzeuge.hpp"

#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/voice_panel.hpp"
#include "ortval-plan/src/fenster/studio/arbeitsbereiche.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/netze/dialog/strips.hpp"
#include "ortval-plan/src/zustand/app/detail_orders.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::studio {
namespace {

// Shared by the drawing and by header_tools_width, so the width reported to a caller follows a
// change made here.
constexpr float button_w = 32, button_h = 30, orders_button_w = 130;

using stuecke::place_left_of;

// Draws from right to left: the orders button if there is one, then redo, undo and the switch.
// `right` is the running edge the next control is placed against, so the order of the calls is the
// order on screen, reversed.
float header_tools(app::EditorState& s, const app::WindowCalls& calls, const char* undo_hover,
                   float threshold, const std::function<void()>& orders_button, float reserved) {
  const float y = ImGui::GetCursorPosY();
  // The region starts where the owner's row left off; what the owner keeps for itself is not available.
  const float start = ImGui::GetCursorPosX() + reserved;
  float right = ImGui::GetWindowContentRegionMax().x;
  // Restores the row's height after SameLine, so that controls of different heights start on the
  // same line.
  auto next = [&](float w) {
    ImGui::SameLine();
    ImGui::SetCursorPosY(y);
    place_left_of(right, w);
  };
  if (orders_button) {
    place_left_of(right, orders_button_w);
    orders_button();
    next(button_w);
  } else {
    place_left_of(right, button_w);
  }
  show_undo_redo_button(s, calls, true, "Wiederholen");
  next(button_w);
  show_undo_redo_button(s, calls, false, undo_hover);
  // The threshold differs by caller: with 112 pixels left the detail header (111) still shows the
  // switch, the plan header (114) does not.
  if (right - start > threshold) {
    // The width of an ImGui checkbox: its square, the inner gap and the label. The text must match
    // the label in auto_detailing_panel, or the switch is placed with the wrong width.
    next(ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x +
         ImGui::CalcTextSize("KI parallel").x);
    auto_detailing_panel(s);
  }
  return right + ImGui::GetStyle().ItemSpacing.x;
}

}  // namespace

void show_undo_redo_button(app::EditorState& s, const app::WindowCalls& calls, bool redo, const char* hover,
                           bool allowed) {
  const bool enabled =
      allowed && (redo ? !s.document.history.redo.empty() : !s.document.history.undo.empty());
  // Both buttons have an empty label, so the pushed id is what tells them apart for ImGui.
  ImGui::PushID(redo ? "wiederholen" : "rueckgaengig");
  ImGui::BeginDisabled(!enabled);
  const bool clicked =
      look::tool_button(button_w, button_h, redo ? "redo" : "undo", "", false, false).clicked;
  ImGui::EndDisabled();
  // Without this flag ImGui reports no hover on a disabled item, and a greyed button would show no
  // hint.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", hover);
  ImGui::PopID();
  // Runs after PopID and EndDisabled, so the command finds ImGui's stacks balanced.
  if (clicked && enabled) journal::undo_redo_command(s, calls, redo);
}

void undo_redo_buttons(app::EditorState& s, const app::WindowCalls& calls, bool enabled) {
  show_undo_redo_button(s, calls, false, "Rückgängig   Strg+Z", enabled);
  ImGui::SameLine();
  show_undo_redo_button(s, calls, true, "Wiederholen   Strg+Y", enabled);
}

// The strip is a local carrier: the room area setting is copied in, may be changed by the strip
// and is copied back before the profile command runs. The button takes the same path as the
// keyboard shortcut.
void show_tool_bar_end(app::EditorState& s, ShellParts shell, bool enabled) {
  netze::PlanViewStrip strip;
  strip.profile_tool_available = enabled;
  strip.room_areas_shown = shell.window->room_areas_shown;
  const bool profile = netze::show_plan_profile_tool_strip(strip);
  shell.window->room_areas_shown = strip.room_areas_shown;
  if (profile) handle_editor_shortcut(s, shell, {Command::profile_sketch, 0, 0, 0});
}

void side_panel_header_controls(app::EditorState& s, ShellParts parts, float width, bool full_row) {
  ShellState& shell = *parts.window;
  const bool held_open = s.project_view.open_proposal || s.project_view.detail_focus.hold;
  const bool busy_mode = full_width_mode(s);
  if (!held_open && !busy_mode) {
    // The click sets the opposite of what is visible now, not of the stored setting, since
    // visibility also depends on the display width.
    const bool shown = right_panel_visible(s, ImGui::GetIO().DisplaySize.x, shell.right_panel_setting);
    // As wide as its label: a selectable of zero width spans the row and takes the clicks of the items after
    // it.
    const char* label = width < 640 ? "Daten" : "Eigenschaften";
    if (look::selectable(label, shown, 0, ImVec2(ImGui::CalcTextSize(label).x, 0)))
      shell.right_panel_setting = shown ? 0 : 1;
    ImGui::SameLine();
  }
  const WindowHooks& hooks = parts.hooks();
  const bool orders = hooks.detail_orders_busy(s);
  // Cleared in every frame and set again only when the button was really drawn.
  shell.orders_button_in_header = false;
  if ((orders || full_row) && ImGui::GetContentRegionAvail().x > 162) {
    // Read before the button is drawn, because a click on it may open the list. Only the frame in
    // which the list opens shows the panel, so a user can hide it again while the list stays open.
    const bool list_was_open = s.view.views.detail_orders_view;
    if (hooks.detail_orders_button(s)) {
      shell.orders_button_in_header = true;
      // The list opens in the side panel: a hidden panel shows itself for it.
      if (s.view.views.detail_orders_view && !list_was_open &&
          !right_panel_visible(s, ImGui::GetIO().DisplaySize.x, shell.right_panel_setting))
        shell.right_panel_setting = 1;
      ImGui::SameLine();
    }
  }
  // The free width is measured again here, after the controls before it have taken their share.
  if (full_row && ImGui::GetContentRegionAvail().x > 135 && !held_open && !busy_mode) {
    auto_detailing_panel(s);
    ImGui::SameLine();
  }
}

void auto_detailing_panel(app::EditorState& s) {
  // The checkbox works on a copy; the change itself goes through switch_auto_detailing.
  bool on = s.project_view.detail_orders.enabled;
  if (look::checkbox("KI parallel", &on)) app::switch_auto_detailing(s, on);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip(
        "Neue und geänderte Fenster und Wände automatisch zur Ausarbeitung vormerken. Vor dem "
        "Übernehmen prüfst du jeden Entwurf.");
}

// Leaves out the switch, which is optional. With a spacing of 8 this gives 2 * (32 + 8) = 80, and
// 218 with the orders button.
float header_tools_width(bool orders_button) {
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  return (orders_button ? orders_button_w + gap : 0) + 2 * (button_w + gap);
}

float show_header_tools(app::EditorState& s, const app::WindowCalls& calls,
                        const std::function<void()>& orders_button, float reserved) {
  return header_tools(s, calls, "Rückgängig", 114, orders_button, reserved);
}
float show_detail_header_tools(app::EditorState& s, const app::WindowCalls& calls,
                               const std::function<void()>& orders_button, float reserved) {
  return header_tools(s, calls, "Übernahme rückgängig", 111, orders_button, reserved);
}

}  // namespace ortval::studio
