#pragma once
// Output that may carry survey evidence waits for a fresh check of the capture originals: the order is
// parked with a snapshot of what it was asked on, the depot check runs in the background, and the order runs
// only when nothing it depends on changed and the release gate accepts the check.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/confirmation.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/dialog/measure.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/capture_dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/editor.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/output_panel.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {

// The field-book report into a folder ("CSV sichern …"), a confirmation or report of the measurement
// control, adopting the output panel's reviewed plan state, the output package into a folder, and the
// plan book's prepared issue released to a target folder.
struct MeasureReport {
  std::string folder;
};
struct Control {
  aufmass::kontrollstand::ControlRequest request;
};
struct AdoptPlan {};
struct Package {
  std::string folder;
};
struct IssuePrepared {
  std::string target;
};
using OutputOrder = std::variant<MeasureReport, Control, AdoptPlan, Package, IssuePrepared>;

// What the order was asked on: the plan, and the output panel's order text and its two drafts.
struct PendingOutput {
  projekt::Book document;
  OutputOrder order;
  gebaeude::Items items;
  std::string order_text;
  std::optional<ausgabe::Meta> draft, suggestion;
};

// The places an order may depend on and hand its result back to; each pointer is null while its window is
// closed. Built afresh by the host every frame.
struct ReleaseContext {
  aufnahme::MeasureDialog* workspace{};  // the survey workspace, when open
  bool control_open{};                   // the measurement control window is open
  std::function<void(std::string text, bool is_error)> control_reply;
  ausgabe::ui::OutputOrder* output_panel{};         // the output panel, when open
  bool output_worker_busy{};                        // an assistant output order runs
  ausgabe::PlanBookWorkspace* issue_preparation{};  // the plan book, when open
};

// Every original of the report intact and, looked at again now, unchanged in size and write time.
bool evidence_report_clean(const aufnahme::DepotReport& report, const std::string& plan_path);
// The gate of every output: passes without capture originals, else only with a current, clean check.
grundlage::Result<void> check_evidence_release(const aufnahme::CaptureDialogState& dialog,
                                               const app::EditorState& editor);

PendingOutput snapshot_output_request(const app::Document& editor, OutputOrder order,
                                      const ReleaseContext& context = {});
bool output_request_still_valid(const PendingOutput& snapshot, const app::EditorState& editor,
                                const ReleaseContext& context);
// The package may be written: no open draft and no running order in the output panel, and valid project
// data; else the reason.
grundlage::Result<void> check_package_ready(const app::Document& editor, const ReleaseContext& context);
// The plan book's prepared issue taken out, the evidence checked, and released to `target`; on success the
// plan book's two copies become the project's issued state. A refused release uses the prepared issue up as
// well. "Bitte den Ausgabestand erneut vorbereiten." without one.
grundlage::Result<std::string> release_prepared_output(
    app::EditorState& editor, ausgabe::PlanBookWorkspace* preparation, const std::string& target,
    const std::function<grundlage::Result<void>()>& evidence);
// Through the gate, then the order; the text to show.
grundlage::Result<std::string> perform_output_order(const OutputOrder& order,
                                                    const aufnahme::CaptureDialogState& dialog,
                                                    app::EditorState& editor,
                                                    const ReleaseContext& context = {});
// The text to the place that asked: the workspace's message, the control window's reply, the plan book's
// status, or the output panel's message and the status line.
// The survey workspace computes its result again and shows the text.
void deliver_field_book_result(aufnahme::MeasureDialog& workspace, const std::string& text);
// The reply reaches the measurement control window while it is open; otherwise it is dropped.
void deliver_control_result(const ReleaseContext& context, const std::string& text, bool is_error);
// The plan book shows the outcome of its issue's release in its status line.
void store_release_result(ausgabe::PlanBookWorkspace& preparation, const std::string& text);
void deliver_output_result(const OutputOrder& order, app::EditorState& editor, const ReleaseContext& context,
                           const std::string& text, bool is_error);

// Without capture originals the order runs at once; otherwise the check starts and the order is parked in
// `parked` (none as the result's text). Refused while the capture dialog is open or a job runs.
grundlage::Result<std::optional<std::string>> request_output(
    app::EditorState& editor, aufnahme::CaptureDialogState& dialog, std::optional<PendingOutput>& parked,
    OutputOrder order, const aufnahme::DialogHost& host, const ReleaseContext& context = {});

// Once per frame while an order is parked: polls the check and, once it ended, performs or refuses the
// order and delivers the result. `cancel` stops the check ("Abbrechen", background click, Escape).
void drive_output_release(app::EditorState& editor, aufnahme::CaptureDialogState& dialog,
                          std::optional<PendingOutput>& parked, const ReleaseContext& context,
                          const aufnahme::DialogHost& host, bool cancel);

// "CSV sichern …" is possible: observations present and, in a working copy, nothing pending.
bool field_book_report_enabled(const aufnahme::MeasureDialog& workspace);
// The click on "CSV sichern …" once `folder` was chosen: refused when the field book changed meanwhile,
// else the report order; the workspace's message tells the outcome.
void request_field_book_report(aufnahme::MeasureDialog& workspace, app::EditorState& editor,
                               aufnahme::CaptureDialogState& dialog, std::optional<PendingOutput>& parked,
                               const std::string& folder, const aufnahme::DialogHost& host);
// "+ Messung" and "CSV sichern …" at the right of the workspace header; `choose_folder` asks for
// "Ordner für den lokalen Messbericht".
void field_book_report_buttons(aufnahme::MeasureDialog& workspace, app::EditorState& editor,
                               aufnahme::CaptureDialogState& dialog, std::optional<PendingOutput>& parked,
                               const aufnahme::DialogHost& host,
                               const std::function<std::optional<std::string>()>& choose_folder);

// The modal window "Belege vor der Ausgabe"; true when the check is to be cancelled.
bool show_release_window(const OutputOrder& order, const aufnahme::CaptureDialogState& dialog);
// Closes the release window once no order waits any more (a modal left open would block the editor).
void close_release_window();

}  // namespace ortval::studio
