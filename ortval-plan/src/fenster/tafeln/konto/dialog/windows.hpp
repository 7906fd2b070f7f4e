#pragma once
// The bodies of the two modal account windows: "KI und Konto", the settings for the assistant and the
// account, and "Übermittlung prüfen", the review of one transmission to the outside account before it is
// sent. Both are sized from the screen; the editor frame opens the modals, sends or drops the transmission
// and clears the open mark after the bodies.
#include <cstdint>
#include <optional>
#include <string>

#include "ortval-plan/src/dienste/konto/auftrag/auftrag.hpp"

namespace ortval::konto {

// One transmission as reviewed: the model, the account text recorded with it, the text that is sent, and
// what of the selection goes along.
struct Transmission {
  std::string model;
  std::string account_text;
  std::string payload;
  std::string tool_instruction;           // sent along with the payload
  std::optional<std::string> count_only;  // only the number of objects and the order are sent
  std::uint32_t object_count{};
  bool cut_out{};
};

// Settings: width screen − 76 within 280…564, scroll area screen height − 245 and at least 176.
float account_settings_width(float screen_width);
float account_settings_scroll_height(float screen_height);
// Review: width screen − 76 within 280…630, scroll area screen height − 330 and at least 120.
float transmission_review_width(float screen_width);
float transmission_review_scroll_height(float screen_height);

// The settings content takes input only while no account task and no planning order runs.
bool account_settings_enabled(const AccountState& state);
// What stands below the settings: the running task's cancel row, the planning-order line, the status, or
// nothing, in this order of precedence.
enum class SettingsFooter : std::uint8_t { cancel_row, planning_order, status, nothing };
SettingsFooter account_settings_footer(const AccountState& state);

// "Nur Anzahl und Auftrag", "Ausgewählter Ausschnitt" or "CAD-Kontext und Auftrag".
std::string_view transmission_kind(const Transmission& t);
// "ChatGPT   ·   <account label>   ·   <account text>"; an empty label for an account out of range.
std::string transmission_account_line(const AccountState& state, const Transmission& t);
// "<kind>   ·   12345 Byte Nutzdaten".
std::string transmission_summary(const Transmission& t);

// True when the header's close button was clicked, or "Abbrechen" ended the reading the window opened with.
bool show_account_settings_window(float screen_width, float screen_height, AccountState& state);
// True when the header's close button or "Zurück zum Bearbeiten" was clicked; "Einmal an ChatGPT senden"
// sets `send`.
bool show_transmission_review_window(float screen_width, float screen_height, const AccountState& state,
                                     const Transmission& t, bool& send);

}  // namespace ortval::konto
