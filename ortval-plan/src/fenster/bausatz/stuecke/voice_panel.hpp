#pragma once
// The voice control panel's upper part: in selection mode the current selection as a plan thumbnail with a
// note on what "Dieses Fenster" means, in preview mode the proposal's thumbnail and its text lines.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::stuecke {

struct VoicePanel {
  bool preview{};                           // a proposal is shown
  const gebaeude::Items* storey_items{};    // the active storey's items
  std::span<const std::uint32_t> selected;  // drawn selected in the thumbnail
  const gebaeude::Items* proposal_items{};  // the proposal's; the storey's are shown while it has none
  std::vector<std::string> lines;           // the proposal's text lines
  bool italian{};
  float thumbnail_height{};
};

std::string_view voice_panel_heading(bool preview, bool italian);
std::string_view voice_panel_note(bool italian);
// clamp(available − 239, 163, 280).
float voice_thumbnail_width(float available_width);
// The items the thumbnail shows.
const gebaeude::Items& voice_thumbnail_items(const VoicePanel& panel);

void voice_selection_panel(const VoicePanel& panel);

// Places the next item of width w left of `right` on the current row and moves `right` past it and the
// item spacing: rows laid out from their right edge.
void place_left_of(float& right, float w);

// The selectable labels "IT" (1) and "DE" (0), placed leftwards from `right`, which moves past them;
// drawn inactive unless `enabled`. A click sets `language`.
void dictation_language_choice(bool enabled, std::uint8_t& language, float& right);

// "IT" at the right edge and "DE" left of it, locked while a dictation runs (state ≠ −1), then the caption
// "Diktat auf diesem Gerät" or, for an Italian user interface, "Dettatura locale".
void show_dictation_language_row(std::uint8_t& language, std::int32_t dictation_state,
                                 std::uint8_t ui_language);

}  // namespace ortval::stuecke