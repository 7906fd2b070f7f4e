/*
 * Formats metres and degrees with a decimal comma and draws them as captioned inspector rows.
 * inspector_number_field passes inspector_row a drawer holding the platform's drag field, whose
 * text comes from number_field_text. The drawer runs within that call, so its result is ready to
 * be returned.
 */
#include "ortval-plan/src/fenster/bausatz/feld/field.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::feld {
namespace {

constexpr ImU32 label_colour = look::col32(look::muted);
constexpr float field_height = 29;

}  // namespace

std::string format_length_text(double metres) {
  // The negated test catches not-a-number too, which then reads as zero, and it keeps -0.0003 from
  // showing a minus sign before zeros.
  if (!(std::abs(metres) >= 5e-4)) metres = 0;
  std::string text = grundlage::text::decimal_comma(std::round(metres * 1000) / 1000, 3);
  if (text.ends_with('0')) text.pop_back();
  return text;
}

std::string number_field_text(double value, bool degrees) {
  return degrees ? grundlage::text::decimal_comma(value, 1) + "°" : format_length_text(value) + " m";
}

void inspector_row(const std::string& caption, const std::function<void()>& draw_row) {
  const auto& fonts = plattform::gui::fonts();
  // ImGui adds the spacing when an item ends, so the 3 points must be in force while the caption
  // is drawn. They are popped before the drawer runs, which therefore has the normal spacing.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 3));
  if (fonts.small) ImGui::PushFont(fonts.small);
  ImGui::PushStyleColor(ImGuiCol_Text, label_colour);
  ImGui::TextUnformatted(caption.c_str());
  ImGui::PopStyleColor();
  if (fonts.small) ImGui::PopFont();
  ImGui::PopStyleVar();
  // The group turns all the drawer's widgets into one item for a SameLine or hover query after the
  // row.
  ImGui::BeginGroup();
  if (draw_row) draw_row();
  ImGui::EndGroup();
}

bool inspector_number_field(const char* label, double& value, double min, double max, bool degrees,
                            plattform::gui::NumberParser parse) {
  // Separates the "##value" fields by caption; equal captions within one scope would collide.
  ImGui::PushID(label);
  bool changed = false;
  inspector_row(label, [&] {
    changed = plattform::gui::decimal_drag_field("##value",
                                                 value,
                                                 min,
                                                 max,
                                                 degrees ? 0.5 : 0.01,
                                                 number_field_text(value, degrees),
                                                 ImGui::GetContentRegionAvail().x,
                                                 field_height,
                                                 false,
                                                 3,
                                                 parse);
  });
  ImGui::PopID();
  return changed;
}

}  // namespace ortval::feld
