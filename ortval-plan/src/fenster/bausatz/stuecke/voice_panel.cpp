/*
 * Draws the voice panel's thumbnail with the text under it, and the row that chooses the dictation
 * language. Small functions that touch no ImGui state decide the wording, the width and the items,
 * and the drawing functions call them. The language row is laid out from right to left: one
 * running `right` coordinate is handed from the language entries to the caption, so the order of
 * the calls fixes the order on screen.
 */
#include "ortval-plan/src/fenster/bausatz/stuecke/voice_panel.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/planbild/vorschau.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::stuecke {

std::string_view voice_panel_heading(bool preview, bool italian) {
  if (preview) return italian ? "Anteprima" : "Vorschau";
  return italian ? "Selezione attuale" : "Aktuelle Auswahl";
}

std::string_view voice_panel_note(bool italian) {
  return italian ? "\u201CQuesta finestra\u201D indica la selezione al piano attivo."
                 : "\u201EDieses Fenster\u201C bezieht sich auf die Auswahl im aktiven Geschoss.";
}

// 500 available gives 261; 402 or less stays at 163, and 519 or more at 280.
float voice_thumbnail_width(float available_width) {
  return std::clamp(available_width - 239, 163.0f, 280.0f);
}

// A null or empty proposal falls back to the storey. The static empty set gives the returned
// reference something to refer to when the storey is null too; otherwise the result lives only as
// long as the panel's items.
const gebaeude::Items& voice_thumbnail_items(const VoicePanel& p) {
  static const gebaeude::Items none;
  if (p.preview && p.proposal_items && !p.proposal_items->empty()) return *p.proposal_items;
  return p.storey_items ? *p.storey_items : none;
}

void voice_selection_panel(const VoicePanel& p) {
  heading(voice_panel_heading(p.preview, p.italian), 16);
  const float width = voice_thumbnail_width(ImGui::GetContentRegionAvail().x);
  // ImGui reads a child size of 0 or less as "fill the remaining space", so a height not yet set
  // is raised to 1.
  const float height = std::max(p.thumbnail_height, 1.0f);
  ImGui::BeginChild("##sprachvorschau",
                    ImVec2(width, height),
                    false,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  // The selection is passed only outside preview mode, where the items drawn are the storey's own.
  planbild::show_plan_thumbnail(
      voice_thumbnail_items(p), 0, 0, p.preview ? std::span<const std::uint32_t>{} : p.selected, height);
  ImGui::EndChild();
  if (!p.preview) {
    coloured_text(voice_panel_note(p.italian), 12, kSecondary);
    return;
  }
  for (std::size_t i = 0; i < p.lines.size(); ++i)
    coloured_text(p.lines[i], i == 0 ? 16 : 12, i == 0 ? kAccent : kSecondary);
}

// With `right` at 400, a width of 30 and a spacing of 8, the cursor goes to 370 and `right` to
// 362, ready for the next item.
void place_left_of(float& right, float w) {
  right -= w;
  ImGui::SetCursorPosX(right);
  right -= ImGui::GetStyle().ItemSpacing.x;
}

void dictation_language_choice(bool enabled, std::uint8_t& language, float& right) {
  // SameLine can shift the vertical position, so the row's top is kept and set again for each
  // later entry.
  const float y = ImGui::GetCursorPosY();
  ImGui::PushID("diktatsprache");
  static constexpr knoepfe::ChoiceEntry choices[] = {{1, "IT"}, {0, "DE"}};
  // Keyboard navigation can still activate an inactive entry; the lock holds only if its choice is dropped.
  std::uint8_t chosen = language;
  knoepfe::choice_row(chosen, choices, {}, {}, enabled, [&](std::size_t i, float width) {
    if (i) {
      ImGui::SameLine();
      ImGui::SetCursorPosY(y);
    }
    place_left_of(right, width);
  });
  if (enabled) language = chosen;
  ImGui::PopID();
}

void show_dictation_language_row(std::uint8_t& language, std::int32_t dictation_state,
                                 std::uint8_t ui_language) {
  const float y = ImGui::GetCursorPosY();
  float right = ImGui::GetWindowContentRegionMax().x;
  dictation_language_choice(dictation_state == -1, language, right);
  const char* caption = ui_language == 1 ? "Dettatura locale" : "Diktat auf diesem Gerät";
  ImGui::SameLine();
  ImGui::SetCursorPosY(y);
  // The scale must be set before the caption is measured, or its width would not match the drawn
  // text. At a font size of 16 the factor is 0.75. It is put back to 1 because it holds for the
  // rest of the window.
  ImGui::SetWindowFontScale(12.0f / ImGui::GetFontSize());
  place_left_of(right, ImGui::CalcTextSize(caption).x);
  ImGui::TextColored(look::vec4(look::muted), "%s", caption);
  ImGui::SetWindowFontScale(1.0f);
}

}  // namespace ortval::stuecke
