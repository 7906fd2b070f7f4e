#pragma once
// The capture dialog as a window: the header with its buttons, the panel of the dialog's state (busy,
// password prompt, preview, browser), the message line and the footer, and the frame around them with the
// close rules.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ortval-plan/src/fenster/bausatz/rahmen/places.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/capture_dialog.hpp"

namespace ortval::aufnahme {

// The system's file dialogs, handed in by the window.
struct CaptureWindowHost {
  DialogHost jobs;
  std::function<std::optional<std::string>()> choose_capture_file;  // filter "Lokale Aufnahmen"
  // Saves a plan without a file as OPLAN before a backup is chosen; true when it is saved now.
  std::function<bool()> save_plan;
  // The file detail's originals: the viewer's media decoder, the save-file dialog for a copy (proposed name
  // given) and the drawing of the viewer's picture.
  MediaDecoder decode;
  std::function<std::optional<std::string>(const std::string& proposed)> choose_original_target;
  std::function<void(const CaptureViewer&, float width, float height)> draw_picture;
};

enum class CaptureAnswer : std::uint8_t { none, to_field_book, close };

using rahmen::format_byte_size;
// The summary line of a manifest: places, captures, measures and their bytes.
std::string capture_summary(const Manifest& manifest);
// A local capture project as the browser names it: "<name> · R<revision>".
std::string capture_project_label(const Manifest& manifest);
// Takes local capture project `index`; another project starts its lists anew (row 0, no filter, no viewer).
void choose_capture_project(CaptureDialogState& dialog, std::size_t index);

// The counts under each place of the list: its files, its measures and the sides its files show.
rahmen::PlaceSummaries capture_place_summaries(const Manifest& manifest);
// The tab "Orte": the places matching the dialog's filter with their counts, in a scroll area `height` high.
void show_place_list(const CaptureDialogState& dialog, const Manifest& manifest, float height);
// The two lines of row `index` of the tab "Dateien" (`files`) or "Maße": name, side and size; or the two
// points, the distance with a decimal comma and the role.
std::string capture_row_text(const Manifest& manifest, bool files, std::size_t index);

// The window content; the answer of the footer.
CaptureAnswer show_capture_dialog_body(CaptureDialogState& dialog, app::EditorState& editor,
                                       const CaptureWindowHost& host);
// Once per frame while the dialog is open: the poll, the modal window "Lokale Aufnahmeprojekte" and the close
// rules. True when the user left it with "Zum Feldbuch".
bool show_capture_dialog(CaptureDialogState& dialog, app::EditorState& editor, const CaptureWindowHost& host);

}  // namespace ortval::aufnahme
