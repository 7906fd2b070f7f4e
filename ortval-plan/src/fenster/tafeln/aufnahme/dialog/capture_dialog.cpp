/*
 * Runs the capture dialog around a single background job. The start functions pack copies of what
 * the job needs into a body for the runner; a poll once per frame collects the result, and each
 * kind of result becomes new dialog state, a model change or a message. The visible panel is not
 * stored but follows from the job, the preview and the pending file, so changing those fields
 * switches it. A stored depot check counts only while its plan path and projects still equal the
 * editor's.
 */
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/capture_dialog.hpp"

#include <filesystem>
#include <utility>

#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/adoption.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::aufnahme {
namespace {

// Compares the paths element by element without asking the file system: "a//b" equals "a/b", but
// "a/./b" does not.
bool same_path(const std::string& a, const std::string& b) {
  return std::filesystem::path(a) == std::filesystem::path(b);
}

// Compares contents, not pointers, so an equal copy of a project still matches. Order matters, and
// a null entry makes the lists unequal even when both sides are null there.
bool same_projects(const Media& a, const Media& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (!a[k] || !b[k] || !(*a[k] == *b[k])) return false;
  return true;
}

bool report_is_current(const EvidenceCheckReport& report, const app::EditorState& editor) {
  // The depot check also serves a project imported from a project document and not yet saved.
  const auto plan = app::project_file_path(editor.document);
  return plan && same_path(report.plan_path, *plan) &&
         same_projects(report.projects, editor.document.model.media);
}

// Filter, row and viewer refer to the lists of the project shown before and would point at the
// wrong entries if kept.
void show_browser_of(CaptureDialogState& dialog, std::size_t project) {
  dialog.selected_project = project;
  dialog.filter.clear();
  dialog.tab = CaptureTab::places;
  dialog.selected_row = 0;
  dialog.viewer.reset();
}

// Applies one result; a returned text is an error for the message line.
std::optional<std::string> apply_result(CaptureDialogState& dialog, app::EditorState& editor,
                                        const DialogHost& host, CaptureJobResult result) {
  // A failure changes no other field. After a failed opening the pending file is still set, so the
  // panel returns to the password prompt with the typed password already wiped.
  if (auto* failure = std::get_if<grundlage::Message>(&result)) return failure->text;
  if (auto* opened = std::get_if<std::unique_ptr<OpenedCapture>>(&result)) {
    dialog.preview = std::move(*opened);
    dialog.filter.clear();
    dialog.tab = CaptureTab::places;
    dialog.selected_row = 0;
    dialog.viewer.reset();
    set_dialog_message(dialog, "Vorschau · im Modell ist noch nichts geändert.", false);
    return std::nullopt;
  }
  if (auto* transfer = std::get_if<std::unique_ptr<TransferResult>>(&result)) {
    // Comes before the checks below, so preview and pending file are gone even when the transfer
    // is refused. The batch names the plan it was staged for; if another plan has been saved or
    // loaded since, nothing is adopted.
    reset_capture_dialog(dialog);
    const auto plan = app::saved_project_file(editor.document);
    // Dropping the transfer deletes its staged work files.
    if (!plan || !*transfer || !same_path((*transfer)->batch.plan_path(), *plan))
      return std::string("Das Zielprojekt hat sich geändert. Erneut öffnen.");
    auto adopted = adopt_capture_transfer(editor, std::move(**transfer));
    if (!adopted) return adopted.error().text;
    show_browser_of(dialog, *adopted);
    // The adoption changed the project list, so an earlier report no longer matches. This can
    // start a job because the poll has already emptied the job handle.
    start_evidence_check(dialog, editor, host);
    return std::nullopt;
  }
  if (auto* checked = std::get_if<EvidenceCheckReport>(&result)) {
    // The check ran on copies of the path and projects taken at its start. If either has changed
    // since, the report describes another state and is discarded.
    if (!report_is_current(*checked, editor))
      return std::string("Projekt seit der Prüfung geändert. Erneut prüfen.");
    // Both values are read before the report is moved into the dialog.
    const bool intact = check_results_all_intact(checked->report);
    std::string summary = check_results_summary(checked->report);
    dialog.check_report = std::move(*checked);
    set_dialog_message(dialog, std::move(summary), !intact);
    return std::nullopt;
  }
  if (auto* image = std::get_if<PreviewResult>(&result)) {
    dialog.viewer = CaptureViewer{std::move(image->digest), std::move(image->image)};
    return std::nullopt;
  }
  set_dialog_message(dialog, "Originaldatei geprüft und als eigene Kopie gesichert.", false);
  return std::nullopt;
}

}  // namespace

// The order decides when several fields are set. Opening a file leaves `pending_file` in place, so
// after a successful opening the preview has to be tested before it, or the password prompt would
// reappear.
CapturePanel capture_panel(const CaptureDialogState& dialog) {
  if (dialog.job) return CapturePanel::busy;
  if (dialog.preview) return CapturePanel::preview;
  if (dialog.pending_file) return CapturePanel::password;
  return CapturePanel::browser;
}

void set_dialog_message(CaptureDialogState& dialog, std::string text, bool is_error) {
  dialog.message = std::move(text);
  dialog.message_is_error = is_error;
}

// Empties the message line too, so a caller that wants to show a text sets it after this call.
void reset_capture_dialog(CaptureDialogState& dialog) {
  dialog.preview.reset();
  wipe_bytes(dialog.password);
  dialog.pending_file.reset();
  dialog.message.clear();
  dialog.message_is_error = false;
  dialog.password_focus_requested = false;
  dialog.selected_row = 0;
  dialog.filter.clear();
  dialog.viewer.reset();
}

void start_capture_job(CaptureDialogState& dialog, const DialogHost& host, std::string status,
                       CaptureJobBody body) {
  if (dialog.job) return;
  dialog.message.clear();
  dialog.message_is_error = false;
  auto job = grundlage::job_runner().start(
      "ORTVAL Aufmaß",
      [body = std::move(body), repaint_after = host.repaint_after](const grundlage::CancelFlag& flag) {
        // The frame is requested after the body so that the poll finds finished work. If the body
        // throws, this request is skipped, and the delayed repaints asked for by the poll pick up
        // the end of the job instead.
        CaptureJobResult result = body(flag);
        if (repaint_after) repaint_after(0);
        return result;
      });
  if (!job) {
    set_dialog_message(dialog, "Prüfung konnte nicht starten. " + job.error().text, true);
    return;
  }
  dialog.job = CaptureJob{std::move(*job), std::move(status)};
}

std::optional<std::string> poll_capture_job(CaptureDialogState& dialog, app::EditorState& editor,
                                            const DialogHost& host) {
  if (!dialog.job) return std::nullopt;
  // Taken before the poll, which empties the handle: whether the user stopped the job.
  const grundlage::CancelFlag flag = dialog.job->job.cancel_flag();
  std::optional<CaptureJobResult> result;
  if (dialog.job->job.poll(result) == grundlage::JobPoll::running) {
    if (host.repaint_after) host.repaint_after(capture_poll_repaint_ms);
    return std::nullopt;
  }
  // A job that ended without a result, for instance because its body threw, is turned into an
  // ordinary failure message.
  if (!result) result = CaptureJobResult(grundlage::Message{"Der Lesevorgang wurde unterbrochen."});
  // The handle is emptied before the result is applied, because applying a transfer starts the
  // depot check and `start_capture_job` refuses while a job is set.
  dialog.job.reset();
  // A cancel wins even over a job that still finished with a result, so nothing is adopted after
  // the user stopped it.
  if (flag->cancelled.load(std::memory_order_acquire))
    return grundlage::kCancelledText;  // a staged transfer is dropped with its work files
  return apply_result(dialog, editor, host, std::move(*result));
}

// The pointer leads into `dialog.check_report` and must not be kept across frames: the next check
// resets the report.
const EvidenceCheckReport* stored_report_if_current(const CaptureDialogState& dialog,
                                                    const app::EditorState& editor) {
  if (!dialog.check_report || !report_is_current(*dialog.check_report, editor)) return nullptr;
  return &*dialog.check_report;
}

const DepotReport* current_media_check(const CaptureDialogState& dialog, const app::EditorState& editor) {
  const EvidenceCheckReport* stored = stored_report_if_current(dialog, editor);
  return stored ? &stored->report : nullptr;
}

void open_capture_dialog(CaptureDialogState& dialog, const app::EditorState& editor, const DialogHost& host) {
  dialog.open = true;
  dialog.item_input = editor.project_view.selection.item ? std::to_string(*editor.project_view.selection.item)
                                                         : std::string();
  dialog.filter.clear();
  dialog.selected_row = 0;
  dialog.viewer.reset();
  if (!editor.document.model.media.empty()) start_evidence_check(dialog, editor, host);
}

void start_evidence_check(CaptureDialogState& dialog, const app::EditorState& editor,
                          const DialogHost& host) {
  const auto plan = app::project_file_path(editor.document);
  if (!plan) return set_dialog_message(dialog, "Das Projekt zuerst als OPLAN speichern.", true);
  // The old report goes even if a running job prevents a new check. Until a check completes,
  // `current_media_check` returns null.
  dialog.check_report.reset();
  if (dialog.job) return;  // one check at a time; a project without originals gets an empty report
  start_capture_job(
      dialog,
      host,
      "Belege im Projektordner prüfen",
      [plan = *plan, projects = editor.document.model.media](const grundlage::CancelFlag& cancel) mutable {
        // The body owns its copies, so edits to the model during the check do not reach the job.
        // They are moved out, which makes the body good for one run.
        return run_depot_check_job(std::move(plan), std::move(projects), cancel);
      });
}

void start_capture_open(CaptureDialogState& dialog, const DialogHost& host) {
  if (dialog.job || !dialog.pending_file) return;
  // The job gets its own buffer, wiped when its last holder lets go; the typed one is wiped at once.
  struct WipedText {
    std::string text;
    ~WipedText() { wipe_bytes(text); }
  };
  // The shared pointer keeps the lambda copyable, as `std::function` demands, without duplicating
  // the password. Because `WipedText` declares a destructor it has no implicit move, so the
  // temporary is copied and then wiped itself.
  auto password = std::make_shared<WipedText>(WipedText{dialog.password});
  wipe_bytes(dialog.password);
  start_capture_job(
      dialog,
      host,
      "Aufnahme entschlüsseln",
      [path = *dialog.pending_file, password = std::move(password)](const grundlage::CancelFlag& cancel) {
        return run_capture_open_job(path, std::move(password->text), cancel);
      });
}

void start_capture_transfer(CaptureDialogState& dialog, const app::Document& editor, const DialogHost& host) {
  if (dialog.job || !dialog.preview) return;
  // Stricter than the depot check, which accepts a project that is not saved yet: a transfer needs
  // a saved plan file.
  const auto plan = app::saved_project_file(editor);
  if (!plan) {
    dialog.preview.reset();
    set_dialog_message(dialog, "Kein Zielprojekt gespeichert.", true);
    return;
  }
  // The preview leaves the dialog here and is not put back when the job fails or is cancelled, so
  // the capture must then be opened again. A `unique_ptr` could not be captured, since
  // `std::function` needs a copyable body.
  auto opened = std::shared_ptr<OpenedCapture>(std::move(dialog.preview));
  start_capture_job(dialog,
                    host,
                    "Originale entschlüsseln und prüfen",
                    [opened, plan = *plan](const grundlage::CancelFlag& cancel) {
                      return run_capture_transfer_job(
                          std::make_unique<OpenedCapture>(std::move(*opened)), plan, cancel);
                    });
}

// Cancelling is a request: the job stays set and the panel busy until the poll sees it end. With a
// preview or pending file it takes two requests to leave, the first back to the browser, the
// second closing the dialog.
void request_capture_close(CaptureDialogState& dialog) {
  if (dialog.job) {
    dialog.job->job.cancel();
    return;
  }
  if (!dialog.preview && !dialog.pending_file)
    close_capture_dialog(dialog);
  else
    reset_capture_dialog(dialog);
}

void close_capture_dialog(CaptureDialogState& dialog) {
  dialog.open = false;
  reset_capture_dialog(dialog);
}

}  // namespace ortval::aufnahme
