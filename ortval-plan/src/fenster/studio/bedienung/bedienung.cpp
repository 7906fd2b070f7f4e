/*
 * Decides from the selection and the busy state which plan commands may start, and draws the row
 * of buttons that asks for them. The row does not run a command itself but returns a RowCommand
 * for the caller to carry out. The plan-output start, by contrast, changes the editor state
 * directly once command_busy is false.
 */
#include "ortval-plan/src/fenster/studio/bedienung/bedienung.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::studio {

using gebaeude::Kind;

namespace {

// Null for no selection, for a multiple selection and for an id that is no longer among the items.
// The pointer leads into the document's items, so it must not be kept across a change to them.
const app::Item* single_selected(const app::EditorState& s) {
  if (!s.project_view.selection.item || s.project_view.plan_interaction.selected.size() > 1) return nullptr;
  auto it = std::find_if(s.document.items.begin(), s.document.items.end(), [&](const app::Item& i) {
    return i.id == *s.project_view.selection.item;
  });
  return it == s.document.items.end() ? nullptr : &*it;
}

bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}

}  // namespace

bool command_busy(const app::ProjectView& s) {
  return s.open_proposal.has_value() || s.assistant_order.has_value();
}

bool open_plan_output_window(app::EditorState& s, const app::WindowCalls& calls) {
  if (command_busy(s.project_view)) {
    app::show_status_notice(s, "Bitte zuerst den Grundrissauftrag abschließen.", 0);
    return false;
  }
  studio::switch_editor_tool(s, calls, app::EditorTool::Select);
  s.project_view.detail_focus.hold = false;
  s.view.views.detail_orders_view = false;
  s.view.views.plan_output_view = true;
  return true;
}

void start_output_order_scenario(app::EditorState& s, const app::WindowCalls& calls) {
  // A failed stair load is only reported; the output window is still asked for.
  if (auto ok = treppen::load_example_stair(s, calls); !ok) app::show_status_notice(s, ok.error().text, 1);
  open_plan_output_window(s, calls);
}

CommandRowContent command_row_content(const app::EditorState& s) {
  CommandRowContent c;
  if (const app::Item* it = single_selected(s)) {
    c.series = is_opening(it->kind);
    c.offset_enabled = it->kind == Kind::wall || it->kind == Kind::line;
  }
  return c;
}

RowCommand series_button_command(app::EditorState& s) {
  if (s.project_view.open_proposal) {
    app::show_status_notice(s, "Zuerst den Zeichenvorschlag abschließen.", 1);
    return RowCommand::none;
  }
  // Looked up again at the click instead of relying on the row's content, so the check also holds
  // for callers outside the row.
  const app::Item* it = single_selected(s);
  if (!it || !is_opening(it->kind)) {
    app::show_status_notice(s, "Eine Tür oder ein Fenster auswählen.", 1);
    return RowCommand::none;
  }
  return RowCommand::opening_series;
}

RowCommand show_command_row(app::EditorState& s) {
  const CommandRowContent c = command_row_content(s);
  RowCommand command = RowCommand::none;
  if (c.series) {
    if (look::semi_choice_button(131, "Bauteilserie · B", false).clicked) command = series_button_command(s);
  } else {
    ImGui::BeginDisabled(!c.offset_enabled);
    const bool clicked = look::semi_choice_button(131, "Versatz · O", false).clicked;
    ImGui::EndDisabled();
    // Still asks about the button drawn above; without the flag a disabled button reports no
    // hover, and the hint would be missing just when it is needed.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
      ImGui::SetTooltip("Wand oder Linie auswählen");
    if (clicked && c.offset_enabled) command = RowCommand::offset;
  }
  ImGui::SameLine();
  if (look::semi_choice_button(136, "Detailserie · J", true).clicked) command = RowCommand::window_overview;
  return command;
}

}  // namespace ortval::studio
