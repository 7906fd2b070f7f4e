/*
 * Draws rows of labelled number fields in immediate mode: a call reads the caller's value, shows
 * it, and writes the edited value back in the same frame. Both unit_field overloads and the rows
 * built on them share field_width, and note sets the small grey text between the fields. Where a
 * row may wrap, wrap_before decides from the item drawn just before it, so it must directly follow
 * that item. The only thing carried from frame to frame is the fraction of a whole-number drag,
 * which sits in ImGui's storage of the current window.
 */
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/rows.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"

namespace ortval::eingabezeilen {
namespace {

const ImVec4 secondary = look::vec4(look::muted);

// Brings whatever font is current to 12 points: a 16-point font gets the scale 0.75. The font has
// to be pushed before the scale is worked out, since GetFont() then returns the pushed one. The
// window scale ends at 1, so a caller's own scale does not survive the call.
void note(const char* text, bool wrap = false) {
  ImFont* font = plattform::gui::fonts().small;
  if (font) ImGui::PushFont(font);
  ImGui::SetWindowFontScale(12.0f / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, secondary);
  if (wrap)
    ImGui::TextWrapped("%s", text);
  else
    ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1.0f);
  if (font) ImGui::PopFont();
}

// The width of a note line of `text`.
float note_width(const char* text) {
  // Measures with the same font and size that note draws with, else the wrapping decision would
  // not match the drawn text.
  ImFont* font = plattform::gui::fonts().small ? plattform::gui::fonts().small : ImGui::GetFont();
  return font->CalcTextSizeA(12.0f, FLT_MAX, 0, text).x;
}

// Keeps the next item on this line while it fits, else starts a new one.
void wrap_before(float width) {
  // Both edges are screen coordinates, hence the window position added to the window-local content
  // edge. With the right edge at 400, the last item ending at 250, a spacing of 8 and a width of
  // 140, the next item would end at 398 and stays on the line. Otherwise nothing is done, because
  // ImGui has already moved the cursor to a new line.
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  const float after = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + width;
  if (after <= right) ImGui::SameLine();
}

// Used for drawing the fields and for the widths handed to wrap_before, so both follow a change
// here.
constexpr float field_width = 110;

}  // namespace

// Whole numbers keep the part of a slow drag below one unit in the field's state, so that a drag speed
// under one still moves the value.
bool unit_field(const char* id, std::uint32_t& value, std::uint32_t lo, std::uint32_t hi, float speed,
                const char* suffix) {
  value = std::clamp(value, lo, hi);
  ImGuiStorage* state = ImGui::GetStateStorage();
  // The key comes from the id and the current ID stack, so two whole-number fields with the same
  // id in one scope would share their remainder.
  const ImGuiID carry_key = ImGui::GetID(id);
  // At 0.25 per frame, 100 becomes 100.25, rounds back to 100 and leaves 0.25. The next frame
  // starts from 100.25, reaches 100.5 and rounds to 101 with a remainder of -0.5, so the drag goes
  // on from 100.5 without a jump.
  double v = static_cast<double>(value) + state->GetFloat(carry_key, 0.0f);
  // Built from the whole value, not from v, so the carried fraction is not displayed.
  const std::string shown = std::to_string(value) + suffix;
  plattform::gui::decimal_drag_field(id, v, lo, hi, speed, shown, field_width, ImGui::GetFrameHeight());
  // The clamp comes before the conversion, because converting a double outside the unsigned range
  // is undefined.
  const auto next = static_cast<std::uint32_t>(std::clamp(std::round(v), double(lo), double(hi)));
  // Rounding alone leaves at most half a unit; the clamp matters when v lies beyond lo or hi,
  // where the distance to the limit could be larger.
  state->SetFloat(carry_key, static_cast<float>(std::clamp(v - next, -0.5, 0.5)));
  const bool changed = next != value;
  value = next;
  return changed;
}

bool unit_field(const char* id, float& value, float lo, float hi, float speed, const char* suffix) {
  // Taken ahead of the clamp, so pulling a stored value into the range counts as a change as well.
  const float before = value;
  value = std::clamp(value, lo, hi);
  double v = value;
  const std::string shown = grundlage::text::decimal_comma(value, 1, grundlage::text::Zeros::trim) + suffix;
  plattform::gui::decimal_drag_field(id, v, lo, hi, speed, shown, field_width, ImGui::GetFrameHeight());
  // A float survives the way to double and back exactly, so the comparison below stays false while
  // the field leaves v alone.
  value = static_cast<float>(v);
  return value != before;
}

void show_opening_target_row(bool door, std::uint32_t& measure_mm, const std::string& target_text,
                             std::uint32_t target_mm) {
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  ImGui::SetWindowFontScale(14.0f / ImGui::GetFont()->FontSize);
  // Lowers the label to the text line of the framed field that follows on the same line.
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(door ? "Rohbreite" : "Brüstung");
  ImGui::SetWindowFontScale(1.0f);
  if (semi) ImGui::PopFont();
  ImGui::SameLine();
  unit_field("##massfeld", measure_mm, opening_min_mm, opening_max_mm, 1.0f, " mm");
  ImGui::SameLine();
  note(("Projektziel   " + target_text).c_str());
  ImGui::SameLine();
  // The field has already been drawn at this point, so it shows the new measure from the next
  // frame on.
  if (look::button("Ziel einsetzen")) measure_mm = target_mm;
}

void show_window_junction_rows(float& joint_mm, float& over_insulation_mm, float& indent_mm) {
  struct Row {
    const char* label;
    const char* id;
    float* value;
    float lo, hi;
  };
  const Row rows[] = {{"Fuge", "##fuge", &joint_mm, 5, 30},
                      {"Überdämmung", "##ueberdaemmung", &over_insulation_mm, 0, 55},
                      {"Einrückung", "##einrueckung", &indent_mm, 20, 600}};
  bool first = true;
  for (const Row& r : rows) {
    // The first row skips the check, since it would otherwise be pulled up beside whatever was
    // drawn before this function.
    if (!first) wrap_before(ImGui::CalcTextSize(r.label).x + field_width);
    first = false;
    note(r.label);
    ImGui::SameLine();
    unit_field(r.id, *r.value, r.lo, r.hi, 1.0f, " mm");
  }
  // The note flows on after the fields, as one more item of the wrapping row.
  const char* hint = "Bei anderem Wandaufbau bleibt die Rahmenlage erhalten.";
  wrap_before(note_width(hint));
  // Wrapping is on because the note may be wider than a whole line of a narrow window.
  note(hint, true);
}

void window_direct_dimension_row(float& projection_mm, float& slope_deg, float& joint_mm,
                                 float& over_insulation_mm, float& indent_mm, bool reveal_and_lintel) {
  // An index into detail_parameters, which supplies key, label and range; it has to be adapted
  // when the order of that table changes.
  constexpr std::size_t projection_field = 9;
  const std::pair<float*, std::size_t> fields[] = {{&projection_mm, projection_field},
                                                   {&slope_deg, detail::slope_field}};
  for (const auto& [value, index] : fields) {
    const detail::DetailParameter& p = detail::detail_parameters[index];
    ImGui::SetNextItemWidth(90);
    // The field edits a double copy. The clamp after it runs in every frame, so an out-of-range
    // value is corrected even when nobody touches the field.
    double shown = *value;
    plattform::gui::comma_drag_field(("##" + std::string(p.key)).c_str(),
                                     shown,
                                     p.min,
                                     p.max,
                                     0.1,
                                     1,
                                     {},
                                     index == detail::slope_field ? " °" : " mm");
    *value = std::clamp(static_cast<float>(shown), p.min, p.max);
    ImGui::SameLine();
    ImGui::TextUnformatted(std::string(p.label).c_str());
    ImGui::SameLine(0, 16);
  }
  // Ends the line that the last SameLine of the loop left open; without it the next row would
  // continue beside the slope label.
  ImGui::NewLine();
  if (reveal_and_lintel) show_window_junction_rows(joint_mm, over_insulation_mm, indent_mm);
}

void axis_range_fields(double from, double to, double span, double& min_copy, double& max_copy, float width) {
  const auto slider = [&](const char* id, double& copy, double shown, float w) {
    ImGui::SetNextItemWidth(w);
    // A format without a conversion shows as it stands: the figure with its comma.
    const std::string figure = grundlage::text::decimal_comma(shown, 2);
    const bool moved = look::slider_scalar(id, ImGuiDataType_Double, &shown, &from, &to, figure.c_str());
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip("Spanne %s m", grundlage::text::decimal_comma(span, 2).c_str());
    if (moved) copy = shown;
    return moved;
  };
  // With a width of 208 and a spacing of 8 the first slider gets 100 and the second 208 - 100 - 8
  // = 100. Neither goes below 40, even if the pair then exceeds the width.
  const float half = std::max(width * 0.5f - 4, 40.0f);
  const bool low = slider("##von", min_copy, std::isnan(min_copy) ? from : min_copy, half);
  ImGui::SameLine();
  const bool high = slider("##bis",
                           max_copy,
                           std::isnan(max_copy) ? to : max_copy,
                           std::max(width - half - ImGui::GetStyle().ItemSpacing.x, 40.0f));
  // The negated comparison is also true for not-a-number, hence the two extra checks. With 2 and
  // 5, moving the minimum to 6 makes both 6, and moving the maximum to 1 makes both 1. A crossed
  // pair stays as it is until one of its sliders moves.
  if (!(min_copy <= max_copy) && !std::isnan(min_copy) && !std::isnan(max_copy)) {
    if (low) max_copy = min_copy;
    if (high) min_copy = max_copy;
  }
}

void show_axis_range_row(const char* axis, bool active, double from, double to, double span, double& min_copy,
                         double& max_copy) {
  // Keeps "##von" and "##bis" of the three axes apart, which would otherwise have the same ids.
  ImGui::PushID(axis);
  ImGui::TextColored(active ? look::vec4(look::teal) : secondary, "%s", axis);
  // The fields fill the row from 24 points in, laid out from its right end.
  const float width =
      std::max(ImGui::GetContentRegionMax().x - 24, 2 * 40.0f + ImGui::GetStyle().ItemSpacing.x);
  // The lambda refers to locals of this call, so it must not be kept beyond it.
  rahmen::axis_range_row_end([&] { axis_range_fields(from, to, span, min_copy, max_copy, width); });
  ImGui::PopID();
}

bool show_image_size_row(duzurazoruz::raumlage::Lens& lens) {
  note("Breite");
  ImGui::SameLine();
  // The unsigned limits choose the whole-number overload. A speed of 0.25 means four points of
  // drag per pixel and depends on its carried remainder.
  bool changed = unit_field("##breite", lens.size[0], 64u, 20000u, 0.25f, " px");
  wrap_before(ImGui::CalcTextSize("Höhe").x + field_width);
  note("Höhe");
  ImGui::SameLine();
  // With |= the second field is drawn even when the first has changed; a short-circuiting || would
  // drop it for that frame.
  changed |= unit_field("##hoehe", lens.size[1], 64u, 20000u, 0.25f, " px");
  return changed;
}

}  // namespace ortval::eingabezeilen
