#pragma once
// The camera calibration window: its driver with the poll, adoption and close rules, the body with the
// header, import row, project photo picker and panes, the footer, the image view of the "Messfeld" tab,
// the input pane of the two other tabs, and the values pane with its parameter table. What the panes
// decide is also given as plain functions, so it can be checked without drawing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "Plattform/gui/texture.hpp"
#include "ortval-plan/src/fenster/tafeln/kamera/dialog/state.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::kamera {

// What the window needs of the system: file and folder dialogs and the texture upload (none in frames
// without a GPU, which then draw the marks without the photo).
struct CalibrationWindowHost {
  RepaintAfter repaint;
  // "Aufnahmen des Messfelds", filter "Fotos"; a chooser that answers in a later frame returns nothing here
  // and starts the import itself.
  std::function<std::vector<std::string>()> choose_photo_files;
  std::function<std::optional<std::string>()> choose_folder;  // "Zielordner für das Druckblatt"
  std::function<plattform::gui::Texture(const DisplayImage&)> upload;
};

// The photo as the GPU texture the image view draws.
plattform::gui::Texture upload_display_image(const DisplayImage& image);
// "Messfeld sichern …" once the folder is known: the package "Kamera-Messfeld" with "Messfeld.svg" in it.
void save_test_field_sheet(CalibrationDialog& dialog, const std::string& folder);

// Refused with "Den laufenden Entwurf zuerst prüfen." while a drawing proposal or an order is open.
grundlage::Result<CalibrationDialog> open_calibration_window(const app::EditorState& editor);

// Derived once per frame from the dialog and the content width.
struct CalibrationFrame {
  std::optional<Profile> candidate;
  bool same_as_active{};
  std::optional<std::string> objection;  // of the adoption check
  std::size_t in_use{};
  bool check_first{};
  bool can_adopt{};
};
CalibrationFrame derive_calibration_frame(const CalibrationDialog& dialog, float width);
// Both panes side by side from this content width on.
float two_pane_width(CalibrationTab tab);

struct StatusLine {
  std::string text;
  bool red{};
};
StatusLine calibration_status(const CalibrationDialog& dialog, const CalibrationFrame& frame);

struct FooterAction {
  std::string label;  // empty: no button
  bool enabled{};
  std::string tooltip;
};
FooterAction calibration_footer_action(const CalibrationDialog& dialog, const CalibrationFrame& frame);

// A close request (outside click or Escape): true when the window closes now.
bool request_calibration_close(CalibrationDialog& dialog);

// The project photo picker: one line per imported capture, a box per stored photo original.
struct PickerPhoto {
  std::size_t study{}, capture{};
  std::string label;  // "{name} · {KiB} KiB"
};
struct PickerCapture {
  std::string heading;  // "{name} · R{revision}"
  std::vector<PickerPhoto> photos;
};
std::vector<PickerCapture> picker_captures(const aufnahme::Media& media);
bool has_project_photos(const aufnahme::Media& media);
// Ticking stops at 24 boxes; clearing always works.
void toggle_picker_photo(CalibrationDialog& dialog, std::size_t study, std::size_t capture);
std::vector<ProjectPhoto> ticked_project_photos(const CalibrationDialog& dialog,
                                                const aufnahme::Media& media);

// The input pane and the parameter table.
Lens default_lens(std::uint32_t width, std::uint32_t height);
// The eight values follow a new size only while they are still the default of the old one.
void resize_manual_lens(Lens& lens, std::uint32_t width, std::uint32_t height);
// The first 71 characters of the label and " · Kopie".
std::string manual_copy_label(const std::string& label);
// "Von Hand", "Aus Messfeld", "Beispiel".
std::string origin_label(ProfileOrigin origin);
// A stored profile's line in "Projektprofile": its label, with " · Aktiv" for the catalog's active one.
std::string stored_profile_line(const Profile& profile, bool active);
struct ParameterRow {
  const char* name;
  std::string before;  // "–" without a previous lens
  std::string proposed;
};
std::vector<ParameterRow> parameter_rows(const Lens& proposed, const std::optional<Lens>& before);

// The values pane's texts for the candidate profile.
struct ValuesSummary {
  std::optional<std::string> active;    // "Aktiv · {} · {} × {}"
  std::optional<std::string> replaces;  // "Ersetzt „{}“ samt Messnachweis."
  bool compare_note{};                  // "Vergleich mit dem zu ersetzenden Profil."
  std::optional<Lens> basis;            // of the lens table
  std::vector<std::string> evidence;    // counts and figures, or the manual notes
  bool practice{};                      // "Übung · für Bestandsfotos gesperrt"
};
ValuesSummary summarize_candidate(const CalibrationDialog& dialog, const Profile& candidate);
// "{} von {} Fotos ausgewählt" and whether it is short of five.
std::pair<std::string, bool> photo_count_line(const CalibrationDialog& dialog);

// Drawing, each frame while the window is open.
void show_calibration_values(CalibrationDialog& dialog);
void show_project_profile_row(const Profile& profile);
void show_calibration_inputs(CalibrationDialog& dialog);
// "Orientierte Bildgröße" over the size row; the eight values follow a new size while still its default.
void show_lens_size_editor(Lens& lens);
// The free profile's image size and eight lens values; a changed size scales a lens that was the default.
void show_lens_editor(Lens& lens);
void show_parameter_table(const Lens& proposed, const std::optional<Lens>& before);
void show_calibration_image_view(CalibrationDialog& dialog, const CalibrationWindowHost& host,
                                 float pane_height);
// The header, import row, photo picker and panes, laid out by the kit's calibration body.
void show_calibration_body(CalibrationDialog& dialog, const app::EditorState& editor,
                           const CalibrationWindowHost& host, float width, float height);
// The profile switch under the body, on this frame's state: fills `adopt` with the profile to adopt;
// `close` when the window is left.
void show_calibration_footer(CalibrationDialog& dialog, std::optional<Profile>& adopt, bool& close,
                             const RepaintAfter& repaint, float width);

enum class CalibrationExit : std::uint8_t { open, closed, adopted };
// The poll, the modal window, adoption through `apply_camera_profile` and the close rules. On `adopted`
// the editor's status line says so; on either exit the editor drops the dialog and returns to the survey.
CalibrationExit show_calibration_window(CalibrationDialog& dialog, app::EditorState& editor,
                                        const CalibrationWindowHost& host);

}  // namespace ortval::kamera
