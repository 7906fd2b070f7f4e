#pragma once
// The small text pieces the link page and window draw with.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/texte.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"

namespace ortval::profilbau {

inline constexpr std::uint32_t kRedU = look::col32(look::warning_red), kPetrolU = look::col32(look::teal),
                               kGreyU = look::col32(look::muted), kNavyU = look::col32(look::text_navy),
                               kHeadingU = look::col32(look::dark_ink),
                               kAmberU = look::col32(look::profile_amber),
                               kBrownU = look::col32(look::profile_brown),
                               kDividerU = look::col32(look::border_grey);

void sized_text(const std::string& text, float points, std::uint32_t colour, bool wrap = false);
void show_section_heading(const std::string& text);
void show_muted_note(const std::string& text);
void show_value_row(const std::string& label, const std::string& value, std::uint32_t colour);
void space(float points);
void tooltip(const std::string& text);
bool button(const std::string& label, bool enabled = true, float width = 0);
void draw_text_rows(const std::vector<TextRow>& rows);

// The net volume line of a link: "Bitte die Eingaben prüfen." before any evaluation, the failed
// evaluation's text, else the volumes after of all its targets together, "… m³ netto".
std::string boolean_net_volume_text(const std::optional<grundlage::Result<LinkResult>>& evaluation);
// That text at the right end of the current row, semibold 15 points: petrol for a volume, red for a message.
void boolean_net_volume(const std::optional<grundlage::Result<LinkResult>>& evaluation);
// The link window's header end: the net volume only once the preview holds an evaluation, else nothing.
void show_link_net_volume(const std::optional<grundlage::Result<LinkResult>>& evaluation);

}  // namespace ortval::profilbau