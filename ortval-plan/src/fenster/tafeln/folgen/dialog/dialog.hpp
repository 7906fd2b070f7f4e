#pragma once
// The window "Änderungsfolgen": the walls of the scope with their status, a figure of the selected wall,
// its details under three tabs, and the footer that confirms wall states after a question.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/zustand/folgen/ansicht/ansicht.hpp"

namespace ortval::folgen {

// The storey name of a row, cut to 8 characters and "…" from 10 characters on.
std::string short_storey_name(const std::string& name);
// The narrow footer's counts line; its separators are wider than those of the counts control above the list.
std::string footer_counts_line(const ConsequencesView& view);

// The "Planbezüge" status line of one drawing of the shown state.
std::string drawing_status_text(const WallConsequence& entry, const planbuch::Drawing& drawing);

// The figure's grid step in points for a scale in points per metre.
double elevation_grid_step(double scale);

// The chosen opening on the confirmed and the current side: the first opening with the local id names the
// key, and each side answers with its opening of that key, so an opening whose id changed still meets itself.
std::pair<const analyse::folgen::Opening*, const analyse::folgen::Opening*> consequence_opening_sides(
    const WallConsequence& entry, std::uint32_t id);

void paint_wall_elevation(float width, float height, const WallConsequence& entry, FocusedOpening& selection);
void show_wall_consequence_details(const WallConsequence& entry, std::uint8_t tab, FocusedOpening& focused,
                                   std::optional<planbuch::Drawing>& plan_target);
// The host's folder picker: the chosen folder, or none when the user cancels.
using ChooseFolder = std::function<std::optional<std::string>(const std::string& title)>;

// "Bericht …": the report of the view published as a new "Aenderungsfolgen" folder below the chosen one;
// only the view's message line and error mark change.
void export_consequence_report(ConsequencesView& view, const ChooseFolder& choose);

// The dialog's contents for one frame; `close` is set when the dialog is to close. Without a folder
// picker "Bericht …" is not offered.
void show_consequences_window(ConsequencesView& view, app::EditorState& state, bool& close,
                              const ChooseFolder& choose_folder = {});

// The editor's step after the dialog's frame. The window's close gesture first ends an open question, else
// closes the dialog; a plan content clicked in the details closes the dialog and is handed back for the
// plan book. `open` is dropped whenever the dialog closes.
std::optional<planbuch::Drawing> end_consequences_frame(std::optional<ConsequencesView>& open,
                                                        bool close_gesture, bool close);

// The plan book's sheet and view moved to a clicked plan content when both exist there. While the sheets
// being edited differ from the plan book as it was opened, the refusal text comes back and nothing moves.
std::optional<std::string> select_plan_content(const planbuch::Sheets& editing,
                                               const planbuch::Sheets& opened, std::size_t& sheet,
                                               std::size_t& view, const planbuch::Drawing& target);

}  // namespace ortval::folgen
