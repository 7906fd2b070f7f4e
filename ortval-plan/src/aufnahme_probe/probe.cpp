#include "ortval-plan/src/aufnahme_probe/probe.hpp"

#include <cstdlib>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "ortval-plan/src/aufnahme_depot/depot.hpp"
#include "ortval-plan/src/aufnahme_dialog/adoption.hpp"
#include "ortval-plan/src/aufnahme_dialog_freigabe/release.hpp"
#include "ortval-plan/src/aufnahme_transfer/transfer.hpp"

namespace ortval::aufnahme {
namespace {

std::optional<std::string> plan_file(const app::EditorState& editor) {
  if (editor.current_file && !editor.current_file->path.empty()) return editor.current_file->path;
  return std::nullopt;
}

}  // namespace

std::string probe_capture_password() {
  const char* set = std::getenv("ORTVAL_PROBE_CAPTURE_PASSWORD");
  return set && *set ? std::string(set) : std::string(default_probe_capture_password);
}

std::filesystem::path reference_capture_path(const std::filesystem::path& base, std::string_view name) {
  return base / "Test" / "AUF-02" / "Referenz" / std::filesystem::path(std::string(name));
}

grundlage::Result<OpenedCapture> open_probe_capture(const std::string& path) {
  return open_encrypted_capture(path, probe_capture_password(), grundlage::new_cancel_flag());
}

grundlage::Result<std::size_t> import_probe_capture(app::EditorState& editor, const std::string& path) {
  auto opened = open_probe_capture(path);
  if (!opened) return std::unexpected(opened.error());
  const auto plan = plan_file(editor);
  if (!plan) return grundlage::fail("Dateiziel fehlt.");
  auto transfer = decrypt_capture_originals(std::move(*opened), *plan, grundlage::new_cancel_flag());
  if (!transfer) return std::unexpected(transfer.error());
  return adopt_capture_transfer(editor, std::move(*transfer));
}

grundlage::Result<void> check_evidence_now(app::EditorState& editor, CaptureDialogState& dialog) {
  const auto plan = plan_file(editor);
  if (!plan) return grundlage::fail("Dateiziel fehlt.");
  Media projects = editor.model.media;
  auto report = verify_depot_originals(*plan, projects, grundlage::new_cancel_flag());
  if (!report) return std::unexpected(report.error());
  dialog.check_report = EvidenceCheckReport{std::move(*report), *plan, std::move(projects)};
  return check_evidence_release(dialog, editor);
}

}  // namespace ortval::aufnahme
