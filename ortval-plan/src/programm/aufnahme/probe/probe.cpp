/*
 * Opens encrypted reference captures, brings them into a plan and checks the plan's originals,
 * with each step finished before the next begins. A capture file becomes an OpenedCapture, then a
 * transfer bound to the plan's path, and ends either in the editor's model or, where no editor is
 * at hand, in a media list of its own. Importing and checking take that path from the document, so
 * the plan must have been saved first. The tour stations share one dialog: 12 only changes the tab
 * and row of what 11 left there.
 */
#include "ortval-plan/src/programm/aufnahme/probe/probe.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/aufnahme/transfer/transfer.hpp"
#include "ortval-plan/src/dienste/dateien/lokal.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/studio/freigabe/release.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/adoption.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::aufnahme {
namespace {

// Selected in the sample house if an item with this id exists, and entered as the item number at
// station 11.
constexpr std::uint32_t probe_item = 124;

// Lower-case digits without leading zeros: 255 gives "ff" and 0 gives "0". A 64-bit value needs at
// most 16 digits and the terminator, so 24 characters suffice.
std::string hex(std::uint64_t n) {
  char text[24];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(n));
  return text;
}

// The dialog with the reference's preview, as if the file had been chosen and opened.
grundlage::Result<void> preview_reference(CaptureDialogState& dialog, const std::filesystem::path& base) {
  const std::string file = reference_capture_path(base, "Chromium-Probe.oaufnahme").string();
  // Set before the opening, so the file name stays in the dialog even when the capture cannot be
  // opened; the preview is replaced only on success.
  dialog.pending_file = file;
  auto opened = open_probe_capture(file);
  if (!opened) return std::unexpected(opened.error());
  dialog.preview = std::make_unique<OpenedCapture>(std::move(*opened));
  return {};
}

// The sample house saved in a new folder below `base`/"target", both references imported and checked.
grundlage::Result<void> import_references(app::EditorState& editor, CaptureDialogState& dialog,
                                          const std::filesystem::path& base) {
  namespace fs = std::filesystem;
  // Clock and process id together give each run a folder of its own; a clock before the epoch
  // counts as 0 instead of wrapping to a huge unsigned number.
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  const fs::path folder =
      base / "target" /
      ("aufnahme-bild-K-" + hex(ns > 0 ? std::uint64_t(ns) : 0) + "-" + hex(std::uint64_t(::getpid())));
  std::error_code ec;
  // With the error code a failure comes back as a message instead of an exception. A folder that
  // already exists is no error.
  fs::create_directories(folder, ec);
  if (ec) return grundlage::fail(dateien::describe_io_error(ec.message()));
  auto sample = wohnhaus::build_sample_house();
  if (!sample) return std::unexpected(sample.error());
  app::install_project(editor, sample->working, sample->model, "Wohnhaus mit Anbau");
  // Runs after the installation because it searches the new project's items; without a match the
  // selection is left alone.
  for (const gebaeude::Item& item : editor.document.items)
    if (item.id == probe_item) editor.project_view.selection.item = probe_item;
  // A reference that is missing or cannot be opened ends the preparation here, before a plan file
  // is written.
  if (auto ok = preview_reference(dialog, base); !ok) return ok;
  // Must come before the imports: they ask the document for its saved file and fail with
  // "Dateiziel fehlt." without one.
  if (auto saved = dateien::save_project_copy(
          editor, app::WindowCalls{}, (folder / "Fenster.oplan").string(), "oplan");
      !saved)
    return std::unexpected(saved.error());
  for (const char* name : {"Chromium-Probe.oaufnahme", "Raum.oaufnahme"})
    if (auto imported = import_probe_capture(editor, reference_capture_path(base, name).string()); !imported)
      return std::unexpected(imported.error());
  // Checked once after both imports, so that the one report covers the complete media list.
  return check_evidence_now(editor, dialog);
}

}  // namespace

std::string probe_capture_password() {
  // A variable that is set but empty counts as not set.
  const char* set = std::getenv("ORTVAL_PROBE_CAPTURE_PASSWORD");
  return set && *set ? std::string(set) : std::string(default_probe_capture_password);
}

std::filesystem::path reference_capture_path(const std::filesystem::path& base, std::string_view name) {
  return base / "Test" / "AUF-02" / "Referenz" / std::filesystem::path(std::string(name));
}

grundlage::Result<OpenedCapture> open_probe_capture(const std::string& path) {
  return open_encrypted_capture(path, probe_capture_password(), grundlage::new_cancel_flag());
}

// The capture is opened before the plan's path is looked up, so a bad file or password is reported
// ahead of a missing plan file. The opened capture is moved into the decryption and cannot be used
// afterwards.
grundlage::Result<std::size_t> import_probe_capture(app::EditorState& editor, const std::string& path) {
  auto opened = open_probe_capture(path);
  if (!opened) return std::unexpected(opened.error());
  const auto plan = app::saved_project_file(editor.document);
  if (!plan) return grundlage::fail("Dateiziel fehlt.");
  auto transfer = decrypt_capture_originals(std::move(*opened), *plan, grundlage::new_cancel_flag());
  if (!transfer) return std::unexpected(transfer.error());
  return adopt_capture_transfer(editor, std::move(*transfer));
}

// Takes the plan's path directly and therefore needs no editor. Study and batch are separate parts
// of the transfer: the study goes into the returned list, the batch into the depot.
grundlage::Result<Media> attach_reference_capture(const std::filesystem::path& base,
                                                  const std::string& plan_path) {
  auto opened = open_probe_capture(reference_capture_path(base, "Chromium-Probe.oaufnahme").string());
  if (!opened) return std::unexpected(opened.error());
  auto transfer = decrypt_capture_originals(std::move(*opened), plan_path, grundlage::new_cancel_flag());
  if (!transfer) return std::unexpected(transfer.error());
  Media projects{std::make_shared<const Study>(std::move(transfer->study))};
  // The batch has to be committed before the verification below, which looks for the originals in
  // the depot.
  if (auto moved = commit_depot_batch(std::move(transfer->batch)); !moved)
    return std::unexpected(moved.error());
  auto report = verify_depot_originals(plan_path, projects, grundlage::new_cancel_flag());
  if (!report) return std::unexpected(report.error());
  // A report only says that the verification ran; whether the originals are intact is in its
  // results, so both are asked.
  if (!check_results_all_intact(*report)) return grundlage::fail("Belegprüfung ist fehlgeschlagen.");
  return projects;
}

// Stores the report together with the plan path and the media list it was made for, then returns
// the gate's verdict on it. If the verification itself cannot run, the dialog keeps its former
// report.
grundlage::Result<void> check_evidence_now(app::EditorState& editor, CaptureDialogState& dialog) {
  const auto plan = app::saved_project_file(editor.document);
  if (!plan) return grundlage::fail("Dateiziel fehlt.");
  // A copy, so that the report carries the same list that was verified; it is moved only after the
  // verification has used it.
  Media projects = editor.document.model.media;
  auto report = verify_depot_originals(*plan, projects, grundlage::new_cancel_flag());
  if (!report) return std::unexpected(report.error());
  dialog.check_report = EvidenceCheckReport{std::move(*report), *plan, std::move(projects)};
  return studio::check_evidence_release(dialog, editor);
}

grundlage::Result<void> run_capture_tour_station(app::EditorState& editor, CaptureDialogState& dialog,
                                                 std::unique_ptr<aufnahme::MeasureDialog>& workspace,
                                                 int station, const std::filesystem::path& base,
                                                 const MediaDecoder& decode) {
  switch (station) {
    case 10:
      workspace = std::make_unique<aufnahme::MeasureDialog>();
      // The tour draws every frame: a finished check needs no extra repaint.
      open_capture_dialog(dialog, editor, DialogHost{[](int) {}});
      return preview_reference(dialog, base);
    case 11: {
      // The reset comes first because the import then fills the preview, file name and check
      // report again.
      reset_capture_dialog(dialog);
      if (auto ok = import_references(editor, dialog, base); !ok) return ok;
      dialog.preview.reset();  // the preview's key goes; the dialog shows what was imported
      dialog.pending_file.reset();
      dialog.open = true;
      dialog.tab = CaptureTab::files;
      dialog.selected_project = 0;
      dialog.selected_row = 0;
      dialog.item_input = std::to_string(probe_item);
      // The front element exists because a failed import has already left the station. The
      // reference stays valid since nothing below changes the model.
      const Study& study = *editor.document.model.media.front();
      if (study.data.captures.empty()) return grundlage::fail("Aufnahme fehlt.");
      const Capture& first = study.data.captures.front();
      // The depot finds an original by its hash, not by the capture's id, so a capture without a
      // hash cannot be shown.
      const auto hash = study.hashes.find(first.id);
      if (hash == study.hashes.end()) return grundlage::fail("Aufnahme fehlt.");
      // The current file is set at this point: the import has saved the project as
      // "Fenster.oplan".
      auto picture = build_original_preview(
          editor.document.current_file->path, first, hash->second, grundlage::new_cancel_flag(), decode);
      if (!picture) return std::unexpected(picture.error());
      dialog.viewer = CaptureViewer{hash->second, std::move(*picture), "Belegprobe"};
      return {};
    }
    case 12:
      // One selected row serves both tabs: the measures tab at its third row.
      dialog.tab = CaptureTab::measures;
      dialog.selected_row = 2;
      return {};
    // An unknown station leaves dialog, workspace and editor untouched.
    default:
      return grundlage::fail("Unbekannte Ansicht.");
  }
}

}  // namespace ortval::aufnahme
