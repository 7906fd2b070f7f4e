#pragma once
// The measure dialog and the measure panel of the survey workspace: a measurement recorded by hand,
// corrected or replaced by a new one with its own evidence, all on the workspace's working copy of the
// field book; the list with its search, the details of the selected measurement with their actions, and
// the three control cards above the panel.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/analysis.hpp"
#include "ortval-plan/src/daten/aufmass/observation.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::aufnahme {

// The input; texts are kept as typed and trimmed only when the observation is built.
struct MeasureForm {
  std::string location;
  std::string group = "Projekt";
  std::string evidence;
  std::string note;
  std::optional<aufmass::Segment> reference;  // none: two free points from start and end
  double measured_mm{};
  double sigma_mm = 2;
  std::array<double, 3> start{}, end{};
  bool metric = true;
  aufmass::ObservationRole role = aufmass::ObservationRole::building;
  aufmass::Source source = aufmass::Source::laser;
  friend bool operator==(const MeasureForm&, const MeasureForm&) = default;
};

struct MeasureDialog {
  std::optional<std::size_t> existing;  // none: a new measurement
  std::vector<aufmass::SurveyObservation>
      observations_at_open;                              // the project's field book when the copy was made
  std::vector<aufmass::SurveyObservation> observations;  // the working copy
  MeasureForm form, form_at_open;
  std::string message;
  std::string search;
  std::optional<std::string> selected, pending_removal;
  std::shared_ptr<const void> cached_result;  // what the workspace computed from the observations
  bool open{}, remeasure{}, discard_pending{};
  bool editing{};  // the workspace holds a working copy
};

void open_new_measurement(MeasureDialog& dialog, const app::EditorState& editor);
// An index past the end does nothing.
void open_measurement(MeasureDialog& dialog, std::size_t index);
// A new measurement whose inputs start from `observation`: the same line measured once more.
void open_new_measurement_from(MeasureDialog& dialog, const aufmass::SurveyObservation& observation);
// Whether the form takes an on-site note: a fabrication measure by tape or laser, metric or on an element.
bool note_applies(const MeasureForm& form);
aufmass::SurveyObservation build_observation(const MeasureForm& form);
aufmass::Element element_segment(const gebaeude::Item& item, const app::Document& editor);
// "K-<nanoseconds since 1970>-<process id>".
std::string new_observation_id();
// The item with this number and the storey whose list holds it (the working list for the active storey).
struct HeldItem {
  gebaeude::Item item;
  std::size_t storey{};
};
std::optional<HeldItem> find_held_item(const projekt::Book& model, const gebaeude::Items& working,
                                       std::uint32_t number);
std::optional<HeldItem> find_held_item(const app::Document& editor, std::uint32_t number);
// "Vormerken": the field book changed, or the refusal (also kept as the dialog's message).
grundlage::Result<void> mark_measurement(MeasureDialog& dialog);
// "Zurück".
void leave_measurement_form(MeasureDialog& dialog);

// The preview row of the form, none while the observation is refused; `current` receives the item's present
// segment when the form refers to an item that has moved since.
std::optional<aufmass::ControlRow> measure_preview(const MeasureDialog& dialog, const app::Document& editor,
                                                   std::optional<aufmass::Element>* current = nullptr);

// One control row per observation of the working copy, against the project's items of every storey.
std::vector<aufmass::ControlRow> working_control_rows(const MeasureDialog& dialog,
                                                      const app::Document& editor);

// The panel: "1,000 / 2,500 / 0,000"; the observations the search finds; a click on a row; "Neu messen …";
// "Entfernen vormerken".
std::string format_point(const std::array<double, 3>& p);
void start_remeasure(MeasureDialog& dialog, std::size_t index, const app::Document& editor);
void remove_pending_measurement(MeasureDialog& dialog);

// The control cards: "7 von 9 · 77,8 %" or "Keine unabhängigen Maße", and the rows that need attention.
std::string format_role_share(const aufmass::RoleSummary& summary);
bool needs_attention(aufmass::ControlStatus status);

// The path of the project-structure area the item belongs to: its own assignment, else its host's, else
// that of the storey holding it; none without one.
std::optional<std::string> item_structure_area(const projekt::Book& model, const gebaeude::Items& working,
                                               std::uint32_t number);

// Drawing.
void show_control_row(const aufmass::ControlRow& row);
void show_measure_dialog(MeasureDialog& dialog, app::EditorState& editor);
// The search field over the list.
void measure_search_field(MeasureDialog& dialog, const std::vector<aufmass::ControlRow>& rows, float width);
// The observations the search key finds, two lines each, in the open scroll area; a click selects.
void measurement_list(MeasureDialog& dialog, const std::vector<aufmass::ControlRow>& rows);
void show_measurement_details(MeasureDialog& dialog, const std::vector<aufmass::ControlRow>& rows,
                              app::EditorState& editor);
void measure_panel_content(MeasureDialog& dialog, app::EditorState& editor,
                           const std::vector<aufmass::ControlRow>& rows);
// Three columns side by side; the host has opened them.
void show_control_cards(const std::vector<aufmass::SurveyObservation>& observations,
                        const std::vector<aufmass::ControlRow>& rows);

}  // namespace ortval::aufnahme