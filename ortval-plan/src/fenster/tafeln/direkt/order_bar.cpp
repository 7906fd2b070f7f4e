/*
 * Draws the assistant's strip anew in each frame and picks its texts from the editor state. One
 * function chooses the face; the proposal, running and dictation faces draw their own row and
 * return, and only the input face goes on to context, dictation, field and send button. Sending
 * goes to the caller's handler or to `submit_order`, which tries a direct move before starting a
 * model order. The buttons mostly just change state, and the next frame shows the face that
 * follows from it.
 */
#include "ortval-plan/src/fenster/tafeln/direkt/order_bar.hpp"

#include <imgui.h>

#include <algorithm>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/symbole/icons.hpp"
#include "ortval-plan/src/fenster/tafeln/direkt/direct.hpp"
#include "ortval-plan/src/zustand/app/auftrag.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::direkt {
namespace {

// Shared by the context line and the pop-up's default name, so both change their wording at the
// same item count.
constexpr std::size_t whole_plan_limit = 48;
constexpr float order_field_height = 38;
const ImVec4 secondary = look::vec4(look::muted);

bool multiple_selection(const app::ProjectView& s) {
  return !s.plan_interaction.selected.empty();
}

// Null both without a selection and when the selected id is no longer in the document. The pointer
// leads into the document's list and must not be kept across a change to it.
const gebaeude::Item* selected_item(const app::EditorState& s) {
  if (!s.project_view.selection.item) return nullptr;
  auto it = std::find_if(s.document.items.begin(), s.document.items.end(), [&](const gebaeude::Item& i) {
    return i.id == *s.project_view.selection.item;
  });
  return it == s.document.items.end() ? nullptr : &*it;
}

// The scale is the wanted size over the current one: 14 at a font size of 16 gives 0.875. It
// expects the window's scale to be 1 on entry, since it sets 1 afterwards instead of restoring an
// earlier value.
void sized_text(float size, const std::string& text) {
  ImGui::SetWindowFontScale(size / ImGui::GetFontSize());
  ImGui::TextUnformatted(text.c_str());
  ImGui::SetWindowFontScale(1.0f);
}

// Refers to the item drawn last, so the call has to follow its widget directly.
void hover(const char* text) {
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

}  // namespace

// While a proposal is open it hides a running order, and with it the cancel button.
OrderBarFace order_bar_face(const app::EditorState& s, const AccountSide& account) {
  if (s.project_view.open_proposal) return OrderBarFace::proposal;
  if (s.project_view.assistant_order || account.sent_text) return OrderBarFace::running;
  if (s.session.dictation) return OrderBarFace::dictation;
  return OrderBarFace::input;
}

std::string default_context_name(const app::Document& s) {
  return s.items.size() <= whole_plan_limit ? "Gesamter Plan" : "Umgebung";
}

std::string context_line(const app::EditorState& s) {
  if (multiple_selection(s.project_view))
    return "Auswahl · " + std::to_string(s.project_view.plan_interaction.selected.size());
  if (s.project_view.selection.item) return {};
  return s.document.items.size() <= whole_plan_limit ? "Gesamter Plan" : "Objekt wählen";
}

std::string context_popup_text(const app::EditorState& s, int choice) {
  if (choice == 1 && s.project_view.selection.item)
    return "Auswahl  #" + std::to_string(*s.project_view.selection.item);
  return default_context_name(s.document);
}

std::string order_hint(const app::ProjectView& s) {
  return multiple_selection(s) ? "Auswahl verschieben oder kopieren …" : "Was soll ich zeichnen oder ändern?";
}

std::string order_example(const app::EditorState& s) {
  if (multiple_selection(s.project_view))
    return "Kopiere die Auswahl 9 m nach oben. Der horizontale Abstand bleibt gleich.";
  if (s.document.items.empty())
    return "Zeichne vier Wände für einen Raum von 6 × 4 m. Beginne bei X 0 und Y 0.";
  const gebaeude::Item* item = selected_item(s);
  if (!s.project_view.selection.item) return "Ergänze einen Kreis mit Radius 1 m um X 2 und Y 3.";
  if (item && item->kind == gebaeude::Kind::wall)
    return "Setze in die gewählte Wand mittig ein 2 Meter breites Fenster. Brüstung 0,90 m, Höhe 1,50 m. "
           "Sonst "
           "nichts ändern.";
  // Also reached when the selected id is missing from the document. The sentence is itself a
  // direct command: lower-cased and without its full stop it parses to dx 0.4 and dy 0.
  return "Verschiebe das ausgewählte Objekt 40 cm nach rechts.";
}

SendButton send_button(const app::ProjectView& s, bool wide, bool account_mode) {
  // Tested before the account mode, so an exact move is announced as a direct preview in either
  // mode.
  if (is_direct_command(s))
    return {wide ? "Direkte Vorschau" : "Vorschau",
            "Exakter Maßbefehl ohne Sprachmodell. Vor der Übernahme prüfen."};
  if (account_mode) return {"Daten prüfen", "Ausschnitt vor dem Senden prüfen."};
  return {wide ? "Vorschlag erstellen" : "Vorschau",
          "Lokal berechnen. Änderungen erst nach deiner Freigabe."};
}

std::string running_status_line(const app::EditorState& s, std::chrono::steady_clock::time_point now,
                                const AccountSide& account) {
  const char* status = nullptr;
  std::chrono::steady_clock::time_point started;
  if (s.project_view.assistant_order) {
    status = s.session.local_model ? "KI zeichnet lokal" : "Modell startet";
    started = s.project_view.assistant_order->started_at;
  } else if (account.sent_text) {
    status = "ChatGPT prüft";
    started = account.sent_at;
  } else {
    return {};
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - started).count();
  // Whole seconds, cut off: 12.9 shows as 12. A start time later than `now` shows 0 instead of a
  // negative count.
  return std::string(status) + "   ·   " + std::to_string(std::max<long long>(seconds, 0)) + " s";
}

// The local order comes first, as in the status line, so text and status describe the same order.
std::string running_order_text(const app::EditorState& s, const AccountSide& account) {
  if (s.project_view.assistant_order) return s.project_view.assistant_order->text;
  return account.sent_text.value_or(std::string());
}

// With both kinds running, one call drops only the local order. An account order without a `stop`
// function is left alone and no notice appears, because nothing was cancelled.
void cancel_running_order(app::EditorState& s, const AccountSide& account) {
  if (s.project_view.assistant_order) {
    s.project_view.assistant_order.reset();
  } else if (account.sent_text && account.stop) {
    account.stop(s);
  } else {
    return;
  }
  app::show_status_notice(s, "Auftrag verworfen.", 0);
}

void submit_order(app::EditorState& s, const app::WindowCalls& calls) {
  // A copy, because the calls below receive the whole editor state and the text must stay the same
  // from one attempt to the next.
  const std::string text = s.project_view.assistant_fields.floor_plan_order;
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
  // A group outside a proposal skips the direct path, which moves a single object. With a proposal
  // open the direct path is tried even if a group is held; a text it does not recognise then still
  // goes to the group order below.
  if (!(multiple_selection(s.project_view) && !s.project_view.open_proposal) &&
      run_direct_command(s, calls, text))
    return;
  auto started = multiple_selection(s.project_view) ? app::start_group_offset_order(s, text)
                                                    : app::start_floor_plan_order(s, text);
  if (!started) app::show_status_notice(s, started.error().text, 1);
}

void show_order_bar(app::EditorState& s, const app::WindowCalls& calls,
                    const std::function<void(app::EditorState&)>& submit, const AccountSide& account) {
  const bool wide = ImGui::GetContentRegionAvail().x >= order_bar_wide_from;
  if (wide) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    symbole::paint_icon(ImGui::GetWindowDrawList(), at.x + 12, at.y + 17, "ai", look::col32(look::teal));
    // The icon is painted straight into the draw list and takes no layout space; this dummy
    // reserves it.
    ImGui::Dummy(ImVec2(24, 34));
    ImGui::SameLine();
  }
  sized_text(14, account.active ? "ChatGPT" : "Lokale KI");
  ImGui::SameLine();
  if (look::small_button("Einstellungen · KI und Konto")) s.session.account_window_open = true;
  ImGui::SameLine();
  switch (order_bar_face(s, account)) {
    case OrderBarFace::proposal:
      ImGui::TextUnformatted("Vorschau");
      ImGui::SameLine();
      // Both entries read and set the same flag, so exactly one of them is shown as chosen.
      if (look::selectable("Vorschlag", !s.project_view.show_before, 0, ImGui::CalcTextSize("Vorschlag")))
        s.project_view.show_before = false;
      ImGui::SameLine();
      if (look::selectable("Original", s.project_view.show_before, 0, ImGui::CalcTextSize("Original")))
        s.project_view.show_before = true;
      if (wide) {
        ImGui::SameLine();
        ImGui::TextColored(secondary,
                           "Rechts kannst du die Änderungen korrigieren, übernehmen oder verwerfen.");
      }
      return;
    case OrderBarFace::running: {
      ImGui::SetWindowFontScale(13.0f / ImGui::GetFontSize());
      ImGui::TextUnformatted(running_status_line(s, std::chrono::steady_clock::now(), account).c_str());
      ImGui::SetWindowFontScale(1.0f);
      ImGui::SameLine();
      // The order is the user's text and goes through "%s", so a percent sign in it is not read as
      // a format.
      ImGui::TextColored(secondary, "%s", running_order_text(s, account).c_str());
      ImGui::SameLine();
      // With 500 points left the button is 396 wide; with 120 left the lower bound of 60 applies.
      const float width = std::max(ImGui::GetContentRegionAvail().x - 104, 60.0f);
      if (look::button("Abbrechen", ImVec2(width, 28))) cancel_running_order(s, account);
      return;
    }
    case OrderBarFace::dictation:
      sized_text(14, "Diktat läuft   ·   Sprich jetzt einen Satz.");
      if (wide) {
        ImGui::SameLine();
        ImGui::TextColored(secondary, "Der Text erscheint zur Prüfung im Eingabefeld.");
      }
      return;
    case OrderBarFace::input:
      break;
  }
  // The choice lives in the window's ImGui storage, which keeps it between frames; without an
  // entry it is 0, the default context.
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID choice_id = ImGui::GetID("ki-kontext-wahl");
  if (s.project_view.selection.item && !multiple_selection(s.project_view)) {
    int choice = storage->GetInt(choice_id, 0);
    ImGui::SetNextItemWidth(117);
    if (look::begin_combo("##KI-Kontext", context_popup_text(s, choice).c_str())) {
      if (look::selectable("Auswahl und Öffnungen", choice == 1)) choice = 1;
      if (look::selectable(default_context_name(s.document).c_str(), choice == 0)) choice = 0;
      // Belongs inside the branch: ImGui allows the end call only when the combo has opened.
      ImGui::EndCombo();
      storage->SetInt(choice_id, choice);
    }
    hover(
        "Auswahl hält die Wand mit Öffnungen zusammen. In großen Plänen zeigt Umgebung der KI bis zu 24 "
        "Objekte. "
        "Nachbarn dienen zur Orientierung.");
  } else {
    ImGui::SetWindowFontScale(13.0f / ImGui::GetFontSize());
    ImGui::TextUnformatted(context_line(s).c_str());
    ImGui::SetWindowFontScale(1.0f);
    if (multiple_selection(s.project_view))
      hover("Die KI darf diese Gruppe kopieren oder verschieben. Esc löst die Auswahl.");
  }
  ImGui::SameLine();
  if (look::button("Diktat", ImVec2(68, 34))) app::start_dictation(s, calls, false);
  hover("Einmalig am Mikrofon diktieren. Whisper erkennt den Satz lokal und fügt ihn zur Prüfung ein.");
  ImGui::SameLine();
  std::string& order = s.project_view.assistant_fields.floor_plan_order;
  // Leaves room for what follows: in the wide layout 78 for the example, 156 for sending and 38
  // for gaps. With 600 left the field is 328 wide; in the narrow layout 200 left would give 69, so
  // the minimum of 102 applies.
  const float field = std::max(ImGui::GetContentRegionAvail().x - (wide ? 272.0f : 131.0f), 102.0f);
  ImGui::SetNextItemWidth(field);
  // The field grows with its text: a long typed, pasted or dictated order stays whole and the order's own
  // length check answers it when sent. 38 points high: the padding takes what the text leaves.
  const float pad = std::max((order_field_height - ImGui::GetFontSize()) / 2, 0.0f);
  // At a font size of 16 the padding is 11 above and below. The pop after the field keeps it from
  // reaching the buttons.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, pad));
  const bool entered = plattform::gui::text_field(
      "##auftrag", order, order_hint(s.project_view).c_str(), ImGuiInputTextFlags_EnterReturnsTrue);
  ImGui::PopStyleVar();
  if (wide) {
    ImGui::SameLine();
    // Replaces whatever was typed, but does not send it.
    if (look::button("Beispiel", ImVec2(78, 34))) order = order_example(s);
    hover("Passenden Auftrag einfügen");
  }
  ImGui::SameLine();
  // Asked after the field and the example button have run, so the label fits the text as it stands
  // in this frame.
  const SendButton send = send_button(s.project_view, wide, account.active);
  const bool clicked = look::button(send.label.c_str(), ImVec2(wide ? 156.0f : 110.0f, 37));
  hover(send.hover.c_str());
  // Sending comes last, once the button's tooltip has been handled, since the tooltip depends on
  // the item drawn last.
  if (clicked || entered) {
    if (submit)
      submit(s);
    else
      submit_order(s, calls);
  }
}

}  // namespace ortval::direkt
