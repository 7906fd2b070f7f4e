#include "ortval-plan/src/fenster/bausatz/stuecke/stair_rows.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::dialog_pieces {

float measure_drag_speed(std::string_view suffix) {
  return suffix == "°" ? 0.5f : 0.01f;
}

std::string measure_format(double value, std::string_view suffix) {
  int decimals = 0;
  for (; decimals < 3; ++decimals) {
    const double scaled = value * std::pow(10.0, decimals);
    if (std::abs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, std::abs(scaled))) break;
  }
  // A format without a conversion shows as it stands: the figure with its comma.
  std::string out = grundlage::text::decimal_comma(value, decimals);
  for (char c : suffix) {
    out += c;
    if (c == '%') out += '%';  // a literal percent sign in the printf form
  }
  return out;
}

bool measure_field(const char* id, double& value, double min, double max, std::string_view suffix) {
  const double clamped = std::clamp(value, min, max);
  bool changed = clamped != value;
  value = clamped;
  const std::string format = measure_format(value, suffix);
  if (ImGui::DragScalar(id,
                        ImGuiDataType_Double,
                        &value,
                        measure_drag_speed(suffix),
                        &min,
                        &max,
                        format.c_str(),
                        ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoRoundToFormat)) {
    value = std::clamp(value, min, max);
    changed = true;
  }
  return changed;
}

void show_guard_row(baukoerper::Guard& guard) {
  ImGui::Checkbox("Geländer", &guard.enabled);
  if (!guard.enabled) return;
  same_line();
  coloured_text("Höhe", 12, kSecondary);
  same_line();
  ImGui::SetNextItemWidth(110);
  measure_field("##gelaendehoehe", guard.height, 0.3, 2.0, " m");
}

}  // namespace ortval::dialog_pieces
