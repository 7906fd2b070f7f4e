/*
 * Carries out output orders (CSV of the measurements, a control request, adopting a plan, a
 * package, a prepared issue) once the plan's originals count as checked. `request_output` performs
 * an order at once when the plan has no media; otherwise it starts an evidence check and parks the
 * order with a snapshot of the plan. `drive_output_release` then has to be called repeatedly: it
 * polls the check, compares the snapshot with the present state, performs the order and hands the
 * text to the place that asked. `parked`, `dialog.open` and `dialog.job` are the state shared
 * between these calls.
 */
#include "ortval-plan/src/fenster/studio/freigabe/release.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "ortval-plan/src/daten/aufmass/kontrollstand/analysis.hpp"
#include "ortval-plan/src/daten/buero/buero.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/control.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/paket.hpp"
#include "ortval-plan/src/fenster/tafeln/ausgabe/ui/release.hpp"
#include "ortval-plan/src/fenster/tafeln/baustelle/dialog/dialog.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/draft_record.hpp"

namespace ortval::studio {
namespace {

using grundlage::fail;

bool has_originals(const app::Document& editor) {
  return !editor.model.media.empty();
}

// Both the observations and the form must equal what they were when the workspace was opened, so
// text typed into the form but not yet entered as an observation counts as a change too. Without
// `editing` the answer is false.
bool workspace_unchanged(const aufnahme::MeasureDialog& w) {
  return w.editing && w.observations == w.observations_at_open && w.form == w.form_at_open;
}

constexpr const char* draft_open_text = "Bitte zuerst den Entwurf übernehmen oder verwerfen.";

// True also guarantees that `output_panel` is not null; `write_package` relies on this when it
// stores the folder.
bool panel_idle(const ReleaseContext& context) {
  return context.output_panel && !context.output_panel->draft && !context.output_worker_busy &&
         !context.output_panel->running_order;
}

// Repeats the two tests of `check_package_ready` right before writing, because an order without
// originals gets here without passing `output_request_still_valid`. The count and folder in the
// returned text come from the save itself, and a failed save leaves `last_package_folder` as it
// was.
grundlage::Result<std::string> write_package(const Package& order, app::Document& editor,
                                             const ReleaseContext& context) {
  if (!panel_idle(context)) return fail(draft_open_text);
  if (auto valid = buero::validate_project_meta(editor.model.meta); !valid)
    return std::unexpected(valid.error());
  auto saved = ausgabe::ui::save_output_package(order.folder, editor.items, editor.model);
  if (!saved) return std::unexpected(saved.error());
  context.output_panel->last_package_folder = saved->folder;
  return std::to_string(saved->files) + " Dateien gespeichert   ·   " + saved->folder;
}

}  // namespace

// Two passes: one recorded failure rejects the report before a single stamp is read. The second
// pass requires a verified stamp for each digest and compares it with the stamp the original has
// now, so a report that was good when written can still be rejected here.
bool evidence_report_clean(const aufnahme::DepotReport& report, const std::string& plan_path) {
  for (const auto& [digest, failure] : report.results)
    if (failure) return false;
  for (const auto& [digest, failure] : report.results) {
    auto verified = report.verified.find(digest);
    if (verified == report.verified.end()) return false;
    // Looked at again: a touched, replaced or vanished original blocks the output.
    auto now = aufnahme::original_stamp(plan_path, digest);
    if (!now || !(*now == verified->second)) return false;
  }
  return true;
}

// A plan without media passes at once. Otherwise two refusals are kept apart: no current report
// asks for a check, while a current report that no longer holds asks for a renewed one. The stamps
// are read under the plan path kept in the report.
grundlage::Result<void> check_evidence_release(const aufnahme::CaptureDialogState& dialog,
                                               const app::EditorState& editor) {
  if (!has_originals(editor.document)) return {};
  const aufnahme::EvidenceCheckReport* stored = aufnahme::stored_report_if_current(dialog, editor);
  if (!stored) return fail("Originale vor der Freigabe über Aufmaß → Aufnahmen prüfen.");
  if (!evidence_report_clean(stored->report, stored->plan_path))
    return fail(
        "Beleg fehlt oder wurde verändert. Belege vor der Freigabe unter Aufmaß → Aufnahmen erneut prüfen.");
  return {};
}

// Records what `output_request_still_valid` later compares. The model is cloned into the snapshot
// after the aggregate is built, and the panel's draft, suggestion and text stay empty when the
// context has no output panel.
PendingOutput snapshot_output_request(const app::Document& editor, OutputOrder order,
                                      const ReleaseContext& context) {
  PendingOutput snapshot{{}, std::move(order), editor.items, {}, {}, {}};
  snapshot.document = gebaeude::clone_model(editor.model);
  if (const ausgabe::ui::OutputOrder* panel = context.output_panel) {
    snapshot.draft = panel->draft;
    snapshot.suggestion = panel->suggestion;
    snapshot.order_text = panel->order_text;
  }
  return snapshot;
}

grundlage::Result<void> check_package_ready(const app::Document& editor, const ReleaseContext& context) {
  if (!panel_idle(context)) return fail(draft_open_text);
  return buero::validate_project_meta(editor.model.meta);
}

// Items and model must match the snapshot for each kind of order; after that, the state the
// particular order depends on is tested. A single changed item during the check is therefore
// enough to drop the order.
bool output_request_still_valid(const PendingOutput& snapshot, const app::EditorState& editor,
                                const ReleaseContext& context) {
  if (!gebaeude::same_items(snapshot.items, editor.document.items)) return false;
  if (!gebaeude::models_equal(snapshot.document, editor.document.model)) return false;
  // The numbers are positions in the `OutputOrder` variant; 1 is `Control`, for example.
  // Reordering its alternatives would still compile but send orders to the wrong test, here, in
  // `deliver_output_result` and in `control_report`.
  switch (snapshot.order.index()) {
    case 0:
      return context.workspace && workspace_unchanged(*context.workspace);
    case 1:
      return context.control_open;
    case 2: {
      const ausgabe::ui::OutputOrder* panel = context.output_panel;
      return panel && journal::draft_record_eq(panel->draft, snapshot.draft) &&
             journal::draft_record_eq(panel->suggestion, snapshot.suggestion) &&
             panel->order_text == snapshot.order_text && !context.output_worker_busy && !panel->running_order;
    }
    case 3:
      return context.output_panel && check_package_ready(editor.document, context).has_value();
    default:
      // The prepared issue must still be held, since `release_prepared_output` takes it out and
      // can't perform the order without it.
      return context.issue_preparation && context.issue_preparation->held.has_value();
  }
}

// Uses up the held issue: it is taken out before the evidence is looked at, so a refusal by the
// evidence or by the release itself means preparing again. After success both `original` and
// `sheets` are set to the document's sheets, so the workspace starts from the released state with
// no difference between them.
grundlage::Result<std::string> release_prepared_output(
    app::EditorState& editor, ausgabe::PlanBookWorkspace* preparation, const std::string& target,
    const std::function<grundlage::Result<void>()>& evidence) {
  if (!preparation || !preparation->held) return fail("Bitte den Ausgabestand erneut vorbereiten.");
  const planbuch::Sheets view = preparation->sheets;
  planbuch::IssuePackage prepared = std::move(*preparation->held);
  // Moving from the content leaves the optional engaged, so without this reset the next call would
  // take the emptied package for a prepared one.
  preparation->held.reset();
  if (auto ok = evidence(); !ok) return std::unexpected(ok.error());
  auto released = ausgabe::ui::release_prepared_issue(std::move(prepared), editor, view, target);
  if (!released) return released;
  preparation->original = preparation->sheets = editor.document.model.sheets;
  return released;
}

// Expects the order to be allowed already; `drive_output_release` tests a parked order against its
// snapshot first. The evidence is tested here again for each kind, because originals can change
// between the check and the output.
grundlage::Result<std::string> perform_output_order(const OutputOrder& order,
                                                    const aufnahme::CaptureDialogState& dialog,
                                                    app::EditorState& editor, const ReleaseContext& context) {
  const auto evidence = [&] { return check_evidence_release(dialog, editor); };
  // Handled before the common evidence test, because `release_prepared_output` runs that test
  // itself after taking the held issue.
  if (const auto* issue = std::get_if<IssuePrepared>(&order))
    return release_prepared_output(editor, context.issue_preparation, issue->target, evidence);
  if (auto ok = evidence(); !ok) return std::unexpected(ok.error());
  if (const auto* report = std::get_if<MeasureReport>(&order)) {
    // The rows come from the document's survey and not from the workspace, which is why the field
    // book compares the two before it asks for a report.
    const std::string csv = aufmass::write_control_csv(editor.document.model.survey.observations,
                                                       aufnahme::analyse_control(editor.document));
    auto folder = studio::paket::publish_file_package(report->folder, "Aufmass", {{"Messungen.csv", csv}});
    if (!folder) return std::unexpected(folder.error());
    return "Gesichert in " + *folder;
  }
  if (const auto* control = std::get_if<Control>(&order))
    return aufnahme::apply_control_request(
        control->request, editor, aufnahme::current_media_check(dialog, editor));
  // The evidence test has passed just above and is handed on as a function as well, so the
  // adoption can run it again at its own moment.
  if (std::holds_alternative<AdoptPlan>(order)) {
    if (!context.output_panel) return fail("Kein neuer Stand.");
    if (auto ok = ausgabe::ui::adopt_output_proposal(editor, *context.output_panel, evidence); !ok)
      return std::unexpected(ok.error());
    return std::string("Planstand übernommen. Strg+S sichert die Zeichnung.");
  }
  // The remaining alternative. `std::get` throws for another type, so a new kind of order needs
  // its own branch above this line.
  return write_package(std::get<Package>(order), editor.document, context);
}

void deliver_field_book_result(aufnahme::MeasureDialog& workspace, const std::string& text) {
  workspace.cached_result.reset();
  workspace.message = text;
}

// The reply is dropped when the control window has closed meanwhile or no reply function is set.
void deliver_control_result(const ReleaseContext& context, const std::string& text, bool is_error) {
  if (context.control_open && context.control_reply) context.control_reply(text, is_error);
}

void store_release_result(ausgabe::PlanBookWorkspace& preparation, const std::string& text) {
  preparation.status = text;
}

// Each order answers where it was given: the field book, the control window or the issue
// preparation. Adopting a plan and writing a package share the default branch: an error stays in
// the panel and also appears as a notice, while a success clears the panel's message and appears
// as a notice alone.
void deliver_output_result(const OutputOrder& order, app::EditorState& editor, const ReleaseContext& context,
                           const std::string& text, bool is_error) {
  switch (order.index()) {
    case 0:
      if (context.workspace) deliver_field_book_result(*context.workspace, text);
      return;
    case 1:
      return deliver_control_result(context, text, is_error);
    case 4:
      if (context.issue_preparation) store_release_result(*context.issue_preparation, text);
      return;
    default:
      if (context.output_panel) context.output_panel->panel_message = is_error ? text : std::string();
      if (!text.empty()) app::show_status_notice(editor, text, is_error ? 1 : 0);
      return;
  }
}

// Has three outcomes: an error, a text when the order was performed at once, or an empty optional
// when it was parked and its result will come through `drive_output_release`. Callers must not
// read the empty optional as a finished output.
grundlage::Result<std::optional<std::string>> request_output(
    app::EditorState& editor, aufnahme::CaptureDialogState& dialog, std::optional<PendingOutput>& parked,
    OutputOrder order, const aufnahme::DialogHost& host, const ReleaseContext& context) {
  if (!has_originals(editor.document)) {
    auto done = perform_output_order(order, dialog, editor, context);
    if (!done) return std::unexpected(done.error());
    return std::optional<std::string>(std::move(*done));
  }
  // A parked request keeps `dialog.open` set, so a second one is refused here and can't overwrite
  // `parked`.
  if (dialog.open || dialog.job) return fail("Es läuft bereits eine Prüfung der Aufnahmen.");
  aufnahme::start_evidence_check(dialog, editor, host);
  // A check that could not start shows itself by the missing job, with the reason in
  // `dialog.message`. Parking happens after this test, so an order is never left waiting for a job
  // that was not created.
  if (!dialog.job) return fail(dialog.message);
  parked = snapshot_output_request(editor.document, std::move(order), context);
  // Open while the release window stands in for the capture dialog.
  dialog.open = true;
  if (host.repaint_after) host.repaint_after(0);
  return std::optional<std::string>();
}

// Does nothing without a parked order. While the job runs, a call merely polls and passes on a
// cancel; the order stays parked until a later poll finds the job gone, so cancelling also ends
// through the normal delivery below.
void drive_output_release(app::EditorState& editor, aufnahme::CaptureDialogState& dialog,
                          std::optional<PendingOutput>& parked, const ReleaseContext& context,
                          const aufnahme::DialogHost& host, bool cancel) {
  if (!parked) return;
  auto polled = aufnahme::poll_capture_job(dialog, editor, host);
  if (dialog.job) {
    if (cancel) dialog.job->job.cancel();
    return;
  }
  // Taken out of `parked` before anything is performed, so one request is carried out at most once
  // and the slot is free again even when the order fails.
  PendingOutput snapshot = std::move(*parked);
  parked.reset();
  dialog.open = false;
  // A text from the poll is treated as failure and wins over the comparison with the snapshot.
  // Success and both kinds of refusal leave through the same result, so the asker gets exactly one
  // delivery.
  grundlage::Result<std::string> result = [&]() -> grundlage::Result<std::string> {
    if (polled) return fail(*polled);
    if (!output_request_still_valid(snapshot, editor, context))
      return fail("Der Plan oder der Auftrag hat sich geändert. Bitte erneut prüfen.");
    return perform_output_order(snapshot.order, dialog, editor, context);
  }();
  deliver_output_result(snapshot.order, editor, context, result ? *result : result.error().text, !result);
  if (host.repaint_after) host.repaint_after(0);
}

// An empty field book has nothing to report. While editing, unsaved changes block the report too,
// because it is written from the document.
bool field_book_report_enabled(const aufnahme::MeasureDialog& w) {
  if (w.observations.empty()) return false;
  return !w.editing || workspace_unchanged(w);
}

void request_field_book_report(aufnahme::MeasureDialog& w, app::EditorState& editor,
                               aufnahme::CaptureDialogState& dialog, std::optional<PendingOutput>& parked,
                               const std::string& folder, const aufnahme::DialogHost& host) {
  if (w.observations != editor.document.model.survey.observations) {
    w.message = "Das Feldbuch hat sich geändert. Bitte erneut öffnen.";
    return;
  }
  // No context is passed: performing a `MeasureReport` needs just the dialog and the document. A
  // parked request gives an empty text, which clears the old message until
  // `deliver_field_book_result` sets the final one.
  auto result = request_output(editor, dialog, parked, MeasureReport{folder}, host);
  if (!result)
    w.message = result.error().text;
  else
    w.message = result->value_or(std::string());
}

void field_book_report_buttons(aufnahme::MeasureDialog& w, app::EditorState& editor,
                               aufnahme::CaptureDialogState& dialog, std::optional<PendingOutput>& parked,
                               const aufnahme::DialogHost& host,
                               const std::function<std::optional<std::string>()>& choose_folder) {
  ImGui::BeginDisabled(w.open);
  if (look::button("+ Messung")) aufnahme::open_new_measurement(w, editor);
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(!field_book_report_enabled(w));
  // The click is kept in a variable so that `EndDisabled` runs before the early return; each
  // `BeginDisabled` needs its counterpart in the same frame.
  const bool save = look::button("CSV sichern …");
  ImGui::EndDisabled();
  if (!save) return;
  // Tested before the folder is chosen, so nobody picks a folder for a report that will be
  // refused. `request_field_book_report` tests again afterwards.
  if (w.observations != editor.document.model.survey.observations) {
    w.message = "Das Feldbuch hat sich geändert. Bitte erneut öffnen.";
    return;
  }
  if (!choose_folder) return;
  if (auto folder = choose_folder()) request_field_book_report(w, editor, dialog, parked, *folder, host);
}

// The index test comes first, because `std::get<Control>` would throw for another order.
bool control_report(const OutputOrder& order) {
  return order.index() == 1 && std::get<Control>(order).request.report_path.has_value();
}

// Draws the window for one frame and returns whether cancelling was asked for in that frame, by
// the window's own content, Escape or a click beside it. The answer isn't stored, so it has to be
// passed on to `drive_output_release` in time.
bool show_release_window(const OutputOrder& order, const aufnahme::CaptureDialogState& dialog) {
  bool cancel = false;
  if (!ImGui::IsPopupOpen("Belege vor der Ausgabe")) ImGui::OpenPopup("Belege vor der Ausgabe");
  const float screen = ImGui::GetMainViewport()->Size.x;
  // Leaves 72 points beside the window within 310 to 510: a screen of 1280 gives 510, one of 500
  // gives 428, and one of 360 gives 310 instead of 288.
  const float width = std::clamp(screen - 72.f, 310.f, 510.f);
  // The padding is added so that `width` is what remains for the content. A height of 0 leaves
  // that axis to the automatic fit.
  ImGui::SetNextWindowSize(ImVec2(width + 2 * ImGui::GetStyle().WindowPadding.x, 0));
  if (ImGui::BeginPopupModal("Belege vor der Ausgabe",
                             nullptr,
                             ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize)) {
    // Both counters read 0 when there is no job, so the window can still be drawn then.
    const std::uint64_t total = dialog.job ? dialog.job->job.cancel_flag()->total.load() : 0;
    const std::uint64_t done = dialog.job ? dialog.job->job.cancel_flag()->done.load() : 0;
    if (baustelle::show_background_job_window(
            static_cast<int>(order.index()), control_report(order), done, total, screen))
      cancel = true;
    // Escape only while this window is topmost and no pop-up stands over it.
    if (rahmen::escape_steps_back()) cancel = true;
    // A click on the darkened background counts as "Abbrechen".
    if (rahmen::clicked_beside_window()) cancel = true;
    ImGui::EndPopup();
  }
  return cancel;
}

// `CloseCurrentPopup` works just between begin and end of the popup, so the window is begun once
// more to close it. The title and the ImGui ID level must be those of `show_release_window`, or
// the popup isn't found.
void close_release_window() {
  if (!ImGui::IsPopupOpen("Belege vor der Ausgabe")) return;
  if (ImGui::BeginPopupModal("Belege vor der Ausgabe", nullptr, ImGuiWindowFlags_NoTitleBar)) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
}

}  // namespace ortval::studio
