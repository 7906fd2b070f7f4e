/*
 * Draws the action rows, headings and small controls of the plan editing panels, each for one
 * frame in the current ImGui window. The caller owns all state and passes it in; clicks come back
 * through bool references or callbacks. The conditions for applying a change are mostly separate
 * functions without any drawing, which the rows call to enable their buttons. Some rows overwrite
 * their flags on every call while others hand them to raise, so a caller must look at the row
 * before reusing a flag.
 */
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::stuecke {

namespace {

// Belongs to the item drawn last, so it must directly follow its button. The "%s" keeps a percent
// sign in the text from being read as a format.
void hover_text(const char* text) {
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

}  // namespace

// The angle comes from the GUI time alone, so no state is needed. At 6 radians per second a turn
// takes about 1.05 s, and the arc covers 4.5 of the 6.28 radians, which leaves the visible gap.
void spinner(float radius) {
  const ImVec2 p = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(radius * 2, radius * 2));
  const float t = static_cast<float>(ImGui::GetTime()) * 6;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  // The stroke is 2.5 wide and reaches 1.25 beyond its path; drawing the path 1.5 inside the
  // radius keeps it within the reserved square.
  dl->PathArcTo(ImVec2(p.x + radius, p.y + radius), radius - 1.5f, t, t + 4.5f, 16);
  dl->PathStroke(IM_COL32(kAccent.r, kAccent.g, kAccent.b, 255), 0, 2.5f);
}

bool cost_apply_enabled(bool has_snapshot, bool draft_differs) {
  return has_snapshot && draft_differs;
}

// Both flags are assigned on every call, so a click lasts for one frame only. The close button
// receives the same condition as the apply button, so the two change together.
void cost_apply_close_row(bool has_snapshot, bool draft_differs, bool& apply, bool& close) {
  apply = knoepfe::closure_button(knoepfe::ClosureButton::cost_view,
                                  cost_apply_enabled(has_snapshot, draft_differs));
  same_line();
  close = close_or_discard_button(has_snapshot && draft_differs);
}

void cost_actions_row(bool has_snapshot, bool draft_differs, bool& csv, bool& apply, bool& close) {
  csv = plain_choice_button("Entwurf als CSV");
  same_line();
  framed_group([&] { cost_apply_close_row(has_snapshot, draft_differs, apply, close); });
}

std::string_view type_first_button_label(bool entry_open) {
  return entry_open ? "Zum Detail" : "Abbrechen";
}

// With an open entry the reload button is not drawn and its flag stays untouched.
void type_dialog_actions(bool entry_open, bool& first, bool& reload, const Body& lower_row) {
  raise(first, plain_choice_button(type_first_button_label(entry_open)));
  if (!entry_open) {
    same_line();
    raise(reload, plain_choice_button("Stand neu laden"));
    hover_text("Änderungen in der Vorschau verwerfen");
  }
  same_line();
  framed_group(lower_row);
}

// Choosing a template also takes over its name unless keep_name is set, which protects a name
// already given. An empty choice equals no index, so no row is marked then.
void type_template_choices(const std::vector<std::string>& names, std::optional<std::size_t>& chosen,
                           std::string& type_name, bool keep_name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The index separates rows whose names are equal; by name alone they would share one ImGui
    // identity.
    ImGui::PushID(static_cast<int>(i));
    if (look::selectable(names[i].c_str(), chosen == i)) {
      chosen = i;
      if (!keep_name) type_name = names[i];
    }
    ImGui::PopID();
  }
}

// Applying needs a valid preview that still matches the draft. After a further edit the button is
// disabled until the preview has caught up, so only what was shown can be applied.
void binding_apply_discard_row(bool preview_valid, bool draft_equals_preview, bool& apply, bool& discard) {
  raise(apply, highlighted_apply_button("Übernehmen", preview_valid && draft_equals_preview, 158));
  same_line();
  raise(discard, plain_choice_button("Verwerfen", 117));
}

// Leaves a margin around the dialog within fixed limits. A screen of 800 × 600 gives 728 × 410;
// one of 1280 × 800 reaches both upper limits and gives 946 × 590.
std::pair<float, float> storey_arrangement_size(float screen_width, float screen_height) {
  return {std::clamp(screen_width - 72, 520.0f, 946.0f), std::clamp(screen_height - 190, 245.0f, 590.0f)};
}

void storey_arrangement_heading(const Body& first_section) {
  heading("Geschosse anordnen", 21);
  framed_group(first_section);
}

void storey_arrangement_cancel(bool& cancel, bool& check) {
  cancel = plain_choice_button("Abbrechen");
  same_line();
  framed_group([&] { check = look::semi_choice_button(0, "Änderungen prüfen", true).clicked; });
}

void storey_arrangement_back_discard(bool& back, bool& discard, const Body& closing_part) {
  back = plain_choice_button("Zurück");
  same_line();
  discard = plain_choice_button("Verwerfen");
  same_line();
  framed_group(closing_part);
}

// The number of pending changes drives both buttons: at zero nothing can be applied, and the close
// button is told that there is nothing to discard.
void structure_apply_close_row(std::uint64_t pending, bool& apply, bool& close) {
  apply = knoepfe::closure_button(knoepfe::ClosureButton::structure_changes, pending > 0);
  same_line();
  close = close_or_discard_button(pending > 0, 118);
}

void structure_change_count(std::uint64_t pending, bool& apply, bool& close) {
  secondary_label(count_text(pending, " Änderungen"));
  framed_group([&] { structure_apply_close_row(pending, apply, close); });
}

void offset_note_and_actions(const Body& row) {
  coloured_text("Links und rechts gelten in Zeichenrichtung.", 12, kSecondary);
  framed_group(row);
}

// An empty message counts as the absence of an objection; any text in it blocks applying, as do a
// running job and settings changed since the preview.
bool trim_join_apply_enabled(bool busy, std::string_view message, bool job_running,
                             bool settings_as_previewed) {
  return !busy && message.empty() && !job_running && settings_as_previewed;
}

void trim_join_close_button(bool& close) {
  raise(close, look::button("Schließen"));
}

void trim_join_apply_discard_row(bool busy, std::string_view message, bool job_running,
                                 bool settings_as_previewed, bool& apply, bool& discard) {
  raise(apply,
        knoepfe::closure_button(knoepfe::ClosureButton::trim_join,
                                trim_join_apply_enabled(busy, message, job_running, settings_as_previewed)));
  same_line();
  raise(discard, plain_choice_button("Verwerfen"));
}

// Computes the width of trim_join_apply_discard_row without drawing it: the apply button, one item
// spacing, and the text of "Verwerfen" with padding on both sides. A change to the buttons of that
// row has to be repeated here.
float trim_join_apply_discard_width() {
  const auto& fonts = plattform::gui::fonts();
  if (fonts.semi) ImGui::PushFont(fonts.semi);
  const float discard = ImGui::CalcTextSize("Verwerfen").x + 2 * ImGui::GetStyle().FramePadding.x;
  if (fonts.semi) ImGui::PopFont();
  return knoepfe::closure_button_look(knoepfe::ClosureButton::trim_join).width +
         ImGui::GetStyle().ItemSpacing.x + discard;
}

// The section needs an existing stair whose draft has been adopted, and waits while the panel is
// busy.
bool stair_section_enabled(const StairPanelState& s) {
  return s.stair_exists && !s.busy && s.draft_is_adopted;
}

// Draws two buttons and places the third beside them or on the next line, depending on the room
// left. All three flags are overwritten on every call.
void stair_panel_tool_row(const StairPanelState& s, bool& model_3d, bool& section, bool& multi_flight) {
  const float row_left = ImGui::GetCursorScreenPos().x;
  model_3d = look::tool_button(90, 34, "cube", "3D-Modell", false, false).clicked;
  hover_text("Übernommenen Stand mit geöffnetem Dach zeigen");
  same_line();
  ImGui::BeginDisabled(!stair_section_enabled(s));
  section = look::button("Schnitt am Lauf") && stair_section_enabled(s);
  ImGui::EndDisabled();
  hover_text("Schnittlinie A–A auf die Laufachse setzen");
  // A side panel is narrower than the three buttons: the last one then opens a line of its own instead of
  // being cut off at the panel's edge.
  const float used = ImGui::GetItemRectMax().x - row_left + ImGui::GetStyle().ItemSpacing.x;
  if (s.row_width - used >= knoepfe::closure_button_look(knoepfe::ClosureButton::turn_stair).width)
    same_line();
  multi_flight = knoepfe::turn_stair_bar_button(s.row_width, !s.order_running);
}

// Keeps the 3D icon at the right edge and puts the further actions to its left when there is room.
// Starting at 8 with 300 available, the icon stands at 276 and 268 remain for the actions.
void show_stair_actions(bool& model_3d, const Body& further_actions) {
  constexpr float icon_w = 32, icon_h = 30;
  ImGui::PushID("stair_actions");
  const float start_x = ImGui::GetCursorPosX();
  const float right = start_x + ImGui::GetContentRegionAvail().x;
  const float icon_x = std::max(start_x, right - icon_w);
  const float remaining = icon_x - start_x;
  if (further_actions && remaining > kStairActionsMinWidth) {
    // Right to left: the group ends at the icon, its width taken from the previous frame.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // The width is known only after the group has been drawn, so it is kept in the window's
    // storage for the next frame. It reads 0 the first time, and the group then starts one gap
    // left of the icon until the following frame corrects it.
    const ImGuiID memory = ImGui::GetID("further_width");
    const float style_gap = ImGui::GetStyle().ItemSpacing.x;
    ImGui::SetCursorPosX(std::max(start_x, icon_x - style_gap - storage->GetFloat(memory, 0)));
    ImGui::BeginGroup();
    further_actions();
    ImGui::EndGroup();
    storage->SetFloat(memory, ImGui::GetItemRectSize().x);
    ImGui::SameLine();
  }
  ImGui::SetCursorPosX(icon_x);
  raise(model_3d, look::tool_button(icon_w, icon_h, "cube", "", false, false).clicked);
  hover_text("Übernommenen Stand mit geöffnetem Dach zeigen");
  ImGui::PopID();
}

void opening_offset_state_heading(bool has_preview, std::uint64_t state_number) {
  heading(has_preview ? "Vorschau" : "Entwurf", 14, kAccent);
  secondary_label("Stand " + count_text(state_number));
}

// The callback runs only when idle, and the message changes only when it returns a reason; a
// successful start leaves an older message in place.
void opening_offset_check_button(bool idle, const std::function<std::optional<std::string>()>& start,
                                 std::string& message) {
  if (knoepfe::enabled_choice_button(idle, knoepfe::ClosureButton::offset_check).clicked && idle && start)
    if (auto failure = start()) message = *failure;
}

// Returns whether the group is open and leaves the cursor on the heading's row, right_width before
// the right edge, for the caller's own controls. With a content edge at 400 and a right_width of
// 90 they start at 310.
bool heading_group(const char* title, float size, float right_width) {
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  // The scale is relative to the current font, so dividing by its size yields the wanted size; the
  // font must be pushed first.
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  const bool open =
      look::collapsing_header(title, ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_AllowItemOverlap);
  ImGui::SetWindowFontScale(1);
  if (semi) ImGui::PopFont();
  ImGui::SameLine(std::max(ImGui::GetContentRegionMax().x - right_width, 0.0f));
  return open;
}

void cut_parts_count(std::uint64_t n) {
  secondary_label(count_text(n));
}

// The callback comes last, after font and scale are restored, so whatever it does cannot inherit
// the small semibold type.
void view_panel_reset_button(const std::function<void()>& reset) {
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  ImGui::SetWindowFontScale(11 / ImGui::GetFont()->FontSize);
  const bool clicked = look::button("Alles zurück");
  ImGui::SetWindowFontScale(1);
  if (semi) ImGui::PopFont();
  hover_text("Alle Grenzen, Sichtbarkeit und Licht zurücksetzen");
  if (clicked && reset) reset();
}

void view_panel_tabs(int& page, const std::function<void()>& reset) {
  const char* labels[] = {"Grenzen", "Sichtbarkeit"};
  ImFont* semi = plattform::gui::fonts().semi;
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6);
  for (int i = 0; i < 2; ++i) {
    if (i) same_line();
    // Read before the button is drawn, so both colours pushed for this tab agree; a click
    // recolours the tabs already passed only in the next frame.
    const bool on = page == i;
    ImGui::PushStyleColor(ImGuiCol_Text,
                          on ? IM_COL32(kAccent.r, kAccent.g, kAccent.b, 255)
                             : IM_COL32(kTabText.r, kTabText.g, kTabText.b, 255));
    ImGui::PushStyleColor(ImGuiCol_Button,
                          on ? IM_COL32(kTabSelected.r, kTabSelected.g, kTabSelected.b, 255)
                             : IM_COL32(kTabFill.r, kTabFill.g, kTabFill.b, 255));
    if (semi) ImGui::PushFont(semi);
    ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
    if (look::button(labels[i])) page = i;
    ImGui::SetWindowFontScale(1);
    if (semi) ImGui::PopFont();
    ImGui::PopStyleColor(2);
  }
  ImGui::PopStyleVar();
  // On the tab row's end: the panel is short, and a row of its own would push its last lines out of view.
  same_line();
  framed_group([&] { view_panel_reset_button(reset); });
}

// The cancel button stays visible without a callback, but a click then has no effect.
void local_check_progress_row(const std::function<void()>& cancel) {
  spinner(7);
  same_line();
  coloured_text("Lokale Prüfung …", 12, kSecondary);
  same_line();
  if (look::small_button("Abbrechen") && cancel) cancel();
}

}  // namespace ortval::stuecke
