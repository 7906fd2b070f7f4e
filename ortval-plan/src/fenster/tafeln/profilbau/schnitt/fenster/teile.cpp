/*
 * Draws the small text pieces of the link page with ImGui. Headings, notes and value rows go
 * through sized_text, which sets size and colour for one text and resets them before it returns.
 * draw_text_rows picks the piece for each row from its kind and the colour from its tone. The net
 * volume line is made as text first and then placed, so the drawing code can measure it.
 */
#include "ortval-plan/src/fenster/tafeln/profilbau/schnitt/fenster/teile.hpp"

#include "ortval-plan/src/daten/profilbau/texte.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdlib>

namespace ortval::profilbau {

void sized_text(const std::string& text, float points, std::uint32_t colour, bool wrap) {
  // ImGui takes a factor on the font's own size, not points: 15 points on a font of size 20 gives
  // 0.75.
  ImGui::SetWindowFontScale(points / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  // Position 0 wraps at the right end of the content region.
  if (wrap) ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(text.c_str());
  if (wrap) ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  // Back to 1, not to the scale before the call: a caller with its own scale has to set it again.
  ImGui::SetWindowFontScale(1);
}

void show_section_heading(const std::string& text) {
  sized_text(text, 15, kHeadingU);
}

void show_muted_note(const std::string& text) {
  sized_text(text, 13.3f, kGreyU, true);
}

void show_value_row(const std::string& label, const std::string& value, std::uint32_t colour) {
  sized_text(label, 13.3f, kGreyU);
  // Measured at the 13.3 points it is drawn at, so the value ends at the row's right edge.
  const float w = ImGui::CalcTextSize(value.c_str()).x * 13.3f / ImGui::GetFontSize();
  ImGui::SameLine(std::max(ImGui::GetContentRegionMax().x - w, ImGui::GetCursorPosX()));
  sized_text(value, 13.3f, colour);
}

void space(float points) {
  ImGui::Dummy(ImVec2(0, points));
}

void tooltip(const std::string& text) {
  // ImGui reports a disabled item as not hovered without this flag, so a greyed button could not
  // explain itself.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", text.c_str());
}

bool button(const std::string& label, bool enabled, float width) {
  ImGui::BeginDisabled(!enabled);
  const bool clicked = look::button(label.c_str(), ImVec2(width, 0));
  ImGui::EndDisabled();
  return clicked && enabled;
}

void draw_text_rows(const std::vector<TextRow>& rows) {
  auto colour = [](TextRow::Tone t) {
    switch (t) {
      case TextRow::Tone::muted:
        return kGreyU;
      case TextRow::Tone::amber:
        return kAmberU;
      case TextRow::Tone::brown:
        return kBrownU;
      case TextRow::Tone::red:
        return kRedU;
      case TextRow::Tone::plain:
        break;
    }
    return kNavyU;
  };
  for (const TextRow& r : rows) {
    switch (r.kind) {
      case TextRow::Kind::space:
        // A space row carries its height as text in the label: "6" gives 6, and text that is no
        // number gives 0.
        space(static_cast<float>(std::atof(r.label.c_str())));
        break;
      case TextRow::Kind::heading:
        show_section_heading(r.label);
        break;
      case TextRow::Kind::note:
        sized_text(r.label, 13.3f, colour(r.tone), true);
        break;
      case TextRow::Kind::emphasis:
        sized_text(r.label, 14, colour(r.tone), true);
        break;
      case TextRow::Kind::remark:
        sized_text(r.label, 13.5f, colour(r.tone), true);
        break;
      case TextRow::Kind::value:
        show_value_row(r.label, r.value, colour(r.tone));
        break;
    }
  }
}

std::string boolean_net_volume_text(const std::optional<grundlage::Result<LinkResult>>& evaluation) {
  if (!evaluation) return "Bitte die Eingaben prüfen.";
  if (!*evaluation) return evaluation->error().text;
  // Sums over the targets: 1.25 and 0.75 give 2, and no targets give 0.
  double net = 0;
  for (const TargetResult& t : (**evaluation).targets) net += t.volume_after;
  return format_cubic_metres(net) + " netto";
}

void boolean_net_volume(const std::optional<grundlage::Result<LinkResult>>& evaluation) {
  const std::string text = boolean_net_volume_text(evaluation);
  const float width = rahmen::text_width(text, 15, true);
  ImGui::SameLine();
  // Read after SameLine, so the cursor stands behind the row's last item, and a text too wide for
  // the rest starts there instead of covering it.
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - width));
  rahmen::text(text, 15, evaluation && *evaluation ? rahmen::kTeal : rahmen::kRed, true);
}

void show_link_net_volume(const std::optional<grundlage::Result<LinkResult>>& evaluation) {
  if (evaluation && *evaluation) boolean_net_volume(evaluation);
}

}  // namespace ortval::profilbau
