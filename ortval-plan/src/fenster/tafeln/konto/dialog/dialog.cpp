/*
 * Turns the account state into a list of panel rows afresh for each frame, draws them with ImGui
 * and runs the action that a clicked button left behind. The row builders only read the state;
 * drawing and `run_panel_action` change it or start tasks. Another account or model is taken over
 * through `choose_account` and `choose_account_model`, which drop results tied to the former
 * choice. ChatGPT becomes the engine only while `verified_account_model` yields a value.
 * `poll_account_tasks` has to run once per frame beside the drawing, since it collects finished
 * tasks and ends a reading that takes too long.
 */
#include "ortval-plan/src/fenster/tafeln/konto/dialog/dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdlib>

#include "Grundlage/jobs/runner.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/entries.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"
#include "ortval-plan/src/fenster/tafeln/konto/dialog/windows.hpp"
#include "ortval-plan/src/modell/konto/oauth/oauth.hpp"

namespace ortval::konto {

namespace {

using stuecke::kAccent;
using stuecke::kSecondary;
using stuecke::kWarning;

// Handed to a "%s" format through `data()`, so it must stay a null-terminated literal.
constexpr std::string_view untested_hover = "Zuerst ein Kontomodell mit dem Testauftrag prüfen.";

// Null when the index is out of range, which covers an empty list: index 0 with no accounts fails
// 0 < 0. The pointer leads into the vector, so don't keep it across a change of `accounts`.
const AccountSummary* chosen_account(const AccountState& state) {
  return state.selected_account < state.accounts.size() ? &state.accounts[state.selected_account] : nullptr;
}

// Rows that are not buttons keep the action `none`, which `run_panel_action` ignores.
PanelRow row(RowKind kind, std::string text = {}, PanelAction action = PanelAction::none,
             bool same_line = false) {
  return {kind, std::move(text), action, same_line};
}

// A combo box of fixed width with its id; gives the picked index when the user picked another entry.
std::optional<std::size_t> choice_box(const char* id, float width, const std::vector<std::string>& labels,
                                      std::size_t chosen,
                                      bool (*entries)(std::span<const std::string>, std::size_t&)) {
  std::optional<std::size_t> picked;
  ImGui::SetNextItemWidth(width);
  // An index past the end gives an empty preview instead of a read outside the vector. The string
  // is a named local because the combo call takes a bare pointer to it.
  const std::string preview = chosen < labels.size() ? labels[chosen] : std::string();
  if (look::begin_combo(id, preview.c_str())) {
    // The list works on a copy, so the caller's index changes only when the caller applies the
    // returned pick.
    std::size_t selected = chosen;
    if (entries(labels, selected)) picked = selected;
    ImGui::EndCombo();
  }
  return picked;
}

void show_model_choice(AccountState& state) {
  if (state.models.empty()) return;
  std::vector<std::string> names;
  // Same order as `state.models`, so the picked position is the model's index.
  for (const AccountModel& m : state.models) names.push_back(m.display_name);
  if (auto picked =
          choice_box("##konto-modelle", 238, names, state.selected_model, stuecke::account_model_entries))
    choose_account_model(state, *picked);
  ImGui::SameLine();
}

void show_notice(const Notice& notice) {
  stuecke::coloured_text(notice.text, 13, notice.error ? kWarning : kSecondary);
}

}  // namespace

void choose_account_model(AccountState& state, std::size_t index) {
  // Picking the current model again returns here and keeps its passed test. With 3 models and
  // index 1 selected, 1 and 3 change nothing, while 2 clears the old results.
  if (index >= state.models.size() || index == state.selected_model) return;
  // The test that allowed ChatGPT belonged to the former model, so the engine falls back to the
  // device until the new one has passed.
  state.chatgpt_chosen = false;
  state.passed_test.reset();
  state.notice.reset();
  state.selected_model = index;
}

void choose_account(AccountState& state, std::size_t index) {
  // Picking the account already shown must not reset the panel.
  if (index >= state.accounts.size() || index == state.selected_account) return;
  state.selected_account = index;
  reset_account_panel(state);
}

// `plan_use` is checked first and decides alone when set; `signed_in` only separates the other two
// labels. The views point to literals and so outlive the account.
std::string_view account_state_label(const AccountSummary& account) {
  if (account.plan_use) return "Plannutzung erlaubt";
  return account.signed_in ? "Plannutzung fehlt" : "Abgemeldet";
}

// The first button starts the line and the later ones join it through `same_line`: four buttons
// when signed in, three when signed out.
std::vector<PanelRow> account_button_rows(const AccountSummary& account) {
  std::vector<PanelRow> rows{row(RowKind::button,
                                 account.signed_in ? "Erneut autorisieren" : "Anmelden",
                                 PanelAction::sign_in_account),
                             row(RowKind::button, "Anderes Konto", PanelAction::sign_in_new, true)};
  if (account.signed_in) rows.emplace_back(RowKind::button, "Abmelden", PanelAction::sign_out, true);
  rows.emplace_back(RowKind::button, "Neu laden", PanelAction::reload, true);
  return rows;
}

// The choice row is listed even without models, because `show_model_choice` then draws nothing.
// Both button labels run the same fetch.
std::vector<PanelRow> model_row_rows(const AccountState& state) {
  return {row(RowKind::model_choice),
          row(RowKind::button,
              state.models.empty() ? "Modelle abrufen" : "Liste aktualisieren",
              PanelAction::fetch_models,
              true)};
}

// The rows unfold in stages: an account, its plan use, a selected model, a passed test. Each
// missing stage hides the ones behind it, so the user meets one next step at a time.
std::vector<PanelRow> account_panel_rows(const AccountState& state) {
  std::vector<PanelRow> rows{
      row(RowKind::heading, "Planungsassistent"),
      row(RowKind::engine_choice),
      row(RowKind::text,
          state.chatgpt_chosen ? "Vor jeder Übermittlung prüfst du den Ausschnitt. Die "
                                 "Modelländerung braucht eine eigene Freigabe."
                               : "Lokale KI und Maßbefehle bleiben auf dem Gerät. Die "
                                 "Zeichnung lässt sich jederzeit von Hand bearbeiten."),
      row(RowKind::heading, "ChatGPT-Konto")};
  const AccountSummary* account = chosen_account(state);
  if (!account) {
    rows.emplace_back(
        RowKind::text,
        "Melde dich im Systembrowser an und erlaube die Nutzung deines ChatGPT-Plans. Das Konto "
        "bleibt vom Projekt getrennt.");
    // An empty list means "no account" only after a reading has succeeded in loading it. Before
    // that the panel offers another reading, and while a task runs it offers no button here.
    if (state.accounts_loaded)
      rows.emplace_back(RowKind::accent_button, "Mit ChatGPT anmelden", PanelAction::sign_in_new);
    else if (!state.task)
      rows.emplace_back(RowKind::button, "Kontospeicher erneut prüfen", PanelAction::reload);
  } else {
    // `show_account_choice` works the label out again from the state when drawing, so changing
    // only this text would not change the screen.
    rows.emplace_back(RowKind::account_choice, std::string(account_state_label(*account)));
    rows.emplace_back(RowKind::account_buttons);
    if (account->plan_use) {
      rows.emplace_back(RowKind::heading, "Modell aus deinem Konto");
      rows.emplace_back(RowKind::model_row);
      if (auto choice = selected_account_model(state)) {
        rows.emplace_back(RowKind::model_line, choice->model.slug + "   ·   Test ohne Projektdaten");
        rows.emplace_back(RowKind::text,
                          "Ein synthetisches Fenster soll 125 mm nach rechts rücken. Der CAD-Kern prüft den "
                          "Vorschlag an einer Kopie.");
        rows.emplace_back(RowKind::test_request, "Testdaten und Anweisung ansehen");
        // Three steps in order: send the test, choose ChatGPT, then only the note that it is
        // active. Picking another model clears both the test and the choice and so leads back to
        // the first step.
        if (!verified_account_model(state))
          rows.emplace_back(RowKind::accent_button, "Testauftrag an ChatGPT senden", PanelAction::test_order);
        else if (!state.chatgpt_chosen)
          rows.emplace_back(
              RowKind::accent_button, "ChatGPT für die Planungs-KI wählen", PanelAction::choose_chatgpt);
        else
          rows.emplace_back(RowKind::active, "ChatGPT ist für die Planungs-KI aktiv.");
      }
    }
  }
  // Only the row's presence matters for drawing; text and colour are read from `state.notice`
  // again at that moment.
  if (state.notice) rows.emplace_back(RowKind::notice, state.notice->text);
  rows.emplace_back(RowKind::usage_notice);
  return rows;
}

void run_panel_action(AccountState& state, PanelAction action) {
  // The account is looked up at the time of the click, not taken from the row, so an action for an
  // account that is gone does nothing.
  const AccountSummary* account = chosen_account(state);
  switch (action) {
    case PanelAction::none:
      return;
    case PanelAction::sign_in_new:
      // No key is passed here, whereas `sign_in_account` below passes the key of the chosen
      // account.
      return start_sign_in_task(state, std::nullopt);
    case PanelAction::reload:
      return start_account_loading(state);
    case PanelAction::sign_in_account:
      if (account) start_sign_in_task(state, account->key);
      return;
    case PanelAction::sign_out:
      if (account) start_sign_out_task(state, account->key);
      return;
    case PanelAction::fetch_models:
      if (account) start_model_fetch(state, account->key);
      return;
    case PanelAction::test_order:
      // Key and slug come from one lookup, so the order cannot mix the account of one choice with
      // the model of another.
      if (auto choice = selected_account_model(state))
        start_test_order(state, choice->key, choice->model.slug);
      return;
    case PanelAction::choose_chatgpt:
      // Only while a passed test matches the choice; a stale click after a change does nothing.
      if (verified_account_model(state)) state.chatgpt_chosen = true;
      return;
  }
}

void show_engine_choice(AccountState& state) {
  // Going back to the device needs no test and leaves `passed_test` alone, so ChatGPT can be
  // chosen again without a second test order.
  if (look::semi_choice_button(0, "Auf diesem Gerät", !state.chatgpt_chosen).clicked)
    state.chatgpt_chosen = false;
  ImGui::SameLine();
  const bool tested = verified_account_model(state).has_value();
  // Begin and End run in both cases, with the condition as the argument, so ImGui's disabled stack
  // stays balanced.
  ImGui::BeginDisabled(!tested);
  const bool clicked = look::semi_choice_button(0, "ChatGPT", state.chatgpt_chosen).clicked;
  ImGui::EndDisabled();
  // ImGui reports no hover for a disabled item unless this flag is given. The query concerns the
  // last item drawn, so nothing may be drawn between the button and this line.
  if (!tested && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", untested_hover.data());
  if (tested && clicked) state.chatgpt_chosen = true;
}

bool show_account_choice(AccountState& state) {
  std::vector<std::string> labels;
  for (const AccountSummary& a : state.accounts) labels.push_back(a.label);
  // The pick is held back until the state label is drawn, so box and label describe the same
  // account in this frame.
  const auto picked =
      choice_box("##konto-auswahl", 222, labels, state.selected_account, stuecke::account_choice_entries);
  if (const AccountSummary* account = chosen_account(state)) {
    ImGui::SameLine();
    // Lowers the text to the baseline of the framed box beside it.
    ImGui::AlignTextToFramePadding();
    stuecke::coloured_text(account_state_label(*account), 13, account->plan_use ? kAccent : kSecondary);
  }
  if (!picked) return false;
  choose_account(state, *picked);
  return true;
}

std::string account_usage_address() {
  const char* v = std::getenv("ORTVAL_KONTO_NUTZUNG");
  // Unset (null) and empty both lead to the default. The result is a copy, so it does not depend
  // on the environment's buffer, and the job can own it.
  return v && *v ? std::string(v) : std::string("https://chatgpt.com/#settings");
}

// Also drawn in the transmission review window, so it takes no state and relies on nothing from
// the panel.
void account_usage_notice() {
  stuecke::coloured_text(
      "Aufträge zählen gegen deinen ChatGPT-Plan. Je nach Kontoeinstellung können zusätzliche Credits "
      "verwendet "
      "werden. Es gibt keinen Wechsel auf eine separat bezahlte API.",
      12,
      kSecondary);
  ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(kAccent.r, kAccent.g, kAccent.b, 255));
  // The size of the same text is passed in so that only the words react to the mouse, not the
  // whole row. Both strings must be changed together.
  const bool clicked = look::selectable("Nutzung und Limits in ChatGPT öffnen ↗",
                                        false,
                                        0,
                                        ImGui::CalcTextSize("Nutzung und Limits in ChatGPT öffnen ↗"));
  ImGui::PopStyleColor();
  if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  // The opener waits for xdg-open; that wait stays off the UI thread. A failure is ignored, and nobody waits
  // for the result: the dropped handle leaves the thread to the runner, which joins it once xdg-open
  // returned.
  if (clicked)
    (void)grundlage::job_runner().start(
        "Browser öffnen", [address = account_usage_address()] { (void)open_in_browser(address); });
}

void show_test_request() {
  // Built again in each frame in which the section is open; a failure shows its message in place
  // of the two texts.
  auto request = build_test_request();
  if (!request) {
    stuecke::coloured_text(request.error().text, 13, kWarning);
    return;
  }
  stuecke::coloured_text("Anweisung", 12, kSecondary);
  // Position 0 wraps at the window's right edge. The text is drawn unformatted, so a percent sign
  // in it has no special meaning.
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(request->instructions.c_str());
  ImGui::PopTextWrapPos();
  stuecke::coloured_text("Daten", 12, kSecondary);
  ImGui::PushTextWrapPos(0);
  ImGui::TextUnformatted(request->data.c_str());
  ImGui::PopTextWrapPos();
}

namespace {

// Draws one row; false when the row ended the frame's rows (another account was picked). A clicked button
// leaves its action in `clicked`.
bool draw_panel_row(AccountState& state, const PanelRow& r, PanelAction& clicked) {
  // Acts on the next item only, so it has to come directly before the row's own drawing.
  if (r.same_line) ImGui::SameLine();
  switch (r.kind) {
    case RowKind::heading:
      stuecke::heading(r.text, 15);
      break;
    case RowKind::engine_choice:
      show_engine_choice(state);
      break;
    case RowKind::text:
      stuecke::coloured_text(r.text, 14, stuecke::kInk);
      break;
    case RowKind::account_choice:
      if (show_account_choice(state)) return false;  // a new account: the rows of this frame are stale
      break;
    case RowKind::button:
      // One slot is enough, since a click hits one button. The action waits there until the list
      // has been drawn.
      if (stuecke::plain_choice_button(r.text)) clicked = r.action;
      break;
    case RowKind::accent_button:
      if (knoepfe::accent_button(r.text)) clicked = r.action;
      break;
    case RowKind::model_choice:
      // Unlike a new account, a new model does not end the frame. Rows already built still
      // describe the former model, which is why `run_panel_action` checks the state again.
      show_model_choice(state);
      break;
    case RowKind::model_line:
      stuecke::coloured_text(r.text, 13, kSecondary);
      break;
    case RowKind::test_request:
      if (look::collapsing_header(r.text.c_str())) show_test_request();
      break;
    case RowKind::active:
      stuecke::coloured_text(r.text, 13, kAccent);
      break;
    case RowKind::notice:
      if (state.notice) show_notice(*state.notice);  // a pick earlier in this frame may have cleared it
      break;
    case RowKind::usage_notice:
      account_usage_notice();
      break;
    // Both run their own click; the panel's rows stay free of a second copy of their buttons.
    case RowKind::account_buttons:
      // The returned action is dropped on purpose: it has already run inside, and storing it in
      // `clicked` would run it a second time.
      show_account_buttons(state);
      break;
    case RowKind::model_row:
      show_model_row(state);
      break;
  }
  return true;
}

// The action runs after the loop, so it cannot change the state under the rows of this list while
// they are being drawn. If a row ends the frame early, a click noted before it is discarded along
// with the stale rows.
PanelAction draw_panel_rows(AccountState& state, const std::vector<PanelRow>& rows) {
  PanelAction clicked = PanelAction::none;
  for (const PanelRow& r : rows)
    if (!draw_panel_row(state, r, clicked)) return PanelAction::none;
  run_panel_action(state, clicked);
  return clicked;
}

}  // namespace

PanelAction show_account_buttons(AccountState& state) {
  if (state.selected_account >= state.accounts.size()) return PanelAction::none;
  // The rows hold their own strings, so an action that changes `accounts` does not pull the text
  // from under them.
  return draw_panel_rows(state, account_button_rows(state.accounts[state.selected_account]));
}

PanelAction show_model_row(AccountState& state) {
  return draw_panel_rows(state, model_row_rows(state));
}

void show_account_panel(AccountState& state) {
  draw_panel_rows(state, account_panel_rows(state));
}

void poll_account_tasks(AccountState& state, AccountReadWatch& watch,
                        std::chrono::steady_clock::time_point now, std::chrono::steady_clock::duration limit,
                        const std::function<void(std::chrono::milliseconds)>& repaint_after) {
  // Comes before the time check, so a result that is already there is taken even when this frame
  // arrives after the limit.
  take_account_task_result(state, repaint_after);
  // Only the reading of accounts is timed; a sign-in or a test order may take longer. Clearing the
  // watch lets the next reading start with a full limit.
  if (!state.task || !state.task->loading) {
    watch = {};
    return;
  }
  // The address serves as the task's identity and is only compared, never followed. A different
  // one means a new reading, whose time counts from the first frame that sees it.
  if (watch.task != state.task->cancel.get()) watch = {state.task->cancel.get(), now};
  // With a limit of 10 s a reading seen first at 0 s goes on at 9.9 s and is ended at exactly 10
  // s.
  if (now - watch.since < limit) return;
  cancel_account_loading(state);
  // Set after the cancel call so that the message is the last word on the state; `true` marks it
  // as an error, which gives it the warning colour.
  state.notice = Notice{std::string(store_unavailable_text), true};
  watch = {};
}

void open_account_window(AccountState& state) {
  state.window_open = true;
  // A reading that ended without loading the accounts leaves the mark unset, so opening the window
  // again tries once more.
  if (!state.accounts_loaded && !state.task && !state.order_running) start_account_loading(state);
}

void show_account_window(AccountState& state) {
  if (!state.window_open) return;
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  // Centred by its middle point whenever it appears, and not held there afterwards, so the user
  // can move it.
  ImGui::SetNextWindowPos(ImVec2(screen.x / 2, screen.y / 2), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  // The width is the settings' own, set in every frame: fitted to its content the window widened by itself
  // until "Schließen" left the screen. The height still follows the content. The card around the settings
  // keeps 8 points each side within the window's padding.
  constexpr float card_sides = 2 * 8;
  // On a screen 1280 wide the settings take 564, the card adds 16, and the window's padding comes
  // on top twice. A height of 0 lets ImGui fit it to the content.
  ImGui::SetNextWindowSize(
      ImVec2(account_settings_width(screen.x) + card_sides + 2 * ImGui::GetStyle().WindowPadding.x, 0),
      ImGuiCond_Always);
  // Collects every reason to close; the state is written once, after `End`.
  bool open = true;
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse |
                                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
  // ImGui takes the window's identity from the part after "###", so the visible title can change
  // without making it a new window.
  if (ImGui::Begin("KI und Konto###einstellungen-konto", nullptr, flags)) {
    // Taken before the body: choosing an entry of the window's own list closes that list on the click.
    const bool list_open = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    if (stuecke::account_window_body([&] { return show_account_settings_window(screen.x, screen.y, state); }))
      open = false;
    // A click beside the window closes it as Escape does, once it is let go: a press on the button that
    // toggles the window would otherwise close it here and open it again on its release.
    if (!ImGui::IsWindowAppearing() && !list_open && rahmen::released_beside_window()) open = false;
  }
  // ImGui requires `End` after each `Begin`, even when `Begin` returned false.
  ImGui::End();
  if (!open) state.window_open = false;
}

}  // namespace ortval::konto
