#pragma once
// The opening dialog ("Am Bauteil ändern"): its entry from the selected door or window and the modal
// window drawn each frame while an opening edit exists, with the layout and the texts it follows.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ortval-plan/src/dienste/konto/auftrag/auftrag.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/rows.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/bearbeiten.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::greifen {

// Sizes in px from the available window size; one column below 916 px of content.
struct OpeningDialogLayout {
  float width{}, height{};  // content
  bool compact{};
  float panel{}, view{};  // the wide layout's side panel and grip view
};
OpeningDialogLayout opening_dialog_layout(float available_width, float available_height,
                                          bool check_or_proposal);

// The content width from which the dialog stands in two columns.
inline constexpr float kOpeningDialogWide = 916;
enum class Tone : std::uint8_t { ink, accent, muted, red };
struct ToneText {
  std::string text;
  Tone tone{Tone::ink};
  friend bool operator==(const ToneText&, const ToneText&) = default;
};
// The footer's one line: the first case that applies to the edit.
ToneText opening_status_line(const OpeningEdit& edit);

// The measures the grip view shows, after the "Bisher" switch and an order's proposal.
struct ShownMeasures {
  Size size;
  Anchor anchor{};
  Hold hold{};
};
ShownMeasures shown_measures(const OpeningEdit& edit);

// The "Vorschlag"/"Bisher" pair on the show-before flag (either choice clears the panel-shown flag),
// followed by `hint` at 13 px in the muted colour when it is not empty.
void proposal_switch_row(OpeningEdit& edit, const std::string& hint);
// What the title line reads of the edit: editable exactly while freely editable; the result row only in the
// compact layout, the one that keeps a second top-bar row.
rahmen::OpeningTitleState opening_title_state(const OpeningEdit& edit, bool compact);
// The first row of the top bar for the content width: "Am Bauteil ändern", the chooser "Öffnungen im
// Geschoss" while `editable` (else the opening's name in the accent colour), the storey line, and at the
// right end the tabs (compact), "Auftrag eingeben", the "Vorschlag" / "Bisher" switch or the state heading.
void opening_dialog_actions(bool editable, OpeningEdit& edit, const std::string& title,
                            std::uint32_t opening_id, app::EditorState& editor, float width);
// The compact layout's second row with a check result or a proposal: the switch and the gesture hint.
void opening_dialog_result_row(OpeningEdit& edit, const std::string& title);
// A button of the dialog's workflow row; true when pressed while enabled.
bool workflow_button(float width, const char* caption, bool enabled);
// "Auftrag prüfen" (mode 0: reads the order text directly) or "In den Entwurf" (mode 1: takes the proposal
// into the draft), enabled while `enabled` holds and "Bisher" is off; a message goes into the error text.
void order_check_button(int mode, bool enabled, OpeningEdit& edit, app::EditorState& editor);
// The grip view's gestures as the footer explains them, for the view's mode.
const char* grip_gesture_hint(ViewMode mode);

// Normal mode, no order, no check, current and no entry: the opening chooser may switch.
bool freely_editable(const OpeningEdit& edit);
// "Tür #11".
std::string opening_short_name(const OpeningEdit& edit);

// The dialog's edit lives in `edit`, the slot the shell holds for it.
// Opens the edit of the given door or window; a refusal goes to the status line.
void start_opening_order(app::EditorState& editor, std::optional<std::shared_ptr<OpeningEdit>>& edit,
                         std::uint32_t opening_id);
// Opens the edit of the selected door or window, else of the storey's first one, and reads a given order
// text at once when the opening was selected; a refusal goes to the status line.
void start_opening_order(app::EditorState& editor, std::optional<std::shared_ptr<OpeningEdit>>& edit,
                         const std::string& order_text);
// Every frame: staleness, the dialog, and dropping the edit once its close request is set. Without an
// account state the outside route is not offered.
void show_opening_window_frame(app::EditorState& editor, const app::WindowCalls& calls,
                               std::optional<std::shared_ptr<OpeningEdit>>& edit,
                               const konto::AccountState* account = nullptr);

}  // namespace ortval::greifen
