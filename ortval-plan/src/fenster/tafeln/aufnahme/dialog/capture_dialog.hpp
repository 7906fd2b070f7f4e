#pragma once
// The capture dialog's state: what is typed and chosen, the one running job and how its result comes back,
// the message line, the panel that follows from the fields, and the close rules. Everything here runs on the
// UI thread; a job shares only its cancel flag with the dialog and returns its result through its handle.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/dienste/aufnahme/transfer/jobs.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::aufnahme {

inline constexpr std::size_t capture_password_max_chars = 1024;
inline constexpr int capture_poll_repaint_ms = 70;

// The window side a job needs: a repaint after a delay in milliseconds (0: at once, from any thread).
struct DialogHost {
  std::function<void(int)> repaint_after;
};

// The original shown in the file detail; the window uploads the picture as its texture.
struct CaptureViewer {
  std::string digest;
  plattform::bild::Image picture;
  std::string texture_name = "Beleg im Aufmaß";  // the name its texture carries for GPU debuggers
};

// The dialog's one running job, whose flag carries its progress; dropping it cancels the job.
struct CaptureJob {
  grundlage::Job<CaptureJobResult> job;
  std::string status;
};

enum class CaptureTab : std::uint8_t { places, files, measures };

struct CaptureDialogState {
  std::optional<CaptureViewer> viewer;
  std::optional<CaptureJob> job;
  std::string password;
  std::string filter;
  std::string item_input;
  std::string message;
  std::optional<std::string> pending_file;
  std::unique_ptr<OpenedCapture> preview;  // holds the derived key
  std::optional<EvidenceCheckReport> check_report;
  std::size_t selected_project{};
  CaptureTab tab{};
  std::size_t selected_row{};
  bool open{};
  bool message_is_error{};
  bool password_focus_requested{};
};

enum class CapturePanel : std::uint8_t { busy, password, preview, browser };
CapturePanel capture_panel(const CaptureDialogState& dialog);

// A job body: runs on the runner and returns exactly one result; one that throws ends without a result.
using CaptureJobBody = std::function<CaptureJobResult(const grundlage::CancelFlag&)>;

void set_dialog_message(CaptureDialogState& dialog, std::string text, bool is_error);
// Drops the preview and its key, wipes the password, drops the pending file, the message, the row, the
// filter and the viewer; the job, the check report, the chosen project and tab stay.
void reset_capture_dialog(CaptureDialogState& dialog);
// Does nothing while a job runs. The body runs on the runner; the window is asked for a frame once it has
// returned.
void start_capture_job(CaptureDialogState& dialog, const DialogHost& host, std::string status,
                       CaptureJobBody body);

// Once per frame before drawing, after the runner's round: takes a finished job's result and applies it. A
// returned text is an error for the message line.
std::optional<std::string> poll_capture_job(CaptureDialogState& dialog, app::EditorState& editor,
                                            const DialogHost& host);
// The stored depot check, while it still describes the plan's check path and its capture projects.
const EvidenceCheckReport* stored_report_if_current(const CaptureDialogState& dialog,
                                                    const app::EditorState& editor);
// The depot results of that check, null without one: what the control analysis judges photos by.
const DepotReport* current_media_check(const CaptureDialogState& dialog, const app::EditorState& editor);

// The dialog opened fresh: the item-number input holds the selected item's number, filter, row and viewer
// are cleared (job, message and check report stay), and the project's originals are checked when it has any.
void open_capture_dialog(CaptureDialogState& dialog, const app::EditorState& editor, const DialogHost& host);
// The depot check of the plan's originals, when the plan has a check path and capture projects.
void start_evidence_check(CaptureDialogState& dialog, const app::EditorState& editor, const DialogHost& host);
// "Vorschau öffnen": the pending file opened with the typed password, which is wiped here.
void start_capture_open(CaptureDialogState& dialog, const DialogHost& host);
// "Belege übernehmen" / "Originale prüfen": the preview's originals decrypted into the plan's depot.
void start_capture_transfer(CaptureDialogState& dialog, const app::Document& editor, const DialogHost& host);

// The close request (Escape or the window's close box): cancels a running job; without a preview or a
// pending file it closes the dialog, else it goes back to the browser.
void request_capture_close(CaptureDialogState& dialog);
// "Schließen" and "Zum Feldbuch".
void close_capture_dialog(CaptureDialogState& dialog);

}  // namespace ortval::aufnahme
