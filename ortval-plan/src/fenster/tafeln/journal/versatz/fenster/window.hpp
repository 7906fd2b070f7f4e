#pragma once
// The modal window "Öffnungen versetzen": the move list edited by hand or from a typed or dictated order,
// the check on a worker thread, the preview of the resulting journal step, and its adoption as one step.
// The plan changes only on "Gemeinsam übernehmen", and only while it still is the plan the window opened on.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/bausatz/verlauf/panel.hpp"
#include "ortval-plan/src/zustand/editor/dictation.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/journal/versatz/moves.hpp"

namespace ortval::journal {

// A read order waiting for the answer to "Bisherige Zeilen ersetzen?".
struct OrderResult {
  std::string text;
  std::vector<MoveRow> rows;
};

struct MoveWindow {
  grundlage::Job<MoveResult> check;  // the running check; dropped, it is cancelled and the runner joins it
  std::vector<MoveRow> rows;         // never empty
  std::string order_text;
  std::string message;                    // empty: no message
  std::optional<std::string> input_line;  // the order text that produced the rows
  std::optional<OrderResult> pending;
  std::shared_ptr<const MoveSnapshot> snapshot;
  std::shared_ptr<MovePreview> preview;
  std::size_t selected{};
  bool listening = false;  // a dictation for this window runs
  bool order_panel_open = false;
  std::vector<MoveRow> opened_rows;  // the rows the window opened with: no work of the user's
  bool discard_asked = false;        // "Entwurf verwerfen?" stands in place of the buttons
};

inline constexpr const char* move_window_title = "Öffnungen versetzen";
inline constexpr const char* move_example_order =
    "Versetze Fenster 125 um 125 mm zum Wandende und Fenster 57 um 175 mm zum Wandende.";
inline constexpr const char* plan_changed_text = "Der Plan hat sich geändert. Versatz neu öffnen und prüfen.";

// Millimetres with at most three decimals and a decimal comma: 0.9 → "900", 1.2345 → "1234,5".
std::string format_move_mm(double metres);

// Refuses while a floor-plan or assistant order is open or when the project has no door or window; the
// selected opening fills the first row, and an order text is read at once.
grundlage::Result<std::unique_ptr<MoveWindow>> open_opening_move_window(const app::EditorState& state,
                                                                        std::string order_text);

// The editor's command: the idle guard, then a fresh window in `slot` with a reset changed-fields view; a
// refusal goes to the status line.
void opening_move_command(app::EditorState& state, std::unique_ptr<MoveWindow>& slot, JournalPanelState& view,
                          std::string order_text);

// Takes a finished check without waiting; true while it still runs.
bool poll_move_check(MoveWindow& window, const app::EditorState& state);
// "Versatz prüfen": a failure text goes to the message line by the caller.
grundlage::Result<void> start_move_check(MoveWindow& window, const app::EditorState& state);
// "Gemeinsam übernehmen": true when the step was installed and the window should close.
bool adopt_move_preview(MoveWindow& window, app::EditorState& state, JournalPanelState& view);
// "Korrigieren".
void correct_move_preview(MoveWindow& window, JournalPanelState& view);
// Appends an empty marked row (below 80 rows) and selects it.
void add_move_row(MoveWindow& window);
// Removes a row; an empty list gets one empty marked row.
void remove_move_row(MoveWindow& window, std::size_t index);

// "Zeilen einsetzen": reads the order text; replaces an untouched single row at once, else keeps the
// result pending for the replace prompt.
void insert_order_rows(MoveWindow& window);
// The prompt's answers.
void replace_rows_with_pending(MoveWindow& window);
void keep_rows(MoveWindow& window);
// A finished dictation for the listening window: appended to the order text, not read yet.
void deliver_dictation_to_move_window(MoveWindow& window, const app::DictationMessage& result);
// "Diktieren": starts the editor's dictation for this window; false while one runs.
bool start_move_dictation(MoveWindow& window, app::EditorState& state, const app::WindowCalls& calls);
// While the window listens, takes the editor's finished dictation before the assistant panel can; the
// frame calls it ahead of the editor's reply intake (the window's frame does too).
void take_move_window_dictation(MoveWindow& window, app::Session& state);
// Closing: a dictation the window listens for is abandoned in the editor.
void close_move_window(MoveWindow& window, app::Session& state);

// The status line's text and whether it is a message.
struct MoveStatus {
  std::string text;
  bool message = false;
};
MoveStatus move_status_line(const MoveWindow& window);
// The info line of the selected row.
std::string move_row_info(const MoveWindow& window);

// A wrapped hint at 13.5 points, as wide as the room minus 5 but at least 40.
void show_hint_label(const std::string& text, unsigned colour);
void show_order_panel(MoveWindow& window, app::EditorState& state, const app::WindowCalls& calls);
void show_order_example(MoveWindow& window);
void show_replace_prompt(MoveWindow& window);

// Every frame while the window exists; false when it closed (the caller drops it).
bool show_opening_move_window(MoveWindow& window, app::EditorState& state, const app::WindowCalls& calls,
                              JournalPanelState& view);

}  // namespace ortval::journal
