#pragma once
// The measurement control window "Bestandskontrolle": the control state of one role and measurement group,
// the list of its control measures with the detail pane of the selected one, the report and the
// confirmation form; what the window asks of the editor comes back as its result.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/confirmation.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/state.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/control.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::aufnahme {

struct ControlDialog {
  aufmass::kontrollstand::ControlView view;
  std::string name, date, note;
  std::string message;
  std::size_t selected{};
  bool view_mode{}, only_open{}, confirming{}, discard_pending{}, message_is_error{};
  aufmass::ObservationRole role = aufmass::ObservationRole::building;  // never scale
};

// "Gebäude    ±20 mm", "Detail    ±5 mm", "Fertigung    einzeln".
std::string control_role_label(aufmass::ObservationRole role);
const aufmass::kontrollstand::ControlState& chosen_control_state(const ControlDialog& dialog);
const std::optional<std::string>& chosen_control_group(const ControlDialog& dialog);

// The view of the group with today's local date in the form; the view's message on failure.
grundlage::Result<ControlDialog> new_control_dialog(const app::EditorState& editor,
                                                    const std::optional<std::string>& group,
                                                    aufmass::ObservationRole role,
                                                    const aufnahme::DepotReport* media_check = nullptr);
// Refused with "Bitte zuerst die aktuelle Bearbeitung abschließen." while an edit is open or the survey
// workspace holds unmarked or marked changes; the window opens at the observation, or at the selected item's.
grundlage::Result<ControlDialog> open_measurement_control(const app::EditorState& editor,
                                                          const std::optional<std::string>& observation,
                                                          bool workspace_pending,
                                                          const aufnahme::DepotReport* media_check = nullptr);

// Open: moved, duplicate, or a status from "Lage prüfen" to "Sicht prüfen".
bool is_open_row(const aufmass::kontrollstand::ControlEntry& row);
// The status word of a row, in full, and as a row shows it ("Prüfen" past 19 characters).
std::string row_status_word(const aufmass::kontrollstand::ControlEntry& row);
std::string row_status_short(const aufmass::kontrollstand::ControlEntry& row);
// The rows the list shows: all, or the leading open ones.
std::size_t visible_control_rows(const aufmass::kontrollstand::ControlState& state, bool only_open);
const aufmass::kontrollstand::ControlEntry* selected_control_row(const ControlDialog& dialog);

void set_control_dialog_error(ControlDialog& dialog, std::string text);
// `media_check` as for analyse_control_with_media.
void reload_control_view(ControlDialog& dialog, const app::EditorState& editor,
                         const std::optional<std::string>& group,
                         const aufnahme::DepotReport* media_check = nullptr);
// A reply of the editor to a carried-out request.
void finish_control_action(ControlDialog& dialog, const app::EditorState& editor, std::string message,
                           bool error, const aufnahme::DepotReport* media_check = nullptr);
void choose_control_role(ControlDialog& dialog, aufmass::ObservationRole role);

// The status bar's text and whether it is drawn in the alert colour.
std::pair<std::string, bool> control_status_text(const ControlDialog& dialog);
// "Zurück" of the confirmation view, and the window's close request: true when the window closes.
void leave_control_confirmation(ControlDialog& dialog);
bool control_close_request(ControlDialog& dialog);

// The detail pane's texts.
std::string status_explanation(const aufmass::kontrollstand::ControlEntry& row);

struct ControlResult {
  enum class Kind : std::uint8_t { none, close, open_field_book, show_element, carry_out } kind{};
  std::optional<std::string> observation;
  std::uint32_t element{};
  std::optional<aufmass::kontrollstand::ControlRequest> request;
};

// "Bericht …" once `folder` was chosen: the report request as the window result, or the refusal as the
// window's error message.
ControlResult request_control_report(ControlDialog& dialog, const std::string& folder);

struct ControlWindowHost {
  // "Kontrollbericht für die gewählte Kategorie"; none when cancelled or while the chooser asks.
  std::function<std::optional<std::string>()> choose_report_folder;
  const aufnahme::DepotReport* media_check{};  // the current depot check, for "Erneut prüfen"
};

// The entries of the open "Kontrollgruppe" choice: "Alle Messgruppen", then each group in list order; the
// entry equal to the filter shows selected. The new filter when an entry was clicked this frame.
std::optional<std::optional<std::string>> measure_group_choices(
    const std::vector<aufmass::kontrollstand::ControlGroup>& groups,
    const std::optional<std::string>& filter);

void control_detail_pane(const aufmass::kontrollstand::ControlEntry* row, const app::EditorState& editor,
                         float width, float height);
// The lines of the pane for one row, inside the pane's scroll area.
void control_detail_view(const aufmass::kontrollstand::ControlEntry& row, float height,
                         const app::EditorState& editor);
// Drawn once per frame inside the editor's window "Bestandskontrolle".
ControlResult measurement_control_window(ControlDialog& dialog, const app::EditorState& editor,
                                         const ControlWindowHost& host);

}  // namespace ortval::aufnahme