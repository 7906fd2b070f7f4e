/*
 * Draws a number as a button that becomes a text field on a click and turns back when typing ends.
 * Which of the two appears is held in ImGui's state storage under the field's id, so the caller
 * keeps only the value. Drags and typed text both pass through `keep`, which clamps and notes a
 * change.
 */
#include "ortval-plan/src/fenster/bausatz/bauteilzeilen/metre_field.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::bauteilzeilen {

std::string metre_field_text(double value, std::string_view unit) {
  return grundlage::text::decimal_comma(value, 4, grundlage::text::Zeros::trim) + std::string(unit);
}

bool metre_field(const char* id, double& value, double lo, double hi, std::string_view unit) {
  ImGui::PushID(id);
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID typing = ImGui::GetID("##tippen"), focus = ImGui::GetID("##fokus");
  const float width = ImGui::CalcItemWidth();
  bool changed = false;
  // Needs lo ≤ hi, as std::clamp does. A drag against a bound already reached leaves the value
  // equal and reports no change.
  auto keep = [&](double v) {
    v = std::clamp(v, lo, hi);
    if (v != value) {
      value = v;
      changed = true;
    }
  };
  if (storage->GetBool(typing)) {
    // Refilled from the value each frame without losing what is typed, since ImGui edits its own
    // copy while the field is active. At most 63 characters are copied, so a terminating zero
    // remains.
    std::array<char, 64> buffer{};
    const std::string text = metre_field_text(value, "");
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), buffer.size() - 1));
    // The focus is requested for one frame only; repeated, the request would keep pulling it back
    // and the field could not be left.
    if (storage->GetBool(focus)) {
      ImGui::SetKeyboardFocusHere();
      storage->SetBool(focus, false);
    }
    ImGui::SetNextItemWidth(width);
    const bool enter =
        look::input_text("##text",
                         buffer.data(),
                         buffer.size(),
                         ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll);
    if (enter || ImGui::IsItemDeactivated()) {
      std::string_view typed = grundlage::text::trim_white_space(buffer.data());
      // The unit may carry a leading space: " m" is trimmed to "m", so both "2,5 m" and "2,5m"
      // lose it before parsing.
      const std::string_view suffix = grundlage::text::trim_white_space(unit);
      if (!suffix.empty() && typed.ends_with(suffix)) typed.remove_suffix(suffix.size());
      if (auto v = grundlage::text::parse_decimal_text(typed); v && std::isfinite(*v)) keep(*v);
      storage->SetBool(typing, false);
    }
  } else {
    const std::string shown = metre_field_text(value, unit);
    ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_FrameBg));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImGui::GetStyleColorVec4(ImGuiCol_FrameBgHovered));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImGui::GetStyleColorVec4(ImGuiCol_FrameBgActive));
    // The id comes from the part after ###, so the button stays the same active item while a drag
    // changes its text.
    look::button((shown + "###wert").c_str(), {width, 0});
    ImGui::PopStyleColor(3);
    const ImGuiIO& io = ImGui::GetIO();
    // Adds each frame's movement to the clamped value: 25 points to the right add 0.25, and
    // turning back at a bound takes effect at once.
    if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0) && io.MouseDelta.x != 0)
      keep(value + 0.01 * io.MouseDelta.x);
    // A release counts as a click only if the pointer never strayed as far as the drag threshold;
    // both sides are squared distances. The text field then appears in the next frame.
    if (ImGui::IsItemDeactivated() &&
        io.MouseDragMaxDistanceSqr[0] < io.MouseDragThreshold * io.MouseDragThreshold) {
      storage->SetBool(typing, true);
      storage->SetBool(focus, true);
    }
  }
  ImGui::PopID();
  return changed;
}

}  // namespace ortval::bauteilzeilen
