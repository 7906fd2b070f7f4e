#pragma once
// Panel pieces of dialogs that edit the plan: action rows, headings, notes and small controls of the cost,
// component type, dimension binding, storey arrangement, project structure, renovation, offset, trim and
// join, multi-flight stair, stair panel, opening offset, section and 3D view dialogs. Each takes the facts of
// its dialog's state it needs and reports clicks through the dialog's request flags; the enabling rules
// and labels are plain functions beside the drawing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::stuecke {

using Body = std::function<void()>;

// A turning arc in the accent colour while a job runs, `radius` points.
void spinner(float radius);

// Cost dialog: apply only with an opening snapshot and a changed draft.
bool cost_apply_enabled(bool has_snapshot, bool draft_differs);
void cost_apply_close_row(bool has_snapshot, bool draft_differs, bool& apply, bool& close);
void cost_actions_row(bool has_snapshot, bool draft_differs, bool& csv, bool& apply, bool& close);

// Component type dialog: "Zum Detail" while an entry is open, else "Abbrechen" and "Stand neu laden".
std::string_view type_first_button_label(bool entry_open);
void type_dialog_actions(bool entry_open, bool& first, bool& reload, const Body& lower_row);
// One line per template name; a click chooses it and, unless the name is kept, copies it into the name field.
void type_template_choices(const std::vector<std::string>& names, std::optional<std::size_t>& chosen,
                           std::string& type_name, bool keep_name);

// Dimension binding dialog: "Übernehmen" (158, highlighted), only on a valid preview whose binding equals the
// draft in every field, and "Verwerfen" (117).
void binding_apply_discard_row(bool preview_valid, bool draft_equals_preview, bool& apply, bool& discard);

// Storey arrangement: the window size for a screen area, the heading, the input and review rows.
std::pair<float, float> storey_arrangement_size(float screen_width, float screen_height);
void storey_arrangement_heading(const Body& first_section);
void storey_arrangement_cancel(bool& cancel, bool& check);
void storey_arrangement_back_discard(bool& back, bool& discard, const Body& closing_part);

// Project structure: "{n} Änderungen", apply while changes are pending, close or discard.
void structure_change_count(std::uint64_t pending, bool& apply, bool& close);
void structure_apply_close_row(std::uint64_t pending, bool& apply, bool& close);

// Offset dialog: the note, then the apply row (below) in a framed group.
void offset_note_and_actions(const Body& row);

// Trim and join dialog.
bool trim_join_apply_enabled(bool busy, std::string_view message, bool job_running,
                             bool settings_as_previewed);
void trim_join_close_button(bool& close);
void trim_join_apply_discard_row(bool busy, std::string_view message, bool job_running,
                                 bool settings_as_previewed, bool& apply, bool& discard);
// The row's width, so that a footer can set it at its right end.
float trim_join_apply_discard_width();

// Stair panel: "3D-Modell", "Schnitt am Lauf", and above 151 points "L- / U-Treppe", whose click asks the
// editor to open the multi-flight draft. "L- / U-Treppe" stands beside the others where the row has room for
// it, else below them.
struct StairPanelState {
  float row_width{};
  bool stair_exists{}, busy{}, draft_is_adopted{}, order_running{};
};
bool stair_section_enabled(const StairPanelState& s);
void stair_panel_tool_row(const StairPanelState& s, bool& model_3d, bool& section, bool& multi_flight);
// The right end of the stair panel heading, laid out right to left: the icon button "cube" at the right edge
// (its click raises `model_3d`), and left of it the host's further stair actions, drawn only while more than
// 151 points of the row remain beside the icon.
inline constexpr float kStairActionsMinWidth = 151;
void show_stair_actions(bool& model_3d, const Body& further_actions);

// Opening offset dialog.
void opening_offset_state_heading(bool has_preview, std::uint64_t state_number);
// Enabled only while idle; a click calls `start`, whose failure text becomes the message.
void opening_offset_check_button(bool idle, const std::function<std::optional<std::string>()>& start,
                                 std::string& message);

// Section properties and the 3D window's view panel.
// A collapsible group, open at first, whose header is `title` in the "Semi" family at `size`; the header
// row's right end stays free for `right_width` points of controls that follow on the same line. True while
// the group is open.
bool heading_group(const char* title, float size, float right_width);
// The number of cut parts alone, in the secondary label form.
void cut_parts_count(std::uint64_t n);
// Page 0 "Grenzen", 1 "Sichtbarkeit"; then the reset button, which calls `reset`.
void view_panel_tabs(int& page, const std::function<void()>& reset);
void view_panel_reset_button(const std::function<void()>& reset);

// Reference comparison: spinner, "Lokale Prüfung …" and "Abbrechen", which calls `cancel`.
void local_check_progress_row(const std::function<void()>& cancel);

// "Versatz übernehmen" only when the copies can be computed; a click stores them in the slot, replacing an
// earlier result.
template <typename Copies>
void offset_apply_discard_row(const std::function<std::optional<Copies>()>& compute,
                              std::optional<Copies>& slot, bool& discard) {
  std::optional<Copies> copies = compute ? compute() : std::nullopt;
  const bool can = copies.has_value();
  if (knoepfe::enabled_choice_button(can, knoepfe::ClosureButton::parallel_offset).clicked && can)
    slot = std::move(copies);
  same_line();
  raise(discard, plain_choice_button("Verwerfen"));
}

}  // namespace ortval::stuecke