#include "ortval-plan/src/fenster/bausatz/stuecke/journal_identity.hpp"

#include <algorithm>

#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::stuecke {

bool journal_details_shown(bool details, const JournalSelection& selection, std::size_t undo_length,
                           std::size_t redo_length) {
  const std::size_t length = selection.redo ? redo_length : undo_length;
  return (details || selection.mode == 1) && selection.index < length;
}

void journal_actions(bool details, const JournalSelection& selection, std::size_t undo_length,
                     std::size_t redo_length, bool& to_plan, bool& opening_offset,
                     const std::function<void()>& step) {
  raise(to_plan, plain_choice_button("Zum Plan"));
  same_line();
  raise(opening_offset, look::button("Öffnungen versetzen"));
  if (journal_details_shown(details, selection, undo_length, redo_length)) framed_group(step);
}

void transform_picker_footer(std::size_t chosen, bool& close, const std::function<void()>& next_row) {
  raise(close, plain_choice_button("Schließen", 104));
  same_line();
  secondary_label(count_text(chosen, " gewählt"));
  same_line();
  framed_group(next_row);
}

void body_apply_row(bool holds_change, bool busy, bool& apply, bool& discard, bool& close) {
  apply = highlighted_apply_button("Übernehmen", holds_change && !busy, 144);
  same_line();
  discard = false;
  ImGui::PushID("body_second");
  const bool clicked =
      plain_choice_button(std::string(holds_change ? "Entwurf verwerfen" : "Schließen") + "###second");
  ImGui::PopID();
  if (holds_change)
    discard = clicked;
  else
    raise(close, clicked);
}

void identity_dialog_close(bool& open) {
  if (look::button("Schließen")) open = false;
}

void identity_dialog_heading(bool& open) {
  heading("Objektkennungen", 21);
  framed_group([&] { identity_dialog_close(open); });
}

bool window_close_button() {
  const bool clicked = look::button("Schließen");
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Esc");
  return clicked;
}

bool window_title_piece(std::string_view title) {
  heading(title, 21);
  // The framed group adds 8 points of padding on each side of the button. The title stands in a card 8
  // points inside the window's content; the button ends at the card's inner edge. The place is set on the
  // screen: a line's offset inside a group counts from the group's start, not from the window's.
  const ImGuiStyle& style = ImGui::GetStyle();
  const float group = ImGui::CalcTextSize("Schließen").x + style.FramePadding.x * 2 + 16;
  ImGui::SameLine();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x - 8;
  ImGui::SetCursorScreenPos(ImVec2(std::max(right - group, at.x), at.y));
  bool closed = false;
  framed_group([&] { closed = window_close_button(); });
  return closed;
}

bool titled_window_head(std::string_view title) {
  ImGui::BeginGroup();
  const bool closed = window_title_piece(title);
  ImGui::EndGroup();
  return closed;
}

}  // namespace ortval::stuecke