/*
 * Draws table rows that edit the measures of an Assembly in place. Each row takes its label, key
 * and limits from detail::detail_parameters by index, and the changed flag travels from the field
 * through the row to the caller.
 */
#include "ortval-plan/src/fenster/bausatz/aufbauzeilen/zeilen.hpp"

#include <imgui.h>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"

namespace ortval::aufbauzeilen {

std::optional<double> parse_decimal_input(std::string_view text) {
  return grundlage::text::parse_decimal_text(text);
}

bool decimal_drag_field(const char* id, float& value, float lo, float hi, float speed) {
  double v = value;
  plattform::gui::decimal_drag_field(id, v, lo, hi, speed, detail::format_millimetres(value), 76, 25);
  // Compared after narrowing to float, so a difference that float cannot hold does not count as a
  // change.
  const bool changed = static_cast<float>(v) != value;
  value = static_cast<float>(v);
  return changed;
}

bool show_parameter_row(int index, float& value) {
  // An index outside the table throws, a negative one too, since the cast makes it huge.
  const detail::DetailParameter& p = detail::detail_parameters.at(static_cast<std::size_t>(index));
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  ImGui::AlignTextToFramePadding();
  ImGui::PushStyleColor(ImGuiCol_Text, look::col32(look::muted));
  const ImFont* font = ImGui::GetFont();
  // Scales the label to a height of 13: a font of size 20 gets 0.65. The scale is set back before
  // the field is drawn.
  ImGui::SetWindowFontScale(font && font->FontSize > 0 ? 13.0f / font->FontSize : 1.0f);
  ImGui::TextUnformatted(p.label.data(), p.label.data() + p.label.size());
  ImGui::SetWindowFontScale(1.0f);
  ImGui::PopStyleColor();
  ImGui::TableNextColumn();
  return decimal_drag_field(p.key.data(), value, p.min, p.max, 1.0f);
}

bool show_layer_rows(typen::aufbau::Assembly& a) {
  bool changed = show_parameter_row(0, a.outside);
  // `|=` does not short-circuit, so the remaining rows are still drawn after one has changed.
  changed |= show_parameter_row(1, a.insulation);
  changed |= show_parameter_row(2, a.core);
  changed |= show_parameter_row(3, a.inside);
  return changed;
}

bool show_window_position_rows(typen::aufbau::Assembly& a) {
  bool changed = show_parameter_row(5, a.recess);
  changed |= show_parameter_row(6, a.gap);
  changed |= show_parameter_row(7, a.overlap);
  return changed;
}

}  // namespace ortval::aufbauzeilen
