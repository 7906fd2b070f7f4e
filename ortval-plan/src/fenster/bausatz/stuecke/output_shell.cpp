/*
 * Draws the editor shell and its dialogs in ImGui's immediate mode: each piece paints itself for
 * the current frame and reports a click through a callback or a variable of the caller. Nothing
 * but the constant workspace list is kept here between frames. The order panel and the office
 * templates dialog are small state machines whose state lives in the caller's OutputOrder and
 * OfficeDialog. Pieces read and write that state in drawing order, so a change made by an early
 * button already counts for the pieces drawn after it in the same frame.
 */
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/card_buttons.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/tool_button.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/rail.hpp"

namespace ortval::stuecke {

namespace {

ImU32 colour(const Rgb& c) {
  return IM_COL32(c.r, c.g, c.b, 255);
}

void semi_sized(std::string_view text, float size, Rgb ink) {
  heading(text, size, ink);
}

// Caption, icon and width in points of one switcher button; an empty icon name stands for a button
// with text alone.
struct ViewButton {
  EditorView view;
  const char* label;
  const char* icon;
  float width;
};
// Indexed by the numeric value of EditorView, so the rows must keep the order of the enumerators.
// EditorView::three_d has the value 2 and therefore picks the third row, "3D".
constexpr ViewButton kViewButtons[] = {{EditorView::plan, "Grundriss", "plan", 106},
                                       {EditorView::section, "Schnitt", "", 72},
                                       {EditorView::three_d, "3D", "cube", 59},
                                       {EditorView::details, "Details", "", 74},
                                       {EditorView::stair, "Treppe", "", 72}};

}  // namespace

// The flags may be set together, and the first match wins: stair, then details, then section. With
// stair_open and section_open both true the result is the stair view. three_d decides only when
// none of the others is open.
EditorView current_editor_view(bool stair_open, bool detail_open, bool section_open, bool three_d) {
  if (stair_open) return EditorView::stair;
  if (detail_open) return EditorView::details;
  if (section_open) return EditorView::section;
  return three_d ? EditorView::three_d : EditorView::plan;
}

// Plan and 3D stay reachable during an open change; the other views wait until it is closed.
bool editor_view_enabled(EditorView view, bool change_open) {
  return view == EditorView::plan || view == EditorView::three_d || !change_open;
}

std::vector<EditorView> switcher_views(std::size_t storeys) {
  std::vector<EditorView> out{
      EditorView::plan, EditorView::section, EditorView::three_d, EditorView::details};
  if (storeys >= 2) out.push_back(EditorView::stair);
  return out;
}

// Draws one button per available view and then the caller's part on the same row. A click on the
// view already shown is dropped, so send hears only of real switches.
void view_switcher(EditorView current, std::size_t storeys, bool change_open,
                   const std::function<void(EditorView)>& send,
                   const std::function<void(bool wide)>& right_part) {
  // Measured before the first button moves the cursor: the 820 limit below applies to the whole
  // row, not to what the buttons leave over.
  const float avail = ImGui::GetContentRegionAvail().x;
  bool first = true;
  for (EditorView v : switcher_views(storeys)) {
    const ViewButton& b = kViewButtons[static_cast<int>(v)];
    if (!first) same_line();
    first = false;
    const bool clicked =
        look::view_switch_button(editor_view_enabled(v, change_open), b.width, b.icon, b.label, v == current);
    if (clicked && v != current && send) send(v);
  }
  same_line();
  framed_group([&] {
    if (right_part) right_part(avail >= 820);
  });
}

// Built on the first call and kept until the program ends, so references to entries stay valid.
// Rows of one group stand next to each other. Only "Architektur" carries the plan view flag and so
// stays usable during a change.
const std::vector<WorkspaceEntry>& workspace_entries() {
  static const std::vector<WorkspaceEntry> entries{
      {"PROJEKT", "Projekt", "projekt", 2, false},
      {"PROJEKT", "Aufmaß", "aufmass", 3, false},
      {"PROJEKT", "Grundstück", "standort", 7, false},
      {"PROJEKT", "Bestand und Umbau", "umbau", 5, false},
      {"PLANUNG", "Architektur", "entwurf", 4, true},
      {"PLANUNG", "Gebäudetechnik", "ausbau", 6, false},
      {"PLANUNG", "Koordination", "koordination", 9, false},
      {"PLANUNG", "Analyse", "analyse", 8, false},
      {"ERGEBNISSE", "Planausgabe", "ausgabe", 10, false},
      {"ERGEBNISSE", "Mengen und Kosten", "mengen", 22, false},
      {"ERGEBNISSE", "Baustelle", "baustelle", 23, false},
  };
  return entries;
}

void workspace_list_entry(const WorkspaceEntry& entry, std::string_view current_key, bool change_open,
                          const std::function<void(const WorkspaceEntry&)>& send, bool rail_expanded) {
  const bool enabled = entry.plan_view_command || !change_open;
  ImGui::BeginDisabled(!enabled);
  const bool clicked =
      workspace_nav_button({entry.key, entry.label, entry.icon}, entry.key == current_key, rail_expanded)
          .clicked;
  ImGui::EndDisabled();
  // A disabled item normally reports no hovering; the flag lifts that, so the reason can be shown
  // exactly when the entry is blocked.
  if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("Zuerst die aktuelle Änderung prüfen.");
  if (clicked && enabled && send) send(entry);
}

namespace {

// Drawn after the heading, so the heading follows a switch from the next frame.
void help_language_switch(bool& italian) {
  language_switch(italian);
}

}  // namespace

void keyboard_help_heading(bool& italian) {
  heading(italian ? "Scorciatoie" : "Tastaturhilfe", 21);
  framed_group([&] { help_language_switch(italian); });
}

// The result is collected inside the framed group and returned once the group is closed. Without
// content the answer is false.
bool account_window_body(const std::function<bool()>& content) {
  bool result = false;
  framed_group([&] {
    if (content) result = content();
  });
  return result;
}

// Outside a menu the button and the popup work as a pair: a click marks the popup as open, and
// BeginPopup further down draws it in this and later frames until it closes. Both calls must use
// the same name at the same ID level.
void file_menu_button(bool inside_menu, const Body& entries, ImVec2 size) {
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  // The button's own click, so that keyboard activation opens the menu as a pointer click does.
  const bool open = inside_menu ? ImGui::BeginMenu("Datei") : false;
  if (!inside_menu && look::button("Datei", size)) ImGui::OpenPopup("##dateimenue");
  // Popped before the entries are drawn, so only the "Datei" caption is semibold.
  if (semi) ImGui::PopFont();
  if (inside_menu) {
    if (open) {
      if (entries) entries();
      ImGui::EndMenu();
    }
    return;
  }
  if (ImGui::BeginPopup("##dateimenue")) {
    if (entries) entries();
    ImGui::EndPopup();
  }
}

void command_search_card(const Body& search) {
  titled_card({"Befehl oder Bauteil suchen", 19, true}, search);
}

namespace {

// The order field holds at most 640 characters.
}  // namespace

// Without a start callback nothing happens. An order that starts leaves text and message as they
// are; only a returned reason is written to the message.
void send_output_order(OutputOrder& order,
                       const std::function<std::optional<std::string>(const std::string&)>& start_order) {
  if (!start_order) return;
  if (auto failure = start_order(order.text)) order.message = *failure;
}

// Shows one of three states, tested in this order: a running job, an open proposal, the entry row.
// A running job thus hides a proposal that is open at the same time, and the field and its buttons
// exist only when neither applies.
void output_order_panel(OutputOrder& order, float panel_width, const std::function<void()>& start_dictation,
                        const std::function<std::optional<std::string>(const std::string&)>& start_order,
                        const Body& job_part, const Body& proposal_part) {
  const ImVec2 badge = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(22, 22));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddCircleFilled(ImVec2(badge.x + 11, badge.y + 11), 11, colour(kAccent));
  dl->AddText(ImVec2(badge.x + 5, badge.y + 3), look::col32(look::white), "ai");
  same_line();
  semi_sized("Lokale KI", 14, kAccent);
  if (order.job_started) {
    spinner(8);
    // Whole seconds since the start, never below zero. A job started at 12.4 shows 3 s when the
    // GUI time is 15.9.
    same_line();
    const auto seconds =
        static_cast<long long>(std::max(0.0, std::floor(ImGui::GetTime() - *order.job_started)));
    semi_sized("Planstand wird vorbereitet   ·   " + std::to_string(seconds) + " s", 14, kInk);
    coloured_text("Du kannst weiterzeichnen.", 12, kSecondary);
    framed_group(job_part);
    return;
  }
  if (order.proposal_open) {
    semi_sized("Planblätter vorbereitet", 14, kInk);
    coloured_text("Änderungen rechts prüfen. Bisher wurde keine Datei geschrieben.", 12, kSecondary);
    framed_group(proposal_part);
    return;
  }
  // The 355 points are left for the buttons to the right of the field. A panel of 700 gives a
  // field of 345; below 585 the field stays at 230.
  ImGui::SetNextItemWidth(std::max(panel_width - 355, 230.0f));
  ImGui::SetWindowFontScale(14 / ImGui::GetFont()->FontSize);
  // The vertical padding fills the field up to a height of 36: text of size 14 gets (36 - 14) / 2
  // = 11 above and below. Larger text than 36 gets none instead of a negative padding.
  ImGui::PushStyleVar(
      ImGuiStyleVar_FramePadding,
      ImVec2(ImGui::GetStyle().FramePadding.x, std::max((36 - ImGui::GetFontSize()) / 2, 0.0f)));
  // Typing or a paste into a full field drops what it adds, never the end of the text already there.
  plattform::gui::text_field("##auftrag", order.text, "Index, Sprache, Papier und Maßstab …", 0, 0, 640);
  ImGui::PopStyleVar();
  // Enter sends the order, while leaving the field by a click does not, hence both conditions.
  // IsItemDeactivated asks about the last item drawn, so the query must stand before the next
  // button.
  ImGui::SetWindowFontScale(1);
  const bool enter_left =
      ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter));
  same_line();
  const bool dictate =
      knoepfe::enabled_choice_button(
          !order.dictation_running, order.dictation_running ? "Hört zu …" : "Diktat", 77, false)
          .clicked;
  // Dictation starts with an empty field: the earlier text is cleared before the callback runs,
  // and the target flag marks this order as the receiver.
  if (dictate && !order.dictation_running) {
    order.dictation_target = true;
    order.text.clear();
    if (start_dictation) start_dictation();
  }
  same_line();
  if (plain_choice_button("Beispiel", 78)) order.text = std::string(kOutputOrderExample);
  same_line();
  // Drawn after the dictation and example buttons, so sending uses the text as they left it. While
  // dictation runs, neither the button nor Enter sends an order.
  const bool prepare =
      knoepfe::enabled_choice_button(!order.dictation_running, knoepfe::ClosureButton::plan_output).clicked &&
      !order.dictation_running;
  if (prepare || (enter_left && !order.dictation_running)) send_output_order(order, start_order);
}

// The tab is changed before the page is called, so a page that reads it shows the new choice in
// the same frame; the highlight follows one frame later because it is passed in before the click
// is known. A value outside 0 to 6 highlights no tab.
void output_tabs(int& tab, std::uint64_t check_entries, const Body& page, const Body& row_end) {
  const std::string checks = "Prüfliste   " + std::to_string(check_entries);
  const std::pair<std::string, float> tabs[] = {{"Planblatt", 90},
                                                {"Räume", 73},
                                                {"Mengen", 84},
                                                {"Öffnungen", 99},
                                                {checks, 113},
                                                {"IFC-Abgleich", 119},
                                                {"Schichten", 92}};
  // The bar keeps its own spacing of 6, also for the commands at its right end.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6, 6));
  for (int i = 0; i < 7; ++i) {
    if (i) same_line();
    ImGui::PushID(i);
    if (look::tool_button(tabs[i].second, 33, "", tabs[i].first, tab == i, false).clicked) tab = i;
    ImGui::PopID();
  }
  if (row_end) {
    same_line();
    row_end();
  }
  // Restored before the page is drawn, so the tight spacing stays with the bar.
  ImGui::PopStyleVar();
  framed_group(page);
}

// A proposal of the model takes precedence: with both flags set the chip reads "KI-Vorschlag", not
// "Vorschau".
std::string_view output_state_chip_text(bool ai_proposal, bool meta_differs) {
  if (ai_proposal) return "KI-Vorschlag";
  return meta_differs ? "Vorschau" : "Entwurf";
}

void output_state_chip(bool ai_proposal, bool meta_differs) {
  heading(output_state_chip_text(ai_proposal, meta_differs), 12, kAccent);
}

// One flag stands for both tabs, so exactly one is selected: true is "Prüfung", false is
// "Auftrag".
void window_details_tabs(bool& review) {
  if (plain_tab("Prüfung", review)) review = true;
  same_line();
  if (plain_tab("Auftrag", !review)) review = false;
}

void window_details_heading(std::uint64_t marked, std::uint64_t queued, bool& review) {
  heading("Fensterdetails", 21);
  secondary_label(count_text(marked, " markiert   ·   ") + count_text(queued, " in der Warteliste"));
  framed_group([&] { window_details_tabs(review); });
}

void window_details_close_and_note(bool review, std::uint64_t chosen, bool& close, const Body& actions) {
  raise(close, plain_choice_button("Schließen"));
  same_line();
  secondary_label(count_text(chosen, " gewählt"));
  same_line();
  secondary_label(review ? "Nur die markierten Details werden gemeinsam übernommen."
                         : "Die KI bearbeitet die Fenster nacheinander, während du weiterzeichnest.");
  framed_group(actions);
}

// A message blocks the review even when the draft is valid and differs, so it has to be cleared
// before anything can be applied.
bool office_review_enabled(const OfficeDialog& d) {
  return !d.message && d.draft_valid && d.draft_differs;
}

void office_templates_heading(OfficeDialog& d) {
  heading(d.italian ? "Modelli di studio" : "Bürovorlagen", 22);
  framed_group([&] { office_language_switch(d); });
}

void office_language_switch(OfficeDialog& d) {
  language_switch(d.italian);
  same_line();
  secondary_label(d.italian ? "Interfaccia" : "Dialog");
}

// Applying takes two clicks. The first sets apply_confirmation and withdraws an open question
// about discarding; the second sets apply. The condition is checked again each time, so a draft
// that has become invalid in between cannot be applied. Neither apply nor the confirmation is
// reset here.
void office_review_button(OfficeDialog& d, bool& apply) {
  const bool enabled = office_review_enabled(d);
  const bool clicked = knoepfe::check_or_adopt_button(enabled, d.apply_confirmation, d.italian).clicked;
  if (!clicked || !enabled) return;
  if (d.apply_confirmation) {
    apply = true;
  } else {
    d.apply_confirmation = true;
    d.discard_confirmation = false;
  }
}

// The left button closes the dialog or, once applying awaits confirmation, steps back to editing.
// The middle shows the question about discarding or the status line, and the right holds the
// review button.
void office_confirm_controls(OfficeDialog& d, float dialog_width, bool& close, bool& apply) {
  const bool it = d.italian;
  // Text after "###" alone forms the ImGui identity, so the button stays the same item when its
  // caption changes with the state or the language.
  ImGui::PushID("office_first");
  if (d.apply_confirmation) {
    if (plain_choice_button(std::string(it ? "Correggi" : "Korrigieren") + "###first"))
      d.apply_confirmation = false;
  } else {
    raise(close, plain_choice_button(std::string(it ? "Chiudi" : "Schließen") + "###first"));
  }
  ImGui::PopID();
  same_line();
  // "Verwerfen" closes the dialog through d.open and not through close, so the caller has to watch
  // both.
  if (d.discard_confirmation) {
    ImGui::AlignTextToFramePadding();
    ImGui::PushStyleColor(ImGuiCol_Text, colour(kWarning));
    ImGui::TextUnformatted(it ? "Scartare le modifiche?" : "Änderungen verwerfen?");
    ImGui::PopStyleColor();
    same_line();
    if (plain_choice_button(it ? "Scarta" : "Verwerfen")) d.open = false;
    same_line();
    if (plain_choice_button(it ? "Continua" : "Weiterarbeiten")) d.discard_confirmation = false;
  } else {
    const std::string& text = d.message ? *d.message : d.status;
    // A message replaces the status. The child window cuts off text that is too long, and its
    // hover text shows the whole line. A dialog of 700 leaves 370 for it; from 370 downwards the
    // width stays at 40.
    const float width = std::max(dialog_width - 330, 40.0f);
    ImGui::BeginChild("##bueroStatus", ImVec2(width, ImGui::GetTextLineHeightWithSpacing()));
    ImGui::PushStyleColor(ImGuiCol_Text, colour(d.message ? kWarning : kAccent));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
    ImGui::EndChild();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text.c_str());
  }
  same_line();
  framed_group([&] { office_review_button(d, apply); });
}

// Font and scale are set before the text is measured, since the width depends on both. A label 150
// wide gives a button of 174, one of 120 the minimum of 166.
void voice_action_button(std::string_view label, bool& action) {
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  ImGui::SetWindowFontScale(13 / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour(kAccent));
  // A string_view need not end in a null character, which the ImGui calls below rely on.
  const std::string text(label);
  const float w = std::max(166.0f, ImGui::CalcTextSize(text.c_str()).x + 24);
  raise(action, look::button(text.c_str(), ImVec2(w, 32)));
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
  if (semi) ImGui::PopFont();
}

// The template wording appears only when no opening is chosen; as soon as one is, the count is
// shown even with the flag set.
std::string series_apply_label(std::uint64_t openings, bool template_flag) {
  if (openings == 0 && template_flag) return "Vorlage speichern";
  return count_text(openings, " übernehmen");
}

// Only exactly one takes the singular; zero reads "Ebenen" as well.
void stack_plane_count(std::uint64_t planes) {
  secondary_label(count_text(planes, planes == 1 ? " Ebene" : " Ebenen"));
}

}  // namespace ortval::stuecke
