/*
 * Draws a number field in one of two states, chosen by comparing its id with `typed.id`. Closed,
 * it is an invisible button that turns drags into value steps and paints the shown text itself;
 * open, it is a text input over the shared buffer in `typed`. Both states store new values through
 * the same clamping step, which also sets the result. Since the typing state is shared by the
 * whole file, opening one field closes another that was open.
 */
#include "Plattform/gui/number_field.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "Grundlage/text/decimal.hpp"

namespace plattform::gui {
namespace {

// The field whose typed input is open; only one at a time, as keyboard focus allows.
struct TypedInput {
  ImGuiID id = 0;
  std::array<char, 64> text{};
  // The text the field opened with. Enter on the same text leaves the value alone, so rounding for
  // display costs nothing: 2.34567 opens as "2,346" and stays 2.34567.
  std::string start;
  std::string last;  // the text as last read while typing
  // Set on opening and used up by the field's next call, which gives the text input the keyboard.
  bool focus = false;
  bool active = false;  // the text field had the keyboard last frame
};
TypedInput typed;

bool pressed(ImGuiKey key) {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key));
}

}  // namespace

bool decimal_drag_field(const char* str_id, double& value, double lo, double hi, double speed,
                        std::string_view shown, float width, float height, bool apply_while_typing,
                        int typed_decimals, NumberParser parse) {
  if (!parse) parse = grundlage::text::parse_decimal_text;
  const ImVec2 size(width, height);
  ImGui::PushID(str_id);
  const ImGuiID id = ImGui::GetID("feld");
  bool changed = false;
  // Reports a change only if the clamped value differs: with a range of 0 to 10, typing 12 stores
  // 10, and typing it again changes nothing. `lo` must not exceed `hi`.
  auto take = [&](double v) {
    const double next = std::clamp(v, lo, hi);
    if (next != value) {
      value = next;
      changed = true;
    }
  };
  if (typed.id == id) {
    ImGui::SetNextItemWidth(size.x);
    const bool focus = typed.focus;
    if (focus) {
      ImGui::SetKeyboardFocusHere();
      typed.focus = false;
    }
    // Tab moves the keyboard on, so the key counts only if this field was active last frame; it
    // must be read before `typed.active` is overwritten below.
    const bool tab = typed.active && pressed(ImGuiKey_Tab);
    // Centres the line: a height of 24 with a 14 point font leaves 5 above and below.
    const float pad = std::max(0.0f, (size.y - ImGui::GetFontSize()) / 2);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, pad));
    const bool enter =
        ImGui::InputText("##eingabe",
                         typed.text.data(),
                         typed.text.size(),
                         ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll);
    ImGui::PopStyleVar();
    const bool active = typed.active = ImGui::IsItemActive();
    if (apply_while_typing && typed.last != typed.text.data()) {
      typed.last = typed.text.data();
      if (auto v = parse(typed.text.data())) take(*v);
    }
    if (enter || tab) {
      if (typed.start != typed.text.data())
        if (auto v = parse(typed.text.data())) take(*v);
      typed.id = 0;
    } else if (pressed(ImGuiKey_Escape) ||
               (!active && !focus && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
                !ImGui::IsItemHovered())) {
      typed.id = 0;  // dropped: the value stays
    }
  } else {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::PushItemFlag(ImGuiItemFlags_Inputable, true);
    ImGui::InvisibleButton("##ziehen", size);
    ImGui::PopItemFlag();
    const bool active = ImGui::IsItemActive();
    const bool tabbed = (ImGui::GetItemStatusFlags() & ImGuiItemStatusFlags_FocusedByTabbing) != 0 ||
                        ImGui::GetCurrentContext()->NavActivateInputId == ImGui::GetItemID();
    if (active && ImGui::IsMouseDragging(ImGuiMouseButton_Left, 0.0f)) {
      // Steps add up from frame to frame: 3 points at a speed of 0.1 add 0.3 to the current value.
      const float dx = ImGui::GetIO().MouseDelta.x;
      if (dx != 0) take(value + static_cast<double>(dx) * speed);
    }
    // The distance is the furthest the pointer got from the press, squared, so dragging out and
    // back to the start does not count as a click.
    if (tabbed || (ImGui::IsItemDeactivated() && ImGui::GetIO().MouseDragMaxDistanceSqr[0] < 1)) {
      typed.id = id;
      typed.focus = true;
      typed.active = false;
      typed.start = grundlage::text::decimal_comma(value, typed_decimals, grundlage::text::Zeros::trim);
      typed.last = typed.start;
      typed.text.fill('\0');
      // Copies at most 63 characters, so the zeroed buffer keeps its terminator.
      std::copy_n(
          typed.start.begin(), std::min(typed.start.size(), typed.text.size() - 1), typed.text.begin());
    }
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImGuiStyle& st = ImGui::GetStyle();
    const ImU32 fill = ImGui::GetColorU32(active                   ? ImGuiCol_FrameBgActive
                                          : ImGui::IsItemHovered() ? ImGuiCol_FrameBgHovered
                                                                   : ImGuiCol_FrameBg);
    dl->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), fill, st.FrameRounding);
    const ImVec2 ts = ImGui::CalcTextSize(shown.data(), shown.data() + shown.size());
    ImGui::PushClipRect(at, ImVec2(at.x + size.x, at.y + size.y), true);
    // Text wider than the field starts at the left padding and is clipped at the right: width 60
    // and text 80 would centre at -10, so the padding wins.
    dl->AddText(
        ImVec2(at.x + std::max(st.FramePadding.x, (size.x - ts.x) * 0.5f), at.y + (size.y - ts.y) * 0.5f),
        ImGui::GetColorU32(ImGuiCol_Text),
        shown.data(),
        shown.data() + shown.size());
    ImGui::LogRenderedText(&at, shown.data(), shown.data() + shown.size());  // the toolkit's text capture
    ImGui::PopClipRect();
  }
  ImGui::PopID();
  return changed;
}

bool comma_drag_field(const char* id, double& value, double lo, double hi, double speed, int places,
                      std::string_view prefix, std::string_view suffix) {
  // Prefix and suffix appear only in the closed field; typed input starts from the bare number.
  std::string shown(prefix);
  shown += grundlage::text::decimal_comma(value, places);
  shown += suffix;
  return decimal_drag_field(
      id, value, lo, hi, speed, shown, ImGui::CalcItemWidth(), ImGui::GetFrameHeight(), false, places);
}

}  // namespace plattform::gui
