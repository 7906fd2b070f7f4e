/*
 * Draws the dialog's number fields and its check button with ImGui and writes edits straight into
 * the caller's values. The coordinate rows are built from one metre field, which clamps and
 * reports a change. The row for a single point passes that report on, while the origin fields
 * return nothing, so a caller has to compare the values itself to notice an edit.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/dialog/eingabe.hpp"

#include <imgui.h>
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/fields.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

#include <string>

namespace ortval::laserscan {

// The widget is drawn in both cases, so the layout does not jump; its result counts only while the
// condition holds.
bool add_enabled_if(bool condition, const std::function<bool()>& widget) {
  if (condition) return widget();
  ImGui::BeginDisabled();
  widget();
  ImGui::EndDisabled();
  return false;  // a disabled item can still be activated by keyboard navigation
}

// At least three decimals, and up to seven where the value has them.
std::string metre_field_text(double value) {
  return knoepfe::coordinate_text(value, 7);
}

// The clamp runs on every call, so a value already out of range counts as changed without input:
// 200,000,000 becomes 100,000,000. The negated comparisons also catch NaN, which goes to `lo` and
// is reported as a change.
bool metre_value_field(const char* id, double& value) {
  constexpr double lo = -100'000'000.0, hi = 100'000'000.0;
  const double before = value;
  plattform::gui::decimal_drag_field(id, value, lo, hi, 0.001, metre_field_text(value), 95, 22, true, 7);
  if (!(value >= lo)) value = lo;
  if (value > hi) value = hi;
  return !(value == before);
}

void local_origin_fields(std::array<double, 3>& at, double& angle) {
  const char* labels[] = {"X", "Y", "Z"};
  for (int i = 0; i < 3; ++i) {
    ImGui::TextUnformatted(labels[i]);
    ImGui::SameLine();
    metre_value_field((std::string("##at") + labels[i]).c_str(), at[i]);
    ImGui::SameLine();
  }
  ImGui::TextUnformatted("Winkel");
  ImGui::SameLine();
  constexpr double lo = -360, hi = 360;
  ImGui::SetNextItemWidth(95);
  plattform::gui::comma_drag_field("##angle", angle, lo, hi, 0.1, 3, {}, "°");
}

bool xyz_value_row(std::array<double, 3>& point) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(3, ImGui::GetStyle().ItemSpacing.y));
  const char* labels[] = {"X", "Y", "Z"};
  bool changed = false;
  for (int i = 0; i < 3; ++i) {
    if (i) ImGui::SameLine();
    ImGui::TextUnformatted(labels[i]);
    ImGui::SameLine();
    // `|=` does not short-circuit, so Y and Z are still drawn after X has changed.
    changed |= metre_value_field((std::string("##") + labels[i]).c_str(), point[i]);
  }
  ImGui::PopStyleVar();
  return changed;
}

bool station_check_button(bool enabled) {
  return add_enabled_if(enabled, [] { return look::button("Stand prüfen", ImVec2(154, 0)); });
}

}  // namespace ortval::laserscan
