/*
 * Wraps decimal_drag_field for several kinds of quantity. Each wrapper first formats the value
 * with a decimal comma and then passes that text on with the range, the step, the size and the
 * same number of decimals, so display and input agree. Edits land directly in the caller's value,
 * and the functions that return a bool use it to report a change.
 */
#include "ortval-plan/src/fenster/bausatz/typfelder/fields.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::typfelder {
namespace {

// The largest finite double, negated for the lower end; numeric_limits::min() would be the
// smallest positive normal number instead.
constexpr double unbounded = std::numeric_limits<double>::max();
const ImVec4 secondary = look::vec4(look::muted);

// The text's width plus 20, at least 90, so a field grows with the number it shows.
float field_width(const std::string& shown) {
  return std::max(ImGui::CalcTextSize(shown.c_str()).x + 20, 90.0f);
}

}  // namespace

std::string survey_number_text(double value, int decimals) {
  // With two decimals the threshold is 0.005, so −0.004 prints as 0,00 and not −0,00. The negated
  // comparison also turns NaN into 0, which a plain less-than test would let through.
  if (!(std::abs(value) >= 0.5 * std::pow(10.0, -decimals))) value = 0;
  return grundlage::text::decimal_comma(value, decimals);
}

bool drag_value_field(const char* id, double& value, int decimals, double step, std::string_view suffix) {
  const std::string shown = survey_number_text(value, decimals) + std::string(suffix);
  return plattform::gui::decimal_drag_field(id,
                                            value,
                                            -unbounded,
                                            unbounded,
                                            step,
                                            shown,
                                            field_width(shown),
                                            ImGui::GetFrameHeight(),
                                            false,
                                            decimals);
}

void coordinate_rows(const std::array<std::string, 3>& labels, std::array<double*, 3> values) {
  // EndTable belongs only to a BeginTable that returned true, so the early return leaves nothing
  // open.
  if (!ImGui::BeginTable("##koordinaten", 2)) return;
  for (int i = 0; i < 3; ++i) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextColored(secondary, "%s", labels[i].c_str());
    ImGui::TableNextColumn();
    // The three fields share the id ##wert; the row number keeps them apart, as a drag would
    // otherwise be ambiguous.
    ImGui::PushID(i);
    // The pointer is dereferenced untested, so the caller must supply three valid ones.
    drag_value_field("##wert", *values[i], 5, 0.001, " m");
    ImGui::PopID();
  }
  ImGui::EndTable();
}

std::string flow_or_power_text(double value, bool air_terminal) {
  return grundlage::text::decimal_comma(value, 2, grundlage::text::Zeros::trim) +
         (air_terminal ? " m³/h" : " W");
}

// An available width of 300 gives a field of 165; at 200 the difference is only 65 and the minimum
// of 90 applies.
void flow_or_power_field(double& value, bool air_terminal, float available_width) {
  plattform::gui::decimal_drag_field("##leistung",
                                     value,
                                     0,
                                     1e6,
                                     0.5,
                                     flow_or_power_text(value, air_terminal),
                                     std::max(available_width - 135, 90.0f),
                                     28,
                                     false,
                                     2);
  // The hover test refers to the last item submitted, so nothing may be drawn between the field
  // and this line.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Zum Ändern ziehen oder den Wert anklicken und eingeben.");
}

bool bounded_drag_value(const char* id, double& value, double minimum, double maximum, float width,
                        float height) {
  const std::string shown = grundlage::text::decimal_comma(value, 3, grundlage::text::Zeros::trim);
  bool changed = plattform::gui::decimal_drag_field(id,
                                                    value,
                                                    minimum,
                                                    maximum,
                                                    0.5,
                                                    shown,
                                                    width > 0 ? width : field_width(shown),
                                                    height > 0 ? height : ImGui::GetFrameHeight(),
                                                    false,
                                                    3);
  // A value handed in outside the range is brought into it, so the field never shows what it cannot take.
  if (const double kept = std::clamp(value, minimum, maximum); kept != value) {
    value = kept;
    changed = true;
  }
  return changed;
}

}  // namespace ortval::typfelder
