/*
 * Edits a pair of height limits in metres, either by typing or dragging in two number fields or by
 * moving handles on a track between them. Each frame, show_height_range runs the lower field, the
 * track and the upper field in that order, and each step sees what the one before it wrote to the
 * caller's values. bound_range limits the fields and pick_on_track applies similar limits on the
 * track. A separate function shows two plain coordinate fields.
 */
#include "ortval-plan/src/fenster/bausatz/felder/range.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/feld/field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"

namespace ortval::felder {
namespace {

using feld::format_length_text;

const ImU32 accent = look::col32(look::teal);
const ImU32 dark = look::col32(look::text_navy);

}  // namespace

// The shared reader already refuses what is not finite.
std::optional<double> parse_decimal(std::string_view text) {
  return grundlage::text::parse_decimal_text(text);
}

// With a minimum of 0, a maximum of 3 and the other bound at 2.5, the upper field may run from
// 2.505 to 3 and the lower from 0 to 2.495. If the other bound is 2.998, the upper range shrinks
// to the single value 3 instead of turning inside out.
BoundRange bound_range(bool upper, double other, double minimum, double maximum) {
  if (upper) return {std::min(other + min_gap, maximum), maximum};
  return {minimum, std::max(other - min_gap, minimum)};
}

void pick_on_track(float pointer, float track_start, float track_width, double minimum, double span,
                   double& lower, double& upper) {
  // Written as negations so that NaN is refused along with zero and negative sizes; both values
  // are divisors here.
  if (!(track_width > 0) || !(span > 0)) return;
  const float lower_at = track_start + float((lower - minimum) / span) * track_width;
  const float upper_at = track_start + float((upper - minimum) / span) * track_width;
  // For a track from 100, 200 wide, with minimum 0 and span 10, a pointer at 150 gives 2.5. With
  // bounds 1 and 8 the handles lie at 120 and 260, so 150 is left of the midpoint 190 and the
  // lower bound moves.
  const double value = std::round((minimum + (pointer - track_start) / track_width * span) * 1000) / 1000;
  if (pointer < (lower_at + upper_at) / 2)
    lower = std::clamp(value, minimum, std::max(upper - min_gap, minimum));
  else
    upper = std::clamp(value, std::min(lower + min_gap, minimum + span), minimum + span);
}

BoundEdit show_bound_field(double value, double other, bool upper, double minimum, double maximum,
                           float width) {
  const BoundRange r = bound_range(upper, other, minimum, maximum);
  double v = value;
  const bool changed = plattform::gui::decimal_drag_field(upper ? "##obergrenze" : "##untergrenze",
                                                          v,
                                                          r.lo,
                                                          r.hi,
                                                          0.005,
                                                          format_length_text(v),
                                                          width,
                                                          ImGui::GetFrameHeight(),
                                                          false,
                                                          3,
                                                          parse_decimal);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip(upper ? "Obergrenze in Metern" : "Untergrenze in Metern");
  return {changed, v};
}

void show_height_range(const std::string& title, bool active, double minimum, double maximum, double span,
                       double& lower, double& upper) {
  // The bound fields and the track use fixed ids, so the title keeps several ranges in one window
  // apart.
  ImGui::PushID(title.c_str());
  ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);
  ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(active ? accent : dark), "%s", title.c_str());
  ImGui::SetWindowFontScale(1.0f);
  // Measures the number with more digits before the point, with a minus sign, so both fields share
  // a width that fits either limit.
  const float field =
      ImGui::CalcTextSize(format_length_text(-std::max(std::abs(minimum), std::abs(maximum))).c_str()).x + 16;
  if (auto e = show_bound_field(lower, upper, false, minimum, maximum, field); e.changed) lower = e.value;
  ImGui::SameLine();
  const float rest = ImGui::GetContentRegionAvail().x - field - ImGui::GetStyle().ItemSpacing.x;
  const float track = std::max(rest, 20.0f);
  if (span > 0 && track >= 6) {
    // Taken before the button, which moves the cursor on.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetFrameHeight();
    ImGui::InvisibleButton("##spur", ImVec2(track, h));
    const bool hot = active || ImGui::IsItemHovered() || ImGui::IsItemActive();
    // The bound is chosen anew each frame, so a drag past the midpoint carries on with the other
    // one.
    if (ImGui::IsItemActive())
      pick_on_track(ImGui::GetIO().MousePos.x, at.x, track, minimum, span, lower, upper);
    if (ImGui::IsItemHovered()) {
      ImGui::SetTooltip(
          "%s · %s m sichtbar", title.c_str(), grundlage::text::decimal_comma(upper - lower, 3).c_str());
    }
    const ImU32 colour = hot ? accent : dark;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float y = at.y + h / 2;
    // Computed after the pick, so the handles already show this frame's values.
    const float x0 = at.x + float((lower - minimum) / span) * track,
                x1 = at.x + float((upper - minimum) / span) * track;
    draw->AddLine(ImVec2(at.x, y), ImVec2(at.x + track, y), colour, 1);
    draw->AddLine(ImVec2(x0, y), ImVec2(x1, y), colour, 4);
    draw->AddCircleFilled(ImVec2(x0, y), 5, colour);
    draw->AddCircleFilled(ImVec2(x1, y), 5, colour);
    ImGui::SameLine();
  }
  if (auto e = show_bound_field(upper, lower, true, minimum, maximum, field); e.changed) upper = e.value;
  ImGui::PopID();
}

void show_coordinate_pair(const char* label, double& x, double& y) {
  constexpr double limit = 100000;
  ImGui::PushID(label);
  ImGui::AlignTextToFramePadding();
  ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
  ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(look::col32(look::muted)), "%s", label);
  ImGui::SetWindowFontScale(1.0f);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(110);
  plattform::gui::comma_drag_field("##x", x, -limit, limit, 0.05, 2, "X ");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(110);
  plattform::gui::comma_drag_field("##y", y, -limit, limit, 0.05, 2, "Y ");
  ImGui::PopID();
}

}  // namespace ortval::felder
