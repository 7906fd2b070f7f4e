/*
 * Turns typed text into one measure of a detail. In each frame the field edits the row's text,
 * which is then parsed and range-checked again, and only a valid value can be set. That value goes
 * into a copy of the working detail handed to the caller's callback, so the working detail itself
 * is not written here.
 */
#include "ortval-plan/src/fenster/tafeln/detail/eingabe/entry.hpp"

#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::detail {

std::string_view detail_unit(std::size_t index) {
  return index == detail::slope_field ? "°" : "mm";
}

std::optional<float> read_detail_entry(std::string_view text, float lower, float upper) {
  // Blanks copied in around a value are no part of it.
  std::string s(grundlage::text::trim_white_space(text));
  // from_chars knows only the decimal point, whatever the locale: "2,5" is read as 2.5, while
  // "1.234,5" becomes "1.234.5" and fails the end check below.
  std::replace(s.begin(), s.end(), ',', '.');
  float v{};
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end check refuses trailing text such as "12 mm"; from_chars also accepts "inf" and "nan",
  // which isfinite turns away.
  if (ec != std::errc{} || end != s.data() + s.size() || s.empty() || !std::isfinite(v)) return std::nullopt;
  if (!(v >= lower && v <= upper)) return std::nullopt;
  return v;
}

void set_detail_parameter(detail::Spec& spec, std::size_t index, float value) {
  spec.*detail::detail_parameters.at(index).member = value;
}

void detail_parameter_entry(DetailEntryRow& row, const detail::Spec& working,
                            const std::function<void(const detail::Spec&)>& apply) {
  ImGui::PushID(int(row.index));
  char buf[64] = {};
  std::copy_n(row.text.data(), std::min(row.text.size(), sizeof buf - 1), buf);
  // The focus call applies to the next widget, so it must come before the input; clearing the
  // request keeps it to one frame.
  if (row.focus_request) {
    ImGui::SetKeyboardFocusHere();
    row.focus_request = false;
  }
  ImGui::SetNextItemWidth(100);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6, (28 - ImGui::GetFontSize()) / 2));
  if (look::input_text("##wert", buf, sizeof buf, ImGuiInputTextFlags_AutoSelectAll)) row.text = buf;
  ImGui::PopStyleVar();
  ImGui::SameLine();
  ImGui::TextUnformatted(detail_unit(row.index).data());
  ImGui::SameLine();
  // Read after the input, so the button already follows this frame's typing.
  const auto value = read_detail_entry(row.text, row.lower, row.upper);
  ImGui::BeginDisabled(!value);
  bool set = look::button("Setzen");
  ImGui::EndDisabled();
  set = set || (value && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false));
  if (set && value) {
    detail::Spec next = working;
    set_detail_parameter(next, row.index, *value);
    apply(next);
    row.changed = true;
  }
  ImGui::PopID();
}

}  // namespace ortval::detail
