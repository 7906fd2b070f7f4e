#pragma once
// The small text pieces the link page and window draw with.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/texte.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"

namespace ortval::profilbau::teile {

inline constexpr std::uint32_t rgb(std::uint32_t hex) {
  // ImGui packs colours as ABGR.
  return 0xFF000000u | ((hex & 0xFF) << 16) | (hex & 0xFF00) | ((hex >> 16) & 0xFF);
}
inline constexpr std::uint32_t kRedU = rgb(0xAE3622), kPetrolU = rgb(0x00788C), kGreyU = rgb(0x50657B),
                               kNavyU = rgb(0x112033), kAmberU = rgb(0xB7791F), kBrownU = rgb(0x7A4A1E),
                               kDividerU = rgb(0xD8E1E9);

void sized_text(const std::string& text, float points, std::uint32_t colour, bool wrap = false);
void show_section_heading(const std::string& text);
void show_muted_note(const std::string& text);
void show_value_row(const std::string& label, const std::string& value, std::uint32_t colour);
void space(float points);
void tooltip(const std::string& text);
bool button(const std::string& label, bool enabled = true, float width = 0);
void draw_text_rows(const std::vector<TextRow>& rows);

// The net volume line of a link: "Bitte die Eingaben prüfen." before any evaluation, the failed
// evaluation's text, else the volumes of all result bodies together, "… m³ netto".
std::string boolean_net_volume_text(const std::optional<grundlage::Result<LinkResult>>& evaluation);
// That line: in semibold petrol for a result, in the warning colour while there is none.
void boolean_net_volume(const std::optional<grundlage::Result<LinkResult>>& evaluation);

}  // namespace ortval::profilbau::teile
