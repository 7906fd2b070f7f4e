#pragma once
// Pieces of the capture self-tests: reference captures opened with the test password, imported into the
// open plan exactly as the capture dialog imports them, and the plan's originals checked at once.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/aufnahme/transfer/capture_file.hpp"
#include "ortval-plan/src/dienste/aufnahme/transfer/jobs.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/dialog/measure.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/capture_dialog.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::aufnahme {

// The password the reference captures were written with: ORTVAL_PROBE_CAPTURE_PASSWORD when set, else the
// one the shipped reference captures use.
inline constexpr std::string_view default_probe_capture_password = "Bloß zum Testen im Labor · 7258";
std::string probe_capture_password();

// `base` / "Test/AUF-02/Referenz" / `name`.
std::filesystem::path reference_capture_path(const std::filesystem::path& base, std::string_view name);

grundlage::Result<OpenedCapture> open_probe_capture(const std::string& path);

// Opened, decrypted into the plan's depot and adopted as one model change; the index of the adopted project.
grundlage::Result<std::size_t> import_probe_capture(app::EditorState& editor, const std::string& path);

// "Chromium-Probe.oaufnahme" below `base` decrypted into the depot beside `plan_path` and checked there: the
// capture list holding that one project ("Belegprüfung ist fehlgeschlagen." when an original fails the
// check).
grundlage::Result<Media> attach_reference_capture(const std::filesystem::path& base,
                                                  const std::string& plan_path);

// The depot check on this thread, stored in `dialog` as its check report; then the release gate.
grundlage::Result<void> check_evidence_now(app::EditorState& editor, CaptureDialogState& dialog);

// The window tour's capture dialog on the reference captures below `base`. 10: the preview of
// "Chromium-Probe.oaufnahme" in a freshly opened dialog beside a fresh survey workspace; 11: both references
// imported into the sample house saved as "Fenster.oplan" in a new folder below `base`/"target", checked,
// with the first capture's picture on the files tab; 12: the second capture on the measures tab.
grundlage::Result<void> run_capture_tour_station(app::EditorState& editor, CaptureDialogState& dialog,
                                                 std::unique_ptr<aufnahme::MeasureDialog>& workspace,
                                                 int station, const std::filesystem::path& base,
                                                 const MediaDecoder& decode);

}  // namespace ortval::aufnahme
