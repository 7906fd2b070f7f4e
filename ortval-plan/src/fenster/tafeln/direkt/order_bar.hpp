#pragma once
// The assistant's order bar: one strip with the order field, dictation, an example and the send button,
// or in their place the open proposal's view switch, the running order with its cancel button, or the
// running dictation. It decides nothing about an order: sending tries the direct commands first and
// hands everything else to the order entry, which sends it to the local model or the outside account.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::direkt {

// What the shell tells the bar of the outside chat account: whether orders go there ("ChatGPT") instead of
// the local model ("Lokale KI"), and an order sent there that has not answered yet.
struct AccountSide {
  bool active = false;
  std::optional<std::string> sent_text;
  std::chrono::steady_clock::time_point sent_at{};
  // Stops the sent order: its answer slot is closed and its request's cancel flag raised.
  std::function<void(app::EditorState&)> stop;
};

// The four faces, in their priority; a local order or one sent to the account is the running one.
enum class OrderBarFace : std::uint8_t { proposal, running, dictation, input };
OrderBarFace order_bar_face(const app::EditorState& state, const AccountSide& account = {});

inline constexpr float order_bar_wide_from = 902;

// "Gesamter Plan" up to 48 items on the active storey, "Umgebung" from 49 on.
std::string default_context_name(const app::Document& state);
// The context line without a single selection: "Auswahl · 3" for a multiple selection, else
// "Gesamter Plan" or, from 49 items on, "Objekt wählen". Empty while one item is selected (the bar shows
// the context pop-up then).
std::string context_line(const app::EditorState& state);
// The pop-up's closed text for a single selection: "Auswahl  #7" for the selection context (choice 1),
// else the default context name.
std::string context_popup_text(const app::EditorState& state, int choice);

std::string order_hint(const app::ProjectView& state);
std::string order_example(const app::EditorState& state);

struct SendButton {
  std::string label, hover;
};
// Labels by layout, direct command and account mode.
SendButton send_button(const app::ProjectView& state, bool wide, bool account_mode = false);

// "KI zeichnet lokal   ·   12 s" or "Modell startet   ·   0 s" while a local order runs, "ChatGPT prüft   ·
// 3 s" while one sent to the account waits for its answer.
std::string running_status_line(const app::EditorState& state, std::chrono::steady_clock::time_point now,
                                const AccountSide& account = {});
// The running order's text.
std::string running_order_text(const app::EditorState& state, const AccountSide& account = {});

// Drops the running order and what it holds; its worker's reply then goes nowhere. An account order is
// stopped through `account.stop`.
void cancel_running_order(app::EditorState& state, const AccountSide& account = {});

// The order field's text: a direct command is carried out or refused here; otherwise the held group's
// offset order for a multiple selection, else the local drawing order. A refusal becomes a warning.
void submit_order(app::EditorState& state, const app::WindowCalls& calls);

// `submit` takes the field's text when the user sends it: the editor hands in its order entry, which knows
// the features' own orders; without one the bar's own `submit_order` does.
void show_order_bar(app::EditorState& state, const app::WindowCalls& calls,
                    const std::function<void(app::EditorState&)>& submit = {},
                    const AccountSide& account = {});

}  // namespace ortval::direkt
