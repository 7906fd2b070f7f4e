/*
 * Draws the contents of two windows, the account settings and the review of a transmission, and
 * works out their sizes, footer and texts. Neither body begins a window itself: it must be called
 * inside one, and its return value of true asks the caller to close it. While a task or a planning
 * order runs, the settings panel is disabled and a footer below it says why; the cancel button
 * sits in that footer, outside the disabled part, so it stays usable.
 */
#include "ortval-plan/src/fenster/tafeln/konto/dialog/windows.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/tafeln/konto/dialog/dialog.hpp"

namespace ortval::konto {
namespace {

namespace pieces = stuecke;

// Below the settings while an account task runs: the busy indicator, the task's text and, when it can be
// stopped, "Abbrechen". The reading of the local accounts came with opening the window, so its "Abbrechen"
// ends it at once and closes the window (true); other tasks report once their worker has stopped.
bool account_task_cancel_row(AccountState& state) {
  if (!state.task) return false;
  pieces::spinner(6);
  ImGui::SameLine();
  pieces::coloured_text(state.task->progress, 12, pieces::kSecondary);
  if (!state.task->cancellable) return false;
  // Once asked, the button stays visible but disabled until the task is gone, so a second click
  // cannot ask again.
  const bool asked = state.task->cancel && state.task->cancel->cancelled.load();
  bool close = false;
  ImGui::BeginDisabled(asked);
  if (pieces::plain_choice_button("Abbrechen") && !asked) {
    if (state.task->loading) {
      cancel_account_loading(state);
      close = true;
    } else if (state.task->cancel) {
      state.task->cancel->cancel();
    }
  }
  ImGui::EndDisabled();
  return close;
}

}  // namespace

// Leaves 76 beside the settings, within limits: 1280 gives 564, 500 gives 424, and 300 gives 280
// because 224 is too narrow.
float account_settings_width(float w) {
  return std::clamp(w - 76, 280.0f, 564.0f);
}
// The 245 is kept for everything outside the scrolled part: 720 gives 475, while 400 would give
// 155 and is raised to 176.
float account_settings_scroll_height(float h) {
  return std::max(h - 245, 176.0f);
}
float transmission_review_width(float w) {
  return std::clamp(w - 76, 280.0f, 630.0f);
}
// 800 gives 470, while 420 would give 90 and is raised to 120.
float transmission_review_scroll_height(float h) {
  return std::max(h - 330, 120.0f);
}

bool account_settings_enabled(const AccountState& state) {
  return !state.task && !state.order_running;
}

// The order is the priority: a running task hides the other footers, and a notice shows only when
// nothing runs. The first two cases are exactly those in which `account_settings_enabled` is
// false.
SettingsFooter account_settings_footer(const AccountState& state) {
  if (state.task) return SettingsFooter::cancel_row;
  if (state.order_running) return SettingsFooter::planning_order;
  if (state.notice) return SettingsFooter::status;
  return SettingsFooter::nothing;
}

// `count_only` wins over the rest. Otherwise 3 objects with `cut_out` set count as a selected
// part, while 0 objects fall through to the CAD context even with `cut_out` set.
std::string_view transmission_kind(const Transmission& t) {
  if (t.count_only) return "Nur Anzahl und Auftrag";
  if (t.object_count != 0 && t.cut_out) return "Ausgewählter Ausschnitt";
  return "CAD-Kontext und Auftrag";
}

std::string transmission_account_line(const AccountState& state, const Transmission& t) {
  const std::string label =
      state.selected_account < state.accounts.size() ? state.accounts[state.selected_account].label : "";
  return "ChatGPT   ·   " + label + "   ·   " + t.account_text;
}

std::string transmission_summary(const Transmission& t) {
  // Counts the payload alone; the tool instruction and the model shown in the review are not
  // included.
  return std::string(transmission_kind(t)) + "   ·   " + std::to_string(t.payload.size()) + " Byte Nutzdaten";
}

bool show_account_settings_window(float screen_width, float screen_height, AccountState& state) {
  ImGui::Dummy(ImVec2(account_settings_width(screen_width), 0));
  // Only the vertical spacing changes. The matching pop stands at the end, so an early return in
  // between would leave ImGui's style stack unbalanced.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 7));
  pieces::secondary_label("Einstellungen");
  bool close = rahmen::show_window_title_row("KI und Konto");
  // The settings' own width: the rest of the row would run into the card's margin and past the window.
  if (ImGui::BeginChild(
          "konto-einstellungen",
          ImVec2(account_settings_width(screen_width), account_settings_scroll_height(screen_height)))) {
    knoepfe::enabled_panel_scope(account_settings_enabled(state), [&] { show_account_panel(state); });
  }
  // Needed even when `BeginChild` returned false.
  ImGui::EndChild();
  // Evaluated after the panel, so a task started by a click in this frame already gets its row.
  switch (account_settings_footer(state)) {
    case SettingsFooter::cancel_row:
      stuecke::spaced_separator(6);
      // The call must stand left of `||`: the other way round, a close click in the title row
      // would skip drawing the row.
      close = account_task_cancel_row(state) || close;
      break;
    case SettingsFooter::planning_order:
      pieces::secondary_label("Zuerst den laufenden Planungsauftrag abschließen oder abbrechen.");
      break;
    case SettingsFooter::status:
      ImGui::Dummy(ImVec2(0, 3));
      // `status` is returned only when a notice is set, so it can be read here without another
      // check.
      pieces::heading(state.notice->text, 13, state.notice->error ? pieces::kWarning : pieces::kAccent);
      break;
    case SettingsFooter::nothing:
      break;
  }
  ImGui::PopStyleVar();
  return close;
}

bool show_transmission_review_window(float screen_width, float screen_height, const AccountState& state,
                                     const Transmission& t, bool& send) {
  const float width = transmission_review_width(screen_width);
  ImGui::Dummy(ImVec2(width, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 7));
  pieces::secondary_label(transmission_account_line(state, t));
  bool close = rahmen::show_window_title_row("Übermittlung prüfen");
  pieces::heading(transmission_summary(t), 14);
  // Width 0 takes the room that is left, which the `Dummy` above keeps at the review width or
  // more.
  if (ImGui::BeginChild("chatgpt-ausschnitt", ImVec2(0, transmission_review_scroll_height(screen_height)))) {
    rahmen::show_transmission_payload({t.payload, t.tool_instruction, t.model});
  }
  ImGui::EndChild();
  stuecke::spaced_separator(6);
  account_usage_notice();
  ImGui::Dummy(ImVec2(0, 6));
  bool back = false;
  // `send` is passed through and not set here, so the caller must give it a starting value. Going
  // back and closing by the title row end in the same result.
  knoepfe::transmission_review_buttons(send, back);
  close = close || back;
  ImGui::PopStyleVar();
  return close;
}

}  // namespace ortval::konto
