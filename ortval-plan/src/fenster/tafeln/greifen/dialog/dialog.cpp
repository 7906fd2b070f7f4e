/*
 * Draws the modal dialog for one door or window and turns its clicks into calls on the OpeningEdit
 * held in the caller's slot. The start_opening_order functions build the edit, select the opening
 * and fill the slot. From then on show_opening_window_frame polls the running orders, computes the
 * layout, draws title row, drawing, side panel, status line and bottom bar, and empties the slot
 * after a close request. There is no single state variable: question, entry, check, order and
 * draft follow from several flags of the edit, and the order in which a function tests them
 * decides which one wins. Failures of the bottom bar's actions land in the edit's error text,
 * which the status line shows.
 */
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/eingabezeilen/felder.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/ansicht.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/pruefen.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/seite.hpp"
#include "ortval-plan/src/modell/greifen/auftrag.hpp"
#include "ortval-plan/src/modell/greifen/lage.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::greifen {
namespace {

const ImVec4 ink = look::vec4(look::text_navy);
const ImVec4 accent = look::vec4(look::teal);
const ImVec4 muted = look::vec4(look::muted);
const ImVec4 red = look::vec4(look::warning_red);
const ImU32 separator_line = look::col32(look::border_grey);
// The fixed rows around the main area; the layout's height leaves room for them.
constexpr float kTopBarHeight = 31, kStatusLineHeight = 18, kBottomBarHeight = 34;

// The switch has no default, so a compiler that warns about unhandled enum values can point out a
// new Tone. Until it gets a case, such a tone falls through to ink.
ImVec4 colour(Tone t) {
  switch (t) {
    case Tone::accent:
      return accent;
    case Tone::muted:
      return muted;
    case Tone::red:
      return red;
    case Tone::ink:
      break;
  }
  return ink;
}

bool is_door(const OpeningEdit& e) {
  return e.context.original.kind == gebaeude::Kind::door;
}

// Stores a failure for the status line. A success leaves an earlier error in place, so a caller
// that needs it gone clears it first, as order_check_button does.
void keep(OpeningEdit& e, const grundlage::Result<void>& r) {
  if (!r) e.error = r.error().text;
}

// BeginDisabled and EndDisabled have to stay paired, which is why both test the same unchanged
// parameter. The result is also tied to `enabled`, so a disabled button never reports a press.
bool button(const char* label, float width, bool enabled = true) {
  if (!enabled) ImGui::BeginDisabled();
  const bool pressed = look::button(label, ImVec2(width, 0));
  if (!enabled) ImGui::EndDisabled();
  return pressed && enabled;
}

// Places the next item so that `width` px end at the right edge of the content.
void align_right(float content, float width) {
  // SameLine reads a non-zero offset as a distance from the window's left edge, but 0 as "directly
  // after the last item". The lower bound, the start of the line, avoids a zero or negative offset
  // when the content is too narrow. Content 551 and width 174 give 377.
  ImGui::SameLine(std::max(content - width, ImGui::GetCursorPosX()));
}

// Draws `row` centred in a bar `height` points high, whatever the height of its own items.
template <class Row>
void fixed_height_bar(float height, Row row) {
  // A bar of 31 with a frame height of 19 starts its row 6 lower; a frame taller than the bar
  // starts at the top, because the offset is never negative.
  const ImVec2 start = ImGui::GetCursorScreenPos();
  ImGui::SetCursorScreenPos(
      ImVec2(start.x, start.y + std::max(0.0f, (height - ImGui::GetFrameHeight()) / 2)));
  row();
  // The row may leave the cursor anywhere. Going back to the start and submitting a Dummy of the
  // bar's height makes the next item's position independent of what the row drew.
  ImGui::SetCursorScreenPos(start);
  ImGui::Dummy(ImVec2(0, height));
}

// Serves a focus request of the entry field once it is active: no selection, the cursor at the end.
int cursor_to_end(ImGuiInputTextCallbackData* data) {
  // UserData must point to a bool; entry_field passes the edit's entry_focus. Clearing it here,
  // inside the active field, ends the request, so entry_field stops asking for focus and for this
  // callback in the next frame.
  bool& request = *static_cast<bool*>(data->UserData);
  if (request) {
    data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
    request = false;
  }
  return 0;
}

// True while a release is open, a dictation runs or a local model order is pending. In order mode
// the bottom bar then offers a way to cancel instead of the check button.
bool running(const OpeningEdit& e) {
  return release_open(e) || e.dictation || e.pending_local.has_value();
}

}  // namespace

// Reacts only to a real change, so clicking the choice already set does not touch the panel. A
// change also clears panel_shown, which in the compact layout brings the drawing with the chosen
// measures into view.
void proposal_switch_row(OpeningEdit& e, const std::string& hint) {
  if (look::radio_button("Vorschlag", !e.show_before) && e.show_before)
    e.show_before = false, e.panel_shown = false;
  ImGui::SameLine();
  if (look::radio_button("Bisher", e.show_before) && !e.show_before)
    e.show_before = true, e.panel_shown = false;
  if (hint.empty()) return;
  ImGui::SameLine();
  // The scale is relative to the loaded font: at a font size of 16 it is 13 / 16 = 0.8125. It
  // belongs to the window and would apply to all later text there, so it is set back to 1
  // afterwards.
  ImGui::SetWindowFontScale(13.f / ImGui::GetFont()->FontSize);
  ImGui::TextColored(muted, "%s", hint.c_str());
  ImGui::SetWindowFontScale(1.f);
}

bool workflow_button(float width, const char* caption, bool enabled) {
  return button(caption, width, enabled);
}

// Mode 1 moves the proposal into the draft; any other mode checks the order text. The button is
// disabled while the earlier measures are shown, so a proposal cannot be taken while something
// else is on view.
void order_check_button(int mode, bool enabled, OpeningEdit& e, app::EditorState&) {
  if (!workflow_button(186, mode == 1 ? "In den Entwurf" : "Auftrag prüfen", enabled && !e.show_before))
    return;
  e.error.clear();
  keep(e, mode == 1 ? take_proposal_into_draft(e) : check_order_directly(e));
}

const char* grip_gesture_hint(ViewMode mode) {
  return mode == ViewMode::three_d
             ? "Punkt ziehen oder Zahl anklicken · Ziehen dreht die Ansicht · Umschalt verschiebt"
             : "Punkt ziehen oder Zahl anklicken · Mausrad zum Zoomen · Doppelklick zum Einpassen";
}

// A fresh snapshot for the title frame, which gets values and no access to the edit. Any original
// that is not a door gets the window's kind, as is_door knows only these two cases.
rahmen::OpeningTitleState opening_title_state(const OpeningEdit& e, bool compact) {
  rahmen::OpeningTitleState t;
  t.kind = is_door(e) ? 3 : 4;
  t.id = static_cast<std::int32_t>(e.context.original.id);
  t.host = static_cast<std::int32_t>(e.context.wall.id);
  t.order_idle = !e.order_mode;
  t.proposal_open = e.proposal.has_value();
  t.change_prepared = e.check.has_value();
  // What else keeps the chooser closed: a pending question, a stale edit or an open entry, a check result.
  t.blocked[0] = e.mode != EditMode::normal;
  t.blocked[1] = e.stale || e.entry_active;
  t.blocked[2] = e.check.has_value();
  t.second_row_layout = compact;
  return t;
}

void opening_dialog_actions(bool editable, OpeningEdit& e, const std::string& title, std::uint32_t opening_id,
                            app::EditorState& editor, float width) {
  const bool compact = width < kOpeningDialogWide;
  // Cleared before the combo and set again only while its list is open, so after the title row the
  // flag describes this frame. show_opening_window_frame relies on that for its click and Escape
  // handling.
  e.chooser_open = false;
  rahmen::text("Am Bauteil ändern", 17, rahmen::kInk);
  ImGui::SameLine();
  const std::string name = compact ? opening_short_name(e) : title;
  if (editable) {
    ImGui::SetNextItemWidth(compact ? 164 : 239);
    if (look::begin_combo("##Öffnungen im Geschoss", name.c_str())) {
      e.chooser_open = true;
      std::vector<eingabezeilen::NumberEntry> entries;
      entries.reserve(e.storey_openings.size());
      for (const auto& [id, entry] : e.storey_openings) entries.push_back({id, entry});
      // Starting from the current id means that an untouched list, or a click on the opening
      // already being edited, causes no switch.
      std::uint32_t chosen = opening_id;
      eingabezeilen::number_search_list(e.chooser_text, entries, chosen);
      ImGui::EndCombo();
      // The switch comes after EndCombo because it can put another opening in place of this edit;
      // the list and the ImGui popup are finished by then.
      if (chosen != opening_id) choose_opening(e, editor, chosen);
    }
  } else {
    ImGui::TextColored(accent, "%s", name.c_str());
  }
  if (!compact) {
    ImGui::SameLine();
    rahmen::text(e.context.label + " · " + format_m_text(e.context.z), 13.5f, rahmen::kSlate);
  }
  const bool reviewed = e.check || e.proposal;
  if (compact) {
    // The compact layout has room for either the panel or the drawing, so these two entries act as
    // tabs on panel_shown. The first is named after what the panel holds, with a check result
    // ahead of an order.
    const char* first = e.check ? "Prüfung" : e.order_mode ? "Auftrag" : "Maße";
    align_right(width, 160);
    if (look::selectable(first, e.panel_shown, 0, ImVec2(70, 0))) e.panel_shown = true;
    ImGui::SameLine();
    if (look::selectable("Zeichnung", !e.panel_shown, 0, ImVec2(80, 0))) e.panel_shown = false;
  } else if (editable) {
    const bool wide = width > 1090;
    // The offset reserves 182 for the button and, above a width of 1090, another 150 for the wall
    // length behind it: at 1200 the button starts at 1200 - 332 = 868.
    align_right(width, wide ? 182 + 150 : 182);
    if (button("Auftrag eingeben", 182)) enter_order_mode(e);
    if (wide) {
      ImGui::SameLine();
      rahmen::text("Wandlänge " + format_m_text(e.context.length), 13.5f, rahmen::kSlate);
    }
  } else if (reviewed) {
    align_right(width, 190);
    proposal_switch_row(e, "");
  } else {
    const char* heading = e.entry_active    ? "Maß eingeben"
                          : release_open(e) ? "Freigabe prüfen"
                          : e.order_mode    ? "Auftrag"
                                            : "Entwurf";
    align_right(width, ImGui::CalcTextSize(heading).x);
    ImGui::TextUnformatted(heading);
  }
}

void opening_dialog_result_row(OpeningEdit& e, const std::string& title) {
  // The layout keeps 28 points for this row below the tabs.
  ImGui::PushID(title.c_str());
  // ImGui derives ids from labels. The surrounding PushID keeps these radio buttons apart from the
  // same pair that opening_dialog_actions can draw in the title row.
  proposal_switch_row(e, grip_gesture_hint(e.view.mode));
  ImGui::PopID();
}

namespace {

// The view draws shown_measures, which may be the prior or proposed size instead of the draft. Its
// result is therefore written to the draft only in an interactive frame. The condition is the same
// as in freely_editable, and the two need to change together.
void grip_area(OpeningEdit& e, const app::Document& editor, float width, float height) {
  const bool interactive =
      e.mode == EditMode::normal && !e.order_mode && !e.check && !e.stale && !e.entry_active;
  const ShownMeasures shown = shown_measures(e);
  ImGui::BeginChild("##griffe", ImVec2(width, height));
  const GripViewResult r = draw_grip_view(e.view,
                                          e.context,
                                          editor.items,
                                          editor.model,
                                          shown.size,
                                          shown.anchor,
                                          shown.hold,
                                          static_cast<std::uint8_t>(e.active),
                                          interactive,
                                          width,
                                          height);
  // The view's label numbers and MeasureKind share one numbering, 0 for width up to 3 for head,
  // cast in both directions. Reordering the enum without the view would activate the wrong
  // measure.
  if (r.kind != no_label) e.active = static_cast<MeasureKind>(r.kind);
  if (r.changed && interactive) {
    e.values = r.size;
    e.error.clear();
  }
  ImGui::EndChild();
}

const char* measure_caption(const OpeningEdit& e) {
  switch (e.active) {
    case MeasureKind::width:
      return "Breite";
    case MeasureKind::position:
      return position_caption(e.anchor);
    case MeasureKind::sill:
      return sill_caption(is_door(e));
    case MeasureKind::head:
      return "Oberkante";
  }
  return "";
}

void entry_field(OpeningEdit& e, const OpeningDialogLayout& l) {
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(measure_caption(e));
  ImGui::SameLine();
  // The field takes what the caption, the unit hint and the buttons leave over: a dialog width of
  // 551 gives 144, and from 625 on it stays at 218.
  ImGui::SetNextItemWidth(std::clamp(l.width - 407, 111.f, 218.f));
  // The toolkit selects the whole text of a field focused from code; the request stays until the field
  // is active, and then puts the cursor after the last character, so typing extends the value shown.
  if (e.entry_focus) ImGui::SetKeyboardFocusHere();
  // ImGui edits a plain char buffer, so the text is copied in for each frame: at most 255 bytes
  // and the closing zero.
  char buf[256];
  const std::size_t n = std::min(e.entry_text.size(), sizeof buf - 1);
  std::copy_n(e.entry_text.data(), n, buf);
  buf[n] = 0;
  // ImGui keeps the editing state of an active field under its id. Opening and measure are part of
  // it, as in "##mass-12-0" for the width of opening 12, so a change of either starts a new field
  // instead of carrying on with the old text.
  const std::string id =
      "##mass-" + std::to_string(e.context.original.id) + "-" + std::to_string(int(e.active));
  const bool enter = look::input_text(
      id.c_str(),
      buf,
      sizeof buf,
      ImGuiInputTextFlags_EnterReturnsTrue | (e.entry_focus ? ImGuiInputTextFlags_CallbackAlways : 0),
      cursor_to_end,
      &e.entry_focus);
  // The typed text is taken over before the buttons below are handled, so Enter applies what was
  // typed in this same frame. Messages are cleared only on a real change; an error from a rejected
  // value stays readable until the user types.
  if (e.entry_text != buf) {
    e.entry_text = buf;
    e.info.clear();
    e.error.clear();
  }
  if (l.width > 659) {
    ImGui::SameLine();
    rahmen::text("mm, cm oder m", 13, rahmen::kSlate);
  }
  align_right(l.width, 100 + 133 + 8);
  if (button("Abbrechen", 100)) start_measure_entry(e, e.active, false);
  ImGui::SameLine();
  if (button("Einsetzen", 133) || enter) keep(e, apply_measure_entry(e));
}

// The branches run from the most urgent state to the plain draft, and each one returns, so exactly
// one set of buttons is drawn. A new state needs its place in this order. Past the first branch
// the mode is normal, so `valid` then only means that the edit is not stale.
void bottom_bar(OpeningEdit& e, app::EditorState& editor, const OpeningDialogLayout& l) {
  const bool valid = e.mode == EditMode::normal && !e.stale;
  if (e.mode != EditMode::normal) {
    if (button("Weiterarbeiten", 154)) e.mode = EditMode::normal;
    align_right(l.width, 174);
    // The mode tells switch_opening_edit whether to close or to open switch_to. The edit may hold
    // another opening afterwards, so nothing more is drawn from it here.
    if (button("Verwerfen", 174)) switch_opening_edit(e, editor, e.mode, e.switch_to);
    return;
  }
  if (e.entry_active) {
    entry_field(e, l);
    return;
  }
  if (e.check) {
    if (button("Korrigieren", 135)) step_back_opening_edit(e, editor);
    align_right(l.width, 218);
    if (button(is_door(e) ? "Tür übernehmen" : "Fenster übernehmen", 218, valid && !e.show_before))
      keep(e, adopt_opening_edit(e, editor));
    return;
  }
  if (e.order_mode && running(e)) {
    // An open release without a job has not been sent yet, so the button says that nothing will be
    // sent. Once the transfer exists, or for a dictation or local order, the same step is called a
    // cancellation.
    const bool unsent_release = release_open(e) && !e.release.job;
    if (button(unsent_release ? "Nicht senden" : "Abbrechen", 146)) step_back_opening_edit(e, editor);
    if (l.compact && !e.panel_shown) {
      align_right(l.width, 146);
      if (button("Zum Auftrag", 146)) e.panel_shown = true;
    }
    return;
  }
  if (e.order_mode) {
    if (button(e.proposal ? "Verwerfen" : "Zurück", 146)) step_back_opening_edit(e, editor);
    align_right(l.width, 186);
    order_check_button(e.proposal ? 1 : 0, valid, e, editor);
    return;
  }
  if (button("Schließen", 114)) request_close_opening_edit(e);
  // In the compact layout the title row holds the tabs instead of "Auftrag eingeben", so the way
  // into the order mode is offered here.
  if (l.compact) {
    ImGui::SameLine();
    if (button("Auftrag", 100, valid)) enter_order_mode(e);
  }
  ImGui::SameLine();
  if (button("Maß eingeben", 130, valid)) start_measure_entry(e, e.active, true);
  align_right(l.width, 166);
  // check_opening_fits returns a message when something does not fit, so an empty result is the
  // good case. Measures equal to the prior ones cannot be checked; a changed anchor or hold alone
  // does not enable the button.
  const bool ready =
      valid && !check_opening_fits(e.context, e.values) && !measures_unchanged(e.values, e.context.prior);
  if (button("Maße prüfen", 166, ready)) keep(e, check_opening_edit(e, editor));
}

}  // namespace

// The fixed amounts leave room for the rows around the main area, plus 28 for the result row in
// the compact layout. In the wide layout a screen of 1280 × 720 gives width 1220, height 508,
// panel about 368 and view about 827, with 25 between them for the separator and its gaps. The
// lower limits win on small screens: 600 available still gives a width of 551.
OpeningDialogLayout opening_dialog_layout(float available_width, float available_height,
                                          bool check_or_proposal) {
  OpeningDialogLayout l;
  l.width = std::clamp(available_width - 60, 551.f, 1510.f);
  l.compact = l.width < kOpeningDialogWide;
  const float extra = l.compact && check_or_proposal ? 28.f : 0.f;
  l.height = std::clamp(available_height - 212 - extra, 154.f, 930.f);
  l.panel = l.compact ? l.width : std::clamp(0.302f * l.width, 349.f, 415.f);
  l.view = l.compact ? l.width : l.width - l.panel - 25;
  return l;
}

// The first match wins. The red messages come first, so a question, a stale edit, an error or a
// draft that does not fit hides progress notes and hints. The fit is tested on the draft values,
// even while a proposal is on view.
ToneText opening_status_line(const OpeningEdit& e) {
  if (e.mode != EditMode::normal)
    return {"Aktuelle Eingaben verwerfen? Das Haus bleibt unverändert.", Tone::red};
  if (e.stale) return {"Modell oder Auswahl geändert. Öffnung erneut aufrufen.", Tone::red};
  if (!e.error.empty()) return {e.error, Tone::red};
  if (auto message = check_opening_fits(e.context, e.values)) return {*message, Tone::red};
  if (e.check)
    return {"Maße und Wandvolumen prüfen. Strg+Z nimmt die Änderung gemeinsam zurück.", Tone::accent};
  if (e.proposal)
    return {"Der Auftrag ist ein Vorschlag. Im Entwurf kannst du alle Werte korrigieren.", Tone::accent};
  if (!e.info.empty()) return {e.info, Tone::accent};
  if (e.entry_active)
    return {"Einheit optional · ohne Einheit in mm · Eingabetaste zum Einsetzen", Tone::muted};
  if (release_open(e)) return {"Nur nach einmaliger Freigabe über ChatGPT senden.", Tone::muted};
  if (e.order_mode)
    return {"Ziel, Breite, Lage und Höhen prüfen. Im Plan ändert sich erst nach der Freigabe etwas.",
            Tone::muted};
  return {grip_gesture_hint(e.view.mode), Tone::muted};
}

// "Bisher" means the state before the current step. With a plan width of 1.00 m, a draft of 1.20 m
// and a proposal of 1.50 m, the proposal is shown as 1.50 m and "Bisher" as 1.20 m. Without a
// proposal the draft shows 1.20 m and "Bisher" 1.00 m.
ShownMeasures shown_measures(const OpeningEdit& e) {
  if (e.show_before && !e.proposal) return {e.context.prior, e.anchor, e.hold};
  if (!e.show_before && e.proposal) return {e.proposal->size, e.proposal->station, e.proposal->hold};
  return {e.values, e.anchor, e.hold};
}

bool freely_editable(const OpeningEdit& e) {
  return e.mode == EditMode::normal && !e.order_mode && !e.check && !e.stale && !e.entry_active;
}

std::string opening_short_name(const OpeningEdit& e) {
  return std::string(is_door(e) ? "Tür" : "Fenster") + " #" + std::to_string(e.context.original.id);
}

// A failure returns before the slot is touched, so an edit already in it stays. The opening is
// selected before the move because the context is read from the local edit.
void start_opening_order(app::EditorState& editor, std::optional<std::shared_ptr<OpeningEdit>>& slot,
                         std::uint32_t opening_id) {
  auto edit = open_opening_edit(editor, opening_id);
  if (!edit) {
    app::show_status_notice(editor, edit.error().text, 1);
    return;
  }
  // As from the text entry: the plan's gestures end and the opening becomes the selection.
  select_opening(editor, edit->context.original.id);
  slot = std::make_shared<OpeningEdit>(std::move(*edit));
  editor.project_view.dialogs.opening_open = true;
}

// Opens the selected door or window, or else the first one in the item list. An order text is
// checked at once only when the opening was selected; for the fallback the user is first asked to
// confirm the target. A failed check still opens the dialog, with the error in it.
void start_opening_order(app::EditorState& editor, std::optional<std::shared_ptr<OpeningEdit>>& slot,
                         const std::string& order_text) {
  if (auto free = check_no_pending_change(editor); !free) {
    app::show_status_notice(editor, free.error().text, 1);
    return;
  }
  const auto is_opening = [](const gebaeude::Item& i) {
    return i.kind == gebaeude::Kind::door || i.kind == gebaeude::Kind::window;
  };
  const gebaeude::Items& items = editor.document.items;
  auto target = std::find_if(items.begin(), items.end(), [&](const gebaeude::Item& i) {
    return i.id == editor.project_view.selection.item && is_opening(i);
  });
  // Has to be taken before the fallback search, which would otherwise make a merely found opening
  // look like a selected one. A selected item of another kind, such as a wall, counts as no
  // selection.
  const bool selected = target != items.end();
  if (!selected) target = std::find_if(items.begin(), items.end(), is_opening);
  if (target == items.end()) {
    app::show_status_notice(editor, "In diesem Geschoss zuerst ein Fenster oder eine Tür zeichnen.", 1);
    return;
  }
  auto edit = open_opening_edit(editor, target->id);
  if (!edit) {
    app::show_status_notice(editor, edit.error().text, 1);
    return;
  }
  select_opening(editor, edit->context.original.id);
  if (!order_text.empty()) {
    edit->order_text = order_text;
    edit->order_mode = edit->panel_shown = true;
    if (selected)
      keep(*edit, check_order_directly(*edit));
    else
      edit->info = "Bitte zuerst die passende Öffnung prüfen.";
  } else if (!selected) {
    edit->info = "Die erste Öffnung ist markiert. Links oben kannst du eine andere wählen.";
  }
  slot = std::make_shared<OpeningEdit>(std::move(*edit));
  editor.project_view.dialogs.opening_open = true;
}

void show_opening_window_frame(app::EditorState& editor, const app::WindowCalls& calls,
                               std::optional<std::shared_ptr<OpeningEdit>>& slot,
                               const konto::AccountState* account) {
  // Both tests are needed: closing resets the shared pointer inside the optional, so the optional
  // itself still has a value, holding null.
  if (!slot || !*slot) return;
  OpeningEdit& e = **slot;
  // Polling comes before the layout, so a check or proposal that arrives now already gets its
  // result row in this frame.
  poll_opening_orders(e, editor, account);
  const char* title = "Am Bauteil ändern";
  rahmen::open_modal_in_turn(title);
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  const OpeningDialogLayout l = opening_dialog_layout(screen.x, screen.y, e.check || e.proposal);
  e.compact = l.compact;
  const ImGuiStyle& style = ImGui::GetStyle();
  // The height of 0 lets ImGui fit the window to its content; only the width is set, with the
  // padding added so that the content gets the full l.width.
  ImGui::SetNextWindowSize(ImVec2(l.width + 2 * style.WindowPadding.x, 0), ImGuiCond_Always);
  if (ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoTitleBar)) {
    rahmen::opening_dialog_title(
        opening_title_state(e, l.compact),
        [&](bool editable, const std::string& title) {
          fixed_height_bar(kTopBarHeight, [&] {
            opening_dialog_actions(editable, e, title, e.context.original.id, editor, l.width);
          });
        },
        [&](const std::string& title) { opening_dialog_result_row(e, title); });
    // Read after the title row, which sets the flag. The open list can reach beyond the dialog,
    // and a click there must not count as a click on the backdrop.
    const bool list_open = e.chooser_open;
    ImGui::Dummy(ImVec2(0, 6));
    if (l.compact) {
      if (e.panel_shown)
        show_opening_side_panel(e, editor, calls, l.width, l.height, account);
      else
        grip_area(e, editor.document, l.width, l.height);
    } else {
      grip_area(e, editor.document, l.view, l.height);
      ImGui::SameLine();
      const ImVec2 at = ImGui::GetCursorScreenPos();
      // A line in the draw list takes no space in the layout, so the Dummy after it reserves its
      // column.
      ImGui::GetWindowDrawList()->AddLine(ImVec2(at.x, at.y), ImVec2(at.x, at.y + l.height), separator_line);
      ImGui::Dummy(ImVec2(1, l.height));
      ImGui::SameLine();
      show_opening_side_panel(e, editor, calls, l.panel, l.height, account);
    }
    ImGui::Dummy(ImVec2(0, 6));
    const ToneText status = opening_status_line(e);
    const ImVec2 line_at = ImGui::GetCursorScreenPos();
    const ImVec2 line_size(std::max(l.width - 5, 1.0f), kStatusLineHeight);
    ImGui::PushStyleColor(ImGuiCol_Text, colour(status.tone));
    // Text longer than the line is cut at its edge rather than widening the look of the row; the
    // tooltip below shows it in full.
    ImGui::PushClipRect(line_at, ImVec2(line_at.x + line_size.x, line_at.y + line_size.y), true);
    ImGui::SetWindowFontScale(13.3f / ImGui::GetFont()->FontSize);
    ImGui::TextUnformatted(status.text.c_str());
    ImGui::SetWindowFontScale(1);
    ImGui::PopClipRect();
    ImGui::PopStyleColor();
    // The line keeps its area whatever the text's own height.
    ImGui::SetCursorScreenPos(line_at);
    ImGui::Dummy(line_size);
    // The hover test refers to the last item, the Dummy, so the tooltip appears over the whole
    // line and not just over the text.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", status.text.c_str());
    fixed_height_bar(kBottomBarHeight, [&] { bottom_bar(e, editor, l); });
    const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    // The last argument turns off clipping to the current clip rectangle, so the click is compared
    // with the whole window.
    const bool backdrop = ImGui::IsMouseClicked(0) && !list_open &&
                          !ImGui::IsMouseHoveringRect(at, ImVec2(at.x + size.x, at.y + size.y), false);
    // Escape belongs to the chooser list or a pop-up over the dialog first, as in every other window.
    const bool escape = !list_open && rahmen::escape_steps_back();
    // Skipped when a button has already requested the close in this frame. The flag is read again
    // right after, because the step back may set it, and CloseCurrentPopup has to run before
    // EndPopup.
    if (!e.close_requested && (escape || backdrop)) step_back_opening_edit(e, editor);
    if (e.close_requested) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  // Stands outside the popup block, so a requested close is completed even in a frame where the
  // popup is not drawn. The local order and the release are ended while the edit is still held;
  // `e` must not be used after the reset, which may destroy it.
  if (e.close_requested) {
    drop_local_opening_order(e);
    end_opening_release(e);
    slot->reset();
    editor.project_view.dialogs.opening_open = false;
  }
}

}  // namespace ortval::greifen
