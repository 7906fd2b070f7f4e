#pragma once
// The voice control panel's upper part: in selection mode the current selection as a plan thumbnail with a
// note on what "Dieses Fenster" means, in preview mode the proposal's thumbnail and its text lines.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::dialog_pieces {

struct VoicePanel {
  bool preview{};                       // a proposal is shown
  const gebaeude::Items* storey_items{};  // the active storey's items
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

}  // namespace ortval::dialog_pieces
