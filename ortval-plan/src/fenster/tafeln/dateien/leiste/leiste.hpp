#pragma once
// The editor's top bar, the user's way to projects and files: the navigation toggle, "Projekt wählen",
// the command search, the project title with its unsaved mark, the revision, and at the right end
// "Speichern", the "Datei" menu and "KI und Konto". The bar only draws and reports what was chosen; the
// editor carries the choice out with its own commands.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::dateien::leiste {

// The window's navigation setting; its stored form is the JSON string "Auto", "Text", "Symbole" or "Aus".
enum class NavigationMode : std::uint8_t { automatic, text, symbols, off };
std::string_view navigation_mode_word(NavigationMode mode);
std::optional<NavigationMode> navigation_mode_from_word(std::string_view word);
// The content of "Navigation.json": one of the four as a JSON string, or as an object whose only key is one
// of them with the value null; anything else is none.
std::optional<NavigationMode> read_navigation_mode(std::string_view json_text);
// The editor keeps the word; anything else reads as automatic.
NavigationMode navigation_mode_of(const app::EditorView& state);

// A side area is open: section, plan output, stair design, services or detail orders.
bool side_area_open(const app::EditorView& state);

struct NavigationToggle {
  std::string_view tooltip;
  NavigationMode next;
};
// What the toggle says and sets at a screen width of `width` pixels.
NavigationToggle navigation_toggle(NavigationMode mode, float width, bool side_open);

// Sets the mode at once and writes it to the window's "Navigation.json" when the editor knows that file;
// a failed write leaves the mode changed and shows a warning.
void set_navigation_mode(app::EditorState& state, NavigationMode mode);

// Widths in pixels: the command search field from the screen width, the title button from the room left.
float command_search_width(float screen_width);
float project_title_width(float available, bool narrow);
// The title, with "  •" while the project has unsaved changes (a restored work state counts as changed).
std::string project_title_text(const app::Document& state);
// "Rev. 4" for a bound project file, else "Entwurf".
std::string revision_label(const app::Document& state);

enum class FileEntry : std::uint8_t {
  blank,
  open,
  choose_project,
  structure,
  history,
  save,
  save_as,
  output,
  section_svg,
  detail_series_svg,
  json_copy,
  dxf_copy,
  svg_copy,
  keyboard_help,
  navigation_auto
};
struct FileMenuRow {
  FileEntry entry;
  std::string_view label;
  bool separator_before = false;
};
// The menu's rows in order; "SVG · Detailserie" only while the construction detail editor is open.
std::vector<FileMenuRow> file_menu_rows(bool detail_editor_open);
// The format word of the save dialog an entry opens ("oplan", "json", "dxf", "svg"), else none.
std::optional<std::string_view> copy_format(FileEntry entry);

// The entries of the open "Datei" menu; the output entry is refused with a notice while a floor-plan order
// runs, and choosing "Navigation automatisch anpassen" sets the mode here.
std::optional<FileEntry> file_menu(app::EditorState& state, bool detail_editor_open);

// What the bar's buttons ask the editor to do.
enum class BarAction : std::uint8_t { none, choose_project, command_search, save, file_entry, account };
struct BarChoice {
  BarAction action = BarAction::none;
  std::optional<FileEntry> entry;  // with `file_entry`
};

// A 36 × 36 icon button showing cell `icon` of the atlas "ORTVAL Bereiche" in 20 × 20, tinted teal when
// selected and ink otherwise.
bool icon_button(int icon, std::string_view tooltip, bool selected);
// "Projekt wählen": 198 × 42, 150 × 42 when compact, with the images "ORTVAL Farbe" and ".plan".
bool brand_button(bool compact);

// "Speichern" and the "Datei" menu button with its menu, both inactive unless `enabled`.
BarChoice save_button(app::EditorState& state, bool enabled, bool narrow, bool detail_editor_open);
// The bar's right end: `save_button`, enabled unless a floor-plan order runs, and "KI und Konto"; its
// width in pixels, so that the bar can lay it out from the right edge.
BarChoice top_bar_end(app::EditorState& state, bool narrow, bool detail_editor_open, bool account_active);
float top_bar_end_width(bool narrow);

// The whole bar in the current window; `account_active` shows "KI und Konto" selected.
BarChoice top_bar_navigation(app::EditorState& state, float screen_width, bool detail_editor_open,
                             bool account_active);

}  // namespace ortval::dateien::leiste
