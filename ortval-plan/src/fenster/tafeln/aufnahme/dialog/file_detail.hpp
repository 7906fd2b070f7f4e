#pragma once
// The selected capture's detail on the tab "Dateien": its facts, whether its depot original is usable (only
// what the current evidence check found intact, untouched since), the image viewer, a checked copy of the
// original into a file of the user's choice, and its SHA-256 digest.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/capture_dialog.hpp"

namespace ortval::aufnahme {

// The dialog's hooks for the originals: the job host, the media decoder of the viewer, the system's
// save-file dialog (title "Original in eine neue lokale Datei kopieren", the proposed name given), and the
// drawing of the viewer's picture at a size (the window owns its texture; none in frames without a GPU).
struct OriginalActions {
  DialogHost jobs;
  MediaDecoder decode;
  std::function<std::optional<std::string>(const std::string& proposed)> choose_target;
  std::function<void(const CaptureViewer&, float width, float height)> draw_picture;
};

// "Nord" … "Richtung offen"; "Datei" … "Unterbrochen · Wiedergabe prüfen".
std::string capture_side_label(CaptureSide side);
// The role of a capture measure as the capture dialog names it ("Gebäudekontrolle", "Anschlussdetail", …).
std::string capture_role_label(MeasureRole role);
std::string capture_source_label(CaptureSource source);
// The status item of the facts line: interruption, weak contour, else the source.
std::string capture_status_text(const Capture& capture);
// jpeg, heic, jpg, png in lower case.
bool is_image_capture(const Capture& capture);
// "Beleg-" + the first ten characters of the id + "." + the extension.
std::string proposed_original_name(const Capture& capture);
// Groups of 16 hexadecimal digits joined by two blanks.
std::string grouped_digest(const std::string& digest);
// The viewer's height limit for a list column: width − 195, held between 95 and 255.
float viewer_height_limit(float column_width);

// Row `index` of the tab "Dateien" (`files`) or "Maße" for the folded filter: its name and side, or its
// points, evidence and role, else the path of its place; every row for an empty filter.
bool row_matches_filter(std::string_view folded, bool files, const Manifest& manifest, std::size_t index);

// The current report found the original intact, and the depot file still has the size and write time then
// recorded.
bool report_confirms_original(const CaptureDialogState& dialog, const app::EditorState& editor,
                              const std::string& digest);

// The copy of the selected file of the shown local capture project to `target`, once the host's save dialog
// answered: only for an original the current check confirms, and while no job runs.
void export_selected_original(CaptureDialogState& dialog, const app::EditorState& editor,
                              const std::string& target, const DialogHost& jobs);

void show_capture_file_detail(CaptureDialogState& dialog, const app::EditorState& editor,
                              const Manifest& manifest, const Study* project, float list_width,
                              const OriginalActions& actions);

}  // namespace ortval::aufnahme
