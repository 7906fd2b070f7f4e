#include "ortval-plan/src/studio/frame.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/app/project.hpp"
#include "ortval-plan/src/app/reply.hpp"
#include "ortval-plan/src/flaeche_feld/eingabe.hpp"
#include "ortval-plan/src/flaeche_feld/feld.hpp"
#include "ortval-plan/src/journal/apply.hpp"
#include "ortval-plan/src/raeume_raumdaten_fenster/room_book_window.hpp"
#include "ortval-plan/src/studio_auswahl/auswahl.hpp"
#include "ortval-plan/src/studio/dateibefehle.hpp"
#include "ortval-plan/src/studio/notice.hpp"
#include "ortval-plan/src/studio/phase_timer.hpp"
#include "ortval-plan/src/studio/vorschlag.hpp"
#include "ortval-plan/src/studio_werkzeug/werkzeug.hpp"
#include "ortval-plan/src/greifen_dialog/dialog.hpp"
#include "ortval-plan/src/umformen_dialog/fenster.hpp"

namespace ortval::studio {
namespace {

constexpr float header_height = 44;

void take_background_results(app::EditorState& s) {
  // Plan output, stair variants, detail orders and the background open of large project files hand back
  // their results here once their workers exist; the assistant's replies already do.
  app::receive_assistant_reply(s);
}

void draw_header(app::EditorState& s) {
  ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(size.x, header_height));
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
  if (ImGui::Begin("##kopfzeile", nullptr, flags)) {
    ImGui::TextUnformatted("ORTVAL.plan");
    ImGui::SameLine();
    ImGui::TextDisabled("·");
    ImGui::SameLine();
    ImGui::TextUnformatted(s.project_title.c_str());
    if (s.model.house) {
      ImGui::SameLine();
      ImGui::TextDisabled(
          "·  Geschoss %zu von %zu", std::size_t(s.model.house->active) + 1, s.model.house->levels.size());
    }
    ImGui::SameLine();
    if (ImGui::SmallButton("Raumbuch")) raeume::open_room_book(s);
    ImGui::SameLine();
    if (ImGui::SmallButton("Umformen")) umformen::start_transform_order(s, "");
    if (s.selection.copy && (s.selection.copy->kind == gebaeude::Kind::door ||
                             s.selection.copy->kind == gebaeude::Kind::window)) {
      ImGui::SameLine();
      if (ImGui::SmallButton("Am Bauteil ändern")) greifen::start_opening_order(s, s.selection.copy->id);
    }
  }
  ImGui::End();
}

// Typed lengths reach the plan field while a drawing tool is active and no text field takes the keyboard;
// Enter commits them, and Enter on an empty input ends the step or returns to selecting. True when the
// input used this frame's keys, so that they do not also act as commands.
bool route_typed_input(app::EditorState& s) {
  ImGuiIO& io = ImGui::GetIO();
  if (io.WantTextInput || s.three_d_mode || !flaeche::is_drawing_tool(s.tool)) return false;
  std::string text;
  for (ImWchar c : io.InputQueueCharacters) grundlage::text::append_utf8(text, char32_t(c));
  bool used = !text.empty() && flaeche::take_typed_text(s, text, false, io.KeyCtrl);
  if (io.KeyCtrl && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_V)))
    if (const char* pasted = ImGui::GetClipboardText())
      used |= flaeche::take_typed_text(s, pasted, true, false);
  if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Backspace))) {
    flaeche::typed_backspace(s);
    used = true;
  }
  if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false)) {
    if (s.typed_length.empty())
      return_to_default_tool(s);
    else
      flaeche::commit_typed_input(s);
    used = true;
  }
  return used;
}

// The editor's keys after the typed input and the selection keys: undo and redo, fitting the plan, the
// orthogonal lock and the drawing tools. Letters come with the window layer's key codes, their upper-case
// character codes.
void route_editor_keys(app::EditorState& s) {
  ImGuiIO& io = ImGui::GetIO();
  if (io.WantTextInput || io.KeyAlt) return;
  auto pressed = [](int key) { return key >= 0 && ImGui::IsKeyPressed(key, false); };
  if (io.KeyCtrl) {
    if (pressed('Z')) journal::undo_redo_command(s, io.KeyShift);
    if (pressed('Y') && !io.KeyShift) journal::undo_redo_command(s, true);
    return;
  }
  if (s.three_d_mode) return;
  if (pressed(ImGui::GetKeyIndex(ImGuiKey_Home))) s.fit_pending = true;
  if (pressed(plattform::fenster::key_f8)) s.ortho_enabled = !s.ortho_enabled;
  static constexpr std::pair<char, std::uint8_t> tools[] = {
      {'V', select_tool},
      {'W', std::uint8_t(gebaeude::Kind::wall)},
      {'R', wall_rectangle_tool},
      {'T', std::uint8_t(gebaeude::Kind::door)},
      {'F', std::uint8_t(gebaeude::Kind::window)},
      {'L', std::uint8_t(gebaeude::Kind::line)},
      {'K', std::uint8_t(gebaeude::Kind::circle)},
      {'M', std::uint8_t(gebaeude::Kind::dim)},
      {'E', std::uint8_t(gebaeude::Kind::light)},
      {'A', std::uint8_t(gebaeude::Kind::air)},
      {'H', pan_tool},
  };
  for (const auto& [key, tool] : tools)
    if (pressed(key)) return switch_editor_tool(s, tool);  // the first tool key of the frame wins
}

// The selection keys of the plan field, then Escape for the plan's step back; true when a key was used.
// Letters come with the window layer's key codes, which are their upper-case character codes.
bool route_plan_keys(app::EditorState& s) {
  ImGuiIO& io = ImGui::GetIO();
  SelectionKeys keys;
  keys.ctrl = io.KeyCtrl;
  keys.a = ImGui::IsKeyPressed('A');
  keys.d = ImGui::IsKeyPressed('D');
  keys.m = ImGui::IsKeyPressed('M');
  keys.escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
  keys.enter = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
               ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
  keys.text_field_focused = keys.gui_wants_keyboard = io.WantTextInput;
  if (handle_selection_keys(s, keys)) return true;
  if (!keys.escape || io.WantTextInput || s.three_d_mode) return false;
  return_to_default_tool(s);
  return true;
}

// The central area: the plan field.
void draw_plan(app::EditorState& s) {
  ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0, header_height));
  ImGui::SetNextWindowSize(ImVec2(size.x, std::max(1.0f, size.y - header_height)));
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                           ImGuiWindowFlags_NoScrollWithMouse;
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.97f, 0.98f, 0.99f, 1));
  if (ImGui::Begin("##grundriss", nullptr, flags)) flaeche::show_floor_plan_canvas(s);
  ImGui::End();
  ImGui::PopStyleColor();
}

}  // namespace

void run_editor_frame(app::EditorState& s) {
  take_background_results(s);
  end_frame_phase("Ereignisse");
  draw_header(s);
  end_frame_phase("Kopfzeile");
  // The file chooser and the unsaved-work question take the keys while they are open; an open proposal
  // answers only Escape, which discards it.
  const bool modal = s.file_chooser.open || s.unsaved_changes_dialog;
  if (!modal && s.open_proposal) {
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false) && !ImGui::GetIO().WantTextInput)
      finish_proposal_review(s, false);
  } else if (!modal && !route_plan_keys(s) && !route_typed_input(s)) {
    route_editor_keys(s);
  }
  draw_plan(s);
  raeume::show_room_book_window(s);
  umformen::show_transform_window(s);
  greifen::show_opening_dialog(s);
  handle_file_keys(s);
  draw_file_dialogs(s);
  draw_status_notice(s);
}

}  // namespace ortval::studio
