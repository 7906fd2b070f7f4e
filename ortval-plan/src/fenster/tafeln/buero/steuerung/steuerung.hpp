#pragma once
// The voice command window ("Sprachsteuerung" / "Comandi vocali"): one office command typed or dictated
// once, the proposal it would make, and the action that hands it to the plan. Dictation runs on a worker
// thread; the window polls its one-result channel every frame.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/jobs/runner.hpp"
#include "ortval-plan/src/modell/buero/befehl/befehl.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::buero {

// What a checked command would do, as the preview column lists it; nothing changes until its action.
struct SelectionPreview {
  OfficeCommand command;
  std::string title;
  std::vector<std::string> lines;
  std::optional<gebaeude::Item> changed;  // a SetMeasure's item with the new measure
  gebaeude::Items items;                  // a SetMeasure's working list as it would be, dependents carried
};

using DictationResult = grundlage::Result<std::string>;
using Dictate = std::function<DictationResult(bool italian)>;

struct VoiceCommandState {
  std::optional<SelectionPreview> proposal;
  // Set while a dictation runs; dropped, it cancels the worker, which the runner joins.
  grundlage::Job<DictationResult> dictation;
  std::uint8_t dictation_language{};  // 0 German, 1 Italian
  std::string order;                  // at most 750 characters
  std::optional<std::string> message;
  bool had_selection = false;
  std::uint32_t selected_id{};
  bool discard_question = false;
  bool close_requested = false;
  bool output_proposal_open = false;  // kept by the frame: an output proposal waits for review
};

// The window's state with the selection the orders refer to.
VoiceCommandState open_voice_commands(const app::EditorState& editor);

// "{LANG} · {FORMAT} · 1:{scale} · {Index|Indice} {revision}".
std::string output_summary_text(const ausgabe::Meta& meta, bool italian);
// The action button's label for the proposal's kind of command.
std::string_view voice_action_label(const OfficeCommand& command, bool italian);
// The example orders; the first names the active storey's first window (21 without one).
std::vector<std::string> voice_examples(const gebaeude::Items& active, bool italian);

// "Fenster F03", "Parete W01", "ID 07": kind name, letter and the id with at least two digits.
std::string office_item_label(const gebaeude::Item& item, bool italian);
// Every item of `after` but the commanded one that is new or differs in any field from `before`, in list
// order, as labels.
std::vector<std::string> affected_labels(const gebaeude::Items& before, const gebaeude::Items& after,
                                         std::uint32_t commanded, bool italian);

// Appends one text line to the preview's lines.
void push_line(SelectionPreview& preview, std::string_view line);

// The proposal of an order read against the editor's plan, or the reader's message. An output command waits
// while another output proposal is open.
grundlage::Result<SelectionPreview> preview_selection_command(const app::EditorState& editor,
                                                              std::string_view text, bool italian,
                                                              bool output_proposal_open = false);

// Job body: one dictation, then `wake` asks for a frame; its result.
DictationResult run_voice_dictation(bool italian, const Dictate& dictate, const std::function<void()>& wake);
// Only while no dictation runs: drops the proposal and starts the worker on a thread of its own.
void start_dictation(VoiceCommandState& state, bool italian, Dictate dictate = {},
                     std::function<void()> wake = {});
// Once per frame: a text replaces the order, a message is shown, a worker gone without a result reads
// "Aufnahme unterbrochen."; while waiting `repaint_after` asks for the next frame in 150 ms.
void poll_voice_dictation(VoiceCommandState& state,
                          const std::function<void(std::chrono::milliseconds)>& repaint_after);

// "Auftrag prüfen": enabled while no dictation runs and the order is not blank.
bool can_check_voice_order(const VoiceCommandState& state);
void check_voice_order(VoiceCommandState& state, const app::EditorState& editor, bool italian);
// An edit of the order drops the proposal and the message.
void set_voice_order(VoiceCommandState& state, std::string text);

enum class VoiceRequest { none, close, act };
// "Schließen", the discard question or "Vorschau verwerfen", and the proposal's action button.
VoiceRequest show_voice_buttons(VoiceCommandState& state, bool italian);

// "Bezug   ·   EG   ·   Tür T04": the active storey and the object the window was opened on, or "Keine
// Auswahl" without one or once it has left the working list.
std::string voice_reference_text(const VoiceCommandState& state, const app::Document& editor, bool italian);

// The window's pieces: title row with the dictation badge and, at its right end, the dictation language
// (locked while a dictation runs); the order column, the preview column.
void show_voice_header(VoiceCommandState& state, bool italian);
// "Diktat auf diesem Gerät" / "Dettatura locale" in a frame behind a dot, red while a dictation runs.
void show_dictation_badge(bool running, bool italian);
// The order column beside the preview column, each in a scroll area 104 points lower than `height`.
void show_voice_columns(VoiceCommandState& state, const app::EditorState& editor, bool italian, float height);
void show_voice_order_panel(VoiceCommandState& state, const app::EditorState& editor, bool italian);
// "Diktieren" and "Auftrag prüfen" below the order field; drawn every frame.
void order_dialog_buttons(VoiceCommandState& state, const app::EditorState& editor, bool italian);
void show_command_preview(const VoiceCommandState& state, const app::EditorState& editor, bool italian);
// The window's body: header, both columns and the button row.
VoiceRequest show_voice_control_frame(VoiceCommandState& state, const app::EditorState& editor, bool italian);

}  // namespace ortval::buero
