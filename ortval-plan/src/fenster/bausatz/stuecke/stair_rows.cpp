/*
 * Shows a measure as a drag field and builds the railing row from it. The suffix sets drag speed
 * and text, but the value itself is never converted.
 */
#include "ortval-plan/src/fenster/bausatz/stuecke/stair_rows.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::stuecke {

float measure_drag_speed(std::string_view suffix) {
  return suffix == "°" ? 0.5f : 0.01f;
}

std::string measure_format(double value, std::string_view suffix) {
  // Looks for the fewest decimals at which the scaled value is whole within a small tolerance,
  // which absorbs binary rounding. 2.75 fails at 2.75 and 27.5 and passes at 275, giving "2,75".
  // One third never passes, so the loop ends at three: "0,333".
  int decimals = 0;
  for (; decimals < 3; ++decimals) {
    const double scaled = value * std::pow(10.0, decimals);
    if (std::abs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, std::abs(scaled))) break;
  }
  return grundlage::text::decimal_comma(value, decimals) + std::string(suffix);
}

bool measure_field(const char* id, double& value, double min, double max, std::string_view suffix) {
  // Needs min <= max. The clamp alone counts as a change: 0.2 in a range from 0.3 to 2.0 becomes
  // 0.3 and returns true without any input.
  const double clamped = std::clamp(value, min, max);
  const bool clamped_now = clamped != value;
  value = clamped;
  // Typed text is read with a decimal comma and taken at every keystroke.
  const bool typed = plattform::gui::decimal_drag_field(id,
                                                        value,
                                                        min,
                                                        max,
                                                        measure_drag_speed(suffix),
                                                        measure_format(value, suffix),
                                                        ImGui::CalcItemWidth(),
                                                        ImGui::GetFrameHeight(),
                                                        true,
                                                        3);
  return clamped_now || typed;
}

void show_guard_row(baukoerper::Guard& guard) {
  look::checkbox("Geländer", &guard.enabled);
  // The height is clamped only while its field is shown.
  if (!guard.enabled) return;
  same_line();
  coloured_text("Höhe", 12, kSecondary);
  same_line();
  ImGui::SetNextItemWidth(110);
  measure_field("##gelaendehoehe", guard.height, 0.3, 2.0, " m");
}

}  // namespace ortval::stuecke
