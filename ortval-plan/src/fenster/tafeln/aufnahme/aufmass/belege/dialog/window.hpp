#pragma once
// The state of the window "Quellen am Bauteil": the properties of one part as the plan states them, the
// part with its openings and neighbouring walls for the sketch, the parts one can switch between, and the
// open form, preview and toggles; and the layout figures of its values table.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/belege/sources.hpp"
#include "ortval-plan/src/zustand/aufmass/belege/eingabe/step.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::aufnahme {

struct SourcesPart {
  std::uint32_t id{};
  std::string label;  // "Fenster #125"
  friend bool operator==(const SourcesPart&, const SourcesPart&) = default;
};

struct SourcesWindow {
  std::vector<aufmass::belege::Basis> rows;  // never empty
  gebaeude::Items items;                     // the main part first, then its openings and adjacent walls
  std::vector<SourcesPart> parts;
  std::string status;
  bool status_is_error{};
  std::optional<aufmass::belege::ActionForm> form;
  std::optional<aufmass::belege::StepPreview> preview;
  std::size_t selected{};
  std::uint32_t part_id{};  // as asked; the main part may be its host wall
  bool open{};
  bool detail_focus{};
  bool history{};
  bool confirm_discard{};
  bool view_flag{};
};

// "<kind> #<number>".
std::string part_label(const gebaeude::Item& item);

// A fresh window for drawing item `part_id`; nothing is installed.
grundlage::Result<SourcesWindow> open_sources_window(const app::EditorState& editor, std::uint32_t part_id);

void set_sources_error(SourcesWindow& window, std::string message);

// The editor command behind the tool entry and the inspector button: the given part, or the first wall of
// the active storey. A refusal goes to the editor's status line; on success the editor is on the part's
// storey, `last_part` remembers the part and `slot` holds the new window.
void show_sources_for_selection(app::EditorState& editor, const app::WindowCalls& calls,
                                std::optional<SourcesWindow>& slot, std::optional<gebaeude::Item>& last_part,
                                bool given, std::uint32_t part_id);

// A table row clicked: ignored while a form is open.
void select_value_row(SourcesWindow& window, std::size_t row);

// The actions the selected row's property offers, in the order of the drop-down.
std::vector<aufmass::belege::FormAction> offered_actions(const aufmass::belege::Basis& row,
                                                         const std::optional<std::string>& prior);
aufmass::belege::FormAction preselected_action(aufmass::belege::Property field);
// Offered for length, height and sill.
bool offers_adoption(aufmass::belege::Property field);
std::string_view action_explanation(const aufmass::belege::ActionForm& form);
std::string_view note_label(aufmass::belege::FormAction action);

// Replaces any open form (and its preview) with a new one for the selected row.
void open_action_form(SourcesWindow& window, const app::Document& editor, aufmass::belege::FormAction action);
// Another action in the drop-down empties the note.
void set_form_action(aufmass::belege::ActionForm& form, aufmass::belege::FormAction action);
// "Beleg prüfen", "Korrigieren", "Ja, verwerfen".
void check_sources_form(SourcesWindow& window, const app::EditorState& editor);
void correct_sources_preview(SourcesWindow& window);
void discard_sources_form(SourcesWindow& window);
// "Beleg übernehmen": the step as previewed, then the part opened anew with the same row selected.
grundlage::Result<void> commit_sources_step(SourcesWindow& window, app::EditorState& editor);

// "<kind> #<n> · <storey>" and one line per changed figure.
std::string format_item_change(const aufmass::belege::ItemChange& change);

// The lines of the values table in `columns`; a click selects the row unless a form is open.
void draw_value_rows(SourcesWindow& window, const app::EditorState& editor,
                     const std::array<float, 4>& columns);
// 12.5 points, shrunk to fit its room, not below 10.
float fitted_text_size(float text_width_at_12_5, float room);
// The fourth column: the state label, or "Stand prüfen" for a stale statement.
std::string value_row_state_text(const aufmass::belege::ValueStatus& status);

}  // namespace ortval::aufnahme