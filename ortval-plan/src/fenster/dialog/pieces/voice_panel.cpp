/*
 * Turns one VoicePanel value into the drawn panel: heading, plan thumbnail, then either the
 * selection note or the proposal's lines. The value holds pointers and a span, so the lists behind
 * them must live through the call.
 */
#include "ortval-plan/src/fenster/dialog/pieces/voice_panel.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/dialog/pieces/forms.hpp"
#include "ortval-plan/src/fenster/planbild/vorschau.hpp"

namespace ortval::dialog_pieces {

std::string_view voice_panel_heading(bool preview, bool italian) {
  if (preview) return italian ? "Anteprima" : "Vorschau";
  return italian ? "Selezione attuale" : "Aktuelle Auswahl";
}

std::string_view voice_panel_note(bool italian) {
  return italian ? "\u201CQuesta finestra\u201D indica la selezione al piano attivo."
                 : "\u201EDieses Fenster\u201C bezieht sich auf die Auswahl im aktiven Geschoss.";
}

// 500 available gives 261; below 402 the width stays at 163, above 519 at 280.
float voice_thumbnail_width(float available_width) { return std::clamp(available_width - 239, 163.0f, 280.0f); }

const gebaeude::Items& voice_thumbnail_items(const VoicePanel& p) {
  // Static, so the returned reference stays valid when neither list is there.
  static const gebaeude::Items none;
  if (p.preview && p.proposal_items && !p.proposal_items->empty()) return *p.proposal_items;
  return p.storey_items ? *p.storey_items : none;
}

void voice_selection_panel(const VoicePanel& p) {
  heading(voice_panel_heading(p.preview, p.italian), 16);
  const float width = voice_thumbnail_width(ImGui::GetContentRegionAvail().x);
  // ImGui reads a child height of 0 as "the rest of the window", hence the minimum of 1.
  const float height = std::max(p.thumbnail_height, 1.0f);
  ImGui::BeginChild("##sprachvorschau", ImVec2(width, height), false,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  // A preview draws nothing selected, even when the storey's items stand in for an empty proposal.
  planbild::show_plan_thumbnail(voice_thumbnail_items(p), 0, 0, p.preview ? std::span<const std::uint32_t>{} : p.selected,
                                height);
  ImGui::EndChild();
  if (!p.preview) {
    coloured_text(voice_panel_note(p.italian), 12, kSecondary);
    return;
  }
  for (std::size_t i = 0; i < p.lines.size(); ++i)
    coloured_text(p.lines[i], i == 0 ? 16 : 12, i == 0 ? kAccent : kSecondary);
}

}  // namespace ortval::dialog_pieces
