/*
 * Draws the editing pieces for stored measures and wall choices, passing results back through
 * reference parameters. The row and label functions wrap show_scaled_field, which multiplies the
 * stored value for display, gets its text from format_scaled_value and divides an edited value
 * back. The same formatter writes the wall lengths.
 */
#include "ortval-plan/src/fenster/bausatz/stuecke/asbuilt.hpp"

#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Duzurazoruz/src/bestand/kontur/spans.hpp"
#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::stuecke {

std::string format_scaled_value(double factor, double shown) {
  // Small values become plain zero, so −0.0004 does not show a minus sign before 0,000.
  if (factor == 1) return grundlage::text::decimal_comma(std::abs(shown) < 0.0005 ? 0.0 : shown, 3);
  // A metre value times the factor carries the binary fraction's noise (1.001 m → 1000.9999999999999 mm):
  // shown to a millionth of the display unit, far below what a field is typed or dragged in.
  return grundlage::text::shortest_comma(std::round(shown * 1e6) / 1e6 + 0.0);
}

bool show_scaled_field(double& value, double factor, double min, double max, std::string_view suffix) {
  double shown = value * factor;
  // The field's text is literal: a percent sign must not read as a conversion.
  std::string text;
  for (char c : format_scaled_value(factor, shown) + std::string(suffix)) {
    text += c;
    if (c == '%') text += '%';
  }
  ImGui::SetNextItemWidth(122);
  // Padding fills the frame up to a height of 27: a 15-point font gets 6 above and below. A font
  // taller than 27 gets none.
  ImGui::PushStyleVar(
      ImGuiStyleVar_FramePadding,
      ImVec2(ImGui::GetStyle().FramePadding.x, std::max(0.0f, (27 - ImGui::GetFontSize()) / 2)));
  const bool moved = look::drag_scalar("##wert",
                                       ImGuiDataType_Double,
                                       &shown,
                                       factor == 1 ? 0.01f : 1.0f,
                                       &min,
                                       &max,
                                       text.c_str(),
                                       ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoRoundToFormat);
  ImGui::PopStyleVar();
  if (!moved || !std::isfinite(shown)) return false;
  value = shown / factor;
  return true;
}

bool show_labelled_field(std::string_view label, double& value, double factor, double min, double max,
                         std::string_view suffix) {
  // The inner field always has the ID "##wert", so the label keeps fields apart; two equal labels
  // in one ID scope would collide.
  ImGui::PushID(label.data(), label.data() + label.size());
  ImGui::BeginGroup();
  coloured_text(label, 14, kSecondary);
  same_line();
  const bool changed = show_scaled_field(value, factor, min, max, suffix);
  ImGui::EndGroup();
  ImGui::PopID();
  return changed;
}

bool show_measure_row(std::string_view label, double& value, double min, double max, double factor,
                      std::string_view suffix) {
  // The factor moves from last of the numbers to first here. All three are doubles, so a mixed-up
  // order would still compile.
  return show_labelled_field(label, value, factor, min, max, suffix);
}

std::string wall_choice_text(std::size_t index, const duzurazoruz::bestand::Wall& wall) {
  return "Wand " + std::to_string(index + 1) + "   ·   " +
         format_scaled_value(1, duzurazoruz::bestand::span_length_2d(wall)) + " m" +
         (wall.gaps.empty() ? "" : "   ·   Lücke");
}

// An index outside the list marks no row and stays as it is until a row is clicked.
void show_wall_choices(const std::vector<duzurazoruz::bestand::Wall>& walls, std::size_t& chosen) {
  for (std::size_t i = 0; i < walls.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    if (look::selectable(wall_choice_text(i, walls[i]).c_str(), chosen == i)) chosen = i;
    ImGui::PopID();
  }
}

void show_check_changes_button(bool& request) {
  // The flag is only ever set here; clearing it is up to the caller.
  if (look::semi_choice_button(175, "Änderungen prüfen", true).clicked) request = true;
}

}  // namespace ortval::stuecke
