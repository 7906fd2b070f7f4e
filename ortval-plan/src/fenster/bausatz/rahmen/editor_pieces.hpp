#pragma once
// Pieces the editor frame draws: the workspace rail's list, the message toast's body, the services
// preview notice's buttons, a roof contour point row, the panel hosts of the services, transform and
// profile body panels, and the change journal card's header state, step list and step header.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"
#include "ortval-plan/src/fenster/bausatz/verlauf/panel.hpp"

namespace ortval::rahmen {

using Body = std::function<void()>;

// The rail's entries are the workspace list's: group, label, key (the workspace and its icon), the icon's
// cell and whether the entry stays available during a change.
using RailEntry = stuecke::WorkspaceEntry;
std::span<const RailEntry> rail_entries();
// The rail's scroll area gives up 80 points for the bottom block in a panel taller than 700.
float rail_scroll_height(float panel_height);
// The groups inside the rail's scroll area; a click on an enabled entry hands it to `choose`, which
// switches the workspace.
void workspace_rail_list(bool rail_expanded, std::string_view current_key, bool proposal_open,
                         const std::function<void(const RailEntry&)>& choose);
// "Tastaturhilfe" with its separator, for the rail's bottom block; a click sets `help_request`.
void rail_help_entry(bool rail_expanded, bool& help_request);
// The rail panel: 3 points of item spacing, the dark colours, the list in its scroll area and below it,
// in a panel taller than 700 points, the bottom block.
void workspace_rail(bool rail_expanded, std::string_view current_key, bool proposal_open, float panel_height,
                    const std::function<void(const RailEntry&)>& choose, const Body& bottom_block);

// The toast's content width for a window width: min(width − 55, 690).
float toast_width(float window_width);
// The message in white at 13 points, wrapped, and the close button; `close` holds this frame's click.
void toast_body(std::string_view message, float window_width, bool& close);
// "Zur Vorschau" only while the preview lies on another storey, then "Vorschau verwerfen".
void preview_notice_actions(bool preview_elsewhere, bool& go_to_preview, bool& discard);
// "{:02}" of index + 1 and the x and y fields (metres, ±100000, three decimals); `changed` is set on an
// edit and never cleared here.
std::string contour_point_number(std::size_t index);
void contour_point_row(std::size_t index, double& x, double& y, bool& changed);
// Hosts: the services panel in its scroll area (one position per view), the transform dialog and the
// profile body page in a side panel's scroll area, one position per `state_key`.
void services_panel_body(std::uint64_t view_key, float height, const Body& services_panel);
void transform_panel_host(std::uint64_t state_key, float width, float height, const Body& transform_dialog);
void profile_body_panel_host(std::uint64_t state_key, float width, float height,
                             const Body& profile_body_page);

// The change journal card.
std::string journal_state_text(std::uint64_t journal_state);
// From the right: "Stand {n}", then "Diese Sitzung".
void journal_header_state(std::uint64_t journal_state);
// "Änderungsverlauf" in semibold ink at 20 points, the journal state at the row's right end.
void journal_heading(std::uint64_t journal_state);
// The steps of both lists in a scroll area at most `height` high, or the note for an untouched project.
void show_journal_list(journal::JournalPanelState& card, const journal::JournalHistory& history,
                       float height);
std::string journal_step_title(const journal::JournalStep& step);
// "Stand {before}  →  {after}" and at the right "Maße in mm   ·   X / Y".
void journal_step_header(const journal::JournalStep& step);

}  // namespace ortval::rahmen