#pragma once
// The account settings window and its panel "Planungsassistent": engine choice, account and model rows,
// the test order and the usage notice. The panel reads the AccountState and starts its tasks; the rows it
// draws come from `account_panel_rows`, so what the user sees and what a click does have one source.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/dienste/konto/auftrag/auftrag.hpp"

namespace ortval::konto {

enum class PanelAction {
  none,
  sign_in_new,      // "Mit ChatGPT anmelden", "Anderes Konto"
  sign_in_account,  // "Anmelden", "Erneut autorisieren"
  sign_out,
  reload,  // "Neu laden", "Kontospeicher erneut prüfen"
  fetch_models,
  test_order,
  choose_chatgpt,
};

enum class RowKind {
  heading,
  engine_choice,
  text,  // wrapped, default ink
  account_choice,
  button,  // a plain choice button; `same_line` puts it beside the previous one
  accent_button,
  model_choice,  // the box "konto-modelle"; empty while no models are loaded
  model_line,    // the chosen model's slug and the note that the test carries no project data
  test_request,  // the collapsible section with the test order's two texts
  active,        // the text that ChatGPT is active, 13 pt in the accent colour
  notice,
  usage_notice,
  account_buttons,  // the chosen account's button row, drawn by `show_account_buttons`
  model_row,        // the model box and its fetch button, drawn by `show_model_row`
};

struct PanelRow {
  RowKind kind{};
  std::string text;
  PanelAction action = PanelAction::none;
  bool same_line = false;
  friend bool operator==(const PanelRow&, const PanelRow&) = default;
};

// The panel from top to bottom for this state; the button row and the model row stand in it as one row
// each, their buttons are `account_button_rows` and `model_row_rows`.
std::vector<PanelRow> account_panel_rows(const AccountState& state);
// The chosen account's buttons: "Erneut autorisieren" (signed in) or "Anmelden", "Anderes Konto", "Abmelden"
// only while signed in, "Neu laden".
std::vector<PanelRow> account_button_rows(const AccountSummary& account);
// The box "konto-modelle" (empty while no models are loaded) and "Liste aktualisieren" or "Modelle abrufen".
std::vector<PanelRow> model_row_rows(const AccountState& state);
// What a click on a row's button does: each start makes its state change even when no task can start.
void run_panel_action(AccountState& state, PanelAction action);
// Picking another model takes the ChatGPT choice, the passed test and the notice away.
void choose_account_model(AccountState& state, std::size_t index);
// Picking another account resets the per-account part of the panel.
void choose_account(AccountState& state, std::size_t index);
// The chosen account's state as the account row shows it.
std::string_view account_state_label(const AccountSummary& account);

// "Auf diesem Gerät" and "ChatGPT"; the second only once a test passed for the chosen account and model.
void show_engine_choice(AccountState& state);
// The box "konto-auswahl" and the chosen account's state; true when the user picked another account (the
// panel is reset and should end for this frame).
bool show_account_choice(AccountState& state);
// The notice that orders count against the plan, and the link to the usage page in the default browser.
void account_usage_notice();
// The usage page's address: ORTVAL_KONTO_NUTZUNG, else the service's own page.
std::string account_usage_address();
// The instruction and the data text of the built-in test order, or the message why it cannot be built.
void show_test_request();

// The button row and the model row as the panel draws them; a click runs its action, which is returned.
PanelAction show_account_buttons(AccountState& state);
PanelAction show_model_row(AccountState& state);

void show_account_panel(AccountState& state);

// Marks the window open and reads the accounts when they were never read and nothing runs.
void open_account_window(AccountState& state);
// The window "einstellungen-konto" while it is open: the panel, then a running task's progress with its
// cancel button; closing the window clears the open mark.
void show_account_window(AccountState& state);

// How long the reading of the local accounts may run: a keyring that never answers must not leave the
// window spinning. The worker cannot be stopped; its late result goes to a slot nobody reads.
inline constexpr std::chrono::seconds account_read_limit{10};

// Which reading runs since when, kept by the window's owner between frames.
struct AccountReadWatch {
  const void* task = nullptr;
  std::chrono::steady_clock::time_point since{};
};

// Once per frame while the account state exists, its window shown or not: takes a finished task's result,
// and ends a reading that ran past `limit` with the store's own message.
void poll_account_tasks(AccountState& state, AccountReadWatch& watch,
                        std::chrono::steady_clock::time_point now, std::chrono::steady_clock::duration limit,
                        const std::function<void(std::chrono::milliseconds)>& repaint_after);

}  // namespace ortval::konto
