/*
 * Draws buttons, labelled number rows, choice rows and collapsible sections for several dialogs in
 * ImGui's immediate mode. Values live with the caller: the functions take references, write a
 * change in the frame it happens and mostly report it as a bool. Fonts, colours, ids and disabled
 * states go onto ImGui's stacks, so each push here has its pop on the same path, and
 * `DisabledScope` ties that pairing to a C++ scope. Buttons with fixed texts take label, width and
 * highlight from one table indexed by the enum. The teal buttons share one size calculation, which
 * lets a row be laid out before its buttons are drawn.
 */
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/fenster/bausatz/bauteilzeilen/metre_field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::knoepfe {

namespace {

const ImU32 kSlate = look::col32(look::muted), kTeal = look::col32(look::teal),
            kWhite = look::col32(look::white);

// The teal button with its label in "Semi" white.
// The size of a teal button: the label in "Semi" with the frame padding, at least `minimum`.
ImVec2 teal_button_size(const std::string& text, ImVec2 minimum) {
  // Must be measured in the same font that `teal_button` draws with, otherwise the label would not
  // fit the computed width. A 100 wide label with padding 8 gives 116, which a minimum of 120
  // raises to 120.
  const auto& fonts = plattform::gui::fonts();
  if (fonts.semi) ImGui::PushFont(fonts.semi);
  const ImVec2 size = ImGui::CalcTextSize(text.c_str());
  if (fonts.semi) ImGui::PopFont();
  const ImVec2 padding = ImGui::GetStyle().FramePadding;
  return {std::max(minimum.x, size.x + 2 * padding.x), std::max(minimum.y, size.y + 2 * padding.y)};
}

bool teal_button(std::string_view label, float rounding, ImVec2 minimum) {
  // A string_view need not end in a null byte, so the label is copied before it goes on as a C
  // string.
  const std::string text(label);
  const ImVec2 size = teal_button_size(text, minimum);
  const auto& fonts = plattform::gui::fonts();
  if (fonts.semi) ImGui::PushFont(fonts.semi);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, rounding);
  ImGui::PushStyleColor(ImGuiCol_Text, kWhite);
  ImGui::PushStyleColor(ImGuiCol_Button, kTeal);
  // Darker under the pointer: the theme's pale hover fill would take the white text.
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, look::col32(look::teal_hovered));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, look::col32(look::teal_pressed));
  const bool clicked = look::button(text.c_str(), size);
  // The count must match the four colours pushed above; a mismatch would tint or break whatever is
  // drawn next in the window.
  ImGui::PopStyleColor(4);
  ImGui::PopStyleVar();
  if (fonts.semi) ImGui::PopFont();
  return clicked;
}

// Ends with SameLine, so the caller's next widget lands to the right of the label. The alignment
// to the frame padding puts the text on the baseline of that framed field.
void row_label(const char* text) {
  ImFont* small = plattform::gui::fonts().small;
  if (small) ImGui::PushFont(small);
  ImGui::AlignTextToFramePadding();
  ImGui::PushStyleColor(ImGuiCol_Text, kSlate);
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
  if (small) ImGui::PopFont();
  ImGui::SameLine();
}

}  // namespace

void clear_height_row(double& clear) {
  row_label("Lichte Höhe");
  const double lo = 0.5, hi = 100;
  plattform::gui::comma_drag_field("##lichte_hoehe", clear, lo, hi, 0.005, 3, {}, " m");
}

void free_reference_fields(std::span<double, 4> values) {
  // The four fields share the row, so that a narrow side column holds them without clipping.
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // Four fields have three gaps between them. With 200 available and a spacing of 8 each gets (200
  // − 24) / 4 = 44; 400 would give 94 and is capped at 90. Under 184 the floor of 40 holds and the
  // row runs past the available width.
  const float width = std::clamp((ImGui::GetContentRegionAvail().x - 3 * spacing) / 4, 40.0f, 90.0f);
  for (std::size_t i = 0; i < 4; ++i) {
    if (i) ImGui::SameLine();
    // All four fields use the id "wert"; the pushed index keeps them apart, so that dragging one
    // does not act on the others.
    ImGui::PushID(int(i));
    ImGui::PushItemWidth(width);
    bauteilzeilen::metre_field("wert", values[i], -100000, 100000, "");
    ImGui::PopItemWidth();
    ImGui::PopID();
  }
}

void width_depth_rows(double& width, double& depth) {
  row_label("Breite");
  bauteilzeilen::metre_field("breite", width, 1, 2000, " m");
  row_label("Tiefe");
  bauteilzeilen::metre_field("tiefe", depth, 1, 2000, " m");
}

void storeys_height_rows(std::uint64_t& storeys, double& height) {
  row_label("Geschosse");
  // The limits are passed by address and read as the data type named in the call, so they must
  // stay 64-bit unsigned like `storeys`.
  const std::uint64_t lo = 1, hi = 512;
  look::drag_scalar(
      "##geschosse", ImGuiDataType_U64, &storeys, 0.25f, &lo, &hi, "%llu", ImGuiSliderFlags_AlwaysClamp);
  row_label("Höhe");
  bauteilzeilen::metre_field("hoehe", height, 1, 20, " m");
}

void position_rows(double& x, double& y) {
  row_label("X");
  bauteilzeilen::metre_field("x", x, -100000, 100000, " m");
  row_label("Y");
  bauteilzeilen::metre_field("y", y, -100000, 100000, " m");
}

void metre_row(double& value, double min, double max) {
  bauteilzeilen::metre_field("wert", value, min, max, " m");
}

DisabledScope::DisabledScope(bool disabled) : disabled_(disabled) {
  // The flag is stored so that the destructor closes exactly what was opened here. Scopes must end
  // inside the window they began in, which a local variable ensures as long as no Begin or End is
  // crossed.
  if (disabled_) ImGui::BeginDisabled();
}
DisabledScope::~DisabledScope() {
  if (disabled_) ImGui::EndDisabled();
}

// Rows are matched to the enumerators by position alone, so an enumerator added or moved in the
// header needs the same change here. `section_adjust`, value 0, reads the first row.
ClosureButtonLook closure_button_look(ClosureButton b) {
  static constexpr std::array<ClosureButtonLook, 20> looks{{
      {"Anpassen …", 104, true},
      {"L- / U-Treppe", 145, false},
      {"Versatz prüfen", 172, true},
      {"Bezug prüfen", 176, true},
      {"Übernehmen", 148, true},
      {"Übernehmen", 143, true},
      {"Übernehmen", 168, true},
      {"Übernehmen", 159, true},
      {"Versatz übernehmen", 183, true},
      {"Übernehmen", 142, true},
      {"Netz übernehmen", 178, true},
      {"Übernehmen", 134, true},
      {"Ausgabe vorbereiten", 171, true},
      {"Öffnung ändern", 310, true},
      {"Ins Journal aufnehmen", 187, true},
      {"Paket sichern", 160, true},
      {"Zum Planbuch", 148, false},
      {"Auftrag prüfen", 160, true},
      {"Bilanz prüfen", 156, true},
      {"Vormerken", 147, true},
  }};
  // `at` throws for a value beyond the table instead of reading past it.
  return looks.at(static_cast<std::size_t>(b));
}

look::ButtonResponse enabled_choice_button(bool enabled, std::string_view label, float width, bool selected) {
  // The scope lives until the button's response has been built, so the whole button is drawn
  // inside it.
  DisabledScope scope(!enabled);
  return look::semi_choice_button(width, label, selected);
}

look::ButtonResponse enabled_choice_button(bool enabled, ClosureButton button) {
  const ClosureButtonLook look = closure_button_look(button);
  return enabled_choice_button(enabled, look.label, look.width, look.selected);
}

bool closure_button(ClosureButton button, bool enabled) {
  return enabled_choice_button(enabled, button).clicked && enabled;
}

bool turn_stair_bar_button(float row_width, bool enabled) {
  // Exactly 151 is still too narrow, and a NaN width hides the button as well.
  if (!(row_width > 151)) return false;
  const bool clicked = enabled_choice_button(enabled, ClosureButton::turn_stair).clicked;
  // Without this flag ImGui reports a disabled item as not hovered, and the hint would vanish just
  // when the button is greyed out.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", "Podesttreppe auf freien Platten entwerfen");
  return clicked && enabled;
}

void journal_step_button(bool enabled, bool redo, bool& request) {
  DisabledScope scope(!enabled);
  if (look::semi_choice_button(191, redo ? "Schritt wiederholen" : "Schritt zurücknehmen", true).clicked)
    request = true;
}

// Entries are compared by value, not by position, and a click on the current one is no change. If
// no entry has the value of `choice`, none is highlighted and the first click on an entry counts
// as a change.
bool choice_row(std::uint8_t& choice, std::span<const ChoiceEntry> entries, std::string_view label,
                std::string_view hover, bool enabled, const std::function<void(std::size_t, float)>& place) {
  DisabledScope scope(!enabled);
  bool changed = false;
  if (!label.empty()) {
    ImFont* small = plattform::gui::fonts().small;
    if (small) ImGui::PushFont(small);
    ImGui::PushStyleColor(ImGuiCol_Text, kSlate);
    // Both ends are passed because the view need not be null-terminated.
    ImGui::TextUnformatted(label.data(), label.data() + label.size());
    ImGui::PopStyleColor();
    if (small) ImGui::PopFont();
    ImGui::SameLine();
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string text(entries[i].text);
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    // With `place` the host alone moves the cursor. Otherwise the first entry gets no SameLine of
    // its own: it stands behind the label, which already ended with one, or starts the row.
    if (place)
      place(i, size.x);
    else if (i)
      ImGui::SameLine();
    // Makes entries with the same text separate items for ImGui.
    ImGui::PushID(int(i));
    if (look::selectable(text.c_str(), choice == entries[i].value, 0, size) && choice != entries[i].value) {
      choice = entries[i].value;
      changed = true;
    }
    if (!hover.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(hover).c_str());
    ImGui::PopID();
  }
  return changed;
}

bool control_role_list(std::uint8_t& role) {
  // The empty callback is not a no-op: its presence switches off the SameLine between entries,
  // which is what stacks them vertically.
  return choice_row(role, control_roles, {}, {}, true, [](std::size_t, float) {});
}

bool optional_index_entries(std::optional<std::size_t>& index, std::span<const std::string> names) {
  bool changed = false;
  // The second test of `index` keeps a click on the already chosen entry from counting as a
  // change.
  if (look::selectable("Projektnull", !index) && index) {
    index.reset();
    changed = true;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    ImGui::PushID(int(i));
    // An empty optional never equals a number, so with no index none of the names is highlighted.
    // An index past the end of `names` highlights nothing at all and stays until an entry is
    // clicked.
    if (look::selectable(names[i].c_str(), index == i) && index != i) {
      index = i;
      changed = true;
    }
    ImGui::PopID();
  }
  return changed;
}

bool collapsing_section(const char* title, bool semi_teal, const std::function<void()>& body) {
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi_teal) {
    if (semi) ImGui::PushFont(semi);
    ImGui::PushStyleColor(ImGuiCol_Text, kTeal);
  }
  const bool open = look::collapsing_header(title);
  // The title's style is taken off before the body runs, so teal and the semi font do not spread
  // into the content.
  if (semi_teal) {
    ImGui::PopStyleColor();
    if (semi) ImGui::PopFont();
  }
  if (open) {
    ImGui::Indent();
    body();
    ImGui::Unindent();
  }
  return open;
}

// ImGui ids take an int, so both halves of each key are folded together: 0x0000000100000002
// becomes 2 ^ 1 = 3. The keys are pushed one after the other, which makes their order part of the
// id. The body runs inside the same scope, so its widgets are told apart per pair too.
bool keyed_residual_section(std::uint64_t a, std::uint64_t b, const std::function<void()>& body) {
  ImGui::PushID(static_cast<int>(a ^ (a >> 32)));
  ImGui::PushID(static_cast<int>(b ^ (b >> 32)));
  const bool open = collapsing_section("Restfehler je Marke", false, body);
  ImGui::PopID();
  ImGui::PopID();
  return open;
}

void transitions_page_frame(bool enabled, float page_width, float page_height,
                            const std::function<void(bool wide)>& header, const std::function<void()>& body) {
  DisabledScope scope(!enabled);
  const bool wide = page_width >= 740.0f;
  // The header is one row of the page, not a scope of its own: its controls keep the dialog's ids.
  const float top = ImGui::GetCursorPosY();
  ImGui::BeginGroup();
  header(wide);
  ImGui::EndGroup();
  // Gives the header at least one framed row. With `top` at 10 and a row of 30 the cursor goes to
  // 40 or lower, even when the header draws nothing.
  ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), top + ImGui::GetFrameHeightWithSpacing()));
  ImGui::Dummy({0, 6});
  ImGui::Separator();
  ImGui::Dummy({0, 6});
  // ImGui requires EndChild whatever BeginChild returned, so the result is not tested and the body
  // runs even when the area is clipped.
  ImGui::BeginChild("##uebergaenge_seite", {page_width, page_height});
  body();
  ImGui::EndChild();
}

bool primary_action_button(std::string_view label) {
  return teal_button(label, 6, {120, 34});
}

void transmission_review_buttons(bool& send, bool& back) {
  // Laid out from the right: the send button ends the row, the way back stands left of it.
  static constexpr const char* send_label = "Einmal an ChatGPT senden";
  static constexpr const char* back_label = "Zurück zum Bearbeiten";
  const ImGuiStyle& style = ImGui::GetStyle();
  const float send_width = teal_button_size(send_label, {120, 34}).x;
  const float back_width = ImGui::CalcTextSize(back_label).x + 2 * style.FramePadding.x;
  const float left = ImGui::GetCursorPosX();
  // Example: left 8, 600 available, send 200, back 150, spacing 8 gives back_x = 250; send then
  // starts at 408 and ends at 608, the right edge. In a narrow row the way back stays at `left`
  // and send overruns on the right.
  const float back_x =
      std::max(left, left + ImGui::GetContentRegionAvail().x - send_width - style.ItemSpacing.x - back_width);
  ImGui::SetCursorPosX(back_x + back_width + style.ItemSpacing.x);
  // `send` is overwritten each frame, while `back` is only ever set, so the caller has to clear
  // `back`. Send is drawn first although it stands on the right, which also puts it first in
  // ImGui's item order.
  send = primary_action_button(send_label);
  ImGui::SameLine(back_x);
  if (look::button(back_label)) back = true;
}

look::ButtonResponse check_or_adopt_button(bool enabled, bool adopt_stage, bool italian) {
  DisabledScope scope(!enabled);
  const char* label = adopt_stage ? (italian ? "Applica" : "Übernehmen")
                                  : (italian ? "Verifica modifiche" : "Änderungen prüfen");
  look::ButtonResponse r;
  r.clicked = teal_button(label, 5, {68, 31});
  // Hover and size refer to the last item submitted, so nothing may be drawn between the button
  // and these two reads. While disabled, hover reads false.
  r.hovered = ImGui::IsItemHovered();
  r.height = ImGui::GetItemRectSize().y;
  return r;
}

}  // namespace ortval::knoepfe
