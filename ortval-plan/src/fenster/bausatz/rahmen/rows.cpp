/*
 * Turns the facts of one list or panel entry into a row of text and fields. The text and condition
 * functions decide what a row says, and the drawing functions next to them measure that text and
 * place it, often against the right edge of the content region. Number rows write straight into
 * the caller's value and report a change, while the dialog title only arranges two callbacks.
 * Fonts, colours and identities pushed for an entry are popped before its row ends.
 */
#include "ortval-plan/src/fenster/bausatz/rahmen/rows.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/framed_group.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/stair_rows.hpp"

namespace ortval::rahmen {

std::string consequence_value_text(const std::optional<std::string>& before,
                                   const std::optional<std::string>& after) {
  // The order matters: after the first three checks both values exist, so the last two lines may
  // read them.
  if (!before && !after) return "–";
  if (!after) return *before + " → entfällt";
  if (!before) return *after;
  if (*before == *after) return *after;
  return *before + " → " + *after;
}

bool consequence_changed(const std::optional<std::string>& before, const std::optional<std::string>& after) {
  // A value that appears for the first time does not count as changed: nothing before and "3"
  // after give false, "3" before and nothing after give true.
  return before && (!after || *after != *before);
}

float consequence_label_width(float available_width) {
  // 300 points give a label of 117; from about 431 points on the label stays at 168 and further
  // width goes to the value.
  return std::min(0.39f * available_width, 168.0f);
}

void consequence_value_row(std::string_view label, const std::optional<std::string>& before,
                           const std::optional<std::string>& after, float available_width, bool changed) {
  // Keeps the box width positive when the available width is zero or negative.
  const float box = std::max(1.0f, consequence_label_width(available_width));
  const float x = ImGui::GetCursorPosX();
  // The label's box is 19 high, so every row keeps one pitch whatever its text.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The empty item and the label lie over each other; the group joins them into one item, so the
  // value lines up with the box and not with the text alone.
  ImGui::BeginGroup();
  ImGui::Dummy(ImVec2(box, 19));
  ImGui::SetCursorScreenPos(at);
  one_line_text(label, 13, kInk, box);
  ImGui::EndGroup();
  ImGui::SameLine(x + box + ImGui::GetStyle().ItemSpacing.x);
  text(consequence_value_text(before, after), 13, changed ? kTeal : kInk, true);
}

// A `current` beyond the drawn chips marks none of them, and an empty list draws nothing.
void conflict_chips(const std::vector<ClashChip>& clashes, std::size_t& current) {
  const std::size_t n = std::min(clashes.size(), kMaxClashChips);
  for (std::size_t i = 0; i < n; ++i) {
    const ClashChip& c = clashes[i];
    const Ink colour = c.collision ? kRed : look::rgb_as<Ink>(look::pending_brown);
    const std::string label = std::to_string(i + 1);
    // Measured in the same face and size the chip is drawn in below, since this width is both the
    // chip's size and the test for a new row.
    const ImVec2 size(text_width(label, 13, true), 0);
    if (i > 0) {
      // The space left can only be read once the cursor stands behind the previous chip; `NewLine`
      // then takes that step back.
      ImGui::SameLine();
      // Forty chips do not fit a side column: they run on in the next row.
      if (ImGui::GetContentRegionAvail().x < size.x) ImGui::NewLine();
    }
    ImGui::PushID(static_cast<int>(i));
    ImFont* semi = plattform::gui::fonts().semi;
    if (semi) ImGui::PushFont(semi);
    // Comes after the font is pushed, because the scale is relative to the current font: a font of
    // 18 points needs 13 / 18 ≈ 0.72.
    ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(colour.r, colour.g, colour.b, 255));
    if (look::selectable(label.c_str(), i == current, 0, size)) current = i;
    ImGui::PopStyleColor();
    ImGui::SetWindowFontScale(1);
    if (semi) ImGui::PopFont();
    // Asked after the font is popped, so the tooltip appears in the ordinary face. The chip is
    // still the last item.
    if (ImGui::IsItemHovered() && !c.description.empty()) ImGui::SetTooltip("%s", c.description.c_str());
    ImGui::PopID();
  }
}

std::string conversion_amount_text(std::uint8_t kind, bool technical_point, double volume) {
  if (kind == 0 || technical_point) return grundlage::text::decimal_comma(volume, 3) + " m³";
  return "1 Stk.";
}

void conversion_amount_cell(std::uint8_t kind, bool technical_point, double volume, bool framed) {
  const std::string t = conversion_amount_text(kind, technical_point, volume);
  // A framed group pads its content by 8 points on either side; the frame, not the text, ends the row.
  const float w = text_width(t, 13, true) + (framed ? 16 : 0);
  const float right = ImGui::GetWindowContentRegionMax().x;
  // Ends the text at the right edge, but never starts it left of the cursor: with the edge at 300,
  // a text of 40 starts at 260, and at 244 when framed.
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - w));
  if (framed)
    look::framed_group([&] { text(t, 13, kInk, true); });
  else
    text(t, 13, kInk, true);
}

std::string opening_title(const OpeningTitleState& s) {
  // Kind 3 is the door and any other kind reads as a window: kind 3, id 12, host 5 give "Tür #12 ·
  // Wand #5".
  return std::string(s.kind == 3 ? "Tür" : "Fenster") + " #" + std::to_string(s.id) + " · Wand #" +
         std::to_string(s.host);
}

bool opening_editable(const OpeningTitleState& s) {
  return s.order_idle && !s.proposal_open && !s.blocked[0] && !s.blocked[1] && !s.blocked[2];
}

bool opening_result_row_shown(const OpeningTitleState& s) {
  return s.second_row_layout && (s.proposal_open || s.change_prepared);
}

void opening_dialog_title(const OpeningTitleState& s,
                          const std::function<void(bool editable, const std::string& title)>& actions_row,
                          const std::function<void(const std::string& title)>& result_row) {
  const std::string title = opening_title(s);
  // Each row is one group, so the result row starts below the tallest piece of the actions row.
  ImGui::BeginGroup();
  if (actions_row) actions_row(opening_editable(s), title);
  ImGui::EndGroup();
  if (opening_result_row_shown(s) && result_row) {
    ImGui::BeginGroup();
    result_row(title);
    ImGui::EndGroup();
  }
}

namespace {
bool metre_field(const char* id, double& value, double min, double max, float width) {
  ImGui::SetNextItemWidth(width);
  // The change is found by comparing, not from the field's answer, so a value that was outside the
  // range also reports true: 5 with a maximum of 3 becomes 3 without any input. `min` must not
  // exceed `max`.
  const double before = value;
  plattform::gui::comma_drag_field(id, value, min, max, 0.01, 3, {}, " m");
  value = std::clamp(value, min, max);
  return value != before;
}
}  // namespace

bool labelled_option_row(std::string_view label, double& value, double min, double max) {
  // The field's own label is fixed, so the row's label is its identity and must differ between
  // rows of one panel.
  ImGui::PushID(label.data(), label.data() + label.size());
  ImGui::AlignTextToFramePadding();
  text(label, 12, kSlate);
  ImGui::SameLine();
  const float field = 110;
  const float right = ImGui::GetWindowContentRegionMax().x;
  ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - field));
  // The stairs' measure field: up to three decimals as the value needs, taken while typing.
  ImGui::SetNextItemWidth(field);
  const bool changed = stuecke::measure_field("##wert", value, min, max, " m");
  ImGui::PopID();
  return changed;
}

bool xy_coordinate_row(double& x, double& y) {
  // The address of `x` identifies the row, so it has to stay the same from frame to frame;
  // otherwise a field would lose its edit halfway.
  ImGui::PushID(&x);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("X");
  ImGui::SameLine();
  bool changed = metre_field("##x", x, -100000, 100000, 110);
  ImGui::SameLine();
  ImGui::TextUnformatted("Y");
  ImGui::SameLine();
  // `|=` and not `||`: a short circuit would leave out the Y field in a frame where X changed.
  changed |= metre_field("##y", y, -100000, 100000, 110);
  ImGui::PopID();
  return changed;
}

}  // namespace ortval::rahmen
