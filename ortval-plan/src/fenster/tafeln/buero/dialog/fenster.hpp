#pragma once
// The office settings window: template row and presets, the form of the current page beside the preview of
// every change, the confirm view and the button row. Reading and saving a template file go through the
// host's file dialogs, handed in by the frame.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/fenster/tafeln/buero/dialog/vorlage.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::buero {

// The host's modal file dialogs: one filter (its name and extension) and, for saving, a proposed name;
// none when cancelled.
struct OfficeFileDialogs {
  std::function<std::optional<std::string>(std::string_view filter, std::string_view extension)> open;
  std::function<std::optional<std::string>(std::string_view filter, std::string_view extension,
                                           std::string_view name)>
      save;
};

// The first check message of the edited values, if any.
std::optional<std::string> office_check_message(const OfficeDialogState& d);
// "{label}   {old} → {new}" for every changed row and source field; targets in the base display unit.
std::vector<std::string> office_change_lines(const OfficeDialogState& d);
// The plan stamp's two lines: "{code}   /   {revision}     ·     {LANG}     ·     {FORMAT}   1:{scale}" and
// "{project}     ·     {author}".
std::pair<std::string, std::string> plan_stamp_lines(const ausgabe::Meta& meta);
// "Ziele der Vorlage   {door} / {sill}" while a read template's targets differ from the edited ones.
std::optional<std::string> template_targets_line(const OfficeDialogState& d);
// A scale outside 20, 50, 100, 200 reads as 50, as the stamp grid shows and stores it.
void normalize_office_scale(OfficeDialogState& d);

// The template text read (at most 8193 bytes are taken) and applied without its targets, or its message as
// the status.
void take_office_template(OfficeDialogState& d, std::string_view text);
// The file at `path` through `take_office_template`; a read failure becomes the status.
void open_office_template(OfficeDialogState& d, const std::string& path);
// The edited values checked, then written as a template file; the status tells how it went.
void save_office_template(OfficeDialogState& d, const std::string& path);

// A drag field in the office's display unit, one millimetre per point, 0 … 5000 mm.
bool edit_target_mm(const Office& office, std::uint32_t& value_mm);

// A project target of the edited values against the drawing (korrektur::opening_target_summary): door
// widths (target 0) or window sills (target 1) of every storey.
void show_target_check(const gebaeude::Items& working, const projekt::Book& model, const ausgabe::Meta& meta,
                       int target, bool italian);

// A grid row: the label, then a 210-point single-line field taking at most `max_chars` characters.
void labelled_text_field(const char* id, std::string_view label, std::string& text, std::size_t max_chars);
// The profile page's three grids: country, region, plan language and display unit; plan stamp (a scale
// outside the list is stored as 50 once drawn); the two own targets in the display unit.
void show_profile_grid(OfficeDialogState& d);
void show_stamp_grid(OfficeDialogState& d);
void show_target_grid(OfficeDialogState& d);
// A grid row: the label, then a 210-point drop-down of the entries; true when another entry was chosen
// (its index is then stored). An index outside the entries shows "?".
bool labelled_choice(const char* id, std::string_view label, std::size_t& index,
                     std::span<const char* const> entries);
// The eight fields of a rule source in the order of `source_field_rows`, each with its limit and hint.
void show_source_fields(Source& source, bool italian);
// The framed plan stamp: the stamp line in 15 points over "{project}     ·     {author}".
void show_plan_stamp_preview(const ausgabe::Meta& meta);
// The form beside the preview, each in a scroll area 179 points lower than `height`.
void show_office_columns(OfficeDialogState& d, const OfficeFileDialogs& dialogs,
                         const app::EditorState* editor, float height);

void show_office_form(OfficeDialogState& d, const OfficeFileDialogs& dialogs);
// Without the editor the target checks against the drawing are left out.
void show_office_preview(const OfficeDialogState& d, const app::EditorState* editor = nullptr);

// The page tabs as three selectable labels, German or Italian by the window's flag.
void show_office_tab_row(OfficeDialogState& d);

struct OfficeWindowRequests {
  bool close = false, apply = false;
};
// The window's body; the frame applies on `apply` (apply_office_settings) and handles `close`.
OfficeWindowRequests show_office_templates_window(OfficeDialogState& d, const OfficeFileDialogs& dialogs,
                                                  const app::EditorState* editor = nullptr);

}  // namespace ortval::buero
